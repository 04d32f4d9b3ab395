// Mycelium threads: how they start, grow and fork, what stops them, what they link, the network
// check with its statistic and highlight, cutting and trimming.
#include "entities/fungi/FungiTestWorld.h"

#include "entities/interface/InfoPopup.h"
#include "entities/trees/TreeNetwork.h"
#include "parameters/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace Process::testing {
namespace {

MyceliumThread Thread(std::vector<vec2> vertices, int32_t parentI = -1, int32_t parentVertexI = -1) {
    MyceliumThread thread;
    thread.vertices = std::move(vertices);
    const std::size_t n = thread.vertices.size();
    thread.direction = glm::normalize(thread.vertices[n - 1] - thread.vertices[n - 2]);
    thread.tipMaxDistance = glm::length(thread.vertices[n - 1] - thread.vertices[n - 2]);
    thread.parentI = parentI;
    thread.parentVertexI = parentVertexI;
    thread.updateBounds();
    return thread;
}

// A thread whose tip reaches the end of its segment in the next step.
MyceliumThread TipAtEnd(std::vector<vec2> vertices) {
    MyceliumThread thread = Thread(std::move(vertices));
    thread.tipDistance = thread.tipMaxDistance - 0.01f;
    thread.totalLength = thread.tipMaxDistance;
    return thread;
}

// Whether the two worlds' myceliums came out of their steps the same: threads (with the tips the steps
// let go by settled), links and the world's random draws.
::testing::AssertionResult SameOutcome(FungiTestWorld& a, uint64_t aId, FungiTestWorld& b, uint64_t bId) {
    a.mycelium(aId).settleThreads();
    b.mycelium(bId).settleThreads();
    const Mycelium& x = a.mycelium(aId);
    const Mycelium& y = b.mycelium(bId);
    if (!(x.threads == y.threads)) return ::testing::AssertionFailure() << "the threads differ";
    if (!(x.neighbors.entries == y.neighbors.entries))
        return ::testing::AssertionFailure() << "the links differ";
    if (!(a.game().world.random == b.game().world.random))
        return ::testing::AssertionFailure() << "the random draws differ";
    return ::testing::AssertionSuccess();
}

// Whether the two myceliums' records are the same, as written while the steps may owe their threads.
::testing::AssertionResult SameRecord(FungiTestWorld& a, uint64_t aId, FungiTestWorld& b, uint64_t bId) {
    rapidjson::Document document;
    const JSONValue x = a.mycelium(aId).JSONRepresentation(document.GetAllocator(), a.game());
    const JSONValue y = b.mycelium(bId).JSONRepresentation(document.GetAllocator(), b.game());
    if (x == y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the records differ";
}

// After the threads were set from outside.
void FitBounds(Mycelium& m) {
    m.forgetThreadIndex();
    m.boundsMin = vec2(1e9f);
    m.boundsMax = vec2(-1e9f);
    for (const MyceliumThread& t : m.threads) {
        m.boundsMin = glm::min(m.boundsMin, t.boundsMin);
        m.boundsMax = glm::max(m.boundsMax, t.boundsMax);
    }
}

// Grows thread 0 by one step.
void GrowFirst(FungiTestWorld& world, Mycelium& m) {
    bool changed = false;
    m.threads[0].grow(world.game(), m, 0, changed, m.maxLength);
}

TEST(Mycelium, ANewMyceliumFansFourThreadsDownwards) {
    FungiTestWorld world;
    const Mycelium& m = world.spawnMycelium(vec2(100.0f, 0.0f));
    ASSERT_EQ(m.threads.size(), 4u);
    const float degrees[4] = {-45.0f, -15.0f, 15.0f, 45.0f};
    for (int i = 0; i < 4; ++i) {
        const MyceliumThread& t = m.threads[static_cast<std::size_t>(i)];
        const float a = degrees[i] * std::numbers::pi_v<float> / 180.0f;
        ASSERT_EQ(t.vertices.size(), 2u);
        EXPECT_EQ(t.vertices[0], vec2(100.0f, 0.0f));
        EXPECT_NEAR(t.direction.x, -std::sin(a), 1e-5f);
        EXPECT_NEAR(t.direction.y, std::cos(a), 1e-5f);
        const float length = glm::length(t.vertices[1] - t.vertices[0]);
        EXPECT_GE(length, 25.0f);
        EXPECT_LT(length, 35.0f);
        EXPECT_FLOAT_EQ(t.tipMaxDistance, length);
        EXPECT_EQ(t.parentI, -1);
        EXPECT_GE(t.distancePerSecond, 15.0f);
        EXPECT_LE(t.distancePerSecond, 25.0f);
    }
}

TEST(Mycelium, ACompletedSegmentDrawsItsSegmentThenItsForkInTheStatedOrder) {
    FungiTestWorld world;
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 400.0f));
    m.threads = {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}})};
    Random expected = world.game().world.random;
    const float sign = expected.chance(0.5f) ? 1.0f : -1.0f;
    const float len = expected.range(25.0f, 35.0f);
    const float angle = expected.range(0.1f, 0.3f) * sign;
    const float speed = expected.range(15.0f, 25.0f);
    const float forkLen = expected.range(25.0f, 35.0f);
    const float forkAngle = -(expected.range(0.1f, 0.3f) * sign);
    const float offset = expected.range(0.0f, forkLen * 0.5f);
    const float forkSpeed = expected.range(15.0f, 25.0f);

    GrowFirst(world, m);
    ASSERT_EQ(m.threads.size(), 2u);
    const MyceliumThread& t = m.threads[0];
    ASSERT_EQ(t.vertices.size(), 3u);
    const vec2 segmentEnd = vec2(0.0f, 430.0f) + Rotated(vec2(0.0f, 1.0f), angle) * len;
    EXPECT_NEAR(t.vertices[2].x, segmentEnd.x, 1e-3f);
    EXPECT_NEAR(t.vertices[2].y, segmentEnd.y, 1e-3f);
    EXPECT_FLOAT_EQ(t.distancePerSecond, speed);
    EXPECT_EQ(t.tipDistance, 0.0f);
    EXPECT_FLOAT_EQ(t.tipMaxDistance, len);

    const MyceliumThread& fork = m.threads[1];
    const vec2 forkEnd = vec2(0.0f, 430.0f) + Rotated(vec2(0.0f, 1.0f), forkAngle) * forkLen;
    ASSERT_EQ(fork.vertices.size(), 2u);
    EXPECT_EQ(fork.vertices[0], vec2(0.0f, 430.0f));
    EXPECT_NEAR(fork.vertices[1].x, forkEnd.x, 1e-3f);
    EXPECT_NEAR(fork.vertices[1].y, forkEnd.y, 1e-3f);
    EXPECT_LT((t.vertices[2].x) * (fork.vertices[1].x), 0.0f) << "the fork turns to the other side";
    EXPECT_FLOAT_EQ(fork.totalLength, t.totalLength + offset);
    EXPECT_FLOAT_EQ(fork.distancePerSecond, forkSpeed);
    EXPECT_EQ(fork.parentI, 0);
    EXPECT_EQ(fork.parentVertexI, 1);
    EXPECT_EQ(world.game().world.random, expected) << "no other draw is made";
}

TEST(Mycelium, AThreadStopsForGoodAtTheSurfaceAndAtItsOwnThreads) {
    FungiTestWorld world;
    // Heading up through the surface at y = 0; and heading down into a thread of its own below.
    const std::vector<std::vector<MyceliumThread>> cases = {
        {TipAtEnd({{0.0f, 20.0f}, {0.0f, 5.0f}})},
        {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}}), Thread({{-100.0f, 450.0f}, {100.0f, 450.0f}})},
    };
    for (const auto& threads : cases) {
        Mycelium& m = world.spawnMycelium(vec2(0.0f, 400.0f));
        m.threads = threads;
        FitBounds(m);
        GrowFirst(world, m);
        EXPECT_EQ(m.threads.size(), threads.size()) << "no fork";
        EXPECT_EQ(m.threads[0].vertices.size(), 2u) << "no segment laid";
        EXPECT_EQ(m.threads[0].collidingEntityType, EntityType::Mycelium);
        EXPECT_EQ(m.threads[0].collidingEntityId, world.idOf(m));
        EXPECT_TRUE(m.threads[0].isFinished(m.maxLength));
        EXPECT_TRUE(m.neighbors.empty());
        // Lost-collision checks never release a collision with itself.
        world.game().world.t += 10.0f;
        m.update(world.game());
        EXPECT_EQ(m.threads[0].collidingEntityId, world.idOf(m));
    }
}

TEST(Mycelium, AThreadStopsAtTheSurfaceOnceTheGroundHasRisenPastIt) {
    FungiTestWorld world;
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 400.0f));
    // Deep under the level ground the segment is laid, and the bounds on the ground are kept.
    m.threads = {TipAtEnd({{0.0f, 100.0f}, {0.0f, 130.0f}})};
    FitBounds(m);
    GrowFirst(world, m);
    ASSERT_EQ(m.threads[0].vertices.size(), 3u);
    // The ground rises to y = 100, over a thread heading up to about y = 80: the bounds kept for the
    // old ground must not let it through.
    world.flatGround(100.0f, -4000.0f, 4000.0f);
    m.threads = {TipAtEnd({{0.0f, 140.0f}, {0.0f, 110.0f}})};
    FitBounds(m);
    GrowFirst(world, m);
    EXPECT_EQ(m.threads[0].vertices.size(), 2u) << "no segment laid";
    EXPECT_EQ(m.threads[0].collidingEntityId, world.idOf(m));
}

// Another mycelium whose one thread lies across x = 0 at y = 450, then a mycelium at (0, 400) with the
// threads given: the ids of both.
std::pair<uint64_t, uint64_t> SpawnBesideACrossThread(FungiTestWorld& world,
                                                      std::vector<MyceliumThread> threads) {
    Mycelium& other = world.spawnMycelium(vec2(0.0f, 300.0f));
    other.threads = {Thread({{-100.0f, 450.0f}, {100.0f, 450.0f}})};
    FitBounds(other);
    const uint64_t otherId = world.idOf(other);
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 400.0f));
    m.threads = std::move(threads);
    FitBounds(m);
    return {otherId, world.idOf(m)};
}

TEST(Mycelium, CrossingAnotherMyceliumLinksBothAndLeavesARecordOnTheCrossedThread) {
    FungiTestWorld world;
    const auto [otherId, mId] = SpawnBesideACrossThread(
        world, {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}}), Thread({{200.0f, 400.0f}, {200.0f, 500.0f}})});
    GrowFirst(world, world.mycelium(mId));

    const MyceliumThread& t = world.mycelium(mId).threads[0];
    ASSERT_EQ(t.vertices.size(), 3u);
    EXPECT_EQ(t.collidingEntityType, EntityType::Mycelium);
    EXPECT_EQ(t.collidingEntityId, otherId);
    // Laid only up to the crossing, measured from one unit out of the fork.
    EXPECT_NEAR(t.vertices[2].y, 450.0f - t.direction.y, 1e-3f);
    EXPECT_FALSE(t.isFinished(600.0f)) << "finished once the tip arrives";
    EXPECT_TRUE(world.mycelium(mId).neighbors.contains(EntityType::Mycelium, otherId, 0));
    EXPECT_TRUE(world.mycelium(otherId).neighbors.contains(EntityType::Mycelium, mId, 0));
    const auto& records = world.mycelium(otherId).threads[0].otherThreadCollisions;
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0], (MyceliumThreadCollision{mId, 0, 1}));

    for (int i = 0; i < 200 && !world.mycelium(mId).threads[0].isFinished(600.0f); ++i)
        GrowFirst(world, world.mycelium(mId));
    EXPECT_TRUE(world.mycelium(mId).threads[0].isFinished(600.0f));
}

// Two tips reach their segments' ends in one update; the other myceliums near this one are found for
// the first and kept for the second, which crosses one of them.
TEST(Mycelium, TheSecondNewSegmentOfAnUpdateStillMeetsTheOtherMycelium) {
    FungiTestWorld world;
    const auto [otherId, mId] = SpawnBesideACrossThread(
        world, {TipAtEnd({{200.0f, 400.0f}, {200.0f, 500.0f}}), TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}})});
    world.game().world.t += 1.0f / 60.0f;
    world.mycelium(mId).update(world.game());

    const Mycelium& grown = world.mycelium(mId);
    ASSERT_GE(grown.threads.size(), 2u);
    EXPECT_EQ(grown.threads[0].collidingEntityId, 0u);
    EXPECT_EQ(grown.threads[0].vertices.size(), 3u);
    EXPECT_EQ(grown.threads[1].collidingEntityType, EntityType::Mycelium);
    EXPECT_EQ(grown.threads[1].collidingEntityId, otherId);
    EXPECT_TRUE(world.mycelium(otherId).neighbors.contains(EntityType::Mycelium, mId, 0));
}

// A mycelium spawned in a step, before its first update, is met by another's new segment in that step's
// pass: its box holds its four threads from the start. The new segment runs down from (0, 430) and
// crosses one of the threads fanning out 45 degrees from (0, 440), whichever way it turns.
TEST(Mycelium, AMyceliumSpawnedThisStepIsMetBeforeItsFirstUpdate) {
    FungiTestWorld world;
    Mycelium& grower = world.spawnMycelium(vec2(0.0f, 400.0f));
    grower.threads = {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}})};
    FitBounds(grower);
    const uint64_t growerId = world.idOf(grower);
    SpawnMycelium(world.game(), false, vec2(0.0f, 440.0f), 0.0f);
    EntityVectorV2& myceliums = world.container(EntityType::Mycelium);
    const uint64_t spawnedId = myceliums.lastEntityId();
    const Mycelium& spawned = world.mycelium(spawnedId);
    for (const MyceliumThread& thread : spawned.threads) {
        EXPECT_TRUE(glm::all(glm::lessThanEqual(spawned.boundsMin, thread.boundsMin)));
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(spawned.boundsMax, thread.boundsMax)));
    }

    world.game().world.t += 1.0f / 60.0f;
    Mycelium::updateContainer(world.game(), myceliums);
    const MyceliumThread& laid = world.mycelium(growerId).threads[0];
    EXPECT_EQ(laid.collidingEntityType, EntityType::Mycelium);
    EXPECT_EQ(laid.collidingEntityId, spawnedId);
    EXPECT_TRUE(world.mycelium(growerId).neighbors.contains(EntityType::Mycelium, spawnedId, 0));
    EXPECT_TRUE(world.mycelium(spawnedId).neighbors.contains(EntityType::Mycelium, growerId, 0));
}

// A mycelium whose box lies wholly above the other's thread: its new segment reaches 20 units past its
// own box, across the thread. Met whichever way the segment is laid: a grow of its own, the mycelium's
// update, and the step's pass over every mycelium.
TEST(Mycelium, ANewSegmentMeetsAMyceliumBeyondItsOwnBox) {
    const std::vector<std::pair<const char*, std::function<void(FungiTestWorld&, uint64_t)>>> ways = {
        {"grow", [](FungiTestWorld& world, uint64_t id) { GrowFirst(world, world.mycelium(id)); }},
        {"update",
         [](FungiTestWorld& world, uint64_t id) {
             world.game().world.t += 1.0f / 60.0f;
             world.mycelium(id).update(world.game());
         }},
        {"step", [](FungiTestWorld& world, uint64_t) { world.step(); }},
    };
    for (const auto& [way, lay] : ways) {
        SCOPED_TRACE(way);
        FungiTestWorld world;
        const auto [otherId, mId] =
            SpawnBesideACrossThread(world, {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}})});
        ASSERT_LT(world.mycelium(mId).boundsMax.y, world.mycelium(otherId).boundsMin.y);
        lay(world, mId);

        const MyceliumThread& t = world.mycelium(mId).threads[0];
        ASSERT_EQ(t.vertices.size(), 3u);
        EXPECT_EQ(t.collidingEntityType, EntityType::Mycelium);
        EXPECT_EQ(t.collidingEntityId, otherId);
        EXPECT_NEAR(t.vertices[2].y, 450.0f - t.direction.y, 1e-3f);
        EXPECT_TRUE(world.mycelium(otherId).neighbors.contains(EntityType::Mycelium, mId, 0));
    }
}

TEST(Mycelium, ARootCrossingLinksTheTreeBothWaysAndShowsTheHintOnce) {
    FungiTestWorld world;
    Tree& tree =
        world.treeWithRoot(EntityType::Birch, vec2(0.0f, 0.0f), {{-100.0f, 450.0f}, {100.0f, 450.0f}});
    const uint64_t treeId = tree.treeId;
    const uint64_t rootId = tree.rootBranches.idOfEntityAtIndex(0);
    ASSERT_FALSE(world.game().settings.hasShownMyceliumNetworkInfo);
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 400.0f));
    const uint64_t mId = world.idOf(m);
    m.threads = {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}}), TipAtEnd({{50.0f, 400.0f}, {50.0f, 430.0f}})};
    GrowFirst(world, m);

    const MyceliumThread& t = world.mycelium(mId).threads[0];
    EXPECT_EQ(t.collidingEntityType, EntityType::Birch);
    EXPECT_EQ(t.collidingEntityId, treeId);
    EXPECT_EQ(t.collidingBranchId, rootId);
    EXPECT_TRUE(world.mycelium(mId).neighbors.contains(EntityType::Birch, treeId, rootId));
    EXPECT_TRUE(world.tree(EntityType::Birch, 0).neighbors.contains(EntityType::Mycelium, mId, 0));
    EXPECT_TRUE(world.game().settings.hasShownMyceliumNetworkInfo);
    ASSERT_EQ(world.count(EntityType::InfoPopup), 1);
    const InfoPopup& hint = world.container(EntityType::InfoPopup).at<InfoPopup>(0);
    EXPECT_EQ(hint.textKey, "mycelium_network_info");
    EXPECT_TRUE(hint.showUnderground);

    // The fork crossed the root too: linked, but it keeps no collision and grows on.
    const MyceliumThread& fork = world.mycelium(mId).threads.back();
    EXPECT_EQ(fork.parentI, 0);
    EXPECT_EQ(fork.collidingEntityType, EntityType::None);
    EXPECT_FALSE(fork.isFinished(600.0f));

    bool changed = false;
    Mycelium& again = world.mycelium(mId);
    again.threads[1].grow(world.game(), again, 1, changed, again.maxLength);
    EXPECT_EQ(world.count(EntityType::InfoPopup), 1) << "the hint is shown once";
}

// A root planned along y = 460 from x = -100 to 100, then down to y = 440 and back west: a thread
// growing down from (0, 430) crosses the planned path at y = 440 first, at y = 460 after. Only the
// grown part stops it, and the part not yet grown must not hide it.
TEST(Mycelium, OnlyTheGrownPartOfARootStopsAThread) {
    struct Case {
        const char* what;
        float grown; // the whole path: -1
        float hitY;  // none: NaN
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"grown through both crossings", -1.0f, 440.0f},
        {"grown through the far crossing only", 210.0f, 460.0f},
        {"grown short of both crossings", 50.0f, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FungiTestWorld world;
        Tree& tree = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
        FungiTestWorld::SetPath(tree.mainRoot(),
                                {{-100.0f, 460.0f}, {100.0f, 460.0f}, {100.0f, 440.0f}, {-100.0f, 440.0f}},
                                c.grown);
        FungiTestWorld::Refresh(tree.rootBranches);
        const uint64_t treeId = tree.treeId;
        Mycelium& m = world.spawnMycelium(vec2(0.0f, 400.0f));
        const uint64_t mId = world.idOf(m);
        m.threads = {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}})};
        FitBounds(m);
        GrowFirst(world, m);

        const MyceliumThread& t = world.mycelium(mId).threads[0];
        ASSERT_EQ(t.vertices.size(), 3u);
        if (std::isnan(c.hitY)) {
            EXPECT_EQ(t.collidingEntityId, 0u);
            continue;
        }
        EXPECT_EQ(t.collidingEntityType, EntityType::Birch);
        EXPECT_EQ(t.collidingEntityId, treeId);
        EXPECT_NEAR(t.vertices[2].y, c.hitY - t.direction.y, 1e-3f);
    }
}

// A cast walks the roots' boxes its tree kept from an earlier cast. A root that came into a thread's way
// since stops the thread whichever way it came (each row takes one of the ways a kept copy learns of
// it), and one that went does not: a copy kept too long would let the thread through, or stop it.
TEST(Mycelium, ARootThatCameIntoTheWaySinceTheLastCastStopsAThread) {
    const std::vector<vec2> away = {{-100.0f, 300.0f}, {100.0f, 300.0f}};
    const std::vector<vec2> inTheWay = {{-100.0f, 450.0f}, {100.0f, 450.0f}};
    // The box the ancestors of a root along `points` take in, as path building grows them.
    const auto growAncestors = [](EntityVector<Branch>& roots, Branch& root) {
        const vec2 pad(root.boundsPad());
        root.growBoundsWithAncestors(roots, root.targetPath.getBoundsMin() - pad,
                                     root.targetPath.getBoundsMax() + pad);
    };
    struct Case {
        const char* how;
        std::vector<vec2> rootBefore;
        std::function<void(FungiTestWorld&, Tree&)> change;
        bool stops;
    };
    const std::vector<Case> cases = {
        {"grown into the way, the tree telling the grid", away,
         [&](FungiTestWorld& world, Tree& tree) {
             Branch& root = tree.rootBranches[tree.rootBranches.size() - 1];
             FungiTestWorld::SetPath(root, inTheWay);
             growAncestors(tree.rootBranches, root);
             world.game().treeGrid.noteTreeBoxes(world.game(), tree);
         },
         true},
        {"reshaped by hand, boxes worked out afresh untold", away,
         [&](FungiTestWorld&, Tree& tree) {
             FungiTestWorld::SetPath(tree.rootBranches[tree.rootBranches.size() - 1], inTheWay);
             FungiTestWorld::Refresh(tree.rootBranches);
         },
         true},
        {"a new root, its boxes set by hand", away,
         [&](FungiTestWorld&, Tree& tree) {
             EntityVector<Branch>& roots = tree.rootBranches;
             Branch& added = roots.addEntity();
             added.index = roots.size() - 1;
             added.isRoot = true;
             added.widthToLength = 0.02f;
             added.parentIndices = {0};
             added.ancestorIndices = {added.index};
             FungiTestWorld::SetPath(added, inTheWay);
             const vec2 pad(added.boundsPad());
             added.boundsMin = added.targetPath.getBoundsMin() - pad;
             added.boundsMax = added.targetPath.getBoundsMax() + pad;
             Branch& main = roots[0];
             main.childIndices.push_back(added.index);
             main.ancestorIndices.push_back(added.index);
             main.boundsMin = glm::min(main.boundsMin, added.boundsMin);
             main.boundsMax = glm::max(main.boundsMax, added.boundsMax);
         },
         true},
        {"every root moved down with the ground", away,
         [&](FungiTestWorld&, Tree& tree) {
             const vec2 offset(0.0f, 150.0f);
             for (Branch& root : tree.rootBranches.entities()) {
                 root.targetPath.translate(offset);
                 root.boundsMin += offset;
                 root.boundsMax += offset;
             }
         },
         true},
        {"the root in the way deleted", inTheWay,
         [&](FungiTestWorld& world, Tree& tree) {
             tree.deleteBranch(world.game(), tree.rootBranches[tree.rootBranches.size() - 1]);
             tree.pruneAndUpdateInternalIndices(world.game(), tree.rootBranches);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        FungiTestWorld world;
        Tree& planted = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
        FungiTestWorld::AddBranch(planted, planted.rootBranches, 0, c.rootBefore);
        const uint64_t treeId = planted.treeId;
        Mycelium& m = world.spawnMycelium(vec2(0.0f, 360.0f));
        const uint64_t mId = world.idOf(m);
        // Thread 0 lays first, over the tree's roots but short of both their places (ending above
        // y = 420), thread 1 then across y = 450.
        m.threads = {TipAtEnd({{-60.0f, 350.0f}, {-60.0f, 380.0f}}),
                     TipAtEnd({{20.0f, 400.0f}, {20.0f, 430.0f}})};
        FitBounds(m);
        GrowFirst(world, m);
        Tree& tree = world.tree(EntityType::Birch, 0);
        ASSERT_EQ(world.mycelium(mId).threads[0].collidingEntityType, EntityType::None);
        ASSERT_TRUE(tree.keptRootBoxes.holdsFor(tree, world.game().treeGrid.buildCount()))
            << "the first lay's casts keep the tree's root boxes";

        c.change(world, tree);
        const uint64_t lastRootId = tree.rootBranches.idOfEntityAtIndex(tree.rootBranches.size() - 1);
        bool changed = false;
        Mycelium& again = world.mycelium(mId);
        again.threads[1].grow(world.game(), again, 1, changed, again.maxLength);

        const MyceliumThread& t = world.mycelium(mId).threads[1];
        ASSERT_EQ(t.vertices.size(), 3u);
        if (!c.stops) {
            EXPECT_EQ(t.collidingEntityType, EntityType::None);
            continue;
        }
        EXPECT_EQ(t.collidingEntityType, EntityType::Birch);
        EXPECT_EQ(t.collidingEntityId, treeId);
        EXPECT_EQ(t.collidingBranchId, lastRootId);
        EXPECT_NEAR(t.vertices[2].y, 450.0f - t.direction.y, 1e-3f);
    }
}

// A root laid across a new segment near its far end: the cast passes over a root whose path's box the
// segment cannot reach, and must still meet every root it reaches. Just short of the end the root stops
// the thread; just past it, it does not.
TEST(Mycelium, ARootAcrossTheFarEndOfANewSegmentStopsTheThreadOnlyShortOfTheEnd) {
    struct Case {
        const char* where;
        float beyond; // from the segment's end, along y
        bool stops;
    };
    const Case cases[] = {
        {"well short of the end", -5.0f, true},
        {"just short of the end", -0.01f, true},
        {"a thousandth short of the end, within the ray's margin", -0.001f, true},
        {"just past the end", 0.01f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        FungiTestWorld world;
        Tree& tree = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
        Mycelium& m = world.spawnMycelium(vec2(0.0f, 400.0f));
        const uint64_t mId = world.idOf(m);
        m.threads = {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}})};
        FitBounds(m);
        // Where the next lay's segment ends, read from the same draws.
        Random expected = world.game().world.random;
        const float sign = expected.chance(0.5f) ? 1.0f : -1.0f;
        const float len = expected.range(25.0f, 35.0f);
        const float angle = expected.range(0.1f, 0.3f) * sign;
        const float y = (vec2(0.0f, 430.0f) + Rotated(vec2(0.0f, 1.0f), angle) * len).y + c.beyond;
        FungiTestWorld::SetPath(tree.mainRoot(), {{-100.0f, y}, {100.0f, y}});
        FungiTestWorld::Refresh(tree.rootBranches);
        GrowFirst(world, m);

        const MyceliumThread& t = world.mycelium(mId).threads[0];
        ASSERT_EQ(t.vertices.size(), 3u);
        if (!c.stops) {
            EXPECT_EQ(t.collidingEntityType, EntityType::None);
            continue;
        }
        EXPECT_EQ(t.collidingEntityType, EntityType::Birch);
        EXPECT_NEAR(t.vertices[2].y, y - t.direction.y, 1e-3f);
    }
}

TEST(Mycelium, ReachingGroundwaterLinksThePocketAndRemembersTheVertex) {
    FungiTestWorld world;
    world.addGroundwater(vec2(0.0f, 460.0f), 40.0f);
    const uint64_t pocketId = world.container(EntityType::Groundwater).lastEntityId();
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 400.0f));
    const uint64_t mId = world.idOf(m);
    m.threads = {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}})};
    GrowFirst(world, m);
    EXPECT_EQ(world.mycelium(mId).threads[0].groundwaterIndex, 1);
    EXPECT_TRUE(world.mycelium(mId).neighbors.contains(EntityType::Groundwater, pocketId, 0));
    EXPECT_TRUE(world.container(EntityType::Groundwater)
                    .at<Groundwater>(0)
                    .neighbors.contains(EntityType::Mycelium, mId, 0));
}

// A chanterelle's mycelium with a hand-made thread tree: thread 1 forks from vertex 1 of thread 0,
// every thread done growing.
struct Network {
    FungiTestWorld world;
    uint64_t mId = 0;

    Network() {
        const Chanterelle& chanterelle = world.spawnChanterelle(vec2(0.0f, 0.0f));
        mId = chanterelle.myceliumId;
        Mycelium& m = mycelium();
        m.threads = {Thread({{0.0f, 0.0f}, {0.0f, 30.0f}, {0.0f, 60.0f}}),
                     Thread({{0.0f, 30.0f}, {20.0f, 50.0f}}, 0, 1)};
        for (MyceliumThread& t : m.threads)
            t.totalLength = 1000.0f;
    }
    Mycelium& mycelium() { return world.mycelium(mId); }
    void link(EntityType type, uint64_t id) {
        mycelium().neighbors.add(type, id, 0);
        WorldLinks links(world.game());
        NeighborsOfEntity(links, type, id).add(EntityType::Mycelium, mId, 0);
    }
    int32_t connectedTrees() {
        return world.game()
            .world.entityStats[EntityType::Chanterelle]
            .entries[BPHistoryType::NumberOf]
            .entries[Activity::ConnectedTree]
            .value;
    }
    void check() {
        world.game().world.t += 0.1f;
        mycelium().nextNeighborCheckT = 0.0f;
        mycelium().update(world.game());
    }
};

TEST(Mycelium, TheNetworkCheckCountsTreesAndMarksThePathsToWater) {
    Network one;
    one.link(EntityType::Birch, one.world.plant(EntityType::Birch, vec2(0.0f)).treeId);
    one.check();
    EXPECT_EQ(one.connectedTrees(), 0) << "one tree is no network";

    Network two;
    two.link(EntityType::Birch, two.world.plant(EntityType::Birch, vec2(-300.0f, 0.0f)).treeId);
    two.link(EntityType::Oak, two.world.plant(EntityType::Oak, vec2(300.0f, 0.0f)).treeId);
    two.check();
    EXPECT_EQ(two.connectedTrees(), 2);
    for (const MyceliumThread& t : two.mycelium().threads) {
        EXPECT_EQ(t.connectedVertexCount, 0) << "no water, nothing marked";
    }

    // With water at the fork's tip: the fork and its parent up to the fork vertex light up.
    two.world.addGroundwater(vec2(20.0f, 50.0f), 10.0f);
    const uint64_t pocketId = two.world.container(EntityType::Groundwater).lastEntityId();
    two.link(EntityType::Groundwater, pocketId);
    two.mycelium().threads[1].groundwaterIndex = 1;
    two.check();
    EXPECT_EQ(two.mycelium().groundwaterCount, 1);
    EXPECT_EQ(two.mycelium().threads[1].connectedVertexCount, 2);
    EXPECT_EQ(two.mycelium().threads[0].connectedVertexCount, 2) << "the parent up to the fork vertex";
    EXPECT_EQ(two.connectedTrees(), 2) << "the statistic keeps the largest network";

    // Once the water is gone the next check clears the marks, and the one after finds none to clear.
    const EntityTypeRecord& pockets = two.world.game().entityTypeRecord(EntityType::Groundwater);
    pockets.removeEntity(pockets.findEntity(pocketId), true);
    for (const char* check : {"the check after the water went", "the check after that"}) {
        SCOPED_TRACE(check);
        two.check();
        EXPECT_EQ(two.mycelium().groundwaterCount, 0);
        for (const MyceliumThread& t : two.mycelium().threads)
            EXPECT_EQ(t.connectedVertexCount, 0);
    }
}

// The check keeps what its last walk over the network found only while the walk would find the same:
// a link that changes anywhere in the network, or a member that leaves, is seen at the next check.
TEST(Mycelium, TheNetworkCheckSeesEveryChangeOfItsNetwork) {
    Network net;
    const uint64_t treeId = net.world.plant(EntityType::Birch, vec2(-300.0f, 0.0f)).treeId;
    net.link(EntityType::Birch, treeId);
    WorldLinks links(net.world.game());
    // A pocket only the tree names, so the mycelium reaches it through the tree.
    const auto pocketOfTheTree = [&] {
        net.world.addGroundwater(vec2(-300.0f, 400.0f), 40.0f);
        const uint64_t id = net.world.container(EntityType::Groundwater).lastEntityId();
        NeighborsOfEntity(links, EntityType::Birch, treeId).add(EntityType::Groundwater, id, 0);
        return id;
    };
    net.check();
    EXPECT_EQ(net.mycelium().groundwaterCount, 0);

    const uint64_t first = pocketOfTheTree();
    net.check();
    EXPECT_EQ(net.mycelium().groundwaterCount, 1) << "a link added to another member's list";
    net.check();
    EXPECT_EQ(net.mycelium().groundwaterCount, 1) << "nothing changed";

    const EntityTypeRecord& pockets = net.world.game().entityTypeRecord(EntityType::Groundwater);
    pockets.removeEntity(pockets.findEntity(first), true);
    net.check();
    EXPECT_EQ(net.mycelium().groundwaterCount, 0) << "the pocket left the world";
    EXPECT_FALSE(
        NeighborsOfEntity(links, EntityType::Birch, treeId).contains(EntityType::Groundwater, first, 0))
        << "the walk drops the tree's link to it";

    const uint64_t second = pocketOfTheTree();
    net.check();
    EXPECT_EQ(net.mycelium().groundwaterCount, 1);
    NeighborsOfEntity(links, EntityType::Birch, treeId).remove(EntityType::Groundwater, second);
    net.check();
    EXPECT_EQ(net.mycelium().groundwaterCount, 0) << "the link was removed";
}

// A mycelium looks over its links only after an entity of a linked kind has left the world, or while
// a link names another kind (as a read world's may): either way a link to an entity that is gone goes
// at the next update, and the links to what stays are kept.
TEST(Mycelium, ALinkToAnEntityThatIsGoneGoesAtTheNextUpdate) {
    Network net;
    net.world.addGroundwater(vec2(0.0f, 460.0f), 40.0f);
    const uint64_t pocketId = net.world.container(EntityType::Groundwater).lastEntityId();
    const uint64_t treeId = net.world.plant(EntityType::Birch, vec2(-300.0f, 0.0f)).treeId;
    net.world.spawnChanterelle(vec2(900.0f, 0.0f));
    const uint64_t mushroomId = net.world.container(EntityType::Chanterelle).lastEntityId();
    net.link(EntityType::Groundwater, pocketId);
    net.link(EntityType::Birch, treeId);
    net.link(EntityType::Chanterelle, mushroomId);
    net.check();
    ASSERT_EQ(net.mycelium().neighbors.size(), 3u);

    auto remove = [&](EntityType type, uint64_t id) {
        const EntityTypeRecord& record = net.world.game().entityTypeRecord(type);
        record.removeEntity(record.findEntity(id), true);
    };
    remove(EntityType::Groundwater, pocketId);
    net.check();
    EXPECT_FALSE(net.mycelium().neighbors.contains(EntityType::Groundwater, pocketId, 0));
    EXPECT_EQ(net.mycelium().neighbors.size(), 2u);

    // No entity of a linked kind goes here: only the other kind's link makes the mycelium look.
    remove(EntityType::Chanterelle, mushroomId);
    net.check();
    EXPECT_FALSE(net.mycelium().neighbors.contains(EntityType::Chanterelle, mushroomId, 0));
    EXPECT_TRUE(net.mycelium().neighbors.contains(EntityType::Birch, treeId, 0));
    EXPECT_EQ(net.mycelium().neighbors.size(), 1u);
}

// A mycelium asks after its mushroom only when one of the mushroom's kind may have gone, so it must
// still notice its own going (or a change of mushroom) in its next update, and only that.
TEST(Mycelium, AMyceliumGoesOnlyOnceItsOwnMushroomIsGone) {
    using T = EntityType;
    struct Case {
        const char* change;
        std::function<void(FungiTestWorld&, uint64_t own, uint64_t other)> apply;
        bool goes;
    };
    const auto removeNow = [](FungiTestWorld& world, uint64_t id) {
        const EntityTypeRecord& record = world.game().entityTypeRecord(T::Chanterelle);
        record.removeEntity(record.findEntity(id), true);
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto&, uint64_t, uint64_t) {}, false},
        {"another mushroom added",
         [](auto& w, uint64_t, uint64_t) { w.spawnChanterelle(vec2(600.0f, 0.0f)); }, false},
        {"another mushroom of the kind removed",
         [&](auto& w, uint64_t, uint64_t other) { removeNow(w, other); }, false},
        {"its mushroom removed", [&](auto& w, uint64_t own, uint64_t) { removeNow(w, own); }, true},
        {"its mushroom removed and another added",
         [&](auto& w, uint64_t own, uint64_t) {
             removeNow(w, own);
             w.spawnChanterelle(vec2(600.0f, 0.0f));
         },
         true},
    };
    for (const Case& c : cases) {
        FungiTestWorld world;
        const uint64_t myceliumId = world.spawnChanterelle(vec2(0.0f, 0.0f)).myceliumId;
        const uint64_t own = world.container(T::Chanterelle).lastEntityId();
        world.spawnChanterelle(vec2(-600.0f, 0.0f));
        const uint64_t other = world.container(T::Chanterelle).lastEntityId();
        const auto update = [&] { world.mycelium(myceliumId).update(world.game()); };
        const auto goes = [&] {
            return world.container(T::Mycelium).pendingDeletionIds().count(myceliumId) > 0;
        };
        update();
        update();
        ASSERT_FALSE(goes()) << c.change;
        c.apply(world, own, other);
        update();
        EXPECT_EQ(goes(), c.goes) << c.change;
    }

    // A mycelium told of another mushroom asks after that one.
    FungiTestWorld world;
    const uint64_t myceliumId = world.spawnChanterelle(vec2(0.0f, 0.0f)).myceliumId;
    world.mycelium(myceliumId).update(world.game());
    world.mycelium(myceliumId).mushroomId = 999;
    world.mycelium(myceliumId).update(world.game());
    EXPECT_EQ(world.container(T::Mycelium).pendingDeletionIds().count(myceliumId), 1u);
}

TEST(Mycelium, CuttingAThreadRemovesTheForksBeyondTheCutAndRenumbersTheRest) {
    FungiTestWorld world;
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 0.0f));
    m.threads = {
        Thread({{0.0f, 0.0f}, {0.0f, 30.0f}, {0.0f, 60.0f}, {0.0f, 90.0f}}), // 0
        Thread({{0.0f, 30.0f}, {30.0f, 40.0f}}, 0, 1),                       // 1: before the cut, stays
        Thread({{0.0f, 60.0f}, {30.0f, 70.0f}}, 0, 2),                       // 2: at the cut, goes
        Thread({{30.0f, 70.0f}, {60.0f, 80.0f}}, 2, 1),                      // 3: fork of 2, goes
        Thread({{30.0f, 40.0f}, {60.0f, 50.0f}}, 1, 1),                      // 4: fork of 1, stays
        Thread({{0.0f, 90.0f}, {30.0f, 100.0f}}, 0, 3),                      // 5: beyond the cut, goes
        Thread({{60.0f, 50.0f}, {90.0f, 60.0f}}, 4, 1),                      // 6: fork of 4, stays
    };
    m.cutThread(0, 2, vec2(0.0f, 45.0f));
    ASSERT_EQ(m.threads.size(), 4u);
    EXPECT_EQ(m.threads[0].vertices, (std::vector<vec2>{{0.0f, 0.0f}, {0.0f, 30.0f}, {0.0f, 45.0f}}));
    EXPECT_FLOAT_EQ(m.threads[0].tipDistance, 15.0f);
    EXPECT_FLOAT_EQ(m.threads[0].tipMaxDistance, 15.0f);
    EXPECT_EQ(m.threads[0].direction, vec2(0.0f, 1.0f));
    EXPECT_EQ(m.threads[1].vertices.back(), vec2(30.0f, 40.0f));
    EXPECT_EQ(m.threads[2].vertices.back(), vec2(60.0f, 50.0f));
    EXPECT_EQ(m.threads[2].parentI, 1);
    EXPECT_EQ(m.threads[3].vertices.back(), vec2(90.0f, 60.0f));
    EXPECT_EQ(m.threads[3].parentI, 2) << "renumbered after the removals";
    EXPECT_EQ(ThreadStructureFault(m), "");
}

TEST(Mycelium, TrimmingCutsThreadsThatRiseAboveTheGround) {
    FungiTestWorld world;
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 10.0f));
    m.threads = {
        Thread({{0.0f, 10.0f}, {0.0f, -20.0f}, {0.0f, -40.0f}}),
        Thread({{0.0f, -20.0f}, {20.0f, -30.0f}}, 0, 1),
        Thread({{50.0f, -10.0f}, {50.0f, 20.0f}, {50.0f, 3.0f}}), // the start and a shallow rise stay
    };
    m.trimAboveGround(world.game());
    ASSERT_EQ(m.threads.size(), 2u);
    ASSERT_EQ(m.threads[0].vertices.size(), 2u);
    EXPECT_NEAR(m.threads[0].vertices[1].y, 9.9f, 1e-4f);
    EXPECT_EQ(m.threads[1].vertices.size(), 3u);
}

TEST(Mycelium, AGrowingRootCutsTheThreadItCrossesAndBothLink) {
    FungiTestWorld world;
    Tree& tree = world.plant(EntityType::Oak, vec2(500.0f, 0.0f));
    const uint64_t treeId = tree.treeId;
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 0.0f));
    const uint64_t mId = world.idOf(m);
    m.threads = {Thread({{0.0f, 0.0f}, {0.0f, 30.0f}, {0.0f, 60.0f}}),
                 Thread({{0.0f, 60.0f}, {20.0f, 80.0f}}, 0, 2),
                 Thread({{0.0f, 30.0f}, {-20.0f, 50.0f}}, 0, 1)};
    FitBounds(m);
    CrossRootWithMyceliums(world.game(), EntityType::Oak, treeId, 7, tree.neighbors, vec2(-5.0f, 45.0f),
                           vec2(5.0f, 45.0f));

    const Mycelium& cut = world.mycelium(mId);
    ASSERT_EQ(cut.threads.size(), 2u) << "the fork beyond the crossing goes";
    EXPECT_EQ(cut.threads[0].vertices.back(), vec2(0.0f, 45.0f));
    EXPECT_EQ(cut.threads[0].collidingEntityType, EntityType::Oak);
    EXPECT_EQ(cut.threads[0].collidingEntityId, treeId);
    EXPECT_EQ(cut.threads[0].collidingBranchId, 7u);
    EXPECT_TRUE(cut.threads[0].isFinished(cut.maxLength));
    EXPECT_TRUE(cut.neighbors.contains(EntityType::Oak, treeId, 7));
    EXPECT_TRUE(world.tree(EntityType::Oak, 0).neighbors.contains(EntityType::Mycelium, mId, 0));
    EXPECT_EQ(world.count(EntityType::InfoPopup), 1);
}

// A thread stopped by a tree holds while the link stands and grows on once it goes, whether the tree
// goes or only the link is dropped from the list. A resting mycelium that found every collision among
// its links keeps that without searching the list, until the list changes.
TEST(Mycelium, AThreadStoppedByATreeGrowsOnOnceItsLinkIsGone) {
    const struct {
        const char* name;
        void (*unlink)(FungiTestWorld& world, uint64_t mId, uint64_t treeId);
    } cases[] = {
        {"the tree is gone",
         [](FungiTestWorld& world, uint64_t, uint64_t) {
             world.game()
                 .entityTypeRecord(EntityType::Birch)
                 .removeEntity(&world.tree(EntityType::Birch, 0), false);
         }},
        {"the link is dropped",
         [](FungiTestWorld& world, uint64_t mId, uint64_t treeId) {
             world.mycelium(mId).neighbors.remove(EntityType::Birch, treeId);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FungiTestWorld world;
        const uint64_t treeId = world.plant(EntityType::Birch, vec2(600.0f, 0.0f)).treeId;
        Mycelium& m = world.spawnMycelium(vec2(0.0f, 0.0f));
        const uint64_t mId = world.idOf(m);
        m.threads.resize(1);
        m.threads[0].collidingEntityType = EntityType::Birch;
        m.threads[0].collidingEntityId = treeId;
        m.threads[0].tipDistance = m.threads[0].tipMaxDistance;
        m.neighbors.add(EntityType::Birch, treeId, 0);
        world.run(150); // at rest, past one lost-collision check
        EXPECT_EQ(world.mycelium(mId).threads[0].collidingEntityId, treeId) << "held while the link stands";
        EXPECT_EQ(world.mycelium(mId)._collisionsLinkedAt, world.mycelium(mId).neighbors.changeStamp());

        c.unlink(world, mId, treeId);
        world.run(150);
        const MyceliumThread& t = world.mycelium(mId).threads[0];
        EXPECT_NE(t.collidingEntityId, treeId);
        EXPECT_GT(t.vertices.size(), 2u) << "growth resumed";
    }
}

// The look at whether every collision of a mycelium's threads names one of its links answers as a
// search of the list for each would, whatever the threads beside each other share: the same root, the
// same tree through another root, the same id of another kind, a collision that names no root (which
// any link to that tree serves), one with the mycelium itself (never linked, never asked).
TEST(Mycelium, TheLookForLinkedCollisionsAnswersAsASearchForEachDoes) {
    constexpr uint64_t kOwn = 3;
    struct Collision {
        EntityType type;
        uint64_t id;
        uint64_t branch;
    };
    const std::vector<EntityNeighbor> links = {
        {EntityType::Birch, 5, 7}, {EntityType::Birch, 5, 8}, {EntityType::Mycelium, 9, 0}};
    const struct {
        const char* name;
        std::vector<Collision> collisions;
    } cases[] = {
        {"one root met twice",
         {{EntityType::Birch, 5, 7}, {EntityType::Birch, 5, 7}, {EntityType::Mycelium, 9, 0}}},
        {"another root of the tree", {{EntityType::Birch, 5, 7}, {EntityType::Birch, 5, 6}}},
        {"the same id, another kind", {{EntityType::Mycelium, 9, 0}, {EntityType::Birch, 9, 0}}},
        {"the same id, another tree kind", {{EntityType::Birch, 5, 7}, {EntityType::Pine, 5, 7}}},
        {"no root named, then a root not linked", {{EntityType::Birch, 5, 0}, {EntityType::Birch, 5, 9}}},
        {"no root named, then one linked", {{EntityType::Birch, 5, 0}, {EntityType::Birch, 5, 8}}},
        {"itself between",
         {{EntityType::Birch, 5, 8}, {EntityType::Mycelium, kOwn, 0}, {EntityType::Birch, 5, 8}}},
        {"the first not linked", {{EntityType::Mycelium, 4, 0}, {EntityType::Birch, 5, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mycelium m;
        for (const EntityNeighbor& link : links)
            m.neighbors.add(link.entityType, link.entityId, link.branchId);
        bool everyOneLinked = true;
        for (const Collision& collision : c.collisions) {
            MyceliumThread thread = Thread({{0.0f, 0.0f}, {0.0f, 30.0f}});
            thread.collidingEntityType = collision.type;
            thread.collidingEntityId = collision.id;
            thread.collidingBranchId = collision.branch;
            m.threads.push_back(thread);
            if (!(collision.type == EntityType::Mycelium && collision.id == kOwn) &&
                !m.neighbors.contains(collision.type, collision.id, collision.branch))
                everyOneLinked = false;
        }
        m.threads.push_back(Thread({{0.0f, 0.0f}, {0.0f, 30.0f}})); // no collision
        m.noteCollisionsLinked(kOwn);
        EXPECT_EQ(m._collisionsTriedAt, m.neighbors.changeStamp());
        EXPECT_EQ(m._collisionsLinkedAt == m.neighbors.changeStamp(), everyOneLinked);
    }
}

// The colliding threads are checked earliest last check first, equal ones in thread order: negative
// times, both zeros, the infinities; a thread without a collision or with a last check that is not a
// number is not among them.
TEST(Mycelium, CollisionChecksAreOrderedByLastCheckThenThread) {
    const float inf = std::numeric_limits<float>::infinity();
    const float lastChecks[] = {0.5f,   -1.0f,  -0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(),
                                2.0f,   -1.0f,  inf,   -inf, 0.5f,
                                1e-30f, -1e-30f};
    Mycelium m;
    std::vector<int32_t> expected;
    for (const float lastCheck : lastChecks) {
        MyceliumThread thread = Thread({{0.0f, 0.0f}, {0.0f, 30.0f}});
        thread.lastCollisionCheckT = lastCheck;
        thread.collidingEntityId = m.threads.size() == 9 ? 0 : 7; // the second 0.5 collides with nothing
        if (thread.collidingEntityId != 0 && !std::isnan(lastCheck))
            expected.push_back(static_cast<int32_t>(m.threads.size()));
        m.threads.push_back(thread);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int32_t a, int32_t b) { return lastChecks[a] < lastChecks[b]; });
    m.orderCollisionChecks();
    std::vector<int32_t> ordered;
    for (const MyceliumCheck& check : m._checkOrder) {
        ordered.push_back(check.thread);
        EXPECT_EQ(std::bit_cast<uint32_t>(check.lastCheck),
                  std::bit_cast<uint32_t>(lastChecks[static_cast<std::size_t>(check.thread)]))
            << "the entry keeps its thread's last check";
    }
    EXPECT_EQ(ordered, expected);
    EXPECT_EQ(m._checkHead, 0u);
}

// The index of the boxes answers as a walk over every box would: boxes that only touch, one far wider
// than the rest, one with a side that is not a number, the empty box of a new mycelium, the inverted box
// of one without threads; then after boxes move both ways, turn into not a number and back, after a
// build that starts from the moved order, and after boxes change unnoted and the index looks for them.
TEST(Mycelium, TheBoxIndexFindsWhatAWalkOverEveryBoxFinds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Box {
        vec2 min;
        vec2 max;
    };
    std::vector<Box> boxes = {{{0.0f, 0.0f}, {10.0f, 10.0f}},     {{10.0f, 0.0f}, {20.0f, 10.0f}},
                              {{-500.0f, -5.0f}, {500.0f, 5.0f}}, {{nan, 0.0f}, {5.0f, 5.0f}},
                              {{0.0f, 0.0f}, {0.0f, 0.0f}},       {{30.0f, 20.0f}, {40.0f, 30.0f}},
                              {{1e9f, 1e9f}, {-1e9f, -1e9f}},     {{-3.0f, -3.0f}, {3.0f, 3.0f}}};
    std::vector<Mycelium> myceliums(boxes.size());
    const auto place = [&] {
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            myceliums[k].boundsMin = boxes[k].min;
            myceliums[k].boundsMax = boxes[k].max;
        }
    };
    const int count = static_cast<int>(myceliums.size());
    MyceliumBoxIndex index;
    const auto check = [&](const char* when) {
        std::vector<Box> questions = boxes;
        questions.push_back({{20.0f, 0.0f}, {30.0f, 10.0f}}); // touches the second from the right
        questions.push_back({{-1e30f, -1e30f}, {1e30f, 1e30f}});
        questions.push_back({{5.0f, 5.0f}, {5.0f, 5.0f}});
        for (const Box& question : questions) {
            std::vector<int32_t> walked;
            for (int n = 0; n < count; ++n)
                if (BoxesOverlap(question.min, question.max, myceliums[static_cast<std::size_t>(n)].boundsMin,
                                 myceliums[static_cast<std::size_t>(n)].boundsMax))
                    walked.push_back(n);
            std::vector<int32_t> gathered = {-7}; // answers are appended
            index.gather(question.min, question.max, gathered);
            walked.insert(walked.begin(), -7);
            EXPECT_EQ(gathered, walked) << when << ": (" << question.min.x << ", " << question.min.y << ")-("
                                        << question.max.x << ", " << question.max.y << ")";
        }
    };
    place();
    index.build(myceliums.data(), count);
    ASSERT_TRUE(index.covers(myceliums.data(), count));
    EXPECT_FALSE(index.covers(myceliums.data(), count - 1));
    check("built");

    boxes[5] = {{-900.0f, 20.0f}, {-890.0f, 30.0f}}; // far to the left
    boxes[0] = {{600.0f, 0.0f}, {610.0f, 10.0f}};    // far to the right
    boxes[7] = {{-3.0f, nan}, {3.0f, 3.0f}};
    boxes[3] = {{-1000.0f, -1.0f}, {1000.0f, 1.0f}}; // a number again, and now the widest
    place();
    for (const int32_t moved : {5, 0, 7, 3})
        index.noteBox(moved);
    check("moved");

    index.forget();
    EXPECT_FALSE(index.covers(myceliums.data(), count));
    index.build(myceliums.data(), count);
    check("built again");

    // Changed behind its back, as between two passes: the refresh finds every box that is not the one
    // it took, a side turned into not a number and one that only swapped places with another included.
    std::swap(boxes[1], boxes[2]);
    boxes[0] = {{nan, 0.0f}, {610.0f, 10.0f}};
    boxes[4] = {{2000.0f, 0.0f}, {6000.0f, 10.0f}}; // the widest yet, reaching over the next
    boxes[6] = {{5000.0f, 0.0f}, {5010.0f, 10.0f}};
    place();
    index.refresh();
    check("refreshed");
    index.refresh();
    check("refreshed with nothing changed");
}

// The step's pass keeps its index of the boxes from one pass to the next: another mycelium moved
// between two passes (as the ground's editing moves one) is met where it lies now, not where the
// index last saw it.
TEST(Mycelium, AMyceliumMovedBetweenTwoStepsIsMetWhereItLiesNow) {
    FungiTestWorld world;
    // The second thread stretches the mycelium's box down over the other's thread.
    const std::vector<MyceliumThread> threads = {TipAtEnd({{0.0f, 400.0f}, {0.0f, 430.0f}}),
                                                 Thread({{200.0f, 400.0f}, {200.0f, 500.0f}})};
    const auto [otherId, mId] = SpawnBesideACrossThread(world, threads);
    world.mycelium(otherId).translate(vec2(1000.0f, 0.0f));
    world.step();
    ASSERT_EQ(world.mycelium(mId).threads[0].vertices.size(), 3u) << "the first step laid a segment";
    EXPECT_EQ(world.mycelium(mId).threads[0].collidingEntityId, 0u);

    world.mycelium(otherId).translate(vec2(-1000.0f, 0.0f));
    Mycelium& m = world.mycelium(mId);
    m.threads = threads;
    FitBounds(m);
    world.step();
    EXPECT_EQ(world.mycelium(mId).threads[0].collidingEntityType, EntityType::Mycelium);
    EXPECT_EQ(world.mycelium(mId).threads[0].collidingEntityId, otherId);
}

// Threads stopped every way a thread stops, their checks due at different times: one that stays on a
// tree, one on a tree that goes, one on itself, one grown to its length, one on the tree that goes
// whose check comes later. The mycelium that has found all its threads stopped looks only at the
// colliding ones, and the step's pass skips its update while nothing is due; with a thread still
// growing after them or ahead of them, the walk takes the growing threads alone while none of the
// stopped ones' checks is due. One made to walk every thread each step must come out the same, through
// the losses and the growth after them.
TEST(Mycelium, ASettledMyceliumChecksItsCollisionsAsAFullWalkDoes) {
    enum class Growing { None, After, Ahead };
    struct Side {
        FungiTestWorld world;
        uint64_t mId = 0;
        uint64_t goneTree = 0;
        explicit Side(Growing growing) {
            const uint64_t keptTree = world.plant(EntityType::Birch, vec2(-400.0f, 0.0f)).treeId;
            goneTree = world.plant(EntityType::Oak, vec2(400.0f, 0.0f)).treeId;
            Mycelium& m = world.spawnMycelium(vec2(0.0f, 100.0f));
            mId = world.idOf(m);
            const struct {
                EntityType type;
                uint64_t id;
                float lastCheck;
            } stops[] = {{EntityType::Birch, keptTree, 0.0f},
                         {EntityType::Oak, goneTree, 0.5f},
                         {EntityType::Mycelium, mId, 1.0f},
                         {EntityType::None, 0, 0.2f},
                         {EntityType::Oak, goneTree, 1.7f}};
            m.threads.clear();
            const MyceliumThread grower = Thread({{300.0f, 100.0f}, {300.0f, 130.0f}});
            if (growing == Growing::Ahead) m.threads.push_back(grower);
            for (int k = 0; k < 5; ++k) {
                const float x = -200.0f + 100.0f * static_cast<float>(k);
                MyceliumThread thread = Thread({{x, 100.0f}, {x, 130.0f}});
                thread.tipDistance = thread.tipMaxDistance;
                thread.totalLength = stops[k].type == EntityType::None ? 1000.0f : 30.0f;
                thread.collidingEntityType = stops[k].type;
                thread.collidingEntityId = stops[k].id;
                thread.lastCollisionCheckT = stops[k].lastCheck;
                m.threads.push_back(thread);
            }
            if (growing == Growing::After) m.threads.push_back(grower);
            FitBounds(m);
            m.neighbors.add(EntityType::Birch, keptTree, 0);
            m.neighbors.add(EntityType::Oak, goneTree, 0);
        }
        void step(int i, bool fullWalk) {
            world.game().world.t += 1.0f / 60.0f;
            if (i == 200) {
                const EntityTypeRecord& oaks = world.game().entityTypeRecord(EntityType::Oak);
                oaks.removeEntity(oaks.findEntity(goneTree), true);
            }
            if (!fullWalk) {
                Mycelium::updateContainer(world.game(),
                                          world.game().world.untypedContainer(EntityType::Mycelium));
                return;
            }
            Mycelium& m = world.mycelium(mId);
            m._quietThreads = 0;
            m.update(world.game());
        }
    };
    const struct {
        Growing growing;
        const char* name;
        std::size_t firstStopped;
    } cases[] = {{Growing::None, "all stopped", 0},
                 {Growing::After, "a thread after them grows", 0},
                 {Growing::Ahead, "a thread ahead of them grows", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Side kept(c.growing);
        Side walked(c.growing);
        for (int i = 0; i < 900; ++i) {
            kept.step(i, false);
            walked.step(i, true);
            if (i % 50 == 49)
                ASSERT_TRUE(SameRecord(kept.world, kept.mId, walked.world, walked.mId)) << "step " << i;
            ASSERT_TRUE(SameOutcome(kept.world, kept.mId, walked.world, walked.mId)) << "step " << i;
            if (c.growing != Growing::None && i == 100) {
                const Mycelium& m = kept.world.mycelium(kept.mId);
                std::vector<MyceliumTip> tips = m._growingTips;
                tips.insert(tips.end(), m._nextStepTips.begin(), m._nextStepTips.end());
                ASSERT_FALSE(tips.empty());
                for (const MyceliumTip& tip : tips)
                    EXPECT_FALSE(tip.thread >= static_cast<int32_t>(c.firstStopped) &&
                                 tip.thread < static_cast<int32_t>(c.firstStopped) + 5)
                        << "a stopped thread is walked: " << tip.thread;
            }
        }
        const Mycelium& grown = kept.world.mycelium(kept.mId);
        EXPECT_GT(grown.threads.size(), c.growing != Growing::None ? 6u : 5u)
            << "the threads that lost the oak grew on";
        EXPECT_EQ(grown.threads[c.firstStopped].collidingEntityType, EntityType::Birch);
        EXPECT_EQ(grown.threads[c.firstStopped + 2].collidingEntityType, EntityType::Mycelium);
    }
}

// A mycelium whose threads have all stopped against one birch (linked), checked last at the times given.
Mycelium& SpawnStoppedByABirch(FungiTestWorld& world, std::initializer_list<float> lastChecks) {
    const uint64_t birchId = world.plant(EntityType::Birch, vec2(-400.0f, 0.0f)).treeId;
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 100.0f));
    m.threads.clear();
    for (const float lastCheck : lastChecks) {
        MyceliumThread thread = Thread({{-100.0f + 100.0f * lastCheck, 100.0f}, {0.0f, 130.0f}});
        thread.tipDistance = thread.tipMaxDistance;
        thread.collidingEntityType = EntityType::Birch;
        thread.collidingEntityId = birchId;
        thread.lastCollisionCheckT = lastCheck;
        m.threads.push_back(thread);
    }
    FitBounds(m);
    m.neighbors.add(EntityType::Birch, birchId, 0);
    return m;
}

// A resting mycelium whose record holds a check ahead of the clock: the checks done before that one
// falls due go before it in the list and keep falling due as a full walk finds them, through each
// check and each append to the list's end.
TEST(Mycelium, ARestingMyceliumsChecksPassNoneReadAheadOfTheClock) {
    const auto spawn = [](FungiTestWorld& world) {
        Mycelium& m = SpawnStoppedByABirch(world, {0.0f, 5.0f, 0.5f});
        m.nextNeighborCheckT = 1.0e9f; // no network check: only the due checks may call for an update
        return world.idOf(m);
    };
    FungiTestWorld kept;
    FungiTestWorld walked;
    const uint64_t keptId = spawn(kept);
    const uint64_t walkedId = spawn(walked);
    for (int i = 0; i < 60 * 12; ++i) {
        kept.game().world.t += 1.0f / 60.0f;
        walked.game().world.t += 1.0f / 60.0f;
        Mycelium::updateContainer(kept.game(), kept.container(EntityType::Mycelium));
        walked.mycelium(walkedId)._quietThreads = 0;
        walked.mycelium(walkedId).update(walked.game());
        ASSERT_TRUE(SameOutcome(kept, keptId, walked, walkedId)) << "step " << i;
    }
    EXPECT_NE(kept.mycelium(keptId)._quietThreads, 0u) << "it rested";
    // Only an update moves a settled mycelium's clock: the one that settled it and the one that ordered
    // its checks ran, and the pass took every check after those itself.
    EXPECT_EQ(kept.mycelium(keptId)._tipClock, 2u) << "the pass took the due checks";
}

// A resting mycelium's checks fall due in groups, each checked together; steps long enough to bring
// several groups due at once (wherever the list's head stands then) check them in thread order, as a
// full walk meets them, and the list keeps them by last check, then thread, so the groups they make
// fall due as a full walk finds them after, through the tree's going, which sets them growing.
TEST(Mycelium, ARestingMyceliumsChecksDueTogetherAreTakenAsAFullWalkTakesThem) {
    const auto spawn = [](FungiTestWorld& world) {
        // Later threads checked earlier, so that groups due together are out of thread order.
        return world.idOf(SpawnStoppedByABirch(world, {0.9f, 0.6f, 0.3f, 0.3f, 0.0f, 0.75f, 0.15f}));
    };
    for (const int longEvery : {23, 37, 61}) {
        SCOPED_TRACE(longEvery);
        FungiTestWorld kept;
        FungiTestWorld walked;
        const uint64_t keptId = spawn(kept);
        const uint64_t walkedId = spawn(walked);
        bool rested = false;
        for (int i = 0; i < 1500; ++i) {
            const float step = i % longEvery == longEvery - 1 ? 0.4f : 1.0f / 60.0f;
            for (FungiTestWorld* world : {&kept, &walked}) {
                world->game().world.t += step;
                if (i == 1200) {
                    const EntityTypeRecord& birches = world->game().entityTypeRecord(EntityType::Birch);
                    birches.removeEntity(&world->tree(EntityType::Birch, 0), true);
                }
            }
            Mycelium::updateContainer(kept.game(), kept.container(EntityType::Mycelium));
            walked.mycelium(walkedId)._quietThreads = 0;
            walked.mycelium(walkedId).update(walked.game());
            const Mycelium& m = kept.mycelium(keptId);
            if (m._quietThreads == m.threads.size() && !m._checkOrderStale) {
                rested = true;
                // From the head round the ring: by last check, equal ones in thread order.
                std::vector<std::pair<float, int32_t>> ring;
                for (std::size_t k = 0; k < m._checkOrder.size(); ++k) {
                    const MyceliumCheck& check = m._checkOrder[(m._checkHead + k) % m._checkOrder.size()];
                    ring.emplace_back(check.lastCheck, check.thread);
                }
                ASSERT_TRUE(std::is_sorted(ring.begin(), ring.end())) << "step " << i;
            }
            ASSERT_TRUE(SameOutcome(kept, keptId, walked, walkedId)) << "step " << i;
        }
        EXPECT_TRUE(rested);
        EXPECT_GT(kept.mycelium(keptId).threads.size(), 7u) << "the threads grew on once the birch went";
    }
}

// A mycelium at rest keeps its colliding threads in the order their checks fall due; a thread that a
// root crosses meanwhile joins them, and lets the tree go once the tree is gone. So it does when no
// thread was held before, when the resting mycelium had no check to wait for at all.
TEST(Mycelium, AThreadARootCrossesWhileItsMyceliumRestsIsCheckedWithTheOthers) {
    for (const bool birchHolds : {true, false}) {
        SCOPED_TRACE(birchHolds ? "another thread held by a birch" : "no thread held before");
        FungiTestWorld world;
        const uint64_t birchId = world.plant(EntityType::Birch, vec2(-400.0f, 0.0f)).treeId;
        const uint64_t oakId = world.plant(EntityType::Oak, vec2(400.0f, 0.0f)).treeId;
        Mycelium& m = world.spawnMycelium(vec2(0.0f, 100.0f));
        const uint64_t mId = world.idOf(m);
        m.threads = {Thread({{-100.0f, 100.0f}, {-100.0f, 130.0f}}),
                     Thread({{100.0f, 100.0f}, {100.0f, 130.0f}})};
        for (MyceliumThread& thread : m.threads)
            thread.tipDistance = thread.tipMaxDistance;
        if (birchHolds) {
            m.threads[0].totalLength = 30.0f; // held by the birch
            m.threads[0].collidingEntityType = EntityType::Birch;
            m.threads[0].collidingEntityId = birchId;
            m.neighbors.add(EntityType::Birch, birchId, 0);
        } else {
            m.threads[0].totalLength = 1000.0f; // grown to its length, met nothing
        }
        m.threads[1].totalLength = 1000.0f; // grown to its length, met nothing
        m.threads[1].groundwaterIndex = 1;  // so the root rests on it without cutting it
        FitBounds(m);
        world.run(150); // at rest, past a check of the birch
        ASSERT_NE(world.mycelium(mId)._quietThreads, 0u);

        CrossRootWithMyceliums(world.game(), EntityType::Oak, oakId, 7,
                               world.tree(EntityType::Oak, 0).neighbors, vec2(95.0f, 115.0f),
                               vec2(105.0f, 115.0f));
        ASSERT_EQ(world.mycelium(mId).threads[1].collidingEntityId, oakId);
        world.run(200);
        EXPECT_EQ(world.mycelium(mId).threads[1].collidingEntityId, oakId) << "held while the oak stands";

        world.game().entityTypeRecord(EntityType::Oak).removeEntity(&world.tree(EntityType::Oak, 0), false);
        world.run(200);
        const Mycelium& after = world.mycelium(mId);
        EXPECT_EQ(after.threads[1].collidingEntityId, 0u) << "the gone oak let go at a check";
        EXPECT_EQ(after.threads[0].collidingEntityId, birchHolds ? birchId : 0u);
        EXPECT_EQ(after.threads.size(), 2u);
    }
}

// The myceliums' update of one step of a test whose oak goes at step 300; with `fullWalk` the mycelium's
// walk drops its lists first (not a settled mycelium's facts), so it walks every thread.
void UpdateOakGoingAtStep300(FungiTestWorld& world, uint64_t mId, uint64_t oakId, int i, bool fullWalk) {
    if (i == 300) {
        const EntityTypeRecord& oaks = world.game().entityTypeRecord(EntityType::Oak);
        oaks.removeEntity(oaks.findEntity(oakId), true);
    }
    Mycelium& m = world.mycelium(mId);
    if (fullWalk && (m._quietThreads & Mycelium::kListsKept) != 0) m._quietThreads = 0;
    Mycelium::updateContainer(world.game(), world.game().world.untypedContainer(EntityType::Mycelium));
}

// A stopped thread that a root crosses while a later thread grows is checked from then on as a walk
// over every thread checks it, though the walk passes over the stopped threads ahead of the growing
// one while none of their checks was due; it lets the tree go once the tree is gone.
TEST(Mycelium, AThreadARootCrossesAheadOfAGrowingOneIsCheckedAsAFullWalkChecksIt) {
    struct Side {
        FungiTestWorld world;
        uint64_t mId = 0;
        uint64_t birchId = 0;
        uint64_t oakId = 0;
        Side() {
            birchId = world.plant(EntityType::Birch, vec2(-400.0f, 0.0f)).treeId;
            oakId = world.plant(EntityType::Oak, vec2(400.0f, 0.0f)).treeId;
            Mycelium& m = world.spawnMycelium(vec2(0.0f, 100.0f));
            mId = world.idOf(m);
            m.threads = {Thread({{-100.0f, 100.0f}, {-100.0f, 130.0f}}),
                         Thread({{100.0f, 100.0f}, {100.0f, 130.0f}}),
                         Thread({{300.0f, 100.0f}, {300.0f, 130.0f}})}; // the last grows
            for (std::size_t k = 0; k < 2; ++k)
                m.threads[k].tipDistance = m.threads[k].tipMaxDistance;
            m.threads[0].totalLength = 30.0f; // held by the birch, its check due after the other's
            m.threads[0].collidingEntityType = EntityType::Birch;
            m.threads[0].collidingEntityId = birchId;
            m.threads[0].lastCollisionCheckT = 1.5f;
            m.threads[1].totalLength = 1000.0f; // grown to its length, met nothing
            m.threads[1].groundwaterIndex = 1;  // so the root rests on it without cutting it
            m.neighbors.add(EntityType::Birch, birchId, 0);
            FitBounds(m);
        }
        void step(int i, bool fullWalk) {
            world.game().world.t += 1.0f / 60.0f;
            if (i == 100)
                CrossRootWithMyceliums(world.game(), EntityType::Oak, oakId, 7,
                                       world.tree(EntityType::Oak, 0).neighbors, vec2(95.0f, 115.0f),
                                       vec2(105.0f, 115.0f));
            UpdateOakGoingAtStep300(world, mId, oakId, i, fullWalk);
        }
    };
    Side kept;
    Side walked;
    for (int i = 0; i < 600; ++i) {
        kept.step(i, false);
        walked.step(i, true);
        ASSERT_TRUE(SameOutcome(kept.world, kept.mId, walked.world, walked.mId)) << "step " << i;
        if (i == 200)
            EXPECT_EQ(kept.world.mycelium(kept.mId).threads[1].collidingEntityId, kept.oakId)
                << "held while the oak stands";
    }
    const Mycelium& after = kept.world.mycelium(kept.mId);
    EXPECT_EQ(after.threads[1].collidingEntityId, 0u) << "the gone oak let go at a check";
    EXPECT_EQ(after.threads[0].collidingEntityId, kept.birchId);
}

// A thread that stops on a tree while another grows, none stopped before it, has its check fall due
// while the other still grows, and lets the tree go once the tree is gone, as a walk over every thread
// does; so does one that stops after an earlier stopped thread's check has been taken off the list.
TEST(Mycelium, AThreadThatStopsWhileAnotherGrowsIsCheckedAsAFullWalkChecksIt) {
    struct Side {
        FungiTestWorld world;
        uint64_t mId = 0;
        uint64_t oakId = 0;
        Side(bool heldBefore) {
            const uint64_t birchId = world.plant(EntityType::Birch, vec2(-400.0f, 0.0f)).treeId;
            oakId = world.plant(EntityType::Oak, vec2(400.0f, 0.0f)).treeId;
            Mycelium& m = world.spawnMycelium(vec2(0.0f, 100.0f));
            mId = world.idOf(m);
            m.threads = {Thread({{-100.0f, 100.0f}, {-100.0f, 130.0f}}), // held by the birch, or grown out
                         Thread({{100.0f, 100.0f}, {100.0f, 130.0f}}),   // reaches the oak after 90 steps
                         Thread({{300.0f, 100.0f}, {300.0f, 101.0f}})};  // grows on throughout
            m.threads[0].tipDistance = m.threads[0].tipMaxDistance;
            m.threads[0].totalLength = heldBefore ? 30.0f : 1000.0f;
            if (heldBefore) {
                m.threads[0].collidingEntityType = EntityType::Birch;
                m.threads[0].collidingEntityId = birchId;
                m.neighbors.add(EntityType::Birch, birchId, 0);
            }
            m.threads[1].collidingEntityType = EntityType::Oak;
            m.threads[1].collidingEntityId = oakId;
            m.threads[1].groundwaterIndex = 1;
            m.neighbors.add(EntityType::Oak, oakId, 0);
            FitBounds(m);
        }
        void step(int i, bool fullWalk) {
            world.game().world.t += 1.0f / 60.0f;
            UpdateOakGoingAtStep300(world, mId, oakId, i, fullWalk);
        }
    };
    for (const bool heldBefore : {false, true}) {
        SCOPED_TRACE(heldBefore ? "another thread held before" : "no thread held before");
        Side kept(heldBefore);
        Side walked(heldBefore);
        for (int i = 0; i < 600; ++i) {
            kept.step(i, false);
            walked.step(i, true);
            ASSERT_TRUE(SameOutcome(kept.world, kept.mId, walked.world, walked.mId)) << "step " << i;
            if (i == 200) {
                const Mycelium& m = kept.world.mycelium(kept.mId);
                ASSERT_NE(m._quietThreads & Mycelium::kListsKept, 0u) << "the walk keeps its lists";
                EXPECT_EQ(m.threads[1].collidingEntityId, kept.oakId) << "held while the oak stands";
            }
        }
        EXPECT_EQ(kept.world.mycelium(kept.mId).threads[1].collidingEntityId, 0u)
            << "the gone oak let go at a check";
    }
}

// A birch and an oak 800 apart with a mycelium between them, for the tests whose threads they hold.
struct BetweenABirchAndAnOak {
    FungiTestWorld world;
    uint64_t birchId = world.plant(EntityType::Birch, vec2(-400.0f, 0.0f)).treeId;
    uint64_t oakId = world.plant(EntityType::Oak, vec2(400.0f, 0.0f)).treeId;
    uint64_t mId = world.idOf(world.spawnMycelium(vec2(0.0f, 100.0f)));
};

// While a thread grows, the checks of the stopped ones that fall due keep their times in the walk's
// list, and the threads take them only when they are read: looked at seldom, past several checks and
// through the settling once the growth ends, the mycelium comes out as a full walk does. A link dropped
// from the list makes the check search again, though the growing thread's segments add a link before
// the check is due (a pocket of water put in their way), and the thread whose link went grows on.
TEST(Mycelium, AGrowingMyceliumsStoppedThreadsKeepTheirCheckTimesAsAFullWalkDoes) {
    struct Side : BetweenABirchAndAnOak {
        Side() {
            Mycelium& m = world.mycelium(mId);
            m.maxLength = 240.0f; // the growth ends after some fifteen seconds
            m.threads = {Thread({{-100.0f, 100.0f}, {-100.0f, 130.0f}}), // held by the birch
                         Thread({{100.0f, 100.0f}, {100.0f, 130.0f}}),   // held by the oak
                         Thread({{300.0f, 100.0f}, {300.0f, 101.0f}})};  // grows
            const std::pair<EntityType, uint64_t> holds[] = {{EntityType::Birch, birchId},
                                                             {EntityType::Oak, oakId}};
            for (std::size_t k = 0; k < 2; ++k) {
                MyceliumThread& thread = m.threads[k];
                thread.tipDistance = thread.tipMaxDistance;
                thread.totalLength = 30.0f;
                thread.collidingEntityType = holds[k].first;
                thread.collidingEntityId = holds[k].second;
                m.neighbors.add(holds[k].first, holds[k].second, 0);
            }
            FitBounds(m);
        }
        void step(int i, bool fullWalk) {
            world.game().world.t += 1.0f / 60.0f;
            if (i == 400) {
                // Just after a check: the growing threads lay segments into the pocket before the next.
                world.mycelium(mId).neighbors.remove(EntityType::Oak, oakId);
                world.addGroundwater(vec2(300.0f, 200.0f), 400.0f);
            }
            Mycelium& m = world.mycelium(mId);
            if (fullWalk) {
                // Every thread walked, and every check searching the list.
                if ((m._quietThreads & Mycelium::kListsKept) != 0) m._quietThreads = 0;
                m._collisionsLinkedAt = m._collisionsTriedAt = std::numeric_limits<uint64_t>::max();
            }
            Mycelium::updateContainer(world.game(),
                                      world.game().world.untypedContainer(EntityType::Mycelium));
        }
    };
    Side kept;
    Side walked;
    bool timesKept = false;
    for (int i = 0; i < 1500; ++i) {
        kept.step(i, false);
        walked.step(i, true);
        timesKept = timesKept || kept.world.mycelium(kept.mId)._stoppedTimesOwed;
        if (i % 250 != 249) continue;
        ASSERT_TRUE(SameRecord(kept.world, kept.mId, walked.world, walked.mId)) << "step " << i;
        ASSERT_TRUE(SameOutcome(kept.world, kept.mId, walked.world, walked.mId)) << "step " << i;
    }
    EXPECT_TRUE(timesKept) << "the list kept check times";
    const Mycelium& after = kept.world.mycelium(kept.mId);
    EXPECT_EQ(after._quietThreads, after.threads.size()) << "settled";
    EXPECT_NE(after.threads[1].collidingEntityType, EntityType::Oak) << "let the oak go";
    EXPECT_GT(after.threads[1].vertices.size(), 2u) << "grew on";
    EXPECT_EQ(after.threads[0].collidingEntityType, EntityType::Birch) << "still held";
    EXPECT_FALSE(after.neighbors.contains(EntityType::Oak, kept.oakId, 0));
    EXPECT_EQ(after.neighbors.entries.back().entityType, EntityType::Groundwater) << "the segments met water";
}

// Many stopped threads whose checks fall due one by one while another grows, one of them last checked
// ahead of the clock: each check leaves the front of the walk's list and comes back at its time, before
// the one ahead while it is ahead, and the mycelium comes out at every step as a full walk does,
// through the oak's going and the checks that then search the list and let it go.
TEST(Mycelium, AGrowingMyceliumsStoppedThreadsDueOneByOneAreCheckedAsAFullWalkChecksThem) {
    constexpr int kStopped = 13;
    struct Side : BetweenABirchAndAnOak {
        Side() {
            Mycelium& m = world.mycelium(mId);
            m.threads.clear();
            const float t = world.game().world.t;
            for (int k = 0; k < kStopped; ++k) {
                const float x = -300.0f + 20.0f * static_cast<float>(k);
                MyceliumThread thread = Thread({{x, 100.0f}, {x, 130.0f}});
                thread.tipDistance = thread.tipMaxDistance;
                thread.totalLength = 30.0f;
                thread.collidingEntityType = k % 2 == 0 ? EntityType::Birch : EntityType::Oak;
                thread.collidingEntityId = k % 2 == 0 ? birchId : oakId;
                // Apart by more than a step, so they fall due one at a time; the last ahead of the clock.
                thread.lastCollisionCheckT = k + 1 == kStopped ? t + 3.0f : t - 0.15f * static_cast<float>(k);
                m.threads.push_back(thread);
            }
            // Reaches the birch after some ninety steps, its last check older than every one gone from
            // the list by then: it joins the list at its front.
            MyceliumThread late = Thread({{-40.0f, 100.0f}, {-40.0f, 130.0f}});
            late.collidingEntityType = EntityType::Birch;
            late.collidingEntityId = birchId;
            late.lastCollisionCheckT = t - 1.9f;
            m.threads.push_back(late);
            m.threads.push_back(Thread({{300.0f, 100.0f}, {300.0f, 101.0f}})); // grows on throughout
            m.neighbors.add(EntityType::Birch, birchId, 0);
            m.neighbors.add(EntityType::Oak, oakId, 0);
            FitBounds(m);
        }
        void step(int i, bool fullWalk) {
            world.game().world.t += 1.0f / 60.0f;
            UpdateOakGoingAtStep300(world, mId, oakId, i, fullWalk);
        }
    };
    Side kept;
    Side walked;
    bool droppedAhead = false;
    for (int i = 0; i < 600; ++i) {
        kept.step(i, false);
        walked.step(i, true);
        droppedAhead = droppedAhead || kept.world.mycelium(kept.mId)._stoppedHead != 0;
        ASSERT_TRUE(SameOutcome(kept.world, kept.mId, walked.world, walked.mId)) << "step " << i;
        if (i % 100 == 99)
            ASSERT_TRUE(SameRecord(kept.world, kept.mId, walked.world, walked.mId)) << "step " << i;
    }
    EXPECT_TRUE(droppedAhead) << "the list kept checks gone before its front";
    const Mycelium& after = kept.world.mycelium(kept.mId);
    ASSERT_NE(after._quietThreads & Mycelium::kListsKept, 0u) << "still growing";
    EXPECT_EQ(after.threads[kStopped].collidingEntityType, EntityType::Birch) << "the late one held";
    for (int k = 0; k < kStopped; ++k) {
        const EntityType held = after.threads[static_cast<std::size_t>(k)].collidingEntityType;
        if (k % 2 == 0)
            EXPECT_EQ(held, EntityType::Birch) << "thread " << k << " still held";
        else
            EXPECT_NE(held, EntityType::Oak) << "thread " << k << " let the gone oak go";
    }
}

// The steps a growing thread's tip is left to take alone never reach one that lays a segment or stops
// the thread: checked against the float sums themselves, where they round most (far from zero, where a
// step rounds up to a whole grid's spacing) and where the step is not one a tip can take.
TEST(Mycelium, TheStepsLeftToATipNeverReachOneThatLaysOrStops) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float tip, tipMax, total, maxLength, distance;
        bool near; // whether the count leaves at most a few steps before the first that does more
    } cases[] = {
        {"an ordinary segment", 0.0f, 30.0f, 100.0f, 600.0f, 20.0f / 60.0f, true},
        {"just short of the segment's end", 29.5f, 30.0f, 100.0f, 600.0f, 0.1f, true},
        {"the length runs out first", 0.0f, 30.0f, 590.0f, 600.0f, 0.25f, true},
        {"a length far from zero", 0.0f, 30.0f, 5.0e6f, 5.0e6f + 20.0f, 0.3f, false},
        {"a tip far from zero", 5.0e6f, 5.0e6f + 30.0f, 0.0f, 600.0f, 0.3f, false},
        {"negative sums rising", -40.0f, -10.0f, -50.0f, 600.0f, 0.3f, true},
        {"already at the end", 30.0f, 30.0f, 100.0f, 600.0f, 0.3f, true},
        {"already past the length", 0.0f, 30.0f, 700.0f, 600.0f, 0.3f, true},
        {"no step", 0.0f, 30.0f, 100.0f, 600.0f, 0.0f, true},
        {"a step backwards", 0.0f, 30.0f, 100.0f, 600.0f, -0.3f, true},
        {"a step below the normal numbers", 0.0f, 30.0f, 100.0f, 600.0f, 1e-40f, true},
        {"a step not a number", 0.0f, 30.0f, 100.0f, 600.0f, nan, true},
        {"a length without end", 0.0f, 30.0f, 100.0f, inf, 0.3f, false},
        {"a tip not a number", nan, 30.0f, 100.0f, 600.0f, 0.3f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t steps = TipOnlySteps(c.tip, c.tipMax, c.total, c.maxLength, c.distance);
        // The first step, counted from 1, after which the tip has reached its end or the length has
        // passed the mycelium's (as the walk's `advanceTip` sums).
        float tip = c.tip;
        float total = c.total;
        uint32_t first = 0;
        for (uint32_t j = 1; j <= 100000 && first == 0; ++j) {
            tip += c.distance;
            total += c.distance;
            if (!(tip < c.tipMax) || total > c.maxLength) first = j;
        }
        if (first == 0) first = 100001;
        EXPECT_LT(steps, first);
        if (c.near && first > 1 && first <= 100000) EXPECT_GE(steps + 4, first);
    }
}

// Along a segment, with steps whose sums are exact, the count falls by one at every step the tip
// takes and is every step the sums allow, near the end as well: the step that reaches the segment's
// end comes right after the last one counted (the one after that for the length, which must pass the
// mycelium's and is counted only while strictly within it), until none is left.
TEST(Mycelium, TheStepsLeftToATipFallByOneAtEveryStepToNone) {
    const struct {
        const char* name;
        float tip, tipMax, total, maxLength;
        uint32_t gap; // between the count and the first step that does more
    } cases[] = {
        {"the segment's end comes first", 0.0f, 30.0f, 100.0f, 600.0f, 1},
        {"the length runs out first", 0.0f, 30.0f, 590.0f, 600.0f, 2},
    };
    const float distance = 0.25f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether a step that leaves the tip and the length there lays or stops (as `advanceTip`).
        const auto doesMore = [&](float tip, float total) {
            return !(tip < c.tipMax) || total > c.maxLength;
        };
        float tip = c.tip;
        float total = c.total;
        for (int taken = 0; !doesMore(tip, total); ++taken) {
            uint32_t first = 1;
            for (float t = tip + distance, l = total + distance; !doesMore(t, l);
                 t += distance, l += distance)
                ++first;
            EXPECT_EQ(TipOnlySteps(tip, c.tipMax, total, c.maxLength, distance),
                      first > c.gap ? first - c.gap : 0u)
                << "after " << taken << " steps";
            tip += distance;
            total += distance;
        }
    }
}

// The pass lets a growing mycelium's steps go by while they would only move its tips on, and the tips
// owe them: two chanterelles whose myceliums meet, grown once so and once with every step walked, come
// out the same at every look, however many steps were owed. So they do when the tips' clock runs over
// the top of its type meanwhile, as the order of the due steps does not, and when the step's length
// changes for a while to one long enough that tips far from their segments' ends lay at once.
TEST(Mycelium, StepsLeftToTheTipsComeOutAsStepsWalked) {
    const struct {
        const char* name;
        uint32_t clock;
        float longStep; // the step's length from step 40 to step 80 (0: the usual one)
    } cases[] = {{"the clock from zero", 0, 0.0f},
                 {"the clock running over", std::numeric_limits<uint32_t>::max() - 400u, 0.0f},
                 {"the step's length changing", 0, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FungiTestWorld kept;
        FungiTestWorld walked;
        for (FungiTestWorld* world : {&kept, &walked}) {
            world->spawnChanterelle(vec2(0.0f, 0.0f));
            world->spawnChanterelle(vec2(140.0f, 0.0f));
        }
        EntityVectorV2& keptMyceliums = kept.container(EntityType::Mycelium);
        EntityVectorV2& walkedMyceliums = walked.container(EntityType::Mycelium);
        for (int k = 0; k < keptMyceliums.size(); ++k)
            keptMyceliums.at<Mycelium>(k)._tipClock = c.clock;
        const float stepLength = kept.game().stepLength;
        uint32_t mostOwed = 0;
        for (int i = 0; i < 60 * 25; ++i) {
            if (c.longStep > 0.0f && (i == 40 || i == 80))
                for (FungiTestWorld* world : {&kept, &walked})
                    world->game().stepLength = i == 40 ? c.longStep : stepLength;
            kept.step();
            for (int k = 0; k < walkedMyceliums.size(); ++k)
                walkedMyceliums.at<Mycelium>(k)._quietThreads = 0; // every thread walked
            walked.step();
            ASSERT_EQ(keptMyceliums.size(), walkedMyceliums.size());
            for (int k = 0; k < keptMyceliums.size(); ++k) {
                const Mycelium& m = keptMyceliums.at<Mycelium>(k);
                for (const MyceliumTip& tip : m._growingTips)
                    mostOwed = std::max(mostOwed, m._tipClock - tip.settledAt);
            }
            // Looked at now and then, so that owed steps pile up between.
            if (i % 37 != 36) continue;
            for (int k = 0; k < keptMyceliums.size(); ++k) {
                const uint64_t id = keptMyceliums.idOfEntityAtIndex(k);
                if (k == 0) ASSERT_TRUE(SameRecord(kept, id, walked, id)) << "step " << i;
                ASSERT_TRUE(SameOutcome(kept, id, walked, id)) << "step " << i << ", mycelium " << k;
            }
        }
        EXPECT_GT(mostOwed, 5u) << "the pass let steps go by";
        EXPECT_GT(keptMyceliums.at<Mycelium>(0).threads.size(), 8u);
        EXPECT_FALSE(keptMyceliums.at<Mycelium>(0).neighbors.empty()) << "the two met";
    }
}

// The box of every thread taken in thread order, as the mycelium's box is defined.
std::pair<vec2, vec2> BoxOfEveryThread(const Mycelium& m) {
    vec2 lo(std::numeric_limits<float>::max());
    vec2 hi(-std::numeric_limits<float>::max());
    for (const MyceliumThread& t : m.threads) {
        lo = glm::min(lo, t.boundsMin);
        hi = glm::max(hi, t.boundsMax);
    }
    return {lo, hi};
}

bool SameBits(vec2 a, vec2 b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The first crossing by a walk over every thread whose box the segment's meets, as findThreadCrossing
// answers.
std::pair<int32_t, int32_t> CrossingOfEveryThread(const Mycelium& m, vec2 start, vec2 end,
                                                  float& outDistance) {
    const vec2 along = end - start;
    const float length = glm::length(along);
    const vec2 unit = length > 0.0f ? along / length : vec2(0.0f, 1.0f);
    for (std::size_t i = 0; i < m.threads.size(); ++i) {
        const MyceliumThread& thread = m.threads[i];
        if (!BoxesOverlap(glm::min(start, end), glm::max(start, end), thread.boundsMin, thread.boundsMax))
            continue;
        const std::vector<vec2>& v = thread.vertices;
        for (std::size_t j = 1; j < v.size(); ++j) {
            if (!SegmentsIntersect(start, end, v[j - 1], v[j])) continue;
            float t = SegmentIntersection(start, unit, v[j - 1], v[j]);
            if (t < 0.0f) t = glm::length(v[j - 1] - start) <= glm::length(v[j] - start) ? 0.0f : 1.0f;
            outDistance = glm::length(v[j - 1] * (1.0f - t) + v[j] * t - start);
            return {static_cast<int32_t>(i), static_cast<int32_t>(j)};
        }
    }
    return {-1, -1};
}

// Segments across and along every thread segment, through its ends and beyond the mycelium, and ones
// longer than the index's table is wide.
::testing::AssertionResult CrossingsAsEveryThreadGives(const Mycelium& m) {
    const float table = MyceliumThreadIndex::kCellSize * static_cast<float>(MyceliumThreadIndex::kBuckets);
    std::vector<std::pair<vec2, vec2>> questions = {{m.boundsMin, m.boundsMax},
                                                    {m.boundsMax, m.boundsMin},
                                                    {m.boundsMin - vec2(50.0f), m.boundsMin - vec2(10.0f)},
                                                    {m.boundsMin - vec2(table), m.boundsMax + vec2(table)},
                                                    {m.boundsMin + vec2(table), m.boundsMax + vec2(table)}};
    for (const MyceliumThread& t : m.threads) {
        for (std::size_t j = 1; j < t.vertices.size(); ++j) {
            const vec2 a = t.vertices[j - 1];
            const vec2 b = t.vertices[j];
            const vec2 middle = (a + b) * 0.5f;
            const vec2 across(a.y - b.y, b.x - a.x);
            questions.push_back({middle - across, middle + across});
            questions.push_back({b + across * 0.01f, b - across * 0.01f});
            questions.push_back({a, b});
            questions.push_back({middle + across * 0.3f, middle + across * 2.0f}); // beside it
        }
    }
    for (const auto& [start, end] : questions) {
        float kept = -1.0f;
        float walked = -1.0f;
        const auto found = m.findThreadCrossing(start, end, kept);
        const auto expected = CrossingOfEveryThread(m, start, end, walked);
        if (found != expected || kept != walked)
            return ::testing::AssertionFailure()
                   << "(" << start.x << ", " << start.y << ")-(" << end.x << ", " << end.y
                   << ") finds thread " << found.first << " segment " << found.second
                   << ", a walk over every thread " << expected.first << " segment " << expected.second;
    }
    return ::testing::AssertionSuccess();
}

// The index a mycelium keeps of where its threads lie answers as the threads do, through growth (a lay
// grows its thread's box, a fork joins), a move, a cut and a read.
TEST(Mycelium, ItsThreadIndexAnswersAsEveryThreadDoes) {
    FungiTestWorld world;
    world.spawnChanterelle(vec2(0.0f, 0.0f));
    world.spawnChanterelle(vec2(140.0f, 0.0f));
    EntityVectorV2& myceliums = world.container(EntityType::Mycelium);
    const auto check = [&](const std::string& when) {
        for (int k = 0; k < myceliums.size(); ++k) {
            const Mycelium& m = myceliums.at<Mycelium>(k);
            const auto [lo, hi] = BoxOfEveryThread(m);
            EXPECT_TRUE(SameBits(m.boundsMin, lo) && SameBits(m.boundsMax, hi)) << when << ", mycelium " << k;
            EXPECT_TRUE(CrossingsAsEveryThreadGives(m)) << when << ", mycelium " << k;
        }
    };
    for (int i = 0; i < 60 * 12; ++i) {
        world.step();
        if (i % 90 == 89) check("step " + std::to_string(i));
    }
    Mycelium& m = myceliums.at<Mycelium>(0);
    ASSERT_GT(m.threads.size(), 2 * MyceliumThreadIndex::kGridFrom);

    m.translate(vec2(300.0f, -20.0f));
    check("moved");
    // The last thread, so that the count stays: only its box tells the cut.
    const auto last = static_cast<int32_t>(m.threads.size()) - 1;
    const std::vector<vec2>& vertices = m.threads.back().vertices;
    m.cutThread(last, 1, (vertices[0] + vertices[1]) * 0.5f);
    m.fitBoundsToThreads();
    check("cut");
    m.cutThread(0, 1, (m.threads[0].vertices[0] + m.threads[0].vertices[1]) * 0.5f);
    world.step();
    check("cut back to a stub");
    rapidjson::Document document;
    const JSONValue record = m.JSONRepresentation(document.GetAllocator(), world.game());
    Mycelium& read = world.spawnMycelium(vec2(0.0f, 0.0f));
    read.setupFromJSON(record, world.game());
    read.fitBoundsToThreads();
    check("read");

    // A cut that leaves the count as it was and takes the mycelium's far end away.
    Mycelium& small = world.spawnMycelium(vec2(0.0f, 0.0f));
    small.threads = {Thread({{0.0f, 0.0f}, {0.0f, 30.0f}}),
                     Thread({{0.0f, 0.0f}, {40.0f, 30.0f}, {80.0f, 60.0f}})};
    FitBounds(small);
    small.fitBoundsToThreads();
    small.cutThread(1, 1, vec2(20.0f, 15.0f));
    small.fitBoundsToThreads();
    EXPECT_EQ(small.boundsMax, vec2(20.0f, 30.0f));
    check("cut to a shorter box");
}

// Threads placed where the index's grid has its edges: on the cells' sides, on zeros of both signs and
// parts of a cell below zero, a table's width apart (in one bucket), wider than the table, far out, with a
// side that is not a number or sides the wrong way round, more of them by one cell than an answer holds, and
// a box grown across cells after the build. Each question's first crossing is the walk's, and the thread
// named finds it (-1: none). Short threads far from every question follow a case's own, so the mycelium has
// enough for a grid.
TEST(Mycelium, ItsThreadIndexAnswersAsEveryThreadDoesWhereTheGridHasEdges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float table = MyceliumThreadIndex::kCellSize * static_cast<float>(MyceliumThreadIndex::kBuckets);
    struct Question {
        vec2 start;
        vec2 end;
        int32_t thread;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<vec2>> threads;
        std::function<void(Mycelium&)> edit; // after the index is built
        std::vector<Question> questions;
    };
    // Short threads side by side in one cell, each crossed by a line across at its own x.
    const auto crowded = [](int count) {
        std::vector<std::vector<vec2>> threads;
        for (int k = 0; k < count; ++k) {
            const float x = 1.0f + 0.05f * static_cast<float>(k);
            threads.push_back({{x, 2.0f}, {x + 0.02f, 20.0f}});
        }
        return threads;
    };
    const std::vector<Case> cases = {
        {"boxes on the cells' sides",
         {{{32.0f, 0.0f}, {64.0f, 32.0f}}, {{-32.0f, -64.0f}, {0.0f, -32.0f}}},
         nullptr,
         {{{32.0f, 32.0f}, {64.0f, 0.0f}, 0},
          {{64.0f, 32.0f}, {96.0f, 64.0f}, -1},
          {{-32.0f, -32.0f}, {0.0f, -64.0f}, 1},
          {{0.0f, -32.0f}, {0.0f, 0.0f}, -1}}},
        {"sides of both signs of zero and parts of a cell below zero",
         {{{-0.0f, -0.5f}, {-31.5f, -33.0f}}, {{0.0f, 0.0f}, {0.5f, 31.5f}}},
         nullptr,
         {{{-16.0f, -40.0f}, {-16.0f, -0.25f}, 0},
          {{-0.0f, 10.0f}, {1.0f, 10.0f}, 1},
          {{-0.5f, -0.0f}, {-0.5f, -1.0f}, -1}}},
        {"a table's width apart, in one bucket, the later one crossed",
         {{{table, 0.0f}, {table + 20.0f, 20.0f}}, {{0.0f, 0.0f}, {20.0f, 20.0f}}},
         nullptr,
         {{{0.0f, 20.0f}, {20.0f, 0.0f}, 1}, {{table, 20.0f}, {table + 20.0f, 0.0f}, 0}}},
        {"two crossed in one cell: the first in thread order",
         {{{0.0f, 0.0f}, {5.0f, 5.0f}},
          {{0.0f, 10.0f}, {5.0f, 5.0f}, {20.0f, 0.0f}},
          {{0.0f, 2.0f}, {9.0f, 2.0f}}},
         nullptr,
         {{{1.0f, 0.0f}, {1.0f, 9.0f}, 0},
          {{3.0f, 0.0f}, {3.0f, 9.0f}, 0},
          {{15.0f, 0.0f}, {15.0f, 4.0f}, 1}}},
        {"a thread wider than the table",
         {{{-0.6f * table, 0.0f}, {0.6f * table, 10.0f}}, {{0.0f, 20.0f}, {0.0f, 40.0f}}},
         nullptr,
         {{{0.0f, -5.0f}, {0.0f, 30.0f}, 0}, {{0.5f * table, -5.0f}, {0.5f * table, 15.0f}, 0}}},
        {"a vertex far out",
         {{{0.0f, 20.0f}, {10.0f, 20.0f}}, {{0.0f, 0.0f}, {3.0e8f, 0.0f}}},
         nullptr,
         {{{5.0f, -5.0f}, {5.0f, 5.0f}, 1},
          {{2.0e8f, -5.0f}, {2.0e8f, 5.0f}, 1},
          {{5.0f, 30.0f}, {5.0f, 10.0f}, 0}}},
        {"a side that is not a number",
         {{{0.0f, 0.0f}, {10.0f, 10.0f}}, {{0.0f, 10.0f}, {10.0f, 0.0f}}},
         [nan](Mycelium& m) {
             m.threads[0].boundsMin.x = nan;
             m.forgetThreadIndex();
         },
         {{{5.0f, 0.0f}, {5.0f, 10.0f}, 1}}},
        {"sides the wrong way round",
         {{{0.0f, 0.0f}, {100.0f, 100.0f}}, {{0.0f, 100.0f}, {100.0f, 0.0f}}},
         [](Mycelium& m) {
             std::swap(m.threads[0].boundsMin, m.threads[0].boundsMax);
             m.forgetThreadIndex();
         },
         {{{-1.0f, 101.0f}, {101.0f, -1.0f}, 0}, {{50.0f, 0.0f}, {50.0f, 100.0f}, 1}}},
        {"more threads in a cell than an answer holds",
         crowded(MyceliumThreadIndex::Candidates::kMost + 40),
         nullptr,
         {{{0.0f, 10.0f}, {30.0f, 10.0f}, 0}, {{5.01f, 1.0f}, {5.01f, 25.0f}, 80}}},
        {"as many threads in a cell as an answer holds, listed last first",
         crowded(MyceliumThreadIndex::Candidates::kMost),
         nullptr,
         {{{0.0f, 10.0f}, {30.0f, 10.0f}, 0}, {{3.01f, 1.0f}, {3.01f, 25.0f}, 40}}},
        {"a box grown across cells and a fork appended after the build (thread 2)",
         {{{0.0f, 0.0f}, {10.0f, 10.0f}}, {{200.0f, 0.0f}, {210.0f, 10.0f}}},
         [](Mycelium& m) {
             m.threads[0].vertices.push_back({100.0f, 100.0f});
             m.threads[0].updateBounds();
             m.noteThreadBoxGrown(0);
             m.threads.push_back(Thread({{100.0f, 100.0f}, {-50.0f, 130.0f}}, 0, 2));
             ASSERT_EQ(m.threads.size(), MyceliumThreadIndex::kGridFrom + 1);
             m.noteThreadBoxGrown(m.threads.size() - 1);
         },
         {{{60.0f, 40.0f}, {40.0f, 60.0f}, 0},
          {{0.0f, 110.0f}, {0.0f, 130.0f}, 2},
          {{205.0f, 0.0f}, {205.0f, 20.0f}, 1}}},
    };
    for (const Case& c : cases) {
        Mycelium m;
        for (const std::vector<vec2>& vertices : c.threads)
            m.threads.push_back(Thread(vertices));
        const auto own = static_cast<int32_t>(m.threads.size());
        while (m.threads.size() < MyceliumThreadIndex::kGridFrom) {
            const float x = -3000.0f - 10.0f * static_cast<float>(m.threads.size());
            m.threads.push_back(Thread({{x, -3000.0f}, {x + 5.0f, -3005.0f}}));
        }
        const auto fillers = static_cast<int32_t>(m.threads.size()) - own;
        FitBounds(m);
        m.fitBoundsToThreads(); // builds the index
        if (c.edit) c.edit(m);
        for (const Question& q : c.questions) {
            float kept = -1.0f;
            float walked = -1.0f;
            const auto found = m.findThreadCrossing(q.start, q.end, kept);
            EXPECT_EQ(found, CrossingOfEveryThread(m, q.start, q.end, walked)) << c.name;
            EXPECT_EQ(kept, walked) << c.name;
            // A thread the edit appended comes after the fillers.
            EXPECT_EQ(found.first, q.thread < own ? q.thread : q.thread + fillers)
                << c.name << ": (" << q.start.x << ", " << q.start.y << ")";
        }
        EXPECT_TRUE(CrossingsAsEveryThreadGives(m)) << c.name;
    }
}

// Threads on a small lattice, whose segments lie along one another, meet end to end, touch at a point,
// double back and shrink to a point, and one with a vertex that is not a number: every question from
// a lattice point to another (or to itself) finds the crossing a walk with SegmentsIntersect finds.
TEST(Mycelium, ItsCrossingTestAnswersAsSegmentsIntersectOnALattice) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<std::vector<vec2>>> shapes = {
        {{{0.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 3.0f}}, {{0.0f, 3.0f}, {3.0f, 0.0f}}},
        {{{0.0f, 1.0f}, {2.0f, 1.0f}, {2.0f, 1.0f}, {3.0f, 1.0f}},
         {{1.0f, 0.0f}, {1.0f, 3.0f}, {1.0f, 2.0f}}},
        {{{2.0f, 2.0f}, {2.0f, 2.0f}}, {{3.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 3.0f}, {3.0f, 3.0f}}},
        {{{0.0f, 2.0f}, {nan, 1.0f}, {3.0f, 2.0f}}, {{1.0f, 3.0f}, {2.0f, 0.0f}}},
    };
    std::vector<vec2> points;
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x)
            points.push_back(vec2(static_cast<float>(x), static_cast<float>(y)));
    points.push_back({0.5f, 0.5f});
    points.push_back({1.5f, 1.0f});
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        Mycelium m;
        for (const std::vector<vec2>& vertices : shapes[s]) {
            MyceliumThread thread;
            thread.vertices = vertices;
            thread.updateBounds();
            m.threads.push_back(thread);
        }
        FitBounds(m);
        int found = 0;
        for (const vec2 start : points) {
            for (const vec2 end : points) {
                float kept = -1.0f;
                float walked = -1.0f;
                const auto answer = m.findThreadCrossing(start, end, kept);
                const auto expected = CrossingOfEveryThread(m, start, end, walked);
                EXPECT_EQ(answer, expected) << "shape " << s << ": (" << start.x << ", " << start.y << ")-("
                                            << end.x << ", " << end.y << ")";
                EXPECT_TRUE(SameBits(vec2(kept), vec2(walked))) << "shape " << s;
                found += answer.first != -1 ? 1 : 0;
            }
        }
        EXPECT_GT(found, 0) << "shape " << s;
    }
}

// The index's box is the mycelium's box bit for bit: zeros of both signs (the first of equal sides
// stays), sides that are not numbers and infinite ones, as the index is built and as a grown thread's
// box is taken in.
TEST(Mycelium, ItsBoxFromTheIndexIsTheBoxOfEveryThreadBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Grown {
        std::size_t thread;
        vec2 min;
        vec2 max;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<vec2, vec2>> boxes;
        std::vector<Grown> growth;
    };
    const std::vector<Case> cases = {
        {"a later thread holds a zero, an earlier one grows to the other zero",
         {{{1.0f, 1.0f}, {2.0f, 2.0f}}, {{-0.0f, -0.0f}, {0.0f, 0.0f}}, {{3.0f, 3.0f}, {4.0f, 4.0f}}},
         {{0, {0.0f, 0.0f}, {2.0f, 2.0f}}}},
        {"an earlier thread holds a zero, a later one grows to the other zero",
         {{{-0.0f, 0.0f}, {-0.0f, 0.0f}}, {{5.0f, 5.0f}, {6.0f, 6.0f}}},
         {{1, {0.0f, -0.0f}, {6.0f, 6.0f}}}},
        {"sides that are not numbers are passed over",
         {{{nan, 1.0f}, {nan, 2.0f}}, {{-3.0f, nan}, {3.0f, nan}}, {{nan, nan}, {nan, nan}}},
         {{2, {nan, -7.0f}, {nan, 7.0f}}}},
        {"infinite sides and the largest finite ones",
         {{{-inf, 1.0f}, {inf, 2.0f}},
          {{3.0f, 3.0f}, {3.4e38f, 4.0f}},
          {{inf, inf}, {-inf, -inf}},
          {{-3.4e38f, -3.4e38f}, {3.4e38f, 3.4e38f}}},
         {{1, {-3.4e38f, 3.0f}, {3.4e38f, inf}}}},
        {"growth of earlier and later threads",
         {{{0.0f, 0.0f}, {1.0f, 1.0f}},
          {{2.0f, 2.0f}, {3.0f, 3.0f}},
          {{4.0f, 4.0f}, {5.0f, 5.0f}},
          {{6.0f, 6.0f}, {7.0f, 7.0f}},
          {{8.0f, 8.0f}, {9.0f, 9.0f}},
          {{-0.0f, 0.0f}, {10.0f, 10.0f}}},
         {{4, {0.0f, -1.0f}, {9.0f, 9.0f}},
          {3, {-5.0f, 6.0f}, {20.0f, 7.0f}},
          {5, {-6.0f, 0.0f}, {10.0f, 11.0f}}}},
    };
    for (const Case& c : cases) {
        Mycelium m;
        for (const auto& [lo, hi] : c.boxes) {
            MyceliumThread thread;
            thread.boundsMin = lo;
            thread.boundsMax = hi;
            m.threads.push_back(thread);
        }
        const auto expectSame = [&](const std::string& when) {
            m.fitBoundsToThreads();
            const auto [lo, hi] = BoxOfEveryThread(m);
            EXPECT_TRUE(SameBits(m.boundsMin, lo)) << c.name << ", " << when;
            EXPECT_TRUE(SameBits(m.boundsMax, hi)) << c.name << ", " << when;
        };
        expectSame("made");
        for (const Grown& g : c.growth) {
            m.threads[g.thread].boundsMin = g.min;
            m.threads[g.thread].boundsMax = g.max;
            m.noteThreadBoxGrown(g.thread);
            expectSame("thread " + std::to_string(g.thread) + " grown");
        }
        // A thread appended, as a lay appends its fork.
        MyceliumThread fork;
        fork.boundsMin = vec2(-0.0f, -100.0f);
        fork.boundsMax = vec2(0.0f, 100.0f);
        m.threads.push_back(fork);
        m.noteThreadBoxGrown(m.threads.size() - 1);
        expectSame("a fork appended");
    }
}

TEST(Mycelium, GrowingForAWhileKeepsOneSoundUndergroundStructure) {
    FungiTestWorld world;
    world.spawnChanterelle(vec2(0.0f, 0.0f));
    world.run(60 * 20);
    const Mycelium& m = world.container(EntityType::Mycelium).at<Mycelium>(0);
    EXPECT_GT(m.threads.size(), 8u);
    EXPECT_EQ(ThreadStructureFault(m), "");
    for (const MyceliumThread& t : m.threads) {
        for (const vec2& v : t.vertices)
            EXPECT_GE(v.y, -2.0f) << "a laid vertex is never more than 2 above the surface";
        EXPECT_LE(t.totalLength, m.maxLength + 18.0f) << "a fork inherits at most half a segment more";
    }
    EXPECT_LT(m.boundsMin.x, m.boundsMax.x);
    EXPECT_GT(m.boundsMax.y, 60.0f);
}

} // namespace
} // namespace Process::testing
