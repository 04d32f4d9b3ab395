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
    std::vector<EntityNeighbor> reached;
    std::vector<EntityNeighbor> toVisit{{type, id, 0}};
    while (!toVisit.empty()) {
        const EntityNeighbor visit = toVisit.back();
        toVisit.pop_back();
        if (Lists(reached, visit)) continue;
        reached.push_back(visit);
        NeighborList& links = NeighborsOfEntity(resolver, visit.entityType, visit.entityId);
        links.prune(resolver);
        for (const EntityNeighbor& link : links.entries) {
            const EntityNeighbor target{link.entityType, link.entityId, 0};
            if (!Lists(reached, target) && !Lists(toVisit, target)) toVisit.push_back(target);
        }
    }
    return reached;
}

} // namespace Process
