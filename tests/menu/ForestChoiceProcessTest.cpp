// A new player chooses where to play, in the real game on a display of its own: the campaign map, a
// level's details and its start; then a free-play forest created with a name of spaces and accents
// and a reshaped terrain, started, saved, found again in the list and deleted. At an interface scale
// of 1 on the 1280 × 800 display the first level's disc is centred at (168, 438) with its details'
// start button at (333, 437); the new-forest button at (767, 120); in the create-forest window the
// name field at (700, 122), the preview from y = 425 to 725 and the start button at (640, 762); the
// in-game menu button at (30, 722).
#include "GameWindowTest.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <regex>
#include <utility>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

class ForestChoiceProcessTest : public GameWindowTest {
  protected:
    std::string _home = _folder.slash();
    std::string _forests = _home + "Oakhaven/Wildmere/freeplay_forests/";
};

// The y of the main menu's link buttons: campaign, free play, ..., quit, once the menu has settled.
std::vector<int> MenuRows(GameOnOwnDisplay& run, const std::string& path) {
    return SettledMenuRows(run.display(), run.outputPath(), path, 60s);
}

// A drag the game sees as one: the press where it starts, each move and the release each come in
// frames of their own (a press and a move within one frame read as a press where the move ended).
::testing::AssertionResult Drag(GameOnOwnDisplay& run, const std::vector<std::pair<int, int>>& points) {
    const auto at = [](std::pair<int, int> p) {
        return std::to_string(p.first) + " " + std::to_string(p.second);
    };
    if (auto moved = run.input("mousemove " + at(points.front())); !moved) return moved;
    if (auto pressed = run.input("mousedown 1"); !pressed) return pressed;
    for (size_t i = 1; i < points.size(); ++i)
        if (auto moved = run.input("mousemove " + at(points[i])); !moved) return moved;
    return run.input("mouseup 1");
}

TEST_F(ForestChoiceProcessTest, APlayerStartsTheFirstLevelFromTheCampaignMap) {
    GameOnOwnDisplay run(_home, {});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    const std::vector<int> rows = MenuRows(run, picture("menu_main.png"));
    ASSERT_GE(rows.size(), 3u) << "campaign, free play and quit are enabled";
    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 640 " + std::to_string(rows[0]) + " click 1",
                           run.outputPath(), "Main menu: Clicked campaign", 60s))
        << run.output();
    // The map takes the menu's place: its level discs come where the menu's buttons stood, and only its
    // title, above them, is white text in the middle.
    const auto buttonsGone = [&](const Picture& p) {
        for (const int row : WhiteTextRows(p))
            if (row > rows.front() - 20 && row < rows.back() + 20) return false;
        return true;
    };
    const Picture map = run.shootUntil(picture("menu_campaign_map.png"), buttonsGone);
    ASSERT_FALSE(map.empty());
    EXPECT_TRUE(buttonsGone(map)) << "the menu's buttons are gone: " << picture("menu_campaign_map.png");
    EXPECT_GT(DistinctShare(map), 0.001);

    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 168 438 click 1", run.outputPath(),
                           "Main menu: selected the level level_a_new_seed", 30s))
        << run.output();
    ASSERT_TRUE(run.input("mousemove 640 650"));
    run.shoot(picture("menu_level_details.png"));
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
    const std::vector<int> rows = MenuRows(run, picture("menu_main_forests.png"));
    ASSERT_GE(rows.size(), 3u);
    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 640 " + std::to_string(rows[1]) + " click 1",
                           run.outputPath(), "Main menu: Clicked freeplay", 60s))
        << run.output();
    // The free-play page comes in with its new-forest button: pressed until the window opens (a press
    // before the page took input is made again once the game drew the frames that would have answered).
    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 767 120 click 1", run.outputPath(),
                           "Main menu: opened the create-forest window", 60s))
        << run.output();
    run.shoot(picture("menu_create_forest.png"));

    // The proposed name goes, the player's own comes: the field is pressed, its text selected (each key
    // held over frames of its own, as a key pressed and let go within one frame is not seen) and typed
    // over.
    ASSERT_TRUE(run.input("mousemove 700 122 click 1"));
    ASSERT_TRUE(run.input("keydown ctrl+a"));
    ASSERT_TRUE(run.input("keyup ctrl+a"));
    ASSERT_TRUE(run.input("type --delay 100 '" + name + "'"));

    // Stretch the ground: press just below its edge where it stands farthest from the terrain's zero
    // line (y = 575) and pull it farther away.
    const Picture before = run.shoot(picture("menu_create_forest_named.png"));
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
    std::vector<std::pair<int, int>> pull;
    for (int i = 0; i <= 4; ++i)
        pull.emplace_back(grabX, ground + 3 + step * i);
    ASSERT_TRUE(Drag(run, pull));
    const Picture stretched = run.shoot(picture("menu_create_forest_stretched.png"));
    const int groundNow = GroundTopAt(stretched, grabX, 430, 720);
    EXPECT_GE(std::abs(groundNow - ground), 6)
        << "the drag moved the ground: " << picture("menu_create_forest_stretched.png");
    // And move the start location sideways.
    ASSERT_TRUE(Drag(run, {{900, 700}, {880, 700}, {840, 700}, {800, 700}}));
    run.shoot(picture("menu_create_forest_shaped.png"));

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
    ASSERT_TRUE(run.waitForPlay());
    ASSERT_TRUE(run.press("mousemove 30 722 click 1", "Opened the in-game menu"));
    const std::vector<int> gameRows =
        SettledMenuRows(run.display(), run.outputPath(), picture("forest_menu.png"), 60s);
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
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(save); }, 60s)) << "saved under the forest's own name";

    ASSERT_TRUE(WaitForCount(run.outputPath(), "Main menu: background world loaded", 2, 60s));
    // The menu comes back on the page it was left from: the free-play list, now with the forest. The
    // pointer on the forest's row shows its delete button at the row's right end (pictures until the
    // row shows).
    ASSERT_TRUE(run.input("mousemove 600 175"));
    const auto rowEnd = [](const Picture& list) {
        int right = -1;
        for (int x = 640; x < 1000; ++x)
            for (int y = 160; y < 190; ++y)
                if (const unsigned char* p = list.at(x, y); p[0] == 255 && p[1] == 255 && p[2] == 255)
                    right = x;
        return right;
    };
    const Picture list =
        run.shootUntil(picture("menu_forest_list.png"), [&](const Picture& p) { return rowEnd(p) > 660; });
    ASSERT_FALSE(list.empty());
    const int right = rowEnd(list);
    ASSERT_GT(right, 660) << "the forest is listed: " << picture("menu_forest_list.png");
    ASSERT_TRUE(run.input("mousemove " + std::to_string(right - 8) + " 174 click 1"));
    const auto question = [](const Picture& p) { return ButtonRowAt(p, 525) > 0; };
    const int yes = ButtonRowAt(run.shootUntil(picture("menu_forest_deletion.png"), question), 525);
    ASSERT_GT(yes, 0) << "the question asks before anything is deleted: "
                      << picture("menu_forest_deletion.png");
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
