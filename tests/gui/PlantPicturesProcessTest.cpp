// A player looks at the small plants' pictures in the real game on a display of its own: the golden
// meadow's plant panel lists its flowers, bushes, moss and bracket fungi each with its picture; the
// dandelion, found by its name and armed from its details, follows the pointer as its picture. At an
// interface scale of 1 on the 1280 × 800 display this level's plant button stands at (30, 590) and its
// panel from y = 242: the search button at (104, 264), the one row a search leaves at (160, 321) and the
// details' place button at (465, 332). The picture beside the pointer is a dark frame from 8 to 50
// right of the pointer and from 1 above it to 41 below.
#include "GameProcess.h"
#include "GameWindowTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

class PlantPicturesProcessTest : public GameWindowTest {};

// How many pixels of the frame's dark grey, and how many colours, the picture box beside the pointer at
// (x, y) holds.
struct PictureBox {
    int framePixels = 0;
    std::size_t colours = 0;
};
PictureBox PictureBoxAt(const Picture& shot, int x, int y) {
    PictureBox box;
    std::set<int> colours;
    for (int py = y - 1; py <= y + 41 && py < shot.height; ++py)
        for (int px = x + 8; px <= x + 50 && px < shot.width; ++px) {
            const unsigned char* p = shot.at(px, py);
            if (p[0] == 0x21 && p[1] == 0x21 && p[2] == 0x21) ++box.framePixels;
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    box.colours = colours.size();
    return box;
}

TEST_F(PlantPicturesProcessTest, ThePanelShowsTheSmallPlantsAndTheArmedOneFollowsThePointer) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_golden_meadow"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitForPlay());
    // Every press here toggles something: each is made once and its answer awaited (see press()).
    ASSERT_TRUE(run.press("mousemove 30 590 click 1", "Opened the plant list"));
    ASSERT_TRUE(run.input("mousemove 900 120"));
    const Picture panel = run.shoot(picture("plant_pictures_panel.png"));
    ASSERT_FALSE(panel.empty());

    // The keys go in once the search field has opened: typed earlier, the first would be lost.
    ASSERT_TRUE(run.press("mousemove 104 264 click 1", "Opened the search of the plants"));
    ASSERT_TRUE(run.input("search --name Wildmere windowfocus type --delay 50 dand"));
    ASSERT_TRUE(run.waitFor("Searching the plants for 'dand'", 60s)) << LastLines(run.outputPath());
    ASSERT_TRUE(run.press("mousemove 160 321 click 1", "Showing the details of Dandelion"));
    ASSERT_TRUE(run.press("mousemove 465 332 click 1", "Armed Dandelion for placing"));

    // The picture follows the pointer over the world: pictures are taken until the box shows beside the
    // pointer, and the last one taken is the one checked.
    for (const auto& [x, y, name] : {std::tuple{640, 300, "plant_pictures_armed.png"},
                                     std::tuple{900, 200, "plant_pictures_moved.png"}}) {
        ASSERT_TRUE(run.input("mousemove " + std::to_string(x) + " " + std::to_string(y)));
        const Picture shot = run.shootUntil(picture(name), [x = x, y = y](const Picture& p) {
            const PictureBox box = PictureBoxAt(p, x, y);
            return box.framePixels > 40 && box.colours > 12;
        });
        ASSERT_FALSE(shot.empty());
        const PictureBox box = PictureBoxAt(shot, x, y);
        EXPECT_GT(box.framePixels, 40) << name << ": the dark frame of the picture; see " << picture(name);
        EXPECT_GT(box.colours, 12u) << name << ": a dandelion on the sky, not an empty box; see "
                                    << picture(name);
    }
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

// What of the plant list's pictures reaches out of their tiles, in a picture of the list on the 1280 × 800
// display at scale 1: down the column of the tiles (x from 84 to 124, the list from y = 296 to 756) a
// tile is 40 rows tall and the 8 rows between two tiles hold the panel's colour alone, as do the
// columns beside the tiles (the names begin at x = 138). A tree taller than its tile covered the gap
// above it and the row above; one wider than it, the margins.
struct TileColumn {
    int tiles = 0;
    int tallestTile = 0;   // rows
    int spilledBeside = 0; // pixels beside the column that are not the panel's
};
TileColumn TilesOfThePlantList(const Picture& shot) {
    TileColumn column;
    if (shot.empty()) return column;
    constexpr int kLeft = 84, kRight = 124, kTop = 296, kBottom = 756;
    const unsigned char* panel = shot.at(kLeft - 4, kTop);
    const auto isPanel = [&](int x, int y) { return std::memcmp(shot.at(x, y), panel, 3) == 0; };
    int run = 0;
    for (int y = kTop; y <= kBottom; ++y) {
        bool gap = y < kBottom;
        for (int x = kLeft; x < kRight && gap; ++x)
            gap = isPanel(x, y);
        if (!gap) {
            ++run;
            continue;
        }
        if (run > 0) ++column.tiles;
        column.tallestTile = std::max(column.tallestTile, run);
        run = 0;
    }
    for (int y = kTop; y < kBottom; ++y)
        for (int x : {77, 78, 79, 80, 81, 126, 127, 128, 129, 130, 131, 132, 133})
            column.spilledBeside += !isPanel(x, y);
    return column;
}

// A player of the last level meets its welcome notice, with the new oak in its tile under the heading, and
// then goes down the whole plant list, a few wheel steps at a time, all twelve trees among its rows:
// every picture stays inside its tile. The pictures are kept for a look (WILDMERE_TEST_PICTURES).
TEST_F(PlantPicturesProcessTest, EveryPictureOfThePlantListStaysInsideItsTile) {
    // A player past the first hints, whose bubbles could stand beside the list.
    writeSettings("");
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_mother_tree"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitForPlay());
    ASSERT_FALSE(run.shoot(picture("tiles_welcome.png")).empty());
    ASSERT_TRUE(run.press("mousemove 30 590 click 1", "Opened the plant list"));
    // The list scrolls 315 rows for three wheel steps, and its 35 rows take four such scrolls to the end.
    // Each page shows other rows than the one before: a scroll the game did not take would look at the
    // same rows five times.
    Picture previous;
    const auto rowsMoved = [](const Picture& a, const Picture& b) {
        int moved = 0;
        if (a.width != b.width || a.height != b.height || a.width < 320 || a.height < 750) return moved;
        for (int y = 300; y < 750; ++y)
            for (int x = 80; x < 320; ++x)
                moved += std::memcmp(a.at(x, y), b.at(x, y), 3) != 0 ? 1 : 0;
        return moved;
    };
    for (int page = 0; page < 5; ++page) {
        if (page > 0) ASSERT_TRUE(run.input("mousemove 200 500 click 5 click 5 click 5"));
        ASSERT_TRUE(run.input("mousemove 900 120"));
        const std::string name = "tiles_list_" + std::to_string(page) + ".png";
        // A list still opening shows fewer rows.
        const Picture shot =
            run.shootUntil(picture(name), [](const Picture& p) { return TilesOfThePlantList(p).tiles >= 8; });
        const TileColumn column = TilesOfThePlantList(shot);
        EXPECT_GE(column.tiles, 8) << name << ": the list's rows; see " << picture(name);
        EXPECT_LE(column.tallestTile, 41)
            << name << ": a picture reaches over its tile; see " << picture(name);
        EXPECT_EQ(column.spilledBeside, 0)
            << name << ": a picture reaches beside its tile; see " << picture(name);
        if (page > 0 && !previous.empty() && !shot.empty())
            EXPECT_GT(rowsMoved(previous, shot), 2000)
                << name << ": the list did not scroll; see " << picture(name);
        previous = shot;
    }
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
