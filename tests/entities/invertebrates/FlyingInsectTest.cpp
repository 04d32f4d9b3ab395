// The shared flight of the small insects, on a bare insect of no kind: where one is set loose, how it
// drifts over the ground and over a pond and turns at its kind's edges, and its straight flight to an
// aim, which arrives without overshooting and never divides by a zero distance.
#include "TestWorld.h"

#include "entities/invertebrates/FlyingInsect.h"
#include "entities/terrain/WaterBody.h"
#include "model/EntityInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Process {
namespace {

using testing::TestWorld;

class FlyingInsectTest : public ::testing::Test {
  protected:
    TestWorld world;
    TreeGameState& state = world.game();
    FlyingInsect insect;
    EntityInfo kind;

    void SetUp() override {
        world.flatGround(0.0f, -3000.0f, 3000.0f);
        world.setView();
        kind.dynamicInfo.habitatEdgeWest = -1000.0f;
        kind.dynamicInfo.habitatEdgeEast = 1000.0f;
    }

    // Drifts for `seconds` of world time; the lowest and highest y it reached.
    std::pair<float, float> drift(float seconds, const FlightStyle& style) {
        std::pair<float, float> span(insect.position.y, insect.position.y);
        StartAimlessFlight(state, insect);
        for (int i = 0; i < static_cast<int>(seconds / state.stepLength); ++i) {
            state.world.t += state.stepLength;
            FlyAimlessly(state, insect, style, kind);
            span.first = std::min(span.first, insect.position.y);
            span.second = std::max(span.second, insect.position.y);
        }
        return span;
    }
};

TEST_F(FlyingInsectTest, SetLooseItHangs200To500AboveTheGroundWithinItsRangeOrNearTheView) {
    for (const bool bought : {false, true}) {
        for (int i = 0; i < 50; ++i) {
            SetInsectLoose(state, insect, bought, kind, SpawnGround::AtX);
            EXPECT_GE(-insect.position.y, 200.0f);
            EXPECT_LE(-insect.position.y, 500.0f);
            const float centre = bought ? state.clampToWorldX().x : 0.0f;
            const float reach = bought ? 200.0f : 1100.0f;
            EXPECT_LE(std::abs(insect.position.x - centre), reach) << bought;
            EXPECT_GE(insect.maxWinterAmount, 0.2f);
            EXPECT_LT(insect.maxWinterAmount, 0.8f);
            EXPECT_TRUE(insect.directionX == 1.0f || insect.directionX == -1.0f);
        }
    }
    SetInsectLoose(state, insect, false, kind, SpawnGround::NearestToX, false);
    EXPECT_EQ(insect.maxWinterAmount, 0.0f) << "rests whenever winter comes";
}

TEST_F(FlyingInsectTest, ItDriftsAboveTheGroundOrAPondAndTurnsAtItsKindsEdges) {
    insect.position = vec2(0.0f, -300.0f);
    const auto [highest, lowest] = drift(60.0f, FlightStyle{1.0f, 0.05f});
    EXPECT_GT(highest, -650.0f);
    EXPECT_LT(lowest, -50.0f) << "never down on the ground";
    EXPECT_GE(insect.position.x, -1200.0f);
    EXPECT_LE(insect.position.x, 1200.0f);

    // Over a pond whose surface lies 200 above the ground line it keeps to the surface's heights.
    world.addWater(-3000.0f, 3000.0f, -200.0f);
    EXPECT_FLOAT_EQ(FlightFloorY(state.world, vec2(0.0f, -500.0f)), -200.0f);
    insect.position = vec2(0.0f, -500.0f);
    const auto [highOverPond, lowOverPond] = drift(60.0f, FlightStyle{2.0f, 0.02f});
    EXPECT_GT(highOverPond, -850.0f);
    EXPECT_LT(lowOverPond, -250.0f);

    // Beyond the east edge heading east it turns in the same step, whatever its planned turn says.
    insect.position = insect.targetPosition = vec2(1100.0f, -400.0f);
    insect.directionX = 1.0f;
    insect.nextDirectionSwitchT = state.world.t + 100.0f;
    FlyAimlessly(state, insect, FlightStyle{}, kind);
    EXPECT_EQ(insect.directionX, -1.0f);
}

TEST_F(FlyingInsectTest, WhenTheGroundRisesUnderItsDriftItKeepsAboveTheNewGround) {
    insect.position = vec2(0.0f, -300.0f);
    drift(30.0f, FlightStyle{1.0f, 0.05f});

    // The ground comes up 400 under the drift: the heights it keeps follow, none from the old ground.
    world.flatGround(-400.0f, -3000.0f, 3000.0f);
    drift(15.0f, FlightStyle{1.0f, 0.05f}); // time to climb to the new heights
    const auto [highest, lowest] = drift(60.0f, FlightStyle{1.0f, 0.05f});
    EXPECT_LT(lowest, -450.0f) << "never down on the risen ground";
    EXPECT_GT(highest, -1050.0f);
}

TEST_F(FlyingInsectTest, ItFliesStraightToAnAimAndArrivesWithinTwoStepsOfIt) {
    insect.position = vec2(0.0f, -300.0f);
    const vec2 aim(100.0f, -300.0f);
    int steps = 0;
    while (!FlyTowards(state, insect, aim, 60.0f) && steps < 1000)
        ++steps;
    EXPECT_NEAR(steps, 100, 3) << "60 units a second over 100 units";
    EXPECT_LT(std::abs(insect.position.x - aim.x), 2.0f * 60.0f * state.stepLength + 1e-3f);
    EXPECT_EQ(insect.directionX, 1.0f);

    insect.position = aim;
    EXPECT_TRUE(FlyTowards(state, insect, aim, 60.0f)) << "already there";
    EXPECT_TRUE(std::isfinite(insect.position.x) && std::isfinite(insect.position.y));

    world.addWater(-50.0f, 50.0f, -20.0f);
    vec2 inPond(0.0f, 10.0f);
    KeepAbovePonds(state.world, inPond);
    EXPECT_FLOAT_EQ(inPond.y, -27.0f);
    vec2 beside(60.0f, 10.0f);
    KeepAbovePonds(state.world, beside);
    EXPECT_FLOAT_EQ(beside.y, 10.0f) << "outside the pond's span";
}

} // namespace
} // namespace Process
