// The searches for hanging seeds near a point read only the strips of x around it; they must meet every
// seed a walk over the whole container would, in the container's order, however the seeds came, went,
// moved, were read back from a record or lived in another world meanwhile.
#include "entities/trees/TreeTestWorld.h"

#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "container/PendingDeletions.h"
#include "entities/trees/Seed.h"
#include "entities/trees/SeedIndex.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

// Trees whose stems run level for 3,000 along the ground, so their seeds spread over many strips and a
// seed's look moves it far when its point on the branch changes.
class SeedStripsWorld {
  public:
    SeedStripsWorld() {
        world.flatGround(0.0f, -8000.0f, 8000.0f);
        for (const float x : {-6000.0f, -2000.0f, 1500.0f}) {
            const EntityType species = x < 0.0f ? EntityType::Oak : EntityType::Rowan;
            Tree& tree = world.plant(species, vec2(x, 0.0f));
            TreeTestWorld::SetPath(tree.stem(),
                                   {vec2(x, -60.0f), vec2(x + 1000.0f, -60.0f), vec2(x + 3000.0f, -60.0f)});
        }
    }

    TreeGameState& state() { return world.game(); }
    EntityVectorV2& seeds() { return world.container(EntityType::Seed); }
    Tree& tree(int k) { return k < 2 ? world.tree(EntityType::Oak, k) : world.tree(EntityType::Rowan, 0); }

    // A seed on the k-th tree's stem at that point along it, placed as a tree's growth places one.
    void hang(int k, float offset) {
        Tree& owner = tree(k);
        Seed& seed = seeds().addEntity<Seed>();
        seed.treeEntityType = owner.treeEntityType;
        seed.treeId = owner.treeId;
        seed.branchId = owner.treeBranches.idOfEntityAtIndex(0);
        seed.branchOffset = offset;
        seed.position = owner.stem().targetPath.pointAtDistance(offset);
        seed.randomSeed = offset;
        owner.stem().seedIds.push_back(seeds().lastEntityId());
    }
    void hangMany(int count, int salt) {
        for (int i = 0; i < count; ++i)
            hang((i + salt) % 3, static_cast<float>((i * 613 + salt * 97) % 3000));
    }

    // Every search of a table of ranges finds, in increasing index order, every seed a walk over the
    // whole container finds there, and nothing from far away.
    void expectSearchesMeetWhatAWalkMeets(const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(VerifySeedIndex(seeds()), "");
        std::vector<int32_t> found;
        for (const float centre :
             {-3.0e7f, -9000.0f, -6000.0f, -4990.0f, -2000.0f, -1.0f, 0.0f, 700.0f, 2048.0f, 4500.0f, 4.0e9f})
            for (const float reach : {0.0f, 49.5f, 200.0f, 1300.0f})
                for (const EntityType species : {EntityType::None, EntityType::Rowan}) {
                    SeedsNearX(seeds(), centre - reach, centre + reach, species, found);
                    ASSERT_TRUE(std::adjacent_find(found.begin(), found.end(), std::greater_equal<>()) ==
                                found.end())
                        << "indices in increasing order, each once";
                    std::vector<int32_t> walk;
                    for (int i = 0; i < seeds().size(); ++i) {
                        const Seed& seed = seeds().at<Seed>(i);
                        if ((species == EntityType::None || seed.treeEntityType == species) &&
                            std::abs(seed.position.x - centre) <= reach)
                            walk.push_back(i);
                    }
                    EXPECT_TRUE(std::includes(found.begin(), found.end(), walk.begin(), walk.end()))
                        << "around " << centre << " within " << reach;
                    ASSERT_TRUE(found.empty() || found.back() < seeds().size());
                    // The strips end half a million either way, the last ones holding all beyond.
                    if (std::abs(centre) > 1.0e5f) continue;
                    for (const int32_t i : found)
                        EXPECT_LE(std::abs(seeds().at<Seed>(i).position.x - centre),
                                  reach + 2.0f * kSeedStripWidth);
                }
    }

    TreeTestWorld world;
};

TEST(SeedIndex, ASearchMeetsEverySeedAWalkWouldInOrderThroughAdditionsRemovalsMovesAndLoads) {
    SeedStripsWorld w;
    w.expectSearchesMeetWhatAWalkMeets("an empty container");
    w.hangMany(120, 0);
    w.expectSearchesMeetWhatAWalkMeets("seeds hung");
    w.hangMany(30, 1);
    w.expectSearchesMeetWhatAWalkMeets("more seeds hung after a search");
    // Far beyond the strips at either end, and nowhere at all.
    for (const float x : {-3.0e7f, 4.0e9f, std::numeric_limits<float>::quiet_NaN()})
        w.seeds().addEntity<Seed>().position = vec2(x, 0.0f);
    w.expectSearchesMeetWhatAWalkMeets("seeds far away and nowhere");

    // Removed at once (the last seed moves into the hole) and through marks applied together.
    w.seeds().deleteEntityAtIndex<Seed>(0);
    w.seeds().deleteEntityAtIndex<Seed>(40);
    w.expectSearchesMeetWhatAWalkMeets("seeds removed at once");
    for (int i = 3; i < w.seeds().size(); i += 4)
        w.seeds().markEntityForDeletion(i);
    w.expectSearchesMeetWhatAWalkMeets("seeds marked, still there");
    w.seeds().processPendingDeletions<Seed>();
    w.hangMany(10, 2);
    w.expectSearchesMeetWhatAWalkMeets("marks applied, seeds hung");

    // Each seed's look puts it at its new point along the stem, most of them in other strips.
    for (int i = 0; i < w.seeds().size(); ++i) {
        Seed& seed = w.seeds().at<Seed>(i);
        seed.branchOffset = std::fmod(seed.branchOffset + 1777.0f, 3000.0f);
        seed.look(w.state());
    }
    w.expectSearchesMeetWhatAWalkMeets("seeds looked at after their points moved");

    // Moved in some other way, and said so.
    for (int i = 0; i < w.seeds().size(); i += 2)
        w.seeds().at<Seed>(i).position.x += 900.0f;
    NoteSeedsMoved(w.seeds());
    w.expectSearchesMeetWhatAWalkMeets("seeds moved wholesale");

    rapidjson::Document document;
    const JSONValue saved = w.seeds().JSONRepresentation(document.GetAllocator(), w.state());
    w.seeds().clear<Seed>();
    w.expectSearchesMeetWhatAWalkMeets("cleared");
    w.seeds().setupFromJSON(saved, w.state());
    w.expectSearchesMeetWhatAWalkMeets("read back");

    // The real step: looks, seeds let go or lost with their branch, the pending pass.
    w.tree(1).stem().length = 1200.0f;
    w.world.run(130);
    EXPECT_GT(w.seeds().size(), 0);
    w.expectSearchesMeetWhatAWalkMeets("stepped");
}

TEST(SeedIndex, SearchesInTurnInTwoWorldsEachMeetTheirOwnSeeds) {
    SeedStripsWorld first;
    first.hangMany(50, 0);
    first.expectSearchesMeetWhatAWalkMeets("the first world");
    {
        SeedStripsWorld second;
        second.hangMany(20, 5);
        second.expectSearchesMeetWhatAWalkMeets("the second world");
        // A look in the first world while the index serves the second.
        Seed& seed = first.seeds().at<Seed>(7);
        seed.branchOffset = std::fmod(seed.branchOffset + 1500.0f, 3000.0f);
        seed.look(first.state());
        first.expectSearchesMeetWhatAWalkMeets("the first world again");
        second.seeds().deleteEntityAtIndex<Seed>(3);
        second.expectSearchesMeetWhatAWalkMeets("the second world again");
    }
    first.hangMany(5, 9);
    first.expectSearchesMeetWhatAWalkMeets("the first world once the second is gone");
}

} // namespace
} // namespace Process::testing
