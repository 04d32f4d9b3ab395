#pragma once
// The edge of a path that a walker's last read by distance landed on, kept from step to step. A walker
// that moves less than an edge's length in a step (an ant along the ground or up a branch) reads most
// steps inside the edge it read last, and then its point is that edge's, without the path's search.
#include "base/MathTypes.h"
#include "parameters/Path.h"
#include "parameters/PathCursor.h"

#include <cstdint>

namespace Process {

// Two neighbouring points of one segment of a path's cache, with distinct distances, taken on the
// cache with the stamp `stamp` (0: none) whose length is a number. Every distance strictly between
// theirs lies inside that path, and its read by distance lands on this edge: the distances of the
// points never fall, so every point before the first lies short of it and the second is the first that
// reaches it, in whichever segment the search starts. The edge holds the first point and the
// differences the read's interpolation takes between the two (the very values it would work out), so a
// read inside it does no more than the interpolation. Not saved: a new or loaded walker takes it anew.
struct KeptPathEdge {
    uint64_t stamp = 0;
    float fromDistance = 0.0f;
    float span = 0.0f; // the second point's distance less the first's
    vec2 fromPosition{0.0f};
    vec2 delta{0.0f}; // the second point's position less the first's

    // The point at `distance` when it lies strictly inside the edge, the way the path's read works it
    // out there, into `point`; false when the edge cannot tell. `current`: the caller knows the cache
    // is up to date (see PathPointNearCurrent), so only the stamp is compared. The test of the distance
    // is on its offset from the first point: that offset is positive exactly when the distance lies
    // beyond the first point, and below the span only when it lies short of the second (rounding never
    // reverses an order), so an offset that rounds up to the span is merely read from the path.
    template <bool current> bool read(const Path& path, float distance, vec2& point) const {
        const bool sameCache =
            current ? stamp != 0 && stamp == path.cacheStamp() : path.readsCacheStamped(stamp);
        const float along = distance - fromDistance;
        if (!(sameCache && along > 0.0f && along < span)) return false;
        point = fromPosition + delta * (along / span);
        return true;
    }
    // Takes the edge the cursor names when it holds `distance` strictly inside, else keeps none.
    void take(const Path& path, float distance, const PathCursor& cursor);
    // The point at `distance` from the edge when it holds it; otherwise read from the path with the
    // cursor (PathPointNearCurrent for a `current` cache, else PathPointNear) and the edge taken anew.
    // Walkers read so every step, so it is kept inline there.
    template <bool current>
    [[gnu::always_inline]] vec2 point(const Path& path, float distance, PathCursor& cursor, vec2 fallback) {
        vec2 found;
        if (read<current>(path, distance, found)) return found;
        found = current ? PathPointNearCurrent(path, distance, cursor, fallback)
                        : PathPointNear(path, distance, cursor, fallback);
        take(path, distance, cursor);
        return found;
    }
};

// What PathPointNear(path, distance, cursor, fallback) answers, through the kept edge.
[[gnu::always_inline]] inline vec2 PathPointKept(const Path& path, float distance, PathCursor& cursor,
                                                 KeptPathEdge& kept, vec2 fallback = vec2(0.0f)) {
    return kept.point<false>(path, distance, cursor, fallback);
}

// The same for a caller that brought the path's cache up to date and knows nothing changed the path
// since, as PathPointNearCurrent.
[[gnu::always_inline]] inline vec2 PathPointKeptCurrent(const Path& path, float distance, PathCursor& cursor,
                                                        KeptPathEdge& kept, vec2 fallback = vec2(0.0f)) {
    return kept.point<true>(path, distance, cursor, fallback);
}

// The edge of a path that a walker's look a little way ahead of its feet (where its heading comes
// from) landed on, with the direction read there, kept from step to step. Inside the path, a read of
// the direction lands on the first point of its segment that reaches the distance and answers the
// edge ending there, whatever cursor it started from: every distance strictly inside a kept edge of
// the same cache (whose length is a number, so the distances never fall) reads that edge's direction.
// Kept only when the edge's two points lie at distinct places. Not saved: a new or loaded walker takes
// it anew.
struct KeptPathDirection {
    uint64_t stamp = 0;
    float from = 0.0f;
    float to = 0.0f;
    vec2 direction{0.0f};
};

// PathDirectionNear(path, distance, hint), the kept edge then holding the edge it read (or none).
vec2 PathDirectionTaking(const Path& path, float distance, const PathCursor& hint, KeptPathDirection& kept);

// What PathDirectionNear(path, distance, hint) answers, through the kept edge while the distance lies
// strictly inside it on the same cache; else read from the path and the edge taken anew. Walkers ask
// so every step, so it is kept inline there.
[[gnu::always_inline]] inline vec2 PathDirectionKept(const Path& path, float distance, const PathCursor& hint,
                                                     KeptPathDirection& kept) {
    if (path.readsCacheStamped(kept.stamp) && kept.from < distance && distance < kept.to)
        return kept.direction;
    return PathDirectionTaking(path, distance, hint, kept);
}

} // namespace Process
