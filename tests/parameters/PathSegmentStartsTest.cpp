// The dense list of segment starts is a second cache of the flattening: every way the cache changes
// (a rebuild on a stale read, a move, a copy, a read from JSON) must leave it holding exactly each
// segment's first point.
#include "parameters/Path.h"

#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

using namespace Process;

namespace {

void ExpectStartsMatchSegments(const Path& path, const char* when) {
    const std::vector<PathSegment>& segments = path.getSegments();
    const std::vector<PathPoint>& starts = path.segmentStarts();
    ASSERT_EQ(starts.size(), segments.size()) << when;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        ASSERT_FALSE(segments[s].points.empty()) << when;
        const PathPoint& first = segments[s].points.front();
        EXPECT_EQ(std::bit_cast<uint64_t>(starts[s].position), std::bit_cast<uint64_t>(first.position))
            << when << ", segment " << s;
        EXPECT_EQ(std::bit_cast<uint32_t>(starts[s].distance), std::bit_cast<uint32_t>(first.distance))
            << when << ", segment " << s;
    }
}

} // namespace

TEST(PathSegmentStarts, HoldEverySegmentsFirstPointThroughRebuildsMovesCopiesAndJson) {
    Path path;
    path.editKeyFrames() = {KeyFrame{vec2(0.0f, 0.0f), vec2(0.0f), vec2(30.0f, -40.0f)},
                            KeyFrame{vec2(60.0f, -120.0f), vec2(-20.0f, 10.0f), vec2(20.0f, -10.0f)},
                            KeyFrame{vec2(90.0f, -200.0f), vec2(-5.0f, 25.0f), vec2(0.0f)}};
    path.getLength();
    ExpectStartsMatchSegments(path, "built");
    ASSERT_EQ(path.segmentStarts().size(), 3u);
    EXPECT_GT(path.segmentStarts()[2].distance, path.segmentStarts()[1].distance);

    // Growing as a branch does: a key frame appended, then read.
    path.editKeyFrames().push_back(KeyFrame{vec2(100.0f, -260.0f), vec2(0.0f), vec2(0.0f)});
    path.updateSegmentsIfNeeded();
    ExpectStartsMatchSegments(path, "grown");

    path.translate(vec2(-17.25f, 301.5f));
    ExpectStartsMatchSegments(path, "moved");

    const Path copy = path;
    ExpectStartsMatchSegments(copy, "copied");

    rapidjson::Document document;
    const JsonValue json = path.JSONRepresentation(document.GetAllocator());
    Path read;
    read.setupFromJSON(json);
    ExpectStartsMatchSegments(read, "read");

    // Down to one key frame: a single segment holding the point.
    path.editKeyFrames().resize(1);
    path.updateSegmentsIfNeeded();
    ExpectStartsMatchSegments(path, "one key frame");
    path.editKeyFrames().clear();
    path.updateSegmentsIfNeeded();
    EXPECT_TRUE(path.segmentStarts().empty());
}
