#pragma once
// A 2D curve through key frames joined by cubic Bezier pieces. Queries work on a cached flattening
// (a polyline per piece whose points carry their arc length), rebuilt lazily when the key frames change.
// Ground paths keep their key frames at equal steps in x, which the x queries rely on.
#include "base/MathTypes.h"
#include "parameters/KeyFrame.h"

#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Process {

struct PathPoint {
    vec2 position{0.0f};
    float distance = 0.0f; // arc length from the start of the path
};

// The flattened piece from one key frame to the next; the last key frame's segment holds only its point.
struct PathSegment {
    KeyFrame keyFrame;
    std::vector<PathPoint> points;
};

// Which flattening a path's reads work on. Every rebuild of the cache and every move of it takes a new
// value from one process-wide count, so two equal nonzero stamps mean the very same cached points (a
// copy of a path keeps its cache and so its stamp); 0 says nothing, and a path moved away from is left
// with 0, as its cache went with it. A reader that keeps what it read with the stamp may take it again
// while the stamp is the same and the cache is not stale (the read would rebuild it first).
class PathCacheStamp {
  public:
    PathCacheStamp() = default;
    PathCacheStamp(const PathCacheStamp&) = default;
    PathCacheStamp& operator=(const PathCacheStamp&) = default;
    PathCacheStamp(PathCacheStamp&& from) noexcept : _value(from._value) { from._value = 0; }
    PathCacheStamp& operator=(PathCacheStamp&& from) noexcept {
        const uint64_t taken = from._value;
        from._value = 0;
        _value = taken;
        return *this;
    }

    uint64_t value() const { return _value; }
    // A value no cache has had before.
    void renew();

  private:
    uint64_t _value = 0;
};

struct PathBox {
    vec2 min{0.0f};
    vec2 max{0.0f};
};

// A ray as the segment ray casts take it, with what lets them pass over chords it cannot hit: the
// exact test keeps a hit only within maxDistance of the origin, and a hit it computes lies on the
// chord and, up to rounding, on the ray's line (however badly a nearly parallel chord rounds the
// parameters). So a chord wholly beyond the band of `margin` around that line, or wholly farther
// than `reach` along it, can give no hit; the margins are many times the worst rounding, so the
// skipped chords are exactly ones the exact test would have refused.
struct PathRay {
    PathRay(vec2 origin, vec2 direction, float minDistance, float maxDistance);

    vec2 origin{0.0f};
    vec2 direction{0.0f};
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    // False for an unbounded window, a direction far from unit length or anything not a number: then
    // every chord gets the exact test.
    bool bounded = false;
    vec2 along{0.0f};  // unit direction
    vec2 across{0.0f}; // unit normal
    float reach = 0.0f;
    float margin = 0.0f;
};

class Path {
  public:
    // Chords under one ray box, and ray boxes under one box over them.
    static constexpr std::size_t kChordsPerBox = 8;
    static constexpr std::size_t kBoxesPerGroup = 8;

    static constexpr float kNoNormal = -1.0f;

    float _tolerance = 1.0f; // flatness tolerance of the sampling, a squared world distance

    const std::vector<KeyFrame>& getKeyFrames() const { return _keyFrames; }
    // The key frames to change; every change goes through here, and counts, so that a read that finds
    // no change since the last rebuild knows the cache current without comparing anything else. Take
    // the list anew for each edit: a reference kept over a read would let the edits after it pass
    // unseen. Changing an inner key frame alone (same count, same last key frame) still does not mark
    // the cache stale: call rebuild() after such an edit.
    std::vector<KeyFrame>& editKeyFrames() {
        ++_keyFrameChanges;
        return _keyFrames;
    }
    const std::vector<PathSegment>& getSegments() const { return _segments; }
    // The first point of every segment, in one dense list (entry i is getSegments()[i].points.front()):
    // a walk over the segments' starts reads this instead of one heap block per segment. As current as
    // the segments: call updateSegmentsIfNeeded() first.
    const std::vector<PathPoint>& segmentStarts() const { return _starts; }
    vec2 getBoundsMin() const { return _boundsMin; }
    vec2 getBoundsMax() const { return _boundsMax; }

    // ----- Cache maintenance
    void rebuildSegments() const { rebuildSegments(_keyFrames); }
    void rebuildSegments(const std::vector<KeyFrame>& source) const;
    void rebuild() const { rebuildSegments(_keyFrames); }
    // Every read asks this first: when the key frames have not been handed out for a change since the
    // cache was built from them, the cache is current (the tolerance aside), which the comparison
    // below would find too; else that comparison answers.
    bool segmentsAreOutdated() const { return segmentsAreOutdated(_keyFrames); }
    // Whether the cache differs from a cache of `source` in count, tolerance or last key frame.
    bool segmentsAreOutdated(const std::vector<KeyFrame>& source) const {
        if (&source == &_keyFrames && _builtChanges == _keyFrameChanges)
            return _tolerance != _segmentTolerance;
        // The counts compared through the lists' byte lengths (a key frame is two points' size): the
        // same comparison without the divisions that working out a count takes.
        static_assert(sizeof(KeyFrame) == 2 * sizeof(PathPoint));
        if (2 * ByteLength(_starts) != ByteLength(source)) return true;
        if (_tolerance != _segmentTolerance) return true;
        if (source.empty()) return false;
        // Equal bits are equal numbers, unless one is not a number, which equals nothing: the bitwise
        // test answers most reads at the cost of three word compares.
        if (std::memcmp(&_lastKeyFrame, &source.back(), sizeof(KeyFrame)) == 0) return _lastKeyFrameHasNaN;
        return !(_lastKeyFrame == source.back());
    }
    void updateSegmentsIfNeeded() const {
        if (segmentsAreOutdated()) rebuild();
    }
    // The length as the cache holds it, for a reader that made sure the cache is current (the length
    // of a path whose key frames changed since the last rebuild otherwise).
    float cachedLength() const { return _length; }
    // The stamp of the cache as it is (see PathCacheStamp); 0 before the first rebuild.
    uint64_t cacheStamp() const { return _stamp.value(); }
    // Whether a read now would work on the cache that had this stamp: nonzero, the same, and not stale.
    bool readsCacheStamped(uint64_t stamp) const {
        return stamp != 0 && stamp == _stamp.value() && !segmentsAreOutdated();
    }
    // Moves key frames, cached points and bounds together, so the cache stays current.
    void translate(vec2 offset);
    // New handles for the last two key frames (all of them below three): (next - previous) * factor.
    static void smoothLastKeyFrames(std::vector<KeyFrame>& keyFrames, float factor);

    // ----- Queries by distance along the path
    float getLength() const {
        updateSegmentsIfNeeded();
        return _length;
    }
    vec2 pointAtDistance(float distance, vec2 fallback = vec2(0.0f)) const {
        updateSegmentsIfNeeded();
        return pointOnCache(distance, fallback);
    }
    // Rebuilds from the given list when the cache is stale relative to it; fraction 0 is the first
    // key frame, 1 the last.
    vec2 pointAtFraction(float fraction, vec2 fallback, const std::vector<KeyFrame>& source) const;
    vec2 pointAtFraction(float fraction, vec2 fallback = vec2(0.0f)) const {
        return pointAtFraction(fraction, fallback, _keyFrames);
    }
    // Unit direction; the path must have at least one key frame.
    vec2 directionAtDistance(float distance) const;

    // ----- Closest point. The normal is written only when outNormal.x is not kNoNormal on entry.
    void findClosestPoint(vec2 query, vec2& outPoint, vec2& outNormal, float& outDistance, bool orient) const;
    // Searches only the segment under query.x (key frames at equal steps in x, at least two segments).
    void findClosestPointNearX(vec2 query, vec2& outPoint, vec2& outNormal, float& outDistance,
                               bool orient) const;
    vec2 closestPoint(vec2 query) const;
    float closestDistance(vec2 query) const;
    void closestPointAndDistance(vec2 query, vec2& outPoint, float& outDistance) const;
    vec2 closestPointNearX(vec2 query) const;
    float closestDistanceNearX(vec2 query) const;
    void closestPointAndDistanceNearX(vec2 query, vec2& outPoint, float& outDistance) const;

    // ----- Queries by horizontal position (key frames at equal steps in x)
    // Leaves both outputs unchanged when nothing lies under x.
    void sampleAtX(vec2 query, vec2& outPoint, float& outDistance) const;
    void sampleAtX(float x, vec2& outPoint, float& outDistance) const {
        sampleAtX(vec2(x, 0.0f), outPoint, outDistance);
    }
    void sampleWithDistance(vec2 query, vec2& outPoint, float& outDistance) const {
        sampleAtX(query, outPoint, outDistance);
    }
    vec2 pointAtX(float x) const;                                 // (0, 0) when nothing is found
    vec2 pointAtXWithDistance(float x, float& outDistance) const; // (0, 0) when nothing is found
    float distanceAtX(float x) const;                             // 0 when nothing is found

    // ----- Ray casts on the cache as it is (no staleness test). Distances are in multiples of
    // direction; the result is the path distance of the nearest hit, or -1.
    float raycastSegments(vec2 origin, vec2 direction, float minDistance, float maxDistance,
                          vec2& outPoint) const {
        return raycastSegments(PathRay(origin, direction, minDistance, maxDistance), outPoint);
    }
    // The same for a ray prepared once and cast against many paths.
    float raycastSegments(const PathRay& ray, vec2& outPoint) const;
    // For many rays of one direction cast against this path: where each chord lies across them, the
    // least and greatest dot product of its ends with `across` (the rays' unit normal), appended to
    // outSpans one entry per chord, and the rounding allowance a cast that passes over chords by them
    // needs beside the ray's own margin. False, with nothing appended, when an end is not finite. As
    // current as the segments: call updateSegmentsIfNeeded() first.
    bool measureChordSpans(vec2 across, std::vector<vec2>& outSpans, float& outAllowance) const;
    // raycastSegments for a ray whose normal is the `across` the spans were measured with, on the cache
    // they were measured from: a chord whose span lies beside the ray's line, beyond the margins, holds
    // no hit, so only the others are tested, in the same order, and the result is the same.
    float raycastSegmentsBySpans(const PathRay& ray, const vec2* spans, float allowance,
                                 vec2& outPoint) const;
    float raycast(vec2 origin, vec2 direction, float minDistance, float maxDistance, vec2& outPoint) const;
    // Whether the path up to maxDistance comes within radius of centre, chord by chord.
    bool intersectsCircle(vec2 centre, float radius, float maxDistance) const;

    // ----- JSON form {"_keyFrames": [...], "_tolerance": n}; reading always rebuilds.
    rapidjson::Value
    JSONRepresentation(rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator) const;
    // Brings a key frame beyond the largest coordinate back to it.
    void setupFromJSON(const rapidjson::Value& value);
    // For a path in a record from a file: empty when every key frame lies within the largest coordinate
    // in each direction, else what is wrong, naming `key`. A point beyond it is damage (no world reaches
    // that far: the forest is bought no farther than nine tenths of it, MostChunksPerSide, and the
    // tallest trees reach some tens of thousands), and a path through it would take the game seconds
    // to walk.
    static std::string CheckJSON(const char* key, const rapidjson::Value& value);
    static constexpr float kLargestCoordinate = 1.0e6f;

  private:
    template <class T> static std::size_t ByteLength(const std::vector<T>& list) {
        return static_cast<std::size_t>(reinterpret_cast<const char*>(list.data() + list.size()) -
                                        reinterpret_cast<const char*>(list.data()));
    }
    // Where the search by distance lands: a segment and a point of it, or none when the dense list
    // cannot be searched (a length that is not a number) and the caller walks every segment instead.
    bool locateDistance(float distance, std::size_t& outSegment, std::size_t& outPoint) const;
    vec2 pointOnCache(float distance, vec2 fallback) const;
    void rebuildChordBoxes() const;

    // A value of _builtChanges no count reaches: the cache was built from another list, or from key
    // frames whose last one is not a number (which the comparison always finds stale).
    static constexpr uint64_t kBuiltUncounted = ~uint64_t{0};

    // The members are ordered for the reads. A path inside a record that starts on a cache line (a
    // branch's) has on its first line all that the staleness test reads (with the tolerance above),
    // the cache's stamp, which every kept shortcut compares beside that test, the length and the key
    // frames; on its second the lists a read by distance goes on to and the box that turns most rays
    // away; the chord boxes after, and what the test reads only after a change.
    //
    // How many times the key frames were handed out for a change, and that count when the cache was
    // built from them.
    uint64_t _keyFrameChanges = 0;
    mutable uint64_t _builtChanges = 0;
    mutable float _segmentTolerance = 0.0f;
    // A copy of the length, so that reading it does not reach into the segments.
    mutable float _length = 0.0f;
    mutable PathCacheStamp _stamp;
    std::vector<KeyFrame> _keyFrames;
    // The first point of every segment, side by side: searches by distance and ray tests read this
    // dense list and touch a segment's own points only where they land. The chords between
    // consecutive entries are what the segment ray casts test.
    mutable std::vector<PathPoint> _starts;
    // The flattening is a cache of the key frames, so const queries may refresh it.
    mutable std::vector<PathSegment> _segments;
    mutable vec2 _boundsMin{0.0f};
    mutable vec2 _boundsMax{0.0f};
    // Boxes over runs of kChordsPerBox chords, so a ray passes over most of a long path at once, and
    // boxes over runs of kBoxesPerGroup of them, so a ray across a long ground tests few of those.
    mutable std::vector<PathBox> _chordBoxes;
    mutable std::vector<PathBox> _chordGroups;
    // Whether the starts are finite and never fall in x (a ground's do), so that a bounded ray looks
    // only at the chords under its stretch of x.
    mutable bool _startsRiseInX = false;
    // Whether _lastKeyFrame holds a value that is not a number, so that it never equals its source.
    mutable bool _lastKeyFrameHasNaN = false;
    // A copy of the last segment's key frame, for the comparison when the count cannot tell.
    mutable KeyFrame _lastKeyFrame;
};

// The curve y(x) through the key frames' values; the list must not be empty.
float EvaluateKeyFrameCurve(const std::vector<KeyFrame>& keyFrames, float x);
vec4 EvaluateGradientOr(const std::vector<ColorStop>& stops, float t, vec4 fallback);
inline vec4 EvaluateGradient(const std::vector<ColorStop>& stops, float t) {
    return EvaluateGradientOr(stops, t, vec4(0.0f));
}
vec4 LerpColor(vec4 a, vec4 b, float t);

} // namespace Process
