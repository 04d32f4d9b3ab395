// The chaffinches' nests are not part of the game yet: no container holds a nest class, so no hunter
// finds one. The nests' kind replaces these answers with its own when it lands.
#include "entities/birds/NestSpots.h"

namespace Process {

std::optional<NestSpot> FirstOccupiedNestOn(TreeGameState&, EntityType, uint64_t) {
    return std::nullopt;
}

std::optional<NestSpot> NestSpotById(TreeGameState&, uint64_t) {
    return std::nullopt;
}

} // namespace Process
