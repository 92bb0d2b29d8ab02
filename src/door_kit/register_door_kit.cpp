#include "door_kit/register_door_kit.h"

#include "platform/core/describe.h"

// One list of every door-kit type that scene data can name, one line each.
void register_door_kit_types() {}
