// The network check's count of a mycelium's network against the counts of the full walk's member list.
#include "entities/fungi/MyceliumNetwork.h"

#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "container/EntityVectorV2.h"
#include "container/TestEntities.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

namespace Process {
namespace {

// Builds the same random network of entities in two worlds and checks that counting the
// groundwater and trees reachable from a start agrees with listing every member and counting the
// list. The world stands in as the link resolver, handing CountNetwork and ConnectedNetwork its
// entities and their neighbor lists. Both calls may prune lists as they go, so each has a world of
// its own, and the two worlds' lists are compared after every start.
struct LinkedEntity : Entity {
    NeighborList neighbors;
};

// Trees, myceliums and groundwater keep lists; deer do not.
class NetworkWorld : public EntityLinkResolver {
  public:
    // Each container must later be used with the entity type it is set up with here, which is why
    // the methods below branch on deer. Another kind would get a container from operator[] that
    // was never set up.
    NetworkWorld() {
        for (EntityType type :
             {EntityType::Birch, EntityType::Oak, EntityType::Mycelium, EntityType::Groundwater})
            containers[type].setupForTypeWithoutJSON<LinkedEntity>();
        containers[EntityType::Deer].setupForTypeWithoutJSON<testing::PlainEntity>();
    }
    uint64_t add(EntityType type) {
        if (type == EntityType::Deer)
            containers[type].addEntity<testing::PlainEntity>();
        else
            containers[type].addEntity<LinkedEntity>();
        return containers[type].lastEntityId();
    }
    void remove(EntityType type, uint64_t id) {
        if (type == EntityType::Deer)
            containers[type].deleteEntityWithId<testing::PlainEntity>(id);
        else
            containers[type].deleteEntityWithId<LinkedEntity>(id);
    }
    Entity* findEntity(EntityType type, uint64_t id) override {
        if (type == EntityType::Deer) return containers[type].findEntity<testing::PlainEntity>(id);
        return containers[type].findEntity<LinkedEntity>(id);
    }
    // Deer are stored as PlainEntity, so the cast would be wrong for them; null tells the caller
    // there is no list.
    NeighborList* neighborsOf(Entity& entity, EntityType type) override {
        return type == EntityType::Deer ? nullptr : &static_cast<LinkedEntity&>(entity).neighbors;
    }
    // Copies the lists keyed by type and id, so comparing two worlds ignores where entities sit in
    // their containers but not the order of links within a list.
    std::map<std::pair<EntityType, uint64_t>, std::vector<EntityNeighbor>> allLists() {
        std::map<std::pair<EntityType, uint64_t>, std::vector<EntityNeighbor>> all;
        for (auto& [type, container] : containers) {
            if (type == EntityType::Deer) continue;
            for (int i = 0; i < container.size(); ++i)
                all[{type, container.idOfEntityAtIndex(i)}] = container.at<LinkedEntity>(i).neighbors.entries;
        }
        return all;
    }

    std::map<EntityType, EntityVectorV2> containers;
};

// Myceliums are members too but add to neither count.
MyceliumNetworkCensus CountMembers(const std::vector<EntityNeighbor>& members) {
    MyceliumNetworkCensus census;
    for (const EntityNeighbor& member : members) {
        if (member.entityType == EntityType::Groundwater) ++census.groundwater;
        if (isTreeType(member.entityType)) ++census.trees;
    }
    return census;
}

// Networks tangled at random, small and large enough to outgrow the walk's first table (one-way links,
// links through several branches, links to themselves, to deer and to members that are gone, starts
// that are gone): the count matches the full walk's members, and the lists are pruned alike.
TEST(MyceliumNetwork, TheCountMatchesTheFullWalkAndPrunesAlike) {
    const EntityType kinds[] = {EntityType::Birch, EntityType::Oak, EntityType::Mycelium,
                                EntityType::Groundwater, EntityType::Deer};
    struct Size {
        int members;
        int links;
        int removals;
    };
    const Size sizes[] = {{1, 0, 0}, {3, 4, 1}, {14, 40, 3}, {40, 60, 5}, {400, 1200, 30}};
    // Everything random comes from a generator seeded by the round, so two calls with the same
    // size and round make the same members, links and removals.
    const auto tangle = [&kinds](NetworkWorld& world, Size size, int round) {
        std::mt19937 random(static_cast<unsigned>(17 + round));
        std::vector<std::pair<EntityType, uint64_t>> members;
        for (int k = 0; k < size.members; ++k) {
            // The 5 must match the length of kinds.
            const EntityType type = kinds[random() % 5];
            members.emplace_back(type, world.add(type));
        }
        for (int k = 0; k < size.links; ++k) {
            const auto& [fromType, fromId] = members[random() % members.size()];
            const auto& [toType, toId] = members[random() % members.size()];
            // Skipped only after both ends are drawn, so a network can have fewer links than
            // size.links.
            if (fromType == EntityType::Deer) continue;
            // Branch 0, 1 or 2, so one pair can be linked more than once.
            world.containers[fromType].entityWithId<LinkedEntity>(fromId).neighbors.add(toType, toId,
                                                                                        random() % 3);
        }
        for (int k = 0; k < size.removals; ++k) {
            const auto& [type, id] = members[random() % members.size()];
            // A member drawn twice is removed once. Links to it stay in the others' lists, and it
            // stays in the returned members as a start that is gone.
            if (world.findEntity(type, id) != nullptr) world.remove(type, id);
        }
        return members;
    };
    int round = 0;
    for (const Size size : sizes) {
        // The round runs on across sizes: 5 sizes of 12 repeats give rounds 0 to 59, seeds 17 to
        // 76.
        for (int repeat = 0; repeat < 12; ++repeat, ++round) {
            NetworkWorld counted;
            NetworkWorld walked;
            const auto members = tangle(counted, size, round);
            // The result is dropped because the members drawn for the first world name the same
            // entities here.
            tangle(walked, size, round);
            for (const auto& [type, id] : members) {
                ASSERT_EQ(CountNetwork(counted, type, id), CountMembers(ConnectedNetwork(walked, type, id)))
                    << "round " << round << ", start " << ToInt(type) << " " << id;
                // Checked inside the loop because later starts run on lists already pruned by
                // earlier ones; a difference shows at the start that caused it.
                ASSERT_EQ(counted.allLists(), walked.allLists()) << "round " << round;
            }
        }
    }
}

} // namespace
} // namespace Process
