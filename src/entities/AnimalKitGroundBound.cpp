#include "entities/AnimalKitGroundBound.h"

#include "parameters/Path.h"
#include "parameters/PathBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Process {

namespace {

// The segment index where a search near x starts: one before the segment of x's key step (as the
// path's own search works it out from the same numbers), at least 0. -1 when it cannot be read.
int64_t SearchStartNearX(float x, float x0, float step) {
    const float v = (x - x0) / step;
    if (!(v > -1.0e15f && v < 1.0e15f)) return -1;
    return std::max<int64_t>(static_cast<int64_t>(std::floor(static_cast<double>(v))) - 1, 0);
}

// The first point before the segment's first point (forward: after its last) at another place, as the
// search's projection takes its edges' far ends; null at the path's end.
const PathPoint* DistinctPointBeyond(const std::vector<PathSegment>& segments, std::size_t segment,
                                     bool forward) {
    const std::vector<PathPoint>& own = segments[segment].points;
    const vec2 from = forward ? own.back().position : own.front().position;
    if (forward) {
        for (std::size_t s = segment + 1; s < segments.size(); ++s)
            for (const PathPoint& p : segments[s].points)
                if (p.position != from) return &p;
        return nullptr;
    }
    for (std::size_t s = segment; s-- > 0;)
        for (auto p = segments[s].points.rbegin(); p != segments[s].points.rend(); ++p)
            if (p->position != from) return &*p;
    return nullptr;
}

} // namespace

bool KeptGroundBound::retake(const Path& ground, float x, float reach) {
    west = x - reach;
    east = x + reach;
    y = LeastClosestYNearXs(ground, west, east);
    stamp = ground.cacheStamp();
    // Infinity says the search finds nothing there, and then answers a y of its own.
    return x >= west && x <= east && std::isfinite(y);
}

float GreatestClosestYNearXs(const Path& path, float west, float east) {
    constexpr float kUnknown = std::numeric_limits<float>::infinity();
    if (!(std::isfinite(west) && std::isfinite(east) && west <= east)) return kUnknown;
    path.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = path.getSegments();
    if (segments.size() < 2) return kUnknown;
    const float x0 = segments[0].keyFrame.value.x;
    const float step = segments[1].keyFrame.value.x - x0;
    if (!(step > 0.0f && std::isfinite(step))) return kUnknown;
    // A search near x looks at segments from SearchStartNearX(x) on, passes over those whose first
    // point lies more than a step west of x and stops at the first of the others whose last point
    // lies more than a step east of x. Its start only grows with x, so every segment a search near an
    // x of the stretch looks at lies from the west end's start up to a segment from the east end's
    // start at which every such search that comes to it stops: one whose first point lies no more
    // than a step west of the east end and whose last point lies more than a step east of it.
    const int64_t first = SearchStartNearX(west, x0, step);
    const int64_t eastStart = SearchStartNearX(east, x0, step);
    if (first < 0 || eastStart < 0) return kUnknown;
    const float eastWestLimit = east - step;
    const float eastLimit = east + step;

    float least = kUnknown;
    float greatest = -kUnknown;
    float sum = 0.0f; // not a number when any y is not
    float farthest = -kUnknown;
    const auto take = [&](const PathPoint& p) {
        least = std::min(least, p.position.y);
        greatest = std::max(greatest, p.position.y);
        sum += p.position.y;
        farthest = std::max(farthest, p.distance);
    };
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t firstTaken = kNone;
    std::size_t lastTaken = kNone;
    for (auto s = static_cast<std::size_t>(first); s < segments.size(); ++s) {
        const std::vector<PathPoint>& points = segments[s].points;
        if (points.empty()) continue;
        if (s >= static_cast<std::size_t>(eastStart) && !(eastWestLimit > points.front().position.x) &&
            points.back().position.x > eastLimit)
            break;
        for (const PathPoint& p : points)
            take(p);
        if (firstTaken == kNone) firstTaken = s;
        lastTaken = s;
    }
    if (firstTaken == kNone) return kUnknown;
    // A point's projection reaches as far as the first point at another place beyond the ones taken,
    // and one rounded past the path's length is its last point.
    if (const PathPoint* before = DistinctPointBeyond(segments, firstTaken, false)) take(*before);
    if (const PathPoint* after = DistinctPointBeyond(segments, lastTaken, true)) take(*after);
    const float length = path.cachedLength();
    if (!(farthest < length - (1.0e-4f * std::fabs(length) + 1.0e-2f)) && !segments.back().points.empty())
        take(segments.back().points.back());
    if (std::isnan(sum)) return kUnknown;
    // A search that looks at no segment answers (0, 0); a projection lies between its edge's ends up
    // to rounding, which the margin covers.
    greatest = std::max(greatest, 0.0f);
    return greatest + (1.0e-5f * std::max(std::fabs(least), std::fabs(greatest)) + 1.0e-3f);
}

bool KeptGroundRange::retake(const Path& ground, float x, float reach) {
    west = x - reach;
    east = x + reach;
    least = LeastClosestYNearXs(ground, west, east);
    // Infinity there says the search finds nothing, and then answers a y of its own.
    if (!std::isfinite(least)) least = -std::numeric_limits<float>::infinity();
    greatest = GreatestClosestYNearXs(ground, west, east);
    stamp = ground.cacheStamp();
    return x >= west && x <= east;
}

} // namespace Process
