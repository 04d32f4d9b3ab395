#include "container/NeighborList.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>

namespace Process {

namespace {

bool Matches(const EntityNeighbor& entry, EntityType type, uint64_t id, uint64_t branchId) {
    return entry.entityType == type && entry.entityId == id && (branchId == 0 || entry.branchId == branchId);
}

struct MemberHash {
    std::size_t operator()(const std::pair<int32_t, uint64_t>& member) const {
        return std::hash<uint64_t>()(member.second * 131u + static_cast<uint64_t>(member.first));
    }
};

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
    // A grown forest's network holds hundreds of members: what was met is looked up in a set rather
    // than in the lists. Every member met is queued once and reached when its turn comes, so "met" is
    // "reached or queued".
    std::vector<EntityNeighbor> reached;
    std::vector<EntityNeighbor> toVisit{{type, id, 0}};
    std::unordered_set<std::pair<int32_t, uint64_t>, MemberHash> met{{ToInt(type), id}};
    while (!toVisit.empty()) {
        const EntityNeighbor visit = toVisit.back();
        toVisit.pop_back();
        reached.push_back(visit);
        NeighborList& links = NeighborsOfEntity(resolver, visit.entityType, visit.entityId);
        links.prune(resolver);
        for (const EntityNeighbor& link : links.entries)
            if (met.emplace(ToInt(link.entityType), link.entityId).second)
                toVisit.push_back({link.entityType, link.entityId, 0});
    }
    return reached;
}

} // namespace Process
