// Cross-promotion and social links: the package started and its pop-up asked for and logged,
// the promoted game's page, and the social buttons' two deployment addresses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetisation/cross_promo.h"
#include "monetisation/register_monetisation.h"
#include "monetisation/social_button.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"
#include "platform/services/application.h"
#include "platform/services/cross_promotion.h"

namespace nw::game {
namespace {

// Puts the cross-promotion and social components into an empty Menu scene, runs the engine or
// calls their handlers, and reads the outcome from captured log lines and opened addresses. Each
// case builds a new Menu, so log lines and opened addresses do not carry over. The sink is
// declared before the engine so that it listens while the engine is built, and the scene comes
// last because it is taken from that engine. A case that needs a package policy sets it after
// construction and before the first frame.
struct Menu {
    CaptureSink capture;
    Engine engine;
    Scene& scene;

    // The types are registered after the engine and scene exist, but before add() creates the
    // first component.
    Menu() : engine(config()), scene(engine.reset_scene("Menu")) {
        register_platform_types();
        register_monetisation_types();
    }
    static EngineConfig config() {
        EngineConfig c;
        c.content_dir = NW_TEST_DATA_DIR "/monetisation";
        return c;
    }
    template <class T>
    T* add(const char* name) {
        return scene.create_object(name)->add_component<T>();
    }
    std::vector<std::string> info() const { return capture.texts(LogLevel::Info); }
    // The lines this file's components write, in order (the package writes its own too).
    std::vector<std::string> ours() const {
        // Lines are matched whole, except the image line, which carries the image's name and is
        // matched by its start. "no promotion service" is the error text one case below injects. A
        // new component message must be added to this list, or the comparisons will not see it.
        std::vector<std::string> out;
        for (const std::string& line : info())
            if (line == "Load Success" || line == "Popup closed" || line.starts_with("Image name ") ||
                line == "no promotion service")
                out.push_back(line);
        return out;
    }
    const std::vector<std::string>& opened() { return Application::instance(engine).opened_addresses(); }
};

TEST(CrossPromo, ThePopUpIsAskedForAtStartAndItsOutcomeLogged) {
    struct Case {
        const char* policy;
        const char* init_error;
        std::vector<std::string> lines;
        const char* why;
    };
    // The order of the lines matters: a click is reported after the close line, not before it.
    const Case cases[] = {
        {"close:1", "", {"Load Success", "Popup closed"}, "closed without a click: only the close line"},
        {"click:1", "", {"Load Success", "Popup closed", "Image name promo was clicked"}, "the image was clicked"},
        {"no-fill", "", {"Load Success"}, "nothing to promote: no pop-up, nothing more"},
        {"close:1", "no promotion service", {"no promotion service"}, "a failed start logs the package's error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Menu m;
        CrossPromotion& promo = CrossPromotion::instance(m.engine);
        promo.settings().policy = *CrossPromotionPolicy::parse(c.policy);
        promo.settings().initialization_error = c.init_error;
        // The pop-up is added before the loader here and after it in the next test, so showing
        // must work with either order.
        m.add<ShowCrossPromo>("popup");
        m.add<LoadCrossPromo>("loader");
        // Leaves half a second beyond the one-second pop-ups, so their closing lines are in the
        // log before it is compared.
        m.engine.run_seconds(1.5);
        EXPECT_EQ(m.ours(), c.lines);
    }
}

TEST(CrossPromo, ForcingShowsThePopUpWhenThePackageSaysItIsNotDue) {
    Menu m;
    CrossPromotion::instance(m.engine).settings().policy = *CrossPromotionPolicy::parse("close:0.5");
    m.add<LoadCrossPromo>("loader");
    ShowCrossPromo* show = m.add<ShowCrossPromo>("popup");
    // The pop-up shown at start closes within this second. That first showing is what makes the
    // next request too early.
    m.engine.run_seconds(1);
    ASSERT_EQ(m.capture.count(LogLevel::Info, "Popup closed"), 1);

    show->ShowPromo();  // within the package's interval: not due
    m.engine.run_seconds(1);
    EXPECT_EQ(m.capture.count(LogLevel::Info, "Popup closed"), 1);
    // Same moment, same package state, but the forced request must show the pop-up, which raises
    // the count from 1 to 2.
    show->ForceShowPromo();
    m.engine.run_seconds(1);
    EXPECT_EQ(m.capture.count(LogLevel::Info, "Popup closed"), 2);
}

TEST(CrossPromo, LinksOpenTheirAddressesAndNothingElse) {
    struct Case {
        int button;  // a socialButtons value, or -1 for the promoted game's link
        const char* opened;
        const char* why;
    };
    const Case cases[] = {
        {0, "https://social.example.com/nightward", "facebook: the maker's social page"},
        {1, "https://social.example.com/nightward", "youTube opens the same page"},
        {2, "https://social.example.com/nightward", "instaGram opens the same page"},
        {3, "https://example.com/privacy", "the privacy policy"},
        {7, "", "a value outside the list does nothing"},
        {-1, "https://store.example.com/apps/details?id=com.example.other", "the promoted game's store page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Menu m;
        if (c.button >= 0) {
            SocialButton* b = m.add<SocialButton>("social");
            // The cast lets the table pass 7, which matches none of the listed buttons, to check
            // that OnClick() ignores it.
            b->_socialButtons = static_cast<socialButtons>(c.button);
            b->OnClick();
        } else {
            Crosspromotion* link = m.add<Crosspromotion>("promo");
            // The two links differ, so the expected address also proves that the Android one is
            // chosen.
            link->promoLinkAndroid = "https://store.example.com/apps/details?id=com.example.other";
            link->promoLinkIOS = "https://other.example.com/app";
            link->OnCrossPromolink();
        }
        if (*c.opened) {
            // No frame runs after the click, so the handlers must open the address before they
            // return. Comparing the whole list also rules out a second address.
            EXPECT_EQ(m.opened(), std::vector<std::string>{c.opened});
        } else {
            EXPECT_TRUE(m.opened().empty());
        }
        EXPECT_EQ(m.capture.count(LogLevel::Error), 0);
    }
}

}  // namespace
}  // namespace nw::game
