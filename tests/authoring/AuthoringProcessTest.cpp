// Scripted runs of the authoring host. Its command line: --help prints the usage and ends well, a
// mistyped option prints it and ends badly before a window opens. The parameters editor: it filters to
// one colour, a drag on its red field changes it, the forest preview shows the new colour, and Ctrl+S
// saves a document that reads back with the change and nothing else changed; saving again asks before
// replacing it.
#include "GameProcess.h"
#include "ScriptedRunPacing.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestPaths.h"

#include "parameters/GraphJson.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace Process::Testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kEdited = "game.colors.ground.summerFill";
// The colour of kEdited in the game's document (0.32, 0.23, 0.15) as drawn.
constexpr unsigned char kOldColour[3] = {82, 59, 38};

bool IsColour(const unsigned char* p, const unsigned char* colour) {
    return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
}

// The left edge, top and bottom of the first run of `colour` at least `minimum` pixels wide in the
// columns from x0 to x1; left is -1 when there is none.
struct Swatch {
    int left = -1, top = -1, bottom = -1;
};
Swatch FindSwatch(const Picture& picture, int x0, int x1, const unsigned char* colour, int minimum) {
    Swatch run;
    for (int y = 0; y < picture.height && run.left < 0; ++y)
        for (int x = x0; x + minimum < x1; ++x) {
            int width = 0;
            while (x + width < x1 && IsColour(picture.at(x + width, y), colour)) ++width;
            if (width >= minimum) {
                run.left = x;
                run.top = y;
                break;
            }
        }
    if (run.left < 0) return run;
    run.bottom = run.top;
    while (run.bottom + 1 < picture.height && IsColour(picture.at(run.left + 3, run.bottom + 1), colour)) ++run.bottom;
    return run;
}

int ColourPixels(const Picture& picture, int x0, int x1, const unsigned char* colour) {
    return PixelsIn(picture, x0, 0, x1, picture.height, [&](const unsigned char* p) { return IsColour(p, colour); });
}

TEST(AuthoringProcessTest, HelpPrintsTheUsageAndAMistypedOptionEndsBeforeAWindowOpens) {
    if (const std::string missing = MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
    TempFolder home;
    // A display is there to open a window on: the host must not even try.
    PrivateDisplay display(home.slash());
    ASSERT_FALSE(display.name().empty());
    std::map<std::string, std::string> environment = TestEnvironment();
    environment["XDG_DATA_HOME"] = home.slash();
    environment["DISPLAY"] = display.name();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage:"},
        {{"--mode", "trees", "--asset", "elsewhere"}, 2, "wildmere_authoring: unknown argument \"--asset\""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string output = home / ("usage_" + std::to_string(i) + ".txt");
        std::vector<std::string> command{ProgramBesideTests("wildmere_authoring")};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        environment["WILDMERE_FRAME_FILE"] = FrameCountPath(output); // written once a frame is drawn
        GameProcess host(command, environment, output);
        ASSERT_TRUE(host.spawned());
        EXPECT_EQ(host.waitForExit(120s), c.status) << LastLines(output);
        const std::string said = ReadTextFile(output);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        for (const char* part :
             {"--mode MODE", "--assets FOLDER", "--export-csv FOLDER", "--import-csv FOLDER",
              "--export-table FOLDER", "--table FILE", "--overwrite"})
            EXPECT_NE(said.find(part), std::string::npos) << part;
        EXPECT_EQ(said.find("Authoring: ready"), std::string::npos) << "no window was opened";
        EXPECT_FALSE(std::filesystem::exists(FrameCountPath(output)));
    }
}

TEST(AuthoringProcessTest, ADraggedColourShowsInThePreviewAndIsSavedAndReadBack) {
    if (const std::string missing = MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
    TempFolder home;
    PrivateDisplay display(home.slash());
    ASSERT_FALSE(display.name().empty());
    const std::string output = home / "output.txt";
    std::map<std::string, std::string> environment = TestEnvironment();
    environment["ASAN_OPTIONS"] =
        environment.count("ASAN_OPTIONS") ? environment["ASAN_OPTIONS"] + ":detect_leaks=0" : "detect_leaks=0";
    environment["WILDMERE_FRAME_FILE"] = FrameCountPath(output);
    environment["WILDMERE_FRAME_RATE_LIMIT"] = kScriptedFrameRateLimit;
    environment["XDG_DATA_HOME"] = home.slash();
    environment["DISPLAY"] = display.name();
    GameProcess host({ProgramBesideTests("wildmere_authoring"), "--mode", "parameters"}, environment, output);
    ASSERT_TRUE(host.spawned());
    ASSERT_TRUE(WaitForText(output, "Authoring: ready, mode parameters", 180s)) << LastLines(output);
    ASSERT_TRUE(WaitForFrames(output, 10, 180s)) << LastLines(output);

    // The filter is the first field under the mode buttons.
    ASSERT_TRUE(Drive(display.name(), "mousemove 100 46 click 1"));
    ASSERT_TRUE(WaitForFrames(output));
    ASSERT_TRUE(Drive(display.name(), "type --delay 80 summerFill"));
    const int listRight = 700; // the list takes the left 58 % of 1280 pixels, the preview the rest
    const Picture before = ShootUntil(
        display.name(), PicturePath(home, "authoring_filtered.png"),
        [&](const Picture& p) { return FindSwatch(p, 0, listRight, kOldColour, 8).left >= 0; }, 120s);
    const Swatch swatch = FindSwatch(before, 0, listRight, kOldColour, 8);
    ASSERT_GE(swatch.left, 0) << "the colour's row did not show";
    const int previewBefore = ColourPixels(before, listRight + 50, before.width, kOldColour);
    EXPECT_GT(previewBefore, 5000) << "the preview's summer ground is the edited colour";

    // The colour field is 302 pixels wide and ends in its swatch, one frame high: red is its first part.
    const int frameHeight = swatch.bottom - swatch.top + 1;
    const int redX = swatch.left - 302 + frameHeight + 20;
    const int y = (swatch.top + swatch.bottom) / 2;
    ASSERT_TRUE(Drive(display.name(), "mousemove " + std::to_string(redX) + " " + std::to_string(y)));
    ASSERT_TRUE(WaitForFrames(output));
    ASSERT_TRUE(Drive(display.name(), "mousedown 1"));
    ASSERT_TRUE(WaitForFrames(output));
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(Drive(display.name(), "mousemove " + std::to_string(redX + 30 * step) + " " + std::to_string(y)));
        ASSERT_TRUE(WaitForFrames(output));
    }
    ASSERT_TRUE(Drive(display.name(), "mouseup 1"));
    ASSERT_TRUE(WaitForText(output, std::string("Authoring: changed ") + kEdited, 60s)) << LastLines(output);

    const Picture after = ShootUntil(
        display.name(), PicturePath(home, "authoring_edited.png"),
        [&](const Picture& p) { return ColourPixels(p, listRight + 50, p.width, kOldColour) < 50; }, 60s);
    EXPECT_LT(ColourPixels(after, listRight + 50, after.width, kOldColour), 50) << "the preview kept the old ground";
    // The new colour: the swatch's middle, redder than before, fills the preview's ground.
    const unsigned char* now = after.at(swatch.left + frameHeight / 2, y);
    const unsigned char newColour[3] = {now[0], now[1], now[2]};
    EXPECT_GT(newColour[0], kOldColour[0] + 60);
    EXPECT_EQ(newColour[1], kOldColour[1]);
    EXPECT_GT(ColourPixels(after, listRight + 50, after.width, newColour), previewBefore / 2);

    ASSERT_TRUE(HoldKeyUntil(display.name(), output, "ctrl+s", "Authoring: saved the parameter document", 60s))
        << LastLines(output);
    const std::string saved = home / "Oakhaven/Wildmere/authoring/tree_game.json";
    ASSERT_TRUE(std::filesystem::exists(saved));
    // Saving again asks first and leaves the file as it is until the question is answered.
    const auto writtenAt = std::filesystem::last_write_time(saved);
    ASSERT_TRUE(HoldKeyUntil(display.name(), output, "ctrl+s", "exists; asking before replacing it", 60s))
        << LastLines(output);
    EXPECT_EQ(std::filesystem::last_write_time(saved), writtenAt);
    EXPECT_EQ(CountText(output, "Authoring: saved the parameter document"), 1);
    ShootDisplay(display.name(), PicturePath(home, "authoring_replace_question.png"));
    uint64_t counter = 1;
    Graph original, read;
    ASSERT_EQ(LoadParameterDocument(std::string(WILDMERE_ASSET_DIR) + "/tree_game.json", counter, original), "");
    ASSERT_EQ(LoadParameterDocument(saved, counter, read), "");
    const std::vector<Parameter>& was = original.nodes.back().parameters;
    const std::vector<Parameter>& is = read.nodes.back().parameters;
    ASSERT_EQ(is.size(), was.size());
    for (size_t i = 0; i < was.size(); ++i) {
        if (was[i].name == kEdited) {
            EXPECT_NEAR(is[i].numericValue.r, newColour[0] / 255.0f, 0.01f);
            EXPECT_NEAR(is[i].numericValue.g, was[i].numericValue.g, 0.005f); // written back as 0..255
        } else {
            EXPECT_TRUE(is[i].sameContent(was[i])) << was[i].name;
        }
    }
}

} // namespace
} // namespace Process::Testing
