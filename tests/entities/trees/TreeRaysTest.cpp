// A batch of light rays counted together (one walk over the batch's subtrees for every ray, each branch
// tested with the rays whose lines pass near it) must give every ray the count it gets alone.
#include "entities/trees/TreeTestWorld.h"

#include "entities/terrain/TerrainEdit.h"
#include "entities/trees/TreeRays.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

// A mixed forest of six species grown an eighth of a year, and its first tree of each species.
std::vector<const Tree*> GrowMixedForestOfSix(TreeTestWorld& world) {
    world.plantMixedForest(6, 150.0f);
    world.run(world.stepsPerYear() / 8);
    std::vector<const Tree*> trees;
    for (const int s : {0, 1, 2, 3, 4, 5})
        trees.push_back(&world.tree(ToEntityType(ToInt(EntityType::Birch) + s), 0));
    return trees;
}

// Each origin's count from the batch alone, then all of them together, compared ray by ray.
int CompareTogetherWithAlone(const RayObstacles& batch, RayQuery ray, const std::vector<vec2>& origins,
                             const char* phase) {
    std::vector<int32_t> together(origins.size(), -1);
    batch.countEach(ray, origins, together.data());
    int met = 0;
    for (std::size_t i = 0; i < origins.size(); ++i) {
        ray.origin = origins[i];
        const int32_t alone = batch.count(ray);
        EXPECT_EQ(together[i], alone) << phase << " at " << origins[i].x << ", " << origins[i].y;
        if (alone > 0) ++met;
    }
    return met;
}

TEST(TreeRays, RaysCountedTogetherCountAsEachAloneInAGrownForest) {
    TreeTestWorld world;
    TreeGameState& state = world.game();
    world.plantMixedForest(8, 150.0f);
    world.run(world.stepsPerYear() / 8);

    const vec2 areaMin(-200.0f, -1500.0f);
    const vec2 areaMax(900.0f, 100.0f);
    // Rays inside the area and some that leave it (those are counted alone inside the batch), two
    // slants taking turns, and counts cut short at one, two and never.
    std::vector<vec2> origins;
    for (float x = -150.0f; x <= 1200.0f; x += 11.0f)
        for (const float y : {-150.0f, -420.0f, -760.0f})
            origins.push_back(vec2(x, y));
    int met = 0;
    for (const vec2 slant : {vec2(0.2f, -1.0f), vec2(-0.35f, -1.0f), vec2(0.0f, -1.0f)}) {
        RayQuery ray;
        ray.direction = glm::normalize(slant);
        ray.maxDistance = 600.0f;
        ray.onlyWithinGrownLength = true;
        const RayObstacles batch(state, ray, areaMin, areaMax);
        for (const int32_t enough : {std::numeric_limits<int32_t>::max(), 1, 2}) {
            ray.enoughHits = enough;
            met += CompareTogetherWithAlone(batch, ray, origins, "forest");
        }
        // Rays that count past the grown length, or have no end, are all counted alone.
        ray.enoughHits = std::numeric_limits<int32_t>::max();
        ray.onlyWithinGrownLength = false;
        CompareTogetherWithAlone(batch, ray, origins, "past the grown length");
        ray.onlyWithinGrownLength = true;
        ray.maxDistance = FLT_MAX;
        CompareTogetherWithAlone(batch, ray, origins, "without an end");
    }
    EXPECT_GT(met, 100);
}

TEST(TreeRays, RaysCountedTogetherPassOverABranchWhoseParentsBoxTheyMissWhenBoxesDoNotNest) {
    // A tree between two passes of its upkeep: a branch's box left short of its child's. A ray alone
    // that misses the branch's box never reaches the child, whatever it crosses there, so the rays
    // counted together must walk that tree ray by ray; once the boxes nest again, the child counts.
    TreeTestWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f, 0.0f), vec2(0.0f, -300.0f), vec2(0.0f, -600.0f)});
    EntityVector<Branch>& branches = tree.treeBranches;
    const int32_t east =
        TreeTestWorld::AddBranch(tree, branches, 0, {vec2(0.0f, -200.0f), vec2(300.0f, -200.0f)}).index;
    const int32_t child =
        TreeTestWorld::AddBranch(tree, branches, east, {vec2(200.0f, -350.0f), vec2(320.0f, -350.0f)}).index;
    TreeTestWorld::Refresh(branches);

    RayQuery ray;
    ray.direction = vec2(0.0f, -1.0f);
    ray.maxDistance = 200.0f;
    ray.onlyWithinGrownLength = true;
    const vec2 areaMin(-400.0f, -1000.0f);
    const vec2 areaMax(400.0f, 100.0f);
    // Above the east branch, so only its child lies in their way; the first meets the east branch's
    // box as it is left below, so the box around all the rays does too.
    std::vector<vec2> origins{vec2(50.0f, -300.0f)};
    for (float x = 150.0f; x <= 340.0f; x += 10.0f)
        origins.push_back(vec2(x, -300.0f));

    const Branch grown = branches[east];
    for (const bool nest : {true, false}) {
        if (!nest) branches[east].boundsMax.x = 100.0f;
        const RayObstacles batch(state, ray, areaMin, areaMax);
        const int met = CompareTogetherWithAlone(batch, ray, origins, nest ? "nested" : "not nested");
        if (nest)
            EXPECT_GT(met, 5);
        else
            EXPECT_EQ(met, 0);
    }
    branches[east].boundsMin = grown.boundsMin;
    branches[east].boundsMax = grown.boundsMax;
    EXPECT_LT(branches[child].boundsMin.y, -300.0f);
}

TEST(TreeRays, ABatchCountsTheBranchesAsTheyStandNowNotAsTheBatchBeforeFoundThem) {
    // Each batch starts from the room the one before left, for rays of the same direction over the
    // same subtrees: what the earlier batch worked out about a branch must not carry over once the
    // branch has swung to the other side of its tree. Every ray's count is the world's own walk's.
    TreeTestWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f, 0.0f), vec2(0.0f, -300.0f), vec2(0.0f, -600.0f)});
    EntityVector<Branch>& branches = tree.treeBranches;
    const int32_t side =
        TreeTestWorld::AddBranch(tree, branches, 0, {vec2(0.0f, -200.0f), vec2(300.0f, -200.0f)}).index;

    RayQuery ray;
    ray.direction = vec2(0.0f, -1.0f);
    ray.maxDistance = 250.0f;
    ray.onlyWithinGrownLength = true;
    std::vector<vec2> origins;
    for (float x = -310.0f; x <= 310.0f; x += 20.0f)
        origins.push_back(vec2(x, -100.0f));
    for (const float end : {300.0f, -300.0f, 300.0f}) {
        TreeTestWorld::SetPath(branches[side], {vec2(0.0f, -200.0f), vec2(end, -200.0f)});
        TreeTestWorld::Refresh(branches);
        const RayObstacles batch(state, ray, vec2(-500.0f, -1000.0f), vec2(500.0f, 100.0f));
        std::vector<int32_t> together(origins.size(), -1);
        batch.countEach(ray, origins, together.data());
        int met = 0;
        for (std::size_t i = 0; i < origins.size(); ++i) {
            RayQuery alone = ray;
            alone.origin = origins[i];
            const int32_t walked = CountRayHits(state, alone);
            EXPECT_EQ(together[i], walked) << "branch ending at " << end << ", ray at " << origins[i].x;
            met += walked;
        }
        EXPECT_EQ(met, 15) << "branch ending at " << end;
    }
}

// A batch's rays take the ground as each takes it alone, whether the ground lies well below them all
// (one look answers every ray), rises into some of them, comes just under them, stands steep along
// them, runs back in x, or ends before them.
TEST(TreeRays, RaysCountedTogetherMeetTheGroundAsEachAlone) {
    struct Case {
        const char* name;
        std::vector<vec2> ground;
        // How many rays alone meet something: the ground, here.
        int fewestMet;
        int mostMet;
    };
    const std::vector<Case> cases{
        {"far below",
         {{-3000.0f, 0.0f}, {-1000.0f, 20.0f}, {0.0f, -10.0f}, {1000.0f, 5.0f}, {3000.0f, 0.0f}},
         0,
         0},
        {"a hill into the rays",
         {{-3000.0f, 0.0f}, {100.0f, 0.0f}, {200.0f, -450.0f}, {300.0f, 0.0f}, {3000.0f, 0.0f}},
         1,
         1000},
        {"a hill beside the reach",
         {{-3000.0f, 0.0f}, {1150.0f, 0.0f}, {1200.0f, -700.0f}, {1250.0f, 0.0f}},
         0,
         0},
        {"just under the rays", {{-3000.0f, -299.5f}, {3000.0f, -299.5f}}, 0, 1000},
        {"a steep face along the rays",
         {{-3000.0f, 0.0f}, {140.0f, 0.0f}, {150.0f, -1000.0f}, {160.0f, 0.0f}, {3000.0f, 0.0f}},
         1,
         1000},
        {"running back in x", {{-3000.0f, 0.0f}, {500.0f, 0.0f}, {300.0f, 10.0f}, {3000.0f, 10.0f}}, 0, 0},
        {"ending before the rays", {{-3000.0f, -2000.0f}, {-900.0f, -2000.0f}}, 0, 0},
    };
    const std::vector<Tree*> noTrees;
    for (const Case& c : cases) {
        Path ground;
        for (const vec2 point : c.ground)
            ground.editKeyFrames().push_back(KeyFrame{point, vec2(0.0f), vec2(0.0f)});
        ground.updateSegmentsIfNeeded();
        std::vector<vec2> origins;
        for (float x = -100.0f; x <= 500.0f; x += 7.0f)
            for (const float y : {-300.0f, -350.0f})
                origins.push_back(vec2(x, y));
        for (const vec2 slant :
             {vec2(0.0f, -1.0f), vec2(0.3f, -1.0f), vec2(-0.3f, -1.0f), vec2(1.0f, 0.1f)}) {
            RayQuery ray;
            ray.direction = glm::normalize(slant);
            ray.maxDistance = 600.0f;
            ray.onlyWithinGrownLength = true;
            const RayObstacles batch(noTrees, &ground, ray, vec2(-1000.0f, -1200.0f), vec2(1500.0f, 400.0f));
            const int met = CompareTogetherWithAlone(batch, ray, origins, c.name);
            if (slant == vec2(0.0f, -1.0f)) {
                EXPECT_GE(met, c.fewestMet) << c.name;
                EXPECT_LE(met, c.mostMet) << c.name;
            }
        }
    }
}

} // namespace
TEST(TreeRays, ALikelyTreeWalkedFirstGivesTheCountOfTheWalkInTreeOrder) {
    // A count that walks a tree named as likely in the way before the others must give what the walk
    // in tree order gives: the same counts capped at one, two and never, with exclusions and species
    // that leave the named tree out, and the same first hit where one is asked for (the order is kept).
    TreeTestWorld world;
    TreeGameState& state = world.game();
    const std::vector<const Tree*> trees = GrowMixedForestOfSix(world);

    int metNamed = 0;
    int compared = 0;
    for (const bool branches : {true, false}) {
        for (const vec2 slant : {vec2(1.0f, 0.0f), vec2(0.3f, -1.0f), vec2(-0.6f, 1.0f)}) {
            for (float x = -100.0f; x <= 900.0f; x += 23.0f) {
                for (const float y : branches ? std::vector<float>{-60.0f, -200.0f, -450.0f}
                                              : std::vector<float>{40.0f, 120.0f, 260.0f}) {
                    RayQuery ray;
                    ray.origin = vec2(x, y);
                    ray.direction = glm::normalize(slant);
                    ray.minDistance = 0.01f;
                    ray.maxDistance = 140.0f;
                    ray.branchesNotRoots = branches;
                    const Tree& named = *trees[static_cast<std::size_t>(compared) % trees.size()];
                    for (const int32_t enough : {1, 2, std::numeric_limits<int32_t>::max()}) {
                        for (const int leftOut : {0, 1, 2}) {
                            ray.enoughHits = enough;
                            ray.excludedType = leftOut == 1 ? named.treeEntityType : EntityType::None;
                            ray.excludedId = named.treeId;
                            ray.onlySpecies = leftOut == 2 ? trees[0]->treeEntityType : EntityType::None;
                            ray.likelyInTheWay = nullptr;
                            vec2 firstInOrder(-1.0f);
                            const int32_t inOrder = CountRayHits(state, ray);
                            const int32_t inOrderWithFirst = CountRayHits(state, ray, &firstInOrder);
                            ray.likelyInTheWay = &named;
                            vec2 firstNamed(-1.0f);
                            EXPECT_EQ(CountRayHits(state, ray), inOrder)
                                << x << ", " << y << " enough " << enough << " left out " << leftOut;
                            EXPECT_EQ(CountRayHits(state, ray, &firstNamed), inOrderWithFirst);
                            EXPECT_EQ(firstNamed, firstInOrder) << x << ", " << y;
                            ++compared;
                        }
                    }
                    ray.excludedType = EntityType::None;
                    ray.onlySpecies = EntityType::None;
                    ray.enoughHits = 1;
                    ray.likelyInTheWay = nullptr;
                    // Rays the named tree's own walk meets: those the shortcut answers alone.
                    const EntityVector<Branch>& wood = branches ? named.treeBranches : named.rootBranches;
                    const PreparedRay prepared(ray.origin, ray.direction, ray.minDistance, ray.maxDistance);
                    if (CountBranchHits(wood, prepared, false, 1, nullptr) > 0) ++metNamed;
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(metNamed, 20);
}

TEST(TreeRays, ALikelyTreeOutsideTheWorldIsNotCounted) {
    // A tree named as likely in the way that is none of the world's (another world's, a picture's
    // specimen) is no obstacle of this world's rays: the count stays what the world's own trees give.
    TreeTestWorld world;
    TreeGameState& state = world.game();
    world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    TreeTestWorld elsewhere;
    Tree& stranger = elsewhere.plant(EntityType::Birch, vec2(-1000.0f, 0.0f));
    TreeTestWorld::SetPath(stranger.stem(), {vec2(-1000.0f, 0.0f), vec2(-1000.0f, -300.0f)});
    TreeTestWorld::Refresh(stranger.treeBranches);

    RayQuery ray;
    ray.origin = vec2(-1100.0f, -150.0f);
    ray.direction = vec2(1.0f, 0.0f);
    ray.maxDistance = 200.0f;
    ray.enoughHits = 1;
    ASSERT_EQ(CountRayHits(elsewhere.game(), ray), 1);
    ray.likelyInTheWay = &stranger;
    EXPECT_EQ(CountRayHits(state, ray), 0);
    // Named in its own world, the same tree answers there at once.
    EXPECT_EQ(CountRayHits(elsewhere.game(), ray), 1);
}

// What a tree keeps of its roots' boxes for the casts of mycelium threads must, whenever it holds, be
// what a fresh lay from the records gives, bit for bit. Checked after every step of a growing forest
// (full updates grow and reshape the roots, and tell the grid), after roots were lost, moved with the
// ground or reshaped by hand.
TEST(TreeRays, KeptRootBoxesHoldOnlyWhileTheyAreWhatTheRootsGive) {
    TreeTestWorld world;
    TreeGameState& state = world.game();
    world.plantMixedForest(6, 150.0f);
    const auto sameEntries = [](const Tree::KeptRootBoxes& a, const Tree::KeptRootBoxes& b) {
        return a.walkRecords == b.walkRecords && a.entries.size() == b.entries.size() &&
               (a.entries.empty() || std::memcmp(a.entries.data(), b.entries.data(),
                                                 a.entries.size() * sizeof(a.entries[0])) == 0);
    };
    int held = 0;
    int laidAgain = 0;
    const auto check = [&](const std::string& when) {
        // A cast asks the grid before it walks a tree: a box changed untold makes it build afresh.
        state.treeGrid.treesAlong(state, -FLT_MAX, FLT_MAX);
        const int64_t builds = state.treeGrid.buildCount();
        for (Tree& tree : AllTrees(state.world)) {
            Tree::KeptRootBoxes fresh;
            fresh.refresh(tree, builds);
            Tree::KeptRootBoxes& kept = tree.keptRootBoxes;
            if (kept.holdsFor(tree, builds)) {
                ++held;
                EXPECT_TRUE(sameEntries(kept, fresh)) << when << ", tree " << tree.treeId;
            } else if (kept.size > 0) {
                ++laidAgain;
            }
            kept.refresh(tree, builds);
            EXPECT_TRUE(kept.holdsFor(tree, builds)) << when;
        }
    };
    for (int step = 0; step < 200; ++step) {
        world.run(1);
        check("growing, step " + std::to_string(step));
    }

    for (Tree& tree : AllTrees(state.world))
        if (tree.rootBranches.size() > 3) tree.deleteBranch(state, tree.rootBranches[2]);
    for (int step = 0; step < 3; ++step) {
        world.run(1);
        check("roots lost, step " + std::to_string(step));
    }

    // The ground at x = 200 rises: the trees on its stretch move up with their roots.
    state.world.balancePoints = 1000;
    EditTerrainAtKeyFrame(state, EntityType::RaiseGround, 11, vec2(200.0f, 0.0f));
    check("moved with the ground");
    world.run(1);
    check("a step after the ground moved");

    Tree& reshaped = world.tree(EntityType::Birch, 0);
    Branch& root = reshaped.rootBranches[reshaped.rootBranches.size() - 1];
    TreeTestWorld::SetPath(root, {root.targetPath.getKeyFrames().front().value, vec2(-200.0f, 400.0f)});
    TreeTestWorld::Refresh(reshaped.rootBranches);
    check("a root reshaped by hand");

    EXPECT_GT(held, 300);
    EXPECT_GT(laidAgain, 20);
}

// A ray tried again after a branch stopped it (a refused extension's) may be answered by that branch
// alone: whatever the hint names, the count must be the full count. Hints left by the same ray, by the
// ray before, and damaged ones (another place, another tree's id, an index past the trees) over rays
// through a grown forest, both containers, with the likely tree and exclusions varied.
TEST(TreeRays, ARayTriedAfterItsBlockerCountsAsTheFullCount) {
    TreeTestWorld world;
    TreeGameState& state = world.game();
    const std::vector<const Tree*> trees = GrowMixedForestOfSix(world);

    int compared = 0;
    int blocked = 0;
    RayBlocker before;
    for (const bool branches : {true, false}) {
        for (const vec2 slant : {vec2(1.0f, 0.0f), vec2(0.3f, -1.0f), vec2(-0.6f, 1.0f), vec2(-1.0f, 0.1f)}) {
            for (float x = -100.0f; x <= 900.0f; x += 17.0f) {
                for (const float y : branches ? std::vector<float>{-60.0f, -200.0f, -450.0f}
                                              : std::vector<float>{40.0f, 120.0f, 260.0f}) {
                    RayQuery ray;
                    ray.origin = vec2(x, y);
                    ray.direction = glm::normalize(slant);
                    ray.minDistance = 0.01f;
                    ray.maxDistance = 60.0f;
                    ray.branchesNotRoots = branches;
                    ray.enoughHits = 1;
                    const Tree& named = *trees[static_cast<std::size_t>(compared) % trees.size()];
                    ray.likelyInTheWay = &named;
                    if (compared % 3 == 1) {
                        ray.excludedType = named.treeEntityType;
                        ray.excludedId = named.treeId;
                    }
                    const int32_t full = CountRayHits(state, ray);
                    RayBlocker own;
                    EXPECT_EQ(CountRayHitsAfter(state, ray, own), full) << x << ", " << y;
                    // Nothing is named where only the ground stopped the ray.
                    if (own.species != EntityType::None) EXPECT_EQ(full, 1) << x << ", " << y;
                    RayBlocker shifted = own;
                    ++shifted.place;
                    RayBlocker renamed = own;
                    renamed.treeId += 1;
                    RayBlocker gone = own;
                    gone.treeIndex += 1000;
                    for (RayBlocker hint : {own, before, shifted, renamed, gone}) {
                        EXPECT_EQ(CountRayHitsAfter(state, ray, hint), full) << x << ", " << y;
                        ++compared;
                    }
                    if (own.species != EntityType::None) {
                        ++blocked;
                        before = own;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 3000);
    EXPECT_GT(blocked, 100);
}

// The branch a hint names counts only where the walk over its tree reaches it: one under a branch whose
// stale box the ray misses, or in a tree whose whole box it misses, is passed over by the full count,
// and so must be by a count after it.
TEST(TreeRays, ABlockerTheWalkWouldNotReachLeavesTheCountToTheWalk) {
    TreeTestWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f, 0.0f), vec2(0.0f, -150.0f), vec2(0.0f, -300.0f)});
    tree.stem().widthToLength = 0.02f;
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(0.0f, -100.0f), vec2(200.0f, -100.0f)});
    // A twig off the east branch, pointing down at x = 150.
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 1, {vec2(150.0f, -100.0f), vec2(150.0f, -20.0f)});

    RayQuery ray;
    ray.origin = vec2(100.0f, -50.0f);
    ray.direction = vec2(1.0f, 0.0f);
    ray.maxDistance = 100.0f;
    ray.enoughHits = 1;
    ray.likelyInTheWay = &tree;
    RayBlocker blocker;
    ASSERT_EQ(CountRayHitsAfter(state, ray, blocker), 1);
    ASSERT_EQ(blocker.index, 2);
    const RayBlocker twig = blocker;

    // The east branch's box, gone stale, hides the twig below it from the walk.
    tree.treeBranches[1].boundsMin = vec2(-1000.0f, -1000.0f);
    tree.treeBranches[1].boundsMax = vec2(-900.0f, -900.0f);
    ASSERT_EQ(CountRayHits(state, ray), 0);
    EXPECT_EQ(CountRayHitsAfter(state, ray, blocker), 0);
    EXPECT_EQ(blocker.species, EntityType::None);

    // So does the tree's whole box.
    TreeTestWorld::Refresh(tree.treeBranches);
    tree.stem().boundsMin = vec2(-1000.0f, -1000.0f);
    tree.stem().boundsMax = vec2(-900.0f, -900.0f);
    ASSERT_EQ(CountRayHits(state, ray), 0);
    blocker = twig;
    EXPECT_EQ(CountRayHitsAfter(state, ray, blocker), 0);

    // With the boxes true again the twig answers, and a ray beside it is counted in full.
    TreeTestWorld::Refresh(tree.treeBranches);
    blocker = twig;
    EXPECT_EQ(CountRayHitsAfter(state, ray, blocker), 1);
    ray.origin = vec2(100.0f, -10.0f);
    ASSERT_EQ(CountRayHits(state, ray), 0);
    blocker = twig;
    EXPECT_EQ(CountRayHitsAfter(state, ray, blocker), 0);
}

} // namespace Process::testing
