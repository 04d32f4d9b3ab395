// The edge of a path a walker keeps from step to step: every point it gives is the very one the path's
// read by distance gives, along a curved path walked both ways at any stride, and after the path was
// rebuilt, moved or left stale; it answers most reads of a slow walker, and none on a path whose length
// is not a number. The same for the edge a walker's look ahead keeps with its direction.
#include "parameters/PathEdge.h"
#include "parameters/Path.h"
#include "parameters/PathCursor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Process {
namespace {

// A branch-like curve: five key frames with handles, so every piece is flattened into many points.
Path CurvedPath() {
    Path path;
    for (int i = 0; i < 5; ++i) {
        const vec2 at(120.0f * i, -40.0f * i + 30.0f * std::sin(1.7f * i));
        path.editKeyFrames().push_back(KeyFrame{at, vec2(-40.0f, 25.0f), vec2(40.0f, -25.0f)});
    }
    path._tolerance = 0.05f;
    return path;
}

bool SameBits(vec2 a, vec2 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

// Walks `path` from `from` by `stride` for `steps` reads, checking each kept read against a fresh one;
// answers how many reads the edge gave. `current`: the reads of a caller that keeps the cache up to date.
int WalkComparing(const Path& path, float from, float stride, int steps, KeptPathEdge& kept,
                  PathCursor& cursor, bool current = false) {
    int fromEdge = 0;
    float distance = from;
    for (int i = 0; i < steps; ++i, distance += stride) {
        vec2 unused;
        fromEdge += kept.read<false>(path, distance, unused) ? 1 : 0;
        // The kept read first: a fresh one would bring a stale cache up to date before it.
        const vec2 got = current ? PathPointKeptCurrent(path, distance, cursor, kept, vec2(-7.0f, 3.0f))
                                 : PathPointKept(path, distance, cursor, kept, vec2(-7.0f, 3.0f));
        PathCursor fresh;
        const vec2 expected = PathPointNear(path, distance, fresh, vec2(-7.0f, 3.0f));
        EXPECT_TRUE(SameBits(got, expected)) << "at " << distance << " stride " << stride;
    }
    return fromEdge;
}

TEST(KeptPathEdge, ItGivesThePathsOwnPointAtEveryStrideBothWaysAndAnswersMostSlowReads) {
    const Path path = CurvedPath();
    const float length = path.getLength();
    ASSERT_GT(length, 400.0f);
    // Slow walkers both ways, one faster than an edge, and reads past both ends.
    for (const bool current : {false, true}) {
        for (const float stride : {0.37f, -0.37f, 1.1f, -2.9f, 23.0f, -23.0f}) {
            KeptPathEdge kept;
            PathCursor cursor;
            const float from = stride > 0.0f ? -5.0f : length + 5.0f;
            const int steps = static_cast<int>((length + 10.0f) / std::fabs(stride));
            const int fromEdge = WalkComparing(path, from, stride, steps, kept, cursor, current);
            if (std::fabs(stride) < 1.0f) EXPECT_GT(fromEdge, steps * 3 / 4) << "stride " << stride;
        }
    }
    // Reads at the flattened points' own distances lie on an edge's end, never strictly inside one; the
    // distances one step of the float either side lie inside, where the edge's offset from its first
    // point may round to the whole span.
    KeptPathEdge kept;
    PathCursor cursor;
    for (const PathSegment& segment : path.getSegments())
        for (const PathPoint& point : segment.points)
            for (const float distance : {std::nextafter(point.distance, -1.0e9f), point.distance,
                                         std::nextafter(point.distance, 1.0e9f)}) {
                PathCursor fresh;
                ASSERT_TRUE(SameBits(PathPointKept(path, distance, cursor, kept),
                                     PathPointNear(path, distance, fresh)))
                    << "at " << distance;
            }
}

TEST(KeptPathEdge, AfterARebuildAMoveOrAStaleCacheItReadsThePathAsItIsNow) {
    Path path = CurvedPath();
    KeptPathEdge kept;
    PathCursor cursor;
    WalkComparing(path, 100.0f, 0.5f, 4, kept, cursor);
    ASSERT_NE(kept.stamp, 0u);

    // An inner key frame moved, then the cache rebuilt: the same distance now lies elsewhere.
    path.editKeyFrames()[1].value.y -= 60.0f;
    path.rebuild();
    WalkComparing(path, 101.5f, 0.5f, 4, kept, cursor);
    WalkComparing(path, 102.0f, 0.25f, 4, kept, cursor, true);
    // The whole path moved.
    path.translate(vec2(13.0f, -9.0f));
    WalkComparing(path, 103.0f, 0.5f, 4, kept, cursor);
    path.translate(vec2(-4.0f, 2.5f));
    WalkComparing(path, 104.0f, 0.25f, 4, kept, cursor, true);
    // The last key frame changed and nothing rebuilt yet: the read must see the cache is stale. Read in
    // the last piece, which that change reshapes.
    const float nearEnd = path.getLength() - 20.0f;
    WalkComparing(path, nearEnd, 0.02f, 2, kept, cursor);
    path.editKeyFrames().back().value += vec2(50.0f, 30.0f);
    EXPECT_TRUE(path.segmentsAreOutdated());
    WalkComparing(path, nearEnd + 0.01f, 0.5f, 4, kept, cursor);
    // A copy of a path keeps its cache and is read the same; another path is not.
    const Path copy = path;
    WalkComparing(copy, 106.5f, 0.5f, 4, kept, cursor);
    WalkComparing(CurvedPath(), 108.5f, 0.5f, 4, kept, cursor);
}

TEST(KeptPathEdge, ItKeepsNoEdgeOfAPathWhoseLengthIsNotANumberNorOfAnEmptyOne) {
    Path broken = CurvedPath();
    broken.editKeyFrames()[3].value.x = std::nanf("");
    KeptPathEdge kept;
    PathCursor cursor;
    // Its reads are the path's own, made with a cursor walked alike.
    PathCursor alike;
    for (float distance = 1.0f; distance < 200.0f; distance += 7.3f) {
        const vec2 expected = PathPointNear(broken, distance, alike, vec2(1.0f, 2.0f));
        EXPECT_TRUE(SameBits(PathPointKept(broken, distance, cursor, kept, vec2(1.0f, 2.0f)), expected));
        EXPECT_EQ(kept.stamp, 0u);
    }
    EXPECT_TRUE(SameBits(PathPointKept(Path(), 3.0f, cursor, kept, vec2(1.0f, 2.0f)), vec2(1.0f, 2.0f)));
    EXPECT_EQ(kept.stamp, 0u);
}

// Reads the direction from `from` by `stride` for `steps` reads through the kept edge, checking each
// against a fresh read (from a cursor that fits nothing) and the path's own; answers how many reads
// the edge gave.
int LookComparing(const Path& path, float from, float stride, int steps, KeptPathDirection& kept,
                  PathCursor& cursor) {
    int fromEdge = 0;
    float distance = from;
    for (int i = 0; i < steps; ++i, distance += stride) {
        const bool keptAnswers =
            path.readsCacheStamped(kept.stamp) && kept.from < distance && distance < kept.to;
        fromEdge += keptAnswers ? 1 : 0;
        const vec2 got = PathDirectionKept(path, distance, cursor, kept);
        const vec2 fresh = PathDirectionNear(path, distance, PathCursor{4000000000u, 0});
        EXPECT_TRUE(SameBits(got, fresh)) << "at " << distance << " stride " << stride;
        EXPECT_TRUE(SameBits(got, path.directionAtDistance(distance))) << "at " << distance;
        // The walker's own cursor moves with its feet, a little behind the look.
        PathPointNear(path, distance - 2.0f * stride, cursor);
    }
    return fromEdge;
}

TEST(KeptPathDirection, ItGivesThePathsOwnDirectionAtEveryStrideThroughChangesAndAnswersMostSlowLooks) {
    Path path = CurvedPath();
    // A key frame repeated: a piece of no length, whose points all lie at one place.
    path.editKeyFrames().insert(path.editKeyFrames().begin() + 2, path.getKeyFrames()[2]);
    const float length = path.getLength();
    ASSERT_GT(length, 400.0f);
    for (const float stride : {0.37f, -0.37f, 1.1f, -2.9f, 23.0f, -23.0f}) {
        KeptPathDirection kept;
        PathCursor cursor;
        const float from = stride > 0.0f ? -5.0f : length + 5.0f;
        const int steps = static_cast<int>((length + 10.0f) / std::fabs(stride));
        const int fromEdge = LookComparing(path, from, stride, steps, kept, cursor);
        if (std::fabs(stride) < 1.0f) EXPECT_GT(fromEdge, steps * 3 / 4) << "stride " << stride;
    }
    // Looks at the flattened points' own distances land on an edge's end, never strictly inside one.
    KeptPathDirection kept;
    PathCursor cursor;
    for (const PathSegment& segment : path.getSegments())
        for (const PathPoint& point : segment.points)
            LookComparing(path, point.distance, 0.0f, 1, kept, cursor);

    // Rebuilt after an inner key frame moved, moved whole, left stale by a change of its last key
    // frame, copied, and another path: each look reads the path as it is now.
    LookComparing(path, 100.0f, 0.5f, 4, kept, cursor);
    ASSERT_NE(kept.stamp, 0u);
    path.editKeyFrames()[1].value.y -= 60.0f;
    path.rebuild();
    LookComparing(path, 101.5f, 0.5f, 4, kept, cursor);
    path.translate(vec2(13.0f, -9.0f));
    LookComparing(path, 103.0f, 0.5f, 4, kept, cursor);
    const float nearEnd = path.getLength() - 20.0f;
    LookComparing(path, nearEnd, 0.02f, 2, kept, cursor);
    path.editKeyFrames().back().value += vec2(50.0f, 30.0f);
    LookComparing(path, nearEnd + 0.01f, 0.5f, 4, kept, cursor);
    const Path copy = path;
    LookComparing(copy, 106.5f, 0.5f, 4, kept, cursor);
    LookComparing(CurvedPath(), 108.5f, 0.5f, 4, kept, cursor);

    // A path whose length is not a number keeps no edge.
    Path broken = CurvedPath();
    broken.editKeyFrames()[3].value.x = std::nanf("");
    for (float distance = 1.0f; distance < 200.0f; distance += 7.3f) {
        EXPECT_TRUE(SameBits(PathDirectionKept(broken, distance, cursor, kept),
                             PathDirectionNear(broken, distance, PathCursor{})));
        EXPECT_EQ(kept.stamp, 0u);
    }
}

} // namespace
} // namespace Process
