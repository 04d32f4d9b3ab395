// The real game in the languages whose glyphs are many: the main menu in Japanese and in Chinese shows
// every entry drawn (not blanks) and differently from English, and a Chinese name typed into the
// create-forest window is drawn once the fonts have the characters typed. At an interface scale of 1
// on the 1280 × 800 display the new-forest button is at (767, 120) and the create-forest window's
// name field at (700, 122), reaching from x = 452 to 938 between y = 112 and 132.
#include "GameWindowTest.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;

using MenuLanguagesProcessTest = GameWindowTest;

// How wide the pure white text is on the row y of the picture's middle (its leftmost to rightmost white
// pixel within half a line), or 0 without any.
int WhiteTextWidth(const Picture& picture, int y) {
    int left = picture.width, right = -1;
    for (int row = std::max(0, y - 12); row < std::min(picture.height, y + 12); ++row)
        for (int x = picture.width / 2 - 200; x < picture.width / 2 + 200; ++x)
            if (const unsigned char* p = picture.at(x, row); p[0] == 255 && p[1] == 255 && p[2] == 255) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

// How many pure white pixels the text on the row y of the picture's middle has: two languages' entries of
// the same width still differ in this.
int WhiteTextPixels(const Picture& picture, int y) {
    int count = 0;
    for (int row = std::max(0, y - 12); row < std::min(picture.height, y + 12); ++row)
        for (int x = picture.width / 2 - 200; x < picture.width / 2 + 200; ++x)
            if (const unsigned char* p = picture.at(x, row); p[0] == 255 && p[1] == 255 && p[2] == 255) ++count;
    return count;
}

// The main menu once it has settled (two pictures in a row show the same rows of white text: the
// glyphs a first frame lacked have arrived), in the language the settings name ("English", "Japanese",
// "ChineseSimplified").
Picture SettledMenu(const TempFolder& folder, const std::string& language, const std::string& picturePath) {
    const std::string home = folder.slash() + language + "/";
    fs::create_directories(home + "Oakhaven/Wildmere");
    WriteTextFile(home + "Oakhaven/Wildmere/user_settings.json",
                  "{\"settings\":{\"chosenLanguage\":\"" + language + "\"}}");
    GameOnOwnDisplay run(home, {});
    EXPECT_EQ(run.problem(), "");
    if (!run.problem().empty()) return {};
    EXPECT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    SettledMenuRows(run.display(), run.outputPath(), picturePath, 60s);
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    return LoadPicture(picturePath);
}

TEST_F(MenuLanguagesProcessTest, TheJapaneseAndChineseMenusDrawEveryEntry) {
    const Picture english = SettledMenu(_folder, "English", picture("menu_english.png"));
    const std::vector<int> rows = WhiteTextRows(english);
    ASSERT_EQ(rows.size(), 5u) << "campaign, free play, settings, credits and quit";
    for (const std::string language : {"Japanese", "ChineseSimplified"}) {
        const Picture menu = SettledMenu(_folder, language, picture("menu_" + language + ".png"));
        ASSERT_FALSE(menu.empty()) << language;
        // The entries stand where the English ones do. A glyph the fonts lacked would be a blank: an
        // entry drawn narrower, or not at all.
        for (size_t i = 0; i < rows.size(); ++i) {
            const int width = WhiteTextWidth(menu, rows[i]);
            EXPECT_GT(width, 30) << language << " entry " << i;
            EXPECT_NE(width, WhiteTextWidth(english, rows[i])) << language << " entry " << i << " is not English";
        }
    }
}

// Alt+X in the English menu moves to Chinese, then on through Swedish to Japanese: the frames go on
// while an atlas is built beside them (or one built ahead is taken), and once it is in place every entry
// is drawn in the language. Each switch logs how long its text took to show.
TEST_F(MenuLanguagesProcessTest, AltXDrawsTheMenuInChineseAndJapaneseOnceTheirFontsAreInPlace) {
    const std::string home = _folder.slash() + "switch/";
    fs::create_directories(home + "Oakhaven/Wildmere");
    WriteTextFile(home + "Oakhaven/Wildmere/user_settings.json", "{\"settings\":{\"chosenLanguage\":\"English\"}}");
    GameOnOwnDisplay run(home, {});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    const std::vector<int> rows =
        SettledMenuRows(run.display(), run.outputPath(), picture("switch_english.png"), 60s);
    ASSERT_EQ(rows.size(), 5u);
    const Picture english = LoadPicture(picture("switch_english.png"));

    // Held until the game answers, then let go: a press must move one language only. The answer comes in
    // the frame that sees the key; one the game has not answered once it has drawn the frames that would
    // have brought it was lost, and is let go and made again.
    const auto pressAltX = [&](int language) {
        const std::string answer = "Interface language " + std::to_string(language) + " from Alt+X";
        const int before = CountText(run.outputPath(), answer);
        bool answered = false;
        for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
            Drive(run.display(), "search --name Wildmere windowfocus keydown alt+x");
            answered =
                WaitForAnswer(run.outputPath(), [&] { return CountText(run.outputPath(), answer) > before; });
            Drive(run.display(), "keyup alt+x");
        }
        return answered;
    };
    const auto drawnInAnotherLanguage = [&](const Picture& menu, const Picture* other) {
        for (const int row : rows) {
            const int width = WhiteTextWidth(menu, row);
            if (width <= 30 || width == WhiteTextWidth(english, row)) return false;
            if (other && WhiteTextPixels(menu, row) == WhiteTextPixels(*other, row)) return false;
        }
        return true;
    };

    ASSERT_TRUE(pressAltX(1)) << run.output();
    ASSERT_TRUE(run.waitFor("Language switch to language 1: text shown", 60s)) << run.output();
    const Picture chinese = run.shootUntil(picture("switch_chinese.png"),
                                           [&](const Picture& menu) { return drawnInAnotherLanguage(menu, nullptr); });
    for (size_t i = 0; i < rows.size(); ++i) {
        const int width = WhiteTextWidth(chinese, rows[i]);
        EXPECT_GT(width, 30) << "entry " << i;
        EXPECT_NE(width, WhiteTextWidth(english, rows[i])) << "entry " << i << " is not English";
    }

    ASSERT_TRUE(pressAltX(2)) << run.output();
    ASSERT_TRUE(run.waitFor("Language switch to language 2: text shown", 60s)) << run.output();
    ASSERT_TRUE(pressAltX(3)) << run.output();
    ASSERT_TRUE(run.waitFor("Language switch to language 3: text shown", 60s)) << run.output();
    const Picture japanese = run.shootUntil(picture("switch_japanese.png"), [&](const Picture& menu) {
        return drawnInAnotherLanguage(menu, &chinese);
    });
    for (size_t i = 0; i < rows.size(); ++i) {
        const int width = WhiteTextWidth(japanese, rows[i]);
        EXPECT_GT(width, 30) << "entry " << i;
        EXPECT_NE(width, WhiteTextWidth(english, rows[i])) << "entry " << i << " is not English";
        EXPECT_NE(WhiteTextPixels(japanese, rows[i]), WhiteTextPixels(chinese, rows[i]))
            << "entry " << i << " is not Chinese";
    }
    EXPECT_EQ(CountText(run.outputPath(), "from Alt+X"), 3) << "one language a press";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

// The field's text: how far its light pixels reach across the field (0 when it shows nothing; the
// text cursor alone is a line one or two pixels wide).
int FieldTextWidth(const Picture& picture) {
    int left = 938, right = -1;
    for (int y = 112; y < 132 && y < picture.height; ++y)
        for (int x = 456; x < 938 && x < picture.width; ++x)
            if (const unsigned char* p = picture.at(x, y); p[0] > 200 && p[1] > 200 && p[2] > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

TEST_F(MenuLanguagesProcessTest, AChineseNameTypedIntoTheFieldIsDrawn) {
    GameOnOwnDisplay run(_folder.slash(), {});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Main menu: first frame", 120s)) << run.output();
    const std::vector<int> rows = SettledMenuRows(run.display(), run.outputPath(), picture("menu_main.png"), 60s);
    ASSERT_GE(rows.size(), 3u);
    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 640 " + std::to_string(rows[1]) + " click 1",
                           run.outputPath(), "Main menu: Clicked freeplay", 60s))
        << run.output();
    ASSERT_TRUE(DriveUntil(run.display(), "mousemove 767 120 click 1", run.outputPath(),
                           "Main menu: opened the create-forest window", 60s))
        << run.output();

    // The proposed name goes; the field is empty: all of it selected and erased, each key held over frames
    // of the game's own (a key pressed and let go within one frame is not seen). A click a busy game
    // missed leaves the field without the keys, so each round clicks into it again (behind its text); the
    // keys go once the game has drawn the click (it has taken the field).
    bool emptied = false;
    for (int round = 0; round < 5 && !emptied; ++round) {
        ASSERT_TRUE(run.input("mousemove 700 122 click 1"));
        ASSERT_TRUE(HoldKey(run.display(), run.outputPath(), "ctrl+a"));
        ASSERT_TRUE(HoldKey(run.display(), run.outputPath(), "BackSpace"));
        emptied = FieldTextWidth(run.shoot(picture("create_forest_empty.png"))) <= 2;
    }
    ASSERT_LE(FieldTextWidth(LoadPicture(picture("create_forest_empty.png"))), 2) << "the field was emptied";

    // "A new forest": the fonts have none of these characters until a text asks for them. Each is typed
    // until the game reports it missing. A character outside the keyboard's layout is typed through a
    // key mapped for it alone, and a game slow to read its input may find the mapping gone: a space
    // typed after it keeps the mapping for the delay, long enough for a frame of a game on two loaded
    // cores. One typed twice only makes the name longer.
    const std::pair<std::string, std::string> name[] = {{"\xE6\x96\xB0", "0x65B0"},
                                                        {"\xE7\x9A\x84", "0x7684"},
                                                        {"\xE6\xA3\xAE", "0x68EE"},
                                                        {"\xE6\x9E\x97", "0x6797"}};
    for (const auto& [character, code] : name)
        ASSERT_TRUE(PressUntilMore(run.display(), run.outputPath(), "type --delay 1500 '" + character + " '",
                                   "character: " + code, 5, 30s))
            << "the typed character " << code << " reached the fonts\n"
            << run.output();
    // A blank in a glyph's place would leave a gap before the cursor: four ideographs, each followed by
    // a space, reach some 80 pixels; three and the cursor some 64.
    int width = 0;
    const auto drawn = std::chrono::steady_clock::now() + 60s;
    while (width < 76 && std::chrono::steady_clock::now() < drawn)
        width = FieldTextWidth(ShootDisplay(run.display(), picture("create_forest_chinese_name.png")));
    EXPECT_GE(width, 76) << "the typed characters are drawn in the field, not left blank";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
