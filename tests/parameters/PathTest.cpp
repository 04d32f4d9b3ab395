#include "parameters/Path.h"
#include "parameters/Geometry.h"
#include "parameters/PathBounds.h"
#include "parameters/PathCastBefore.h"
#include "parameters/PathNearX.h"

#include "parameters/Random.h"

#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

using namespace Process;

namespace {

KeyFrame PathKey(float x, float y, vec2 inDir = vec2(0.0f), vec2 outDir = vec2(0.0f)) {
    return KeyFrame{vec2(x, y), inDir, outDir};
}

// A ground-like path: key frames at equal steps in x, no handles.
Path StraightPieces() {
    Path path;
    path.editKeyFrames() = {PathKey(0, 0), PathKey(200, 0), PathKey(400, 100)};
    return path;
}

void ExpectVecNear(vec2 actual, vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace

TEST(Path, ZeroHandlesGiveStraightPiecesWithRepeatedEnds) {
    const Path path = StraightPieces();
    EXPECT_NEAR(path.getLength(), 423.6068f, 1e-3f);
    const auto& segments = path.getSegments();
    ASSERT_EQ(segments.size(), 3u);
    ASSERT_EQ(segments[0].points.size(), 3u);
    EXPECT_EQ(segments[0].points[1].position, vec2(200, 0));
    EXPECT_EQ(segments[0].points[2].position, vec2(200, 0));
    EXPECT_EQ(segments[0].points[2].distance, 200.0f);
    EXPECT_EQ(segments[1].points[0].distance, 200.0f); // repeats the previous end
    ASSERT_EQ(segments[2].points.size(), 1u);
    EXPECT_EQ(path.getBoundsMin(), vec2(0, 0));
    EXPECT_EQ(path.getBoundsMax(), vec2(400, 100));
}

TEST(Path, QueriesByHorizontalPosition) {
    const Path path = StraightPieces();
    EXPECT_EQ(path.pointAtX(600), vec2(0, 0));     // a full step beyond the last key frame
    EXPECT_EQ(path.pointAtX(-10), vec2(0, 0));     // left of the first
    EXPECT_EQ(path.pointAtX(450), vec2(400, 100)); // within a step after the last: the end
    ExpectVecNear(path.pointAtX(100), vec2(100, 0));
    EXPECT_NEAR(path.distanceAtX(100), 100.0f, 1e-3f);
    float distance = 0.0f;
    ExpectVecNear(path.pointAtXWithDistance(300, distance), vec2(300, 50));
    EXPECT_NEAR(distance, 200.0f + std::sqrt(100.0f * 100.0f + 50.0f * 50.0f), 1e-3f);
    vec2 point(7, 7);
    float untouched = 7.0f;
    path.sampleAtX(900.0f, point, untouched);
    EXPECT_EQ(point, vec2(7, 7));
    EXPECT_EQ(untouched, 7.0f);
}

TEST(Path, SearchesByXFindTheSegmentUnderTheFloorOfX) {
    // Key frames every 200: the segment under x is the floor of x / 200, and left of the first key frame
    // or far beyond the last nothing is found (the outputs stay as they were).
    const Path path = StraightPieces();
    const float kInf = std::numeric_limits<float>::infinity();
    const vec2 kNothing(7, 7);
    const struct {
        float x;
        vec2 expected;
    } cases[] = {
        {-0.25f, kNothing},         {-0.0f, vec2(0, 0)},       {0.0f, vec2(0, 0)},
        {199.99998f, vec2(200, 0)}, {200.0f, vec2(200, 0)},    {300.5f, vec2(300.5f, 50.25f)},
        {3.0e9f, kNothing},         {-3.0e9f, kNothing},       {kInf, kNothing},
        {-kInf, kNothing},          {std::nanf(""), kNothing},
    };
    for (const auto& c : cases) {
        vec2 point = kNothing;
        float distance = 7.0f;
        path.sampleAtX(c.x, point, distance);
        ExpectVecNear(point, c.expected);
        if (point == kNothing) EXPECT_EQ(distance, 7.0f) << c.x;
        vec2 closest = kNothing;
        path.closestPointAndDistanceNearX(vec2(c.x, 0.0f), closest, distance);
        EXPECT_EQ(closest == kNothing, c.expected == kNothing) << c.x;
    }
}

// Each member that answers a search near x or a sample at x runs the search itself: every one must give
// the bits the general form gives (findClosestPointNearX, sampleAtX), with or without a normal asked for.
TEST(Path, EveryFormOfTheSearchesByXAnswersTheSameBits) {
    Path path;
    for (int i = 0; i <= 12; ++i) {
        const float x = 100.0f * static_cast<float>(i);
        path.editKeyFrames().push_back(
            PathKey(x, 40.0f * std::sin(0.013f * x), vec2(-30.0f, 5.0f), vec2(30.0f, -5.0f)));
    }
    for (float x = -150.0f; x <= 1350.0f; x += 7.3f) {
        for (const float y : {-80.0f, 0.0f, 25.0f, 300.0f}) {
            // Outputs start at zero, as the forms that return a value start theirs: beyond the ends
            // nothing is found and every form leaves them as they were.
            const vec2 query(x, y);
            vec2 point(0.0f);
            vec2 normal(0.0f); // asked for
            float distance = 0.0f;
            path.findClosestPointNearX(query, point, normal, distance, true);
            vec2 plainPoint(0.0f);
            vec2 noNormal(Path::kNoNormal);
            float plainDistance = 0.0f;
            path.findClosestPointNearX(query, plainPoint, noNormal, plainDistance, true);
            EXPECT_EQ(plainPoint, point) << x << ", " << y;
            EXPECT_EQ(plainDistance, distance) << x << ", " << y;
            vec2 pairPoint(0.0f);
            float pairDistance = 0.0f;
            path.closestPointAndDistanceNearX(query, pairPoint, pairDistance);
            EXPECT_EQ(pairPoint, point) << x << ", " << y;
            EXPECT_EQ(pairDistance, distance) << x << ", " << y;
            EXPECT_EQ(path.closestPointNearX(query), point) << x << ", " << y;
            EXPECT_EQ(path.closestDistanceNearX(query), distance) << x << ", " << y;
        }
        vec2 sampled(0.0f);
        float sampledDistance = 0.0f;
        path.sampleAtX(x, sampled, sampledDistance);
        float withDistance = 0.0f;
        EXPECT_EQ(path.pointAtXWithDistance(x, withDistance), sampled) << x;
        EXPECT_EQ(withDistance, sampledDistance) << x;
        EXPECT_EQ(path.pointAtX(x), sampled) << x;
        EXPECT_EQ(path.distanceAtX(x), sampledDistance) << x;
    }
}

TEST(Path, QueriesByDistance) {
    const Path path = StraightPieces();
    EXPECT_EQ(path.pointAtDistance(-5), vec2(0, 0));
    EXPECT_EQ(path.pointAtDistance(1000), vec2(400, 100));
    ExpectVecNear(path.pointAtDistance(50), vec2(50, 0));
    ExpectVecNear(path.pointAtFraction(1.0f), vec2(400, 100));
    ExpectVecNear(path.pointAtFraction(200.0f / path.getLength()), vec2(200, 0));
    EXPECT_EQ(Path().pointAtDistance(3, vec2(9, 9)), vec2(9, 9));
    EXPECT_EQ(Path().getLength(), 0.0f);

    ExpectVecNear(path.directionAtDistance(100), vec2(1, 0));
    ExpectVecNear(path.directionAtDistance(0), vec2(1, 0));
    const vec2 slope = glm::normalize(vec2(200, 100));
    ExpectVecNear(path.directionAtDistance(300), slope);
    // The end: zero-length edges are skipped rather than giving no number.
    ExpectVecNear(path.directionAtDistance(path.getLength()), slope);
}

TEST(Path, SingleKeyFrameIsAPointWithoutDirection) {
    Path path;
    path.editKeyFrames() = {PathKey(5, 6)};
    EXPECT_EQ(path.getLength(), 0.0f);
    ASSERT_EQ(path.getSegments().size(), 1u);
    EXPECT_EQ(path.getSegments()[0].points.size(), 1u);
    EXPECT_EQ(path.pointAtDistance(-1), vec2(5, 6));
    EXPECT_EQ(path.pointAtDistance(10), vec2(5, 6));
    EXPECT_EQ(path.directionAtDistance(0), vec2(0, -1));
}

TEST(Path, CurvedPieceFollowsItsArc) {
    // A cubic close to a quarter circle of radius 100.
    Path path;
    const float k = 55.228475f;
    path.editKeyFrames() = {PathKey(0, 0, vec2(0), vec2(k, 0)), PathKey(100, 100, vec2(0, -k), vec2(0))};
    path._tolerance = 0.01f;
    EXPECT_NEAR(path.getLength(), 157.08f, 0.2f);
    const vec2 middle = path.pointAtFraction(0.5f);
    EXPECT_NEAR(glm::length(middle - vec2(0, 100)), 100.0f, 0.2f);
    // A coarser tolerance samples fewer points.
    Path coarse = path;
    coarse._tolerance = 10.0f;
    coarse.getLength();
    EXPECT_LT(coarse.getSegments()[0].points.size(), path.getSegments()[0].points.size());
}

TEST(Path, ClosestPointProjectsOntoEdgesAndOrientsTheNormal) {
    const Path path = StraightPieces();
    vec2 point(0), normal(0);
    float distance = -1.0f;
    path.findClosestPoint(vec2(100, 50), point, normal, distance, true);
    ExpectVecNear(point, vec2(100, 0));
    EXPECT_NEAR(distance, 100.0f, 1e-3f);
    ExpectVecNear(normal, vec2(0, 1)); // towards the query's side
    path.findClosestPoint(vec2(100, -50), point, normal, distance, true);
    ExpectVecNear(normal, vec2(0, -1));

    vec2 noNormal(-1, -1);
    path.findClosestPoint(vec2(100, 50), point, noNormal, distance, true);
    EXPECT_EQ(noNormal, vec2(-1, -1));

    // Past a key frame the projection lands on the next piece, never beyond the end of an edge.
    ExpectVecNear(path.closestPoint(vec2(300, 10)), vec2(284, 42));
    EXPECT_NEAR(path.closestDistance(vec2(300, 10)), 200.0f + std::sqrt(84.0f * 84.0f + 42.0f * 42.0f),
                1e-2f);

    vec2 nearPoint(0);
    float nearDistance = 0.0f;
    path.closestPointAndDistanceNearX(vec2(300, 10), nearPoint, nearDistance);
    EXPECT_EQ(nearPoint, path.closestPoint(vec2(300, 10)));
    EXPECT_EQ(nearDistance, path.closestDistance(vec2(300, 10)));
    EXPECT_EQ(Path().closestPoint(vec2(3, 3)), vec2(0, 0));
}

TEST(Path, StalenessFollowsCountToleranceAndLastKeyFrame) {
    Path path = StraightPieces();
    path.getLength();
    EXPECT_FALSE(path.segmentsAreOutdated());
    path.editKeyFrames()[1].value.y = 50; // an inner key frame alone does not mark the cache stale
    EXPECT_FALSE(path.segmentsAreOutdated());
    EXPECT_EQ(path.getSegments()[0].points.back().position, vec2(200, 0));
    path.rebuild();
    EXPECT_EQ(path.getSegments()[0].points.back().position, vec2(200, 50));

    path.editKeyFrames().back().value.y = 120;
    EXPECT_TRUE(path.segmentsAreOutdated());
    path.getLength();
    path._tolerance = 0.5f;
    EXPECT_TRUE(path.segmentsAreOutdated());
    path.getLength();
    path.editKeyFrames().push_back(PathKey(600, 0));
    EXPECT_TRUE(path.segmentsAreOutdated());
}

TEST(Path, LastKeyFrameIsComparedAsNumbers) {
    // Another sign of zero is the same number and keeps the cache; a value that is not a number equals
    // nothing, so its cache is stale at every read, even right after a read rebuilt it or a move.
    const float nan = std::nanf("");
    const struct {
        const char* name;
        KeyFrame last;
        bool stale;
    } cases[] = {
        {"a handle of minus zero", PathKey(400, 100, vec2(-0.0f, 0.0f), vec2(0.0f, -0.0f)), false},
        {"a place that is not a number", PathKey(400, nan), true},
        {"a handle that is not a number", PathKey(400, 100, vec2(0.0f, nan)), true},
        {"an out handle that is not a number", PathKey(400, 100, vec2(0.0f), vec2(nan, 0.0f)), true},
    };
    for (const auto& c : cases) {
        Path path = StraightPieces();
        path.getLength();
        path.editKeyFrames().back() = c.last;
        EXPECT_EQ(path.segmentsAreOutdated(), c.stale) << c.name;
        path.getLength();
        EXPECT_EQ(path.segmentsAreOutdated(), c.stale) << c.name;
        path.translate(vec2(10, 20));
        EXPECT_EQ(path.segmentsAreOutdated(), c.stale) << c.name;
    }
}

TEST(Path, TranslateKeepsTheCacheCurrent) {
    Path path = StraightPieces();
    const float length = path.getLength();
    path.translate(vec2(10, 20));
    EXPECT_FALSE(path.segmentsAreOutdated());
    EXPECT_EQ(path.getLength(), length);
    EXPECT_EQ(path.getBoundsMin(), vec2(10, 20));
    ExpectVecNear(path.pointAtX(110), vec2(110, 20));
}

TEST(Path, RayCastsFindTheNearestCrossing) {
    const Path path = StraightPieces();
    path.getLength();
    vec2 hit(0);
    EXPECT_NEAR(path.raycastSegments(vec2(100, -100), vec2(0, 1), 0.0f, FLT_MAX, hit), 100.0f, 1e-3f);
    ExpectVecNear(hit, vec2(100, 0));
    EXPECT_NEAR(path.raycast(vec2(300, -100), vec2(0, 1), 0.0f, FLT_MAX, hit), 200.0f + 111.8034f, 1e-2f);
    ExpectVecNear(hit, vec2(300, 50));
    // The hit lies beyond the window.
    EXPECT_EQ(path.raycast(vec2(100, -100), vec2(0, 1), 0.0f, 50.0f, hit), -1.0f);
    // Pointing up from above the path's top.
    EXPECT_EQ(path.raycastSegments(vec2(100, -100), vec2(0, -1), 0.0f, FLT_MAX, hit), -1.0f);

    EXPECT_TRUE(path.intersectsCircle(vec2(100, 5), 10.0f, 1000.0f));
    EXPECT_FALSE(path.intersectsCircle(vec2(300, 5), 10.0f, 150.0f)); // beyond the distance limit
    EXPECT_FALSE(path.intersectsCircle(vec2(100, 50), 10.0f, 1000.0f));
}

TEST(Path, SmoothLastKeyFramesSetsOpposedHandles) {
    std::vector<KeyFrame> keys = {PathKey(0, 0), PathKey(10, 0), PathKey(20, 10), PathKey(30, 10)};
    keys[0].outDir = vec2(9, 9);
    Path::smoothLastKeyFrames(keys, 0.25f);
    EXPECT_EQ(keys[0].outDir, vec2(9, 9)); // only the last two change
    EXPECT_EQ(keys[2].outDir, vec2(5, 2.5f));
    EXPECT_EQ(keys[2].inDir, vec2(-5, -2.5f));
    EXPECT_EQ(keys[3].outDir, vec2(2.5f, 0));
}

TEST(Path, KeyFrameCurveAndGradientValues) {
    const std::vector<KeyFrame> line = {PathKey(0, 1), PathKey(10, 3), PathKey(20, -1)};
    EXPECT_EQ(EvaluateKeyFrameCurve(line, -5), 1.0f);
    EXPECT_EQ(EvaluateKeyFrameCurve(line, 25), -1.0f);
    EXPECT_FLOAT_EQ(EvaluateKeyFrameCurve(line, 5), 2.0f);
    EXPECT_FLOAT_EQ(EvaluateKeyFrameCurve(line, 15), 1.0f);

    // A symmetric ease: flat at both ends, through the middle.
    const std::vector<KeyFrame> ease = {PathKey(0, 0, vec2(0), vec2(0.5f, 0)),
                                        PathKey(1, 1, vec2(-0.5f, 0), vec2(0))};
    EXPECT_NEAR(EvaluateKeyFrameCurve(ease, 0.5f), 0.5f, 1e-3f);
    EXPECT_LT(EvaluateKeyFrameCurve(ease, 0.1f), 0.1f);
    float previous = -1.0f;
    for (float x = 0.0f; x <= 1.0f; x += 0.05f) {
        const float y = EvaluateKeyFrameCurve(ease, x);
        EXPECT_GE(y, previous);
        previous = y;
    }

    const std::vector<ColorStop> stops = {{vec4(0, 0, 0, 1), 0.0f}, {vec4(1, 0.5f, 0, 1), 1.0f}};
    EXPECT_EQ(EvaluateGradient(stops, -1), vec4(0, 0, 0, 1));
    EXPECT_EQ(EvaluateGradient(stops, 0.5f), vec4(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(EvaluateGradient(stops, 3), vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(EvaluateGradientOr({{vec4(0.2f), 0.7f}}, 0.1f, vec4(1)), vec4(0.2f));
    EXPECT_EQ(EvaluateGradientOr({}, 0.1f, vec4(1, 2, 3, 4)), vec4(1, 2, 3, 4));
}

TEST(Path, JsonFormRoundTripsAndAlwaysRebuilds) {
    rapidjson::Document document;
    Path path = StraightPieces();
    path.editKeyFrames()[1].outDir = vec2(30, 0.1f);
    path._tolerance = 0.25f;
    const JsonValue json = path.JSONRepresentation(document.GetAllocator());
    Path read;
    read.setupFromJSON(json);
    EXPECT_EQ(read.getKeyFrames(), path.getKeyFrames());
    EXPECT_EQ(read._tolerance, 0.25f);
    EXPECT_FALSE(read.segmentsAreOutdated());
    EXPECT_EQ(read.getLength(), path.getLength());

    rapidjson::Document partial;
    partial.Parse(R"({"_tolerance": 2})");
    read.setupFromJSON(partial); // keeps the key frames
    EXPECT_EQ(read.getKeyFrames().size(), 3u);
    EXPECT_FALSE(read.segmentsAreOutdated());
    partial.Parse(R"({"_keyFrames": []})");
    read.setupFromJSON(partial);
    EXPECT_TRUE(read.getKeyFrames().empty());
    EXPECT_TRUE(read.getSegments().empty());
    EXPECT_FALSE(Path().JSONRepresentation(document.GetAllocator()).HasMember("_keyFrames"));
}

namespace {

// A winding path of many curved pieces, the shape a grown branch takes.
Path WindingPath(uint32_t seed, int keyFrames) {
    Random random(seed, seed);
    Path path;
    vec2 at(random.uniform(-3000.0f, 3000.0f), random.uniform(-800.0f, 0.0f));
    for (int i = 0; i < keyFrames; ++i) {
        const vec2 handle(random.uniform(-15.0f, 15.0f), random.uniform(-15.0f, 15.0f));
        path.editKeyFrames().push_back(PathKey(at.x, at.y, -handle, handle));
        // Now and then a key frame repeats its place, leaving a chord of no length.
        if (random.unit() < 0.9f) at += vec2(random.uniform(-40.0f, 40.0f), random.uniform(-45.0f, 10.0f));
    }
    path._tolerance = 2.0f;
    return path;
}

// The walk every distance query made over the segments before they kept a dense list.
bool WalkedPoint(const Path& path, float distance, vec2& out) {
    for (const PathSegment& segment : path.getSegments()) {
        const std::vector<PathPoint>& points = segment.points;
        if (!(points.back().distance >= distance)) continue;
        for (size_t j = 0; j < points.size(); ++j) {
            if (!(points[j].distance >= distance)) continue;
            if (j > 0 && points[j].distance != points[j - 1].distance) {
                const float t =
                    (distance - points[j - 1].distance) / (points[j].distance - points[j - 1].distance);
                out = points[j - 1].position + (points[j].position - points[j - 1].position) * t;
            } else {
                out = points[j].position;
            }
            return true;
        }
    }
    return false;
}

// Every chord tested exactly, as a ray prepared without its band does.
float ExactRaycast(const Path& path, vec2 origin, vec2 direction, float minDistance, float maxDistance,
                   vec2& outPoint) {
    PathRay ray(origin, direction, minDistance, maxDistance);
    ray.bounded = false;
    return path.raycastSegments(ray, outPoint);
}

// Whether the segment ray cast meets what every chord tested meets, bit for bit (on a path with a
// point that is not a number, so may the distance be); a hit adds one to `hits`.
::testing::AssertionResult CastsAsEveryChordTested(const Path& path, vec2 origin, vec2 direction,
                                                   float minDistance, float maxDistance, int& hits) {
    vec2 expectedHit(-7.0f);
    vec2 hit(-7.0f);
    const float expected = ExactRaycast(path, origin, direction, minDistance, maxDistance, expectedHit);
    const float found = path.raycastSegments(origin, direction, minDistance, maxDistance, hit);
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    if (bits(found) != bits(expected) || bits(hit.x) != bits(expectedHit.x) ||
        bits(hit.y) != bits(expectedHit.y))
        return ::testing::AssertionFailure()
               << "found " << found << " at " << hit.x << ", " << hit.y << "; every chord tested finds "
               << expected << " at " << expectedHit.x << ", " << expectedHit.y << " (ray from " << origin.x
               << ", " << origin.y << ")";
    // The same ray passing over chords by their spans across rays of its direction.
    const PathRay ray(origin, direction, minDistance, maxDistance);
    std::vector<vec2> spans(1, vec2(-3.0f));
    float allowance = -1.0f;
    if (path.measureChordSpans(ray.across, spans, allowance)) {
        if (spans.size() != path.segmentStarts().size())
            return ::testing::AssertionFailure() << "spans not one per chord after the one already listed";
        vec2 spanHit(-7.0f);
        const float bySpans = path.raycastSegmentsBySpans(ray, spans.data() + 1, allowance, spanHit);
        if (bits(bySpans) != bits(expected) || bits(spanHit.x) != bits(expectedHit.x) ||
            bits(spanHit.y) != bits(expectedHit.y))
            return ::testing::AssertionFailure()
                   << "by spans found " << bySpans << " at " << spanHit.x << ", " << spanHit.y
                   << "; every chord tested finds " << expected << " (ray from " << origin.x << ", "
                   << origin.y << ")";
    } else if (spans.size() != 1) {
        return ::testing::AssertionFailure() << "spans refused, yet some were appended";
    }
    if (found != -1.0f) ++hits;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(Path, DistanceQueriesFindWhatAWalkOverEverySegmentFinds) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Path path = WindingPath(seed, 3 + static_cast<int>(seed) * 5);
        for (int pass = 0; pass < 4; ++pass) {
            const float length = path.getLength();
            const std::vector<float> distances = {
                -INFINITY, -1.0f, 0.0f, length * 0.5f, length, length + 1.0f, std::nextafter(length, 0.0f),
                NAN};
            std::vector<float> all = distances;
            for (const PathSegment& segment : path.getSegments())
                for (const PathPoint& point : segment.points)
                    all.insert(all.end(), {point.distance, std::nextafter(point.distance, INFINITY),
                                           point.distance + 0.37f});
            for (const float distance : all) {
                vec2 expected = path.getSegments().back().points.back().position;
                if (length != 0.0f && distance < length) WalkedPoint(path, distance, expected);
                const vec2 found = path.pointAtDistance(distance);
                EXPECT_EQ(found, expected) << "seed " << seed << " distance " << distance;
            }
            // Moved as a whole, the dense list moves with the segments; then a copy cut to half its
            // key frames, and grown again, reads its own points.
            if (pass == 0) path.translate(vec2(123.25f, -7.5f));
            if (pass == 1) {
                const Path whole = path;
                path = whole;
                path.editKeyFrames().resize(path.getKeyFrames().size() / 2 + 1);
            }
            if (pass == 2)
                path.editKeyFrames() = WindingPath(seed + 100, 4 + static_cast<int>(seed) * 6).getKeyFrames();
        }
    }
    // The direction at a distance follows the segment found, across repeated points.
    const Path straight = StraightPieces();
    ExpectVecNear(straight.directionAtDistance(std::nextafter(200.0f, 0.0f)), vec2(1, 0));
    ExpectVecNear(straight.directionAtDistance(200.0f), vec2(1, 0));
    ExpectVecNear(straight.directionAtDistance(std::nextafter(200.0f, 1000.0f)),
                  glm::normalize(vec2(200, 100)));
    EXPECT_EQ(straight.directionAtDistance(NAN), straight.directionAtDistance(straight.getLength()));
}

TEST(Path, RaysPassOverChordsByBoxesAndBandsYetHitExactlyAsEveryChordTested) {
    Random random(7, 7);
    int hits = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        // Short paths of one group, and long ones whose boxes fall into groups (the last one partly
        // filled); then the longest path of one group and the shortest of two.
        const int keyFrames = seed <= 3 ? 40 : seed <= 6 ? 150 : 58 + static_cast<int>(seed);
        Path path = WindingPath(seed, keyFrames);
        path.getLength();
        if (seed > 6) ASSERT_EQ(path.segmentStarts().size(), static_cast<std::size_t>(seed == 7 ? 65 : 66));
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<PathSegment>& segments = path.getSegments();
            for (int r = 0; r < 1500; ++r) {
                // Origins on and near the path's chords; directions along a chord (nearly parallel),
                // through it and at random, of unit length or shorter as a blended direction is.
                const size_t s =
                    static_cast<size_t>(random.intRange(0, static_cast<int32_t>(segments.size()) - 2));
                const vec2 a = segments[s].points.front().position;
                const vec2 b = segments[s + 1].points.front().position;
                const int kind = r % 4;
                vec2 origin =
                    a + (b - a) * random.unit() + vec2(random.uniform(-30, 30), random.uniform(-30, 30));
                vec2 direction = vec2(random.uniform(-1, 1), random.uniform(-1, 1));
                if (kind == 0 && b != a) {
                    origin = a - (b - a) * random.unit();
                    direction = (b - a) + vec2(a.y - b.y, b.x - a.x) * random.uniform(-1e-5f, 1e-5f);
                }
                if (kind == 1) direction = (a + b) * 0.5f - origin;
                if (direction == vec2(0.0f)) direction = vec2(0.0f, -1.0f);
                direction = glm::normalize(direction) * (kind == 2 ? random.uniform(0.4f, 1.0f) : 1.0f);
                const float maxDistance = random.uniform(5.0f, 600.0f);
                const float minDistance = r % 3 == 0 ? random.uniform(0.0f, 10.0f) : 0.0f;
                ASSERT_TRUE(CastsAsEveryChordTested(path, origin, direction, minDistance, maxDistance, hits))
                    << "seed " << seed << " ray " << r;
            }
            path.translate(vec2(-55.5f, 31.0f));
        }
    }
    EXPECT_GT(hits, 3000);
    // Unbounded windows, and rays that are not numbers, meet what every chord tested meets.
    const Path path = WindingPath(3, 30);
    path.getLength();
    const vec2 start = path.getKeyFrames()[4].value + vec2(0.0f, 200.0f);
    for (const float maxDistance : {FLT_MAX, INFINITY, NAN}) {
        vec2 hit(0.0f), expectedHit(0.0f);
        EXPECT_EQ(path.raycastSegments(start, vec2(0, -1), 0.0f, maxDistance, hit),
                  ExactRaycast(path, start, vec2(0, -1), 0.0f, maxDistance, expectedHit));
        EXPECT_EQ(hit, expectedHit);
    }
}

namespace {

// The cast over a grown part as it was first written: the whole cast, whose hit stands when it lies
// before the limit; else every chord that starts before the limit tested, in order, for the nearest hit
// before it.
float WholeCastThenChordsBefore(const Path& path, const PathRay& ray, float limit, vec2& outPoint) {
    const float whole = path.raycastSegments(ray, outPoint);
    if (whole == -1.0f || whole < limit) return whole;
    const std::vector<PathPoint>& starts = path.segmentStarts();
    float found = -1.0f;
    float best = ray.maxDistance * ray.maxDistance;
    for (size_t i = 0; i + 1 < starts.size() && starts[i].distance < limit; ++i) {
        const PathPoint& a = starts[i];
        const PathPoint& b = starts[i + 1];
        const float u = SegmentIntersection(ray.origin, ray.direction, a.position, b.position);
        if (!(u >= 0.0f)) continue;
        const float along = a.distance + (b.distance - a.distance) * u;
        if (!(along < limit)) continue;
        const vec2 hit = a.position + (b.position - a.position) * u;
        const vec2 offset = hit - ray.origin;
        const float d2 = glm::dot(offset, offset);
        if (ray.minDistance * ray.minDistance <= d2 && d2 <= best) {
            outPoint = hit;
            found = along;
            best = d2;
        }
    }
    return found;
}

} // namespace

TEST(Path, ACastBeforeADistanceHitsAsTheWholeCastAndThenTheChordsBeforeIt) {
    // Paths of a few chords (a root's), of one run of starts and of several (the last partly filled),
    // with chords of no length; then one with a start that is not a number. Each ray is cast with limits
    // at and next to every start's distance, inside chords, beyond the end and at the edge values.
    Random random(3, 17);
    int hits = 0;
    int cutShort = 0;
    std::vector<Path> paths;
    for (const int keyFrames : {2, 3, 5, 7, 12, 23, 40, 64, 65, 66, 150, 153})
        paths.push_back(WindingPath(static_cast<uint32_t>(keyFrames), keyFrames));
    paths.push_back(WindingPath(9, 30));
    paths.back().editKeyFrames()[11].value.x = NAN;
    for (Path& path : paths) {
        path.getLength();
        const std::vector<PathPoint>& starts = path.segmentStarts();
        std::vector<float> limits = {-INFINITY, -1.0f, 0.0f, INFINITY, NAN, path.getLength() + 5.0f};
        for (const PathPoint& start : starts)
            limits.insert(limits.end(), {start.distance, std::nextafter(start.distance, INFINITY),
                                         std::nextafter(start.distance, -INFINITY), start.distance + 3.7f});
        for (int r = 0; r < 120; ++r) {
            const size_t s =
                static_cast<size_t>(random.intRange(0, std::max(0, static_cast<int32_t>(starts.size()) - 2)));
            const vec2 a = starts[s].position;
            const vec2 b = starts[std::min(s + 1, starts.size() - 1)].position;
            vec2 origin =
                a + (b - a) * random.unit() + vec2(random.uniform(-30, 30), random.uniform(-30, 30));
            vec2 direction = vec2(random.uniform(-1, 1), random.uniform(-1, 1));
            switch (r % 5) {
            case 0: // along a chord, nearly parallel to it
                if (b != a) {
                    origin = a - (b - a) * random.unit();
                    direction = (b - a) + vec2(a.y - b.y, b.x - a.x) * random.uniform(-1e-5f, 1e-5f);
                }
                break;
            case 1: // through a chord's middle
                direction = (a + b) * 0.5f - origin;
                break;
            case 2: // from a start, as a thread laid from a root's point would
                origin = a;
                break;
            default:
                break;
            }
            if (direction == vec2(0.0f)) direction = vec2(0.0f, -1.0f);
            direction = glm::normalize(direction) * (r % 7 == 3 ? random.uniform(0.4f, 1.0f) : 1.0f);
            const float maxDistance = r % 11 == 5 ? FLT_MAX : random.uniform(5.0f, 300.0f);
            const float minDistance = r % 3 == 0 ? random.uniform(0.0f, 10.0f) : 0.0f;
            const PathRay ray(origin, direction, minDistance, maxDistance);
            for (const float limit : limits) {
                vec2 expectedHit(-7.0f);
                vec2 hit(-7.0f);
                const float expected = WholeCastThenChordsBefore(path, ray, limit, expectedHit);
                const float found = RaycastSegmentsBefore(path, ray, limit, hit);
                const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
                ASSERT_EQ(bits(found), bits(expected))
                    << "limit " << limit << " ray " << r << " from " << origin.x << ", " << origin.y
                    << ": found " << found << ", expected " << expected;
                if (found == -1.0f) {
                    EXPECT_EQ(hit, vec2(-7.0f)) << "a cast that finds nothing writes no point";
                    continue;
                }
                ASSERT_EQ(bits(hit.x), bits(expectedHit.x)) << "limit " << limit << " ray " << r;
                ASSERT_EQ(bits(hit.y), bits(expectedHit.y)) << "limit " << limit << " ray " << r;
                ++hits;
                vec2 wholeHit(0.0f);
                if (path.raycastSegments(ray, wholeHit) != found) ++cutShort;
            }
        }
    }
    // Enough hits, and enough where the limit hides the whole cast's hit, for the table to tell.
    EXPECT_GT(hits, 40000);
    EXPECT_GT(cutShort, 1000);
}

TEST(Path, ACastBeforeADistanceAmongTheChordsNearItsReachHitsAsTheWholeCast) {
    // The chords looked at run from the first box of four chords that meets the ray's reach (its
    // stretch widened by the margin) to the last one before the limit; the rest hold no hit. Winding
    // paths of a root's size and longer, one with a start that is not a number, rays near their chords.
    Random random(8, 21);
    int hits = 0;
    int narrowed = 0;
    std::vector<Path> paths;
    for (const int keyFrames : {2, 5, 9, 13, 23, 40, 70})
        paths.push_back(WindingPath(static_cast<uint32_t>(keyFrames) + 50, keyFrames));
    paths.push_back(WindingPath(7, 20));
    paths.back().editKeyFrames()[6].value.y = NAN;
    for (Path& path : paths) {
        path.getLength();
        const std::vector<PathPoint>& starts = path.segmentStarts();
        const size_t chords = starts.size() < 2 ? 0 : starts.size() - 1;
        for (int r = 0; r < 400; ++r) {
            const size_t s = static_cast<size_t>(random.intRange(0, static_cast<int32_t>(chords) - 1));
            const vec2 a = starts[s].position;
            const vec2 b = starts[std::min(s + 1, chords)].position;
            const vec2 origin =
                a + (b - a) * random.unit() + vec2(random.uniform(-40, 40), random.uniform(-40, 40));
            const vec2 direction = glm::normalize(vec2(random.uniform(-1, 1), random.uniform(-1, 1)));
            const PathRay ray(origin, direction, 0.0f, random.uniform(5.0f, 60.0f));
            const vec2 end = origin + ray.along * ray.maxDistance;
            const vec2 reachMin = glm::min(origin, end) - vec2(ray.margin);
            const vec2 reachMax = glm::max(origin, end) + vec2(ray.margin);
            const float limit =
                r % 4 == 0 ? starts.back().distance + 1.0f : random.uniform(0.0f, path.getLength());
            size_t first = chords;
            size_t last = 0;
            for (size_t q = 0; q * 4 < chords && starts[q * 4].distance < limit; ++q) {
                vec2 lo(FLT_MAX);
                vec2 hi(-FLT_MAX);
                for (size_t i = q * 4; i <= std::min(q * 4 + 4, chords); ++i) {
                    lo = glm::min(lo, starts[i].position);
                    hi = glm::max(hi, starts[i].position);
                }
                if (!BoxesOverlap(lo, hi, reachMin, reachMax)) continue;
                first = std::min(first, q * 4);
                last = q * 4 + 5;
            }
            vec2 wholeHit(-7.0f);
            const float whole = RaycastSegmentsBefore(path, ray, limit, wholeHit);
            vec2 hit(-7.0f);
            const float found =
                first == chords ? -1.0f : RaycastSegmentsBeforeAmong(path, ray, limit, first, last, hit);
            const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
            ASSERT_EQ(bits(found), bits(whole)) << "ray " << r << " from " << origin.x << ", " << origin.y;
            if (found == -1.0f) continue;
            ASSERT_EQ(bits(hit.x), bits(wholeHit.x)) << "ray " << r;
            ASSERT_EQ(bits(hit.y), bits(wholeHit.y)) << "ray " << r;
            ++hits;
            narrowed += first > 0 || last < chords + 1 ? 1 : 0;
        }
    }
    // Enough hits, and enough of them among fewer chords than the whole, for the table to tell.
    EXPECT_GT(hits, 300);
    EXPECT_GT(narrowed, 100);
}

TEST(Path, GroundRaysLookOnlyUnderTheirStretchOfXYetHitAsEveryChordTested) {
    // A long ground: steps in x with flat runs (rays along a chord), a cliff (two starts at one x) and
    // hills; the same far from the world's origin, and with a start that is not a number (then every
    // chord is looked at).
    Random random(5, 9);
    Path ground;
    float x = -4000.0f;
    float y = 0.0f;
    for (int i = 0; i < 700; ++i) {
        ground.editKeyFrames().push_back(PathKey(x, y));
        if (i == 300) ground.editKeyFrames().push_back(PathKey(x, y - 90.0f));
        if (i % 50 >= 10) y += random.uniform(-25.0f, 25.0f);
        x += 12.0f;
    }
    std::vector<Path> grounds(3, ground);
    grounds[2].editKeyFrames()[400].value.y = NAN;
    for (Path& path : grounds)
        path.getLength();
    grounds[1].translate(vec2(2.5e5f, -1.0e4f));
    int hits = 0;
    for (const Path& path : grounds) {
        const std::vector<PathPoint>& starts = path.segmentStarts();
        for (int r = 0; r < 6000; ++r) {
            const size_t s = static_cast<size_t>(random.intRange(0, static_cast<int32_t>(starts.size()) - 2));
            const vec2 a = starts[s].position;
            const vec2 b = starts[s + 1].position;
            const vec2 on = a + (b - a) * random.unit();
            vec2 origin = on + vec2(random.uniform(-5, 5), random.uniform(-300, 300));
            vec2 direction = glm::normalize(vec2(random.uniform(-1, 1), random.uniform(-1, 1)));
            float maxDistance = random.uniform(1.0f, 3000.0f);
            switch (r % 6) {
            case 0: // straight down or up, as the walkers' and the seeds' rays fall
                direction = vec2(0.0f, r % 12 == 0 ? 1.0f : -1.0f);
                break;
            case 1: // from a start or a point on the ground
                origin = r % 12 == 1 ? a : on;
                break;
            case 2: // along a chord, from one of its ends or before it
                origin = a - (b - a) * random.unit();
                direction = b != a ? glm::normalize(b - a) : vec2(0.0f, 1.0f);
                break;
            case 3: // nearly level, long: across many chords
                direction = glm::normalize(vec2(r % 2 == 0 ? 1.0f : -1.0f, random.uniform(-0.05f, 0.05f)));
                break;
            case 4: // a window just reaching the ground below
                direction = vec2(0.0f, 1.0f);
                maxDistance = std::max(0.0f, on.y - origin.y) + random.uniform(0.0f, 1.0f);
                break;
            default:
                break;
            }
            if (r % 7 == 0) direction *= random.uniform(0.4f, 1.0f);
            const float minDistance = r % 5 == 0 ? random.uniform(0.0f, 20.0f) : 0.0f;
            ASSERT_TRUE(CastsAsEveryChordTested(path, origin, direction, minDistance, maxDistance, hits))
                << "ray " << r;
        }
    }
    EXPECT_GT(hits, 4000);
}

namespace {

// Ground-like paths the bound on the search near x must hold for: straight pieces with repeated ends,
// curves whose handles turn them vertical or back over themselves, a high end the search may round to,
// a descending order of key frames, a repeated key frame, and the least path the search takes (two key
// frames).
std::vector<Path> GroundLikePaths() {
    std::vector<Path> paths;
    paths.push_back(StraightPieces());
    Path cliff;
    cliff.editKeyFrames() = {PathKey(0, 0), PathKey(100, 0, vec2(0), vec2(0, -90)),
                             PathKey(200, -150, vec2(0, 90), vec2(0)), PathKey(300, -150),
                             PathKey(400, -600)};
    paths.push_back(cliff);
    Path overhang;
    overhang.editKeyFrames() = {PathKey(0, 50, vec2(0), vec2(160, -60)),
                                PathKey(100, -40, vec2(140, 30), vec2(40, 0)),
                                PathKey(200, 10, vec2(-30, -50), vec2(0)), PathKey(300, 10)};
    paths.push_back(overhang);
    Path descending;
    descending.editKeyFrames() = {PathKey(300, 20), PathKey(200, -30, vec2(20, 10), vec2(-20, -10)),
                                  PathKey(100, 5), PathKey(0, 5)};
    paths.push_back(descending);
    // A key frame twice: a segment without length, beyond which the neighbours lie a segment further.
    Path repeated;
    repeated.editKeyFrames() = {PathKey(0, 0), PathKey(100, 0), PathKey(100, 0), PathKey(200, -80),
                                PathKey(300, -80)};
    paths.push_back(repeated);
    Path two;
    two.editKeyFrames() = {PathKey(-50, 3), PathKey(50, -7)};
    paths.push_back(two);
    Random random(7, 11);
    Path wavy;
    for (int i = 0; i < 12; ++i) {
        const vec2 handle(random.range(0.0f, 30.0f), random.range(-40.0f, 40.0f));
        wavy.editKeyFrames().push_back(
            PathKey(40.0f * static_cast<float>(i), random.range(-60.0f, 60.0f), -handle, handle));
    }
    paths.push_back(wavy);
    return paths;
}

} // namespace

TEST(Path, LeastYNearXBoundsEveryPointTheSearchNearXFinds) {
    const std::vector<Path> paths = GroundLikePaths();
    for (std::size_t p = 0; p < paths.size(); ++p) {
        const Path& path = paths[p];
        path.updateSegmentsIfNeeded();
        // Queries on every sampled point, between them, beyond both ends and far above and below.
        std::vector<float> xs;
        std::vector<float> ys = {-1000.0f, -1.0f, 0.0f, 1.0f, 1000.0f};
        for (const PathSegment& segment : path.getSegments())
            for (const PathPoint& point : segment.points) {
                xs.insert(xs.end(), {point.position.x, point.position.x + 0.5f, point.position.x - 17.0f});
                ys.insert(ys.end(), {point.position.y, point.position.y - 0.01f});
            }
        xs.insert(xs.end(), {-500.0f, -150.0f, 450.0f, 700.0f});
        int found = 0;
        for (const float x : xs) {
            const float least = LeastClosestYNearX(path, x);
            for (const float y : ys) {
                vec2 point(x, y);
                vec2 normal(Path::kNoNormal);
                float distance = std::nanf("");
                path.findClosestPointNearX(vec2(x, y), point, normal, distance, false);
                if (std::isnan(distance)) {
                    EXPECT_EQ(point, vec2(x, y));
                    continue;
                }
                ++found;
                ASSERT_LE(least, point.y) << "path " << p << " at (" << x << ", " << y << ")";
            }
            // Nothing found anywhere at x: the bound says so, and no query there is taken for landed.
            if (least == std::numeric_limits<float>::infinity()) {
                vec2 point(x, 0.0f);
                float distance = std::nanf("");
                vec2 normal(Path::kNoNormal);
                path.findClosestPointNearX(vec2(x, 0.0f), point, normal, distance, false);
                EXPECT_TRUE(std::isnan(distance)) << "path " << p << " at " << x;
            }
        }
        // Key frames in falling x are no ground: the search finds nothing there, and the bound agrees.
        const bool ground = path.getKeyFrames()[1].value.x > path.getKeyFrames()[0].value.x;
        EXPECT_EQ(found > 0, ground) << "path " << p;
    }
}

TEST(Path, LeastYNearXLiesJustAboveFlatGroundAndGivesWayToDamage) {
    Path flat;
    flat.editKeyFrames() = {PathKey(0, 0), PathKey(100, 0), PathKey(200, 0), PathKey(300, 0)};
    for (const float x : {0.0f, 50.0f, 150.0f, 300.0f}) {
        EXPECT_LE(LeastClosestYNearX(flat, x), 0.0f);
        EXPECT_GT(LeastClosestYNearX(flat, x), -0.01f); // so a point hanging just above is told apart
    }
    EXPECT_EQ(LeastClosestYNearX(flat, 900.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(LeastClosestYNearX(Path{}, 0.0f), std::numeric_limits<float>::infinity());

    Path damaged = flat;
    damaged.editKeyFrames()[2].value.y = std::nanf("");
    damaged.rebuild();
    EXPECT_EQ(LeastClosestYNearX(damaged, 200.0f), -std::numeric_limits<float>::infinity());
}

TEST(Path, LeastYNearXsBoundsTheLeastYNearEveryXOfItsStretch) {
    const std::vector<Path> paths = GroundLikePaths();
    for (std::size_t p = 0; p < paths.size(); ++p) {
        const Path& path = paths[p];
        path.updateSegmentsIfNeeded();
        std::vector<float> xs = {-500.0f, -150.0f, 450.0f, 700.0f};
        for (const PathSegment& segment : path.getSegments())
            for (const PathPoint& point : segment.points)
                xs.insert(xs.end(), {point.position.x, point.position.x + 0.5f, point.position.x - 17.0f});
        // Stretches from a point no wider than a dropping up to wider than a key frame's step.
        for (const float west : xs)
            for (const float width : {0.0f, 0.5f, 24.0f, 150.0f}) {
                const float east = west + width;
                const float bound = LeastClosestYNearXs(path, west, east);
                std::vector<float> inside = {west, 0.5f * (west + east), east};
                for (const float x : xs)
                    if (x >= west && x <= east) inside.push_back(x);
                for (const float x : inside)
                    ASSERT_LE(bound, LeastClosestYNearX(path, x))
                        << "path " << p << ", stretch " << west << " to " << east << ", at " << x;
            }
    }
}

TEST(Path, LeastYNearXsLiesJustUnderFlatGroundAndSaysWhenItCannotTell) {
    Path flat;
    flat.editKeyFrames() = {PathKey(0, 0), PathKey(100, 0), PathKey(200, 0), PathKey(300, 0)};
    // Useful: a point hanging just above the ground is told apart over a dropping's width.
    const float bound = LeastClosestYNearXs(flat, 140.0f, 188.0f);
    EXPECT_LE(bound, 0.0f);
    EXPECT_GT(bound, -0.01f);

    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    Path descending;
    descending.editKeyFrames() = {PathKey(300, 0), PathKey(200, 0), PathKey(100, 0)};
    struct Case {
        const char* what;
        const Path& path;
        float west;
        float east;
        float expected;
    };
    const Path none;
    const Case cases[] = {
        {"no segment near the stretch", flat, 900.0f, 950.0f, kInf},
        {"an empty path", none, 0.0f, 10.0f, kInf},
        {"a west end that is not a number", flat, nan, 10.0f, -kInf},
        {"an east end that is infinite", flat, 0.0f, kInf, -kInf},
        {"the ends swapped", flat, 20.0f, 10.0f, -kInf},
        {"keys stepping westward", descending, 150.0f, 160.0f, -kInf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeastClosestYNearXs(c.path, c.west, c.east), c.expected) << c.what;
}

TEST(Path, ClosestYRangeNearXsHugsFlatGroundAndTheOriginAndSaysWhenItCannotTell) {
    Path flat;
    flat.editKeyFrames() = {PathKey(0, 0), PathKey(100, 0), PathKey(200, 0), PathKey(300, 0)};
    const ClosestYRange onFlat = ClosestYRangeNearXs(flat, 140.0f, 188.0f);
    EXPECT_LE(onFlat.least, 0.0f);
    EXPECT_GT(onFlat.least, -0.01f);
    EXPECT_GE(onFlat.greatest, 0.0f);
    EXPECT_LT(onFlat.greatest, 0.01f);
    // Ground wholly under the origin: a search off its west end answers (0, 0), so the range spans both.
    Path low = flat;
    for (KeyFrame& key : low.editKeyFrames())
        key.value.y = 50.0f;
    const ClosestYRange offTheEnd = ClosestYRangeNearXs(low, -60.0f, 40.0f);
    EXPECT_EQ(low.closestPointNearX(vec2(-30.0f, 80.0f)).y, 0.0f);
    EXPECT_LE(offTheEnd.least, 0.0f);
    EXPECT_GE(offTheEnd.greatest, 50.0f);
    EXPECT_LT(offTheEnd.greatest, 50.01f);

    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    Path descending;
    descending.editKeyFrames() = {PathKey(300, 0), PathKey(200, 0), PathKey(100, 0)};
    Path damaged = flat;
    damaged.editKeyFrames()[2].value.y = nan;
    damaged.rebuild();
    const Path none;
    struct Case {
        const char* what;
        const Path& path;
        float west;
        float east;
    };
    const Case cannotTell[] = {
        {"no segment near the stretch", flat, 900.0f, 950.0f},
        {"an empty path", none, 0.0f, 10.0f},
        {"a west end that is not a number", flat, nan, 10.0f},
        {"an east end that is infinite", flat, 0.0f, kInf},
        {"the ends swapped", flat, 200.0f, 100.0f},
        {"keys stepping westward", descending, 150.0f, 160.0f},
        {"a y that is not a number", damaged, 150.0f, 250.0f},
    };
    for (const Case& c : cannotTell) {
        const ClosestYRange range = ClosestYRangeNearXs(c.path, c.west, c.east);
        EXPECT_EQ(range.least, -kInf) << c.what;
        EXPECT_EQ(range.greatest, kInf) << c.what;
    }
}

// A swimmer over the bed searches near x every step with its kept segments: every answer must be the
// bits the search itself gives, as it drifts, darts, sits on key frames' x, leaves the ground's ends and
// meets a ground that moved or changed under it.
TEST(Path, KeptSegmentsNearXAnswerAsTheSearchItselfAsTheQueriesDrift) {
    std::vector<Path> paths = GroundLikePaths();
    // A long ground as worlds have it (straight pieces a fixed step apart), far from the origin too, and
    // with a key that is not a number.
    Path ground;
    Random random(3, 17);
    for (int i = 0; i < 60; ++i)
        ground.editKeyFrames().push_back(PathKey(-5200.0f + 200.0f * static_cast<float>(i),
                                                 i % 7 < 3 ? 0.0f : random.range(-300.0f, 300.0f)));
    paths.push_back(ground);
    Path far = ground;
    far.translate(vec2(7.0e4f, -2100.0f));
    paths.push_back(far);
    Path damaged = ground;
    damaged.editKeyFrames()[30].value.x = std::nanf("");
    paths.push_back(damaged);

    const vec2 kNothing(7.0f, 7.0f);
    for (std::size_t p = 0; p < paths.size(); ++p) {
        Path& path = paths[p];
        path.updateSegmentsIfNeeded();
        const float west = path.getBoundsMin().x;
        const float east = path.getBoundsMax().x;
        const float width = std::isfinite(east - west) ? east - west : 12000.0f;
        std::vector<float> xs;
        // Drifting a little each step, both ways, and darting now and then.
        float x = west - 0.1f * width;
        for (int step = 0; step < 1500; ++step) {
            x += step % 97 == 0 ? random.range(-0.3f, 0.3f) * width : random.range(-2.0f, 6.0f);
            xs.push_back(x);
        }
        // On and beside every key frame's x, and what is no place at all.
        for (const KeyFrame& key : path.getKeyFrames())
            xs.insert(xs.end(), {key.value.x, std::nextafter(key.value.x, -INFINITY),
                                 std::nextafter(key.value.x, INFINITY), key.value.x, -0.0f});
        xs.insert(xs.end(), {std::nanf(""), INFINITY, 100.0f, -INFINITY, 100.0f, 3.0e9f});
        KeptSegmentsNearX kept;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            // The ground moves and changes under the swimmer twice on its way.
            if (i == xs.size() / 3) path.translate(vec2(0.5f, -3.0f));
            if (i == xs.size() / 2) {
                path.editKeyFrames()[1].value.y += 40.0f;
                path.rebuild();
            }
            const vec2 query(xs[i], (i % 3 == 0 ? -50.0f : 120.0f) + random.range(-60.0f, 60.0f));
            vec2 expected = kNothing;
            float expectedDistance = -7.0f;
            path.closestPointAndDistanceNearX(query, expected, expectedDistance);
            vec2 found = kNothing;
            float distance = -7.0f;
            ClosestPointAndDistanceNearXKept(path, query, found, distance, kept);
            const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
            ASSERT_TRUE(bits(found.x) == bits(expected.x) && bits(found.y) == bits(expected.y) &&
                        bits(distance) == bits(expectedDistance))
                << "path " << p << " at (" << query.x << ", " << query.y << "): kept " << found.x << ", "
                << found.y << " at " << distance << ", search " << expected.x << ", " << expected.y << " at "
                << expectedDistance;
            ASSERT_EQ(ClosestPointNearXKept(path, query, kept), path.closestPointNearX(query))
                << "path " << p;
        }
    }

    // The kept segments hold over nearly a whole step of straight ground, so a drifting swimmer
    // seldom takes them anew.
    Path flat;
    flat.editKeyFrames() = {PathKey(0, 0), PathKey(100, 0), PathKey(200, 0), PathKey(300, 0)};
    KeptSegmentsNearX kept;
    ClosestPointNearXKept(flat, vec2(150.0f, -20.0f), kept);
    EXPECT_NE(kept.stamp, 0u);
    EXPECT_LT(kept.west, 100.5f);
    EXPECT_GT(kept.east, 199.5f);
}

// Equal stamps say equal cached points, not the same storage: a record kept on one path answers for a
// copy of it (which keeps the stamp) as the copy's own search does, even once the path it was taken on
// moved its points in place.
TEST(Path, KeptSegmentsNearXAnswerForACopyOfThePathTheyWereTakenOn) {
    Path original;
    original.editKeyFrames() = {PathKey(0, 0), PathKey(100, 30), PathKey(200, -10), PathKey(300, 0)};
    const vec2 query(150.0f, -40.0f);
    KeptSegmentsNearX kept;
    ClosestPointNearXKept(original, query, kept);
    ASSERT_NE(kept.stamp, 0u);
    const Path copy = original;
    ASSERT_EQ(copy.cacheStamp(), kept.stamp);
    original.translate(vec2(6.0f, 45.0f));
    vec2 expected(7.0f), found(7.0f);
    float expectedDistance = -7.0f, distance = -7.0f;
    copy.closestPointAndDistanceNearX(query, expected, expectedDistance);
    ClosestPointAndDistanceNearXKept(copy, query, found, distance, kept);
    EXPECT_EQ(std::bit_cast<uint64_t>(found), std::bit_cast<uint64_t>(expected));
    EXPECT_EQ(std::bit_cast<uint32_t>(distance), std::bit_cast<uint32_t>(expectedDistance));
}
