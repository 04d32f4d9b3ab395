/*
 * Goes once through the world's eggs and turns those lying within an eater's box into enriched
 * soil and points.
 */
#include "entities/birds/EggEating.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/birds/WoodGrouse.h"
#include "model/Activity.h"
#include "model/Evolution.h"

namespace Process {

int EatLandedEggs(TreeGameState& state, EntityType eater, vec2 boundsMin, vec2 boundsMax, float pointsMultiplier) {
    EntityVectorV2& eggs = state.world.untypedContainer(EntityType::Egg);
    if (!eggs.holdsClass<Egg>()) return 0;
    int eaten = 0;
    for (int i = 0; i < eggs.size(); ++i) {
        Egg& egg = eggs.at<Egg>(i);
        if (!egg.hasLanded) continue;
        if (!(egg.boundsMax.x > boundsMin.x && boundsMax.x > egg.boundsMin.x && egg.boundsMax.y > boundsMin.y &&
              boundsMax.y > egg.boundsMin.y))
            continue;
        // An egg whose mark is refused is skipped before the soil and the points, so neither is
        // given for it.
        if (!eggs.markEntityForDeletion<Egg>(egg)) continue;
        Egg::fertilizeGround(egg, state);
        const float factor = state.settings.hasEvolution(Evolution::MorePointsFromEggs) ? 2.0f : 1.0f;
        // The fraction is dropped only after both factors are applied: 5 base points times 1.5 pay
        // 7, and with the evolution 15 rather than 14.
        const auto amount = static_cast<int32_t>(egg.basePoints * pointsMultiplier * factor);
        state.registerBPGainedFromActivity(amount, eater, Activity::EatEgg, egg.animalType, false,
                                           vec2(egg.position.x, egg.position.y - 20.0f), 0.5f, Activity::EatEgg,
                                           amount);
        ++eaten;
    }
    return eaten;
}

} // namespace Process
