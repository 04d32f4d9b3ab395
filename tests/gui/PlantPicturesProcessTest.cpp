// A player looks at the small plants' pictures in the real game on a display of its own: the golden
// meadow's plant panel lists its flowers, bushes, moss and bracket fungi each with its picture; the
// dandelion, found by its name and armed from its details, follows the pointer as its picture. At an
// interface scale of 1 on the 1280 × 800 display this level's plant button stands at (30, 590) and its
// panel from y = 242: the search button at (104, 264), the one row a search leaves at (160, 321) and the
// details' place button at (465, 332). The picture beside the pointer is a dark frame from 8 to 50
// right of the pointer and from 1 above it to 41 below.
#include "GameProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

class PlantPicturesProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(fs::exists(GameExecutable())) << GameExecutable();
    }
    std::string picture(const std::string& name) { return PicturePath(_folder, name); }
    // Presses once and waits for one more of the line it brings; a press the game did not take yet
    // (its first frames after the level's start) is made again, at most three times. Never pressed
    // twice while the first may still be on its way: every press here toggles something.
    bool press(GameOnOwnDisplay& run, const std::string& command, const std::string& expected) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = CountText(run.outputPath(), expected);
            if (!Drive(run.display(), command)) return false;
            if (WaitForCount(run.outputPath(), expected, before + 1, 20s)) return true;
        }
        return false;
    }

    TempFolder _folder;
    std::string _home = _folder.slash();
};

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
    ASSERT_TRUE(run.waitFor("Starting level with identifier", 120s)) << run.output();
    ASSERT_TRUE(press(run, "mousemove 30 590 click 1", "Opened the plant list")) << run.output();
    Drive(run.display(), "mousemove 900 120");
    std::this_thread::sleep_for(500ms);
    const Picture panel = ShootDisplay(run.display(), picture("plant_pictures_panel.png"));
    ASSERT_FALSE(panel.empty());

    ASSERT_TRUE(press(
        run, "mousemove 104 264 click 1 sleep 0.5 search --name Wildmere windowfocus type --delay 50 dand",
        "Searching the plants for 'dand'"))
        << run.output();
    ASSERT_TRUE(press(run, "mousemove 160 321 click 1", "Showing the details of Dandelion")) << run.output();
    ASSERT_TRUE(press(run, "mousemove 465 332 click 1", "Armed Dandelion for placing")) << run.output();

    // The picture follows the pointer over the world.
    for (const auto& [x, y, name] : {std::tuple{640, 300, "plant_pictures_armed.png"},
                                     std::tuple{900, 200, "plant_pictures_moved.png"}}) {
        Drive(run.display(), "mousemove " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(500ms);
        const Picture shot = ShootDisplay(run.display(), picture(name));
        ASSERT_FALSE(shot.empty());
        const PictureBox box = PictureBoxAt(shot, x, y);
        EXPECT_GT(box.framePixels, 40) << name << ": the dark frame of the picture";
        EXPECT_GT(box.colours, 12u) << name << ": a dandelion on the sky, not an empty box";
    }
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
