#include "parameters/Path.h"
#include "parameters/PathCastBefore.h"
#include "parameters/PathCursor.h"
#include "parameters/PathEdge.h"
#include "parameters/PathNearX.h"

#include "parameters/Geometry.h"
#include "parameters/PathBounds.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Process {

namespace {

constexpr int kMaxSampleDepth = 10;

float LengthOf(const std::vector<PathSegment>& segments) {
    if (segments.empty() || segments.back().points.empty()) return 0.0f;
    return segments.back().points.back().distance;
}
const vec2 kDefaultDirection(0.0f, -1.0f);

void AppendPoint(std::vector<PathPoint>& points, vec2 position) {
    const PathPoint& last = points.back();
    points.push_back({position, last.distance + glm::length(position - last.position)});
}

// Adaptive flattening of one cubic piece. A flat piece appends its second inner control point rather
// than its end: the caller appends the end itself, so with zero handles the end appears twice.
void SamplePiece(vec2 p0, vec2 p1, vec2 p2, vec2 p3, float tolerance, int depth,
                 std::vector<PathPoint>& points) {
    // A piece of four equal points is a point: halving it gives the same piece again (short of the
    // float range's edge), never a flat one, so it would recurse to the full depth and append
    // nothing. It appends nothing at once.
    if (p1 == p0 && p2 == p0 && p3 == p0) return;
    const float dx = p3.x - p0.x;
    const float dy = p3.y - p0.y;
    const float e1 = std::fabs((p1.x - p3.x) * dy - (p1.y - p3.y) * dx);
    const float e2 = std::fabs((p2.x - p3.x) * dy - (p2.y - p3.y) * dx);
    if ((e1 + e2) * (e1 + e2) < tolerance * (dx * dx + dy * dy)) {
        AppendPoint(points, p2);
        return;
    }
    if (depth >= kMaxSampleDepth) return;
    const vec2 p01 = (p0 + p1) * 0.5f;
    const vec2 p12 = (p1 + p2) * 0.5f;
    const vec2 p23 = (p2 + p3) * 0.5f;
    const vec2 p012 = (p01 + p12) * 0.5f;
    const vec2 p123 = (p12 + p23) * 0.5f;
    const vec2 m = (p012 + p123) * 0.5f;
    SamplePiece(p0, p01, p012, m, tolerance, depth + 1, points);
    SamplePiece(m, p123, p23, p3, tolerance, depth + 1, points);
}

// Floor of a float as an index; values that are not numbers or far out of range give a negative index
// or one beyond any container, never undefined behaviour.
[[gnu::always_inline]] inline int64_t FloorIndex(float v) {
    // Inside ±2e9 (never for not-a-number) the truncation, one lower when it lies above, is the floor:
    // the truncation of a value with a fraction is below 2^23 and exact as a float, and a value beyond
    // that is whole. It spares the rounding of the general case, which every search by x pays.
    if (v > -2.0e9f && v < 2.0e9f) {
        const auto truncated = static_cast<int64_t>(v);
        return static_cast<float>(truncated) > v ? truncated - 1 : truncated;
    }
    if (std::isnan(v)) return -1;
    const double f = std::floor(static_cast<double>(v));
    if (f < -1e15) return -1;
    if (f > 1e15) return static_cast<int64_t>(1e15);
    return static_cast<int64_t>(f);
}

vec2 UnitOr(vec2 v, vec2 fallback) {
    const float len = glm::length(v);
    return len > 0.0f ? v / len : fallback;
}

bool HasNaN(const KeyFrame& k) {
    return k.value != k.value || k.inDir != k.inDir || k.outDir != k.outDir;
}

float DistanceSquared(vec2 a, vec2 b) {
    const vec2 d = a - b;
    return glm::dot(d, d);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Cache maintenance

void PathCacheStamp::renew() {
    // Never reset, not even between tests: the values are only ever compared, and starting again could
    // let a new cache pass for one read before. Paths may be rebuilt beside the simulation (a loading
    // thread), hence the atomic count.
    static std::atomic<uint64_t> last{0};
    _value = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Path::rebuildSegments(const std::vector<KeyFrame>& source) const {
    _boundsMin = vec2(FLT_MAX);
    _boundsMax = vec2(-FLT_MAX);
    _segmentTolerance = _tolerance;
    _segments.resize(source.size());
    _starts.resize(source.size());
    float distance = 0.0f;
    for (size_t i = 0; i < source.size(); ++i) {
        const KeyFrame& k = source[i];
        PathSegment& segment = _segments[i];
        segment.keyFrame = k;
        segment.points.clear();
        segment.points.push_back({k.value, distance});
        _starts[i] = segment.points.front();
        _boundsMin = glm::min(_boundsMin, k.value);
        _boundsMax = glm::max(_boundsMax, k.value);
        if (i + 1 < source.size()) {
            const KeyFrame& n = source[i + 1];
            SamplePiece(k.value, k.value + k.outDir, n.value + n.inDir, n.value, _tolerance, 0,
                        segment.points);
            AppendPoint(segment.points, n.value);
            distance = segment.points.back().distance;
        }
    }
    _lastKeyFrame = source.empty() ? KeyFrame{} : source.back();
    _lastKeyFrameHasNaN = HasNaN(_lastKeyFrame);
    _builtChanges = &source == &_keyFrames && !_lastKeyFrameHasNaN ? _keyFrameChanges : kBuiltUncounted;
    _length = LengthOf(_segments);
    rebuildChordBoxes();
    _stamp.renew();
}

void Path::rebuildChordBoxes() const {
    const size_t chords = _starts.size() < 2 ? 0 : _starts.size() - 1;
    _chordBoxes.resize((chords + kChordsPerBox - 1) / kChordsPerBox);
    for (size_t b = 0; b < _chordBoxes.size(); ++b) {
        const size_t first = b * kChordsPerBox;
        const size_t last = std::min(first + kChordsPerBox, chords);
        PathBox& box = _chordBoxes[b];
        box.min = box.max = _starts[first].position;
        for (size_t i = first + 1; i <= last; ++i) {
            box.min = glm::min(box.min, _starts[i].position);
            box.max = glm::max(box.max, _starts[i].position);
        }
    }
    // Finite and never falling in x: the test that lets a ray look only under its own stretch of x.
    _startsRiseInX = true;
    for (size_t i = 0; i < _starts.size() && _startsRiseInX; ++i) {
        const vec2 p = _starts[i].position;
        _startsRiseInX =
            std::isfinite(p.x) && std::isfinite(p.y) && (i == 0 || _starts[i - 1].position.x <= p.x);
    }
    _chordGroups.resize((_chordBoxes.size() + kBoxesPerGroup - 1) / kBoxesPerGroup);
    for (size_t g = 0; g < _chordGroups.size(); ++g) {
        const size_t first = g * kBoxesPerGroup;
        const size_t last = std::min(first + kBoxesPerGroup, _chordBoxes.size());
        PathBox& group = _chordGroups[g];
        group = _chordBoxes[first];
        for (size_t b = first + 1; b < last; ++b) {
            group.min = glm::min(group.min, _chordBoxes[b].min);
            group.max = glm::max(group.max, _chordBoxes[b].max);
        }
    }
}

void Path::translate(vec2 offset) {
    for (KeyFrame& k : _keyFrames)
        k.value += offset;
    for (PathSegment& segment : _segments) {
        segment.keyFrame.value += offset;
        for (PathPoint& p : segment.points)
            p.position += offset;
    }
    for (PathPoint& p : _starts)
        p.position += offset;
    if (!_segments.empty()) _lastKeyFrame.value += offset;
    _lastKeyFrameHasNaN = HasNaN(_lastKeyFrame);
    // A last key frame that is not a number leaves every read to the full staleness test.
    if (_lastKeyFrameHasNaN) _builtChanges = kBuiltUncounted;
    _boundsMin += offset;
    _boundsMax += offset;
    rebuildChordBoxes();
    _stamp.renew();
}

void Path::smoothLastKeyFrames(std::vector<KeyFrame>& keyFrames, float factor) {
    const size_t count = keyFrames.size();
    const size_t first = count < 3 ? 0 : count - 2;
    for (size_t i = first; i < count; ++i) {
        const vec2 previous = keyFrames[i == 0 ? 0 : i - 1].value;
        const vec2 next = keyFrames[std::min(i + 1, count - 1)].value;
        keyFrames[i].outDir = (next - previous) * factor;
        keyFrames[i].inDir = -keyFrames[i].outDir;
    }
}

// ---------------------------------------------------------------------------------------------------
// Queries by distance

namespace {

// The first segment whose last point reaches the distance and the first point of it that does, by
// walking every segment; false when none does.
bool WalkToDistance(const std::vector<PathSegment>& segments, float distance, size_t& outSegment,
                    size_t& outPoint) {
    for (size_t s = 0; s < segments.size(); ++s) {
        const std::vector<PathPoint>& points = segments[s].points;
        if (points.empty() || !(points.back().distance >= distance)) continue;
        for (size_t j = 0; j < points.size(); ++j) {
            if (!(points[j].distance >= distance)) continue;
            outSegment = s;
            outPoint = j;
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// The first segment start after the path's own start that lies at or beyond the distance, which must
// lie inside the path (so some start does). The starts' distances add up lengths and never fall, so a
// binary search finds the start the scan from the front would: a long path (the ground, read by every
// walker and ant each step) is no slower to read at its far end than at its start.
[[gnu::always_inline]] inline size_t FirstStartReaching(const std::vector<PathPoint>& starts,
                                                        float distance) {
    const auto found =
        std::partition_point(starts.begin() + 1, starts.end(),
                             [distance](const PathPoint& start) { return start.distance < distance; });
    return static_cast<size_t>(found - starts.begin());
}

} // namespace

bool Path::locateDistance(float distance, size_t& outSegment, size_t& outPoint) const {
    // Callers have answered distances at or beyond the length. Distances add up lengths, so they never
    // fall along the path and segment s ends where segment s + 1 starts: a scan of the dense list finds
    // the segment the walk over every segment would, and stops at the last entry at the latest. A
    // length or distance that is not a number defeats that and gets the walk.
    if (!(distance < _length) || _starts.size() < 2)
        return WalkToDistance(_segments, distance, outSegment, outPoint);
    const size_t ending = FirstStartReaching(_starts, distance);
    const std::vector<PathPoint>& points = _segments[ending - 1].points;
    for (size_t j = 0; j < points.size(); ++j) {
        if (points[j].distance >= distance) {
            outSegment = ending - 1;
            outPoint = j;
            return true;
        }
    }
    return WalkToDistance(_segments, distance, outSegment, outPoint);
}

namespace {

// The point at a distance between two points of different distances.
[[gnu::always_inline]] inline vec2 PointBetween(const PathPoint& a, const PathPoint& b, float distance) {
    const float t = (distance - a.distance) / (b.distance - a.distance);
    return a.position + (b.position - a.position) * t;
}

// The point at a distance on a segment's points, given the first of them that reaches it.
[[gnu::always_inline]] inline vec2 PointReaching(const std::vector<PathPoint>& points, size_t j,
                                                 float distance) {
    if (j > 0 && points[j].distance != points[j - 1].distance)
        return PointBetween(points[j - 1], points[j], distance);
    return points[j].position;
}

} // namespace

vec2 Path::pointOnCache(float distance, vec2 fallback) const {
    // The dense list is as long as the segments and sits on the path's second line beside them.
    if (_starts.empty()) return fallback;
    if (distance < _length && _length != 0.0f) {
        // The usual read, inside the path: as locateDistance, the scan of the segment's points bounded by
        // its end, which reaches the distance.
        const size_t ending = FirstStartReaching(_starts, distance);
        const std::vector<PathPoint>& points = _segments[ending - 1].points;
        size_t j = 0;
        while (!(points[j].distance >= distance))
            ++j;
        return PointReaching(points, j, distance);
    }
    const vec2 end = _starts.back().position;
    if (_length == 0.0f || distance >= _length) return end;
    size_t s = 0;
    size_t j = 0;
    if (!locateDistance(distance, s, j)) return end;
    return PointReaching(_segments[s].points, j, distance);
}

namespace {

// Whether a read inside the path lands in the given segment, named as FirstStartReaching names it
// (the segment's index plus one). The starts' distances never fall inside a path whose length is a
// number, so the segment the search would find is the one whose own start lies before the distance
// (or is the path's start) and whose end reaches it: a segment that passes both tests is that answer.
// Every cursor read asks this once, so it is kept inline there.
[[gnu::always_inline]] inline bool EndingFits(const std::vector<PathPoint>& starts, size_t ending,
                                              float distance) {
    const size_t count = starts.size();
    return ending <= count && (ending == count || !(starts[ending].distance < distance)) &&
           (ending == 1 || starts[ending - 1].distance < distance);
}

// Where a read inside the path lands when the hinted segment does not fit: a reader that moved a
// little lands in a neighbour, anything else gets the search.
size_t EndingAround(const std::vector<PathPoint>& starts, float distance, size_t hinted) {
    if (hinted < starts.size() && EndingFits(starts, hinted + 1, distance)) return hinted + 1;
    if (hinted > 1 && EndingFits(starts, hinted - 1, distance)) return hinted - 1;
    return FirstStartReaching(starts, distance);
}

// Whether a read by distance can take the cursor's way: inside a path of some length (the ends and
// distances that are not numbers go the usual way).
bool ReadsInside(const std::vector<PathPoint>& starts, float length, float distance) {
    return !starts.empty() && distance < length && length != 0.0f;
}

// The read inside the path (ReadsInside) of a current cache by a search from the cursor; the cursor
// then holds where the read landed.
vec2 PointInsideSearched(const Path& path, float distance, PathCursor& cursor) {
    // The point the scan would find is the first of the segment's points that reaches the distance,
    // and their distances never fall: a cursor point in the right segment that passes both tests is
    // that answer.
    const std::vector<PathPoint>& starts = path.segmentStarts();
    size_t ending = static_cast<size_t>(cursor.segment) + 1;
    const bool segmentFits = EndingFits(starts, ending, distance);
    if (!segmentFits) ending = EndingAround(starts, distance, ending);
    const std::vector<PathPoint>& points = path.getSegments()[ending - 1].points;
    size_t j = cursor.point;
    const bool pointFits = segmentFits && j < points.size() && points[j].distance >= distance &&
                           (j == 0 || !(points[j - 1].distance >= distance));
    if (!pointFits) {
        j = 0;
        while (!(points[j].distance >= distance))
            ++j;
    }
    cursor.segment = static_cast<uint32_t>(ending - 1);
    cursor.point = static_cast<uint32_t>(j);
    return PointReaching(points, j, distance);
}

// The ends, what lies beyond them and distances that are not numbers: the plain read.
[[gnu::noinline]] vec2 PointOutside(const Path& path, float distance, vec2 fallback) {
    return path.pointAtDistance(distance, fallback);
}

template <bool check>
[[gnu::always_inline]] inline vec2 PointNear(const Path& path, float distance, PathCursor& cursor,
                                             vec2 fallback);

[[gnu::noinline]] vec2 PointNearRebuilt(const Path& path, float distance, PathCursor& cursor, vec2 fallback) {
    path.rebuild();
    return PointNear<false>(path, distance, cursor, fallback);
}

// PathPointNear, which brings the cache up to date first when `check` is set; else the caller has.
// A walker that reads most steps inside the edge it read last keeps that edge beside its cursor
// (KeptPathEdge) and asks the path only when it leaves it; the search here starts from the cursor.
template <bool check>
[[gnu::always_inline]] inline vec2 PointNear(const Path& path, float distance, PathCursor& cursor,
                                             vec2 fallback) {
    if (check && path.segmentsAreOutdated()) return PointNearRebuilt(path, distance, cursor, fallback);
    // The cache is current here; unchecked, its length is the one the last rebuild took from its last
    // point, which is what it holds.
    const std::vector<PathPoint>& starts = path.segmentStarts();
    if (!ReadsInside(starts, path.cachedLength(), distance)) return PointOutside(path, distance, fallback);
    return PointInsideSearched(path, distance, cursor);
}

} // namespace

vec2 PathPointNear(const Path& path, float distance, PathCursor& cursor, vec2 fallback) {
    return PointNear<true>(path, distance, cursor, fallback);
}

vec2 PathPointNearCurrent(const Path& path, float distance, PathCursor& cursor, vec2 fallback) {
    return PointNear<false>(path, distance, cursor, fallback);
}

vec2 Path::pointAtFraction(float fraction, vec2 fallback, const std::vector<KeyFrame>& source) const {
    if (segmentsAreOutdated(source)) rebuildSegments(source);
    if (_segments.empty()) return fallback;
    return pointOnCache(fraction * _length, fallback);
}

namespace {

// Walks the flattened point sequence backwards from (segment, index) to the nearest earlier point at
// a different place, skipping the zero-length edges that repeated points make.
bool DirectionEndingAt(const std::vector<PathSegment>& segments, size_t segment, size_t index, vec2& out) {
    const vec2 end = segments[segment].points[index].position;
    size_t s = segment;
    size_t i = index;
    while (true) {
        if (i > 0) {
            --i;
        } else {
            do {
                if (s == 0) return false;
                --s;
            } while (segments[s].points.empty());
            i = segments[s].points.size() - 1;
        }
        const vec2 start = segments[s].points[i].position;
        if (start != end) {
            out = glm::normalize(end - start);
            return true;
        }
    }
}

bool DirectionStartingAt(const std::vector<PathSegment>& segments, size_t segment, size_t index, vec2& out) {
    const vec2 start = segments[segment].points[index].position;
    for (size_t s = segment; s < segments.size(); ++s) {
        const std::vector<PathPoint>& points = segments[s].points;
        for (size_t i = (s == segment ? index + 1 : 0); i < points.size(); ++i) {
            if (points[i].position != start) {
                out = glm::normalize(points[i].position - start);
                return true;
            }
        }
    }
    return false;
}

} // namespace

namespace {

// The direction where a read by distance landed: along the edge ending there, or, at the path's start
// or past repeated points there, along the edge starting there.
vec2 DirectionAtLanding(const std::vector<PathSegment>& segments, size_t s, size_t j) {
    vec2 direction = kDefaultDirection;
    if ((j > 0 || s > 0) && DirectionEndingAt(segments, s, j, direction)) return direction;
    DirectionStartingAt(segments, s, j, direction);
    return direction;
}

} // namespace

vec2 Path::directionAtDistance(float distance) const {
    updateSegmentsIfNeeded();
    if (_segments.empty()) return kDefaultDirection;
    vec2 direction = kDefaultDirection;
    const size_t lastSegment = _segments.size() - 1;
    if (_length == 0.0f || distance >= _length) {
        DirectionEndingAt(_segments, lastSegment, _segments[lastSegment].points.size() - 1, direction);
        return direction;
    }
    size_t s = 0;
    size_t j = 0;
    if (locateDistance(distance, s, j)) return DirectionAtLanding(_segments, s, j);
    DirectionEndingAt(_segments, lastSegment, _segments[lastSegment].points.size() - 1, direction);
    return direction;
}

namespace {

// PathDirectionNear; with `kept` given, that takes the edge the direction was read from when every
// distance strictly inside it reads the same on this cache (see KeptPathDirection), else none.
[[gnu::always_inline]] inline vec2 DirectionNear(const Path& path, float distance, const PathCursor& hint,
                                                 KeptPathDirection* kept) {
    if (kept != nullptr) kept->stamp = 0;
    // Inside the path the search by distance lands in the segment found as for PathPointNear and on the first
    // of its points that reaches the distance, which the segment's end does: as locateDistance.
    const float length = path.getLength(); // brings the cache up to date
    const std::vector<PathPoint>& starts = path.segmentStarts();
    if (!ReadsInside(starts, length, distance) || starts.size() < 2)
        return path.directionAtDistance(distance);
    size_t ending = static_cast<size_t>(hint.segment) + 1;
    if (!EndingFits(starts, ending, distance)) ending = EndingAround(starts, distance, ending);
    const size_t s = ending - 1;
    const std::vector<PathPoint>& points = path.getSegments()[s].points;
    size_t j = 0;
    while (!(points[j].distance >= distance))
        ++j;
    // Most landings follow a point at another place in the same segment: the edge from it is the one
    // DirectionEndingAt would find first.
    if (j > 0 && points[j - 1].position != points[j].position) {
        const vec2 direction = glm::normalize(points[j].position - points[j - 1].position);
        if (kept != nullptr && std::isfinite(length) && points[j - 1].distance < distance &&
            distance < points[j].distance) {
            kept->stamp = path.cacheStamp();
            kept->from = points[j - 1].distance;
            kept->to = points[j].distance;
            kept->direction = direction;
        }
        return direction;
    }
    return DirectionAtLanding(path.getSegments(), s, j);
}

} // namespace

vec2 PathDirectionNear(const Path& path, float distance, const PathCursor& hint) {
    return DirectionNear(path, distance, hint, nullptr);
}

vec2 PathDirectionTaking(const Path& path, float distance, const PathCursor& hint, KeptPathDirection& kept) {
    return DirectionNear(path, distance, hint, &kept);
}

// ---------------------------------------------------------------------------------------------------
// Closest point

namespace {

// The closest sampled point so far, by place in the segments: its position, distance and tangent
// follow from that place, so they are worked out once for the winner rather than for every point
// that leads for a while.
struct ClosestCandidate {
    bool found = false;
    size_t segment = 0;
    size_t index = 0;
    float best = FLT_MAX;
};

[[gnu::always_inline]] inline void VisitSegmentForClosest(const std::vector<PathSegment>& segments, size_t s,
                                                          vec2 query, ClosestCandidate& c) {
    const std::vector<PathPoint>& points = segments[s].points;
    for (size_t i = 0; i < points.size(); ++i) {
        const float d2 = DistanceSquared(query, points[i].position);
        if (!(d2 < c.best)) continue;
        c.found = true;
        c.segment = s;
        c.index = i;
        c.best = d2;
    }
}

// The direction at a sampled point: from its neighbour before to its neighbour after in its segment.
vec2 SampledTangent(const std::vector<PathPoint>& points, size_t i) {
    if (points.size() < 2) return kDefaultDirection;
    const vec2 before = points[i == 0 ? 0 : i - 1].position;
    const vec2 after = points[std::min(i + 1, points.size() - 1)].position;
    return UnitOr(after - before, kDefaultDirection);
}

// The nearest sampled point before or after (segment, index) at another place: repeated points at
// segment joins (and zero handles) make edges of zero length, which have no direction to project on.
// The walk moves a pointer over one segment's points at a time; most neighbours are the next point
// of the same segment or the one after the join, found within a few steps.
[[gnu::always_inline]] inline const PathPoint* DistinctNeighbour(const std::vector<PathSegment>& segments,
                                                                 size_t segment, size_t index, bool forward) {
    const PathSegment* held = segments.data() + segment;
    const vec2 from = held->points[index].position;
    if (forward) {
        const PathSegment* const pastLast = segments.data() + segments.size();
        const PathPoint* p = held->points.data() + index + 1;
        while (true) {
            for (const PathPoint* const end = held->points.data() + held->points.size(); p < end; ++p)
                if (p->position != from) return p;
            if (++held == pastLast) return nullptr;
            p = held->points.data();
        }
    }
    const PathPoint* p = held->points.data() + index;
    while (true) {
        for (const PathPoint* const first = held->points.data(); p > first;)
            if ((--p)->position != from) return p;
        if (held == segments.data()) return nullptr;
        --held;
        p = held->points.data() + held->points.size();
    }
}

// The foot of the perpendicular from the query to the line through `from` along (ex, ey): its place
// along the edge (0 at `from`, 1 at its other end), its position and its squared distance to the
// query. Worked out on the components in the order the vector forms take them, so it gives their bits.
struct EdgeFoot {
    float t;
    vec2 position;
    float distanceSquared;
};

// False, with the foot left unset, when the query lies at or behind `from` along the edge (or a value
// is not a number): the place along the edge is then not above 0 (the squared length below is never
// negative), and such a foot is never taken, so its division and distance are left out. The edge on
// the far side of the closest sample mostly is one.
[[gnu::always_inline]] inline bool FootOnEdge(vec2 query, vec2 from, float ex, float ey, EdgeFoot& foot) {
    const float along = (query.x - from.x) * ex + (query.y - from.y) * ey;
    if (!(along > 0.0f)) return false;
    const float t = along / (ex * ex + ey * ey);
    const float fx = from.x + ex * t;
    const float fy = from.y + ey * t;
    const float dx = query.x - fx;
    const float dy = query.y - fy;
    foot = {t, vec2(fx, fy), dx * dx + dy * dy};
    return true;
}

// The length from one point to another, as glm::length of their difference.
[[gnu::always_inline]] inline float LengthBetween(vec2 from, vec2 to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Refines the closest sampled point by projecting onto the edges on either side of it (a projection
// counts only when it falls on the edge), then writes the outputs.
// The sample's neighbours at another place after and before it (DistinctNeighbour, null for none) are
// given.
[[gnu::always_inline]] inline void FinishClosestBetween(const std::vector<PathSegment>& segments,
                                                        float length, vec2 query, ClosestCandidate& c,
                                                        const PathPoint* after, const PathPoint* before,
                                                        vec2& outPoint, vec2& outNormal, float& outDistance,
                                                        bool orient) {
    const PathPoint& a = segments[c.segment].points[c.index];
    vec2 point = a.position;
    float distance = a.distance;
    // The edge the answer was projected onto, whose direction is the tangent; none when it is the
    // sampled point itself.
    bool onEdge = false;
    vec2 edge{0.0f};

    if (const PathPoint* b = after) {
        const float ex = b->position.x - a.position.x;
        const float ey = b->position.y - a.position.y;
        EdgeFoot foot;
        if (FootOnEdge(query, a.position, ex, ey, foot) && foot.distanceSquared < c.best && foot.t > 0.0f &&
            foot.t <= 1.0f) {
            point = foot.position;
            distance = a.distance + LengthBetween(a.position, foot.position);
            onEdge = true;
            edge = vec2(ex, ey);
            c.best = foot.distanceSquared;
        }
    }

    if (before != nullptr) {
        const float ex = a.position.x - before->position.x;
        const float ey = a.position.y - before->position.y;
        EdgeFoot foot;
        if (FootOnEdge(query, before->position, ex, ey, foot) && foot.distanceSquared < c.best &&
            foot.t > 0.0f && foot.t <= 1.0f) {
            point = foot.position;
            distance = before->distance + LengthBetween(before->position, foot.position);
            if (distance > length) {
                distance = length;
                point = segments.back().points.back().position;
            }
            onEdge = true;
            edge = vec2(ex, ey);
            c.best = foot.distanceSquared;
        }
    }

    outPoint = point;
    outDistance = distance;
    if (outNormal.x == Path::kNoNormal) return;
    const vec2 tangent = onEdge ? glm::normalize(edge) : SampledTangent(segments[c.segment].points, c.index);
    vec2 normal(-tangent.y, tangent.x);
    if (orient && glm::dot(query - point, normal) < 0.0f) normal = -normal;
    outNormal = normal;
}

[[gnu::always_inline]] inline void FinishClosest(const std::vector<PathSegment>& segments, float length,
                                                 vec2 query, ClosestCandidate& c, vec2& outPoint,
                                                 vec2& outNormal, float& outDistance, bool orient) {
    const PathPoint* after = DistinctNeighbour(segments, c.segment, c.index, true);
    const PathPoint* before = DistinctNeighbour(segments, c.segment, c.index, false);
    FinishClosestBetween(segments, length, query, c, after, before, outPoint, outNormal, outDistance, orient);
}

} // namespace

void Path::findClosestPoint(vec2 query, vec2& outPoint, vec2& outNormal, float& outDistance,
                            bool orient) const {
    updateSegmentsIfNeeded();
    ClosestCandidate c;
    for (size_t s = 0; s < _segments.size(); ++s)
        VisitSegmentForClosest(_segments, s, query, c);
    if (!c.found) return;
    FinishClosest(_segments, _length, query, c, outPoint, outNormal, outDistance, orient);
}

namespace {

// The segments a search near x looks at (at least two segments): from the one a step before x's on, as
// far as their ends lie within a step of x.
template <class Visit>
[[gnu::always_inline]] inline void ForEachSegmentNearX(const std::vector<PathSegment>& segments, float x,
                                                       Visit visit) {
    const float x0 = segments[0].keyFrame.value.x;
    const float step = segments[1].keyFrame.value.x - x0;
    const int64_t start = std::max<int64_t>(FloorIndex((x - x0) / step) - 1, 0);
    for (size_t s = static_cast<size_t>(start); s < segments.size(); ++s) {
        const std::vector<PathPoint>& points = segments[s].points;
        if (points.empty()) continue;
        if (x - step > points.front().position.x) continue;
        if (points.back().position.x > x + step) break;
        visit(s);
    }
}

} // namespace

namespace {

// The search near x, inline in every member that answers it: a caller pays one call, and one that
// asks for no normal has the normal's workings left out where it is compiled.
[[gnu::always_inline]] inline void ClosestNearX(const Path& path, vec2 query, vec2& outPoint, vec2& outNormal,
                                                float& outDistance, bool orient) {
    path.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = path.getSegments();
    if (segments.size() < 2) return;
    ClosestCandidate c;
    ForEachSegmentNearX(segments, query.x, [&](size_t s) { VisitSegmentForClosest(segments, s, query, c); });
    if (!c.found) return;
    FinishClosest(segments, path.cachedLength(), query, c, outPoint, outNormal, outDistance, orient);
}

// How the search near x walks the segments for one x: the segment it starts from, the segments it
// looks at ([first, last) when they follow one another, `looked` of them) and the one it stops at (the
// count when it runs off the end). Two walks alike in all of these took every test alike.
struct WalkNearX {
    int64_t start = 0;
    size_t first = 0;
    size_t last = 0;
    size_t looked = 0;
    size_t stop = 0;

    bool operator==(const WalkNearX&) const = default;
};

// The walk of ForEachSegmentNearX, test for test, with what it did written down.
WalkNearX WalkSegmentsNearX(const std::vector<PathSegment>& segments, float x) {
    const float x0 = segments[0].keyFrame.value.x;
    const float step = segments[1].keyFrame.value.x - x0;
    WalkNearX walk;
    walk.start = std::max<int64_t>(FloorIndex((x - x0) / step) - 1, 0);
    walk.stop = std::max(segments.size(), static_cast<size_t>(walk.start));
    for (size_t s = static_cast<size_t>(walk.start); s < segments.size(); ++s) {
        const std::vector<PathPoint>& points = segments[s].points;
        if (points.empty()) continue;
        if (x - step > points.front().position.x) continue;
        if (points.back().position.x > x + step) {
            walk.stop = s;
            break;
        }
        if (walk.looked == 0) walk.first = s;
        walk.last = s + 1;
        ++walk.looked;
    }
    return walk;
}

// Takes the segments the search near x looks at, with a stretch of x around x over which it looks at
// the same ones, or keeps none (stamp 0) when they do not follow one another or x is not finite.
//
// Each test of the walk moves one way only as x grows: where it starts (the floor of a quotient that
// moves one way with x, every index below the first counting as the first), whether a segment is
// passed over (x - step above its start's x: false, then true) and whether the walk stops at it (its
// end's x above x + step: true, then false). So over a stretch whose two ends walk exactly as x does,
// every x walks so. The stretch is bounded by where, in exact numbers, some test of x's walk would
// change, drawn in by a little more than the rounding; the walks at its ends then decide, and a
// stretch that fails them shrinks to x alone.
[[gnu::noinline]] void TakeSegmentsNearX(const std::vector<PathSegment>& segments, float x, uint64_t stamp,
                                         KeptSegmentsNearX& kept) {
    kept.stamp = 0;
    kept.sampleSegment = KeptSegmentsNearX::kNoSample;
    if (!std::isfinite(x) || segments.size() > UINT32_MAX) return;
    const WalkNearX walk = WalkSegmentsNearX(segments, x);
    if (walk.looked != walk.last - walk.first) return;
    const float x0 = segments[0].keyFrame.value.x;
    const float step = segments[1].keyFrame.value.x - x0;
    float west = -FLT_MAX;
    float east = FLT_MAX;
    // The start stays while the floor does; an index below the first stays the first.
    const int64_t floor = FloorIndex((x - x0) / step);
    if (step > 0.0f && std::isfinite(step)) {
        if (floor - 1 > 0) west = std::max(west, x0 + static_cast<float>(floor) * step);
        east = std::min(east, x0 + static_cast<float>(floor + 1) * step);
    }
    for (size_t s = static_cast<size_t>(walk.start); s < std::min(walk.stop + 1, segments.size()); ++s) {
        const std::vector<PathPoint>& points = segments[s].points;
        if (points.empty()) continue;
        const float passedFrom = points.front().position.x + step;
        const float stoppedBelow = points.back().position.x - step;
        if (s < walk.first || (s >= walk.last && s < walk.stop)) {
            west = std::max(west, passedFrom);
        } else if (s < walk.last) {
            east = std::min(east, passedFrom);
            west = std::max(west, stoppedBelow);
        } else {
            east = std::min(east, stoppedBelow);
        }
    }
    const float rounding = 4.0e-6f * (std::fabs(x) + std::fabs(step)) + 1.0e-6f;
    west = std::min(west + rounding, x);
    east = std::max(east - rounding, x);
    if (!(WalkSegmentsNearX(segments, west) == walk && WalkSegmentsNearX(segments, east) == walk))
        west = east = x;
    kept.stamp = stamp;
    kept.west = west;
    kept.east = east;
    kept.first = static_cast<uint32_t>(walk.first);
    kept.last = static_cast<uint32_t>(walk.last);
}

// ClosestNearX through the kept segments.
[[gnu::always_inline]] inline void ClosestNearXKept(const Path& path, vec2 query, vec2& outPoint,
                                                    float& outDistance, KeptSegmentsNearX& kept) {
    path.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = path.getSegments();
    if (segments.size() < 2) return;
    const uint64_t stamp = path.cacheStamp();
    if (!(kept.stamp == stamp && query.x >= kept.west && query.x <= kept.east))
        TakeSegmentsNearX(segments, query.x, stamp, kept);
    ClosestCandidate c;
    if (kept.stamp != 0) {
        for (size_t s = kept.first; s < kept.last; ++s)
            VisitSegmentForClosest(segments, s, query, c);
    } else {
        ForEachSegmentNearX(segments, query.x,
                            [&](size_t s) { VisitSegmentForClosest(segments, s, query, c); });
    }
    if (!c.found) return;
    // The closest sample's neighbours follow from its place on the cache: kept with the segments, they
    // are looked up again only for another sample.
    if (kept.stamp == 0 || c.segment != kept.sampleSegment || c.index != kept.sampleIndex) {
        const PathPoint* after = DistinctNeighbour(segments, c.segment, c.index, true);
        const PathPoint* before = DistinctNeighbour(segments, c.segment, c.index, false);
        if (kept.stamp != 0) {
            kept.sampleSegment = static_cast<uint32_t>(c.segment);
            kept.sampleIndex = static_cast<uint32_t>(c.index);
            kept.hasAfter = after != nullptr;
            kept.hasBefore = before != nullptr;
            if (after != nullptr) kept.after = *after;
            if (before != nullptr) kept.before = *before;
        }
        vec2 normal(Path::kNoNormal);
        FinishClosestBetween(segments, path.cachedLength(), query, c, after, before, outPoint, normal,
                             outDistance, true);
        return;
    }
    vec2 normal(Path::kNoNormal);
    FinishClosestBetween(segments, path.cachedLength(), query, c, kept.hasAfter ? &kept.after : nullptr,
                         kept.hasBefore ? &kept.before : nullptr, outPoint, normal, outDistance, true);
}

} // namespace

void Path::findClosestPointNearX(vec2 query, vec2& outPoint, vec2& outNormal, float& outDistance,
                                 bool orient) const {
    ClosestNearX(*this, query, outPoint, outNormal, outDistance, orient);
}

namespace {

// The segments a search near any x from west to east may look at: every segment ForEachSegmentNearX
// visits for such an x is among them. Needs finite bounds, west <= east and keys stepping eastward.
template <class Visit>
void ForEachSegmentNearXs(const std::vector<PathSegment>& segments, float west, float east, Visit visit) {
    const float x0 = segments[0].keyFrame.value.x;
    const float step = segments[1].keyFrame.value.x - x0;
    // Every x's first segment lies from the west end's to the east end's.
    const int64_t first = std::max<int64_t>(FloorIndex((west - x0) / step) - 1, 0);
    const int64_t last = std::max<int64_t>(FloorIndex((east - x0) / step) - 1, 0);
    for (size_t s = static_cast<size_t>(first); s < segments.size(); ++s) {
        const std::vector<PathPoint>& points = segments[s].points;
        if (points.empty()) continue;
        // Passed over for the west end, so for every x.
        if (west - step > points.front().position.x) continue;
        // Every x's search ends here, or before, without taking it.
        if (s >= static_cast<size_t>(last) && !(east - step > points.front().position.x) &&
            points.back().position.x > east + step)
            break;
        visit(s);
    }
}

// Bounds on both sides of every y the search can answer from the segments `forEachSegment` visits
// (in rising order): a sampled point of a segment, or a projection onto the edge from one to its
// distinct neighbour, or, rounding past the length, the path's last point; with `orOrigin`, the y of
// (0, 0) too. A projection lies between its edge's ends up to rounding, which the margin covers (the
// origin leaves it as it is: it is worked out from the largest magnitude of a y). A segment ends where
// the next begins, so the neighbour beyond a visited segment's end lies in the next segment, already
// taken when that one is visited too and has a length; otherwise it is looked up. More segments only
// widen the bounds. {infinity, minus infinity} when none is visited, {minus infinity, infinity} when a
// y is not a number.
template <class ForEachSegment>
ClosestYRange YRangeOfSegments(const std::vector<PathSegment>& segments, bool orOrigin,
                               ForEachSegment forEachSegment) {
    constexpr float kNothing = std::numeric_limits<float>::infinity();
    float least = orOrigin ? 0.0f : kNothing;
    float greatest = orOrigin ? 0.0f : -kNothing;
    float sum = 0.0f; // not a number when any y is not
    const auto take = [&](float y) {
        least = std::min(least, y);
        greatest = std::max(greatest, y);
        sum += y;
    };
    // The callers brought the cache up to date, whose length is its last point's distance.
    const float length = LengthOf(segments);
    const float endReach = length - (1.0e-4f * std::fabs(length) + 1.0e-2f);
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t previous = kNone;
    bool previousHasLength = false;
    forEachSegment([&](size_t s) {
        const std::vector<PathPoint>& points = segments[s].points;
        for (const PathPoint& p : points)
            take(p.position.y);
        // Points of one place all have one distance; so differing ones (numbers) mean a length.
        const bool hasLength = points.front().distance < points.back().distance;
        if (!(previous != kNone && previous + 1 == s && previousHasLength))
            if (const PathPoint* before = DistinctNeighbour(segments, s, 0, false)) take(before->position.y);
        if (previous != kNone && !(previous + 1 == s && hasLength))
            if (const PathPoint* after =
                    DistinctNeighbour(segments, previous, segments[previous].points.size() - 1, true))
                take(after->position.y);
        if (!(points.back().distance < endReach)) take(segments.back().points.back().position.y);
        previous = s;
        previousHasLength = hasLength;
    });
    if (previous == kNone) return {kNothing, -kNothing};
    if (const PathPoint* after =
            DistinctNeighbour(segments, previous, segments[previous].points.size() - 1, true))
        take(after->position.y);
    if (std::isnan(sum)) return {-kNothing, kNothing};
    const float margin = 1.0e-5f * std::max(std::fabs(least), std::fabs(greatest)) + 1.0e-3f;
    return {least - margin, greatest + margin};
}

// Whether the first two keys step eastward by a finite width, as the searches by x need to be read.
bool StepsEastward(const std::vector<PathSegment>& segments) {
    const float step = segments[1].keyFrame.value.x - segments[0].keyFrame.value.x;
    return step > 0.0f && std::isfinite(step);
}

} // namespace

float LeastClosestYNearX(const Path& path, float x) {
    path.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = path.getSegments();
    if (segments.size() < 2) return std::numeric_limits<float>::infinity();
    return YRangeOfSegments(segments, false, [&](auto visit) { ForEachSegmentNearX(segments, x, visit); })
        .least;
}

float LeastClosestYNearXs(const Path& path, float west, float east) {
    constexpr float kUnknown = -std::numeric_limits<float>::infinity();
    if (!(std::isfinite(west) && std::isfinite(east) && west <= east)) return kUnknown;
    path.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = path.getSegments();
    if (segments.size() < 2) return std::numeric_limits<float>::infinity();
    if (!StepsEastward(segments)) return kUnknown;
    // Over a superset of the segments any x of the stretch visits: under each x's own bound.
    const float bound = YRangeOfSegments(segments, false, [&](auto visit) {
                            ForEachSegmentNearXs(segments, west, east, visit);
                        }).least;
    return std::isnan(bound) ? kUnknown : bound;
}

ClosestYRange ClosestYRangeNearXs(const Path& path, float west, float east) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr ClosestYRange kUnknown{-kInf, kInf};
    if (!(std::isfinite(west) && std::isfinite(east) && west <= east)) return kUnknown;
    path.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = path.getSegments();
    if (segments.size() < 2 || !StepsEastward(segments)) return kUnknown;
    // Over a superset of the segments any x of the stretch visits; an x there may find none of them
    // (off either end of the ground) and answer the origin. When no x finds a segment (an empty range)
    // or the bounds are not numbers, nothing can be told.
    const ClosestYRange range = YRangeOfSegments(
        segments, true, [&](auto visit) { ForEachSegmentNearXs(segments, west, east, visit); });
    return range.least <= range.greatest ? range : kUnknown;
}

vec2 Path::closestPoint(vec2 query) const {
    vec2 point(0.0f);
    float distance = 0.0f;
    closestPointAndDistance(query, point, distance);
    return point;
}

float Path::closestDistance(vec2 query) const {
    vec2 point(0.0f);
    float distance = 0.0f;
    closestPointAndDistance(query, point, distance);
    return distance;
}

void Path::closestPointAndDistance(vec2 query, vec2& outPoint, float& outDistance) const {
    vec2 normal(kNoNormal);
    findClosestPoint(query, outPoint, normal, outDistance, true);
}

vec2 Path::closestPointNearX(vec2 query) const {
    vec2 point(0.0f);
    float distance = 0.0f;
    vec2 normal(kNoNormal);
    ClosestNearX(*this, query, point, normal, distance, true);
    return point;
}

float Path::closestDistanceNearX(vec2 query) const {
    vec2 point(0.0f);
    float distance = 0.0f;
    vec2 normal(kNoNormal);
    ClosestNearX(*this, query, point, normal, distance, true);
    return distance;
}

void Path::closestPointAndDistanceNearX(vec2 query, vec2& outPoint, float& outDistance) const {
    vec2 normal(kNoNormal);
    ClosestNearX(*this, query, outPoint, normal, outDistance, true);
}

vec2 ClosestPointNearXKept(const Path& path, vec2 query, KeptSegmentsNearX& kept) {
    vec2 point(0.0f);
    float distance = 0.0f;
    ClosestNearXKept(path, query, point, distance, kept);
    return point;
}

void ClosestPointAndDistanceNearXKept(const Path& path, vec2 query, vec2& outPoint, float& outDistance,
                                      KeptSegmentsNearX& kept) {
    ClosestNearXKept(path, query, outPoint, outDistance, kept);
}

// ---------------------------------------------------------------------------------------------------
// Queries by horizontal position

namespace {

// The sample at x, inline in every member that answers it, so that each caller pays one call.
[[gnu::always_inline]] inline void SampleAtX(const Path& path, vec2 query, vec2& outPoint,
                                             float& outDistance) {
    path.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = path.getSegments();
    if (segments.size() < 2) return;
    const float x0 = segments[0].keyFrame.value.x;
    const float step = segments[1].keyFrame.value.x - x0;
    const int64_t i = FloorIndex((query.x - x0) / step);
    if (i < 0 || i >= static_cast<int64_t>(segments.size())) return;
    const std::vector<PathPoint>& points = segments[static_cast<size_t>(i)].points;
    for (size_t j = 0; j < points.size(); ++j) {
        if (!(points[j].position.x > query.x)) continue;
        if (j == 0) {
            outPoint = points[j].position;
            outDistance = points[j].distance;
        } else {
            const PathPoint& a = points[j - 1];
            const PathPoint& b = points[j];
            const float t = (query.x - a.position.x) / (b.position.x - a.position.x);
            outPoint = a.position + (b.position - a.position) * t;
            outDistance = a.distance + (b.distance - a.distance) * t;
        }
        return;
    }
    const PathPoint& last = segments.back().points.back();
    outPoint = last.position;
    outDistance = last.distance;
}

} // namespace

void Path::sampleAtX(vec2 query, vec2& outPoint, float& outDistance) const {
    SampleAtX(*this, query, outPoint, outDistance);
}

vec2 Path::pointAtX(float x) const {
    vec2 point(0.0f);
    float distance = 0.0f;
    SampleAtX(*this, vec2(x, 0.0f), point, distance);
    return point;
}

vec2 Path::pointAtXWithDistance(float x, float& outDistance) const {
    vec2 point(0.0f);
    SampleAtX(*this, vec2(x, 0.0f), point, outDistance);
    return point;
}

float Path::distanceAtX(float x) const {
    vec2 point(0.0f);
    float distance = 0.0f;
    SampleAtX(*this, vec2(x, 0.0f), point, distance);
    return distance;
}

// ---------------------------------------------------------------------------------------------------
// Ray casts

namespace {

// A quick rejection against the key frames' bounding box; the largest float as maxDistance skips the
// window test.
[[gnu::always_inline]] inline bool RayMayReachBounds(vec2 origin, vec2 direction, float minDistance,
                                                     float maxDistance, vec2 boundsMin, vec2 boundsMax) {
    if (direction.y < 0.0f && origin.y < boundsMin.y) return false;
    if (maxDistance == FLT_MAX) return true;
    const vec2 a = origin + direction * minDistance;
    const vec2 b = origin + direction * maxDistance;
    const bool overlapsX = std::max(a.x, b.x) > boundsMin.x && std::min(a.x, b.x) < boundsMax.x;
    const bool overlapsY = std::max(a.y, b.y) > boundsMin.y && std::min(a.y, b.y) < boundsMax.y;
    return overlapsX && overlapsY;
}

// Tests one edge; keeps the hit when it is the nearest within the distance window so far.
[[gnu::always_inline]] inline void RayAgainstEdge(vec2 origin, vec2 direction, float minSquared,
                                                  const PathPoint& a, const PathPoint& b, float& best,
                                                  float& result, vec2& outPoint) {
    const float t = SegmentIntersection(origin, direction, a.position, b.position);
    if (!(t >= 0.0f)) return;
    const vec2 hit = a.position + (b.position - a.position) * t;
    const float d2 = DistanceSquared(hit, origin);
    if (minSquared <= d2 && d2 <= best) {
        outPoint = hit;
        result = a.distance + (b.distance - a.distance) * t;
        best = d2;
    }
}

} // namespace

PathRay::PathRay(vec2 rayOrigin, vec2 rayDirection, float rayMinDistance, float rayMaxDistance)
    : origin(rayOrigin), direction(rayDirection), minDistance(rayMinDistance), maxDistance(rayMaxDistance) {
    const float lengthSquared = glm::dot(direction, direction);
    // Directions this far from unit length, windows this wide and coordinates this large are left to
    // the exact test alone; so are values that are not numbers (every comparison below fails).
    if (!(lengthSquared >= 0.01f && lengthSquared <= 100.0f)) return;
    if (!(maxDistance >= 0.0f && maxDistance <= 1.0e7f)) return;
    if (!(std::fabs(origin.x) <= 1.0e7f && std::fabs(origin.y) <= 1.0e7f)) return;
    along = direction / std::sqrt(lengthSquared);
    across = vec2(-along.y, along.x);
    // Rounding in the exact test stays below a few float steps of the coordinates, the window and
    // the chord involved (a chord's share is added per box); these bounds are over ten times that.
    margin = 1.0e-3f + 1.0e-6f * (std::fabs(origin.x) + std::fabs(origin.y)) + 4.0e-6f * maxDistance;
    reach = maxDistance * (1.0f + 1.0e-5f) + margin;
    bounded = true;
}

namespace {

// Whether a box lies wholly outside the band around the ray's line, or wholly farther along or
// behind it than the reach, with the box's own chord length added to the margin.
[[gnu::always_inline]] inline bool RayPassesBox(const PathRay& ray, const PathBox& box, float& outMargin) {
    const vec2 half = (box.max - box.min) * 0.5f;
    const vec2 offset = (box.min + half) - ray.origin;
    outMargin = ray.margin + 8.0e-6f * (half.x + half.y);
    const float sideways = glm::dot(ray.across, offset);
    const float sidewaysExtent = std::fabs(ray.across.x) * half.x + std::fabs(ray.across.y) * half.y;
    if (std::fabs(sideways) > sidewaysExtent + outMargin) return true;
    const float forward = glm::dot(ray.along, offset);
    const float forwardExtent = std::fabs(ray.along.x) * half.x + std::fabs(ray.along.y) * half.y;
    return std::fabs(forward) > forwardExtent + ray.reach + outMargin;
}

// The chords [outFirst, outLast) of a path whose starts rise in x that a bounded ray can hit. A hit
// the exact test keeps lies within maxDistance of the origin, so within the reach along the ray's line,
// and within the margin of a box over the whole path across it: its x lies within |along.x| * reach of
// the origin's, with that margin added (twice, and the margin is already many times the rounding of
// the coordinates). A chord wholly to one side of that stretch holds no such hit, and the starts
// rising, the chords before the first that reaches it and from the first that starts past it are all
// such chords.
[[gnu::always_inline]] inline void ChordsUnderRay(const PathRay& ray, const std::vector<PathPoint>& starts,
                                                  vec2 boundsMin, vec2 boundsMax, size_t& outFirst,
                                                  size_t& outLast) {
    const vec2 half = (boundsMax - boundsMin) * 0.5f;
    const float margin = ray.margin + 8.0e-6f * (half.x + half.y);
    const float width = std::fabs(ray.along.x) * ray.reach + 2.0f * margin;
    const float west = ray.origin.x - width;
    const float east = ray.origin.x + width;
    // The first start at or past the west end closes the first chord that can reach it.
    const auto reaching = std::partition_point(starts.begin(), starts.end(),
                                               [west](const PathPoint& p) { return p.position.x < west; });
    const auto past = std::partition_point(reaching, starts.end(),
                                           [east](const PathPoint& p) { return !(p.position.x > east); });
    const size_t chords = starts.size() - 1;
    outFirst = reaching == starts.begin() ? 0 : static_cast<size_t>(reaching - starts.begin()) - 1;
    outLast = std::min(static_cast<size_t>(past - starts.begin()), chords);
}

// What a segment ray cast carries from chord to chord: the nearest hit within the window so far, and
// its path distance (-1 while there is none).
struct NearestHit {
    explicit NearestHit(const PathRay& ray)
        : best(ray.maxDistance * ray.maxDistance), minSquared(ray.minDistance * ray.minDistance) {}
    float result = -1.0f;
    float best;
    float minSquared;
};

} // namespace

float Path::raycastSegments(const PathRay& ray, vec2& outPoint) const {
    if (!RayMayReachBounds(ray.origin, ray.direction, ray.minDistance, ray.maxDistance, _boundsMin,
                           _boundsMax))
        return -1.0f;
    NearestHit nearest(ray);
    float& result = nearest.result;
    float& best = nearest.best;
    const float minSquared = nearest.minSquared;
    // Each segment's chord runs from its start to the next one's; the last segment is a single point,
    // whose chord has no length and is never hit.
    const size_t chords = _starts.size() < 2 ? 0 : _starts.size() - 1;
    if (!ray.bounded) {
        for (size_t i = 0; i < chords; ++i)
            RayAgainstEdge(ray.origin, ray.direction, minSquared, _starts[i], _starts[i + 1], best, result,
                           outPoint);
        return result;
    }
    // A group's box holds its boxes' chords, and its margin, grown with its size, is at least theirs:
    // a group the ray passes holds only chords the exact test refuses, as a box the ray passes does.
    // The boxes left are tested in the same order as without the groups.
    // On a long path whose starts rise in x (a ground) only the chords under the ray's stretch of x
    // are looked at, found by halving instead of group by group; a path of one group (a branch, mostly)
    // is quicker passed box by box.
    const size_t chordsPerGroup = kChordsPerBox * kBoxesPerGroup;
    // The chords [first, last) of a box the ray does not pass, with the box's margin.
    const auto castChords = [&](size_t first, size_t last, float margin) __attribute__((always_inline)) {
        // A chord whose two ends lie beyond the band on one side passes too.
        float previousSide = glm::dot(ray.across, _starts[first].position - ray.origin);
        for (size_t i = first; i < last; ++i) {
            const float side = glm::dot(ray.across, _starts[i + 1].position - ray.origin);
            const bool beside =
                (previousSide > margin && side > margin) || (previousSide < -margin && side < -margin);
            previousSide = side;
            if (beside) continue;
            RayAgainstEdge(ray.origin, ray.direction, minSquared, _starts[i], _starts[i + 1], best, result,
                           outPoint);
        }
    };
    // One group: its boxes in turn, as the walk over the groups takes them, without its bookkeeping.
    if (chords <= chordsPerGroup) {
        for (size_t b = 0, first = 0; first < chords; ++b, first += kChordsPerBox) {
            float margin = 0.0f;
            if (RayPassesBox(ray, _chordBoxes[b], margin)) continue;
            castChords(first, std::min(first + kChordsPerBox, chords), margin);
        }
        return result;
    }
    size_t from = 0;
    size_t to = chords;
    if (_startsRiseInX) ChordsUnderRay(ray, _starts, _boundsMin, _boundsMax, from, to);
    if (from >= to) return result;
    for (size_t g = from / chordsPerGroup; g <= (to - 1) / chordsPerGroup; ++g) {
        float groupMargin = 0.0f;
        if (RayPassesBox(ray, _chordGroups[g], groupMargin)) continue;
        const size_t firstBox = std::max(g * kBoxesPerGroup, from / kChordsPerBox);
        const size_t lastBox = std::min((g + 1) * kBoxesPerGroup, (to - 1) / kChordsPerBox + 1);
        for (size_t b = firstBox; b < lastBox; ++b) {
            float margin = 0.0f;
            if (RayPassesBox(ray, _chordBoxes[b], margin)) continue;
            castChords(std::max(b * kChordsPerBox, from), std::min(b * kChordsPerBox + kChordsPerBox, to),
                       margin);
        }
    }
    return result;
}

bool Path::measureChordSpans(vec2 across, std::vector<vec2>& outSpans, float& outAllowance) const {
    const size_t chords = _starts.size() < 2 ? 0 : _starts.size() - 1;
    const size_t first = outSpans.size();
    outSpans.resize(first + chords);
    float magnitude = 0.0f;
    vec2 low(FLT_MAX);
    vec2 high(-FLT_MAX);
    float previous = 0.0f;
    bool finite = true;
    for (size_t i = 0; i < _starts.size(); ++i) {
        const vec2 point = _starts[i].position;
        const float side = glm::dot(across, point);
        const float size = std::fabs(point.x) + std::fabs(point.y);
        // Every comparison with a value that is not a number fails: an end that is one is caught here.
        finite = finite && size <= FLT_MAX;
        magnitude = std::max(magnitude, size);
        low = glm::min(low, point);
        high = glm::max(high, point);
        if (i > 0) outSpans[first + i - 1] = vec2(std::min(previous, side), std::max(previous, side));
        previous = side;
    }
    // A path with an end out of the floats' range or not a number is left to the exact test.
    if (!finite) {
        outSpans.resize(first);
        return false;
    }
    // The exact test measures each end from the ray's origin, a span from the world's origin: the
    // allowance covers that rounding of the ends' coordinates (the ray's margin, taken twice, covers its
    // origin's) and the share a box of chords adds for its size, far over.
    outAllowance = chords == 0 ? 0.0f : 1.0e-6f * magnitude + 8.0e-6f * ((high.x - low.x) + (high.y - low.y));
    return true;
}

float Path::raycastSegmentsBySpans(const PathRay& ray, const vec2* spans, float allowance,
                                   vec2& outPoint) const {
    if (!ray.bounded) return raycastSegments(ray, outPoint);
    if (!RayMayReachBounds(ray.origin, ray.direction, ray.minDistance, ray.maxDistance, _boundsMin,
                           _boundsMax))
        return -1.0f;
    NearestHit nearest(ray);
    const size_t chords = _starts.size() < 2 ? 0 : _starts.size() - 1;
    const float across = glm::dot(ray.across, ray.origin);
    const float margin = 2.0f * ray.margin + allowance;
    const float lowest = across - margin;
    const float highest = across + margin;
    for (size_t i = 0; i < chords; ++i) {
        if (spans[i].x > highest || spans[i].y < lowest) continue;
        RayAgainstEdge(ray.origin, ray.direction, nearest.minSquared, _starts[i], _starts[i + 1],
                       nearest.best, nearest.result, outPoint);
    }
    return nearest.result;
}

namespace {

// Which of four starts lie above the band around the ray's line, below it, and before the limit along
// the path: a bit each, start k at bit k. A side is measured as the band test of the casts measures it;
// a value that is not a number sets no bit.
struct StartBits {
    uint32_t above = 0;
    uint32_t below = 0;
    uint32_t before = 0;
};

struct StartBitsTest {
    StartBitsTest(const PathRay& ray, float margin, float limit)
        : origin(ray.origin), across(ray.across), margin(margin), limit(limit) {}
    vec2 origin;
    vec2 across;
    float margin;
    float limit;

    StartBits one(const PathPoint& point) const {
        const float side = glm::dot(across, point.position - origin);
        return {side > margin ? 1u : 0u, side < -margin ? 1u : 0u, point.distance < limit ? 1u : 0u};
    }
    // The four starts from `points` on, which must all be there.
    StartBits four(const PathPoint* points) const {
#if defined(__SSE2__)
        static_assert(sizeof(PathPoint) == 3 * sizeof(float),
                      "a start is its x, y and distance side by side");
        const float* const f = &points->position.x;
        const __m128 v0 = _mm_loadu_ps(f);                                  // x0 y0 d0 x1
        const __m128 v1 = _mm_loadu_ps(f + 4);                              // y1 d1 x2 y2
        const __m128 v2 = _mm_loadu_ps(f + 8);                              // d2 x3 y3 d3
        const __m128 x01 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 2, 3, 0)); // x0 x1 x2 y1
        const __m128 x23 = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(2, 1, 3, 2)); // x2 y2 x3 y3
        const __m128 y01 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 0, 2, 1)); // y0 d0 y1 d1
        const __m128 xs = _mm_shuffle_ps(x01, x23, _MM_SHUFFLE(2, 0, 1, 0));
        const __m128 ys = _mm_shuffle_ps(y01, x23, _MM_SHUFFLE(3, 1, 2, 0));
        const __m128 ds = _mm_shuffle_ps(y01, v2, _MM_SHUFFLE(3, 0, 3, 1));
        // The same products and sum as the scalar dot product, lane by lane.
        const __m128 side =
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(across.x), _mm_sub_ps(xs, _mm_set1_ps(origin.x))),
                       _mm_mul_ps(_mm_set1_ps(across.y), _mm_sub_ps(ys, _mm_set1_ps(origin.y))));
        return {static_cast<uint32_t>(_mm_movemask_ps(_mm_cmpgt_ps(side, _mm_set1_ps(margin)))),
                static_cast<uint32_t>(_mm_movemask_ps(_mm_cmplt_ps(side, _mm_set1_ps(-margin)))),
                static_cast<uint32_t>(_mm_movemask_ps(_mm_cmplt_ps(ds, _mm_set1_ps(limit))))};
#else
        StartBits bits;
        for (uint32_t k = 0; k < 4; ++k) {
            const StartBits b = one(points[k]);
            bits.above |= b.above << k;
            bits.below |= b.below << k;
            bits.before |= b.before << k;
        }
        return bits;
#endif
    }
};

} // namespace

namespace {

// The cast of RaycastSegmentsBefore over the chords from start `from` to start `end`, past its test of
// the path's box: the same answer as over every chord when the chords left out hold no hit it keeps,
// and the starts before `from` all lie before the limit.
[[gnu::always_inline]] inline float CastStartsBefore(const Path& path, const PathRay& ray, float limit,
                                                     size_t from, size_t end, vec2& outPoint) {
    const vec2 boundsMin = path.getBoundsMin();
    const vec2 boundsMax = path.getBoundsMax();
    NearestHit nearest(ray);
    const PathPoint* const starts = path.segmentStarts().data();
    // A chord whose two ends lie beyond the band on one side holds no hit (see PathRay). The margin
    // takes the share of the largest chord the path can hold, its box's, for every chord: it is at
    // least what the box of any run of its chords would give.
    const vec2 extent = boundsMax - boundsMin;
    const StartBitsTest test(ray, ray.margin + 4.0e-6f * (extent.x + extent.y), limit);
    // Up to 64 starts at a time, each found beside the band or before the limit as one bit, four at a
    // time, so that the chords left to test come out of a few word operations instead of a branch per
    // chord. The last start of a run is the first of the next.
    constexpr size_t kRun = 64;
    for (size_t first = from; first + 1 < end;) {
        const size_t points = std::min(end - first, kRun);
        uint64_t above = 0;
        uint64_t below = 0;
        uint64_t before = 0;
        const auto take = [&](StartBits bits, size_t at) {
            above |= uint64_t{bits.above} << at;
            below |= uint64_t{bits.below} << at;
            before |= uint64_t{bits.before} << at;
        };
        size_t j = 0;
        for (; j + 4 <= points; j += 4)
            take(test.four(starts + first + j), j);
        if (j < points) {
            if (points >= 4) {
                // The last four starts of the run again: the ones taken already give the same bits.
                take(test.four(starts + first + points - 4), points - 4);
            } else {
                for (; j < points; ++j)
                    take(test.one(starts[first + j]), j);
            }
        }
        // The chords looked at end at the first whose start is not before the limit (a start that is
        // not a number included): the starts' distances never fall, so no later chord holds a hit
        // before it.
        const size_t chords = std::min(static_cast<size_t>(std::countr_one(before)), points - 1);
        uint64_t open = (uint64_t{1} << chords) - 1;
        if (ray.bounded) open &= ~((above & (above >> 1)) | (below & (below >> 1)));
        for (; open != 0; open &= open - 1) {
            const size_t i = first + static_cast<size_t>(std::countr_zero(open));
            const PathPoint& a = starts[i];
            const PathPoint& b = starts[i + 1];
            const float u = SegmentIntersection(ray.origin, ray.direction, a.position, b.position);
            if (!(u >= 0.0f)) continue;
            // A chord the limit ends on counts only up to there.
            const float along = a.distance + (b.distance - a.distance) * u;
            if (!(along < limit)) continue;
            const vec2 hit = a.position + (b.position - a.position) * u;
            const float d2 = DistanceSquared(hit, ray.origin);
            if (nearest.minSquared <= d2 && d2 <= nearest.best) {
                outPoint = hit;
                nearest.result = along;
                nearest.best = d2;
            }
        }
        if (chords < points - 1) break;
        first += points - 1;
    }
    return nearest.result;
}

} // namespace

float RaycastSegmentsBefore(const Path& path, const PathRay& ray, float limit, vec2& outPoint) {
    if (!RayMayReachBounds(ray.origin, ray.direction, ray.minDistance, ray.maxDistance, path.getBoundsMin(),
                           path.getBoundsMax()))
        return -1.0f;
    return CastStartsBefore(path, ray, limit, 0, path.segmentStarts().size(), outPoint);
}

float RaycastSegmentsBeforeAmong(const Path& path, const PathRay& ray, float limit, size_t from, size_t end,
                                 vec2& outPoint) {
    if (!RayMayReachBounds(ray.origin, ray.direction, ray.minDistance, ray.maxDistance, path.getBoundsMin(),
                           path.getBoundsMax()))
        return -1.0f;
    return CastStartsBefore(path, ray, limit, from, std::min(end, path.segmentStarts().size()), outPoint);
}

float Path::raycast(vec2 origin, vec2 direction, float minDistance, float maxDistance, vec2& outPoint) const {
    if (!RayMayReachBounds(origin, direction, minDistance, maxDistance, _boundsMin, _boundsMax)) return -1.0f;
    float result = -1.0f;
    float best = maxDistance * maxDistance;
    const float minSquared = minDistance * minDistance;
    const PathPoint* previous = nullptr;
    for (const PathSegment& segment : _segments) {
        for (const PathPoint& point : segment.points) {
            if (previous)
                RayAgainstEdge(origin, direction, minSquared, *previous, point, best, result, outPoint);
            previous = &point;
        }
    }
    return result;
}

bool Path::intersectsCircle(vec2 centre, float radius, float maxDistance) const {
    const bool nearBounds = centre.x > _boundsMin.x - radius && centre.x < _boundsMax.x + radius &&
                            centre.y > _boundsMin.y - radius && centre.y < _boundsMax.y + radius;
    if (!nearBounds) return false;
    for (const PathSegment& segment : _segments) {
        if (segment.points.empty()) continue;
        const PathPoint& a = segment.points.front();
        if (!(a.distance <= maxDistance)) break;
        const PathPoint& b = segment.points.back();
        vec2 end = b.position;
        if (b.distance > maxDistance) {
            end = a.position + UnitOr(b.position - a.position, vec2(0.0f)) * (maxDistance - a.distance);
        }
        if (SegmentIntersectsCircle(a.position, end, centre, radius)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Curves and gradients

float EvaluateKeyFrameCurve(const std::vector<KeyFrame>& keyFrames, float x) {
    if (keyFrames.empty()) return 0.0f;
    size_t i = 0;
    while (i < keyFrames.size() && !(x <= keyFrames[i].value.x))
        ++i;
    if (i == keyFrames.size()) return keyFrames.back().value.y;
    if (i == 0) return keyFrames[0].value.y;

    const KeyFrame& p = keyFrames[i - 1];
    const KeyFrame& q = keyFrames[i];
    if (p.value.x == q.value.x) return p.value.y;
    const float t = (x - p.value.x) / (q.value.x - p.value.x);
    if (p.outDir == vec2(0.0f) && q.inDir == vec2(0.0f)) return p.value.y + t * (q.value.y - p.value.y);

    // The piece as a cubic in s in [0, 1], its x normalised over the piece.
    const float w = q.value.x - p.value.x;
    const float cx = 3.0f * p.outDir.x / w;
    const float bx = 3.0f * (1.0f + q.inDir.x / w - p.outDir.x / w) - cx;
    const float ax = 1.0f - cx - bx;
    const float cy = 3.0f * p.outDir.y;
    const float by = 3.0f * ((q.value.y + q.inDir.y) - (p.value.y + p.outDir.y)) - cy;
    const float ay = (q.value.y - p.value.y) - cy - by;
    auto X = [&](float s) { return ((ax * s + bx) * s + cx) * s; };
    auto Y = [&](float s) { return ((ay * s + by) * s + cy) * s + p.value.y; };

    constexpr float kEpsilon = 1e-4f;
    float s = t;
    for (int step = 0; step < 8; ++step) {
        const float error = X(s) - t;
        if (std::fabs(error) < kEpsilon) break;
        const float slope = (3.0f * ax * s + 2.0f * bx) * s + cx;
        if (std::fabs(slope) < 1e-6f) break;
        s -= error / slope;
    }
    if (!(std::fabs(X(s) - t) < kEpsilon)) {
        if (t < 0.0f) {
            s = 0.0f;
        } else if (t > 1.0f) {
            s = 1.0f;
        } else {
            float lo = 0.0f;
            float hi = 1.0f;
            s = t;
            // Bounded: halving a float interval closes it well within this many steps.
            for (int step = 0; step < 100 && lo < hi; ++step) {
                const float value = X(s);
                if (std::fabs(value - t) < kEpsilon) break;
                if (value < t) {
                    lo = s;
                } else {
                    hi = s;
                }
                s = (hi - lo) * 0.5f + lo;
            }
        }
    }
    return Y(s);
}

vec4 LerpColor(vec4 a, vec4 b, float t) {
    return (1.0f - t) * a + t * b;
}

vec4 EvaluateGradientOr(const std::vector<ColorStop>& stops, float t, vec4 fallback) {
    if (stops.empty()) return fallback;
    if (t <= stops[0].x) return stops[0].color;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const ColorStop& a = stops[i];
        const ColorStop& b = stops[i + 1];
        if (t <= b.x) return LerpColor(a.color, b.color, (t - a.x) / (b.x - a.x));
    }
    return stops.back().color;
}

} // namespace Process
