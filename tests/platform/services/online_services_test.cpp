// The online services and their analytics service: answers at the next frame, in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/services/online_services.h"

namespace nw::test {
namespace {

TEST(OnlineServices, AnswersEachRequestAtTheNextFrameInTheOrderAsked) {
    CaptureSink capture;
    Engine engine;
    OnlineServices& services = OnlineServices::instance(engine);
    services.settings().required_consents = {"age_check", "data_collection"};
    std::vector<std::string> calls;
    auto on_consents = [&](std::vector<std::string> consents) {
        calls.push_back(fmt::format("frame {}: consents [{}]", engine.clock().frame_count(), fmt::join(consents, ",")));
    };

    services.request_required_consents(on_consents);  // too early: the services are not up
    engine.run_frames(1);
    services.initialize([&](bool ok) {
        calls.push_back(fmt::format("frame {}: initialised {}", engine.clock().frame_count(), ok));
        // What the analytics starter does next; answered one frame later.
        services.request_required_consents(on_consents);
    });
    EXPECT_EQ(services.state(), OnlineServicesState::Initializing);
    engine.run_frames(3);

    EXPECT_EQ(calls, (std::vector<std::string>{"frame 1: consents []", "frame 2: initialised true",
                                               "frame 3: consents [age_check,data_collection]"}));
    EXPECT_EQ(capture.count(LogLevel::Warning, "before the online services were initialised"), 1);
    EXPECT_EQ(services.state(), OnlineServicesState::Initialized);
}

}  // namespace
}  // namespace nw::test
