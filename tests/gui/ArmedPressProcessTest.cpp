// Presses a player makes with a plant in hand that once did nothing and said nothing, in the real game
// on a display of its own. In the first level a note's "i" marker stands at the foot of a planted birch,
// where a player holding a plant presses too: the press opens the note, and its box says that nothing
// was planted and where to press instead. In the lakes level green algae pressed into the open water,
// far over the lake's bed, are planted on the bed under the pointer and priced where the player
// pressed; pressed just over the water, the press says where a water plant goes. The pictures are kept
// for a look when WILDMERE_TEST_PICTURES names a folder.
#include "GameProcess.h"
#include "GameWindowTest.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace Process {
namespace {

using namespace std::chrono_literals;
using namespace Testing;

// The grey of a note's marker and of its open box (0x21; 0x32 and 0x42 under the pointer).
bool NoteGrey(const unsigned char* p) {
    return p[0] == p[1] && p[1] == p[2] && (p[0] == 0x21 || p[0] == 0x32 || p[0] == 0x42);
}

// How many rows of the rectangle hold a box of the note's grey, at least `width` of its pixels (the
// text leaves most of a row of the box grey).
int BoxRows(const Picture& picture, int x0, int y0, int x1, int y1, int width) {
    int rows = 0;
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
        rows += PixelsIn(picture, x0, y, x1, y + 1, NoteGrey) >= width ? 1 : 0;
    return rows;
}

// The lake's blue, whatever its shade, and not the sky's paler one.
bool LakeBlue(const unsigned char* p) {
    return p[0] < 110 && p[2] > p[0] + 60 && p[2] > p[1] + 25 && p[2] < 220;
}

// The yellow of a price floating up.
bool PriceYellow(const unsigned char* p) {
    return p[0] > 200 && p[1] > 200 && p[2] < 90;
}

// Closes the level's welcome notice with a plain click on the sky at (x, 70).
::testing::AssertionResult CloseWelcome(GameOnOwnDisplay& run, int x) {
    if (::testing::AssertionResult onWorld = run.onWorld(vec2(static_cast<float>(x), 70.0f)); !onWorld)
        return onWorld;
    if (!DriveUntil(run.display(), "mousemove " + std::to_string(x) + " 70 click 1", run.outputPath(),
                    "A click on the world closed 1 open popup", 60s))
        return ::testing::AssertionFailure() << "the welcome did not close: " << LastLines(run.outputPath());
    return ::testing::AssertionSuccess();
}

class ArmedPressProcessTest : public GameWindowTest {};

TEST_F(ArmedPressProcessTest, AMarkerPressedWithAPlantInHandOpensItsNoteWhichSaysNothingWasPlanted) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_a_new_seed"}, {"WILDMERE_ARM", "Birch"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Welcome notice of level_a_new_seed", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay());
    ASSERT_TRUE(CloseWelcome(run, 900));

    ColumnPress plant;
    plant.x = 700;
    plant.success = "Placed Birch";
    plant.failure = "Placing Birch refused";
    int groundY = -1;
    ASSERT_TRUE(PressDownColumn(run.display(), run.outputPath(), plant, &groundY)) << run.output();

    // The birch's note stands at its foot, a little under the ground line. The pointer goes to the sky
    // first: the held birch's picture beside it would cover the marker.
    ASSERT_TRUE(run.input("mousemove 900 300"));
    const int x0 = plant.x - 80;
    const int x1 = plant.x + 80;
    const int y0 = groundY;
    const int y1 = groundY + 100;
    const Picture before = run.shootUntil(
        picture("note_marker.png"),
        [&](const Picture& p) { return FindColour(p, x0, y0, x1, y1, NoteGrey).pixels > 500; }, 120s);
    const ColourSpot marker = FindColour(before, x0, y0, x1, y1, NoteGrey);
    ASSERT_GT(marker.pixels, 500) << "the marker shows; see " << picture("note_marker.png");

    // Pressed with the birch still in hand: the note opens, nothing is planted, and the note says so.
    ASSERT_TRUE(run.pressOnWorld(marker.middle, "InfoPopup"));
    ASSERT_TRUE(run.waitFor("A click on a note with Birch armed planted nothing", 60s)) << run.output();
    const int mx = static_cast<int>(marker.middle.x);
    const int my = static_cast<int>(marker.middle.y);
    // The note's text and the line under it make a box taller than the text alone (about 150 pixels).
    const auto boxShows = [&](const Picture& p) { return BoxRows(p, mx - 250, my - 400, mx + 250, my + 300, 150) > 200; };
    const Picture opened = run.shootUntil(picture("note_opened_with_birch.png"), boxShows, 60s);
    EXPECT_TRUE(boxShows(opened)) << "the note and its line show; see " << picture("note_opened_with_birch.png");
    EXPECT_EQ(CountText(run.outputPath(), "Placed Birch"), 1) << "the press planted nothing";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

TEST_F(ArmedPressProcessTest, GreenAlgaePressedIntoOpenWaterArePlantedOnTheBedAndOverItTheyAreToldWhere) {
    const std::string placedShot = picture("algae_placed_frame.png");
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_the_lakes"},
                                 {"WILDMERE_ARM", "GreenAlgae"},
                                 {"WILDMERE_SCREENSHOT", placedShot},
                                 {"WILDMERE_SCREENSHOT_SECONDS", "3600"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Welcome notice of level_the_lakes", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay());
    ASSERT_TRUE(CloseWelcome(run, 300));

    // The opening view shows the lake's open water, not its bed: pressed well inside the water.
    const Picture view = run.shootUntil(
        picture("lake_view.png"),
        [](const Picture& p) { return LargestColourSquare(p, 0, 0, p.width, p.height, LakeBlue).side >= 40; }, 60s);
    const ColourSquare water = LargestColourSquare(view, 0, 0, view.width, view.height, LakeBlue);
    ASSERT_GE(water.side, 40) << "the lake shows; see " << picture("lake_view.png");
    const vec2 spot = water.middle;
    // The water's surface over that spot, for a press just over it.
    int surface = static_cast<int>(spot.y);
    while (surface > 0 && LakeBlue(view.at(static_cast<int>(spot.x), surface - 1)))
        --surface;

    // Over the water the pointer's line tells the depth where the algae would go (kept for a look).
    ASSERT_TRUE(run.input("mousemove " + std::to_string(static_cast<int>(spot.x)) + " " +
                          std::to_string(static_cast<int>(spot.y))));
    run.shoot(picture("algae_over_open_water.png"));

    // Just over the water a press says where a water plant goes.
    const vec2 over(spot.x, static_cast<float>(surface - 40));
    ASSERT_TRUE(run.pressOnWorld(over, kPansTheView));
    ASSERT_TRUE(run.waitFor("Click refused: must_be_underwater", 60s)) << run.output();

    // In the open water the press plants the algae on the bed under it, and its price floats up there.
    ASSERT_TRUE(run.pressOnWorld(spot, "Ground"));
    ASSERT_TRUE(run.waitFor("Placed GreenAlgae for", 60s)) << run.output();
    run.game().signal(SIGUSR1);
    EXPECT_EQ(run.game().waitForExit(120s), 0) << run.output();
    const std::string output = run.output();
    EXPECT_EQ(output.find("Placing GreenAlgae refused"), std::string::npos) << output;
    const Picture placed = LoadPicture(placedShot);
    ASSERT_FALSE(placed.empty()) << output;
    const int sx = static_cast<int>(spot.x);
    const int sy = static_cast<int>(spot.y);
    EXPECT_GT(PixelsIn(placed, sx - 80, sy - 90, sx + 80, sy + 10, PriceYellow), 30)
        << "the price rises where the player pressed; see " << placedShot;
}

} // namespace
} // namespace Process
