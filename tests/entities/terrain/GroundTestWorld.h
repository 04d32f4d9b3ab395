#pragma once
// A set-up world whose ground profile and water bodies a test lays out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "registry/RegisterEntityTypes.h"

namespace Process {

class GroundTestWorld : public ::testing::Test {
  protected:
    TreeGameState state;

    void SetUp() override {
        state._registerEntityTypes = RegisterAllEntityTypes;
        state.world.setup(state);
    }

    Ground& ground() { return state.world.ground(); }

    // Key frames 200 apart from x0 with flat handles, one unburnt amount each.
    void setProfile(float x0, const std::vector<float>& heights) {
        Ground& g = ground();
        g.path._keyFrames.clear();
        for (size_t i = 0; i < heights.size(); ++i) {
            KeyFrame key;
            key.value = vec2(x0 + 200.0f * static_cast<float>(i), heights[i]);
            g.path._keyFrames.push_back(key);
        }
        g.path.rebuild();
        g.burntAmounts.assign(heights.size(), 0.0f);
    }

    WaterBody& addWater(float westX, float eastX, float surfaceY) {
        WaterBody& body = state.world.entities[ToInt(EntityType::WaterBody)].addEntity<WaterBody>();
        body.positionWest = vec2(westX, surfaceY);
        body.positionEast = vec2(eastX, surfaceY);
        body.surfaceY = surfaceY;
        return body;
    }

    int waterBodyCount() { return state.world.entities[ToInt(EntityType::WaterBody)].size(); }
};

} // namespace Process
