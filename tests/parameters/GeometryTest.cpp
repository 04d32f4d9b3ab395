/*
 * Pins down the 2D helpers at their edge cases: touching, collinear, parallel and zero-length
 * input, inclusive and strict box edges, and clamping outside a range. Most cases are single calls
 * with answers worked out by hand. The last test instead takes BoxesOverlap as the reference and
 * runs BoxQuery against it over a grid of awkward floats, so a change to the strict test's rules
 * has to be matched in the packed one.
 */
#include "parameters/Geometry.h"

#include "parameters/BoxQuery.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Process;

TEST(Geometry, SegmentAgainstCircle) {
    const vec2 c(0, 0);
    EXPECT_TRUE(SegmentIntersectsCircle(vec2(-1, 0), vec2(1, 0), c, 5));   // wholly inside
    EXPECT_TRUE(SegmentIntersectsCircle(vec2(-10, 0), vec2(-5, 0), c, 5)); // ends on the circle
    EXPECT_TRUE(SegmentIntersectsCircle(vec2(-10, 1), vec2(10, 1), c, 5)); // passes through
    EXPECT_FALSE(SegmentIntersectsCircle(vec2(-10, 6), vec2(10, 6), c, 5));
    EXPECT_FALSE(SegmentIntersectsCircle(vec2(6, 0), vec2(9, 0), c, 5)); // the line meets, the segment not
    EXPECT_FALSE(SegmentIntersectsCircle(vec2(1, 1), vec2(1, 1), c, 5)); // zero length
}

TEST(Geometry, SegmentsAgainstSegments) {
    EXPECT_TRUE(SegmentsIntersect(vec2(0, 0), vec2(4, 4), vec2(0, 4), vec2(4, 0)));
    EXPECT_TRUE(SegmentsIntersect(vec2(0, 0), vec2(4, 0), vec2(2, 0), vec2(6, 0)));  // collinear, overlapping
    EXPECT_FALSE(SegmentsIntersect(vec2(0, 0), vec2(1, 0), vec2(2, 0), vec2(3, 0))); // collinear, apart
    EXPECT_TRUE(SegmentsIntersect(vec2(0, 0), vec2(1, 1), vec2(1, 1), vec2(2, 0)));  // shared end point
    EXPECT_FALSE(SegmentsIntersect(vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 1)));
    EXPECT_EQ(Orientation(vec2(0, 0), vec2(1, 1), vec2(2, 2)), 0);
    // Only the difference between a left and a right turn is fixed here, not which value stands
    // for which; collinear points must give exactly 0.
    EXPECT_NE(Orientation(vec2(0, 0), vec2(1, 0), vec2(1, 1)),
              Orientation(vec2(0, 0), vec2(1, 0), vec2(1, -1)));
}

TEST(Geometry, RayAgainstSegment) {
    const vec2 a(0, 10), b(10, 10);
    // The result is the place along a to b, not the distance along the ray: the hit at (5, 10) is
    // 5 of 10 units from a, so 0.5. A miss gives -1, which cannot be confused with a place between
    // 0 and 1.
    EXPECT_FLOAT_EQ(SegmentIntersection(vec2(5, 0), vec2(0, 1), a, b), 0.5f);
    EXPECT_FLOAT_EQ(SegmentIntersection(vec2(10, 0), vec2(0, 1), a, b), 1.0f); // exactly at b
    EXPECT_EQ(SegmentIntersection(vec2(5, 0), vec2(0, -1), a, b), -1.0f);      // pointing away
    EXPECT_EQ(SegmentIntersection(vec2(5, 0), vec2(1, 0), a, b), -1.0f);       // parallel
    EXPECT_EQ(SegmentIntersection(vec2(20, 0), vec2(0, 1), a, b), -1.0f);      // misses the segment
    EXPECT_EQ(Cross2D(vec2(1, 0), vec2(0, 1)), 1.0f);
}

TEST(Geometry, BoxesAndRemapping) {
    EXPECT_TRUE(PointInRect(vec2(1, 1), vec2(0, 0), vec2(1, 1)));
    EXPECT_FALSE(PointInRect(vec2(1.5f, 1), vec2(0, 0), vec2(1, 1)));
    EXPECT_TRUE(PointInRectWithMargin(vec2(1.5f, -0.5f), vec2(0, 0), vec2(1, 1), 0.5f));
    // The margins differ per axis and both axes must pass: 1.5 is within 1 + 0.5 but beyond 1 +
    // 0.2.
    EXPECT_FALSE(PointInRectWithMargins(vec2(1.5f, 1.5f), vec2(0, 0), vec2(1, 1), 0.5f, 0.2f));
    EXPECT_FALSE(BoxesOverlap(vec2(0, 0), vec2(1, 1), vec2(1, 0), vec2(2, 1))); // sharing an edge
    EXPECT_TRUE(BoxesOverlap(vec2(0, 0), vec2(1, 1), vec2(0.5f, 0.5f), vec2(2, 2)));
    // The target range may run downwards: 5 is halfway from 0 to 10, so halfway from 1 to 0. Input
    // beyond either end takes the value at that end.
    EXPECT_FLOAT_EQ(RemapClamped(5, 0, 10, 1, 0), 0.5f);
    EXPECT_FLOAT_EQ(RemapClamped(20, 0, 10, 1, 0), 0.0f);
    EXPECT_FLOAT_EQ(RemapClamped(-20, 0, 10, 2, 4), 2.0f);
}

// The packed test must answer as the four comparisons do for every box: edges that touch, zeros of
// either sign, infinities, boxes inside out and sides that are not numbers, on either box.
TEST(Geometry, ThePackedBoxTestAnswersAsTheStrictOneForEveryValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ten values in four places make 10,000 boxes per query. The neighbour just below 1 shows
    // whether an edge at 1 is compared exactly.
    const float values[] = {-inf, -2.0f, -1.0f, -0.0f, 0.0f, std::nextafter(1.0f, 0.0f),
                            1.0f, 1.5f,  inf,   nan};
    struct Query {
        vec2 min;
        vec2 max;
    };
    const Query queries[] = {
        {{0.0f, 0.0f}, {1.0f, 1.0f}},   {{-0.0f, -0.0f}, {0.0f, 0.0f}}, {{-1.0f, 0.0f}, {1.5f, -0.0f}},
        {{1.0f, 1.0f}, {-1.0f, -1.0f}}, {{-inf, -inf}, {inf, inf}},     {{nan, 0.0f}, {1.0f, 1.0f}},
        {{0.0f, 0.0f}, {1.0f, nan}},
    };
    int overlapping = 0;
    for (const Query& q : queries) {
        const BoxQuery query(q.min, q.max);
        for (const float minX : values)
            for (const float minY : values)
                for (const float maxX : values)
                    for (const float maxY : values) {
                        const vec2 corners[2] = {{minX, minY}, {maxX, maxY}};
                        const bool expected = BoxesOverlap(q.min, q.max, corners[0], corners[1]);
                        ASSERT_EQ(query.overlaps(corners), expected)
                            << "box " << minX << ", " << minY << " to " << maxX << ", " << maxY << " against "
                            << q.min.x << ", " << q.min.y << " to " << q.max.x << ", " << q.max.y;
                        overlapping += expected ? 1 : 0;
                    }
    }
    // Guards against both tests agreeing merely by always saying no. The first query alone yields
    // 576 overlaps: on each axis 6 values lie below 1 and 4 above 0, so 24 pairs, squared.
    EXPECT_GT(overlapping, 1000);
}
