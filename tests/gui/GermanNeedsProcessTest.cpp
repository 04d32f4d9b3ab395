// A German player reads the needs of the wolf and looks at the adder in the real game on a display of its
// own. In a free-play meadow the player opens the animal panel, finds the wolf ("Wolf") by the search and
// opens its details: every need reads as words ("8 Waldstücke (jetzt 2)"), where the forest's width once
// showed as the raw key "statistics_ForestWidth_plural". Then the player finds the adder ("Kreuzotter"):
// its row shows a snake lying on the ground in its picture, where it once showed a line a few pixels
// long. The game tells its log what the needs read (WILDMERE_LOG_DEBUG); the pictures are kept for a look
// (WILDMERE_TEST_PICTURES).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325), its picture in the box from (84, 312) to (124, 352).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/MammalTestWorld.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

void MakeGermanMeadow(const std::string& path) {
    testing::MammalTestWorld world;
    world.scriptedMeadow(0.0f, vec2(0.0f, -200.0f), 1.0f, 200000);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, world.game()), "");
}

// The line of the game's output that tells what the kind's needs read, or empty.
std::string GermanNeedsLine(const std::string& output, const std::string& kind) {
    const std::string marker = "The needs of " + kind + ": ";
    const size_t at = output.rfind(marker);
    if (at == std::string::npos) return {};
    return output.substr(at + marker.size(), output.find('\n', at) - at - marker.size());
}

class GermanNeedsProcessTest : public AnimalPanelProcessTest {
  protected:
    void SetUp() override {
        AnimalPanelProcessTest::SetUp();
        if (IsSkipped()) return;
        writeSettings(R"("chosenLanguage": "German")");
    }
    // Opens the details of the first row the search for `text` leaves.
    static bool showDetails(GameOnOwnDisplay& run, const std::string& text, const std::string& kind) {
        return search(run, text) && press(run, "mousemove 160 325 click 1", "Showing the details of " + kind) &&
               run.waitFor("The needs of " + kind + ": ", 120s);
    }
};

// Pixels of the row's picture box above its ground strip that are not its sky: what the picture draws
// there (the adder lies mostly above the strip's edge).
int DrawnInAdderBox(const Picture& shot) {
    if (shot.empty()) return 0;
    constexpr int kLeft = 86, kTop = 316, kRight = 122, kStripTop = 336;
    const unsigned char* sky = shot.at((kLeft + kRight) / 2, kTop);
    return PixelsIn(shot, kLeft, kTop, kRight, kStripTop, [&](const unsigned char* c) {
        return std::abs(c[0] - sky[0]) + std::abs(c[1] - sky[1]) + std::abs(c[2] - sky[2]) > 60;
    });
}

TEST_F(GermanNeedsProcessTest, TheWolfsNeedsReadAsWordsAndTheAdderShowsInItsPicture) {
    MakeGermanMeadow(_forests + "Wiese.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Wiese"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Wiese", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay());

    ASSERT_TRUE(press(run, "mousemove 30 634 click 1", "Opened the animal list")) << run.output();
    ASSERT_TRUE(showDetails(run, "Wolf", "Wolf")) << run.output();
    const std::string wolf = GermanNeedsLine(run.output(), "Wolf");
    EXPECT_NE(wolf.find("Waldst\xC3\xBC" "cke"), std::string::npos) << wolf;
    EXPECT_EQ(wolf.find("statistics_"), std::string::npos) << "no raw key: " << wolf;
    EXPECT_NE(wolf.find("Reh"), std::string::npos) << "the needs are German: " << wolf;
    ShootDisplay(run.display(), PicturePath(_folder, "german_wolf_needs.png"));

    // The golden eagle's long name keeps a clear gap before its price (a picture to look at).
    ASSERT_TRUE(search(run, "Stein")) << run.output();
    run.shoot(PicturePath(_folder, "german_eagle_row.png"));

    ASSERT_TRUE(showDetails(run, "Kreuz", "Snake")) << run.output();
    EXPECT_EQ(GermanNeedsLine(run.output(), "Snake").find("statistics_"), std::string::npos);
    const Picture adder = run.shootUntil(PicturePath(_folder, "german_adder.png"),
                                         [](const Picture& shot) { return DrawnInAdderBox(shot) > 30; });
    EXPECT_GT(DrawnInAdderBox(adder), 30) << "the adder shows in its row's picture";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
