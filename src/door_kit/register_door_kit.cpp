/*
 * Gathers the headers of the door kit's types and registers each type by asking for its type_of
 * once. The returned values are not used; the calls are made for the registration alone. A new
 * type needs its header above and its own line in the list.
 */
#include "door_kit/register_door_kit.h"

#include "door_kit/access/card_in_scene_handler.h"
#include "door_kit/access/key_card_class.h"
#include "door_kit/access/level_card_handler.h"
#include "door_kit/access/level_pins_handler.h"
#include "door_kit/access/pin_in_scene_handler.h"
#include "door_kit/access/pin_light.h"
#include "door_kit/access/pin_note.h"
#include "door_kit/access/pin_pad.h"
#include "door_kit/doors/common_script.h"
#include "door_kit/doors/door_controller.h"
#include "door_kit/doors/door_main.h"
#include "door_kit/doors/door_trigger_class.h"
#include "door_kit/doors/flap_class.h"
#include "door_kit/doors/gizmo_visual.h"
#include "door_kit/doors/key_controller.h"
#include "door_kit/doors/lamp_color_changer.h"
#include "door_kit/doors/lamp_enabler.h"
#include "door_kit/hud/messenger_class.h"
#include "door_kit/hud/sound_player.h"
#include "door_kit/hud/use_icon.h"
#include "door_kit/persistence/save_load_manager.h"
#include "door_kit/player/looking_script.h"
#include "door_kit/player/movement_script.h"
#include "door_kit/player/player_manual_opener.h"
#include "door_kit/player/player_movement.h"
#include "door_kit/player/ray_interactable.h"
#include "platform/core/describe.h"

// One list of every door-kit type that scene data can name, one line each.
void register_door_kit_types() {
    using namespace nw::game;
    nw::type_of<CommonScript>();
    nw::type_of<DoorMain>();
    nw::type_of<FlapClass>();
    // StatementEvent has no include under its own name; its declaration arrives through one of the
    // headers above, as PIN_STRUCT's does.
    nw::type_of<StatementEvent>();
    nw::type_of<DoorTriggerClass>();
    nw::type_of<LampColorChanger>();
    nw::type_of<LampEnabler>();
    nw::type_of<GizmoVisual>();
    nw::type_of<DoorController>();
    nw::type_of<KeyController>();
    // LookingScript and MovementScript split look and walk between two components, while
    // PlayerMovement does both in one, so scene data can use either arrangement.
    nw::type_of<LookingScript>();
    nw::type_of<MovementScript>();
    nw::type_of<PlayerMovement>();
    nw::type_of<PlayerManualOpener>();
    // Registered in its own right as well as serving as a base, since its own on_frame already
    // handles a press.
    nw::type_of<RayInteractable>();
    nw::type_of<MessengerClass>();
    nw::type_of<UseIcon>();
    nw::type_of<SoundPlayer>();
    nw::type_of<KeyCardClass>();
    nw::type_of<LEVEL_CardHandler>();
    nw::type_of<CardInSceneHandler>();
    nw::type_of<PIN_STRUCT>();
    nw::type_of<LEVEL_pins_handler>();
    nw::type_of<PinInSceneHandler>();
    nw::type_of<PINlightController>();
    nw::type_of<PINNote>();
    nw::type_of<PINpad>();
    // A record rather than a component: it is the element type of SaveLoadManager's
    // doors_to_saveload and is declared in the manager's header.
    nw::type_of<DoorToSaveLoad>();
    nw::type_of<SaveLoadManager>();
}
