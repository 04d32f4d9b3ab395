/*
 * Computes prices and upgrade thresholds from a type's base cost, its running counters and the
 * evolutions owned, and offers small helpers to build and query requirements. Purchase prices grow
 * with the number of batches already unlocked, upgrade prices with the level already reached.
 * Intermediate results are kept in float or 64 bits and are brought into the 32-bit range by
 * saturation at the end.
 */
#include "model/EntityInfo.h"

#include <algorithm>
#include <cmath>

namespace Process {
namespace {

// Float to 32-bit integer by truncation, saturating instead of overflowing: a description read from
// outside input may hold any value.
int32_t TruncateToInt(double value) {
    // Comes first because every comparison with NaN is false, so it would slip past both bounds
    // into a cast with undefined behaviour.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t SaturateToInt(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Products of a price and a level stay exact while they fit and saturate beyond.
int64_t SaturatingMultiply(int64_t a, int64_t b) {
    int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result)) {
        // An overflowing product has no zero factor, so the signs alone tell which end of the
        // range it passed.
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return result;
}

bool Has(const EvolutionSet& evolutions, Evolution evolution) {
    return evolutions.count(evolution) != 0;
}

} // namespace

bool HabitatRequirement::acceptsSoil(SoilNutrientLevel level) const {
    return std::find(soilTypes.begin(), soilTypes.end(), level) != soilTypes.end();
}

// Appends without merging, so adding a type twice gives two separate requirements.
void HabitatRequirement::addSpecies(EntityType type, int32_t needed, int32_t per) {
    species.push_back({type, {needed, per}});
}

void HabitatRequirement::addAttribute(EntityAttribute attribute, int32_t needed, int32_t per) {
    attributes.push_back({attribute, {needed, per}});
}

void HabitatRequirement::addStatistic(StatisticType statistic, int32_t needed, int32_t per) {
    statistics.push_back({statistic, {needed, per}});
}

EntityInfo::EntityInfo(EntityType type, EntityAttribute attribute) : attributes{attribute}, type(type) {}

bool EntityInfo::hasAttribute(EntityAttribute attribute) const {
    return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
}

int32_t EntityInfo::costForBatches(float batches, const EvolutionSet& evolutions) const {
    // Fractions are dropped before the discount and again by it: 3 batches at 15 cost 45, or 22
    // when halved.
    const float product = batches * cost;
    int32_t price = TruncateToInt(product);
    if (isAnimalType(type) && Has(evolutions, Evolution::CheaperAnimals)) {
        price /= 2;
    } else if (isPlantType(type) && Has(evolutions, Evolution::CheaperPlants)) {
        price /= 2;
    }
    // Zero batches would otherwise be free, as when nothing has been unlocked yet.
    return std::max(price, 1);
}

// Both prices divide by countPerPlacement; a description with 0 there (possible only from a damaged
// file) is priced as if it placed one entity per purchase.
int32_t EntityInfo::currentCost(const EvolutionSet& evolutions) const {
    if (fixedCost) return TruncateToInt(cost);
    const float perPlacement = static_cast<float>(std::max(countPerPlacement, 1));
    // A started batch counts as a whole one: 5 unlocked at 2 per placement make 3 batches, so at a
    // cost of 10 the current price is 30 and the next one 40.
    const float batches = std::ceil(static_cast<float>(dynamicInfo.unlockedCount) / perPlacement);
    return costForBatches(batches, evolutions);
}

int32_t EntityInfo::nextCost(const EvolutionSet& evolutions) const {
    if (fixedCost) return TruncateToInt(cost);
    const float perPlacement = static_cast<float>(std::max(countPerPlacement, 1));
    const float batches = std::ceil(static_cast<float>(dynamicInfo.unlockedCount) / perPlacement);
    return costForBatches(batches + 1.0f, evolutions);
}

int32_t EntityInfo::reproductionUpgradeRequiredCount() const {
    // Widened first, since doubling a large level would overflow 32 bits. Levels 0, 1 and 2 ask
    // for 2, 4 and 6.
    return SaturateToInt(2 * int64_t{dynamicInfo.reproductionPerYear} + 2);
}

int32_t EntityInfo::reproductionUpgradeCost(const EvolutionSet& evolutions) const {
    const int64_t levelFactor = 2 * int64_t{dynamicInfo.reproductionPerYear} + 2;
    // At level 1, with a cost of 10 and 2 per placement, this is 4 × 10 × 5 / 2 = 100.
    int64_t c = SaturatingMultiply(SaturatingMultiply(levelFactor, TruncateToInt(cost)), 5) /
                std::max(countPerPlacement, 1);
    // The stronger evolution is tested first and replaces the weaker one: owning both gives a
    // quarter, not an eighth.
    if (Has(evolutions, Evolution::CheaperReproductionLevel2)) {
        c /= 4;
    } else if (Has(evolutions, Evolution::CheaperReproduction)) {
        c /= 2;
    }
    return std::max(SaturateToInt(c), 1);
}

int32_t EntityInfo::autoAbilityRequiredCount() const {
    float perLevel = 4.0f;
    if (hasAttribute(EntityAttribute::Fertilizer)) perLevel = 8.0f;
    // Placed after the fertilizer test so that it wins for earthworms whatever their attributes.
    if (type == EntityType::Earthworm) perLevel = 1.0f;
    const float levels = static_cast<float>(dynamicInfo.autoAbilitiesPerYear) + 1.0f;
    // From level 4 to 5 this asks for ceil(5 / 4) = 2 individuals, 1 for fertilizing kinds and 5
    // for earthworms.
    return TruncateToInt(std::ceil(levels / perLevel));
}

int32_t EntityInfo::autoAbilityUpgradeCost(const EvolutionSet& evolutions) const {
    const int64_t levels = int64_t{dynamicInfo.autoAbilitiesPerYear} + 1;
    int64_t c = SaturatingMultiply(SaturatingMultiply(TruncateToInt(cost), levels), 2);
    if (Has(evolutions, Evolution::CheaperAutoBehaviorsLevel2)) {
        c /= 4;
    } else if (Has(evolutions, Evolution::CheaperAutoBehaviors)) {
        c /= 2;
    }
    // This reduction comes on top of the evolution discount. A cost of 20 at level 1 gives 80;
    // without evolutions a fertilizing moose then pays 5, an earthworm the full 80 and other
    // fertilizing kinds 20.
    if (hasAttribute(EntityAttribute::Fertilizer)) {
        switch (type) {
        case EntityType::Reindeer:
        case EntityType::WoodGrouse:
        case EntityType::Moose:
        case EntityType::Bear:
            c /= 16;
            break;
        case EntityType::Earthworm:
            break;
        default:
            c /= 4;
            break;
        }
    }
    return SaturateToInt(c);
}

} // namespace Process
