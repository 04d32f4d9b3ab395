#include "entities/coldblooded/KeptBedWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Process {

bool KeptBedWindow::provesNothingAbove(const Path& ground, vec2 query, const KeptSegmentsNearX& segments) {
    // The kept segments hold for query.x on the cache as it is: the search looks at them alone, and so
    // at their closest sample, and finds a point (never the origin it answers when it finds none).
    if (!(ground.readsCacheStamped(segments.stamp) && query.x >= segments.west && query.x <= segments.east &&
          segments.sampleSegment != KeptSegmentsNearX::kNoSample))
        return false;
    const vec2 known = ground.getSegments()[segments.sampleSegment].points[segments.sampleIndex].position;
    // The sample the search settles on is no farther off than this one, and the foot it may take on an
    // edge beside it is nearer still; both are measured in floats, which the padding covers.
    const float dx = query.x - known.x;
    const float dy = query.y - known.y;
    const float reach = std::sqrt(dx * dx + dy * dy) * 1.001f + 0.01f;
    // The kept segments' stamp is the cache's as it is.
    if (!(stamp == segments.stamp && first == segments.first && last == segments.last &&
          query.x - reach >= west && query.x + reach <= east)) {
        retake(ground, query.x, reach, segments);
        if (!(query.x - reach >= west && query.x + reach <= east)) return false;
    }
    return query.y <= least;
}

void KeptBedWindow::retake(const Path& ground, float x, float reach, const KeptSegmentsNearX& kept) {
    constexpr float kUnknown = -std::numeric_limits<float>::infinity();
    stamp = ground.cacheStamp();
    first = kept.first;
    last = kept.last;
    // A quarter more than the reach either side, so that a swimmer drifting about keeps its stretch a
    // while; wider, it would take in the banks' tops for a swimmer mid-water far from the samples.
    const float half = 1.25f * reach + 2.0f;
    west = x - half;
    east = x + half;
    least = kUnknown;
    if (!(std::isfinite(west) && std::isfinite(east))) return;
    const std::vector<PathSegment>& segments = ground.getSegments();
    const float length = ground.cachedLength();
    // Past this distance a foot's rounding may carry the search's answer to the ground's last point.
    const float endReach = length - (1.0e-4f * std::fabs(length) + 1.0e-2f);
    // A point the search answers within the reach lies in the stretch: a sample, or a foot on the edge
    // from one to its neighbour at another place. Each edge counts for its part over the stretch, drawn
    // out by a little more than a foot's rounding in x; being straight, that part is lowest at one of its
    // ends, worked out along the edge from its first point (the ends inside taken as they are).
    const float pad = 1.0e-4f * (std::fabs(west) + std::fabs(east)) + 1.0e-2f;
    const float from = west - pad;
    const float to = east + pad;
    float lowest = std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    bool any = false;
    bool readable = true; // no y worked out is not a number
    const auto takeY = [&](float y) {
        readable = readable && !std::isnan(y);
        lowest = std::min(lowest, y);
    };
    // Every edge an answer may lie on: those of the kept segments (the search's samples) in the path's
    // order across their joins, and the one from the sample before them at another place to their first
    // and from their last to the one after at another place. A sample's neighbour at another place is the
    // far end of the last of the edges that leave it, the ones between repeats of its place lying at it.
    const auto take = [&](const PathPoint& a, const PathPoint& b) {
        const float ax = a.position.x;
        const float bx = b.position.x;
        if (std::isnan(ax) || std::isnan(bx)) return false;
        const float lo = std::max(std::min(ax, bx), from);
        const float hi = std::min(std::max(ax, bx), to);
        if (!(lo <= hi)) return true;
        const bool aIn = ax >= from && ax <= to;
        const bool bIn = bx >= from && bx <= to;
        if ((aIn && !(a.distance < endReach)) || (bIn && !(b.distance < endReach))) return false;
        largest = std::max({largest, std::fabs(a.position.y), std::fabs(b.position.y)});
        if (aIn) takeY(a.position.y);
        if (bIn) takeY(b.position.y);
        if (!aIn || !bIn) {
            const float width = bx - ax;
            for (const float edgeX : {lo, hi}) {
                const float t = std::clamp((edgeX - ax) / width, 0.0f, 1.0f);
                takeY(a.position.y + (b.position.y - a.position.y) * t);
            }
        }
        any = true;
        return readable;
    };
    if (kept.last > segments.size() || kept.first >= kept.last) return;
    const PathPoint* firstPoint = nullptr;
    const PathPoint* previous = nullptr;
    for (std::size_t s = kept.first; s < kept.last; ++s) {
        for (const PathPoint& point : segments[s].points) {
            if (previous != nullptr && !take(*previous, point)) return;
            if (firstPoint == nullptr) firstPoint = &point;
            previous = &point;
        }
    }
    if (firstPoint == nullptr) return;
    const PathPoint* before = nullptr;
    for (std::size_t s = kept.first; s-- > 0 && before == nullptr;)
        for (auto p = segments[s].points.rbegin(); p != segments[s].points.rend(); ++p)
            if (p->position != firstPoint->position) {
                before = &*p;
                break;
            }
    const PathPoint* after = nullptr;
    for (std::size_t s = kept.last; s < segments.size() && after == nullptr; ++s)
        for (const PathPoint& p : segments[s].points)
            if (p.position != previous->position) {
                after = &p;
                break;
            }
    if (before != nullptr && !take(*before, *firstPoint)) return;
    if (after != nullptr && !take(*previous, *after)) return;
    if (!any || !std::isfinite(largest)) return;
    least = lowest - (1.0e-5f * largest + 1.0e-3f);
}

} // namespace Process
