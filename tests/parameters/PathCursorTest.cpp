// A read by distance through a kept cursor must answer exactly what the read without one answers,
// however the cursor came to be: from the last read on the same path, from another path, from a path
// that has since changed shape, or left over from nothing. So must a direction read a little way from
// where the cursor landed.
#include "parameters/PathCursor.h"
#include "parameters/Path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace Process;

namespace {

// A ground: key frames at equal steps in x over gentle hills.
Path GroundLike() {
    Path path;
    for (int i = 0; i <= 40; ++i) {
        const float x = -2000.0f + 100.0f * static_cast<float>(i);
        path.editKeyFrames().push_back(
            KeyFrame{vec2(x, 30.0f * std::sin(0.01f * x)), vec2(-30.0f, 0.0f), vec2(30.0f, 0.0f)});
    }
    return path;
}

// A branch: a few bent pieces up and out, with one key frame repeated (a piece of no length).
Path BranchLike() {
    Path path;
    path.editKeyFrames() = {KeyFrame{vec2(0.0f, 0.0f), vec2(0.0f), vec2(10.0f, -40.0f)},
                            KeyFrame{vec2(30.0f, -120.0f), vec2(-20.0f, 10.0f), vec2(20.0f, -10.0f)},
                            KeyFrame{vec2(30.0f, -120.0f), vec2(0.0f), vec2(0.0f)},
                            KeyFrame{vec2(90.0f, -200.0f), vec2(-5.0f, 25.0f), vec2(15.0f, -5.0f)},
                            KeyFrame{vec2(160.0f, -215.0f), vec2(-25.0f, 0.0f), vec2(0.0f)}};
    return path;
}

Path OneKeyFrame() {
    Path path;
    path.editKeyFrames() = {KeyFrame{vec2(5.0f, 6.0f), vec2(0.0f), vec2(0.0f)}};
    return path;
}

void ExpectSame(vec2 near, vec2 plain, const std::string& what) {
    EXPECT_EQ(std::bit_cast<uint64_t>(near), std::bit_cast<uint64_t>(plain))
        << what << ": (" << near.x << ", " << near.y << ") against (" << plain.x << ", " << plain.y << ")";
}

// Distances a walker reads in turn: small steps out and back, every cached point's own distance (and a
// hair either side), jumps, the ends and what lies beyond them.
std::vector<float> DistancesAlong(const Path& path) {
    const float length = path.getLength();
    std::vector<float> distances;
    for (float d = -1.0f; d <= length + 1.0f; d += 0.37f)
        distances.push_back(d);
    for (float d = length + 1.0f; d >= -1.0f; d -= 0.53f)
        distances.push_back(d);
    for (const PathSegment& segment : path.getSegments())
        for (const PathPoint& point : segment.points)
            for (const float d : {point.distance, std::nextafter(point.distance, -1e9f),
                                  std::nextafter(point.distance, 1e9f)})
                distances.push_back(d);
    for (const float d : {0.0f, length, 0.5f * length, 0.1f, 0.9f * length, -5.0f, length * 2.0f,
                          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 0.25f * length})
        distances.push_back(d);
    return distances;
}

} // namespace

TEST(PathCursor, AReadThroughAKeptCursorAnswersAsThePlainReadOnEveryPathAndFromAnyCursor) {
    struct Case {
        const char* name;
        Path path;
    };
    std::vector<Case> cases = {{"ground", GroundLike()},
                               {"branch", BranchLike()},
                               {"one key frame", OneKeyFrame()},
                               {"empty", Path()}};
    for (Case& c : cases) {
        // The cursor carried from read to read, as a walker keeps it; and one carried by a reader that
        // brought the cache up to date before its reads.
        PathCursor carried;
        PathCursor carriedOnCurrent;
        c.path.updateSegmentsIfNeeded();
        const std::vector<float> distances = DistancesAlong(c.path);
        for (const float d : distances) {
            ExpectSame(PathPointNear(c.path, d, carried, vec2(7.0f, 8.0f)),
                       c.path.pointAtDistance(d, vec2(7.0f, 8.0f)),
                       std::string(c.name) + " at " + std::to_string(d));
            ExpectSame(PathPointNearCurrent(c.path, d, carriedOnCurrent, vec2(7.0f, 8.0f)),
                       c.path.pointAtDistance(d, vec2(7.0f, 8.0f)),
                       std::string(c.name) + " on a current cache at " + std::to_string(d));
            // A walker's look ahead or behind, near the cursor, into the next segments or far off.
            for (const float ahead : {0.0f, 3.0f, -3.0f, 40.0f, -150.0f, 1000.0f})
                ExpectSame(PathDirectionNear(c.path, d + ahead, carried),
                           c.path.directionAtDistance(d + ahead),
                           std::string(c.name) + " direction at " + std::to_string(d + ahead));
        }
        // Cursors from elsewhere: another path's, far past the segments, past a segment's points.
        for (const PathCursor stale :
             {PathCursor{0, 0}, PathCursor{3, 40}, PathCursor{39, 1}, PathCursor{4000000000u, 4000000000u}}) {
            for (const float d : distances) {
                PathCursor cursor = stale;
                ExpectSame(PathDirectionNear(c.path, d, cursor), c.path.directionAtDistance(d),
                           std::string(c.name) + " direction from a stale cursor at " + std::to_string(d));
                ExpectSame(PathPointNear(c.path, d, cursor), c.path.pointAtDistance(d),
                           std::string(c.name) + " from a stale cursor at " + std::to_string(d));
                PathCursor onCurrent = stale;
                ExpectSame(PathPointNearCurrent(c.path, d, onCurrent), c.path.pointAtDistance(d),
                           std::string(c.name) + " on a current cache from a stale cursor at " +
                               std::to_string(d));
            }
        }
    }
}

TEST(PathCursor, ACursorKeptWhileThePathGrowsOrMovesStillAnswersAsThePlainRead) {
    Path path = BranchLike();
    PathCursor cursor;
    const float end = path.getLength();
    PathPointNear(path, end - 1.0f, cursor);
    // The branch grows a key frame further out, then the whole path moves: each read sees the change.
    path.editKeyFrames().push_back(KeyFrame{vec2(260.0f, -230.0f), vec2(-30.0f, 0.0f), vec2(0.0f)});
    for (const float d : {end - 1.0f, end + 3.0f, end - 30.0f, 2.0f}) {
        ExpectSame(PathDirectionNear(path, d, cursor), path.directionAtDistance(d),
                   "direction grown, at " + std::to_string(d));
        ExpectSame(PathPointNear(path, d, cursor), path.pointAtDistance(d), "grown, at " + std::to_string(d));
    }
    path.translate(vec2(12.5f, -3.25f));
    for (const float d : {2.0f, end - 30.0f, end + 3.0f})
        ExpectSame(PathPointNear(path, d, cursor), path.pointAtDistance(d), "moved, at " + std::to_string(d));
    // A move carries the cache along, so it stays current for a reader that leaves out the test.
    for (const float d : {2.0f, end - 30.0f, end + 3.0f}) {
        path.translate(vec2(-1.5f, 0.75f));
        ExpectSame(PathPointNearCurrent(path, d, cursor), path.pointAtDistance(d),
                   "moved on a current cache, at " + std::to_string(d));
    }
    // Cut back to its first piece: a cursor into the lost pieces no longer fits.
    path.editKeyFrames().resize(2);
    for (const float d : {end + 3.0f, 1.0f, path.getLength() - 0.5f})
        ExpectSame(PathPointNear(path, d, cursor), path.pointAtDistance(d),
                   "cut back, at " + std::to_string(d));
}
