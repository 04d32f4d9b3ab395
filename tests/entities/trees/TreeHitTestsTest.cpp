// Points, rays and distances against the branches of trees.
#include "entities/trees/TreeTestWorld.h"

#include "entities/trees/TreeHitTests.h"
#include "entities/trees/TreeRays.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace Process::testing {
namespace {

// A stem 300 tall at x with two side branches: one to the east from 100 up, one to the west from 200 up.
Tree& PlantForked(TreeTestWorld& world, EntityType species, float x) {
    Tree& tree = world.plant(species, vec2(x, 0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(x, 0.0f), vec2(x, -150.0f), vec2(x, -300.0f)});
    tree.stem().widthToLength = 0.02f;
    Branch& east =
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(x, -100.0f), vec2(x + 200.0f, -100.0f)});
    east.parentOffset = 100.0f;
    Branch& west =
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(x, -200.0f), vec2(x - 200.0f, -200.0f)});
    west.parentOffset = 200.0f;
    return tree;
}

TEST(FindBranchAtPoint, HitsWithinTheRadiusOfTheGrownPartOnly) {
    TreeTestWorld world;
    Tree& tree = PlantForked(world, EntityType::Birch, 0.0f);
    struct Case {
        vec2 point;
        bool hits;
        int32_t branch;
        float offset;
    };
    const Case cases[] = {
        {vec2(28.0f, -50.0f), true, 0, 50.0f},   {vec2(30.0f, -50.0f), false, -1, 0.0f},
        {vec2(150.0f, -80.0f), true, 1, 150.0f}, {vec2(-120.0f, -215.0f), true, 2, 120.0f},
        {vec2(0.0f, -320.0f), true, 0, 300.0f},  {vec2(0.0f, -335.0f), false, -1, 0.0f},
    };
    for (const Case& c : cases) {
        BranchHit hit;
        EXPECT_EQ(FindBranchAtPoint(hit, c.point, tree, tree.treeBranches, false), c.hits)
            << c.point.x << ", " << c.point.y;
        if (!c.hits) {
            EXPECT_EQ(hit.branch, nullptr);
            continue;
        }
        EXPECT_EQ(hit.branch->index, c.branch);
        EXPECT_EQ(hit.tree, &tree);
        EXPECT_NEAR(hit.offset, c.offset, 0.01f);
        EXPECT_NEAR(glm::length(hit.side), 1.0f, 1e-4f);
        EXPECT_GE(glm::dot(hit.side, c.point - hit.closestPoint), 0.0f);
    }

    // Growth that has not happened yet cannot be hit: the stem's tip counts.
    tree.stem().length = 250.0f;
    BranchHit tip;
    EXPECT_TRUE(FindBranchAtPoint(tip, vec2(-5.0f, -262.0f), tree, tree.treeBranches, false));
    EXPECT_EQ(tip.branch->index, 0);
    EXPECT_EQ(tip.offset, 250.0f);
    EXPECT_NEAR(tip.closestPoint.y, -250.0f, 1e-3f);
    EXPECT_NEAR(tip.distanceSquared, 169.0f, 1e-2f);
}

TEST(FindBranchAtPoint, TheNearestBranchOfAnyTreeWinsUnlessShallowBranchesArePreferred) {
    TreeTestWorld world;
    PlantForked(world, EntityType::Birch, 0.0f);
    PlantForked(world, EntityType::Birch, 220.0f);
    Tree& first = world.tree(EntityType::Birch, 0);
    Tree& second = world.tree(EntityType::Birch, 1);

    // Between the first tree's east branch (10 away) and the second tree's stem (20 away).
    const vec2 point(200.0f, -90.0f);
    BranchHit best;
    EXPECT_TRUE(FindBranchAtPoint(best, point, second, second.treeBranches, false));
    EXPECT_TRUE(FindBranchAtPoint(best, point, first, first.treeBranches, false));
    EXPECT_EQ(best.tree, &first);
    EXPECT_EQ(best.branch->index, 1);
    // The nearer hit stands; a farther one does not replace it.
    EXPECT_FALSE(FindBranchAtPoint(best, point, second, second.treeBranches, false));
    EXPECT_EQ(best.tree, &first);

    // Within one tree the thickest branch near the point wins when shallow branches are preferred.
    const vec2 nearFork(12.0f, -110.0f);
    BranchHit nearest;
    FindBranchAtPoint(nearest, nearFork, first, first.treeBranches, false);
    EXPECT_EQ(nearest.branch->index, 1);
    BranchHit shallow;
    EXPECT_TRUE(FindBranchAtPoint(shallow, nearFork, first, first.treeBranches, true));
    EXPECT_EQ(shallow.branch->index, 0);
}

TEST(TreeRaycast, CountsEveryCrossedBranchAndReportsTheFirstInSubtreeOrder) {
    TreeTestWorld world;
    Tree& tree = PlantForked(world, EntityType::Birch, 0.0f);
    // Upwards just east of the stem: the east branch only.
    vec2 hit(0.0f);
    uint64_t branchId = 0;
    float offset = -1.0f;
    EXPECT_EQ(tree.raycastBranches(vec2(50.0f, 0.0f), vec2(0.0f, -1.0f), 0.0f, 500.0f, true, true, &hit,
                                   &branchId, &offset),
              1);
    EXPECT_EQ(branchId, tree.treeBranches.idOfEntityAtIndex(1));
    EXPECT_NEAR(offset, 50.0f, 1e-3f);
    EXPECT_NEAR(hit.y, -100.0f, 1e-3f);

    // Westwards at 150 up crosses the stem once, though at a joint of two of its segments; a short ray
    // stops before it; upwards west of the stem meets the west branch; a slanted ray the stem and the
    // east branch.
    EXPECT_EQ(tree.raycastBranches(vec2(100.0f, -150.0f), vec2(-1.0f, 0.0f), 0.0f, 500.0f, true, true), 1);
    EXPECT_EQ(tree.raycastBranches(vec2(100.0f, -250.0f), vec2(-1.0f, 0.0f), 0.0f, 50.0f, true, true), 0);
    EXPECT_EQ(tree.raycastBranches(vec2(-100.0f, 0.0f), vec2(0.0f, -1.0f), 0.0f, 500.0f, true, true), 1);
    EXPECT_EQ(
        tree.raycastBranches(vec2(-50.0f, 0.0f), glm::normalize(vec2(1.0f, -1.0f)), 0.0f, 500.0f, true, true),
        2);

    // Only the grown part counts when asked; roots are a separate container.
    tree.treeBranches[1].length = 20.0f;
    EXPECT_EQ(tree.raycastBranches(vec2(50.0f, 0.0f), vec2(0.0f, -1.0f), 0.0f, 500.0f, true, true), 0);
    EXPECT_EQ(tree.raycastBranches(vec2(50.0f, 0.0f), vec2(0.0f, -1.0f), 0.0f, 500.0f, false, true), 1);
    // Across the six young roots just below the base.
    EXPECT_EQ(tree.raycastBranches(vec2(-40.0f, 15.0f), vec2(1.0f, 0.0f), 0.0f, 100.0f, false, false), 6);
}

TEST(TreeRaycast, SkipsSubtreesByTheirBoxesExceptForEndlessRays) {
    TreeTestWorld world;
    Tree& tree = PlantForked(world, EntityType::Birch, 0.0f);
    // A stale box that misses the east branch hides it from bounded rays only.
    tree.treeBranches[1].boundsMin = vec2(-1000.0f, -1000.0f);
    tree.treeBranches[1].boundsMax = vec2(-900.0f, -900.0f);
    EXPECT_EQ(tree.raycastBranches(vec2(50.0f, 0.0f), vec2(0.0f, -1.0f), 0.0f, 500.0f, true, true), 0);
    EXPECT_EQ(tree.raycastBranches(vec2(50.0f, 0.0f), vec2(0.0f, -1.0f), 0.0f, FLT_MAX, true, true), 1);
}

TEST(ForestRays, LeaveOutExcludedTreesAndOtherSpeciesWhenAsked) {
    TreeTestWorld world;
    PlantForked(world, EntityType::Birch, 0.0f);
    PlantForked(world, EntityType::Birch, 600.0f);
    PlantForked(world, EntityType::Beech, 1200.0f);
    const uint64_t secondBirch = world.tree(EntityType::Birch, 1).treeId;
    const uint64_t beech = world.tree(EntityType::Beech, 0).treeId;

    RayQuery ray;
    ray.origin = vec2(-500.0f, -150.0f);
    ray.direction = vec2(1.0f, 0.0f);
    ray.maxDistance = 3000.0f;
    EXPECT_EQ(CountRayHits(world.game(), ray), 3); // three stems
    ray.excludedType = EntityType::Birch;
    ray.excludedId = 999;
    ray.secondExcludedId = secondBirch;
    EXPECT_EQ(CountRayHits(world.game(), ray), 2);
    ray.excludedId = world.tree(EntityType::Birch, 0).treeId;
    EXPECT_EQ(CountRayHits(world.game(), ray), 1);
    ray.excludedType = EntityType::Beech;
    ray.excludedId = beech;
    ray.secondExcludedId = 0;
    EXPECT_EQ(CountRayHits(world.game(), ray), 2);
    ray.excludedType = EntityType::None;
    ray.onlySpecies = EntityType::Beech;
    vec2 first(0.0f);
    EXPECT_EQ(CountRayHits(world.game(), ray, &first), 1);
    EXPECT_NEAR(first.x, 1200.0f, 1e-3f);

    // A batch of rays in one area counts the same with only the trees near the area.
    RayQuery batch;
    batch.direction = vec2(0.0f, -1.0f);
    batch.maxDistance = 400.0f;
    const RayObstacles near(world.game(), batch, vec2(-250.0f, -500.0f), vec2(250.0f, 0.0f));
    EXPECT_EQ(near.treeCount(), 1u);
    for (float x = -220.0f; x <= 220.0f; x += 20.0f) {
        batch.origin = vec2(x, 10.0f);
        EXPECT_EQ(near.count(batch), CountRayHits(world.game(), batch)) << x;
    }
}

TEST(ForestRays, TheGroundLineCountsOnceWhereTheRayCrossesIt) {
    TreeTestWorld world;
    world.flatGround(0.0f);
    PlantForked(world, EntityType::Birch, 0.0f);
    RayQuery ray;
    ray.origin = vec2(60.0f, 50.0f);
    ray.direction = vec2(0.0f, -1.0f);
    ray.maxDistance = 200.0f;
    EXPECT_EQ(CountRayHits(world.game(), ray), 2); // the ground line and the east branch
    ray.minDistance = 60.0f;                       // starting above the ground
    EXPECT_EQ(CountRayHits(world.game(), ray), 1);
    ray.origin = vec2(60.0f, 40.0f);
    ray.minDistance = 0.0f;
    ray.maxDistance = 30.0f; // underground all the way
    ray.branchesNotRoots = false;
    EXPECT_EQ(CountRayHits(world.game(), ray), 0);
}

TEST(TreeDistance, RunsAlongTheBranchesThroughTheNearestCommonAncestor) {
    TreeTestWorld world;
    Tree& tree = PlantForked(world, EntityType::Birch, 0.0f);
    Branch& twig =
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 1, {vec2(60.0f, -100.0f), vec2(60.0f, -160.0f)});
    twig.parentOffset = 60.0f;
    const auto id = [&tree](int index) { return tree.treeBranches.idOfEntityAtIndex(index); };

    struct Case {
        int a;
        float offsetA;
        int b;
        float offsetB;
        float distance;
    };
    const Case cases[] = {
        {1, 30.0f, 1, 80.0f, 50.0f},   // one branch
        {0, 40.0f, 1, 30.0f, 90.0f},   // stem up to the east fork, then along it
        {1, 30.0f, 0, 40.0f, 90.0f},   // the same the other way round
        {0, 250.0f, 3, 10.0f, 220.0f}, // down the stem to the fork, along the east branch, up the twig
        {1, 20.0f, 2, 50.0f, 170.0f},  // siblings: through the stem between their forks
        {3, 10.0f, 2, 50.0f, 220.0f},  // cousins
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(tree.distance(id(c.a), c.offsetA, id(c.b), c.offsetB), c.distance, 1e-4f)
            << c.a << " to " << c.b;
    }
}

} // namespace
} // namespace Process::testing
