// A new player in the real game, on a display of its own: the first level opens with its welcome
// notice and the hint about placing, a planted birch brings the next hint, and closing the window keeps
// everything played (the level resumes with its birch, without a second welcome). Alt+X walks all nine
// languages one press at a time, and SIGTERM during a level saves it too. The pictures are kept for a
// look when WILDMERE_TEST_PICTURES names a folder.
#include "GameProcess.h"
#include "GameWindowTest.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestWorld.h"
#include "display/WindowClose.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

// Pixels of the notices' dark box (0x21 grey, 0x32 under the pointer) in the rectangle.
int NoticeBoxPixels(const Picture& picture, int x0, int y0, int x1, int y1) {
    return PixelsIn(picture, x0, y0, x1, y1, [](const unsigned char* p) {
        return p[0] == p[1] && p[1] == p[2] && (p[0] == 0x21 || p[0] == 0x32);
    });
}

// Birches in a save of the first level.
int BirchesIn(const std::string& save) {
    testing::TestWorld world;
    world.flatGround(0.0f);
    const std::string error = LoadWorldFromFile(save, world.game());
    EXPECT_EQ(error, "") << save;
    return error.empty() ? world.count(EntityType::Birch) : -1;
}

class NewPlayerProcessTest : public GameWindowTest {
  protected:
    std::string _save = _home + "Oakhaven/Wildmere/campaign/level_a_new_seed.zip";
};

TEST_F(NewPlayerProcessTest, TheWelcomeAndTheHintsShowAndClosingTheWindowKeepsTheLevel) {
    {
        GameOnOwnDisplay run(_home,
                             {{"WILDMERE_START_LEVEL", "level_a_new_seed"}, {"WILDMERE_ARM", "Birch"}});
        ASSERT_EQ(run.problem(), "");
        ASSERT_TRUE(run.waitFor("Welcome notice of level_a_new_seed", 120s)) << run.output();
        ASSERT_TRUE(run.waitFor("Showing the hints: place_on_ground", 60s)) << run.output();
        // The notice stands over the middle of the view, the narrator beside it. It opens in the level's
        // first frame and is laid out in the frames after, which a busy machine draws seconds later:
        // pictures are taken until one shows it.
        const auto noticeShows = [](const Picture& p) {
            return NoticeBoxPixels(p, 440, 200, 840, 600) > 20000;
        };
        const Picture welcome =
            run.shootUntil(PicturePath(_folder, "new_player_welcome.png"), noticeShows, 120s);
        ASSERT_FALSE(welcome.empty());
        EXPECT_GT(NoticeBoxPixels(welcome, 440, 200, 840, 600), 20000)
            << PicturePath(_folder, "new_player_welcome.png");

        // A plain click on the sky closes the notice; the hint about placing stays until a plant is placed.
        ASSERT_TRUE(run.onWorld(vec2(900.0f, 70.0f)));
        ASSERT_TRUE(DriveUntil(run.display(), "mousemove 900 70 click 1", run.outputPath(),
                               "A click on the world closed 1 open popup", 60s))
            << run.output();
        // Pictures of the frames drawn after the click, until one shows the notice gone.
        const auto noticeGone = [](const Picture& p) {
            return NoticeBoxPixels(p, 440, 200, 840, 600) < 2000;
        };
        const Picture hint = run.shootUntil(PicturePath(_folder, "new_player_place_hint.png"), noticeGone);
        ASSERT_FALSE(hint.empty());
        EXPECT_LT(NoticeBoxPixels(hint, 440, 200, 840, 600), 2000) << "the notice is closed";

        ColumnPress press;
        press.x = 700;
        press.success = "Placed Birch";
        press.failure = "Placing Birch refused";
        ASSERT_TRUE(PressDownColumn(run.display(), run.outputPath(), press)) << run.output();
        // Then moving the view (where the level put the view at its start is no move of the player's),
        // and after a pan with the keyboard, zooming it.
        ASSERT_TRUE(run.waitFor("Showing the hints: move_camera", 60s)) << run.output();
        ShootDisplay(run.display(), PicturePath(_folder, "new_player_view_hint.png"));
        const bool zoomHint = DriveUntil(run.display(), "search --name Wildmere windowfocus keydown Right",
                                         run.outputPath(), "Showing the hints: zoom_camera", 60s);
        ASSERT_TRUE(Drive(run.display(), "keyup Right"));
        ASSERT_TRUE(zoomHint) << run.output();

        // Played on a while, then the window is closed the way a window manager's close button does.
        const int seconds = CountText(run.outputPath(), "Speed 1: effective speed");
        ASSERT_TRUE(WaitForCount(run.outputPath(), "Speed 1: effective speed", seconds + 2, 60s));
        ASSERT_GE(AskWindowToClose(run.display(), "Wildmere"), 1);
        ASSERT_EQ(run.game().waitForExit(60s), 0) << run.output();
        const std::string output = run.output();
        EXPECT_NE(output.find("Saving the game before closing"), std::string::npos) << output;
        EXPECT_NE(output.find("Saved the game before closing"), std::string::npos) << output;
    }
    ASSERT_TRUE(fs::exists(_save));
    EXPECT_EQ(BirchesIn(_save), 1) << "the birch planted after the last save is kept";

    // Back in the level: its save resumes, and its world does not welcome again.
    GameOnOwnDisplay again(_home, {{"WILDMERE_START_LEVEL", "level_a_new_seed"}});
    ASSERT_EQ(again.problem(), "");
    ASSERT_TRUE(again.waitFor("Starting level with identifier: level_a_new_seed", 120s)) << again.output();
    ASSERT_TRUE(WaitForCount(again.outputPath(), "Speed 1: effective speed", 2, 60s)) << again.output();
    EXPECT_EQ(again.output().find("Welcome notice"), std::string::npos) << again.output();
    ShootDisplay(again.display(), PicturePath(_folder, "new_player_resumed.png"));
    again.game().signal(SIGTERM);
    EXPECT_EQ(again.game().waitForExit(60s), 0) << again.output();
    EXPECT_EQ(BirchesIn(_save), 1);
}

TEST_F(NewPlayerProcessTest, AltXWalksTheNineLanguagesOnePressEachAndTerminatingSavesTheLevel) {
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "level_a_new_seed"}, {"WILDMERE_ARM", "Birch"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Welcome notice of level_a_new_seed", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay());
    ColumnPress press;
    press.x = 700;
    press.success = "Placed Birch";
    press.failure = "Placing Birch refused";
    ASSERT_TRUE(PressDownColumn(run.display(), run.outputPath(), press)) << run.output();

    // Each press is held until the game has answered it: a key still down over the slow first frame of
    // a language whose glyphs are being loaded must not count twice.
    const char* const names[9] = {"english", "chinese", "swedish", "japanese",  "french",
                                  "german",  "russian", "spanish", "portuguese"};
    for (int press = 1; press <= 9; ++press) {
        const int language = press % 9;
        const std::string answer = "Interface language " + std::to_string(language) + " from Alt+X";
        // The answer comes in the frame that sees the key: a press the game has not answered once it has
        // drawn the frames that would have brought it was lost (a loaded machine's X server), and is let
        // go and made again. An answered one is held on over more frames, as a slow finger would: it
        // must never move two languages.
        const int before = CountText(run.outputPath(), answer);
        bool answered = false;
        for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
            ASSERT_TRUE(Drive(run.display(), "search --name Wildmere windowfocus keydown alt+x"));
            answered =
                WaitForAnswer(run.outputPath(), [&] { return CountText(run.outputPath(), answer) > before; });
            if (answered) WaitForFrames(run.outputPath(), kFramesToAnswer);
            ASSERT_TRUE(Drive(run.display(), "keyup alt+x"));
        }
        ASSERT_TRUE(answered) << "press " << press << ": " << run.output();
        EXPECT_EQ(CountText(run.outputPath(), "from Alt+X"), press) << "one language a press";
        if (language == 1 || language == 3 || language == 6) {
            ASSERT_TRUE(
                run.waitFor("Language switch to language " + std::to_string(language) + ": text shown", 120s))
                << run.output();
            run.shoot(PicturePath(_folder, std::string("language_") + names[language] + ".png"));
        }
    }

    // Terminated mid-level: the level is saved first, with the birch.
    run.game().signal(SIGTERM);
    ASSERT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_NE(run.output().find("Saved the game before closing"), std::string::npos) << run.output();
    ASSERT_TRUE(fs::exists(_save));
    EXPECT_EQ(BirchesIn(_save), 1);
}

} // namespace
} // namespace Process
