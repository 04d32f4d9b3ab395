// Only the grown part of a branch stands in a ray's way when the ray asks for it, however the rest of
// its planned path lies: a crossing with the part not yet grown, nearer along the ray, must not hide one
// with the grown part, whichever walk counts the ray (a single ray, a tree's own cast, a batch's ray by
// itself and a batch counting its rays together).
#include "entities/trees/TreeTestWorld.h"

#include "entities/trees/TreeRays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Process::testing {
namespace {

TEST(GrownBranchRays, ARayMeetsTheGrownPartOfABranchWhateverItsUngrownPartCrossesNearer) {
    TreeTestWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f, 0.0f), vec2(0.0f, -300.0f), vec2(0.0f, -600.0f)});
    // A hook: east along y = -100 (path distances 0 to 200), up, then back west along y = -200 (300 to
    // 440). The vertical line x = 100 crosses it at path distance 100 and again at 400.
    Branch& hook = TreeTestWorld::AddBranch(
        tree, tree.treeBranches, 0,
        {vec2(0.0f, -100.0f), vec2(200.0f, -100.0f), vec2(200.0f, -200.0f), vec2(60.0f, -200.0f)});
    const int32_t hookIndex = hook.index;

    struct Case {
        const char* name;
        float grown;
        vec2 origin;
        vec2 direction;
        int32_t hits;
        vec2 point;
        float offset;
    };
    // Downwards from below the hook the crossing at 400 comes first along the ray; upwards from above
    // it, the one at 100.
    const vec2 down(0.0f, 1.0f);
    const vec2 up(0.0f, -1.0f);
    const Case cases[] = {
        {"grown through both, the nearer one answers", 440.0f, vec2(100.0f, -300.0f), down, 1,
         vec2(100.0f, -200.0f), 400.0f},
        {"grown through the far one only", 250.0f, vec2(100.0f, -300.0f), down, 1, vec2(100.0f, -100.0f),
         100.0f},
        {"grown through neither", 50.0f, vec2(100.0f, -300.0f), down, 0, vec2(0.0f), 0.0f},
        {"grown through the near one only", 250.0f, vec2(100.0f, -50.0f), up, 1, vec2(100.0f, -100.0f),
         100.0f},
        {"grown through both, seen from the other end", 440.0f, vec2(100.0f, -50.0f), up, 1,
         vec2(100.0f, -100.0f), 100.0f},
    };
    const vec2 areaMin(-400.0f, -800.0f);
    const vec2 areaMax(400.0f, -20.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Branch& branch = tree.treeBranches[hookIndex];
        branch.length = c.grown;
        TreeTestWorld::Refresh(tree.treeBranches);

        RayQuery ray;
        ray.origin = c.origin;
        ray.direction = c.direction;
        // Short of the ground and of the stem.
        ray.maxDistance = 240.0f;
        ray.onlyWithinGrownLength = true;
        EXPECT_EQ(CountRayHits(state, ray), c.hits);

        vec2 point(-1.0f);
        float offset = -1.0f;
        EXPECT_EQ(tree.raycastBranches(ray.origin, ray.direction, ray.minDistance, ray.maxDistance, true,
                                       true, &point, nullptr, &offset),
                  c.hits);
        if (c.hits > 0) {
            EXPECT_NEAR(point.x, c.point.x, 1.0e-3f);
            EXPECT_NEAR(point.y, c.point.y, 1.0e-3f);
            EXPECT_NEAR(offset, c.offset, 1.0e-2f);
        }

        // A batch's ray alone, and two rays of the batch counted together (the hook's twin a little to
        // the east meets the same chords).
        const RayObstacles batch(state, ray, areaMin, areaMax);
        EXPECT_EQ(batch.count(ray), c.hits);
        const std::vector<vec2> origins{c.origin, c.origin + vec2(30.0f, 0.0f)};
        int32_t counts[2] = {-1, -1};
        batch.countEach(ray, origins, counts);
        EXPECT_EQ(counts[0], c.hits);
        EXPECT_EQ(counts[1], c.hits);

        // Asked for the whole planned path, the ray meets the hook every time.
        ray.onlyWithinGrownLength = false;
        EXPECT_EQ(CountRayHits(state, ray), 1);
    }
}

} // namespace
} // namespace Process::testing
