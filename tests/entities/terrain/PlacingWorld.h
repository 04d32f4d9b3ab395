#pragma once
// A world for the player's clicks: the shared test world with the built-in values, a flat ground at
// y = 0 with normal soil from x = −2000 to 2000, a 1280 × 800 view on the origin, the English texts,
// and helpers that arm a kind or a tool as the lists would and press the world.
#include "TestWorld.h"
#include "entities/interface/HoveringText.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/GameParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Process::testing {

// Arms the kind from the plant list, or else the tool from the tool list, as the lists would; returns
// its description (the world's own, so a test may change it).
inline EntityInfo& Arm(TreeGameState& state, EntityType type) {
    GameWorld& world = state.world;
    world.selectedSpeciesIndex = -1;
    world.selectedToolIndex = -1;
    const auto& plants = state.parameters.plantParameters();
    for (size_t i = 0; i < plants.size(); ++i) {
        if (plants[i]->type != type) continue;
        world.selectedSpeciesIndex = static_cast<int32_t>(i);
        return *plants[i];
    }
    const auto& tools = state.parameters.toolParameters();
    for (size_t i = 0; i < tools.size(); ++i) {
        if (tools[i]->type != type) continue;
        world.selectedToolIndex = static_cast<int32_t>(i);
        return *tools[i];
    }
    ADD_FAILURE() << "neither a plant nor a tool: " << ToInt(type);
    return *state.entityInfo(type);
}

// A valley 100 deep whose sides fall 25 per 200 from x = −800 to its bottom at x = 0.
inline void Valley(TestWorld& world) {
    world.setProfile(-800.0f, {0.0f, 25.0f, 50.0f, 75.0f, 100.0f, 75.0f, 50.0f, 25.0f, 0.0f});
}

class PlacingWorld : public ::testing::Test {
  protected:
    TestWorld world{TestParameters::BuiltIn};
    TreeGameState& state = world.game();

    void SetUp() override {
        world.setView();
        world.useTextTable();
        flatGround();
        state.actionMoved = true;
    }

    Ground& ground() { return world.ground(); }

    void flatGround() {
        world.setProfile(-2000.0f, std::vector<float>(21, 0.0f));
        normalSoil();
    }
    void normalSoil() { world.normalSoil(); }

    EntityInfo& arm(EntityType type) { return Arm(state, type); }

    bool press(vec2 point, bool testOnly = false) { return ground().onClick(state, point, testOnly); }

    // The texts now floating over the world, oldest first.
    std::vector<std::string> floatingTexts() {
        std::vector<std::string> texts;
        EntityVectorV2& list = world.container(EntityType::HoveringText);
        for (int i = 0; i < list.size(); ++i)
            texts.emplace_back(list.at<HoveringText>(i).text.data());
        return texts;
    }
    std::string lastText() {
        const std::vector<std::string> texts = floatingTexts();
        return texts.empty() ? std::string() : texts.back();
    }

    const ActivityEntry& recorded(EntityType type, BPHistoryType section, Activity activity) {
        return state.world.entityStats[type].entries[section].entries[activity];
    }
};

} // namespace Process::testing
