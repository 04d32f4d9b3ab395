#include "entities/smallplants/FootBox.h"
#include "base/FloatBits.h"

#include <gtest/gtest.h>

#include <limits>

namespace Process::testing {
namespace {

// A plant standing on its foot has its box from the foot's own expressions, x - w, y - height (less
// `more` after) and x + w, y: the box worked out in one register must give those bits whatever the foot
// and the height, signed zeros, the smallest numbers and the infinite ones included.
TEST(FootBoxTest, ABoxStandingOnItsFootIsTheFootsOwnExpressionsToTheBit) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float huge = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    const vec2 feet[] = {vec2(0.0f),           vec2(-0.0f, -0.0f), vec2(30.0f, 10.0f),
                         vec2(-30.0f, -10.0f), vec2(tiny, -tiny),  vec2(1e30f, -1e30f),
                         vec2(huge, -huge),    vec2(inf, -inf),    vec2(12345.678f, -0.1f)};
    const float halfWidths[] = {10.0f, 30.0f, 0.0f, -0.0f, tiny, 12.5f};
    const float heights[] = {0.0f, -0.0f, 10.0f, 0.1f, tiny, 1e30f, huge, inf};
    const float mores[] = {0.0f, -0.0f, 10.0f, 20.0f, tiny};
    Entity plant;
    for (const vec2 foot : feet)
        for (const float w : halfWidths)
            for (const float h : heights) {
                plant.position = foot;
                SetBoxAboveFoot(plant, w, h);
                EXPECT_TRUE(SameFloatBits(plant.boundsMin, vec2(foot.x - w, foot.y - h)))
                    << foot.x << ", " << foot.y << " w " << w << " h " << h;
                EXPECT_TRUE(SameFloatBits(plant.boundsMax, vec2(foot.x + w, foot.y)))
                    << foot.x << ", " << foot.y << " w " << w << " h " << h;
                for (const float more : mores) {
                    SetBoxAboveFoot(plant, w, h, more);
                    EXPECT_TRUE(SameFloatBits(plant.boundsMin, vec2(foot.x - w, foot.y - h - more)))
                        << foot.x << ", " << foot.y << " w " << w << " h " << h << " more " << more;
                    EXPECT_TRUE(SameFloatBits(plant.boundsMax, vec2(foot.x + w, foot.y)))
                        << foot.x << ", " << foot.y << " w " << w << " h " << h << " more " << more;
                }
            }
}

} // namespace
} // namespace Process::testing
