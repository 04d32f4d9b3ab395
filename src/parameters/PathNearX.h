#pragma once
// The ground search near x (Path::closestPointNearX and its forms) for a caller that searches near where
// it searched last, step after step: it keeps the segments the search looks at, and the neighbours of
// the closest sample it found.
#include "base/MathTypes.h"
#include "parameters/Path.h"

#include <cstdint>

namespace Process {

// The segments a search near x looks at for an x a caller asked, and a stretch of x around it over
// which the search looks at the very same segments, on the cache with the stamp `stamp` (0: none). Each
// test that picks the segments moves one way only as x grows, so where it answers alike at both ends of
// the stretch it answers so in between. Not saved: a new or loaded caller takes it anew.
struct KeptSegmentsNearX {
    uint64_t stamp = 0;
    float west = 0.0f;
    float east = 0.0f;
    uint32_t first = 0;
    uint32_t last = 0; // one past the last segment looked at
    // The closest sample a search through them found last (by segment and index) and its neighbours at
    // another place after and before it (when it has them), which follow from its place on that cache.
    // Kept as values: a copy of the path keeps the stamp but not the storage, and reads through this
    // record as well.
    static constexpr uint32_t kNoSample = UINT32_MAX;
    uint32_t sampleSegment = kNoSample;
    uint32_t sampleIndex = 0;
    bool hasAfter = false;
    bool hasBefore = false;
    PathPoint after;
    PathPoint before;
};

// What path.closestPointNearX(query) answers, through the kept segments (taken anew when they do not
// hold for query.x on the path's cache as it is).
vec2 ClosestPointNearXKept(const Path& path, vec2 query, KeptSegmentsNearX& kept);
// What path.closestPointAndDistanceNearX(query, outPoint, outDistance) answers (both outputs left as they
// were when nothing lies near x), through the kept segments.
void ClosestPointAndDistanceNearXKept(const Path& path, vec2 query, vec2& outPoint, float& outDistance,
                                      KeptSegmentsNearX& kept);

} // namespace Process
