#include "entities/terrain/SoilRange.h"

#include <algorithm>

namespace Process {

namespace {

// Stretches are alike when the same kinds fertilised them; the level is deliberately not compared,
// so a plain change of level inside an unfertilised stretch keeps the stretch as it is.
bool Alike(const SoilRange& a, const std::set<EntityType>& fertilizers) {
    return a.fertilizers == fertilizers;
}

bool Within(float v, float from, float to) {
    return v >= from && v <= to;
}

} // namespace

void SetSoilRange(std::vector<SoilRange>& soil, SoilNutrientLevel type,
                  const std::set<EntityType>& fertilizers, float from, float to) {
    SoilRange added{fertilizers, type, from, to};

    // Cut back every stretch that reaches into [from, to]; one that reaches past both ends is
    // handled below, where it is split.
    for (size_t i = 0; i < soil.size();) {
        SoilRange& r = soil[i];
        if (Within(r.start, from, to)) {
            r.start = to;
            if (r.end <= r.start) {
                soil.erase(soil.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        } else if (Within(r.end, from, to)) {
            r.end = from;
            if (r.start >= r.end) {
                soil.erase(soil.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }

    size_t c = 0;
    while (c < soil.size() && soil[c].start < to) {
        ++c;
    }

    bool joinedBefore = false;
    if (c >= 1 && Alike(soil[c - 1], fertilizers) && soil[c - 1].end == from) {
        soil[c - 1].end = to;
        joinedBefore = true;
    }

    if (c < soil.size() && Alike(soil[c], fertilizers) && soil[c].start == to) {
        soil[c].start = from;
        if (joinedBefore) {
            soil[c - 1].end = soil[c].end;
            soil.erase(soil.begin() + static_cast<std::ptrdiff_t>(c));
        }
        return;
    }
    if (joinedBefore) {
        return;
    }

    const auto at = soil.begin() + static_cast<std::ptrdiff_t>(c);
    if (c == 0 || soil[c - 1].end <= to) {
        soil.insert(at, std::move(added));
        return;
    }

    // The stretch before holds the whole interval: split it in three unless it is alike.
    if (Alike(soil[c - 1], fertilizers)) {
        return;
    }
    SoilRange tail{soil[c - 1].fertilizers, soil[c - 1].type, to, soil[c - 1].end};
    soil[c - 1].end = from;
    soil.insert(at, std::move(added));
    soil.insert(soil.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(tail));
}

SoilNutrientLevel SoilTypeAt(const std::vector<SoilRange>& soil, float s) {
    auto it = std::lower_bound(soil.begin(), soil.end(), s,
                               [](const SoilRange& r, float value) { return r.end < value; });
    if (it == soil.end()) {
        return static_cast<SoilNutrientLevel>(0);
    }
    return it->type;
}

const std::set<EntityType>& SoilFertilizersAt(const std::vector<SoilRange>& soil, float s) {
    static const std::set<EntityType> none;
    auto it = std::lower_bound(soil.begin(), soil.end(), s,
                               [](const SoilRange& r, float value) { return r.end < value; });
    return it == soil.end() ? none : it->fertilizers;
}

void ShiftSoilRanges(std::vector<SoilRange>& soil, float delta, float from) {
    for (SoilRange& r : soil) {
        if (r.start >= from) {
            r.start += delta;
        }
        if (r.end >= from) {
            r.end += delta;
        }
    }
}

} // namespace Process
