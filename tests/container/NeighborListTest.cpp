#include "container/NeighborList.h"

#include "container/EntityVectorV2.h"
#include "container/PendingDeletions.h"
#include "container/TestEntities.h"

#include <gtest/gtest.h>

#include <map>

namespace Process {
namespace {

using testing::PlainEntity;

struct LinkedEntity : Entity {
    NeighborList neighbors;
};

// A small world: trees, mycelium and groundwater keep lists; deer do not.
class NetworkWorld : public EntityLinkResolver {
  public:
    NetworkWorld() {
        for (EntityType type :
             {EntityType::Birch, EntityType::Oak, EntityType::Mycelium, EntityType::Groundwater})
            containers[type].setupForTypeWithoutJSON<LinkedEntity>();
        containers[EntityType::Deer].setupForTypeWithoutJSON<PlainEntity>();
    }

    uint64_t add(EntityType type) {
        if (type == EntityType::Deer)
            containers[type].addEntity<PlainEntity>();
        else
            containers[type].addEntity<LinkedEntity>();
        return containers[type].lastEntityId();
    }
    void link(EntityType fromType, uint64_t fromId, EntityType toType, uint64_t toId) {
        containers[fromType].entityWithId<LinkedEntity>(fromId).neighbors.add(toType, toId, 0);
    }
    void remove(EntityType type, uint64_t id) { containers[type].deleteEntityWithId<LinkedEntity>(id); }

    Entity* findEntity(EntityType type, uint64_t id) override {
        if (type == EntityType::Deer) return containers[type].findEntity<PlainEntity>(id);
        return containers[type].findEntity<LinkedEntity>(id);
    }
    NeighborList* neighborsOf(Entity& entity, EntityType type) override {
        return type == EntityType::Deer ? nullptr : &static_cast<LinkedEntity&>(entity).neighbors;
    }

    std::map<EntityType, EntityVectorV2> containers;
};

std::vector<EntityNeighbor> Path(std::initializer_list<std::pair<EntityType, uint64_t>> steps) {
    std::vector<EntityNeighbor> path;
    for (const auto& [type, id] : steps)
        path.push_back({type, id, 0});
    return path;
}

TEST(NeighborList, BranchIdsNarrowAMatchOnlyWhenGiven) {
    NeighborList list;
    EXPECT_TRUE(list.add(EntityType::Birch, 5, 12));
    EXPECT_FALSE(list.add(EntityType::Birch, 5, 0));
    EXPECT_TRUE(list.add(EntityType::Birch, 5, 13));
    EXPECT_FALSE(list.add(EntityType::Birch, 5, 13));
    EXPECT_TRUE(list.add(EntityType::Oak, 5, 0));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.contains(EntityType::Birch, 5, 0));
    EXPECT_FALSE(list.contains(EntityType::Birch, 5, 14));

    EXPECT_TRUE(list.remove(EntityType::Birch, 5, 12));
    EXPECT_EQ(list.entries,
              (std::vector<EntityNeighbor>{{EntityType::Birch, 5, 13}, {EntityType::Oak, 5, 0}}));
    EXPECT_TRUE(list.remove(EntityType::Birch, 5));
    EXPECT_FALSE(list.remove(EntityType::Birch, 5));
    EXPECT_EQ(list.size(), 1u);
}

TEST(NeighborList, PruningDropsLinksToEntitiesThatAreGoneAndKeepsTheOrder) {
    NetworkWorld world;
    const uint64_t tree = world.add(EntityType::Birch);
    const uint64_t a = world.add(EntityType::Oak), b = world.add(EntityType::Oak),
                   c = world.add(EntityType::Oak);
    NeighborList list;
    for (uint64_t id : {a, b, c})
        list.add(EntityType::Oak, id, 0);
    list.add(EntityType::Birch, tree, 3);
    world.remove(EntityType::Oak, a);
    world.remove(EntityType::Oak, b);
    list.prune(world);
    EXPECT_EQ(list.entries,
              (std::vector<EntityNeighbor>{{EntityType::Oak, c, 0}, {EntityType::Birch, tree, 3}}));
    world.remove(EntityType::Oak, c);
    world.remove(EntityType::Birch, tree);
    list.prune(world);
    EXPECT_TRUE(list.empty());
}

TEST(NeighborList, OnlyNetworkKindsHandOutTheirOwnList) {
    NetworkWorld world;
    const uint64_t deer = world.add(EntityType::Deer);
    const uint64_t mycelium = world.add(EntityType::Mycelium);
    world.link(EntityType::Mycelium, mycelium, EntityType::Deer, deer);
    EXPECT_EQ(NeighborsOfEntity(world, EntityType::Mycelium, mycelium).size(), 1u);
    // The empty answer is empty every time, even after a caller wrote into it.
    NeighborList& none = NeighborsOfEntity(world, EntityType::Deer, deer);
    EXPECT_TRUE(none.empty());
    none.add(EntityType::Oak, 1, 0);
    EXPECT_TRUE(NeighborsOfEntity(world, EntityType::Mycelium, 999).empty());
    none.prune(world);
    EXPECT_TRUE(NeighborsOfEntity(world, EntityType::Deer, deer).empty());
}

TEST(NeighborList, NetworksAreCollectedDepthFirstFromTheStart) {
    NetworkWorld world;
    const uint64_t t1 = world.add(EntityType::Birch), t2 = world.add(EntityType::Birch);
    world.link(EntityType::Birch, t1, EntityType::Birch, t2);
    world.link(EntityType::Birch, t2, EntityType::Birch, t1);
    EXPECT_EQ(ConnectedNetwork(world, EntityType::Birch, t1),
              Path({{EntityType::Birch, t1}, {EntityType::Birch, t2}}));

    // t1 → mycelium → oak; t1 → groundwater. The last link of a list is followed first.
    const uint64_t m = world.add(EntityType::Mycelium), oak = world.add(EntityType::Oak);
    const uint64_t water = world.add(EntityType::Groundwater);
    world.link(EntityType::Birch, t1, EntityType::Mycelium, m);
    world.link(EntityType::Birch, t1, EntityType::Groundwater, water);
    world.link(EntityType::Mycelium, m, EntityType::Oak, oak);
    world.link(EntityType::Oak, oak, EntityType::Birch, t1);
    EXPECT_EQ(ConnectedNetwork(world, EntityType::Birch, t1), Path({{EntityType::Birch, t1},
                                                                    {EntityType::Groundwater, water},
                                                                    {EntityType::Mycelium, m},
                                                                    {EntityType::Oak, oak},
                                                                    {EntityType::Birch, t2}}));

    // A dead link is pruned on the way and not followed; a gone start yields itself alone.
    world.remove(EntityType::Mycelium, m);
    EXPECT_EQ(ConnectedNetwork(world, EntityType::Birch, t1),
              Path({{EntityType::Birch, t1}, {EntityType::Groundwater, water}, {EntityType::Birch, t2}}));
    EXPECT_EQ(world.containers[EntityType::Birch].entityWithId<LinkedEntity>(t1).neighbors.size(), 2u);
    EXPECT_EQ(ConnectedNetwork(world, EntityType::Mycelium, m), Path({{EntityType::Mycelium, m}}));
}

} // namespace
} // namespace Process
