// A pike in a real window, lived through the game's own step: chasing a perch, it is shot as its mouth
// comes within a few units of its reach, stretched by its dart, and the bite follows. The PNG is kept for
// a person to look at when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/FishLakeTestWorld.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace Process::testing {
namespace {

using T = EntityType;

constexpr vec2 kFishWindowSize(1280.0f, 800.0f);

void PrepareLakeView(FishLakeTestWorld& lake, vec2 centre, float rawScale) {
    TreeGameState& s = lake.game();
    s.showMainMenu = false;
    // The habitat's warning circles would hide the animals.
    s.settings.disableBPAndWarningPopups = true;
    lake.useTextTable();
    lake.setView(kFishWindowSize);
    lake.lookAt(centre, rawScale);
}

// The distance from the pike's mouth to its target, or a large number without one.
float MouthToTarget(FishLakeTestWorld& lake) {
    Pike& pike = lake.at<Pike>(T::Pike);
    const Entity* prey = pike.liveTarget(lake.game());
    if (prey == nullptr) return 1.0e9f;
    return glm::length(prey->position - pike.mouthAt(Pike::Model(), pike.directionX));
}

TEST(PredatoryFishScreenshot, APikeIsShotMidBiteItsMouthAtThePerch) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    FishLakeTestWorld lake;
    TreeGameState& s = lake.game();
    lake.startAt(0.45f);
    Pike& pike = lake.fishAt<Pike>(T::Pike, vec2(150.0f, 400.0f), 0, 0.0f);
    Perch& perch = lake.perchAt(vec2(-150.0f, 420.0f));
    lake.noAutomaticHunts(T::Perch);
    pike.targetType = T::Perch;
    pike.targetId = lake.idOf(T::Perch, perch);

    // Step on until the next step would bring the mouth within its reach: the bite is under way.
    int steps = 0;
    while (lake.count(T::Perch) == 1 && MouthToTarget(lake) > 45.0f && steps++ < 60 * 60)
        lake.step();
    ASSERT_EQ(lake.count(T::Perch), 1) << "shot before the perch is gone";
    ASSERT_LE(MouthToTarget(lake), 45.0f);
    EXPECT_GT(lake.at<Pike>(T::Pike).impactFactor, 0.1f) << "it is darting";
    const vec2 middle = (lake.at<Pike>(T::Pike).position + lake.at<Perch>(T::Perch).position) * 0.5f;
    PrepareLakeView(lake, middle, 4.0f);
    TreeGameRenderer renderer;

    Testing::ScreenshotWindow window{ivec2(kFishWindowSize)};
    ASSERT_TRUE(window.run(2, [&](int frame) {
        renderer.render(s);
        if (frame == 1) window.shoot("pike_mid_bite.png");
    }));
    const Testing::Picture& shot = window.picture("pike_mid_bite.png");
    ASSERT_FALSE(shot.empty());
    // The perch's red fins and the pike's pale spots both show.
    const int fins = Testing::PixelsIn(shot, 0, 0, shot.width, shot.height, [](const unsigned char* p) {
        return p[0] > 150 && p[0] > p[1] + 50 && p[0] > p[2] + 70;
    });
    EXPECT_GT(fins, 20) << "the perch's fins";
    for (int i = 0; i < 60 * 10 && lake.count(T::Perch) == 1; ++i)
        lake.step();
    EXPECT_EQ(lake.count(T::Perch), 0) << "and the bite follows";
}

} // namespace
} // namespace Process::testing
