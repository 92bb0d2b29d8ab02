#pragma once
// TestAdsOverlay: the ads package's ad and the cross-promotion pop-up on screen, as stand-ins
// plainly marked as test ads (there is no advertising network): an interstitial with a close
// button; a rewarded video with its countdown, closable early (then it counts as not watched);
// the pop-up with its image (a click on it is a click through) and a close button. While one is
// up it covers the game: every tap and click goes to it.

#include "platform/core/math.h"
#include "platform/ui/rect.h"

struct ImDrawList;

namespace nw {
class Engine;
}

namespace nw::frontend {

class UiRenderer;

class TestAdsOverlay {
public:
    explicit TestAdsOverlay(Engine& engine) : engine_(engine) {}

    bool active() const;
    // A tap or click at a screen point: true when the overlay took it (it takes every one
    // while it is up).
    bool tap(Vec2 point);
    void draw(ImDrawList& list, UiRenderer& ui) const;

    // Where the parts are on a screen of the engine's size.
    struct Layout {
        Rect panel;
        Rect close;
        Rect image;  // the pop-up's image; empty for ads
    };
    Layout layout() const;

private:
    bool ad_up() const;
    bool popup_up() const;
    Engine& engine_;
};

}  // namespace nw::frontend
