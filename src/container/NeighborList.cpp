#include "container/NeighborList.h"

#include "base/ChangeCounter.h"
#include "container/ContainerResets.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Process {

namespace {

bool Matches(const EntityNeighbor& entry, EntityType type, uint64_t id, uint64_t branchId) {
    return entry.entityType == type && entry.entityId == id && (branchId == 0 || entry.branchId == branchId);
}

bool KeepsNeighbors(EntityType type) {
    // Asked for every link a walk meets: the tree range is tested here, not called.
    return type == EntityType::Mycelium || type == EntityType::Groundwater ||
           (ToInt(type) > ToInt(EntityType::TreeTypeStart) && ToInt(type) < ToInt(EntityType::TreeTypeEnd));
}

std::atomic<uint64_t> listChanges{0};
ChangeCounter treeListChanges;

// The network clock: it moves at every change of which entities a list names and at every new mark,
// and each mark keeps the clock's time of the last such change to a list that carries it. A memo
// noted at some time holds while its mark's time is no later. Marks are handed out in turn and come
// round again after all the others: a mark taken anew has its time moved, so a memo of its earlier
// use no longer holds, and lists that still carry it from then only share its changes (which makes
// memos of either fail more often, never hold wrongly).
std::atomic<uint64_t> networkClock{0};
std::atomic<uint64_t> markChangedAt[NeighborList::kNetworkMarkMask + 1];
std::atomic<uint32_t> marksHandedOut{0};

void MoveMark(uint32_t mark, uint64_t now) {
    markChangedAt[mark].store(now, std::memory_order_relaxed);
}

uint64_t TickNetworkClock() {
    return networkClock.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool Names(const std::vector<EntityNeighbor>& entries, EntityType type, uint64_t id) {
    return std::any_of(entries.begin(), entries.end(), [&](const EntityNeighbor& entry) {
        return entry.entityType == type && entry.entityId == id;
    });
}

} // namespace

uint64_t NeighborListChangeCount() {
    return listChanges.load(std::memory_order_relaxed);
}

uint64_t TreeNeighborListChangeCount() {
    return treeListChanges.value();
}

void NeighborList::noteChange(bool targets) {
    _changeStamp = listChanges.fetch_add(1, std::memory_order_relaxed) + 1;
    if (_keptByTree) treeListChanges.count();
    if (targets) MoveMark(_networkMark, TickNetworkClock());
}

void NeighborList::countDirectChange() {
    noteChange(true);
}

NeighborList& NeighborList::operator=(const NeighborList& other) {
    if (this == &other) return *this;
    MoveMark(_networkMark, TickNetworkClock());
    if (_keptByTree) treeListChanges.count();
    entries = other.entries;
    _changeStamp = other._changeStamp;
    _networkMark = other._networkMark;
    return *this;
}

NeighborList& NeighborList::operator=(NeighborList&& other) noexcept {
    if (this == &other) return *this;
    MoveMark(_networkMark, TickNetworkClock());
    if (_keptByTree) treeListChanges.count();
    entries = std::move(other.entries);
    _changeStamp = other._changeStamp;
    _networkMark = other._networkMark;
    return *this;
}

void NeighborList::clear() {
    if (entries.empty()) return;
    entries.clear();
    noteChange(true);
}

bool NeighborList::contains(EntityType type, uint64_t id, uint64_t branchId) const {
    if (branchId == 0)
        return std::any_of(entries.begin(), entries.end(),
                           [&](const EntityNeighbor& entry) { return Matches(entry, type, id, 0); });
    // The branch first: a mycelium names a tree through many of its roots, so the kind and id alone
    // tell few of its links apart.
    return std::any_of(entries.begin(), entries.end(), [&](const EntityNeighbor& entry) {
        return entry.branchId == branchId && entry.entityId == id && entry.entityType == type;
    });
}

bool NeighborList::add(EntityType type, uint64_t id, uint64_t branchId) {
    if (contains(type, id, branchId)) return false;
    // A link through another branch of an entity the list names already leaves the network as it was.
    const bool named = branchId != 0 && Names(entries, type, id);
    entries.push_back({type, id, branchId});
    noteChange(!named);
    return true;
}

bool NeighborList::remove(EntityType type, uint64_t id, std::optional<uint64_t> branchId) {
    const auto removed = std::erase_if(entries, [&](const EntityNeighbor& entry) {
        return entry.entityType == type && entry.entityId == id && (!branchId || entry.branchId == *branchId);
    });
    if (removed == 0) return false;
    noteChange(!branchId || !Names(entries, type, id));
    return true;
}

std::size_t NeighborList::removeAt(std::size_t position) {
    const EntityNeighbor removed = entries[position];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    noteChange(!Names(entries, removed.entityType, removed.entityId));
    return position;
}

void NeighborList::prune(EntityLinkResolver& resolver) {
    for (std::size_t i = 0; i < entries.size();) {
        if (resolver.findEntity(entries[i].entityType, entries[i].entityId))
            ++i;
        else
            i = removeAt(i);
    }
}

NeighborList& NeighborsOfEntity(EntityLinkResolver& resolver, EntityType type, uint64_t id) {
    // Handed out empty every time, so nothing a caller did to it earlier leaks into later answers.
    static NeighborList none;
    none.clear();
    if (!KeepsNeighbors(type)) return none;
    Entity* entity = resolver.findEntity(type, id);
    if (!entity) return none;
    NeighborList* list = resolver.neighborsOf(*entity, type);
    return list ? *list : none;
}

namespace {

// The members a walk has met (reached or waiting), by kind and id, with the entity found for each: an
// open-addressed table kept from walk to walk, whose slots count as empty unless stamped by this walk,
// so a walk neither allocates once it has grown nor clears it.
class MetMembers {
  public:
    struct Slot {
        uint64_t id = 0;
        uint32_t stamp = 0;
        EntityType type = EntityType::None;
        Entity* entity = nullptr;
    };

    void startWalk() {
        if (++stamp == 0) {
            // Once in four billion walks: no slot may look stamped by the new walk.
            for (Slot& slot : slots)
                slot.stamp = 0;
            stamp = 1;
        }
        count = 0;
        if (slots.empty()) resize(kInitialSlots);
    }
    // The member's slot, or null when the walk has not met it.
    Slot* find(EntityType type, uint64_t id) {
        for (std::size_t i = home(type, id);; i = (i + 1) & (slots.size() - 1)) {
            Slot& slot = slots[i];
            if (slot.stamp != stamp) return nullptr;
            if (slot.id == id && slot.type == type) return &slot;
        }
    }
    // Enters a member the walk has not met.
    void add(EntityType type, uint64_t id, Entity* entity) {
        if (2 * (count + 1) > slots.size()) grow();
        place({id, stamp, type, entity});
        ++count;
    }

  private:
    static constexpr std::size_t kInitialSlots = 64;

    // Fibonacci hashing: the product's top bits are the well-mixed ones, so the home is taken from
    // there (ids of one kind come in runs, which lower bits would crowd together). The kind enters
    // below the top so that it reaches them through the product.
    std::size_t home(EntityType type, uint64_t id) const {
        const uint64_t key = (id ^ (static_cast<uint64_t>(ToInt(type)) << 32)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(key >> shift);
    }
    void place(const Slot& entry) {
        std::size_t i = home(entry.type, entry.id);
        while (slots[i].stamp == stamp)
            i = (i + 1) & (slots.size() - 1);
        slots[i] = entry;
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(slots);
        resize(old.size() * 2);
        for (const Slot& slot : old)
            if (slot.stamp == stamp) place(slot);
    }
    // A power of two: the home is the top log2(size) bits of a 64-bit product.
    void resize(std::size_t size) {
        slots.assign(size, Slot{});
        shift = 64;
        for (std::size_t s = size; s > 1; s >>= 1)
            --shift;
    }

    std::vector<Slot> slots;
    unsigned shift = 64;
    uint32_t stamp = 0;
    std::size_t count = 0;
};

} // namespace

namespace {

// Gives the lists a walk met one mark, unless they carry one already, and returns it. A list that
// leaves a mark counts as a change of that mark's network: a memo of it may no longer hold.
uint32_t MarkAsOneNetwork(const std::vector<NeighborList*>& lists, uint32_t firstMark, bool marksDiffer) {
    if (firstMark != 0 && !marksDiffer) return firstMark;
    const uint32_t mark =
        marksHandedOut.fetch_add(1, std::memory_order_relaxed) % NeighborList::kNetworkMarkMask + 1;
    const uint64_t now = TickNetworkClock();
    MoveMark(mark, now);
    for (NeighborList* list : lists) {
        MoveMark(list->networkMark(), now);
        list->setNetworkMark(mark);
    }
    return mark;
}

// A member met and waiting for its visit.
struct Waiting {
    EntityNeighbor neighbor;
    Entity* entity = nullptr; // null: not looked up yet
    int32_t from = -1;        // the reached member whose list named it first; -1: the start
};

// The walk; with `kFacts` it also fills `facts` (the walks that do not ask pay nothing for them).
template <bool kFacts>
std::vector<EntityNeighbor> Walk(EntityLinkResolver& resolver, EntityType type, uint64_t id,
                                 NetworkWalkFacts* facts) {
    // Each member is looked up once: when the first list that names it is pruned (the start: when it
    // is visited). Nothing is removed while the walk runs, so a link to a member met before is kept
    // without asking again, and the member's visit takes its list from the entity found then. The
    // walk and its pruning are those of prune followed by the walk over the pruned list. A member is
    // entered among those met once, when it first waits for its visit, so none waits twice.
    // Scratch kept from walk to walk, so that a walk does not allocate for it.
    thread_local std::vector<Waiting> toVisit;
    thread_local MetMembers met;
    // The size of the walk before: walks repeat over the same networks, so the answer is made room
    // for at once instead of growing through several allocations.
    thread_local std::size_t lastReached = 0;
    // The lists met, to be marked as one network at the end, and whether they all carry one mark.
    thread_local std::vector<NeighborList*> listsMet;
    [[maybe_unused]] uint32_t firstMark = 0;
    [[maybe_unused]] bool marksDiffer = false;
    if constexpr (kFacts) listsMet.clear();
    toVisit.clear();
    met.startWalk();
    std::vector<EntityNeighbor> reached;
    reached.reserve(lastReached);
    toVisit.push_back({{type, id, 0}, nullptr, -1});
    met.add(type, id, nullptr);
    [[maybe_unused]] bool keepersOnly = true;
    if constexpr (kFacts) facts->sameFromHere.clear();
    while (!toVisit.empty()) {
        const Waiting visit = toVisit.back();
        toVisit.pop_back();
        const EntityType visitType = visit.neighbor.entityType;
        Entity* entity = visit.entity;
        if (entity == nullptr && KeepsNeighbors(visitType)) {
            entity = resolver.findEntity(visitType, visit.neighbor.entityId);
            met.find(visitType, visit.neighbor.entityId)->entity = entity;
        }
        reached.push_back(visit.neighbor);
        NeighborList* links = entity != nullptr && KeepsNeighbors(visitType)
                                  ? resolver.neighborsOf(*entity, visitType)
                                  : nullptr;
        const int32_t here = static_cast<int32_t>(reached.size()) - 1;
        [[maybe_unused]] bool backToStart = false; // the member it was reached from leads back to the start
        [[maybe_unused]] EntityNeighbor back;
        if constexpr (kFacts) {
            std::vector<uint8_t>& same = facts->sameFromHere;
            backToStart = visit.from != -1 && same[static_cast<std::size_t>(visit.from)] != 0;
            same.push_back(visit.from == -1 ? 1 : 0);
            if (backToStart) back = reached[static_cast<std::size_t>(visit.from)];
        }
        if (links == nullptr) continue;
        if constexpr (kFacts) {
            if (listsMet.empty()) firstMark = links->networkMark();
            marksDiffer = marksDiffer || links->networkMark() != firstMark;
            listsMet.push_back(links);
        }
        [[maybe_unused]] bool listsBack = false;
        std::vector<EntityNeighbor>& entries = links->entries;
        // The entity the last link kept names. A mycelium names a tree once for each of its roots a
        // thread met, often one after another: such a link meets nobody new and tells nothing the one
        // before it did not (its kind, whether it leads back), so it is passed over.
        bool kept = false;
        EntityType keptType = EntityType::None;
        uint64_t keptId = 0;
        for (std::size_t k = 0; k < entries.size();) {
            const EntityNeighbor link = entries[k];
            if (kept && link.entityId == keptId && link.entityType == keptType) {
                ++k;
                continue;
            }
            if constexpr (kFacts) {
                keepersOnly = keepersOnly && KeepsNeighbors(link.entityType);
                listsBack = listsBack || (backToStart && link.entityId == back.entityId &&
                                          link.entityType == back.entityType);
            }
            MetMembers::Slot* known = met.find(link.entityType, link.entityId);
            Entity* found = known != nullptr ? known->entity : nullptr;
            if (found == nullptr) found = resolver.findEntity(link.entityType, link.entityId);
            if (found == nullptr) {
                k = links->removeAt(k);
                continue;
            }
            if (known == nullptr) {
                toVisit.push_back({{link.entityType, link.entityId, 0}, found, here});
                met.add(link.entityType, link.entityId, found);
            }
            kept = true;
            keptType = link.entityType;
            keptId = link.entityId;
            ++k;
        }
        if constexpr (kFacts)
            if (listsBack) facts->sameFromHere[static_cast<std::size_t>(here)] = 1;
    }
    lastReached = reached.size();
    if constexpr (kFacts) {
        facts->onlyListKeepers = keepersOnly;
        facts->networkMark = listsMet.empty() ? 0 : MarkAsOneNetwork(listsMet, firstMark, marksDiffer);
    }
    return reached;
}

} // namespace

std::vector<EntityNeighbor> ConnectedNetwork(EntityLinkResolver& resolver, EntityType type, uint64_t id,
                                             NetworkWalkFacts* facts) {
    return facts != nullptr ? Walk<true>(resolver, type, id, facts)
                            : Walk<false>(resolver, type, id, nullptr);
}

bool NetworkWalkMemo::holds(uint64_t kindsThatKeepListsGone) const {
    return _networkMark != 0 && markChangedAt[_networkMark].load(std::memory_order_relaxed) <= _notedAt &&
           _gone == kindsThatKeepListsGone &&
           _containerResets == static_cast<uint32_t>(ContainerResetCount());
}

void NetworkWalkMemo::note(uint64_t kindsThatKeepListsGone, const NetworkWalkFacts& facts) {
    _networkMark = facts.onlyListKeepers ? facts.networkMark : 0;
    _notedAt = networkClock.load(std::memory_order_relaxed);
    _containerResets = static_cast<uint32_t>(ContainerResetCount());
    _gone = kindsThatKeepListsGone;
}

} // namespace Process
