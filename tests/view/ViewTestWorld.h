#pragma once
// A set-up world with the built-in values seen through a 1280 × 800 view, with a ground profile laid
// out by the test: the shared test world as a test fixture.
#include "TestWorld.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "view/Camera.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process::testing {

class ViewTestWorld : public ::testing::Test {
  protected:
    TestWorld world{TestParameters::BuiltIn};
    TreeGameState& state = world.game();

    void SetUp() override { world.setView(); }

    Ground& ground() { return world.ground(); }

    // Key frames `spacing` apart from x0 with flat handles, one unburnt amount each.
    void setProfile(float x0, const std::vector<float>& heights, float spacing = 200.0f) {
        world.setProfile(x0, heights, spacing);
    }

    // A flat profile of `count` keys centred on x = 0 at height y.
    void setFlatProfile(int count, float y = 0.0f) { world.setFlatProfile(count, y); }

    WaterBody& addWater(float westX, float eastX, float surfaceY, float depth = 100.0f) {
        return world.addWater(westX, eastX, surfaceY, depth);
    }
};

} // namespace Process::testing
