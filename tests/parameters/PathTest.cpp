#include "parameters/Path.h"

#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace Process;

namespace {

KeyFrame Key(float x, float y, vec2 inDir = vec2(0.0f), vec2 outDir = vec2(0.0f)) {
    return KeyFrame{vec2(x, y), inDir, outDir};
}

// A ground-like path: key frames at equal steps in x, no handles.
Path StraightPieces() {
    Path path;
    path._keyFrames = {Key(0, 0), Key(200, 0), Key(400, 100)};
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
    path._keyFrames = {Key(5, 6)};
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
    path._keyFrames = {Key(0, 0, vec2(0), vec2(k, 0)), Key(100, 100, vec2(0, -k), vec2(0))};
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
    path._keyFrames[1].value.y = 50; // an inner key frame alone does not mark the cache stale
    EXPECT_FALSE(path.segmentsAreOutdated());
    EXPECT_EQ(path.getSegments()[0].points.back().position, vec2(200, 0));
    path.rebuild();
    EXPECT_EQ(path.getSegments()[0].points.back().position, vec2(200, 50));

    path._keyFrames.back().value.y = 120;
    EXPECT_TRUE(path.segmentsAreOutdated());
    path.getLength();
    path._tolerance = 0.5f;
    EXPECT_TRUE(path.segmentsAreOutdated());
    path.getLength();
    path._keyFrames.push_back(Key(600, 0));
    EXPECT_TRUE(path.segmentsAreOutdated());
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
    std::vector<KeyFrame> keys = {Key(0, 0), Key(10, 0), Key(20, 10), Key(30, 10)};
    keys[0].outDir = vec2(9, 9);
    Path::smoothLastKeyFrames(keys, 0.25f);
    EXPECT_EQ(keys[0].outDir, vec2(9, 9)); // only the last two change
    EXPECT_EQ(keys[2].outDir, vec2(5, 2.5f));
    EXPECT_EQ(keys[2].inDir, vec2(-5, -2.5f));
    EXPECT_EQ(keys[3].outDir, vec2(2.5f, 0));
}

TEST(Path, KeyFrameCurveAndGradientValues) {
    const std::vector<KeyFrame> line = {Key(0, 1), Key(10, 3), Key(20, -1)};
    EXPECT_EQ(EvaluateKeyFrameCurve(line, -5), 1.0f);
    EXPECT_EQ(EvaluateKeyFrameCurve(line, 25), -1.0f);
    EXPECT_FLOAT_EQ(EvaluateKeyFrameCurve(line, 5), 2.0f);
    EXPECT_FLOAT_EQ(EvaluateKeyFrameCurve(line, 15), 1.0f);

    // A symmetric ease: flat at both ends, through the middle.
    const std::vector<KeyFrame> ease = {Key(0, 0, vec2(0), vec2(0.5f, 0)),
                                        Key(1, 1, vec2(-0.5f, 0), vec2(0))};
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
    path._keyFrames[1].outDir = vec2(30, 0.1f);
    path._tolerance = 0.25f;
    const JsonValue json = path.JSONRepresentation(document.GetAllocator());
    Path read;
    read.setupFromJSON(json);
    EXPECT_EQ(read._keyFrames, path._keyFrames);
    EXPECT_EQ(read._tolerance, 0.25f);
    EXPECT_FALSE(read.segmentsAreOutdated());
    EXPECT_EQ(read.getLength(), path.getLength());

    rapidjson::Document partial;
    partial.Parse(R"({"_tolerance": 2})");
    read.setupFromJSON(partial); // keeps the key frames
    EXPECT_EQ(read._keyFrames.size(), 3u);
    EXPECT_FALSE(read.segmentsAreOutdated());
    partial.Parse(R"({"_keyFrames": []})");
    read.setupFromJSON(partial);
    EXPECT_TRUE(read._keyFrames.empty());
    EXPECT_TRUE(read.getSegments().empty());
    EXPECT_FALSE(Path().JSONRepresentation(document.GetAllocator()).HasMember("_keyFrames"));
}
