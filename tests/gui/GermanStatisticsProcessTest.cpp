// A German player opens the statistics window of a forest in the real game on a display of its own: every
// word the window shows (the column of the player's clicks, the rows, and the names in the breakdowns,
// where the deer's droppings once read "Click: 7 GP") is the German text of its key, never an English
// text and never a raw key. The game tells its log what the window shows (WILDMERE_LOG_DEBUG), each
// word after its key; the pictures, the window and a breakdown, are kept for a look
// (WILDMERE_TEST_PICTURES).
//
// The forest's deer made the most profit, so its column comes first: at an interface scale of 1 on the
// 1280 × 800 display it stands from x = 50 to 280, the row of the points its droppings earned at y = 340.
#include "GameProcess.h"
#include "TestPaths.h"
#include "entities/mammals/MammalTestWorld.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"
#include "text/Localization.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;
using K = BPHistoryType;
using A = Activity;

// A meadow whose statistics hold what a played forest collects: points earned by clicks and on their
// own, seeds sown by themselves with a bonus, and a piece of forest bought.
void MakeForestWithStatistics(const std::string& path) {
    testing::MammalTestWorld world;
    world.scriptedMeadow(0.0f, vec2(0.0f, -200.0f), 1.0f, 5000);
    auto& stats = world.game().world.entityStats;
    EntityStats& deer = stats[T::Deer];
    deer.entries[K::BPProfit].value = 19;
    deer.entries[K::BPGained].value = 19;
    deer.entries[K::BPGained].entries[A::Poop] = {19, {{T::Click, 7}, {T::Automatic, 12}}};
    deer.entries[K::NumberOf].value = 5;
    deer.entries[K::NumberOf].entries[A::Poop] = {5, {{T::Click, 2}, {T::Automatic, 3}}};
    EntityStats& clicks = stats[T::Click];
    clicks.entries[K::BPProfit].value = 7;
    clicks.entries[K::BPGained].value = 7;
    clicks.entries[K::BPGained].entries[A::Poop] = {7, {{T::Deer, 7}}};
    EntityStats& birch = stats[T::Birch];
    birch.entries[K::BPProfit].value = 4;
    birch.entries[K::BPGained].value = 4;
    birch.entries[K::BPGained].entries[A::ReleaseSeed] = {4, {{T::AutoReproduction, 3}, {T::Bonus, 1}}};
    EntityStats& expand = stats[T::ExpandForest];
    expand.entries[K::BPProfit].value = -300;
    expand.entries[K::BPSpent].value = 300;
    expand.entries[K::BPSpent].entries[A::Use].value = 300;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, world.game()), "");
}

// The (key, word) pairs of the game's last line about what the statistics window shows.
std::vector<std::pair<std::string, std::string>> ShownWords(const std::string& output) {
    const std::string marker = "The statistics window shows: ";
    const size_t at = output.rfind(marker);
    if (at == std::string::npos) return {};
    const std::string line = output.substr(at + marker.size(), output.find('\n', at) - at - marker.size());
    std::vector<std::pair<std::string, std::string>> words;
    for (size_t start = 0; start < line.size();) {
        const size_t end = line.find(" | ", start);
        const std::string item =
            line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t equals = item.find('=');
        if (equals != std::string::npos) words.emplace_back(item.substr(0, equals), item.substr(equals + 1));
        if (end == std::string::npos) break;
        start = end + 3;
    }
    return words;
}

class GermanStatisticsProcessTest : public AnimalPanelProcessTest {
  protected:
    void SetUp() override {
        AnimalPanelProcessTest::SetUp();
        if (IsSkipped()) return;
        writeSettings(R"("chosenLanguage": "German")");
    }
};

TEST_F(GermanStatisticsProcessTest, EveryWordOfTheStatisticsIsGerman) {
    MakeForestWithStatistics(_forests + "Statistik.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Statistik"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitForPlay());
    const std::string& d = run.display();
    const std::string& output = run.outputPath();
    ASSERT_TRUE(HoldKeyUntil(d, output, "Escape", "Opened the in-game menu", 60s)) << LastLines(output);
    const std::vector<int> rows =
        SettledMenuRows(d, output, PicturePath(_folder, "german_statistics_menu.png"), 60s);
    ASSERT_EQ(rows.size(), 6u) << "resume, save, save as, settings, statistics and exit";
    ASSERT_TRUE(DriveUntil(d, "mousemove 640 " + std::to_string(rows[4]) + " click 1", output,
                           "Showing global statistics window", 60s))
        << LastLines(output);
    ASSERT_TRUE(run.waitFor("The statistics window shows: ", 60s)) << LastLines(output);

    Localization table;
    ASSERT_TRUE(table.setup(std::string(WILDMERE_SOURCE_DIR) + "/assets/localization.tsv"));
    const auto words = ShownWords(run.output());
    ASSERT_GE(words.size(), 20u) << run.output();
    bool clickColumn = false;
    for (const auto& [key, word] : words) {
        const char* german = table.textIn(Language::German, key.c_str());
        EXPECT_NE(german, nullptr) << "'" << key << "' shows '" << word << "', which is no German text";
        if (german != nullptr) EXPECT_EQ(word, german) << key;
        clickColumn = clickColumn || (key == "Click" && word == "Deine Klicks");
    }
    EXPECT_TRUE(clickColumn) << "the column of the player's clicks is named in German";

    ASSERT_FALSE(run.shoot(PicturePath(_folder, "german_statistics.png")).empty());
    // Over the deer's droppings, the breakdown by clicks and by the deer on its own.
    ASSERT_TRUE(Drive(d, "mousemove 160 340"));
    WaitForFrames(output);
    ASSERT_FALSE(run.shoot(PicturePath(_folder, "german_statistics_breakdown.png")).empty());

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
