/*
 * Looks up type records and computes the unlocked span through the world and parameter references
 * the state holds, so the results follow the live game and not the frame's copies.
 */
#include "view/DrawState.h"

#include "GameWorld.h"
#include "parameters/GameParameters.h"

namespace Process {

EntityTypeRecord& DrawState::entityTypeRecord(EntityType type) const {
    return world.entityTypeRecords()[ToInt(type)];
}

EntityInfo* DrawState::entityInfo(EntityType type) const {
    return world.entityInfos()[ToInt(type)];
}

// West is negative x: 3 unlocked chunks of width 10 give -30.
float DrawState::unlockedWorldWest() const {
    return -static_cast<float>(world.unlockedChunksWest) * parameters.game.chunkWidth;
}

float DrawState::unlockedWorldEast() const {
    return static_cast<float>(world.unlockedChunksEast) * parameters.game.chunkWidth;
}

} // namespace Process
