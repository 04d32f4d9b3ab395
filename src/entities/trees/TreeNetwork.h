#pragma once
// How trees reach the entities their neighbour lists name: through the world's type records, with the
// lists of the kinds that keep one (trees, groundwater pockets and myceliums).
#include "container/NeighborList.h"

namespace Process {

class GameWorld;
struct TreeGameState;

class WorldLinks final : public EntityLinkResolver {
  public:
    explicit WorldLinks(TreeGameState& state) : state(state) {}
    Entity* findEntity(EntityType type, uint64_t id) override;
    NeighborList* neighborsOf(Entity& entity, EntityType type) override;

  private:
    TreeGameState& state;
};

// How many entities of the kinds that keep a neighbour list (myceliums, groundwater pockets, trees)
// have left the world so far: the count a NetworkWalkMemo asks for. A container hands out each id
// once, so the ids it has handed out beyond the entities it holds are the ones gone (an addition that
// failed counts too, which only costs an extra look). The figure never falls while the world runs: as
// long as it stands still, every link that resolved at the last look still resolves.
uint64_t NetworkKindsGone(GameWorld& world);

} // namespace Process
