#pragma once
// A read by distance along a path for a reader that moves a little between reads (an ant along the
// ground or up a branch): it keeps a cursor, where its last read landed, and hands it back.
#include "base/MathTypes.h"

#include <cstdint>

namespace Process {

class Path;

// Where a read by distance landed on a path: the segment and the first of its points at or beyond the
// distance. A hint only, never saved.
struct PathCursor {
    uint32_t segment = 0;
    uint32_t point = 0;
};

// What path.pointAtDistance(distance, fallback) answers. The cursor of the reader's last read, on this
// path or any other, is tried first and then holds where this read landed: one that no longer fits
// costs only the search.
vec2 PathPointNear(const Path& path, float distance, PathCursor& cursor, vec2 fallback = vec2(0.0f));
// The same for a reader that brought the path's cache up to date (Path::updateSegmentsIfNeeded) and
// knows that nothing changed the path since: it leaves out the test of whether the cache is stale,
// which many reads of one path in a row would otherwise each make.
vec2 PathPointNearCurrent(const Path& path, float distance, PathCursor& cursor, vec2 fallback = vec2(0.0f));

// What path.directionAtDistance(distance) answers, for a reader that asks a little way from where its
// cursor landed (a walker looking ahead of its feet): the cursor is tried first and left as it is.
vec2 PathDirectionNear(const Path& path, float distance, const PathCursor& hint);

} // namespace Process
