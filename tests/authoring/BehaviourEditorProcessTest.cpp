// The behaviour-tree editor as its user meets it: the authoring program on a display of its own,
// driven with the pointer and the keyboard. It opens the fly agaric's tree, selects a node, edits its
// script, sees the preview's mushroom change, undoes, saves to a new file and reads it back.
#include "GameProcess.h"
#include "ScriptedRunPacing.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "tools/authoring/behaviour_editor/BehaviourEditor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace Process {
namespace {

using namespace std::chrono_literals;
using Testing::Drive;
using Testing::HoldKey;
using Testing::Picture;
using Testing::WaitForText;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

// The last place the editor announced for an item.
Rect ItemRect(const std::string& output, const std::string& name) {
    const std::string text = Testing::ReadTextFile(output);
    const std::regex line("item '" + name + "' at (-?[0-9.]+) (-?[0-9.]+) size ([0-9.]+) ([0-9.]+)");
    Rect rect;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        rect = {static_cast<int>(std::stof((*it)[1])), static_cast<int>(std::stof((*it)[2])),
                static_cast<int>(std::stof((*it)[3])), static_cast<int>(std::stof((*it)[4]))};
    return rect;
}

// The highest row of the preview holding the fly agaric cap's red, or -1.
int CapTop(const Picture& picture, const Rect& preview) {
    for (int y = preview.y; y < std::min(picture.height, preview.y + preview.height); ++y)
        for (int x = preview.x; x < std::min(picture.width, preview.x + preview.width); ++x) {
            const unsigned char* p = picture.at(x, y);
            if (p[0] > 150 && p[1] < 90 && p[2] < 90) return y;
        }
    return -1;
}

class BehaviourEditorProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = Testing::MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
        display = std::make_unique<Testing::PrivateDisplay>(home.path() + "/");
        ASSERT_FALSE(display->name().empty()) << "the test's own display did not start";
        output = home / "output.txt";
        std::map<std::string, std::string> environment = Testing::TestEnvironment();
        environment["XDG_DATA_HOME"] = home.path() + "/";
        environment["DISPLAY"] = display->name();
        environment["WILDMERE_FRAME_FILE"] = Testing::FrameCountPath(output);
        environment["WILDMERE_FRAME_RATE_LIMIT"] = Testing::kScriptedFrameRateLimit;
        program = std::make_unique<Testing::GameProcess>(
            std::vector<std::string>{Testing::ProgramBesideTests("wildmere_authoring"), "--mode", "trees"}, environment,
            output);
        ASSERT_TRUE(program->spawned());
        ASSERT_TRUE(WaitForText(output, "item 'preview'", 180s)) << Testing::LastLines(output);
        ASSERT_TRUE(Testing::WaitForFrames(output));
    }
    void TearDown() override {
        if (program) program->signal(SIGTERM);
    }

    // Clicks the middle of a named item and waits for the frames that take it.
    void click(const std::string& item, int dx = 0, int dy = 0) {
        const Rect rect = ItemRect(output, item);
        ASSERT_GT(rect.width, 0) << item << " was never drawn";
        clickAt(rect.centreX() + dx, rect.centreY() + dy);
    }
    void clickAt(int x, int y) {
        ASSERT_TRUE(Drive(display->name(), "mousemove " + std::to_string(x) + " " + std::to_string(y)));
        ASSERT_TRUE(Testing::WaitForFrames(output, 2));
        ASSERT_TRUE(Drive(display->name(), "mousedown 1"));
        ASSERT_TRUE(Testing::WaitForFrames(output, 2));
        ASSERT_TRUE(Drive(display->name(), "mouseup 1"));
        ASSERT_TRUE(Testing::WaitForFrames(output));
    }
    // Replaces the text of a field: all of it selected, then typed.
    // `fromLeft`: clicks that far into the item rather than its middle (a number field's buttons
    // and label sit right of its text).
    void typeInto(const std::string& item, const std::string& text, int fromLeft = -1) {
        const Rect rect = ItemRect(output, item);
        if (fromLeft >= 0) click(item, fromLeft - rect.width / 2);
        else click(item);
        ASSERT_TRUE(HoldKey(display->name(), output, "ctrl+a"));
        ASSERT_TRUE(Drive(display->name(), "type --delay 30 '" + text + "'"));
        ASSERT_TRUE(Testing::WaitForFrames(output));
    }
    int count(const std::string& text) const { return Testing::CountText(output, text); }
    // The preview once the tree has grown the stem again.
    Picture grownPreview(const std::string& name, int grownBefore) {
        EXPECT_TRUE(Testing::WaitForCount(output, "preview grown", grownBefore + 1, 240s)) << Testing::LastLines(output);
        return Testing::ShootDisplay(display->name(), Testing::PicturePath(home, "behaviour_editor_" + name));
    }

    Testing::TempFolder home;
    std::unique_ptr<Testing::PrivateDisplay> display;
    std::string output;
    std::unique_ptr<Testing::GameProcess> program;
};

TEST_F(BehaviourEditorProcessTest, EditsTheFlyAgaricTreeWatchesItGrowUndoesAndSavesACopy) {
    typeInto("ticks", "30", 15);
    ASSERT_TRUE(WaitForText(output, "ticks a frame: 30", 60s)) << Testing::LastLines(output);
    typeInto("file field", "behavior_trees/fly_agaric.json");
    int grown = count("preview grown");
    click("open");
    ASSERT_TRUE(WaitForText(output, "opened '", 60s)) << Testing::LastLines(output);
    const Picture before = grownPreview("before.png", grown);
    const Rect preview = ItemRect(output, "preview");
    const int capBefore = CapTop(before, preview);
    ASSERT_GE(capBefore, 0) << "the fly agaric's cap shows in the preview (before.png)";

    // The node "Stem rises" in the graph, found where the editor lays it out.
    BehaviorTreeContext context;
    std::shared_ptr<BehaviorTree> tree =
        LoadBehaviorTree(context, std::string(WILDMERE_ASSET_DIR) + "/behavior_trees/fly_agaric.json", "");
    ASSERT_TRUE(tree);
    const Rect graph = ItemRect(output, "graph");
    const std::vector<BehaviourGraphBox> boxes = LayoutBehaviourGraph(*tree, static_cast<float>(graph.width));
    ASSERT_EQ(boxes[2].node->name, "Stem rises");
    const int nodeX = graph.x + static_cast<int>(boxes[2].position.x + kGraphBoxWidth / 2);
    const int nodeY = graph.y + static_cast<int>(boxes[2].position.y + kGraphBoxHeight / 2);
    clickAt(nodeX, nodeY);
    ASSERT_TRUE(WaitForText(output, "selected [0,1]", 60s)) << Testing::LastLines(output);

    // The stem stops rising at 30 instead of 75: the cap sits much lower.
    ASSERT_TRUE(WaitForText(output, "item 'On Update'", 60s));
    click("On Update");
    ASSERT_TRUE(HoldKey(display->name(), output, "ctrl+End"));
    ASSERT_TRUE(HoldKey(display->name(), output, "Return"));
    grown = count("preview grown");
    ASSERT_TRUE(Drive(display->name(), "type --delay 30 'if (height > 30) { result = Success }'"));
    ASSERT_TRUE(WaitForText(output, "edited [0,1]", 60s)) << Testing::LastLines(output);
    clickAt(nodeX, nodeY); // leaves the script box, so that the keys act on the tree
    Picture edited;
    ASSERT_TRUE(Testing::WaitUntil(
        [&] {
            edited = grownPreview("edited.png", grown);
            grown = count("preview grown");
            return CapTop(edited, preview) > capBefore + 30;
        },
        300s))
        << "the shorter stem shows (edited.png): cap at " << CapTop(edited, preview) << ", before " << capBefore;
    std::printf("cap top before %d, after the edit %d\n", capBefore, CapTop(edited, preview));

    grown = count("preview grown");
    ASSERT_TRUE(Testing::HoldKeyUntil(display->name(), output, "ctrl+z", "undo (", 60s)) << Testing::LastLines(output);
    const Picture undone = grownPreview("undone.png", grown);
    EXPECT_NEAR(CapTop(undone, preview), capBefore, 3) << "undo brings the tall stem back (undone.png)";

    // Saved as a new file in the user's folder, it reads back as the tree that was opened.
    const std::string copyPath = home.path() + "/Oakhaven/Wildmere/trees/fly_agaric_copy.json";
    typeInto("file field", copyPath);
    click("save as");
    ASSERT_TRUE(WaitForText(output, "saved '" + copyPath + "'", 60s)) << Testing::LastLines(output);
    BehaviorTreeContext readContext;
    std::shared_ptr<BehaviorTree> copy = LoadBehaviorTree(readContext, copyPath, "");
    ASSERT_TRUE(copy) << readContext.errorText;
    EXPECT_EQ(TreeFileText(*copy), TreeFileText(*tree));
    click("open");
    ASSERT_TRUE(WaitForText(output, "opened '" + copyPath + "'", 60s)) << Testing::LastLines(output);

    // Saving over it again from the field asks first.
    typeInto("file field", "behavior_trees/fly_agaric.json");
    click("save as");
    ASSERT_TRUE(WaitForText(output, "item 'replace'", 60s)) << Testing::LastLines(output);
    Testing::ShootDisplay(display->name(), Testing::PicturePath(home, "behaviour_editor_replace.png"));
}

} // namespace
} // namespace Process
