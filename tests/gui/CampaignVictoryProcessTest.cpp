// The first level won in the real game on a display of its own. The level is prepared as a player leaves
// it close to victory (the headless first-level player stops one tree and one hare short, with the points
// for two more birches and the hare, the thousand the goals ask for and some to spare), saved where the
// campaign keeps it. The player starts it from the campaign map, arms a birch in the plant panel and
// plants the fourth tree and a spare beside it, raises the speed, buys the second hare in the animal
// panel, and the victory window shows; "Save and exit" goes back to the main menu, whose map celebrates
// the level, shows the evolution points' bubble (read with a press) and now starts the second level.
// Pictures are kept for a look (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display the first level's disc is centred at (168, 438),
// the second's at (394, 502), each level's start button 165 right of its disc; the level's column holds
// the plants and animals buttons at (30, 634) and (30, 678) (the level offers no tools); the list
// panels stand on the display's foot, as tall as the rows the level offers, so the animal panel's search
// button and the details' green buttons are found in pictures.
#include <glm/geometric.hpp>

#include "app/AppRunner.h"
#include "GameProcess.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "UserSettings.h"
#include "campaign/FirstLevelPlayer.h"
#include "entities/terrain/Ground.h"
#include "gui/AnimalPanelProcess.h"
#include "model/Campaign.h"
#include "platform/UserFolder.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// The whole bought forest (x from -800 to 800) in view, the ground in the lower half.
constexpr float kViewScale = 0.8f;

// Where the player plants: the fourth tree of the plan, and always a spare birch between the first birch
// and the first pine. The real game plays on from the save for as long as a loaded machine takes to reach
// the panels; should any one tree fail in that while, the forest still holds four trees, two of them
// deciduous for the two hares.
constexpr float kSpareBirchX = -400.0f;
// Points held beyond what the goals and the purchases ask, and grass beyond the two hares' eighty blades.
constexpr int32_t kSparePoints = 400;
constexpr int32_t kGrassForTwoHares = 100;

struct NearVictory {
    float fourthTreeX = -1.0f; // on the display; negative when the level did not get near victory
    float spareBirchX = -1.0f;
};

// Plays the first level headless until it is one tree and one hare from victory, with the hare's habitat
// held with room to spare and the points for two birches, the hare and the thousand the goals ask for, and
// saves it as the campaign's save of the level under `home`. Returns where the player plants on the
// display.
NearVictory PrepareNearVictory(const std::string& home, vec2& camera) {
    const std::string previousAssets = AssetFolder();
    SetAssetFolder(std::string(WILDMERE_SOURCE_DIR) + "/assets/");
    testing::FirstLevelPlayer player;
    player.treesWanted = 3;
    player.haresWanted = 1;
    TreeGameState& state = player.state();
    const auto nearVictory = [](testing::FirstLevelPlayer& p) {
        TreeGameState& s = p.state();
        EntityInfo& hare = *s.entityInfo(T::Hare);
        // The fourth tree and the spare, at the prices of the second and third birch.
        const int32_t birches = static_cast<int32_t>(5.0f * s.entityInfo(T::Birch)->cost);
        const float west = s.unlockedWorldWest();
        const float east = s.unlockedWorldEast();
        return p.plantedTreesAlive() == 3 && s.countEntitiesInRange(T::Deer, west, east) == 1 &&
               s.countEntitiesInRange(T::Hare, west, east) == 1 &&
               s.countEntitiesInRange(T::TallGrass, west, east) >= kGrassForTwoHares &&
               s.countEntitiesWithAttribute(EntityAttribute::Flower, west, east) >= 3 &&
               s.world.balancePoints >= 1000 + birches + hare.nextCost(s.settings.evolutions) + kSparePoints;
    };
    const bool ready = player.playUntil(nearVictory, 1800.0f);
    SetAssetFolder(previousAssets);
    if (!ready) {
        for (const std::string& line : player.outcome().diary)
            std::printf("%s\n", line.c_str());
        const float west = state.unlockedWorldWest();
        const float east = state.unlockedWorldEast();
        std::printf("trees %d, deer %d, hares %d, grass %d, %d BP\n", player.plantedTreesAlive(),
                    state.countEntitiesInRange(T::Deer, west, east), state.countEntitiesInRange(T::Hare, west, east),
                    state.countEntitiesInRange(T::TallGrass, west, east), state.world.balancePoints);
        return {};
    }
    const float x = testing::FirstLevelPlayer::TreePlan()[3].second;
    GameWorld& world = state.world;
    // A player who has come this far has read the welcome and moved the view over the forest.
    world.hasShownWelcomeMessage = true;
    camera = vec2(0.0f, world.ground().path.pointAtX(0.0f).y - 200.0f);
    world.cameraCenter = camera;
    world.rawCameraScale = kViewScale;
    const std::string save = home + "Oakhaven/Wildmere/campaign/level_a_new_seed.zip";
    fs::create_directories(fs::path(save).parent_path());
    if (SaveWorldToFile(save, state) != "") return {};
    std::printf("Prepared the level at %.0f s of world time with %d BP\n", world.t, world.balancePoints);
    return {(x - camera.x) * kViewScale + 640.0f, (kSpareBirchX - camera.x) * kViewScale + 640.0f};
}

class CampaignVictoryProcessTest : public AnimalPanelProcessTest {
  protected:
    void SetUp() override {
        AnimalPanelProcessTest::SetUp();
        // The hints a player this far has met, so that no bubble stands over the forest.
        std::ofstream(_home + "Oakhaven/Wildmere/user_settings.json")
            << R"({"settings": {"hasShownBalancePointsInfo": true, "hasShownPlantsAndAnimalsMenuInfo": true,)"
            << R"( "hasShownToolsMenuInfo": true, "hasPlacedPlant": true, "hasMovedCamera": true,)"
            << R"( "hasZoomedCamera": true, "fullScreen": false}})";
    }
    std::string picture(const std::string& name) { return PicturePath(_folder, name); }
};

// The middle of the details' green button (the place or buy button) right of the list, or (-1, -1).
vec2 GreenButtonIn(const Picture& p) {
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = 200; y < 780 && y < p.height; ++y)
        for (int x = 330; x < 900 && x < p.width; ++x)
            if (const unsigned char* c = p.at(x, y); c[0] < 70 && c[1] > 160 && c[2] < 70) {
                sx += x;
                sy += y;
                ++n;
            }
    return n > 200 ? vec2(static_cast<float>(sx / n), static_cast<float>(sy / n)) : vec2(-1.0f);
}

// The middle of the list panel's closed search button (grey 0x454545, the panel's top left), or (-1, -1).
// The panel stands on the display's foot and is as tall as the rows the level offers, so the button's
// height changes from level to level.
vec2 SearchButtonIn(const Picture& p) {
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = 100; y < 790 && y < p.height; ++y)
        for (int x = 60; x < 200 && x < p.width; ++x)
            if (const unsigned char* c = p.at(x, y); c[0] == 0x45 && c[1] == 0x45 && c[2] == 0x45) {
                sx += x;
                sy += y;
                ++n;
            }
    return n > 600 ? vec2(static_cast<float>(sx / n), static_cast<float>(sy / n)) : vec2(-1.0f);
}

// The middle of the map's bubble about evolution points (its box 0x212121, 0x323232 under the pointer),
// which stands over the dimmed map a few seconds into the first celebration, or (-1, -1).
vec2 EvolutionBubbleIn(const Picture& p) {
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = 0; y < 400 && y < p.height; ++y)
        for (int x = 300; x < 1000 && x < p.width; ++x)
            if (const unsigned char* c = p.at(x, y);
                c[0] == c[1] && c[1] == c[2] && (c[0] == 0x21 || c[0] == 0x32)) {
                sx += x;
                sy += y;
                ++n;
            }
    return n > 5000 ? vec2(static_cast<float>(sx / n), static_cast<float>(sy / n)) : vec2(-1.0f);
}

// The trophy's gold (0xF0E150) in the middle of the display: the victory window is up.
bool ShowsTrophy(const Picture& p) {
    return PixelsIn(p, 500, 150, 780, 650, [](const unsigned char* c) {
               return c[0] > 220 && c[1] > 200 && c[2] < 110 && c[2] > 50;
           }) > 150;
}

// Pictures: victory_level_resumed, victory_plant_list, victory_birch_details, victory_fourth_tree (four
// trees met), victory_animal_list, victory_hare_found, victory_hare_details, victory_window (the trophy,
// the lists closed), victory_map_celebration, victory_evolution_bubble, victory_bubble_read and
// victory_second_level_details.
TEST_F(CampaignVictoryProcessTest, APlayerWinsTheFirstLevelAndTheSecondOpens) {
    vec2 camera;
    const NearVictory near = PrepareNearVictory(_home, camera);
    ASSERT_GT(near.fourthTreeX, 0.0f) << "the headless player did not bring the level near victory";

    GameOnOwnDisplay run(_home, {});
    ASSERT_EQ(run.problem(), "");
    const std::string& d = run.display();
    const std::string& output = run.outputPath();
    ASSERT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    std::vector<int> rows = SettledMenuRows(d, output, picture("victory_menu.png"), 60s);
    ASSERT_GE(rows.size(), 3u);
    ASSERT_TRUE(DriveUntil(d, "mousemove 640 " + std::to_string(rows[0]) + " click 1", output,
                           "Main menu: Clicked campaign", 60s))
        << run.output();
    ASSERT_TRUE(DriveUntil(d, "mousemove 168 438 click 1", output,
                           "Main menu: selected the level level_a_new_seed", 60s))
        << run.output();
    // The level's box opens with the selection: a press in the frame before it shows is pressed again.
    ASSERT_TRUE(DriveUntil(d, "mousemove 333 437 click 1", output,
                           "Starting level with identifier: level_a_new_seed, is started: 1", 60s))
        << run.output();
    ASSERT_TRUE(run.waitForPlay());
    run.shoot(picture("victory_level_resumed.png"));

    // The fourth tree: a birch armed in the plant panel, planted where the plan keeps room for it.
    ASSERT_TRUE(run.press("mousemove 30 634 click 1", "Opened the plant list"));
    ASSERT_TRUE(run.input("mousemove 900 120"));
    run.shoot(picture("victory_plant_list.png"));
    // The level's short list shows the birch first.
    ASSERT_TRUE(run.press("mousemove 160 505 click 1", "Showing the details of Birch"));
    ASSERT_TRUE(run.input("mousemove 900 120"));
    const Picture details = run.shoot(picture("victory_birch_details.png"));
    const vec2 arm = GreenButtonIn(details);
    ASSERT_GT(arm.x, 0.0f) << picture("victory_birch_details.png");
    ASSERT_TRUE(run.press("mousemove " + std::to_string(static_cast<int>(arm.x)) + " " +
                              std::to_string(static_cast<int>(arm.y)) + " click 1",
                          "Armed Birch for placing"));
    // Arming closes the panel; the birch follows the pointer over the world and stays armed after a
    // placement, so the spare goes in with the next press.
    const auto plantAt = [&](float x) {
        for (const int dx : {0, 24, -24, 48}) {
            ColumnPress press;
            press.x = static_cast<int>(x) + dx;
            press.success = "Placed Birch";
            press.failure = "Placing Birch refused";
            if (PressDownColumn(d, output, press)) return true;
        }
        return false;
    };
    ASSERT_TRUE(plantAt(near.fourthTreeX)) << run.output();
    ASSERT_TRUE(plantAt(near.spareBirchX)) << run.output();
    run.shoot(picture("victory_fourth_tree.png"));

    // Speed 3, then the second hare.
    ASSERT_TRUE(HoldKeyUntil(d, output, "2", "Speed 3: effective speed", 60s)) << LastLines(output);
    ASSERT_TRUE(press(run, "mousemove 30 678 click 1", "Opened the animal list")) << run.output();
    ASSERT_TRUE(run.input("mousemove 900 120"));
    const Picture animals = run.shoot(picture("victory_animal_list.png"));
    const vec2 searchButton = SearchButtonIn(animals);
    ASSERT_GT(searchButton.x, 0.0f) << picture("victory_animal_list.png");
    const int searchX = static_cast<int>(searchButton.x);
    const int searchY = static_cast<int>(searchButton.y);
    ASSERT_TRUE(search(run, "hare", searchX, searchY)) << run.output();
    ASSERT_TRUE(run.input("mousemove 900 120"));
    run.shoot(picture("victory_hare_found.png"));
    // The one row found stands under the search, as the first row of a full list does.
    ASSERT_TRUE(press(run, "mousemove " + std::to_string(searchX + 56) + " " + std::to_string(searchY + 57) +
                               " click 1",
                      "Showing the details of Hare"))
        << run.output();
    ASSERT_TRUE(run.input("mousemove 900 120"));
    const Picture hare = run.shoot(picture("victory_hare_details.png"));
    const vec2 buy = GreenButtonIn(hare);
    ASSERT_GT(buy.x, 0.0f) << picture("victory_hare_details.png");
    ASSERT_TRUE(press(run,
                      "mousemove " + std::to_string(static_cast<int>(buy.x)) + " " +
                          std::to_string(static_cast<int>(buy.y)) + " click 1",
                      "Bought 1 Hare in the forest"))
        << run.output();
    Drive(d, "mousemove 640 60");

    ASSERT_TRUE(run.waitFor("Showing victory window", 180s)) << LastLines(output);
    const Picture victory = run.shootUntil(picture("victory_window.png"), ShowsTrophy);
    ASSERT_FALSE(victory.empty());
    EXPECT_TRUE(ShowsTrophy(victory)) << picture("victory_window.png");

    // "Save and exit" is the window's lowest button.
    const int saveAndExit = ButtonRowInColumn(victory, 640, 200, 700, true);
    ASSERT_GT(saveAndExit, 0) << picture("victory_window.png");
    ASSERT_TRUE(DriveUntil(d, "mousemove 640 " + std::to_string(saveAndExit) + " click 1", output,
                           "Exiting to main menu", 60s))
        << run.output();
    // The menu comes back; on the campaign map the won level is celebrated.
    if (!run.waitFor("Main menu: celebrating the completed level 0", 60s)) {
        rows = SettledMenuRows(d, output, picture("victory_menu_after.png"), 60s);
        ASSERT_GE(rows.size(), 1u) << LastLines(output);
        ASSERT_TRUE(DriveUntilCount(d, "mousemove 640 " + std::to_string(rows[0]) + " click 1", output,
                                    "Main menu: Clicked campaign", 2, 60s))
            << LastLines(output);
        ASSERT_TRUE(run.waitFor("Main menu: celebrating the completed level 0", 120s)) << LastLines(output);
    }
    run.shoot(picture("victory_map_celebration.png"));
    // The first won level brings the bubble about evolution points, over a dimmed map that shows no level's
    // details until the bubble is read: a press on it puts it away.
    // The bubble slides down from the top before it rests: its place is taken once two pictures agree,
    // or a press aimed at it mid-slide lands above the box.
    vec2 seen(-1.0f);
    const Picture bubble = run.shootUntil(picture("victory_evolution_bubble.png"), [&seen](const Picture& p) {
        const vec2 now = EvolutionBubbleIn(p);
        const bool settled = now.x > 0.0f && seen.x > 0.0f && glm::distance(now, seen) < 1.5f;
        seen = now;
        return settled;
    });
    const vec2 read = EvolutionBubbleIn(bubble);
    ASSERT_GT(read.x, 0.0f) << picture("victory_evolution_bubble.png");
    // A press that came before the interface took input is made again until the game says the bubble was
    // read (a level's details box, drawn in the bubble's colours, may take its place on the map).
    ASSERT_TRUE(DriveUntil(d,
                           "mousemove " + std::to_string(static_cast<int>(read.x)) + " " +
                               std::to_string(static_cast<int>(read.y)) + " click 1",
                           output, "Main menu: the bubble about evolution points was read", 120s))
        << LastLines(output);
    ASSERT_TRUE(run.input("mousemove 640 700"));
    run.shoot(picture("victory_bubble_read.png"));
    // The second level is open now and starts.
    ASSERT_TRUE(DriveUntil(d, "mousemove 394 502 click 1", output,
                           "Main menu: selected the level level_hunting_grounds", 60s))
        << run.output();
    ASSERT_TRUE(run.input("mousemove 640 700"));
    run.shoot(picture("victory_second_level_details.png"));
    // The map may still be celebrating, and the details still coming in, when the first presses come: the
    // press is made again until the level starts (once it has, the map and its button are gone).
    ASSERT_TRUE(DriveUntil(d, "mousemove 559 501 click 1", output,
                           "Starting level with identifier: level_hunting_grounds", 60s))
        << run.output();
    EXPECT_EQ(CountText(output, "the level level_hunting_grounds is locked"), 0);
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();

    // The win is the player's for good: the settings hold the level completed.
    rapidjson::Document document;
    document.Parse(ReadTextFile(_home + "Oakhaven/Wildmere/user_settings.json").c_str());
    ASSERT_TRUE(document.IsObject() && document.HasMember("settings"));
    UserSettings written;
    written.setupFromJSON(document["settings"]);
    EXPECT_TRUE(written.levelProgress["level_a_new_seed"].completed);
}

} // namespace
} // namespace Process
