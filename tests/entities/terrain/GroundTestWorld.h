#pragma once
// A set-up world with the built-in values whose ground profile and water bodies a test lays out by
// hand: the shared test world as a test fixture.
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"

namespace Process {

class GroundTestWorld : public ::testing::Test {
  protected:
    testing::TestWorld world{testing::TestParameters::BuiltIn};
    TreeGameState& state = world.game();

    Ground& ground() { return world.ground(); }

    // Key frames 200 apart from x0 with flat handles, one unburnt amount each.
    void setProfile(float x0, const std::vector<float>& heights) { world.setProfile(x0, heights); }

    WaterBody& addWater(float westX, float eastX, float surfaceY) {
        return world.addWater(westX, eastX, surfaceY);
    }

    int waterBodyCount() { return world.count(EntityType::WaterBody); }
};

} // namespace Process
