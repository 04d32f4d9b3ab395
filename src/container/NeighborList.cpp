#include "container/NeighborList.h"

#include <algorithm>

namespace Process {

namespace {

bool Matches(const EntityNeighbor& entry, EntityType type, uint64_t id, uint64_t branchId) {
    return entry.entityType == type && entry.entityId == id && (branchId == 0 || entry.branchId == branchId);
}

// Whether the list names the same entity as `target`, whatever the branch.
bool Lists(const std::vector<EntityNeighbor>& list, const EntityNeighbor& target) {
    return std::any_of(list.begin(), list.end(), [&](const EntityNeighbor& entry) {
        return entry.entityType == target.entityType && entry.entityId == target.entityId;
    });
}

bool KeepsNeighbors(EntityType type) {
    return type == EntityType::Mycelium || type == EntityType::Groundwater || isTreeType(type);
}

} // namespace

bool NeighborList::contains(EntityType type, uint64_t id, uint64_t branchId) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const EntityNeighbor& entry) { return Matches(entry, type, id, branchId); });
}

bool NeighborList::add(EntityType type, uint64_t id, uint64_t branchId) {
    if (contains(type, id, branchId)) return false;
    entries.push_back({type, id, branchId});
    return true;
}

bool NeighborList::remove(EntityType type, uint64_t id, std::optional<uint64_t> branchId) {
    const auto removed = std::erase_if(entries, [&](const EntityNeighbor& entry) {
        return entry.entityType == type && entry.entityId == id && (!branchId || entry.branchId == *branchId);
    });
    return removed > 0;
}

std::size_t NeighborList::removeAt(std::size_t position) {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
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

std::vector<EntityNeighbor> ConnectedNetwork(EntityLinkResolver& resolver, EntityType type, uint64_t id) {
    // Each member is looked up once: when the first list that names it is pruned (the start: when it
    // is visited). Nothing is removed while the walk runs, so a link to a member met before is kept
    // without asking again, and the member's visit takes its list from the entity found then. The
    // walk and its pruning are those of prune followed by the walk over the pruned list.
    struct Met {
        EntityNeighbor neighbor;
        Entity* entity = nullptr; // null: not looked up yet, or gone
    };
    // Scratch kept from walk to walk, so that a walk does not allocate for it.
    thread_local std::vector<Met> toVisit;
    thread_local std::vector<Entity*> reachedEntities;
    toVisit.clear();
    reachedEntities.clear();
    std::vector<EntityNeighbor> reached;
    toVisit.push_back({{type, id, 0}, nullptr});
    // The living entity of a member already met, or null when it was not met (or was gone).
    const auto metAlive = [&](EntityType t, uint64_t i, bool& met) -> Entity* {
        for (std::size_t k = 0; k < reached.size(); ++k)
            if (reached[k].entityType == t && reached[k].entityId == i) {
                met = true;
                return reachedEntities[k];
            }
        for (const Met& waiting : toVisit)
            if (waiting.neighbor.entityType == t && waiting.neighbor.entityId == i) {
                met = true;
                return waiting.entity;
            }
        met = false;
        return nullptr;
    };
    while (!toVisit.empty()) {
        const Met visit = toVisit.back();
        toVisit.pop_back();
        if (Lists(reached, visit.neighbor)) continue;
        const EntityType visitType = visit.neighbor.entityType;
        Entity* entity = visit.entity;
        if (entity == nullptr && KeepsNeighbors(visitType))
            entity = resolver.findEntity(visitType, visit.neighbor.entityId);
        reached.push_back(visit.neighbor);
        reachedEntities.push_back(entity);
        NeighborList* links = entity != nullptr && KeepsNeighbors(visitType)
                                  ? resolver.neighborsOf(*entity, visitType)
                                  : nullptr;
        if (links == nullptr) continue;
        std::vector<EntityNeighbor>& entries = links->entries;
        for (std::size_t k = 0; k < entries.size();) {
            const EntityNeighbor link = entries[k];
            bool met = false;
            Entity* found = metAlive(link.entityType, link.entityId, met);
            if (found == nullptr) found = resolver.findEntity(link.entityType, link.entityId);
            if (found == nullptr) {
                k = links->removeAt(k);
                continue;
            }
            if (!met) toVisit.push_back({{link.entityType, link.entityId, 0}, found});
            ++k;
        }
    }
    return reached;
}

} // namespace Process
