// The seeds filed by their tree, which a climbing squirrel reads instead of every seed of the world: a
// tree's list must hold every seed a walk over the whole container finds for that tree, in the
// container's order, however the seeds came, went, were read back from a record or lived in another
// world meanwhile; and the squirrel must run to the seed the walk would have chosen.
#include "entities/mammals/SquirrelTestWorld.h"
#include "entities/trees/TreeTestWorld.h"

#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "container/PendingDeletions.h"
#include "entities/mammals/SeedsOfTrees.h"
#include "entities/mammals/Squirrel.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

// Two oaks and a rowan; their seeds, and seeds naming an oak's id under the rowan's species.
class TreeSeedListsWorld {
  public:
    TreeSeedListsWorld() {
        world.flatGround(0.0f, -4000.0f, 4000.0f);
        for (const float x : {-2000.0f, 0.0f, 1500.0f}) {
            const EntityType species = x < 1000.0f ? EntityType::Oak : EntityType::Rowan;
            Tree& tree = world.plant(species, vec2(x, 0.0f));
            TreeTestWorld::SetPath(tree.stem(), {vec2(x, 0.0f), vec2(x, -500.0f), vec2(x, -1000.0f)});
        }
    }

    TreeGameState& state() { return world.game(); }
    EntityVectorV2& seeds() { return world.container(EntityType::Seed); }
    Tree& tree(int k) { return k < 2 ? world.tree(EntityType::Oak, k) : world.tree(EntityType::Rowan, 0); }

    // A seed on the k-th tree's stem (k = 3: under the rowan's species with the first oak's id).
    void hang(int k, float offset) {
        Tree& owner = tree(k % 3);
        Seed& seed = seeds().addEntity<Seed>();
        seed.treeEntityType = k == 3 ? EntityType::Rowan : owner.treeEntityType;
        seed.treeId = k == 3 ? tree(0).treeId : owner.treeId;
        seed.branchId = owner.treeBranches.idOfEntityAtIndex(0);
        seed.branchOffset = offset;
        seed.position = owner.stem().targetPath.pointAtDistance(offset);
        seed.randomSeed = offset;
        if (k < 3) owner.stem().seedIds.push_back(seeds().lastEntityId());
    }
    void hangMany(int count, int salt) {
        for (int i = 0; i < count; ++i)
            hang((i + salt) % 4, static_cast<float>((i * 613 + salt * 97) % 1000));
    }

    // Every tree's list, under either species, is what a walk over the whole container finds.
    void expectListsMeetWhatAWalkMeets(const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(VerifySeedsOfTrees(seeds()), "");
        std::vector<int32_t> found;
        for (int k = 0; k < 3; ++k)
            for (const EntityType species : {EntityType::Oak, EntityType::Rowan}) {
                const uint64_t treeId = tree(k).treeId;
                SeedsOfTree(seeds(), species, treeId, found);
                std::vector<int32_t> walk;
                for (int i = 0; i < seeds().size(); ++i) {
                    const Seed& seed = seeds().at<Seed>(i);
                    if (seed.treeEntityType == species && seed.treeId == treeId) walk.push_back(i);
                }
                EXPECT_EQ(found, walk) << "tree " << k << ", " << static_cast<int>(species);
            }
    }

    TreeTestWorld world;
};

TEST(SeedsOfTrees, ATreesSeedsAreThoseAWalkMeetsInOrderThroughAdditionsRemovalsAndLoads) {
    TreeSeedListsWorld w;
    w.expectListsMeetWhatAWalkMeets("an empty container");
    w.hangMany(60, 0);
    w.expectListsMeetWhatAWalkMeets("seeds hung");
    w.hangMany(15, 1);
    w.expectListsMeetWhatAWalkMeets("more seeds hung after a look");

    // Removed at once (the last seed moves into the hole, out of the order it was filed in) and through
    // marks applied together.
    w.seeds().deleteEntityAtIndex<Seed>(0);
    w.seeds().deleteEntityAtIndex<Seed>(20);
    w.expectListsMeetWhatAWalkMeets("seeds removed at once");
    for (int i = 3; i < w.seeds().size(); i += 4)
        w.seeds().markEntityForDeletion(i);
    w.expectListsMeetWhatAWalkMeets("seeds marked, still there");
    w.seeds().processPendingDeletions<Seed>();
    w.hangMany(10, 2);
    w.expectListsMeetWhatAWalkMeets("marks applied, seeds hung");

    rapidjson::Document document;
    const JSONValue saved = w.seeds().JSONRepresentation(document.GetAllocator(), w.state());
    w.seeds().clear<Seed>();
    w.expectListsMeetWhatAWalkMeets("cleared");
    w.seeds().setupFromJSON(saved, w.state());
    w.expectListsMeetWhatAWalkMeets("read back");

    // The real step: seeds let go, and new ones grown.
    w.world.run(130);
    EXPECT_GT(w.seeds().size(), 0);
    w.expectListsMeetWhatAWalkMeets("stepped");
}

TEST(SeedsOfTrees, LooksInTurnInTwoWorldsEachMeetTheirOwnSeeds) {
    TreeSeedListsWorld first;
    first.hangMany(30, 0);
    first.expectListsMeetWhatAWalkMeets("the first world");
    {
        TreeSeedListsWorld second;
        second.hangMany(20, 5);
        second.expectListsMeetWhatAWalkMeets("the second world");
        first.seeds().deleteEntityAtIndex<Seed>(2);
        first.expectListsMeetWhatAWalkMeets("the first world again");
        second.seeds().deleteEntityAtIndex<Seed>(3);
        second.expectListsMeetWhatAWalkMeets("the second world again");
    }
    first.hangMany(5, 9);
    first.expectListsMeetWhatAWalkMeets("the first world once the second is gone");
}

// The seed a climbing squirrel chooses by a walk over every seed in container order: the nearest along
// the branches of its own tree, within the habitat, not promised to another squirrel; the first of
// equally near ones.
uint64_t SquirrelSeedByWalk(SquirrelWorld& world, const Squirrel& squirrel, Tree& tree) {
    EntityVectorV2& seeds = world.container(EntityType::Seed);
    const DynamicEntityInfo& range = world.game().parameters.animals.squirrel.info.dynamicInfo;
    float best = 999999.0f;
    uint64_t chosen = 0;
    for (int i = 0; i < seeds.size(); ++i) {
        const Seed& seed = seeds.at<Seed>(i);
        if (seed.treeEntityType != squirrel.treeEntityType || seed.treeId != squirrel.targetTreeId) continue;
        if (seed.isTargetedBySquirrel) continue; // no other squirrel here
        if (seed.position.x < range.habitatEdgeWest || seed.position.x > range.habitatEdgeEast) continue;
        if (tree.treeBranches.findEntity(seed.branchId) == nullptr) continue;
        const float d = tree.distance(squirrel.currentBranchId, squirrel.currentPathOffset, seed.branchId,
                                      seed.branchOffset);
        if (d < best) {
            best = d;
            chosen = seeds.idOfEntityAtIndex(i);
        }
    }
    return chosen;
}

TEST(SeedsOfTrees, AClimbingSquirrelRunsToTheSeedAWalkOverEverySeedChooses) {
    struct Case {
        const char* what;
        // Hangs the seeds on the climbed birch (and others); the squirrel stands 100 up its stem.
        std::function<void(SquirrelWorld&, Tree& climbed, Tree& other)> hang;
    };
    const Case cases[] = {
        {"the nearest of several on its branch",
         [](SquirrelWorld& w, Tree& t, Tree&) {
             for (const float offset : {350.0f, 60.0f, 200.0f})
                 w.hangSeed(t, 1, offset);
         }},
        {"two equally near, the later one moved ahead of the earlier in the container once both were filed",
         [](SquirrelWorld& w, Tree& t, Tree& other) {
             w.hangSeed(other, 1, 200.0f);
             w.hangSeed(t, 1, 120.0f);
             w.hangSeed(t, 1, 250.0f);
             w.hangSeed(t, 1, 120.0f);
             ASSERT_EQ(VerifySeedsOfTrees(w.container(EntityType::Seed)), "");
             w.container(EntityType::Seed).deleteEntityAtIndex<Seed>(0);
         }},
        {"nearer seeds of another birch, and of another species under its id",
         [](SquirrelWorld& w, Tree& t, Tree& other) {
             w.hangSeed(other, 1, 10.0f);
             w.hangSeed(t, 1, 300.0f);
             const uint64_t id = w.hangSeed(t, 1, 20.0f);
             w.seed(id)->treeEntityType = EntityType::Oak;
         }},
        {"the nearest beyond the habitat",
         [](SquirrelWorld& w, Tree& t, Tree&) {
             w.hangSeed(t, 1, 380.0f);
             w.hangSeed(t, 1, 30.0f);
             w.game().parameters.animals.squirrel.info.dynamicInfo.habitatEdgeWest = 340.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SquirrelWorld world;
        world.birchWithBranch(300.0f, -300.0f, 400.0f);
        world.birchWithBranch(-900.0f, -300.0f, 400.0f);
        Tree& climbed = world.tree(EntityType::Birch, 0);
        c.hang(world, climbed, world.tree(EntityType::Birch, 1));

        Squirrel& squirrel = world.putSquirrel(300.0f, 1.0f);
        squirrel.state = Squirrel::State::ClimbingTree;
        squirrel.treeEntityType = EntityType::Birch;
        squirrel.targetTreeId = climbed.treeId;
        squirrel.currentBranchId = climbed.treeBranches.idOfEntityAtIndex(0);
        squirrel.currentPathOffset = squirrel.initialPathOffset = 100.0f;
        squirrel.position = climbed.treeBranches[0].targetPath.pointAtDistance(100.0f);
        const uint64_t expected = SquirrelSeedByWalk(world, squirrel, climbed);
        ASSERT_NE(expected, 0u);
        world.step();
        EXPECT_EQ(world.squirrel().targetSeedId, expected);
    }
}

} // namespace
} // namespace Process::testing
