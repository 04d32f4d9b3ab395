// The bound under the ground an animal keeps from step to step: it never lets a step leave out a search
// whose answer would have mattered (a flier held down, an aim too deep), it is taken anew when the
// ground's cache changes, and it cannot tell beyond the ground. And a bird's kept height, which is the
// one its floor gives, and the bounds on both sides of the ground a drifting insect keeps.
#include "entities/AnimalKitGroundBound.h"
#include "TestWorld.h"
#include "entities/birds/FlyingBird.h"
#include "entities/terrain/Ground.h"
#include "parameters/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Process {
namespace {

using testing::TestWorld;

KeyFrame GroundKey(float x, float y) {
    return KeyFrame{vec2(x, y), vec2(0.0f), vec2(0.0f)};
}

// A hilly ground: key frames every 100 from 0 to 1000, between -120 and 0.
Path HillyGround() {
    Path ground;
    for (int i = 0; i <= 10; ++i)
        ground.editKeyFrames().push_back(GroundKey(100.0f * i, -60.0f + 60.0f * std::sin(1.3f * i)));
    return ground;
}

TEST(KeptGroundBound, ItSaysAboveOnlyWhereTheGroundsPointLiesAtLeastTheClearanceLower) {
    // The hills, and the same hills lying wholly under the origin, where a search past the ground's ends
    // answers the (0, 0) above them: a stretch reaching past an end must count it.
    const Path hills = HillyGround();
    const Path sunk = [] {
        Path ground = HillyGround();
        for (KeyFrame& key : ground.editKeyFrames())
            key.value.y += 200.0f;
        return ground;
    }();
    for (const Path* ground : {&hills, &sunk}) {
        SCOPED_TRACE(ground == &sunk ? "under the origin" : "hills");
        KeptGroundBound bound;
        int above = 0;
        // A flier drifting east at several heights, the bound kept all the way.
        for (const float height : {-400.0f, -140.0f, -90.0f, -20.0f, 50.0f}) {
            for (float x = -50.0f; x <= 1050.0f; x += 3.7f) {
                const vec2 point(x, height + 30.0f * std::sin(0.05f * x));
                if (!bound.keepsAbove(*ground, point, 20.0f, 64.0f)) continue;
                ++above;
                ASSERT_LE(point.y, ground->closestPointNearX(point).y - 20.0f) << point.x << ", " << point.y;
            }
        }
        EXPECT_GT(above, 250) << "it leaves out most searches high above the ground";
    }
}

TEST(KeptGroundBound, ItTakesTheBoundAnewWhenTheGroundChangesAndCannotTellBeyondTheGround) {
    Path ground;
    ground.editKeyFrames() = {GroundKey(0.0f, 0.0f), GroundKey(100.0f, 0.0f), GroundKey(200.0f, 0.0f),
                              GroundKey(300.0f, 0.0f)};
    KeptGroundBound bound;
    EXPECT_TRUE(bound.keepsAbove(ground, vec2(150.0f, -100.0f), 20.0f, 64.0f));
    // The ground rises past the flier: an inner key frame changed and rebuilt, then the last one.
    ground.editKeyFrames()[1].value.y = -300.0f;
    ground.editKeyFrames()[2].value.y = -300.0f;
    ground.rebuild();
    EXPECT_FALSE(bound.keepsAbove(ground, vec2(150.0f, -100.0f), 20.0f, 64.0f)) << "after a rebuild";
    EXPECT_TRUE(bound.keepsAbove(ground, vec2(150.0f, -400.0f), 20.0f, 64.0f));
    ground.editKeyFrames()[3].value.y = -500.0f;
    EXPECT_FALSE(bound.keepsAbove(ground, vec2(150.0f, -400.0f), 20.0f, 64.0f)) << "stale cache";

    // Where the search finds no segment it answers a point of its own, so nothing can be told.
    EXPECT_FALSE(bound.keepsAbove(ground, vec2(5000.0f, -1000.0f), 20.0f, 64.0f));
    EXPECT_FALSE(bound.keepsAbove(Path(), vec2(150.0f, -1000.0f), 20.0f, 64.0f)) << "no ground";
    EXPECT_FALSE(bound.keepsAbove(ground, vec2(std::nanf(""), -1000.0f), 20.0f, 64.0f));
    EXPECT_FALSE(bound.keepsAbove(ground, vec2(150.0f, std::nanf("")), 20.0f, 64.0f));
}

TEST(KeptGroundBound, ItSaysShallowOnlyWhereNoGroundPointShowsThePointDeeper) {
    const Path ground = HillyGround();
    struct Case {
        float height;
        float depth;
    };
    // Points under the ground's crests, about on it, and high above it; depths of none and of some.
    const Case cases[] = {{-200.0f, 10.0f}, {-60.0f, 10.0f}, {-20.0f, 0.0f}, {20.0f, 10.0f}, {60.0f, 50.0f}};
    int shallow = 0;
    for (const Case& c : cases) {
        KeptGroundBound bound;
        for (float x = -50.0f; x <= 1050.0f; x += 3.7f) {
            const vec2 point(x, c.height + 30.0f * std::sin(0.05f * x));
            if (!bound.keepsWithinDepth(ground, point, c.depth, 64.0f)) continue;
            ++shallow;
            ASSERT_FALSE(point.y - ground.closestPointNearX(point).y > c.depth) << point.x << ", " << point.y;
        }
    }
    EXPECT_GT(shallow, 250) << "it leaves out the searches for points well above the ground";
}

TEST(KeptGroundBound, ABirdsKeptHeightIsTheOneItsFloorGivesOverHillsAndAPond) {
    TestWorld world;
    world.setProfile(0.0f, {0.0f, -120.0f, -40.0f, -160.0f, 20.0f, -80.0f, 0.0f}, 200.0f);
    world.addWater(500.0f, 700.0f, -180.0f);
    TreeGameState& state = world.game();
    for (const bool lift : {true, false}) {
        KeptGroundBound bound;
        int left = 0;
        for (float height : {-400.0f, -130.0f, -60.0f, 40.0f}) {
            for (float x = 20.0f; x <= 1180.0f; x += 4.3f) {
                const vec2 p(x, height + 40.0f * std::sin(0.03f * x));
                const float kept = HeightKeptAboveFloor(state, p, 20.0f, lift, bound, 128.0f);
                // The very number, not a near one: the step keeps it in place of the floor.
                ASSERT_EQ(kept, std::min(p.y, FlightFloorY(state, p, 20.0f, lift))) << x << ", " << p.y;
                left += bound.keepsAbove(state.world.ground().path, p, 20.0f, 128.0f) ? 1 : 0;
            }
        }
        EXPECT_GT(left, 200) << "the search is left out high above the ground";
    }
}

// A ground of key frames every 100 from 0 to 1000 at the given heights.
Path GroundThrough(const std::vector<float>& heights) {
    Path ground;
    for (std::size_t i = 0; i < heights.size(); ++i)
        ground.editKeyFrames().push_back(GroundKey(100.0f * static_cast<float>(i), heights[i]));
    return ground;
}

TEST(KeptGroundRange, EverySearchAnswerInItsStretchLiesBetweenItsBounds) {
    struct Case {
        const char* ground;
        Path path;
        float reach;
        int leastTold; // how many xs at the least have both bounds
    };
    // A ground that turns back west after its fourth key frame, then rises: the search near x = 420
    // passes over the level segment reaching east to 1000 and finds the raised ones after it.
    Path turning = GroundThrough({0, 0, 0, 0, 0, 300, 300, 0});
    turning.editKeyFrames()[4].value.x = 1000.0f;
    const Case cases[] = {
        {"hills", HillyGround(), 64.0f, 250},
        {"hills, a wide stretch", HillyGround(), 400.0f, 250},
        {"level", GroundThrough(std::vector<float>(11, 0.0f)), 64.0f, 250},
        {"level with a pit", GroundThrough({0, 0, 0, 0, 300, 300, 0, 0, 0, 0, 0}), 64.0f, 250},
        {"level under the origin", GroundThrough(std::vector<float>(11, 50.0f)), 64.0f, 250},
        {"turning back west", turning, 64.0f, 200},
    };
    for (const Case& c : cases) {
        KeptGroundRange range;
        int told = 0;
        // Stretches reaching past both ends, where the search may find nothing and answer (0, 0).
        for (float x = -250.0f; x <= 1250.0f; x += 3.7f) {
            if (!range.holds(c.path, x, c.reach)) continue;
            for (const float height : {-500.0f, -100.0f, 0.0f, 150.0f, 600.0f}) {
                const float found = c.path.closestPointNearX(vec2(x, height + 30.0f * std::sin(0.05f * x))).y;
                ASSERT_LE(range.least, found) << c.ground << " at " << x << ", " << height;
                ASSERT_GE(range.greatest, found) << c.ground << " at " << x << ", " << height;
            }
            told += std::isfinite(range.least) && std::isfinite(range.greatest) ? 1 : 0;
        }
        EXPECT_GE(told, c.leastTold) << c.ground;
    }

    // Over level ground both lie within a rounding's margin of it, so either side of it is told.
    KeptGroundRange level;
    ASSERT_TRUE(level.holds(GroundThrough(std::vector<float>(11, -50.0f)), 500.0f, 64.0f));
    EXPECT_NEAR(level.least, -50.0f, 0.01f);
    EXPECT_NEAR(level.greatest, 0.0f, 0.01f)
        << "over ground above it, the (0, 0) of a search finding nothing";
    ASSERT_TRUE(level.holds(GroundThrough(std::vector<float>(11, 50.0f)), 500.0f, 64.0f));
    EXPECT_NEAR(level.greatest, 50.0f, 0.01f);
}

TEST(KeptGroundRange, ItIsTakenAnewOnANewCacheAndCannotTellWhatItCannotRead) {
    Path ground = GroundThrough({0, 0, 0, 0});
    KeptGroundRange range;
    ASSERT_TRUE(range.holds(ground, 150.0f, 64.0f));
    EXPECT_LT(range.greatest, 1.0f);
    // The ground sinks under the stretch: rebuilt, then only its last key frame moved (a stale cache).
    ground.editKeyFrames()[1].value.y = 300.0f;
    ground.editKeyFrames()[2].value.y = 300.0f;
    ground.rebuild();
    ASSERT_TRUE(range.holds(ground, 150.0f, 64.0f));
    EXPECT_GT(range.greatest, 299.0f) << "after a rebuild";
    ground.editKeyFrames()[3].value.y = 900.0f;
    ASSERT_TRUE(range.holds(ground, 150.0f, 64.0f)); // within the stretch kept before
    EXPECT_GT(range.greatest, 899.0f) << "stale cache";

    // Beyond the ground the search finds nothing and answers a point of its own.
    ASSERT_TRUE(range.holds(ground, 5000.0f, 64.0f));
    EXPECT_EQ(range.least, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(range.greatest, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(range.holds(ground, std::nanf(""), 64.0f));
}

} // namespace
} // namespace Process
