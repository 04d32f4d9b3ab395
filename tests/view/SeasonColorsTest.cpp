/*
 * Checks how the phase of the year becomes colours, first as bare blend weights and then through
 * the game state. The first test feeds its own season starts to the blend; the others set the year
 * phase, call UpdateSeasonColors and only then read the colours, because that call refreshes what
 * the getters and current gradients give.
 */
#include "view/SeasonColors.h"

#include "view/ViewTestWorld.h"

namespace Process {
namespace {

using SeasonColorsTest = testing::ViewTestWorld;

void ExpectColorNear(vec4 a, vec4 b) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f) << "channel " << i;
}

TEST(SeasonBlend, RampsRiseOverTheTwentiethOfTheYearBeforeEachStart) {
    const float sp = 0.2f, su = 0.4f, fa = 0.6f, wi = 0.95f;
    const vec4 W(0.0f), Sp(1.0f, 0.0f, 0.0f, 1.0f), Su(0.0f, 1.0f, 0.0f, 1.0f), F(0.0f, 0.0f, 1.0f, 1.0f);
    struct Case {
        float phase;
        vec4 expected;
    };
    // Each ramp is 0.05 long and ends at its season's start. Spring starts at 0.2, so 0.175 is
    // half winter and half spring, while 0.3 lies between ramps and is pure spring. Both 0.99 and
    // 0.0 are winter, so the year closes without a jump.
    const Case cases[] = {
        {0.0f, W},  {0.175f, (W + Sp) * 0.5f}, {0.3f, Sp}, {0.4f, Su}, {0.375f, (Sp + Su) * 0.5f}, {0.6f, F},
        {0.99f, W},
    };
    for (const Case& c : cases) {
        const SeasonBlend blend = SeasonBlendAt(c.phase, sp, su, fa, wi);
        ExpectColorNear(BlendSeasonColor(blend, W, Sp, Su, F), c.expected);
    }
    // Half-way from fall at 0.6 to winter at 0.95.
    EXPECT_FLOAT_EQ(SeasonBlendAt(0.775f, sp, su, fa, wi).fallProgress, 0.5f);
}

TEST_F(SeasonColorsTest, FrameColoursFollowTheYearPhase) {
    GroundColors& ground = state.parameters.game.colors.ground;
    state.yearPhase = state.summerStart;
    UpdateSeasonColors(state);
    ExpectColorNear(GroundFillColor(state), ground.summerFill);
    ExpectColorNear(GroundEdgeColor(state), ground.summerEdge);
    ExpectColorNear(NearTreesColor(state), state.parameters.game.colors.nearTrees.summer);
    ExpectColorNear(FarTreesColor(state), state.parameters.game.colors.farTrees.summer);

    state.yearPhase = state.summerStart - 0.025f;
    UpdateSeasonColors(state);
    ExpectColorNear(GroundFillColor(state), (ground.springFill + ground.summerFill) * 0.5f);
}

TEST_F(SeasonColorsTest, SeasonGradientsBecomeTwoStopsFromTheirEnds) {
    SeasonGradients& grass = state.parameters.game.colors.grass;
    // The stop at 0.3 must leave no trace in the result.
    grass.earlyFall = {
        {vec4(1.0f, 0.0f, 0.0f, 1.0f), 0.0f}, {vec4(0.5f), 0.3f}, {vec4(1.0f, 1.0f, 0.0f, 1.0f), 1.0f}};
    grass.lateFall = {{vec4(0.0f, 0.0f, 1.0f, 1.0f), 0.0f}, {vec4(0.0f, 1.0f, 1.0f, 1.0f), 1.0f}};
    // Half-way from the start of fall to winter: early and late fall mixed evenly.
    state.yearPhase = (state.fallStart + state.winterStart) * 0.5f;
    UpdateSeasonColors(state);
    ASSERT_EQ(grass.current.size(), 2u);
    EXPECT_FLOAT_EQ(grass.current[0].x, 0.0f);
    EXPECT_FLOAT_EQ(grass.current[1].x, 1.0f);
    // Red and blue, the two first stops, mixed evenly; the last stops, yellow and cyan, give the
    // other end.
    ExpectColorNear(grass.current[0].color, vec4(0.5f, 0.0f, 0.5f, 1.0f));
    ExpectColorNear(grass.current[1].color, vec4(0.5f, 1.0f, 0.5f, 1.0f));
    EXPECT_EQ(state.parameters.birch.leaf.colors.current.size(), 2u);
    EXPECT_EQ(state.parameters.plants.poppy.stemColors.current.size(), 2u);
}

} // namespace
} // namespace Process
