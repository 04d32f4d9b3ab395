#pragma once
// Underground networks: trees, mycelium threads and groundwater pockets each keep a list of the
// entities they are linked to. Links are (type, id, branch id) and are resolved when used, so links
// to entities that died stay behind until a walk prunes them.
#include "model/EntityType.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Process {

class Entity;
class NeighborList;

struct EntityNeighbor {
    EntityType entityType = EntityType::None;
    uint64_t entityId = 0;
    // The branch or root of a tree the link runs through; 0 when the link names no branch.
    uint64_t branchId = 0;

    bool operator==(const EntityNeighbor&) const = default;
};

// How the network code reaches the world's entities.
class EntityLinkResolver {
  public:
    // The entity of that type with that id, or null once it is gone.
    virtual Entity* findEntity(EntityType type, uint64_t id) = 0;
    // The neighbour list of an entity of a kind that keeps one (mycelium, tree, groundwater), else null.
    virtual NeighborList* neighborsOf(Entity& entity, EntityType type) = 0;

  protected:
    ~EntityLinkResolver() = default;
};

// How many changes the functions of NeighborList have made to any list of the process so far. Process-wide
// and only compared, so it needs no reset between tests.
uint64_t NeighborListChangeCount();
// The same count for the lists kept by trees alone (made with `NeighborList::Keeper::Tree`), each list
// assigned over included: the lists of the other kinds change at nearly every step, a tree's seldom.
uint64_t TreeNeighborListChangeCount();

class NeighborList {
  public:
    // Changed through the functions below, which count every change (see `changeStamp`): what keeps
    // the answer of an earlier look at the lists relies on that. Code that writes them directly (the
    // reader) calls `countDirectChange` after.
    std::vector<EntityNeighbor> entries;

    // Whose list it is, as far as the counts tell them apart; a copy is its original's kind of list,
    // and assignment leaves a list the kind it was made.
    enum class Keeper : uint8_t { Other, Tree };

    NeighborList() = default;
    explicit NeighborList(Keeper keeper) : _keptByTree(keeper == Keeper::Tree ? 1 : 0) {}
    NeighborList(const NeighborList&) = default;
    NeighborList(NeighborList&&) noexcept = default;
    // The list takes the other's entries, stamp and network mark; for the network it held before this
    // counts as a change of its links (it leaves that network), and a tree's list counts it among the
    // trees' changes.
    NeighborList& operator=(const NeighborList& other);
    NeighborList& operator=(NeighborList&& other) noexcept;

    // An entry matches when type and id are equal and, only for a non-zero branchId, the branch too.
    bool contains(EntityType type, uint64_t id, uint64_t branchId) const;
    // Appends unless an entry matches; true when appended.
    bool add(EntityType type, uint64_t id, uint64_t branchId);
    // Removes every entry with that type and id (and that branch, when one is given); the rest keep
    // their order. True when anything was removed.
    bool remove(EntityType type, uint64_t id, std::optional<uint64_t> branchId = std::nullopt);
    // Removes the entry at `position`; the later ones move up. Returns `position`.
    std::size_t removeAt(std::size_t position);
    // Drops every entry whose entity no longer exists, keeping the order of the rest.
    void prune(EntityLinkResolver& resolver);

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear();
    // The process-wide change count just after this list's last change; 0 while it has had none.
    // Two looks at one list that see the same stamp see the same entries.
    uint64_t changeStamp() const { return _changeStamp; }
    void countDirectChange();

    // The mark of the network the last walk over this list found it in (0: none yet). A change to
    // which entities the list names (not a second link to one it names already, through another
    // branch) moves the mark's change time, which is what tells a kept walk answer whether it still
    // holds (see NetworkWalkMemo). Set by the network walk alone.
    uint32_t networkMark() const { return _networkMark; }
    void setNetworkMark(uint32_t mark) { _networkMark = mark & kNetworkMarkMask; }

    static constexpr uint32_t kNetworkMarkBits = 14;
    static constexpr uint32_t kNetworkMarkMask = (1u << kNetworkMarkBits) - 1;

  private:
    // A change that may alter which entities the list names (`targets`), or only its entries.
    void noteChange(bool targets);

    // The stamp, the keeper and the mark share one word, so a list is as large as before it had a mark.
    // 49 bits of changes outlast any game.
    uint64_t _changeStamp : 64 - kNetworkMarkBits - 1 = 0;
    uint64_t _keptByTree : 1 = 0;
    uint64_t _networkMark : kNetworkMarkBits = 0;
};

// The list of a mycelium, a tree or a groundwater pocket; for any other kind, or an entity that is
// gone, an empty list. The reference is valid until the entity's container next changes size.
NeighborList& NeighborsOfEntity(EntityLinkResolver& resolver, EntityType type, uint64_t id);

// What a network walk tells besides its members.
struct NetworkWalkFacts {
    // Every link the walk met names a kind that keeps a list (mycelium, tree, groundwater).
    bool onlyListKeepers = true;
    // Per member, in the order of the answer: whether a walk from that member meets the same members
    // (as a set). It does when the member's list names the member it was reached from, that one's list
    // the one before, and so on back to the start: then the start is reachable from it, and all the
    // rest through the start. Such a walk at once after this one prunes nothing either.
    std::vector<uint8_t> sameFromHere;
    // The network mark every list the walk met carries after it (0: it met no list). The walk leaves
    // the marks as they were when they were all one already; otherwise it gives them a new one.
    uint32_t networkMark = 0;
};

// Every entity reachable from the start through the neighbour lists, the start first, depth first
// (the last link of a list is followed first). Lists met on the way are pruned. `facts`, when given,
// is filled for the walk.
std::vector<EntityNeighbor> ConnectedNetwork(EntityLinkResolver& resolver, EntityType type, uint64_t id,
                                             NetworkWalkFacts* facts = nullptr);

// When a network walk from some start was made, to tell whether a walk from there now would find the
// same members (as a set) and prune nothing: so it is while no list of the network the walk met has
// changed which entities it names (the lists carry the walk's network mark, and a change moves the
// mark's change time), no container has been reset, no entity of a kind that keeps a list has left
// the world (the caller's count, which never falls while the world runs), and every link the walk met
// named such a kind (an entity of another kind may leave uncounted). Lists outside the network may
// change as they like: a walk over the network never reads them, and a link from the network to one
// of them changes a list of the network.
class NetworkWalkMemo {
  public:
    bool holds(uint64_t kindsThatKeepListsGone) const;
    // Just after the walk.
    void note(uint64_t kindsThatKeepListsGone, const NetworkWalkFacts& facts);
    void forget() { *this = NetworkWalkMemo(); }

  private:
    uint64_t _notedAt = 0; // the network clock at the note
    uint64_t _gone = 0;
    uint32_t _containerResets = 0; // the low bits of the count: no game resets four billion times
    uint32_t _networkMark = 0;     // 0: nothing noted
};

} // namespace Process
