#pragma once
// How trees reach the entities their neighbour lists name: through the world's type records, with the
// lists of the kinds that keep one (trees, groundwater pockets and myceliums).
#include "container/NeighborList.h"

namespace Process {

struct TreeGameState;

class WorldLinks final : public EntityLinkResolver {
  public:
    explicit WorldLinks(TreeGameState& state) : state(state) {}
    Entity* findEntity(EntityType type, uint64_t id) override;
    NeighborList* neighborsOf(Entity& entity, EntityType type) override;

  private:
    TreeGameState& state;
};

} // namespace Process
