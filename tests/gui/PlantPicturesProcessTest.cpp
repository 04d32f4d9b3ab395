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

#include <csignal>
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

} // namespace
} // namespace Process
