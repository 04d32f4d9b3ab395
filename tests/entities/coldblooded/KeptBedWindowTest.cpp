#include "entities/coldblooded/KeptBedWindow.h"

#include "parameters/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Process::testing {
namespace {

KeyFrame Key(float x, float y, vec2 inDir = vec2(0.0f), vec2 outDir = vec2(0.0f)) {
    return KeyFrame{vec2(x, y), inDir, outDir};
}

// Grounds with a pond (y grows downward, so its bed lies below the banks at 0): straight pieces, a
// steep bank, a curved bed that overhangs, a key twice, and a pond at the ground's very end.
std::vector<Path> Ponds() {
    std::vector<std::vector<KeyFrame>> keys = {
        {Key(0, 0), Key(100, 0), Key(200, 80), Key(300, 90), Key(400, 0), Key(500, 0)},
        {Key(0, 0), Key(100, 0), Key(110, 120), Key(300, 120), Key(310, 0), Key(500, 0)},
        {Key(0, 0), Key(100, 0, vec2(0), vec2(160, 90)), Key(200, 70, vec2(-140, 30), vec2(40, 0)),
         Key(300, 60), Key(400, 0)},
        {Key(0, 0), Key(100, 0), Key(100, 0), Key(200, 50), Key(300, 50), Key(400, 0)},
        {Key(0, 0), Key(100, 0), Key(200, 100), Key(300, 100)},
    };
    std::vector<Path> paths;
    for (std::vector<KeyFrame>& k : keys) {
        Path path;
        path.editKeyFrames() = k;
        paths.push_back(path);
    }
    return paths;
}

// Wherever the window proves it, the search answers no point above the swimmer: swimmers drift over
// every pond and beyond, near the bed and the banks and at the ground's end, while the ground moves
// and changes under them. Mid-water, well off the bed and the banks, it proves it.
TEST(KeptBedWindow, ProvesNothingAboveOnlyWhereTheSearchAnswersNothingAbove) {
    std::vector<Path> paths = Ponds();
    for (std::size_t p = 0; p < paths.size(); ++p) {
        Path& path = paths[p];
        Random random(5, static_cast<uint64_t>(p) + 1);
        KeptSegmentsNearX segments;
        KeptBedWindow window;
        int proven = 0;
        vec2 query(-30.0f, 10.0f);
        for (int step = 0; step < 6000; ++step) {
            if (step == 2000) path.translate(vec2(0.5f, 3.0f));
            if (step == 4000) {
                path.editKeyFrames()[2].value.y -= 30.0f;
                path.rebuild();
            }
            // Drifting a little, and darting now and then, over the whole ground and a little beyond.
            query += step % 53 == 0 ? vec2(random.range(-150.0f, 150.0f), random.range(-60.0f, 60.0f))
                                    : vec2(random.range(-3.0f, 3.0f), random.range(-2.0f, 2.0f));
            query = glm::clamp(query, vec2(-60.0f, -20.0f), vec2(560.0f, 140.0f));
            const vec2 answer = path.closestPointNearX(query);
            if (window.provesNothingAbove(path, query, segments)) {
                ++proven;
                ASSERT_GE(answer.y, query.y)
                    << "ground " << p << " step " << step << " at (" << query.x << ", " << query.y << ")";
            }
            ASSERT_EQ(ClosestPointNearXKept(path, query, segments), answer);
        }
        EXPECT_GT(proven, 0) << "ground " << p;
    }

    // Mid-pond, its last search taken there, a swimmer is proven clear of the bed; at the bank's foot
    // it is not.
    Path pond = Ponds()[0];
    KeptSegmentsNearX segments;
    KeptBedWindow window;
    ClosestPointNearXKept(pond, vec2(250.0f, 60.0f), segments);
    EXPECT_TRUE(window.provesNothingAbove(pond, vec2(250.5f, 60.0f), segments));
    ClosestPointNearXKept(pond, vec2(380.0f, 40.0f), segments);
    EXPECT_FALSE(window.provesNothingAbove(pond, vec2(380.0f, 40.0f), segments));
}

} // namespace
} // namespace Process::testing
