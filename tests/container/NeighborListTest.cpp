/*
 * Checks the links entities keep to each other, the walk that collects a network by following
 * them, and the memo that says whether an earlier walk's answer still stands. A small world owns
 * the entities and resolves a kind and id to an entity and its list, which is what pruning and
 * walking need. The first tests pin down single lists and their change stamps. The later ones
 * tangle worlds at random, from fixed seeds, and hold the walk against a plain version of itself
 * and kept answers against fresh walks. Walking can itself change lists by pruning them, so those
 * tests compare the lists as well as the members.
 */
#include "container/NeighborList.h"

#include "container/ContainerResets.h"
#include "container/EntityVectorV2.h"
#include "container/PendingDeletions.h"
#include "container/TestEntities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

namespace Process {
namespace {

using testing::PlainEntity;

struct LinkedEntity : Entity {
    NeighborList neighbors;
};

// A small world: trees, mycelium and groundwater keep lists; deer do not.
class NetworkWorld : public EntityLinkResolver {
  public:
    // The struct a container is set up with here must be the one named in each later access to it:
    // LinkedEntity for the four kinds that keep lists, PlainEntity for deer. That is why the
    // methods below branch on the deer.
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
    // Writes one direction only, into the list of the first entity, which must be of a kind that
    // keeps lists. The target is not looked up, so it may be a deer or an entity that is gone.
    void link(EntityType fromType, uint64_t fromId, EntityType toType, uint64_t toId) {
        containers[fromType].entityWithId<LinkedEntity>(fromId).neighbors.add(toType, toId, 0);
    }
    void linkBothWays(EntityType aType, uint64_t a, EntityType bType, uint64_t b) {
        link(aType, a, bType, b);
        link(bType, b, aType, a);
    }
    // Not for deer, whose container holds PlainEntity; the tests delete those from the container
    // directly.
    void remove(EntityType type, uint64_t id) { containers[type].deleteEntityWithId<LinkedEntity>(id); }

    Entity* findEntity(EntityType type, uint64_t id) override {
        if (type == EntityType::Deer) return containers[type].findEntity<PlainEntity>(id);
        return containers[type].findEntity<LinkedEntity>(id);
    }
    // The null for a deer marks a kind without a list. The cast relies on the type belonging to
    // the entity, since every other kind is stored as LinkedEntity.
    NeighborList* neighborsOf(Entity& entity, EntityType type) override {
        return type == EntityType::Deer ? nullptr : &static_cast<LinkedEntity&>(entity).neighbors;
    }

    // How many entities of the kinds that keep lists have left, as the game counts them.
    uint64_t keepersGone() {
        // Adding an entity raises the next id and the size together, so the difference stays put,
        // while a deletion lowers just the size. Five added and two deleted put the sum two higher
        // than before. Deer are left out, so a deer's deletion does not show in this number.
        uint64_t gone = 0;
        for (auto& [type, container] : containers)
            if (type != EntityType::Deer)
                gone += container.nextEntityId() - static_cast<uint64_t>(container.size());
        return gone;
    }

    std::map<EntityType, EntityVectorV2> containers;
};

// Branch 0 throughout, because a walk's answer names entities and not the branches that led to
// them.
std::vector<EntityNeighbor> NeighborPath(std::initializer_list<std::pair<EntityType, uint64_t>> steps) {
    std::vector<EntityNeighbor> path;
    for (const auto& [type, id] : steps)
        path.push_back({type, id, 0});
    return path;
}

TEST(NeighborList, BranchIdsNarrowAMatchOnlyWhenGiven) {
    NeighborList list;
    EXPECT_TRUE(list.add(EntityType::Birch, 5, 12));
    // Branch 0 stands for no particular branch, so the link through branch 12 already answers for
    // it and nothing is added.
    EXPECT_FALSE(list.add(EntityType::Birch, 5, 0));
    // A named branch is compared exactly: 13 is not 12, so the same birch gets a second entry.
    EXPECT_TRUE(list.add(EntityType::Birch, 5, 13));
    EXPECT_FALSE(list.add(EntityType::Birch, 5, 13));
    EXPECT_TRUE(list.add(EntityType::Oak, 5, 0));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.contains(EntityType::Birch, 5, 0));
    // Branch 14 is asked for by number, and the entries for this birch have 12 and 13.
    EXPECT_FALSE(list.contains(EntityType::Birch, 5, 14));

    EXPECT_TRUE(list.remove(EntityType::Birch, 5, 12));
    EXPECT_EQ(list.entries,
              (std::vector<EntityNeighbor>{{EntityType::Birch, 5, 13}, {EntityType::Oak, 5, 0}}));
    // With no branch given, the remaining entry through branch 13 matches. The oak shares the id 5
    // but not the kind, so it stays.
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
    // The two that go stand next to each other at the front of the list, so a prune that skipped
    // the entry after a dropped one would leave the second behind.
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

TEST(NeighborList, AListsChangeStampMovesExactlyWhenItsEntriesChange) {
    NetworkWorld world;
    // The oak is added and then removed so that its id was once real but no longer resolves, which
    // gives the prune cases a dead link to drop.
    const uint64_t birch = world.add(EntityType::Birch), gone = world.add(EntityType::Oak);
    world.remove(EntityType::Oak, gone);
    const EntityNeighbor alive{EntityType::Birch, birch, 0};
    const EntityNeighbor dead{EntityType::Oak, gone, 0};
    // The change is applied to a fresh list holding the start links, and the flag says whether the
    // stamp and the shared counts have to move.
    struct Case {
        const char* change;
        std::vector<EntityNeighbor> start;
        std::function<void(NeighborList&)> apply;
        bool changes;
    };
    const std::vector<Case> cases = {
        {"a new link", {alive}, [](NeighborList& l) { l.add(EntityType::Oak, 9, 0); }, true},
        {"a link it holds", {alive}, [&](NeighborList& l) { l.add(EntityType::Birch, birch, 0); }, false},
        {"a removal", {alive}, [&](NeighborList& l) { l.remove(EntityType::Birch, birch); }, true},
        {"a removal of nothing", {alive}, [](NeighborList& l) { l.remove(EntityType::Oak, 7); }, false},
        {"a removal by position", {alive}, [](NeighborList& l) { l.removeAt(0); }, true},
        {"a prune that keeps all", {alive}, [&](NeighborList& l) { l.prune(world); }, false},
        {"a prune that drops one", {alive, dead}, [&](NeighborList& l) { l.prune(world); }, true},
        {"a clear", {alive}, [](NeighborList& l) { l.clear(); }, true},
        {"a clear of nothing", {}, [](NeighborList& l) { l.clear(); }, false},
        {"a direct write", {alive}, [](NeighborList& l) { l.countDirectChange(); }, true},
    };
    // A tree's list moves the trees' count as well, and no other list moves it.
    for (const NeighborList::Keeper keeper : {NeighborList::Keeper::Other, NeighborList::Keeper::Tree}) {
        const bool tree = keeper == NeighborList::Keeper::Tree;
        for (const Case& c : cases) {
            NeighborList list(keeper);
            EXPECT_EQ(list.changeStamp(), 0u);
            for (const EntityNeighbor& link : c.start)
                list.add(link.entityType, link.entityId, link.branchId);
            // The stamp and both counts are read after the start links went in, since those
            // additions move them too.
            const uint64_t before = list.changeStamp();
            const uint64_t count = NeighborListChangeCount();
            const uint64_t treeCount = TreeNeighborListChangeCount();
            // The last change anywhere was this list's own, so its stamp equals the shared count.
            // A list that starts empty still has stamp 0 while the count may have risen in earlier
            // cases, hence the condition.
            if (!c.start.empty()) EXPECT_EQ(before, count) << c.change;
            c.apply(list);
            EXPECT_EQ(list.changeStamp() != before, c.changes) << c.change;
            EXPECT_EQ(NeighborListChangeCount() != count, c.changes) << c.change;
            // The trees' count must move for a tree's list that changed and stay for the other
            // three combinations of keeper and outcome.
            EXPECT_EQ(TreeNeighborListChangeCount() != treeCount, tree && c.changes)
                << c.change << ", " << tree;
            // A changed list takes the new value of the shared count as its stamp, so the stamp is
            // more than a tally of the list's own changes.
            if (c.changes) EXPECT_EQ(list.changeStamp(), NeighborListChangeCount()) << c.change;
        }
    }
}

// A list assigned over takes the other's entries and stamp but stays the kind of list it was made: a
// tree's counts the assignment among the trees' changes, and so does a copy of a tree's.
TEST(NeighborList, AssignmentOverATreesListCountsAmongTheTreesChanges) {
    NeighborList plain;
    plain.add(EntityType::Oak, 3, 0);
    NeighborList trees(NeighborList::Keeper::Tree);
    const uint64_t count = TreeNeighborListChangeCount();
    // The assignment copies the stamp along with the entries instead of drawing a new one, so the
    // trees' count is what shows that a tree's list was altered.
    trees = plain;
    EXPECT_EQ(trees.entries, plain.entries);
    EXPECT_EQ(trees.changeStamp(), plain.changeStamp());
    EXPECT_EQ(TreeNeighborListChangeCount(), count + 1);
    // Being overwritten with an empty list counts as well, which makes two.
    trees = NeighborList();
    EXPECT_EQ(TreeNeighborListChangeCount(), count + 2);
    // Making the copy adds nothing to the trees' count, but the copy is a tree's list too, so the
    // link added next brings the total to three.
    NeighborList copy = trees;
    copy.add(EntityType::Oak, 4, 0);
    EXPECT_EQ(TreeNeighborListChangeCount(), count + 3);
    // The other way round, the list assigned to keeps its own kind: neither taking a tree's
    // entries nor the addition after it moves the trees' count.
    plain = copy;
    plain.add(EntityType::Oak, 5, 0);
    EXPECT_EQ(TreeNeighborListChangeCount(), count + 3);
}

TEST(NeighborList, OnlyNetworkKindsHandOutTheirOwnList) {
    NetworkWorld world;
    const uint64_t deer = world.add(EntityType::Deer);
    const uint64_t mycelium = world.add(EntityType::Mycelium);
    // The mycelium's list may name a deer although the deer has no list to name it back.
    world.link(EntityType::Mycelium, mycelium, EntityType::Deer, deer);
    EXPECT_EQ(NeighborsOfEntity(world, EntityType::Mycelium, mycelium).size(), 1u);
    // The empty answer is empty every time, even after a caller wrote into it.
    NeighborList& none = NeighborsOfEntity(world, EntityType::Deer, deer);
    EXPECT_TRUE(none.empty());
    none.add(EntityType::Oak, 1, 0);
    // The kind keeps lists but no entity has the id 999, so the answer is the same empty list as
    // for a deer, here asked for after a caller has written into it.
    EXPECT_TRUE(NeighborsOfEntity(world, EntityType::Mycelium, 999).empty());
    // Walks prune whatever list they are handed, so pruning the empty answer has to work and must
    // leave the next answer empty too.
    none.prune(world);
    EXPECT_TRUE(NeighborsOfEntity(world, EntityType::Deer, deer).empty());
}

TEST(NeighborList, NetworksAreCollectedDepthFirstFromTheStart) {
    NetworkWorld world;
    const uint64_t t1 = world.add(EntityType::Birch), t2 = world.add(EntityType::Birch);
    // The two birches name each other, so a walk that did not remember whom it met would go round
    // without end.
    world.link(EntityType::Birch, t1, EntityType::Birch, t2);
    world.link(EntityType::Birch, t2, EntityType::Birch, t1);
    EXPECT_EQ(ConnectedNetwork(world, EntityType::Birch, t1),
              NeighborPath({{EntityType::Birch, t1}, {EntityType::Birch, t2}}));

    // t1 → mycelium → oak; t1 → groundwater. The last link of a list is followed first.
    const uint64_t m = world.add(EntityType::Mycelium), oak = world.add(EntityType::Oak);
    const uint64_t water = world.add(EntityType::Groundwater);
    world.link(EntityType::Birch, t1, EntityType::Mycelium, m);
    world.link(EntityType::Birch, t1, EntityType::Groundwater, water);
    world.link(EntityType::Mycelium, m, EntityType::Oak, oak);
    world.link(EntityType::Oak, oak, EntityType::Birch, t1);
    // After the first birch the waiting entries are t2, mycelium, groundwater. The groundwater is
    // taken first and leads nowhere, then the mycelium, which puts the oak on top. The oak names
    // only the start, so t2 comes last although it was linked first.
    EXPECT_EQ(ConnectedNetwork(world, EntityType::Birch, t1), NeighborPath({{EntityType::Birch, t1},
                                                                            {EntityType::Groundwater, water},
                                                                            {EntityType::Mycelium, m},
                                                                            {EntityType::Oak, oak},
                                                                            {EntityType::Birch, t2}}));

    // A dead link is pruned on the way and not followed; a gone start yields itself alone.
    world.remove(EntityType::Mycelium, m);
    // The oak still exists, but the way to it led through the mycelium, so it drops out of the
    // network as well.
    EXPECT_EQ(
        ConnectedNetwork(world, EntityType::Birch, t1),
        NeighborPath({{EntityType::Birch, t1}, {EntityType::Groundwater, water}, {EntityType::Birch, t2}}));
    // The walk wrote to the birch's own list: of its three links, those to t2 and the groundwater
    // are left.
    EXPECT_EQ(world.containers[EntityType::Birch].entityWithId<LinkedEntity>(t1).neighbors.size(), 2u);
    EXPECT_EQ(ConnectedNetwork(world, EntityType::Mycelium, m), NeighborPath({{EntityType::Mycelium, m}}));
}

// The walk as plainly written: each met list pruned whole, then followed.
std::vector<EntityNeighbor> PlainConnectedNetwork(NetworkWorld& world, EntityType type, uint64_t id) {
    std::vector<EntityNeighbor> reached;
    std::vector<EntityNeighbor> toVisit{{type, id, 0}};
    // Branches are ignored here: two links to one entity through different branches lead to the
    // same member.
    const auto lists = [](const std::vector<EntityNeighbor>& list, const EntityNeighbor& n) {
        return std::any_of(list.begin(), list.end(), [&](const EntityNeighbor& e) {
            return e.entityType == n.entityType && e.entityId == n.entityId;
        });
    };
    while (!toVisit.empty()) {
        const EntityNeighbor visit = toVisit.back();
        toVisit.pop_back();
        if (lists(reached, visit)) continue;
        reached.push_back(visit);
        NeighborList& links = NeighborsOfEntity(world, visit.entityType, visit.entityId);
        // Pruning comes before the links are read, so an entity that is gone is neither followed
        // nor reported. A deer gets the empty list and ends its path.
        links.prune(world);
        for (const EntityNeighbor& link : links.entries) {
            const EntityNeighbor target{link.entityType, link.entityId, 0};
            // An entity already waiting keeps its place instead of being pushed again. If A lists
            // B then C, and C lists D then B, the order is A, C, D, B; pushing B a second time
            // would give A, C, B, D.
            if (!lists(reached, target) && !lists(toVisit, target)) toVisit.push_back(target);
        }
    }
    return reached;
}

// The members as a set: what a kept walk answer promises.
std::vector<EntityNeighbor> AsSet(std::vector<EntityNeighbor> members) {
    // The members arrive by value, so the caller's walk order is left alone. Kind and id are
    // enough as a key because a walk reports an entity once.
    std::sort(members.begin(), members.end(), [](const EntityNeighbor& a, const EntityNeighbor& b) {
        return std::pair(ToInt(a.entityType), a.entityId) < std::pair(ToInt(b.entityType), b.entityId);
    });
    return members;
}

// Every list of the world, by kind and id.
std::map<std::pair<EntityType, uint64_t>, std::vector<EntityNeighbor>> AllLists(NetworkWorld& world) {
    // Holds copies of the entries, so a result taken before a walk can be compared with one taken
    // after it. Entities with an empty list are recorded too, and the comparison sees order and
    // branches.
    std::map<std::pair<EntityType, uint64_t>, std::vector<EntityNeighbor>> all;
    for (auto& [type, container] : world.containers) {
        // Deer are stored as PlainEntity and have no list to read.
        if (type == EntityType::Deer) continue;
        for (int i = 0; i < container.size(); ++i)
            all[{type, container.idOfEntityAtIndex(i)}] = container.at<LinkedEntity>(i).neighbors.entries;
    }
    return all;
}

// Networks tangled at random (one-way links, links through several branches, links to themselves, to
// deer and to members that are gone, starts that are gone): the walk meets, orders and prunes as the
// plain walk does, and the members it says a walk from would meet the same do. The later rounds tangle
// networks larger than the walk's first table of members.
TEST(NeighborList, TheWalkMeetsAndPrunesAsThePlainWalkDoes) {
    const EntityType kinds[] = {EntityType::Birch, EntityType::Oak, EntityType::Mycelium,
                                EntityType::Groundwater, EntityType::Deer};
    // The same tangle each time for the same round.
    constexpr int kSmallRounds = 60;
    const auto tangle = [&kinds](NetworkWorld& world, int round) {
        // The seed depends on the round alone, and calling this for two worlds with the same round
        // gives them the same entities, links and deletions.
        std::mt19937 random(static_cast<unsigned>(71 + round));
        const bool large = round >= kSmallRounds;
        std::vector<std::pair<EntityType, uint64_t>> members;
        for (int k = 0; k < (large ? 150 : 14); ++k) {
            const EntityType type = kinds[random() % 5];
            members.emplace_back(type, world.add(type));
        }
        for (int k = 0; k < (large ? 450 : 40); ++k) {
            const auto& [fromType, fromId] = members[random() % members.size()];
            // Both ends are drawn independently from the same members, which is how an entity
            // comes to be linked to itself.
            const auto& [toType, toId] = members[random() % members.size()];
            if (fromType == EntityType::Deer) continue;
            world.containers[fromType].entityWithId<LinkedEntity>(fromId).neighbors.add(toType, toId,
                                                                                        random() % 3);
        }
        for (int k = 0; k < 3; ++k) {
            const auto& [type, id] = members[random() % members.size()];
            // The same member can be drawn twice and be gone by then, so between one and three
            // entities are deleted. They stay in the returned members, which provides the starts
            // that are gone.
            if (world.findEntity(type, id) == nullptr) continue;
            if (type == EntityType::Deer)
                world.containers[type].deleteEntityWithId<PlainEntity>(id);
            else
                world.remove(type, id);
        }
        return members;
    };
    // The members as a set.
    const auto sorted = [](std::vector<EntityNeighbor> members) {
        std::sort(members.begin(), members.end(), [](const EntityNeighbor& a, const EntityNeighbor& b) {
            return std::pair(ToInt(a.entityType), a.entityId) < std::pair(ToInt(b.entityType), b.entityId);
        });
        return members;
    };
    int same = 0, notSame = 0;
    for (int round = 0; round < kSmallRounds + 6; ++round) {
        NetworkWorld world;
        // Both walks prune as they go, so each gets its own copy of the tangle; on a shared one,
        // the second walk would find the dead links already dropped.
        NetworkWorld plain;
        const auto members = tangle(world, round);
        tangle(plain, round);
        for (const auto& [type, id] : members) {
            ASSERT_EQ(ConnectedNetwork(world, type, id), PlainConnectedNetwork(plain, type, id))
                << "round " << round << ", start " << ToInt(type) << " " << id;
            // Equal answers are not enough: a walk that missed a prune, or pruned a list it had
            // not met, would show here.
            ASSERT_EQ(AllLists(world), AllLists(plain)) << "round " << round;
            // The large rounds stop at comparing the walks. The check below starts one more walk
            // for each flagged member, which is left to the small networks.
            if (round >= kSmallRounds) continue;
            // A member said to meet the same members does, and prunes nothing (the lists still match).
            NetworkWalkFacts facts;
            const std::vector<EntityNeighbor> network = ConnectedNetwork(world, type, id, &facts);
            // The flags run parallel to the walk, one for each member in the order met.
            ASSERT_EQ(facts.sameFromHere.size(), network.size());
            for (std::size_t k = 0; k < network.size(); ++k) {
                // A zero promises nothing about the walk from that member, so it is counted and
                // not checked.
                if (facts.sameFromHere[k] == 0) {
                    ++notSame;
                    continue;
                }
                ++same;
                // Starting elsewhere in the network changes the order in which the members are
                // met, so the two walks are compared sorted.
                ASSERT_EQ(sorted(ConnectedNetwork(world, network[k].entityType, network[k].entityId)),
                          sorted(network))
                    << "round " << round << ", member " << k;
            }
            ASSERT_EQ(AllLists(world), AllLists(plain)) << "round " << round;
        }
    }
    // Both counts must have moved, or the checks on the flags would have passed without testing
    // one of the two outcomes.
    EXPECT_GT(same, 0);
    EXPECT_GT(notSame, 0);
}

// A memo of a walk holds only while a walk from the same start would find the same and prune nothing.
TEST(NeighborList, AWalkMemoHoldsOnlyWhileTheWalkWouldFindTheSame) {
    // The change gets the ids of the mycelium the walk starts from and of the oak beside it. The
    // flag is the expected answer for a network without a deer; with one, the memo is expected not
    // to hold in any case.
    struct Case {
        const char* change;
        std::function<void(NetworkWorld&, uint64_t m, uint64_t oak)> apply;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"nothing", [](NetworkWorld&, uint64_t, uint64_t) {}, true},
        {"an entity of a linked kind added",
         [](NetworkWorld& w, uint64_t, uint64_t) { w.add(EntityType::Birch); }, true},
        {"a member added and a link to it",
         [](NetworkWorld& w, uint64_t, uint64_t oak) {
             // The oak belongs to the network, so a fresh walk would go on to the new birch and
             // meet a fourth member.
             w.link(EntityType::Oak, oak, EntityType::Birch, w.add(EntityType::Birch));
         },
         false},
        {"a link added to a list outside the network",
         [](NetworkWorld& w, uint64_t, uint64_t oak) {
             // The new birch names the oak, but no member names the birch, so a walk from the
             // mycelium does not come across it.
             w.link(EntityType::Birch, w.add(EntityType::Birch), EntityType::Oak, oak);
         },
         true},
        {"a second link to a member, through another branch",
         [](NetworkWorld& w, uint64_t m, uint64_t oak) {
             // The oak gains an entry but no new target, so the list changes while the members met
             // stay the same.
             w.containers[EntityType::Oak].entityWithId<LinkedEntity>(oak).neighbors.add(EntityType::Mycelium,
                                                                                         m, 7);
         },
         true},
        {"a link removed",
         [](NetworkWorld& w, uint64_t, uint64_t oak) {
             // Position 0 is the oak's link back to the mycelium. A walk from the mycelium would
             // still meet the same three, yet the memo is expected to give up once a link between
             // members is gone.
             w.containers[EntityType::Oak].entityWithId<LinkedEntity>(oak).neighbors.removeAt(0);
         },
         false},
        {"a link through one branch removed while another stays",
         [](NetworkWorld& w, uint64_t m, uint64_t oak) {
             NeighborList& list = w.containers[EntityType::Oak].entityWithId<LinkedEntity>(oak).neighbors;
             list.add(EntityType::Mycelium, m, 7);
             // Naming branch 7 takes out just the entry added above. The link through branch 0
             // remains, so the oak names the same entities as when the walk was made.
             list.remove(EntityType::Mycelium, m, 7);
         },
         true},
        {"the same link removed through every branch",
         [](NetworkWorld& w, uint64_t m, uint64_t oak) {
             NeighborList& list = w.containers[EntityType::Oak].entityWithId<LinkedEntity>(oak).neighbors;
             list.add(EntityType::Mycelium, m, 7);
             // Without a branch both entries go, the one through 0 and the one through 7, and the
             // oak no longer names the mycelium.
             list.remove(EntityType::Mycelium, m);
         },
         false},
        {"a list of the network overwritten",
         [](NetworkWorld& w, uint64_t, uint64_t oak) {
             w.containers[EntityType::Oak].entityWithId<LinkedEntity>(oak).neighbors = NeighborList();
         },
         false},
        {"the reader's direct write",
         [](NetworkWorld& w, uint64_t, uint64_t oak) {
             // Nothing in the list really differs here, but a direct write is announced without
             // saying what it did, so the memo has to assume the worst.
             w.containers[EntityType::Oak].entityWithId<LinkedEntity>(oak).neighbors.countDirectChange();
         },
         false},
        {"a walk from outside that marks the network anew, then a link of it removed",
         [](NetworkWorld& w, uint64_t, uint64_t oak) {
             const uint64_t birch = w.add(EntityType::Birch);
             w.link(EntityType::Birch, birch, EntityType::Oak, oak);
             NetworkWalkFacts facts;
             // This walk starts outside and passes through the same three members with facts of
             // its own. The removal after it must still undo the first memo, which was noted
             // before.
             ConnectedNetwork(w, EntityType::Birch, birch, &facts);
             w.containers[EntityType::Oak].entityWithId<LinkedEntity>(oak).neighbors.removeAt(0);
         },
         false},
        {"a member removed", [](NetworkWorld& w, uint64_t, uint64_t oak) { w.remove(EntityType::Oak, oak); },
         false},
        {"an entity outside the network removed",
         [](NetworkWorld& w, uint64_t, uint64_t) { w.remove(EntityType::Birch, w.add(EntityType::Birch)); },
         false},
        {"a container reset", [](NetworkWorld&, uint64_t, uint64_t) { CountContainerReset(); }, false},
    };
    for (const bool withDeer : {false, true}) {
        for (const Case& c : cases) {
            // mycelium <-> oak <-> groundwater, and a deer the mycelium names.
            NetworkWorld world;
            const uint64_t m = world.add(EntityType::Mycelium), oak = world.add(EntityType::Oak);
            const uint64_t water = world.add(EntityType::Groundwater);
            world.linkBothWays(EntityType::Mycelium, m, EntityType::Oak, oak);
            world.linkBothWays(EntityType::Oak, oak, EntityType::Groundwater, water);
            // The deletion of a deer does not move the count of keepers gone, so a memo could not
            // notice that a link to one had died. Meeting a deer therefore rules the memo out.
            if (withDeer) world.link(EntityType::Mycelium, m, EntityType::Deer, world.add(EntityType::Deer));

            NetworkWalkMemo memo;
            EXPECT_FALSE(memo.holds(world.keepersGone())) << "nothing noted yet";
            NetworkWalkFacts facts;
            const std::vector<EntityNeighbor> walked =
                ConnectedNetwork(world, EntityType::Mycelium, m, &facts);
            EXPECT_EQ(facts.onlyListKeepers, !withDeer);
            // Noted straight after the walk and before the change, so that the count of keepers
            // gone belongs to the world the walk saw. It is a bare count, which is why removing an
            // entity outside the network also ends the memo.
            memo.note(world.keepersGone(), facts);
            c.apply(world, m, oak);
            const bool holds = memo.holds(world.keepersGone());
            EXPECT_EQ(holds, c.holds && !withDeer) << c.change << (withDeer ? ", a deer met" : "");
            if (holds) {
                // The shared count moves when a prune drops something, so an unchanged count after
                // the fresh walk shows that it left the lists alone.
                const uint64_t changes = NeighborListChangeCount();
                EXPECT_EQ(AsSet(ConnectedNetwork(world, EntityType::Mycelium, m)), AsSet(walked)) << c.change;
                EXPECT_EQ(NeighborListChangeCount(), changes) << c.change << ": nothing pruned";
            }
            // Forgetting must work whether or not the memo still held, and leaves it as it was
            // before anything was noted.
            memo.forget();
            EXPECT_FALSE(memo.holds(world.keepersGone()));
        }
    }
}

// Worlds changed at random between walks, as the game changes them (links added through new and
// through further branches, removed through one branch or all, lists overwritten, members and other
// entities deleted, containers reset), with walks from random starts that hand their answer to the
// members said to meet the same, as the trees and myceliums do: whenever a kept answer holds, a fresh
// walk from its start meets the same members and prunes nothing.
TEST(NeighborList, AKeptWalkAnswerThatHoldsIsWhatAFreshWalkFinds) {
    const EntityType kinds[] = {EntityType::Birch, EntityType::Oak, EntityType::Mycelium,
                                EntityType::Groundwater, EntityType::Deer};
    int held = 0, failed = 0;
    for (int round = 0; round < 25; ++round) {
        std::mt19937 random(static_cast<unsigned>(300 + round));
        NetworkWorld world;
        std::vector<std::pair<EntityType, uint64_t>> members;
        const auto addMember = [&] {
            // Deer (which keep no list) now and then.
            const EntityType type = kinds[random() % 20 == 0 ? 4 : random() % 4];
            members.emplace_back(type, world.add(type));
        };
        // Returns a copy, so the drawn member stays usable when a later step adds to the vector.
        // Members that were deleted remain in it and can be drawn.
        const auto anyMember = [&] { return members[random() % members.size()]; };
        // Gives null for a deer and for an entity that is gone, checking that it exists before the
        // container is asked for it. The callers use the pointer within the one change and do not
        // keep it.
        const auto listOf = [&](EntityType type, uint64_t id) -> NeighborList* {
            if (type == EntityType::Deer || world.findEntity(type, id) == nullptr) return nullptr;
            return &world.containers[type].entityWithId<LinkedEntity>(id).neighbors;
        };
        for (int k = 0; k < 24; ++k)
            addMember();
        // Small networks at first, which later links join.
        for (int k = 0; k < 20; ++k) {
            const auto [aType, a] = anyMember();
            const auto [bType, b] = anyMember();
            if (NeighborList* list = listOf(aType, a)) list->add(bType, b, random() % 3);
            if (NeighborList* list = listOf(bType, b)) list->add(aType, a, 0);
        }
        struct Kept {
            NetworkWalkMemo memo;
            std::vector<EntityNeighbor> members;
        };
        std::map<std::pair<EntityType, uint64_t>, Kept> kept;
        // Stores one walk's answer under each member flagged as meeting the same, replacing what
        // that member kept before. Members without the flag keep their older answer, which then
        // has to stand or fall by its own memo.
        const auto walkFrom = [&](EntityType type, uint64_t id) {
            NetworkWalkFacts facts;
            const std::vector<EntityNeighbor> network = ConnectedNetwork(world, type, id, &facts);
            Kept answer;
            answer.memo.note(world.keepersGone(), facts);
            answer.members = AsSet(network);
            for (std::size_t k = 0; k < network.size(); ++k)
                if (facts.sameFromHere[k] != 0) kept[{network[k].entityType, network[k].entityId}] = answer;
        };
        for (int change = 0; change < 300; ++change) {
            const auto [type, id] = anyMember();
            NeighborList* list = listOf(type, id);
            const auto [otherType, other] = anyMember();
            // Three of the twelve numbers walk, so about one step in four renews answers and the
            // rest disturb them.
            switch (random() % 12) {
            case 0:
            case 1:
            case 2:
                walkFrom(type, id);
                break;
            case 3:
                // The target may be gone already, which plants dead links for later walks and
                // prunes to drop.
                if (list) list->add(otherType, other, random() % 4);
                break;
            case 4:
                // Another branch to an entity the list names already.
                if (list && !list->empty()) {
                    const EntityNeighbor named = list->entries[random() % list->size()];
                    // The branches 4 to 7 lie outside those used by the other additions, 0 to 3,
                    // so the entry is often new while its target is not.
                    list->add(named.entityType, named.entityId, 4 + random() % 4);
                }
                break;
            case 5:
                if (list && !list->empty()) {
                    const EntityNeighbor named = list->entries[random() % list->size()];
                    if (random() % 2 == 0)
                        list->remove(named.entityType, named.entityId, named.branchId);
                    else
                        list->remove(named.entityType, named.entityId);
                }
                break;
            case 6:
                if (list && !list->empty()) list->removeAt(random() % list->size());
                break;
            case 7:
                // Both draws may name the same member, in which case the list is assigned to
                // itself.
                if (NeighborList* from = listOf(otherType, other); list && from && random() % 4 == 0)
                    *list = *from;
                break;
            case 8:
                // Thinned to one in eight, because deleting an entity that keeps a list ends every
                // answer kept so far, and frequent deletions would leave few that hold.
                if (random() % 8 == 0 && world.findEntity(type, id) != nullptr) {
                    if (type == EntityType::Deer)
                        world.containers[type].deleteEntityWithId<PlainEntity>(id);
                    else
                        world.remove(type, id);
                }
                break;
            case 9:
                // A reset ends the kept answers too, without altering an entity or a list, so it
                // is made rarer still.
                if (random() % 16 == 0) CountContainerReset();
                break;
            case 10:
                addMember();
                break;
            default:
                if (list) list->prune(world);
                break;
            }
            // Every kept answer is asked after each change, not just those of the entities that
            // were touched.
            for (auto& [start, answer] : kept) {
                if (!answer.memo.holds(world.keepersGone())) {
                    // A failed answer stays in the map and is counted again after each change
                    // until a walk replaces it, so this counts checks and not answers.
                    ++failed;
                    continue;
                }
                ++held;
                // Taken before the fresh walk, because that walk would prune dead links itself and
                // hide that the kept answer was out of date.
                const auto lists = AllLists(world);
                ASSERT_EQ(AsSet(ConnectedNetwork(world, start.first, start.second)), answer.members)
                    << "round " << round << ", change " << change;
                ASSERT_EQ(AllLists(world), lists) << "round " << round << ", change " << change;
            }
        }
    }
    // The bounds make sure that both outcomes came up often; a memo that held too seldom would
    // otherwise pass with hardly a walk compared.
    EXPECT_GT(held, 1000);
    EXPECT_GT(failed, 1000);
}

} // namespace
} // namespace Process
