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

class NeighborList {
  public:
    std::vector<EntityNeighbor> entries;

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
    void clear() { entries.clear(); }
};

// The list of a mycelium, a tree or a groundwater pocket; for any other kind, or an entity that is
// gone, an empty list. The reference is valid until the entity's container next changes size.
NeighborList& NeighborsOfEntity(EntityLinkResolver& resolver, EntityType type, uint64_t id);

// Every entity reachable from the start through the neighbour lists, the start first, depth first
// (the last link of a list is followed first). Lists met on the way are pruned.
std::vector<EntityNeighbor> ConnectedNetwork(EntityLinkResolver& resolver, EntityType type, uint64_t id);

} // namespace Process
