#pragma once
// The soil along the ground: stretches of one nutrient level, measured as arc lengths along the
// ground profile. The list is kept sorted and free of overlaps by SetSoilRange, the one operation
// that changes it, so a lookup can binary-search it.
#include <set>
#include <vector>

#include "model/EntityType.h"

namespace Process {

struct SoilRange {
    std::set<EntityType> fertilizers; // the kinds that have fertilised this stretch
    SoilNutrientLevel type = static_cast<SoilNutrientLevel>(0);
    float start = 0.0f; // arc length where the stretch begins
    float end = 0.0f;   // arc length where it ends

    bool operator==(const SoilRange&) const = default;
};

// Gives the stretch [from, to] one range of (type, fertilizers): overlapping stretches are cut back,
// a stretch that holds the whole interval is split around it, and the new stretch joins a touching
// neighbour fertilised by the same kinds.
void SetSoilRange(std::vector<SoilRange>& soil, SoilNutrientLevel type,
                  const std::set<EntityType>& fertilizers, float from, float to);

// The level of the first stretch whose end is not below the arc length s; 0 beyond the last one.
SoilNutrientLevel SoilTypeAt(const std::vector<SoilRange>& soil, float s);

// The fertilisers of that same stretch; none beyond the last one.
const std::set<EntityType>& SoilFertilizersAt(const std::vector<SoilRange>& soil, float s);

// Adds delta to every start and end that is at least `from` (each tested by itself); used when the
// ground profile grows at its west end or changes length under a terrain edit.
void ShiftSoilRanges(std::vector<SoilRange>& soil, float delta, float from);

} // namespace Process
