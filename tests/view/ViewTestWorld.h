#pragma once
// A set-up world seen through a 1280 × 800 view, with a ground profile laid out by the test.
#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "registry/RegisterEntityTypes.h"
#include "view/Camera.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process::testing {

class ViewTestWorld : public ::testing::Test {
  protected:
    TreeGameState state;

    void SetUp() override {
        state._registerEntityTypes = RegisterAllEntityTypes;
        state.world.setup(state);
        state.viewSize = vec2(1280.0f, 800.0f);
        state.frameRate = 60.0f;
        RefreshCameraScale(state);
    }

    Ground& ground() { return state.world.ground(); }

    // Key frames `spacing` apart from x0 with flat handles, one unburnt amount each.
    void setProfile(float x0, const std::vector<float>& heights, float spacing = 200.0f) {
        Ground& g = ground();
        g.path._keyFrames.clear();
        for (size_t i = 0; i < heights.size(); ++i) {
            KeyFrame key;
            key.value = vec2(x0 + spacing * static_cast<float>(i), heights[i]);
            g.path._keyFrames.push_back(key);
        }
        g.path.rebuild();
        g.burntAmounts.assign(heights.size(), 0.0f);
    }

    // A flat profile of `count` keys centred on x = 0 at height y.
    void setFlatProfile(int count, float y = 0.0f) {
        setProfile(-200.0f * static_cast<float>(count / 2), std::vector<float>(static_cast<size_t>(count), y));
    }

    WaterBody& addWater(float westX, float eastX, float surfaceY, float depth = 100.0f) {
        WaterBody& body = state.world.entities[ToInt(EntityType::WaterBody)].addEntity<WaterBody>();
        body.positionWest = vec2(westX, surfaceY);
        body.positionEast = vec2(eastX, surfaceY);
        body.surfaceY = surfaceY;
        body.depth = depth;
        return body;
    }
};

} // namespace Process::testing
