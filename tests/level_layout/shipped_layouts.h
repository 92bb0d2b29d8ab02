#pragma once
// A fixture holding the shipped level layouts, read for each test with every game type
// registered, so each scene of the build loads as the command loads it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game_types/register_game_types.h"
#include "level_layout/level_checks.h"

class ShippedLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nw::game::register_game_types();
        std::vector<std::string> problems;
        layouts = nw::game::load_scene_layouts(NW_CONTENT_DIR, problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    // The layout of `level` in `scene`, or nullptr.
    const nw::game::LevelLayout* layout(const std::string& scene, int level) const {
        auto it = layouts.find(scene);
        if (it == layouts.end()) return nullptr;
        for (const nw::game::LevelLayout& l : it->second)
            if (l.level == level) return &l;
        return nullptr;
    }

    std::map<std::string, std::vector<nw::game::LevelLayout>> layouts;
};
