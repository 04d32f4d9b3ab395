// The seeds' update pass visits only the seeds with something to do in a step, lets the seeds that find
// everything as it was sleep until their branch changes, and a seed keeps where its tree and branch
// stood; none of it may change what happens. Two worlds built alike, one of them updating every seed in
// every step (where no seed sleeps), stay alike seed for seed and step for step through additions,
// removals, a lost branch, a load, a removed tree, the willows' late season and every change to a
// branch that wakes its seeds.
#include "entities/trees/TreeTestWorld.h"

#include "container/EntityRange.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "container/EntityVectorInvariants.h"
#include "container/PendingDeletions.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/SeedIndex.h"
#include "registry/EntityTypeRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

class SeedWorld {
  public:
    // `hung` seeds at first: the pass reads the keys of a few hundred seeds at a time, so a world of
    // more reads some of them and leaves the rest.
    explicit SeedWorld(bool everySeedEveryStep, int hung = 60) : firstHung(hung) {
        Tree::nextUpdateBucket = 0;
        world.flatGround(0.0f, -4000.0f, 4000.0f);
        // Without the kind's own pass the step calls every seed's update, as it does for other kinds.
        if (everySeedEveryStep) world.game().entityTypeRecord(EntityType::Seed).updateAll = nullptr;
        // Two oaks, so that removing the first moves the second, whose seeds keep its old index.
        for (const float x : {-1500.0f, 0.0f, 1500.0f}) {
            const EntityType species = x > 0.0f ? EntityType::Willow : EntityType::Oak;
            world.plant(species, vec2(x, 0.0f)).stem().length = 300.0f;
        }
        // Just before the willows' seeds begin to go.
        world.startAt(0.548f);
        hangSeeds(0, hung);
    }

    EntityVectorV2& seeds() { return world.container(EntityType::Seed); }
    EntityVectorV2& flying() { return world.container(EntityType::FlyingSeed); }

    // Seeds of every sort: resting in their slots, out of reach of their branch, letting go by
    // themselves soon, with a flower head that is gone, and willows' seeds whose end comes in the run.
    void hangSeeds(int from, int count) {
        for (int i = from; i < from + count; ++i) {
            Tree& tree = i % 3 == 0 ? world.tree(EntityType::Willow, 0) : world.tree(EntityType::Oak, 1);
            Seed& seed = seeds().addEntity<Seed>();
            seed.treeEntityType = tree.treeEntityType;
            seed.treeId = tree.treeId;
            seed.branchId = tree.treeBranches.idOfEntityAtIndex(0);
            seed.branchOffset = 10.0f + static_cast<float>((i * 37) % 330);
            seed.randomSeed = static_cast<float>(i % 3 == 0 ? (i * 97) % 1200 : (i * 911) % 5000);
            if (i % 11 == 0) {
                seed.autoRelease = true;
                seed.age = 59.0f + 0.02f * static_cast<float>(i);
            }
            if (i % 13 == 0) seed.flowerHeadId = 12345;
            tree.stem().seedIds.push_back(seeds().lastEntityId());
        }
    }

    // What a step leaves of the seeds and of the flying seeds they let go, exactly.
    std::string digest() {
        std::ostringstream out;
        auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
        for (int i = 0; i < seeds().size(); ++i) {
            const Seed& s = seeds().at<Seed>(i);
            out << seeds().idOfEntityAtIndex(i) << ' ' << bits(s.age) << ' ' << bits(s.energy) << ' '
                << bits(s.position.x) << ' ' << bits(s.position.y) << ' ' << s.firstUncountedFrame << ' '
                << s.nextLookAsOf(world.game().world.frameNumber) << ' ' << s.flowerHeadId << '\n';
        }
        for (int i = 0; i < flying().size(); ++i) {
            const FlyingSeed& s = flying().at<FlyingSeed>(i);
            out << "flying " << bits(s.position.x) << ' ' << bits(s.position.y) << '\n';
        }
        return out.str();
    }

    // The same changes at the same steps in either world.
    void change(int step) {
        TreeGameState& state = world.game();
        if (step == 40) hangSeeds(firstHung, 12);
        if (step == 70) {
            EntityTypeRecord& record = state.entityTypeRecord(EntityType::Seed);
            record.removeEntity(&seeds().at<Seed>(3), true);
            record.removeEntity(&seeds().at<Seed>(0), true);
            seeds().markEntityForDeletion<Seed>(seeds().at<Seed>(5));
        }
        if (step == 100) {
            seeds().at<Seed>(7).branchId = 999999;
            WakeHangingSeed(seeds(), seeds().idOfEntityAtIndex(7));
        }
        if (step == 130) {
            rapidjson::Document document;
            const JSONValue saved = seeds().JSONRepresentation(document.GetAllocator(), state);
            seeds().setupFromJSON(saved, state);
        }
        if (step == 160)
            world.container(EntityType::Oak).markEntityForDeletion<Tree>(world.tree(EntityType::Oak, 0));
    }

    int firstHung = 0;
    TreeTestWorld world;
};

// Steps a world that updates every seed and one that runs the seeds' pass, `start` steps on, with the
// same changes, and expects them alike after every step.
void ExpectScheduledLikeEverySeed(uint64_t start, int hung = 60) {
    SCOPED_TRACE(start);
    SCOPED_TRACE(hung);
    constexpr int kSteps = 300;
    // One world after the other: trees take their update slots from a count the process shares.
    std::vector<std::string> expected;
    {
        SeedWorld everySeed(true, hung);
        everySeed.world.game().world.frameNumber += start;
        for (int step = 0; step < kSteps; ++step) {
            everySeed.change(step);
            everySeed.world.step();
            expected.push_back(everySeed.digest());
        }
    }
    SeedWorld scheduled(false, hung);
    scheduled.world.game().world.frameNumber += start;
    ASSERT_TRUE(scheduled.world.game().entityTypeRecord(EntityType::Seed).updateAll);
    for (int step = 0; step < kSteps; ++step) {
        scheduled.change(step);
        scheduled.world.step();
        ASSERT_EQ(VerifyEntityVectorInvariants(scheduled.seeds()), "") << "after step " << step;
        ASSERT_EQ(scheduled.digest(), expected[static_cast<std::size_t>(step)]) << "after step " << step;
    }
    // The run met what it is meant to: seeds let go and flew, seeds went, willows' seeds among them.
    EXPECT_GT(scheduled.flying().size(), 0);
    // From the first step most seeds go; started late in the year fewer have gone by the end.
    const int all = hung + 12;
    EXPECT_LT(scheduled.seeds().size(), start == 0 ? all - 20 : all - 15);
    int willows = 0;
    for (int i = 0; i < scheduled.seeds().size(); ++i)
        willows += scheduled.seeds().at<Seed>(i).treeEntityType == EntityType::Willow;
    EXPECT_GT(willows, 0);
    EXPECT_LT(willows, all / 3);
}

TEST(SeedSchedule, OnlyTheDueSeedsAreVisitedAndEverythingHappensAsIfEverySeedWere) {
    // From the first step, and across the step from which the pass no longer keys the seeds' steps
    // (2^31 - 2) and visits every seed.
    for (const uint64_t start : {uint64_t{0}, (uint64_t{1} << 31) - 150})
        ExpectScheduledLikeEverySeed(start);
}

TEST(SeedSchedule, AmongSeedsInTheirThousandsOnlyTheDueAreVisitedWhereverSeedsComeAndGo) {
    // The seeds added run from a part-filled block of keys into a new one.
    ExpectScheduledLikeEverySeed(0, 1020);
}

TEST(SeedSchedule, ASeedFindsItsTreeAndBranchWhereverTheyMoved) {
    TreeTestWorld world;
    world.flatGround(0.0f, -4000.0f, 4000.0f);
    world.plant(EntityType::Birch, vec2(-500.0f, 0.0f));
    Tree& planted = world.plant(EntityType::Birch, vec2(500.0f, 0.0f));
    const uint64_t treeId = planted.treeId;
    TreeTestWorld::AddBranch(planted, planted.treeBranches, 0, {vec2(500.0f, -50.0f), vec2(600.0f, -150.0f)});
    TreeTestWorld::AddBranch(planted, planted.treeBranches, 0, {vec2(500.0f, -80.0f), vec2(400.0f, -180.0f)});
    Seed seed;
    seed.treeEntityType = EntityType::Birch;
    seed.treeId = treeId;
    seed.branchId = planted.treeBranches.idOfEntityAtIndex(2);
    EntityVectorV2& birches = world.container(EntityType::Birch);
    auto expectFound = [&](const char* when) {
        SCOPED_TRACE(when);
        Tree* tree = seed.findTree(world.game().world);
        ASSERT_EQ(tree, FindTree(world.game().world, EntityType::Birch, treeId));
        if (tree == nullptr) return;
        EXPECT_EQ(seed.findBranch(*tree), tree->treeBranches.findEntity(seed.branchId));
    };
    expectFound("first found by id");
    expectFound("found where it stood");
    // The first birch goes: the second moves into its place, away from the index the seed keeps.
    birches.deleteEntityAtIndex<Tree>(0);
    expectFound("the tree moved");
    // A branch before the seed's goes: the last branch, the seed's, moves into its place.
    Tree& tree = birches.at<Tree>(0);
    tree.treeBranches.deleteEntityWithIdAndIndex(tree.treeBranches.idOfEntityAtIndex(1), 1);
    expectFound("the branch moved");
    ASSERT_NE(seed.findBranch(tree), nullptr);
    // Another branch now stands where the seed's stood: found by id, not by place.
    seed.branchId = 999999;
    EXPECT_EQ(seed.findBranch(tree), nullptr);
    seed.treeId = 999999;
    EXPECT_EQ(seed.findTree(world.game().world), nullptr);
    EXPECT_EQ(seed.treeIndexHint, -1);
}

// A birch on flat ground with side branches along these points (branch 1 on).
Tree& BirchWithBranches(TreeTestWorld& world, const std::vector<std::vector<vec2>>& branches) {
    world.flatGround(0.0f, -4000.0f, 4000.0f);
    Tree& planted = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    for (const std::vector<vec2>& points : branches)
        TreeTestWorld::AddBranch(planted, planted.treeBranches, 0, points);
    return world.tree(EntityType::Birch, 0);
}

TEST(SeedLook, ALookThatTakesItsLastReadAgainFindsThePointAFullReadFinds) {
    TreeTestWorld world;
    Tree& tree =
        BirchWithBranches(world, {{vec2(0.0f, -50.0f), vec2(60.0f, -120.0f), vec2(150.0f, -170.0f)},
                                  {vec2(0.0f, -80.0f), vec2(-70.0f, -130.0f), vec2(-160.0f, -150.0f)}});
    const auto path = [&]() -> Path& { return tree.treeBranches[1].targetPath; };
    const auto other = [&]() -> Path& { return tree.treeBranches[2].targetPath; };
    EntityVectorV2& seeds = world.container(EntityType::Seed);
    Seed& seed = seeds.addEntity<Seed>();
    seed.treeEntityType = EntityType::Birch;
    seed.treeId = tree.treeId;
    seed.branchId = tree.treeBranches.idOfEntityAtIndex(1);
    seed.branchOffset = 40.0f;
    const uint64_t seedId = seeds.lastEntityId();
    tree.treeBranches[1].seedIds.push_back(seedId);

    Path away;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool readKept; // whether the look may take its last read again
    };
    const std::vector<Case> cases = {
        {"the first look", [] {}, false},
        {"nothing changed", [] {}, true},
        {"the branch grew a key frame",
         [&] {
             path().editKeyFrames().push_back(KeyFrame{vec2(200.0f, -175.0f), vec2(0.0f), vec2(0.0f)});
         },
         false},
        {"its last key frame moved", [&] { path().editKeyFrames().back().value.y -= 20.0f; }, false},
        {"an inner key frame moved and the cache was rebuilt",
         [&] {
             path().editKeyFrames()[1].value.x += 15.0f;
             path().rebuild();
         },
         false},
        {"the same key frames rebuilt", [&] { path().rebuild(); }, false},
        {"the path moved over", [&] { path().translate(vec2(7.0f, -3.0f)); }, false},
        {"nothing changed again", [] {}, true},
        {"something else moved the seed", [&] { seed.position += vec2(5.0f, 5.0f); }, true},
        {"the seed hangs further along", [&] { seed.branchOffset = 75.0f; }, false},
        {"the branch took a copy of another's path", [&] { path() = other(); }, false},
        {"the branch's path was replaced by a copy of itself", [&] { path() = Path(path()); }, true},
        {"the branch's path was moved away", [&] { away = std::move(path()); }, false},
        {"the path came back", [&] { path() = std::move(away); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // A cursor no read leaves: a read moves it, a kept read does not.
        constexpr PathCursor kUntouched{777, 777};
        seed.pathCursor = kUntouched;
        seed.look(world.game());
        ASSERT_FALSE(seeds.entityIsMarkedForDeletion(seedId));
        const vec2 full = path().pointAtDistance(seed.branchOffset);
        EXPECT_EQ(std::bit_cast<uint64_t>(seed.position), std::bit_cast<uint64_t>(full));
        EXPECT_EQ(seed.boundsMin, full - vec2(10.0f, 0.0f));
        // A read on a path without points lands nowhere and leaves the cursor too.
        if (!path().getSegments().empty())
            EXPECT_EQ(seed.pathCursor.segment == kUntouched.segment, c.readKept);
    }
}

// The pass's own looks: many seeds due in one step, as in a forest, each left on the very point a full
// read of its branch's path gives, whatever changed since their last look.
TEST(SeedLook, EverySeedOfAFullPassEndsOnThePointAFullReadFinds) {
    TreeTestWorld world;
    Tree& tree =
        BirchWithBranches(world, {{vec2(0.0f, -50.0f), vec2(60.0f, -120.0f), vec2(150.0f, -170.0f)}});
    const auto path = [&]() -> Path& { return tree.treeBranches[1].targetPath; };
    EntityVectorV2& seeds = world.container(EntityType::Seed);
    // One random number: every seed looks in the same steps.
    constexpr int kSeeds = 40;
    for (int i = 0; i < kSeeds; ++i) {
        Seed& seed = seeds.addEntity<Seed>();
        seed.treeEntityType = EntityType::Birch;
        seed.treeId = tree.treeId;
        seed.branchId = tree.treeBranches.idOfEntityAtIndex(1);
        seed.branchOffset = 5.0f + 4.0f * static_cast<float>(i);
        seed.randomSeed = 17.0f;
        tree.treeBranches[1].seedIds.push_back(seeds.lastEntityId());
    }
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"the first look", [] {}},
        {"nothing changed", [] {}},
        {"something else moved the seeds",
         [&] {
             for (int i = 0; i < kSeeds; ++i)
                 seeds.at<Seed>(i).position += vec2(5.0f, 5.0f);
             NoteSeedsMoved(seeds);
         }},
        // As the tree's own code does, each change to the path wakes the branch's seeds.
        {"its last key frame moved",
         [&] {
             path().editKeyFrames().back().value.y -= 20.0f;
             WakeHangingSeeds(world.game().world, tree.treeBranches[1]);
         }},
        {"the path moved over",
         [&] {
             path().translate(vec2(7.0f, -3.0f));
             WakeHangingSeeds(world.game().world, tree.treeBranches[1]);
         }},
        {"nothing changed again", [] {}},
    };
    TreeGameState& state = world.game();
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        change();
        // On to the seeds' next look (a pass that meets them woken first).
        const uint64_t next = state.world.frameNumber + 1;
        state.world.frameNumber = next;
        Seed::updateContainer(state, seeds);
        state.world.frameNumber = std::max(next + 1, seeds.at<Seed>(0).nextLookAsOf(next + 1));
        Seed::updateContainer(state, seeds);
        ASSERT_EQ(seeds.pendingDeletionIds().size(), 0u);
        for (int i = 0; i < kSeeds; ++i) {
            const Seed& seed = seeds.at<Seed>(i);
            const vec2 full = path().pointAtDistance(seed.branchOffset);
            ASSERT_EQ(std::bit_cast<uint64_t>(seed.position), std::bit_cast<uint64_t>(full)) << "seed " << i;
            ASSERT_EQ(seed.boundsMax, full + vec2(10.0f, 10.0f)) << "seed " << i;
            ASSERT_GT(seed.nextLookFrame, state.world.frameNumber);
        }
        ASSERT_EQ(VerifySeedIndex(seeds), "");
    }
}

// A seed's first look in the pass (a new or loaded seed's) is taken on its own, with the pass's test of
// whether the seed may sleep folded in. Seeds of every sort look for the first time in one pass, the same
// seeds in a second world by their own updates; each must end as its own update leaves it (point, box,
// counting, next look, its filing along x), and sleep exactly when its branch lists it, will not shorten
// past it and it is not a willow's seed due always.
TEST(SeedLook, AFirstLookInThePassLeavesEachSeedAsItsOwnUpdateDoes) {
    struct Case {
        const char* what;
        int branch;   // of the birch, 0 its stem
        float offset; // along the branch
        bool listed;  // by its branch
        bool sleeps;  // after the pass's look
        std::function<void(Seed&, Branch&)> change;
    };
    const auto none = [](Seed&, Branch&) {};
    const std::vector<Case> cases = {
        {"a resting seed its branch lists", 1, 40.0f, true, true, none},
        {"one its branch does not list", 1, 50.0f, false, false, none},
        {"one whose kept place in the list names another seed", 2, 30.0f, true, true,
         [](Seed& seed, Branch&) { seed.listedAtHint = 0; }},
        {"one hanging far from where it was filed", 2, 60.0f, true, true,
         [](Seed& seed, Branch&) { seed.position = vec2(3000.0f, -100.0f); }},
        {"one beyond the branch's end", 1, 900.0f, true, false, none},
        {"one letting go by itself", 1, 70.0f, true, false,
         [](Seed& seed, Branch&) { seed.autoRelease = true; }},
        {"one on a branch shrinking past it", 3, 45.0f, true, false,
         [](Seed&, Branch& branch) { branch.growthStep = -0.4f * branch.length; }},
        {"one on a branch shrinking short of it", 3, 5.0f, true, true, none},
        // Branch -1: the stem of a willow.
        {"a willow's seed", -1, 35.0f, true, true, none},
        {"a willow's seed with a random number below 0, due always", -1, 45.0f, true, false,
         [](Seed& seed, Branch&) { seed.randomSeed = -3.0f; }},
    };
    // Two alike worlds: the branches are side branches of one birch, and a willow stands beside it.
    const auto build = [&](TreeTestWorld& world) {
        BirchWithBranches(world, {{vec2(0.0f, -50.0f), vec2(60.0f, -120.0f), vec2(150.0f, -170.0f)},
                                  {vec2(0.0f, -80.0f), vec2(-70.0f, -130.0f), vec2(-160.0f, -150.0f)},
                                  {vec2(0.0f, -110.0f), vec2(40.0f, -150.0f), vec2(90.0f, -160.0f)}});
        world.plant(EntityType::Willow, vec2(800.0f, 0.0f)).stem().length = 300.0f;
        EntityVectorV2& seeds = world.container(EntityType::Seed);
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const Case& the = cases[c];
            Tree& tree = world.tree(the.branch < 0 ? EntityType::Willow : EntityType::Birch, 0);
            const int at = std::max(the.branch, 0);
            Branch& branch = tree.treeBranches[at];
            Seed& seed = seeds.addEntity<Seed>();
            seed.treeEntityType = tree.treeEntityType;
            seed.treeId = tree.treeId;
            seed.branchId = tree.treeBranches.idOfEntityAtIndex(at);
            seed.branchOffset = the.offset;
            seed.randomSeed = static_cast<float>(7 * c);
            if (the.listed) branch.seedIds.push_back(seeds.lastEntityId());
            the.change(seed, branch);
        }
        HintSeedsFromTrees(world.game().world, seeds);
        // Filed where they are before they look.
        EXPECT_EQ(VerifySeedIndex(seeds), "");
    };
    TreeTestWorld own;
    build(own);
    TreeTestWorld pass;
    build(pass);
    EntityVectorV2& ownSeeds = own.container(EntityType::Seed);
    EntityVectorV2& passSeeds = pass.container(EntityType::Seed);
    const uint64_t frame = 100;
    own.game().world.frameNumber = frame;
    pass.game().world.frameNumber = frame;
    for (int i = 0; i < ownSeeds.size(); ++i)
        ownSeeds.at<Seed>(i).updateAt(own.game(), ownSeeds, i);
    Seed::updateContainer(pass.game(), passSeeds);
    ASSERT_EQ(passSeeds.size(), ownSeeds.size());
    for (int i = 0; i < passSeeds.size(); ++i) {
        SCOPED_TRACE(cases[static_cast<std::size_t>(i)].what);
        const Seed& looked = passSeeds.at<Seed>(i);
        const Seed& expected = ownSeeds.at<Seed>(i);
        const uint64_t id = passSeeds.idOfEntityAtIndex(i);
        EXPECT_EQ(passSeeds.entityIsMarkedForDeletion(id), ownSeeds.entityIsMarkedForDeletion(id));
        EXPECT_EQ(std::bit_cast<uint64_t>(looked.position), std::bit_cast<uint64_t>(expected.position));
        EXPECT_EQ(looked.boundsMin, expected.boundsMin);
        EXPECT_EQ(looked.boundsMax, expected.boundsMax);
        EXPECT_EQ(looked.firstUncountedFrame, expected.firstUncountedFrame);
        EXPECT_EQ(looked.nextLookAsOf(frame + 1), expected.nextLookAsOf(frame + 1));
        EXPECT_EQ(looked.nextLookFrame == Seed::kAsleep, cases[static_cast<std::size_t>(i)].sleeps);
    }
    EXPECT_EQ(VerifySeedIndex(passSeeds), "");
}

// Two birches with side branches carrying seeds, and what the game does to branches and trees that
// their seeds notice: a branch shortening by its growth and growing back, a path growing a key frame, a
// cut, a branch taken off, a new sampling of the paths, seeds moved off their points and a tree gone.
class SleepWorld {
  public:
    explicit SleepWorld(bool everySeedEveryStep) {
        Tree::nextUpdateBucket = 0;
        world.flatGround(0.0f, -4000.0f, 4000.0f);
        if (everySeedEveryStep) world.game().entityTypeRecord(EntityType::Seed).updateAll = nullptr;
        for (const float x : {1500.0f, 0.0f}) {
            Tree& tree = world.plant(EntityType::Birch, vec2(x, 0.0f));
            TreeTestWorld::SetPath(tree.stem(), {vec2(x, 0.0f), vec2(x, -150.0f), vec2(x, -300.0f)});
            // Side branches shorter than their parent lets them grow, so they keep their length; but
            // the fourth, so high up that its growth steps take it back to about a quarter of it.
            for (int b = 0; b < 4; ++b) {
                const float side = b % 2 == 0 ? 1.0f : -1.0f;
                const float at = b < 3 ? 50.0f * static_cast<float>(b) : 270.0f;
                const vec2 from(x, -at);
                Branch& branch = TreeTestWorld::AddBranch(tree, tree.treeBranches, 0,
                                                          {from, from + vec2(side * 25.0f, -10.0f),
                                                           from + vec2(side * 45.0f, -20.0f),
                                                           from + vec2(side * 60.0f, -25.0f)});
                branch.parentOffset = at;
                // Curved, so that another sampling puts its points elsewhere, and sampled as the light
                // pass samples it (a new display scale makes it sample again).
                Path::smoothLastKeyFrames(branch.targetPath.editKeyFrames(), 0.4f);
                branch.targetPath._tolerance = 2.0f * world.game().dpiScale;
                branch.targetPath.updateSegmentsIfNeeded();
            }
            tree.stem().targetPath._tolerance = 2.0f * world.game().dpiScale;
        }
        for (int t = 0; t < 2; ++t) {
            Tree& tree = birch(t);
            for (int b = 1; b <= 4; ++b) {
                Branch& branch = tree.treeBranches[b];
                for (int i = 0; i < 10; ++i) {
                    Seed& seed = seeds().addEntity<Seed>();
                    seed.treeEntityType = EntityType::Birch;
                    seed.treeId = tree.treeId;
                    seed.branchId = tree.treeBranches.idOfEntityAtIndex(b);
                    seed.branchOffset = (0.05f + 0.1f * static_cast<float>(i)) * branch.length;
                    seed.randomSeed = static_cast<float>((17 * (10 * b + i) + 50 * t) % 60);
                    branch.seedIds.push_back(seeds().lastEntityId());
                }
            }
        }
    }

    EntityVectorV2& seeds() { return world.container(EntityType::Seed); }
    Tree& birch(int index) { return world.tree(EntityType::Birch, index); }
    // The birch at 0, planted last (the last of the container until the other one goes).
    Tree& planted() { return world.tree(EntityType::Birch, world.container(EntityType::Birch).size() - 1); }

    std::string digest() {
        std::ostringstream out;
        auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
        const uint64_t frame = world.game().world.frameNumber;
        for (int i = 0; i < seeds().size(); ++i) {
            const Seed& s = seeds().at<Seed>(i);
            out << seeds().idOfEntityAtIndex(i) << ' ' << bits(s.position.x) << ' ' << bits(s.position.y)
                << ' ' << bits(s.boundsMin.x) << ' ' << bits(s.boundsMax.y) << ' ' << s.nextLookAsOf(frame)
                << '\n';
        }
        return out.str();
    }

    // The same changes at the same steps in either world, each one made through the code the game
    // changes branches and trees with.
    void change(int step) {
        TreeGameState& state = world.game();
        Tree& tree = planted();
        if (step == 40) {
            // What a branch's extension does to its path, and its word to the seeds.
            Branch& branch = tree.treeBranches[1];
            std::vector<KeyFrame>& frames = branch.targetPath.editKeyFrames();
            frames.back().value += vec2(5.0f, -12.0f);
            Path::smoothLastKeyFrames(branch.targetPath.editKeyFrames(), 0.3f);
            branch.targetPath.updateSegmentsIfNeeded();
            WakeHangingSeeds(state.world, branch);
        }
        // The stem grows on: the fourth branch, gone short, may grow back (no step below 0 to wake for).
        if (step == 30) {
            const vec2 base = tree.stem().targetPath.getKeyFrames().front().value;
            TreeTestWorld::SetPath(tree.stem(),
                                   {base, base + vec2(0.0f, -200.0f), base + vec2(0.0f, -400.0f)});
            tree.stem().targetPath._tolerance = 2.0f * state.dpiScale;
        }
        if (step == 100) tree.breakBranch(state, tree.treeBranches[2], 2, false);
        if (step == 170) tree.deleteBranch(state, tree.treeBranches[3]);
        // The paths sampled anew as the light pass next reaches them.
        if (step == 240) state.dpiScale = 0.25f;
        if (step == 310) {
            for (int i = 0; i < seeds().size(); ++i)
                seeds().at<Seed>(i).position += vec2(3.0f, -2.0f);
            NoteSeedsMoved(seeds());
        }
        if (step == 380) world.container(EntityType::Birch).markEntityForDeletion<Tree>(birch(0));
    }

    int asleep() {
        int count = 0;
        for (int i = 0; i < seeds().size(); ++i)
            count += seeds().at<Seed>(i).nextLookFrame == Seed::kAsleep;
        return count;
    }

    TreeTestWorld world;
};

TEST(SeedSleep, SleepingSeedsLookWhenAndWhereSeedsAlwaysAwakeDoThroughEveryChangeToTheirBranches) {
    constexpr int kSteps = 460;
    std::vector<std::string> expected;
    std::vector<int> counts;
    {
        SleepWorld awake(true);
        for (int step = 0; step < kSteps; ++step) {
            awake.change(step);
            awake.world.step();
            expected.push_back(awake.digest());
            counts.push_back(awake.seeds().size());
            ASSERT_EQ(awake.asleep(), 0);
        }
    }
    SleepWorld sleeping(false);
    int mostAsleep = 0;
    for (int step = 0; step < kSteps; ++step) {
        sleeping.change(step);
        sleeping.world.step();
        ASSERT_EQ(sleeping.digest(), expected[static_cast<std::size_t>(step)]) << "after step " << step;
        mostAsleep = std::max(mostAsleep, sleeping.asleep());
    }
    // Most seeds slept, and the changes took seeds away all along the run.
    EXPECT_GT(mostAsleep, 60);
    for (const int step : {99, 169, 379})
        EXPECT_GT(counts[static_cast<std::size_t>(step)], counts[static_cast<std::size_t>(step) + 60])
            << step;
}

// Only a seed its branch lists is woken when the branch changes, so only such a seed may sleep, wherever
// its id has moved to in the list.
TEST(SeedSleep, ASeedSleepsOnlyWhileItsBranchListsItWhereverItsIdStands) {
    SleepWorld sleeping(false);
    for (int step = 0; step < 70; ++step)
        sleeping.world.step();
    Branch& branch = sleeping.planted().treeBranches[1];
    const std::vector<uint64_t> listed = branch.seedIds;
    ASSERT_EQ(listed.size(), 10u);
    const auto asleep = [&](uint64_t id) {
        return sleeping.seeds().findEntity<Seed>(id)->nextLookFrame == Seed::kAsleep;
    };
    for (const uint64_t id : listed)
        ASSERT_TRUE(asleep(id)) << id;

    // Every id in another place, and the first no longer listed though its seed still hangs there.
    branch.seedIds.assign(listed.rbegin(), listed.rend() - 1);
    WakeHangingSeeds(sleeping.world.game().world, branch);
    WakeHangingSeed(sleeping.seeds(), listed.front());
    for (int step = 0; step < 70; ++step)
        sleeping.world.step();

    EXPECT_FALSE(asleep(listed.front()));
    for (std::size_t k = 1; k < listed.size(); ++k)
        EXPECT_TRUE(asleep(listed[k])) << k;
}

// A world with a willow and an oak carrying seeds of every sort of random number, driven through the
// late year phase by phase by the seeds' update alone.
class SeasonWorld {
  public:
    SeasonWorld() {
        world.flatGround(0.0f, -4000.0f, 4000.0f);
        for (const EntityType species : {EntityType::Willow, EntityType::Oak}) {
            Tree& tree = world.plant(species, vec2(species == EntityType::Oak ? 1500.0f : 0.0f, 0.0f));
            tree.stem().length = 300.0f;
        }
        const float inf = std::numeric_limits<float>::infinity();
        std::vector<float> numbers = {
            -1e6f, -1.0f, -0.0f,  0.0f,     1e-30f,
            0.4f,  1.0f,  333.3f, 4999.99f, 5000.0f,
            1e6f,  3e38f, inf,    -inf,     std::numeric_limits<float>::quiet_NaN()};
        for (int i = 0; i < 200; ++i)
            numbers.push_back(25.13f * static_cast<float>(i));
        for (const float number : numbers)
            for (const EntityType species : {EntityType::Willow, EntityType::Oak})
                hang(species, number);
    }

    void hang(EntityType species, float randomSeed) {
        Tree& tree = world.tree(species, 0);
        Seed& seed = seeds().addEntity<Seed>();
        seed.treeEntityType = species;
        seed.treeId = tree.treeId;
        seed.branchId = tree.treeBranches.idOfEntityAtIndex(0);
        seed.branchOffset = 100.0f;
        seed.randomSeed = randomSeed;
        tree.stem().seedIds.push_back(seeds().lastEntityId());
    }

    EntityVectorV2& seeds() { return world.container(EntityType::Seed); }

    // The seeds' update at this phase, one step on: every seed's own, or the container's pass. Returns
    // the ids it marked to go.
    std::vector<uint64_t> updateAt(float phase, bool everySeed) {
        TreeGameState& state = world.game();
        state.yearPhase = phase;
        state.world.frameNumber += 1;
        if (everySeed) {
            for (int i = 0; i < seeds().size(); ++i)
                seeds().at<Seed>(i).update(state);
        } else {
            Seed::updateContainer(state, seeds());
        }
        std::vector<uint64_t> marked(seeds().pendingDeletionIds().begin(),
                                     seeds().pendingDeletionIds().end());
        std::sort(marked.begin(), marked.end());
        seeds().processPendingDeletions<Seed>();
        return marked;
    }

    TreeTestWorld world;
};

TEST(SeedSchedule, AWillowsSeedGoesInTheVeryPhaseItsOwnEndIsPassedWhateverItsRandomNumber) {
    SeasonWorld everySeed;
    SeasonWorld scheduled;
    // Phases over the whole season, and on either side of each seed's own end (a willow's seed goes
    // once the phase passes 0.55 + 0.00002 times its number) and of the 2^-20 step that end lies in,
    // where a coarser test in the pass could wake it a step late.
    std::vector<float> phases;
    for (float phase = 0.54f; phase < 0.7f; phase += 0.0001f)
        phases.push_back(phase);
    for (const Seed& seed : EntityRange<Seed>(scheduled.seeds())) {
        const float end = 0.55f + seed.randomSeed * 0.00002f;
        if (!(end > 0.54f && end < 0.7f)) continue;
        const float stepStart = std::ldexp(std::floor(std::ldexp(end, 20)), -20);
        for (const float phase : {end, std::nextafter(end, 1.0f), stepStart, std::nextafter(stepStart, 0.0f)})
            phases.push_back(phase);
    }
    std::sort(phases.begin(), phases.end());
    int ended = 0;
    for (const float phase : phases) {
        const std::vector<uint64_t> expected = everySeed.updateAt(phase, true);
        ASSERT_EQ(scheduled.updateAt(phase, false), expected) << "at phase " << phase;
        ASSERT_EQ(VerifyEntityVectorInvariants(scheduled.seeds()), "");
        ended += static_cast<int>(expected.size());
    }
    // Every willow's seed with a number from 0 to 5000 or below 0 went; those with none, a number too
    // large to end in a year, and every oak's seed stayed.
    int willows = 0;
    for (const Seed& seed : EntityRange<Seed>(scheduled.seeds()))
        willows += seed.treeEntityType == EntityType::Willow;
    EXPECT_EQ(willows, 4);
    EXPECT_EQ(scheduled.seeds().size(), 215 + 4);
    EXPECT_EQ(ended, 211);
}

TEST(SeedHints, AKeptIndexFindsWhatTheIdFindsWhereverTheSeedsMoved) {
    TreeTestWorld world;
    EntityVectorV2& seeds = world.container(EntityType::Seed);
    for (int i = 0; i < 6; ++i)
        seeds.addEntity<Seed>().randomSeed = static_cast<float>(i);
    const uint64_t first = seeds.idOfEntityAtIndex(0);
    const uint64_t last = seeds.idOfEntityAtIndex(5);
    const uint64_t marked = seeds.idOfEntityAtIndex(2);
    const uint64_t removed = seeds.idOfEntityAtIndex(1);
    seeds.markEntityForDeletion(2);
    seeds.deleteEntityAtIndex<Seed>(1); // the last seed moves to index 1
    struct Case {
        const char* what;
        uint64_t id;
        int32_t hint;
    };
    const Case cases[] = {
        {"no hint yet", last, -1},
        {"the right index", first, 0},
        {"where it stood before it moved", last, 5},
        {"another seed's index", last, 3},
        {"past the end", first, 99},
        {"marked to go", marked, 2},
        {"removed", removed, 1},
        {"no id", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t hint = c.hint;
        Seed* found = SeedByHint(seeds, c.id, hint);
        EXPECT_EQ(found, seeds.findEntity<Seed>(c.id));
        EXPECT_EQ(hint, found != nullptr ? seeds.indexOfEntity<Seed>(*found) : -1);
    }
}

// A birch's stem carrying seeds, and the tree's pass over them with its kept indices.
class HangingSeedsWorld {
  public:
    HangingSeedsWorld() {
        world.flatGround(0.0f);
        Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
        TreeTestWorld::SetPath(tree.stem(), {vec2(0.0f), vec2(0.0f, -100.0f), vec2(0.0f, -200.0f)});
        tree.stem().aliveLeafCount = 0; // no new seeds
        for (int i = 0; i < 12; ++i) {
            hang();
            if (i % 4 == 0) seeds().addEntity<Seed>(); // one hanging nowhere, between them
        }
    }

    EntityVectorV2& seeds() { return world.container(EntityType::Seed); }
    Tree& tree() { return world.tree(EntityType::Birch, 0); }

    uint64_t hang() {
        Seed& seed = seeds().addEntity<Seed>();
        seed.treeEntityType = EntityType::Birch;
        seed.treeId = tree().treeId;
        seed.branchId = tree().treeBranches.idOfEntityAtIndex(0);
        seed.branchOffset = 50.0f;
        return seeds().lastEntityId();
    }

    // The tree's pass, with the stem's seeds young (only their existence asked) or looked at.
    void grow(bool young) {
        tree().stem().seedsYoungUntil = young ? std::numeric_limits<uint64_t>::max() : 0;
        tree().growBranches(1.0f, world.game().world.random, world.game());
    }

    TreeTestWorld world;
};

TEST(SeedHints, ATreeKeepsExactlyItsRemainingSeedsInOrderWhateverElseChangedTheList) {
    for (const bool young : {true, false}) {
        SCOPED_TRACE(young ? "young seeds" : "seeds looked at");
        HangingSeedsWorld world;
        EntityVectorV2& seeds = world.seeds();
        std::vector<uint64_t>& ids = world.tree().stem().seedIds;
        for (int i = 0; i < seeds.size(); ++i)
            if (seeds.at<Seed>(i).treeId != 0) ids.push_back(seeds.idOfEntityAtIndex(i));
        world.grow(young);
        auto expectList = [&](const std::vector<uint64_t>& expected, const char* after) {
            SCOPED_TRACE(after);
            const Branch& stem = world.tree().stem();
            ASSERT_EQ(stem.seedIds, expected);
            ASSERT_EQ(stem.seedIndexHints.size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k)
                EXPECT_EQ(seeds.idAtIndexOrZero(stem.seedIndexHints[k]), expected[k]) << "seed " << k;
        };
        std::vector<uint64_t> expected = ids;
        expectList(expected, "a first pass");

        // Removed at once elsewhere: the last seeds move into the holes, away from their kept indices.
        // One more is marked to go and stays until the marks are applied.
        seeds.deleteEntityWithId<Seed>(expected[2]);
        seeds.deleteEntityWithId<Seed>(expected[5]);
        seeds.markEntityIDForDeletion(expected[7]);
        // Ids taken out and put in by code that knows nothing of the indices.
        std::erase(world.tree().stem().seedIds, expected[0]);
        world.tree().stem().seedIds.push_back(world.hang());
        expected = world.tree().stem().seedIds;
        std::erase_if(expected, [&](uint64_t id) { return seeds.findEntity<Seed>(id) == nullptr; });
        world.grow(young);
        expectList(expected, "seeds moved, gone and listed elsewhere");

        // A load: the seeds come back with their ids (but for the one marked to go, which the save
        // leaves out), at indices the tree's may not match.
        rapidjson::Document document;
        const JSONValue saved = seeds.JSONRepresentation(document.GetAllocator(), world.world.game());
        seeds.setupFromJSON(saved, world.world.game());
        seeds.deleteEntityWithId<Seed>(expected[1]);
        std::erase_if(expected, [&](uint64_t id) { return seeds.findEntity<Seed>(id) == nullptr; });
        ASSERT_EQ(expected.size(), 8u);
        world.grow(young);
        expectList(expected, "a load");
        // A seed taken off by a click or letting go: its hint goes with it.
        ForgetHangingSeed(world.tree().stem(), expected[3]);
        expected.erase(expected.begin() + 3);
        expectList(expected, "one taken off");
    }
}

// Seeds read back from a save keep no indices; a pass that meets many of them has them set from the
// branches that list them first. Only the seeds' and branches' hints may change, each to where its
// seed, tree or branch stands; a listed seed that names another tree or branch keeps none, and the
// pass's looks leave every seed on the point a full read of its branch's path gives.
TEST(SeedHints, SeedsLoadedInNumbersTakeTheirIndicesFromTheBranchesThatListThem) {
    TreeTestWorld world;
    Tree& tree =
        BirchWithBranches(world, {{vec2(0.0f, -50.0f), vec2(60.0f, -120.0f), vec2(150.0f, -170.0f)},
                                  {vec2(0.0f, -80.0f), vec2(-70.0f, -130.0f), vec2(-160.0f, -150.0f)}});
    EntityVectorV2& seeds = world.container(EntityType::Seed);
    // Enough seeds for the pass to set their indices first, on either branch.
    constexpr int kSeeds = 600;
    for (int i = 0; i < kSeeds; ++i) {
        const int branch = 1 + i % 2;
        Seed& seed = seeds.addEntity<Seed>();
        seed.treeEntityType = EntityType::Birch;
        seed.treeId = tree.treeId;
        seed.branchId = tree.treeBranches.idOfEntityAtIndex(branch);
        seed.branchOffset = 5.0f + 0.2f * static_cast<float>(i);
        seed.randomSeed = static_cast<float>(i);
        tree.treeBranches[branch].seedIds.push_back(seeds.lastEntityId());
    }
    // Listed on the first side branch, but naming the second.
    seeds.at<Seed>(0).branchId = tree.treeBranches.idOfEntityAtIndex(2);
    // An id no seed has.
    tree.treeBranches[1].seedIds.push_back(999999);
    TreeGameState& state = world.game();
    rapidjson::Document document;
    const JSONValue saved = seeds.JSONRepresentation(document.GetAllocator(), state);
    seeds.setupFromJSON(saved, state);
    EntityVectorV2& birches = world.container(EntityType::Birch);
    ASSERT_EQ(seeds.at<Seed>(5).treeIndexHint, -1);

    HintSeedsFromTrees(state.world, seeds);
    Tree& birch = world.tree(EntityType::Birch, 0);
    const int birchIndex = birches.indexOfEntity<Tree>(birch);
    for (int i = 0; i < kSeeds; ++i) {
        const Seed& seed = seeds.at<Seed>(i);
        SCOPED_TRACE(i);
        if (i == 0) {
            EXPECT_EQ(seed.branchIndexHint, -1);
            continue;
        }
        ASSERT_EQ(seed.treeIndexHint, birchIndex);
        ASSERT_EQ(birch.treeBranches.idAtIndexOrZero(seed.branchIndexHint), seed.branchId);
    }
    for (const int b : {1, 2}) {
        const Branch& branch = birch.treeBranches[b];
        ASSERT_EQ(branch.seedIndexHints.size(), branch.seedIds.size());
        for (std::size_t k = 0; k < branch.seedIds.size(); ++k) {
            const Seed* seed = seeds.findEntity<Seed>(branch.seedIds[k]);
            EXPECT_EQ(branch.seedIndexHints[k], seed != nullptr ? seeds.indexOfEntity<Seed>(*seed) : -1);
        }
    }

    // The pass after a second load sets them itself, and every seed looks as ever.
    seeds.setupFromJSON(saved, state);
    state.world.frameNumber += 1;
    Seed::updateContainer(state, seeds);
    ASSERT_EQ(seeds.pendingDeletionIds().size(), 0u);
    for (int i = 0; i < kSeeds; ++i) {
        const Seed& seed = seeds.at<Seed>(i);
        const Branch* branch = birch.treeBranches.findEntity(seed.branchId);
        ASSERT_NE(branch, nullptr);
        const vec2 full = branch->targetPath.pointAtDistance(seed.branchOffset);
        ASSERT_EQ(std::bit_cast<uint64_t>(seed.position), std::bit_cast<uint64_t>(full)) << "seed " << i;
        ASSERT_EQ(birches.idAtIndexOrZero(seed.treeIndexHint), birch.treeId) << "seed " << i;
        ASSERT_EQ(birch.treeBranches.idAtIndexOrZero(seed.branchIndexHint), seed.branchId) << "seed " << i;
    }
}

// The step-by-step float sum, one rounding per step.
float StepByStep(float value, float step, uint64_t steps, float cap) {
    for (uint64_t i = 0; i < steps; ++i)
        value = std::min(value + step, cap);
    return value;
}

TEST(SeedCounting, ManyStepsAddedAtOnceGiveTheVeryFloatOfAddingThemOneByOne) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float unit = std::ldexp(1.0f, -23); // of the floats from 1 to 2
    struct Case {
        float value, step;
        uint64_t steps;
        float cap;
    };
    const Case cases[] = {
        {0.0f, 1.0f / 60.0f, 18000, inf},    // a year of age from nothing, over many powers of two
        {59.9f, 1.0f / 60.0f, 600, inf},     // across 64
        {0.0f, 100.0f / 60.0f, 60, 70.0f},   // energy up to its cap
        {69.0f, 100.0f / 60.0f, 60, 70.0f},  // reaching the cap in the first step
        {70.0f, 100.0f / 60.0f, 60, 70.0f},  // at the cap
        {75.0f, 100.0f / 60.0f, 3, 70.0f},   // above it
        {1.0f, 2.5f * unit, 50, inf},        // exactly halfway between two sums: ties go to even
        {1.0f + unit, 0.5f * unit, 50, inf}, // halfway, and lost or not by the parity
        {1.0f, 0.4f * unit, 1000, inf},      // lost in rounding every time
        {1e-40f, 1e-41f, 100, inf},          // below the normal floats
        {-5.0f, 1.0f / 60.0f, 700, inf},     // from below zero through it
        {-0.0f, 0.0f, 10, -0.0f},            // a zero that changes its sign
        {1.0f, -0.25f, 10, inf},             // a step down
        {nan, 1.0f, 5, inf},
        {1.0f, 1.0f, 5, nan},
        {3.0f, 1.0f / 60.0f, 0, inf},
        {16777000.0f, 1.0f, 1000, inf}, // where a step of one is a unit and then half of one
    };
    for (const Case& c : cases) {
        const float expected = StepByStep(c.value, c.step, c.steps, c.cap);
        const float got = AddedStepByStep(c.value, c.step, c.steps, c.cap);
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(expected))
            << c.value << " + " << c.step << " x " << c.steps << " up to " << c.cap << ": " << got << " for "
            << expected;
    }
    // And values, steps, counts and caps of every size.
    std::mt19937 random(7);
    auto anyFloat = [&random](int lowest, int highest) {
        std::uniform_real_distribution<float> mantissa(0.5f, 1.0f);
        return std::ldexp(mantissa(random), std::uniform_int_distribution<int>(lowest, highest)(random));
    };
    int differ = 0;
    for (int i = 0; i < 20000; ++i) {
        const float value = random() % 8 == 0 ? 0.0f : anyFloat(-20, 20);
        const float step = anyFloat(-30, 10);
        const uint64_t steps = random() % 200;
        const float cap = random() % 2 == 0 ? inf : value + step * static_cast<float>(random() % 300);
        differ += std::bit_cast<uint32_t>(AddedStepByStep(value, step, steps, cap)) !=
                  std::bit_cast<uint32_t>(StepByStep(value, step, steps, cap));
    }
    EXPECT_EQ(differ, 0);
}

// The pass's scan of the wake keys takes them many at a time; whatever the count, wherever in a block
// the due keys lie and however near the bounds they are, it finds what a walk over them one by one finds.
TEST(SeedSchedule, TheScanOfTheWakeKeysFindsTheSeedsAWalkOverEachKeyFinds) {
    constexpr int32_t kNow = 5000;
    constexpr int32_t kSeason = 600000;
    constexpr uint32_t kNever = std::numeric_limits<int32_t>::max();
    // Keys at and around the bounds, and far from them either way; past the int range they read as
    // negative numbers, before every bound.
    const uint32_t near[] = {0,       1,           kNow - 1,   kNow,   kNow + 1,    kNow + 59,  kSeason - 1,
                             kSeason, kSeason + 1, kNever - 1, kNever, kNever + 1u, 0xFFFFFFFFu};
    std::mt19937 random(11);
    const auto anyKey = [&] {
        return random() % 4 == 0 ? static_cast<uint32_t>(random() % kNever)
                                 : near[random() % std::size(near)];
    };
    // Mostly later than the bounds, as in a forest; or due half the time; or all due.
    const auto laterKey = [&](int mix) {
        if (mix == 2) return uint32_t{0};
        if (mix == 1 || random() % 16 == 0) return anyKey();
        return static_cast<uint32_t>(kSeason + 1 + random() % 1000);
    };
    std::vector<int32_t> found;
    for (const int count : {0, 1, 7, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 100, 1000, 4099})
        for (int mix = 0; mix < 3; ++mix)
            for (const bool withSeasons : {false, true}) {
                std::vector<uint32_t> steps(static_cast<std::size_t>(count));
                std::vector<uint32_t> seasons(static_cast<std::size_t>(count));
                for (int i = 0; i < count; ++i) {
                    steps[static_cast<std::size_t>(i)] = laterKey(mix);
                    seasons[static_cast<std::size_t>(i)] = random() % 3 == 0 ? anyKey() : kNever;
                }
                std::vector<int32_t> walk;
                for (int i = 0; i < count; ++i)
                    if (static_cast<int32_t>(steps[static_cast<std::size_t>(i)]) <= kNow ||
                        (withSeasons &&
                         static_cast<int32_t>(seasons[static_cast<std::size_t>(i)]) <= kSeason))
                        walk.push_back(i);
                found.assign(3, -1); // emptied first
                SeedsDue(count, steps.data(), kNow, withSeasons ? seasons.data() : nullptr, kSeason, found);
                EXPECT_EQ(found, walk)
                    << count << " keys, mix " << mix << (withSeasons ? ", with seasons" : "");
            }
}

} // namespace
} // namespace Process::testing
