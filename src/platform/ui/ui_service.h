#pragma once
// UiService: what the rest of the engine asks of the user interface without depending on how
// it is built: the last recorded picture (snapshots), and clicks and taps (the scripted
// timeline, the window). UiSystem implements it. Header only on purpose.

#include "platform/core/frame_service.h"
#include "platform/core/math.h"
#include "platform/ui/ui_picture.h"

namespace nw {

class SceneObject;

class UiService : public FrameService {
public:
    // The picture recorded by the last draw (frame step 6).
    virtual const UiPicture& picture() const = 0;
    // Presses the button (or toggle) on `object` at the next frame start, as a player would:
    // only if it is active, enabled and interactable on an enabled canvas.
    virtual void click(SceneObject& object) = 0;
    // A tap at a screen point (pixels, y down from the top-left), dispatched at the next frame
    // start: it reaches the topmost raycast target there and the button, toggle or slider
    // that holds it.
    virtual void tap(Vec2 screen_point) = 0;
};

}  // namespace nw
