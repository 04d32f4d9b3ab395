// A player tries a spot where the held kind cannot grow, in the real game on a display of its own: the
// first level's ground lies far below the altitude a mountain birch needs, so the press is refused with
// its reason floating up in red, and nothing is charged. A press deeper in the soil than a press reaches
// is refused too, telling the player to press nearer the surface. Pictures of the pointer over the
// ground and of both refusals are kept for a look when WILDMERE_TEST_PICTURES names a folder.
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

// Pixels of the refusal's red (0.95, 0.2, 0.2) in the screen rectangle, with room for anti-aliasing.
int RefusalRedPixels(const Picture& picture, int x0, int y0, int x1, int y1) {
    return PixelsIn(picture, x0, y0, x1, y1,
                    [](const unsigned char* p) { return p[0] > 190 && p[1] < 100 && p[2] < 100; });
}

TEST(PlacementProcessTest, APressWhereTheKindCannotGrowIsRefusedWithItsReasonAndCostsNothing) {
    if (const std::string missing = MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(fs::exists(GameExecutable())) << GameExecutable();
    TempFolder folder;
    // The refusal's text rises and fades within a second and a half, less than a picture of the display
    // may take on a loaded machine: the game saves the frame it draws next when asked (SIGUSR1), and
    // then ends. The hour of frame time is only the run's deadline.
    const std::string refusedShot = PicturePath(folder, "placement_refused.png");
    GameOnOwnDisplay run(folder.slash(), {{"WILDMERE_START_LEVEL", "level_a_new_seed"},
                                          {"WILDMERE_ARM", "MountainBirch"},
                                          {"WILDMERE_SCREENSHOT", refusedShot},
                                          {"WILDMERE_SCREENSHOT_SECONDS", "3600"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Holding MountainBirch from the start", 120s)) << run.output();
    ASSERT_TRUE(run.waitFor("Starting level with identifier: level_a_new_seed", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay());

    // Down a column of the view until a press lands on the ground line (a press on the sky pans): a
    // press is over once refused, or once the game drew the frames that would have answered it.
    const std::string refused = "Placing MountainBirch refused: higher_altitude_required_format";
    const int x = 760;
    int groundY = -1;
    ASSERT_TRUE(PressDownColumn(run.display(), run.outputPath(), {.x = x, .success = refused}, &groundY))
        << run.output();

    // Deeper in the soil than a press reaches the kind is not placed either, and the press says why: down
    // the column from the ground until that refusal comes (presses still within the reach are refused
    // for the altitude, and answer nothing new).
    const std::string tooDeep = "Click refused: too_deep_refusal";
    int deepY = -1;
    ASSERT_TRUE(PressDownColumn(
        run.display(), run.outputPath(),
        {.x = x, .yFrom = groundY + 6, .yTo = groundY + 150, .step = 6, .success = tooDeep}, &deepY))
        << run.output();
    ASSERT_GE(deepY, 0) << run.output();
    // Kept for a look: the text fades within a second and a half, which a picture may miss when busy.
    run.shootUntil(
        PicturePath(folder, "placement_too_deep.png"),
        [&](const Picture& picture) {
            return RefusalRedPixels(picture, x - 160, deepY - 90, x + 160, deepY + 20) > 40;
        },
        10s);

    // Hovering the ground again shows where a press would act (kept for a look).
    ASSERT_TRUE(run.input("mousemove " + std::to_string(x + 40) + " " + std::to_string(groundY)));
    EXPECT_FALSE(run.shoot(PicturePath(folder, "placement_pointer.png")).empty());

    // Pressed there once more: as soon as the refusal is in the output, its frame is asked for (the
    // refusal, which only a press on the world brings, tells the press went there).
    const int before = CountText(run.outputPath(), refused);
    ASSERT_TRUE(run.onWorld(vec2(static_cast<float>(x), static_cast<float>(groundY))));
    ASSERT_TRUE(
        Drive(run.display(), "mousemove " + std::to_string(x) + " " + std::to_string(groundY) + " click 1"));
    ASSERT_TRUE(WaitUntil([&] { return CountText(run.outputPath(), refused) > before; }, 120s))
        << LastLines(run.outputPath());
    run.game().signal(SIGUSR1);
    EXPECT_EQ(run.game().waitForExit(120s), 0) << run.output();

    // The log names the reason with the text the player reads, and the points kept: the level's 900.
    const std::string output = run.output();
    EXPECT_NE(output.find(refused + " \"Needs an altitude of at least 20\" (900 BP kept)"), std::string::npos)
        << output;
    EXPECT_NE(output.find(tooDeep + " \"Too deep: click nearer the surface\""), std::string::npos) << output;
    EXPECT_EQ(output.find("Placed MountainBirch"), std::string::npos) << output;
    // The red text rises from the ground point of the press, which may lie up to the press's reach (29
    // pixels) below where the pointer was: the box reaches that far under it, and the text's height more.
    const Picture refusal = LoadPicture(refusedShot);
    ASSERT_FALSE(refusal.empty()) << output;
    EXPECT_GT(RefusalRedPixels(refusal, x - 160, groundY - 110, x + 160, groundY + 50), 40) << refusedShot;
}

} // namespace
} // namespace Process
