#include "entities/fungi/MyceliumNetwork.h"

#include <bit>
#include <vector>

namespace Process {

namespace {

bool KeepsNeighbors(EntityType type) {
    return type == EntityType::Mycelium || type == EntityType::Groundwater || isTreeType(type);
}

// The members met so far, by (type, id), with the entity found for each: open addressing with linear
// probing. A walk's stamp marks the slots it filled, so a new walk starts without clearing the table.
class MetTable {
  public:
    void startWalk() {
        if (++_stamp == 0) { // after 2^32 walks every old stamp could be taken for the new one
            for (Slot& slot : _slots)
                slot.stamp = 0;
            _stamp = 1;
        }
        _count = 0;
        if (_slots.empty()) _slots.resize(256);
    }

    // The slot of (type, id): met when its stamp is this walk's, else the free slot to fill.
    struct Slot {
        uint64_t id = 0;
        Entity* entity = nullptr;
        uint32_t stamp = 0;
        EntityType type = EntityType::None;
    };
    Slot& find(EntityType type, uint64_t id) {
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = Hash(type, id) & mask;; i = (i + 1) & mask) {
            Slot& slot = _slots[i];
            if (slot.stamp != _stamp || (slot.id == id && slot.type == type)) return slot;
        }
    }
    bool isMet(const Slot& slot) const { return slot.stamp == _stamp; }
    // Fills a free slot found by find(); the table grows before it is half full.
    void fill(Slot& slot, EntityType type, uint64_t id, Entity* entity) {
        slot = {id, entity, _stamp, type};
        if (++_count * 2 > _slots.size()) grow();
    }

  private:
    static std::size_t Hash(EntityType type, uint64_t id) {
        const uint64_t key =
            id * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(ToInt(type)) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(key ^ key >> 29);
    }
    void grow() {
        std::vector<Slot> old = std::move(_slots);
        _slots.assign(old.size() * 2, Slot{});
        const uint32_t stamp = _stamp;
        for (const Slot& slot : old)
            if (slot.stamp == stamp) find(slot.type, slot.id) = slot;
    }

    std::vector<Slot> _slots;
    std::size_t _count = 0;
    uint32_t _stamp = 0;
};

} // namespace

MyceliumNetworkCensus CountNetwork(EntityLinkResolver& resolver, EntityType type, uint64_t id) {
    // Scratch kept from walk to walk, so that a walk does not allocate.
    thread_local MetTable met;
    thread_local std::vector<MetTable::Slot> toVisit;
    met.startWalk();
    toVisit.clear();

    MyceliumNetworkCensus census;
    // A member is counted when it is met, which is when ConnectedNetwork would add it to its walk; the
    // start is a member even when it is gone.
    const auto count = [&census](EntityType memberType) {
        if (memberType == EntityType::Groundwater) ++census.groundwater;
        if (isTreeType(memberType)) ++census.trees;
    };
    Entity* start = KeepsNeighbors(type) ? resolver.findEntity(type, id) : nullptr;
    met.fill(met.find(type, id), type, id, start);
    count(type);
    toVisit.push_back({id, start, 0, type});
    while (!toVisit.empty()) {
        const MetTable::Slot visit = toVisit.back();
        toVisit.pop_back();
        NeighborList* links = visit.entity != nullptr && KeepsNeighbors(visit.type)
                                  ? resolver.neighborsOf(*visit.entity, visit.type)
                                  : nullptr;
        if (links == nullptr) continue;
        std::vector<EntityNeighbor>& entries = links->entries;
        for (std::size_t k = 0; k < entries.size();) {
            const EntityNeighbor link = entries[k];
            MetTable::Slot& slot = met.find(link.entityType, link.entityId);
            const bool known = met.isMet(slot);
            Entity* found = known ? slot.entity : nullptr;
            // Only a start that is gone is met without an entity; a link back to it is looked up again.
            if (found == nullptr) found = resolver.findEntity(link.entityType, link.entityId);
            if (found == nullptr) {
                k = links->removeAt(k);
                continue;
            }
            if (!known) {
                met.fill(slot, link.entityType, link.entityId, found);
                count(link.entityType);
                toVisit.push_back({link.entityId, found, 0, link.entityType});
            }
            ++k;
        }
    }
    return census;
}

} // namespace Process
