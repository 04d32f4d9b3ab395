// Rays and light ask the grid of trees for the trees near them, and each tree passes over subtrees
// and runs of chords by their boxes: the answers must be those of a walk over every tree and every
// chord, through growth, deaths, breaking, plantings and a load.
#include "entities/trees/TreeTestWorld.h"

#include "TempFolder.h"
#include "entities/trees/TreeGrid.h"
#include "entities/trees/TreeRays.h"
#include "entities/trees/TreeWorldQueries.h"
#include "parameters/Geometry.h"
#include "parameters/Path.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace Process::testing {
namespace {

constexpr int kTrees = 8;
constexpr float kSpacing = 150.0f;

// One when the ray crosses the ground line.
int32_t GroundHit(TreeGameState& state, const RayQuery& ray) {
    const Path* ground = GroundPathOf(state);
    vec2 hit(0.0f);
    return ground != nullptr && ground->raycastSegments(ray.origin, ray.direction, ray.minDistance,
                                                        ray.maxDistance, hit) != -1.0f
               ? 1
               : 0;
}

// The count of a walk over every tree, each tree's own branch walk deciding (the whole-tree box is its
// first test), with the first hit in walk order.
int32_t WalkEveryTree(TreeGameState& state, const RayQuery& ray, vec2* firstHit) {
    int32_t hits = 0;
    for (const Tree& tree : AllTrees(state.world)) {
        if (!TreeTakesPartInRay(tree, ray)) continue;
        vec2 hit(0.0f);
        const int32_t treeHits =
            tree.raycastBranches(ray.origin, ray.direction, ray.minDistance, ray.maxDistance,
                                 ray.onlyWithinGrownLength, ray.branchesNotRoots, &hit);
        if (treeHits > 0 && hits == 0) *firstHit = hit;
        hits += treeHits;
    }
    return hits + GroundHit(state, ray);
}

// One tree's branch walk with nothing skipped: every branch (or root) in subtree order, every chord of
// its path tested exactly, a crossing beyond the grown length left out when asked, each branch's
// nearest crossing kept. Boxes over subtrees and over runs of chords may only pass over what this finds
// no hit in.
int32_t EveryChordOfTree(const Tree& tree, const RayQuery& query, vec2& firstHit) {
    const EntityVector<Branch>& branches = query.branchesNotRoots ? tree.treeBranches : tree.rootBranches;
    if (branches.empty()) return 0;
    const float minSquared = query.minDistance * query.minDistance;
    int32_t hits = 0;
    for (const int32_t index : branches[0].ancestorIndices) {
        const Branch& branch = branches[index];
        branch.targetPath.updateSegmentsIfNeeded();
        const std::vector<PathPoint>& starts = branch.targetPath.segmentStarts();
        float best = query.maxDistance * query.maxDistance;
        bool found = false;
        vec2 nearest(0.0f);
        for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
            const PathPoint& a = starts[i];
            const PathPoint& b = starts[i + 1];
            const float u = SegmentIntersection(query.origin, query.direction, a.position, b.position);
            if (!(u >= 0.0f)) continue;
            const float along = a.distance + (b.distance - a.distance) * u;
            if (query.onlyWithinGrownLength && !(along < branch.length)) continue;
            const vec2 hit = a.position + (b.position - a.position) * u;
            const float d2 = glm::dot(hit - query.origin, hit - query.origin);
            if (minSquared <= d2 && d2 <= best) {
                best = d2;
                nearest = hit;
                found = true;
            }
        }
        if (!found) continue;
        if (hits == 0) firstHit = nearest;
        ++hits;
    }
    return hits;
}

// Rays over the whole forest and beyond its ends: up, slanting, across and down, short and long, through
// branches and roots, with the nearest tree left out or one species alone. Returns how many rays met a
// branch more than once, so the caller knows the table reached into the crowns.
int CompareRayTable(TreeTestWorld& world) {
    TreeGameState& state = world.game();
    const vec2 directions[] = {glm::normalize(vec2(0.3f, -1.0f)), vec2(0.0f, -1.0f), vec2(1.0f, 0.0f),
                               glm::normalize(vec2(-1.0f, 0.2f)), vec2(0.0f, 1.0f)};
    const float lengths[] = {30.0f, 400.0f, 4000.0f, FLT_MAX};
    const float heights[] = {-600.0f, -150.0f, 40.0f};
    int met = 0;
    for (float x = -300.0f; x <= kSpacing * kTrees + 300.0f; x += 41.0f) {
        for (const float y : heights) {
            for (const vec2 direction : directions) {
                for (const float length : lengths) {
                    for (int variant = 0; variant < 4; ++variant) {
                        RayQuery ray;
                        ray.origin = vec2(x, y);
                        ray.direction = direction;
                        ray.minDistance = variant == 3 ? 10.0f : 0.0f;
                        ray.maxDistance = length;
                        ray.onlyWithinGrownLength = variant == 1;
                        ray.branchesNotRoots = y < 0.0f;
                        if (variant == 2) {
                            const Tree& first = *AllTrees(state.world).begin();
                            ray.excludedType = first.treeEntityType;
                            ray.excludedId = first.treeId;
                            ray.onlySpecies = EntityType::Spruce;
                        }
                        vec2 expectedHit(-1.0f);
                        vec2 hit(-1.0f);
                        const int32_t expected = WalkEveryTree(state, ray, &expectedHit);
                        const int32_t counted = CountRayHits(state, ray, &hit);
                        EXPECT_EQ(counted, expected) << x << ", " << y << " length " << length;
                        EXPECT_EQ(hit, expectedHit);
                        // A count asked to stop early gives the true count up to there, and the same
                        // first hit.
                        for (const int32_t enough : {1, 2}) {
                            RayQuery capped = ray;
                            capped.enoughHits = enough;
                            vec2 cappedHit(-1.0f);
                            EXPECT_EQ(CountRayHits(state, capped, &cappedHit), std::min(expected, enough))
                                << x << ", " << y << " length " << length;
                            EXPECT_EQ(cappedHit, expectedHit);
                        }
                        // A subtree's box holds its grown part (and one chord more), so only rays
                        // that count the grown part alone must match every chord tested.
                        for (const Tree& tree : AllTrees(state.world)) {
                            if (!ray.onlyWithinGrownLength) break;
                            vec2 treeHit(-1.0f);
                            vec2 everyChordHit(-1.0f);
                            EXPECT_EQ(tree.raycastBranches(ray.origin, ray.direction, ray.minDistance,
                                                           ray.maxDistance, ray.onlyWithinGrownLength,
                                                           ray.branchesNotRoots, &treeHit),
                                      EveryChordOfTree(tree, ray, everyChordHit))
                                << x << ", " << y << " length " << length;
                            EXPECT_EQ(treeHit, everyChordHit);
                        }
                        if (expected > 1) ++met;
                    }
                }
            }
        }
    }
    // A batch of light rays in one area counts the same as single rays, also when it stops early, and
    // a ray that leaves the area or has no end still counts every tree of the batch.
    RayQuery light;
    light.direction = glm::normalize(vec2(0.2f, -1.0f));
    light.maxDistance = 600.0f;
    light.onlyWithinGrownLength = true;
    const RayObstacles near(state, light, vec2(200.0f, -1500.0f), vec2(600.0f, 0.0f));
    std::size_t records = 0;
    for (const Tree& tree : AllTrees(state.world))
        records += static_cast<std::size_t>(tree.treeBranches.size());
    EXPECT_LT(near.entryCount(), records);
    for (float x = 200.0f; x <= 480.0f; x += 13.0f) {
        for (const float y : {-200.0f, -700.0f}) {
            for (const float length : {600.0f, 1400.0f, FLT_MAX}) {
                light.origin = vec2(x, y);
                light.maxDistance = length;
                light.enoughHits = std::numeric_limits<int32_t>::max();
                vec2 ignored(0.0f);
                const int32_t expected = WalkEveryTree(state, light, &ignored);
                EXPECT_EQ(near.count(light), expected) << x << ", " << y << " length " << length;
                if (expected > 1) ++met;
                light.enoughHits = 2;
                EXPECT_EQ(near.count(light), std::min(expected, 2)) << x << ", " << y << " length " << length;
            }
        }
    }
    return met;
}

// The trees near a batch's area, walked one by one as CountRayHits walks them.
int32_t WalkTreesOfBatch(TreeGameState& state, const RayQuery& ray, vec2 areaMin, vec2 areaMax) {
    int32_t hits = 0;
    for (const Tree& tree : AllTrees(state.world)) {
        const EntityVector<Branch>& branches = tree.treeBranches;
        if (branches.empty() || !BoxesMeet(branches[0].boundsMin, branches[0].boundsMax, areaMin, areaMax))
            continue;
        hits += tree.raycastBranches(ray.origin, ray.direction, ray.minDistance, ray.maxDistance,
                                     ray.onlyWithinGrownLength, true);
    }
    return hits + GroundHit(state, ray);
}

TEST(TreeGrid, RaysCountAsAWalkOverEveryTreeAndChordThroughGrowthDeathsBreakingPlantingAndALoad) {
    TreeTestWorld world;
    TreeGameState& state = world.game();
    // Every question during growth is checked against the whole forest too.
    state.treeGrid.checkEveryAnswer = true;
    world.plantMixedForest(kTrees, kSpacing);
    world.run(world.stepsPerYear() / 8);
    EXPECT_GT(CompareRayTable(world), 50);

    // Two trees die at once (the last of a species moves into the hole), one is planted in the same step.
    state.world.container<Tree>(EntityType::Maple).deleteEntityAtIndex<Tree>(0);
    state.world.container<Tree>(EntityType::Birch).deleteEntityAtIndex<Tree>(0);
    world.plant(EntityType::Birch, vec2(kSpacing * 3.5f, 0.0f));
    EXPECT_GT(CompareRayTable(world), 50);
    world.run(600);
    EXPECT_GT(CompareRayTable(world), 50);

    // A branch breaks in the middle of its path and the stem of another tree near its base.
    Tree& broken = world.tree(EntityType::Spruce, 0);
    ASSERT_GT(broken.treeBranches.size(), 2);
    broken.breakBranch(state, broken.treeBranches[1], 1, false);
    Tree& felled = world.tree(EntityType::Birch, 0);
    felled.breakBranch(state, felled.stem(), 1, false);
    world.settle();
    EXPECT_GT(CompareRayTable(world), 50);

    // A load into the same world replaces every tree while the step count stays.
    const Testing::TempFolder folder;
    const std::string path = folder / "forest.zip";
    state.world.maxGeneratedWaterEdge = 0.0f;
    state.world.minGeneratedWaterEdge = 0.0f;
    ASSERT_EQ(SaveWorldToFile(path, state), "");
    const int64_t buildsBefore = state.treeGrid.buildCount();
    ASSERT_EQ(LoadWorldFromFile(path, state), "");
    EXPECT_GT(state.treeGrid.buildCount(), buildsBefore);
    EXPECT_GT(CompareRayTable(world), 50);
    world.run(300);
    EXPECT_GT(CompareRayTable(world), 50);
}

TEST(TreeGrid, ARayAsksOnlyTheTreesNearItAndABrokenRangeAsksThemAll) {
    TreeTestWorld world;
    TreeGameState& state = world.game();
    state.treeGrid.checkEveryAnswer = true;
    world.plantMixedForest(24, 400.0f);
    world.run(600);
    const std::vector<Tree*> near = state.treeGrid.treesAlong(state, 4000.0f, 4010.0f);
    EXPECT_GE(near.size(), 1u);
    EXPECT_LE(near.size(), 3u);
    EXPECT_EQ(state.treeGrid.treesAlong(state, NAN, 10.0f).size(), 24u);
    EXPECT_EQ(state.treeGrid.treesAlong(state, 20.0f, 10.0f).size(), 24u);
    EXPECT_EQ(state.treeGrid.treesAlong(state, -INFINITY, INFINITY).size(), 24u);
    EXPECT_EQ(state.treeGrid.treesAlong(state, 1.0e9f, INFINITY).size(), 0u);
    // A ray that is not a number meets no tree, as a walk over every tree finds.
    RayQuery ray;
    ray.origin = vec2(NAN, -100.0f);
    ray.maxDistance = 100.0f;
    EXPECT_EQ(CountRayHits(state, ray), 0);

    // A tree shaped by hand within the step, without telling the grid, is still found where it reaches.
    Tree& tree = world.tree(EntityType::Birch, 0);
    ray.origin = vec2(-900.0f, -500.0f);
    ray.direction = vec2(0.0f, 1.0f);
    ray.maxDistance = 480.0f; // short of the ground
    EXPECT_EQ(CountRayHits(state, ray), 0);
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(0.0f, -50.0f), vec2(-1000.0f, -50.0f)});
    EXPECT_EQ(CountRayHits(state, ray), 1);
}

// Stretches within one bucket, across two and across many, at every offset along the forest: each
// answer is checked against a walk over every tree (every tree met listed once, in walk order).
TEST(TreeGrid, StretchesOfEveryWidthListEachTreeTheyMeetOnceInWalkOrder) {
    TreeTestWorld world;
    TreeGameState& state = world.game();
    world.plantMixedForest(24, 150.0f);
    world.run(300);
    state.treeGrid.checkEveryAnswer = true;
    std::size_t listed = 0;
    for (const float width : {0.0f, 40.0f, 127.0f, 200.0f, 700.0f, 3000.0f})
        for (float west = -600.0f; west < 4200.0f; west += 37.0f)
            listed += state.treeGrid.treesAlong(state, west, west + width).size();
    EXPECT_GT(listed, 500u);
}

TEST(TreeGrid, ABatchOfRaysCountsAsSingleRaysWhereSubtreeListsDoNotNest) {
    // A tree caught between two passes of its upkeep (a damaged list reads the same way): the east
    // branch's subtree list claims the west branch too, and the west branch's box lies far off while
    // its child's does not. A ray that misses the east box then goes on at the west child, a place a
    // walk over the batch's area never stands on, and may hit it there: the batch must walk the records.
    TreeTestWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f, 0.0f), vec2(0.0f, -300.0f), vec2(0.0f, -600.0f)});
    EntityVector<Branch>& branches = tree.treeBranches;
    const int32_t east =
        TreeTestWorld::AddBranch(tree, branches, 0, {vec2(0.0f, -100.0f), vec2(300.0f, -100.0f)}).index;
    TreeTestWorld::AddBranch(tree, branches, east, {vec2(150.0f, -100.0f), vec2(150.0f, -400.0f)});
    const int32_t west =
        TreeTestWorld::AddBranch(tree, branches, 0, {vec2(0.0f, -200.0f), vec2(-300.0f, -200.0f)}).index;
    TreeTestWorld::AddBranch(tree, branches, west, {vec2(-100.0f, -500.0f), vec2(-20.0f, -500.0f)});
    ASSERT_EQ(tree.stem().ancestorIndices, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    branches[west].boundsMin = vec2(-2000.0f);
    branches[west].boundsMax = vec2(-1900.0f);

    RayQuery ray;
    ray.direction = vec2(0.0f, -1.0f);
    ray.maxDistance = 700.0f;
    const vec2 areaMin(-400.0f, -1000.0f);
    const vec2 areaMax(400.0f, 100.0f);
    for (const bool damaged : {false, true}) {
        if (damaged) branches[east].ancestorIndices.push_back(west);
        const RayObstacles batch(state, ray, areaMin, areaMax);
        int met = 0;
        int westChildHits = 0;
        for (float x = -350.0f; x <= 350.0f; x += 10.0f) {
            ray.origin = vec2(x, -50.0f);
            const int32_t expected = WalkTreesOfBatch(state, ray, areaMin, areaMax);
            EXPECT_EQ(batch.count(ray), expected) << x << (damaged ? " damaged" : "");
            if (expected > 0) ++met;
            if (expected > 0 && x < -20.0f) ++westChildHits;
        }
        EXPECT_GT(met, 5);
        EXPECT_EQ(westChildHits > 0, damaged);
    }
}

TEST(TreeGrid, ASlantedBatchCountsRaysThatGrazeABranchAsSingleRaysDo) {
    // A light ray is long and slanted, so its box takes in subtrees its line passes far from, and the
    // batch passes over those, and over branches, by how far they lie beside the line. Rays through
    // every segment start, and a hair to either side, must count as a single ray does; so must rays
    // that meet only the part of a branch past its grown length, which its box leaves out, and rays of
    // two slants taking turns in one batch (what lies beside one slant's line is kept for that slant).
    TreeTestWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f, 0.0f), vec2(10.0f, -300.0f), vec2(0.0f, -600.0f)});
    EntityVector<Branch>& branches = tree.treeBranches;
    const int32_t east =
        TreeTestWorld::AddBranch(tree, branches, 0,
                                 {vec2(5.0f, -150.0f), vec2(120.0f, -190.0f), vec2(260.0f, -200.0f)})
            .index;
    TreeTestWorld::AddBranch(tree, branches, east, {vec2(120.0f, -190.0f), vec2(150.0f, -420.0f)});
    // Grown a third of the way: the rest of its path is there for rays, but counts for none.
    TreeTestWorld::AddBranch(tree, branches, 0,
                             {vec2(5.0f, -400.0f), vec2(-150.0f, -380.0f), vec2(-300.0f, -420.0f)}, 100.0f);
    TreeTestWorld::Refresh(branches);

    RayQuery ray;
    ray.maxDistance = 500.0f;
    ray.onlyWithinGrownLength = true;
    const vec2 areaMin(-700.0f, -1200.0f);
    const vec2 areaMax(700.0f, 100.0f);
    const RayObstacles batch(state, ray, areaMin, areaMax);
    int met = 0;
    for (const Branch& branch : branches.entities()) {
        branch.targetPath.updateSegmentsIfNeeded();
        for (const PathPoint& start : branch.targetPath.segmentStarts()) {
            for (const float aside : {-1.0f, -1.0e-2f, -1.0e-4f, 0.0f, 1.0e-4f, 1.0e-2f, 1.0f}) {
                for (const vec2 slant : {vec2(0.2f, -1.0f), vec2(-0.35f, -1.0f)}) {
                    ray.direction = glm::normalize(slant);
                    const vec2 across(-ray.direction.y, ray.direction.x);
                    ray.origin = start.position - ray.direction * 40.0f + across * aside;
                    const int32_t expected = WalkTreesOfBatch(state, ray, areaMin, areaMax);
                    EXPECT_EQ(batch.count(ray), expected) << start.position.x << ", " << start.position.y
                                                          << " aside " << aside << " slant " << slant.x;
                    if (expected > 0) ++met;
                }
            }
        }
    }
    EXPECT_GT(met, 40);
}

TEST(TreeGrid, ALaterBatchCountsAsSingleRaysAfterTheBranchesItMetGrewOrWereReshaped) {
    // Batches keep what they worked out about a branch's path for the next batch (the light measures a
    // branch a step, mostly beside the one before): a branch grown on, or given another path, between
    // two batches must be seen as it is now.
    TreeTestWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f, 0.0f), vec2(10.0f, -300.0f), vec2(0.0f, -600.0f)});
    EntityVector<Branch>& branches = tree.treeBranches;
    // Grown over its first chord only, to begin with.
    const int32_t west = TreeTestWorld::AddBranch(tree, branches, 0,
                                                  {vec2(5.0f, -400.0f), vec2(-150.0f, -380.0f),
                                                   vec2(-300.0f, -420.0f), vec2(-420.0f, -380.0f)},
                                                  100.0f)
                             .index;

    RayQuery ray;
    ray.direction = glm::normalize(vec2(0.1f, -1.0f));
    ray.maxDistance = 500.0f;
    ray.onlyWithinGrownLength = true;
    const vec2 areaMin(-700.0f, -1200.0f);
    const vec2 areaMax(700.0f, 100.0f);
    const auto compareBatch = [&](const char* phase) {
        const RayObstacles batch(state, ray, areaMin, areaMax);
        int met = 0;
        for (float x = -450.0f; x <= 50.0f; x += 7.0f) {
            ray.origin = vec2(x, -300.0f);
            const int32_t expected = WalkTreesOfBatch(state, ray, areaMin, areaMax);
            EXPECT_EQ(batch.count(ray), expected) << phase << " at " << x;
            if (expected > 0) ++met;
        }
        return met;
    };
    const int grownOverOneChord = compareBatch("first");
    EXPECT_GT(grownOverOneChord, 5);
    // The same path grown to its end: the rays west of the first chord now meet it.
    branches[west].length = branches[west].targetPath.getLength();
    TreeTestWorld::Refresh(branches);
    EXPECT_GT(compareBatch("grown"), grownOverOneChord + 10);
    // Another path, another cache: the chords lie elsewhere across the rays.
    TreeTestWorld::SetPath(branches[west],
                           {vec2(5.0f, -450.0f), vec2(-90.0f, -470.0f), vec2(-260.0f, -440.0f)});
    TreeTestWorld::Refresh(branches);
    compareBatch("reshaped");
    branches[west].targetPath.translate(vec2(-60.0f, 0.0f));
    TreeTestWorld::Refresh(branches);
    compareBatch("moved");
}

// The grid keeps its finding that no container changed while nothing anywhere changes: every way a
// species' trees can come, go or move must still make the next question list them as they lie now.
TEST(TreeGrid, AQuestionAfterAnyChangeToATreeContainerListsTheTreesAsTheyLieNow) {
    using T = EntityType;
    struct Case {
        const char* change;
        std::function<void(TreeTestWorld&)> apply;
    };
    const auto birches = [](TreeTestWorld& world) -> EntityVectorV2& { return world.container(T::Birch); };
    const std::vector<Case> cases = {
        {"nothing", [](TreeTestWorld&) {}},
        {"a tree planted", [](TreeTestWorld& world) { world.plant(T::Oak, vec2(2000.0f, 0.0f)); }},
        {"a tree removed, the last moving into its place",
         [&](TreeTestWorld& world) { birches(world).deleteEntityAtIndex<Tree>(0); }},
        {"a tree removed and another planted",
         [&](TreeTestWorld& world) {
             birches(world).deleteEntityAtIndex<Tree>(1);
             world.plant(T::Birch, vec2(2200.0f, 0.0f));
         }},
        {"the storage moved", [&](TreeTestWorld& world) { birches(world).reserve(64); }},
        {"a species emptied", [&](TreeTestWorld& world) { birches(world).clear<Tree>(); }},
        {"a container of another kind changed",
         [](TreeTestWorld& world) { world.addGroundwater(vec2(500.0f, 300.0f), 40.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TreeTestWorld world;
        TreeGameState& state = world.game();
        world.plantMixedForest(4, 300.0f);
        world.plant(T::Birch, vec2(1300.0f, 0.0f));
        world.plant(T::Birch, vec2(1600.0f, 0.0f));
        // Twice: the first builds, the second compares and keeps what it found.
        state.treeGrid.treesAlong(state, NAN, NAN);
        state.treeGrid.treesAlong(state, NAN, NAN);
        c.apply(world);
        std::vector<const Tree*> walk;
        for (const Tree& tree : AllTrees(state.world))
            walk.push_back(&tree);
        const std::vector<Tree*>& listed = state.treeGrid.treesAlong(state, NAN, NAN);
        EXPECT_EQ(std::vector<const Tree*>(listed.begin(), listed.end()), walk);
    }
}

} // namespace
} // namespace Process::testing
