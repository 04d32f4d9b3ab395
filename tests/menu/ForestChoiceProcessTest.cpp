// A new player chooses where to play, in the real game on a display of its own: the campaign map, a
// level's details and its start; then a free-play forest created with a name of spaces and accents
// and a reshaped terrain, started, saved, found again in the list and deleted. At an interface scale
// of 1 on the 1280 × 800 display the first level's disc is centred at (168, 438) with its details'
// start button at (333, 437); the new-forest button at (767, 120); in the create-forest window the
// name field at (700, 122), the preview from y = 425 to 725 and the start button at (640, 762); the
// in-game menu button at (30, 722).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

class ForestChoiceProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(fs::exists(GameExecutable())) << GameExecutable();
    }
    std::string picture(const std::string& name) { return PicturePath(_folder, name); }

    TempFolder _folder;
    std::string _home = _folder.slash();
    std::string _forests = _home + "Oakhaven/Wildmere/freeplay_forests/";
};

// The y of the main menu's link buttons: campaign, free play, ..., quit.
std::vector<int> MenuRows(GameOnOwnDisplay& run, const std::string& path) {
    return SettledMenuRows(run.display(), path, 20s);
}

TEST_F(ForestChoiceProcessTest, APlayerStartsTheFirstLevelFromTheCampaignMap) {
    GameOnOwnDisplay run(_home, {});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    std::this_thread::sleep_for(1s);
    const std::vector<int> rows = MenuRows(run, picture("menu_main.png"));
    ASSERT_GE(rows.size(), 3u) << "campaign, free play and quit are enabled";
    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 640 " + std::to_string(rows[0]) + " click 1",
                           run.outputPath(), "Main menu: Clicked campaign", 60s))
        << run.output();
    std::this_thread::sleep_for(2500ms);
    const Picture map = ShootDisplay(run.display(), picture("menu_campaign_map.png"));
    ASSERT_FALSE(map.empty());
    EXPECT_GT(DistinctShare(map), 0.001);

    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 168 438 click 1", run.outputPath(),
                           "Main menu: selected the level level_a_new_seed", 30s))
        << run.output();
    Drive(run.display(), "mousemove 640 650");
    std::this_thread::sleep_for(500ms);
    ShootDisplay(run.display(), picture("menu_level_details.png"));
    ASSERT_TRUE(run.drive("mousemove 333 437 click 1",
                          "Starting level with identifier: level_a_new_seed, is started: 0", 60s))
        << run.output();
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

// The first row from the top, in the column x, whose pixel is ground-coloured (dark, reddish brown)
// between y0 and y1; -1 when there is none.
int GroundTopAt(const Picture& picture, int x, int y0, int y1) {
    for (int y = y0; y < y1 && y < picture.height; ++y) {
        const unsigned char* p = picture.at(x, y);
        if (p[2] < 110 && p[0] > p[2]) return y;
    }
    return -1;
}

// The top of the first button (the GUI's blue) down the column x of a question box, or -1.
int ButtonRowAt(const Picture& picture, int x) {
    if (picture.empty()) return -1;
    for (int y = 300; y < 560 && y < picture.height; ++y)
        if (const unsigned char* p = picture.at(x, y); p[2] > p[0] + 40 && p[2] > 90) return y;
    return -1;
}

TEST_F(ForestChoiceProcessTest, APlayerCreatesShapesStartsSavesFindsAndDeletesAForest) {
    const std::string name = "Forêt dorée 7";
    GameOnOwnDisplay run(_home, {});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    std::this_thread::sleep_for(1s);
    const std::vector<int> rows = MenuRows(run, picture("menu_main_forests.png"));
    ASSERT_GE(rows.size(), 3u);
    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 640 " + std::to_string(rows[1]) + " click 1",
                           run.outputPath(), "Main menu: Clicked freeplay", 60s))
        << run.output();
    std::this_thread::sleep_for(2500ms);
    ASSERT_TRUE(run.drive("mousemove 767 120 click 1", "Main menu: opened the create-forest window", 30s))
        << run.output();
    std::this_thread::sleep_for(1s);
    ShootDisplay(run.display(), picture("menu_create_forest.png"));

    // The proposed name goes, the player's own comes.
    Drive(run.display(), "mousemove 700 122 click 1 sleep 0.3 key End");
    Drive(run.display(), "key --delay 200 --repeat 20 BackSpace");
    Drive(run.display(), "type --delay 200 '" + name + "'");

    // Stretch the ground: press just below its edge where it stands farthest from the terrain's zero
    // line (y = 575) and pull it farther away.
    const Picture before = ShootDisplay(run.display(), picture("menu_create_forest_named.png"));
    ASSERT_FALSE(before.empty());
    int grabX = -1;
    int ground = -1;
    for (int x = 100; x < 1180; x += 20) {
        const int y = GroundTopAt(before, x, 430, 720);
        if (y > 0 && (ground < 0 || std::abs(y - 575) > std::abs(ground - 575))) {
            grabX = x;
            ground = y;
        }
    }
    ASSERT_GT(ground, 0) << "the preview shows ground";
    const int step = ground < 575 ? -12 : 12;
    const std::string column = std::to_string(grabX) + " ";
    // Each step waits a few frames of a slow machine: a drag made within one frame is seen as a press
    // where it ended. A drag that left the ground where it was (the machine was slower still) is made
    // again from where the ground stands.
    int groundNow = ground;
    for (int attempt = 0; attempt < 3 && std::abs(groundNow - ground) < 6; ++attempt) {
        std::string drag = "mousemove " + column + std::to_string(groundNow + 3) + " mousedown 1";
        for (int i = 1; i <= 4; ++i)
            drag += " sleep 0.4 mousemove " + column + std::to_string(groundNow + 3 + step * i);
        Drive(run.display(), drag + " sleep 0.4 mouseup 1");
        std::this_thread::sleep_for(1s);
        groundNow = GroundTopAt(ShootDisplay(run.display(), picture("menu_create_forest_stretched.png")),
                                grabX, 430, 720);
    }
    EXPECT_GE(std::abs(groundNow - ground), 6) << "the drag moved the ground";
    // And move the start location sideways.
    Drive(run.display(),
          "mousemove 900 700 mousedown 1 sleep 0.4 mousemove 880 700 sleep 0.4 mousemove 840 700 "
          "sleep 0.4 mousemove 800 700 sleep 0.4 mouseup 1");
    std::this_thread::sleep_for(2s);
    ShootDisplay(run.display(), picture("menu_create_forest_shaped.png"));

    ASSERT_TRUE(run.drive("mousemove 640 762 click 1", "as a new forest", 60s)) << run.output();
    std::smatch opened;
    const std::string output = run.output();
    ASSERT_TRUE(
        std::regex_search(output, opened,
                          std::regex("opening the forest '([^']*)' as a new forest \\(terrain '[^']*', "
                                     "start [-0-9.]+, height scale ([-0-9.]+)")))
        << output;
    // Typing characters outside the keyboard's layout may drop one on a loaded machine; the forest goes
    // on under the name the field held.
    const std::string started = opened[1];
    EXPECT_NE(started.find(' '), std::string::npos) << started;
    EXPECT_GT(std::abs(std::stof(opened[2]) - 1.0f), 0.05f) << "the forest starts with the stretched terrain";
    ASSERT_TRUE(run.waitFor("Starting level with identifier: " + started + ", is started: 0", 60s)) << output;

    // Saved from the in-game menu, then back to the menu.
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(run.drive("mousemove 30 722 click 1", "Opened the in-game menu", 30s)) << run.output();
    const std::vector<int> gameRows = SettledMenuRows(run.display(), picture("forest_menu.png"), 20s);
    ASSERT_EQ(gameRows.size(), 6u) << "resume, save, save as, settings, statistics and exit";
    // Leaving a forest that has grown since it was last saved asks first; "yes" saves it on the way out.
    // The question stands beside the menu's entries, "yes" the first button at its left.
    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 640 " + std::to_string(gameRows.back()) + " click 1",
                           run.outputPath(), "asking about the unsaved progress before leaving", 30s))
        << run.output();
    const auto yesButton = [](const Picture& shot) {
        const BoxBesideMenu box = FindBoxBesideMenu(shot);
        return std::pair(box.left + 16,
                         box.left > 640 ? ButtonRowInColumn(shot, box.left + 14, box.top, box.bottom, false)
                                        : -1);
    };
    const auto [yesX, yesY] = yesButton(ShootUntil(
        run.display(), picture("forest_leave_question.png"),
        [&](const Picture& shot) { return yesButton(shot).second > 0; }, 30s));
    ASSERT_GT(yesY, 0) << "the question before leaving";
    ASSERT_TRUE(run.drive("mousemove " + std::to_string(yesX) + " " + std::to_string(yesY) + " click 1",
                          "Exiting to main menu", 30s))
        << run.output();
    const std::string save = _forests + started + ".zip";
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(save) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(save)) << "saved under the forest's own name";

    ASSERT_TRUE(WaitForCount(run.outputPath(), "Main menu: background world loaded", 2, 60s));
    std::this_thread::sleep_for(1s);
    // The menu comes back on the page it was left from: the free-play list, now with the forest.
    std::this_thread::sleep_for(1500ms);
    // The pointer on the forest's row shows its delete button at the row's right end.
    Drive(run.display(), "mousemove 600 175");
    std::this_thread::sleep_for(500ms);
    const Picture list = ShootDisplay(run.display(), picture("menu_forest_list.png"));
    ASSERT_FALSE(list.empty());
    int right = -1;
    for (int x = 640; x < 1000; ++x)
        for (int y = 160; y < 190; ++y)
            if (const unsigned char* p = list.at(x, y); p[0] == 255 && p[1] == 255 && p[2] == 255) right = x;
    ASSERT_GT(right, 660) << "the forest is listed";
    Drive(run.display(), "mousemove " + std::to_string(right - 8) + " 174 click 1");
    std::this_thread::sleep_for(800ms);
    const Picture question = ShootDisplay(run.display(), picture("menu_forest_deletion.png"));
    ASSERT_FALSE(question.empty());
    const int yes = ButtonRowAt(question, 525);
    ASSERT_GT(yes, 0) << "the question asks before anything is deleted";
    EXPECT_TRUE(fs::exists(save));
    ASSERT_TRUE(run.drive("mousemove 533 " + std::to_string(yes + 6) + " click 1",
                          "Main menu: deleted the forest '" + started + "'", 30s))
        << run.output();
    EXPECT_FALSE(fs::exists(save));
    EXPECT_FALSE(fs::exists(save + ".backup"));
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
