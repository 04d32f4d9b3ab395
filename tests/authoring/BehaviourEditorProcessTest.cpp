// The behaviour-tree editor as its user meets it: the authoring program on a display of its own,
// driven with the pointer and the keyboard. It opens the fly agaric's tree from the File menu, selects
// a node, edits its script, sees the preview's mushroom change and undoes; sets the root Sequence to
// no children and sees its two default children come; has Reset bring the file's tree back; saves to
// a new file, reads it back, and is asked before a save would replace another file. A child tree saved
// under the main tree's file name keeps a window of its own.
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

// Whether the picture shows a box of the graph at each place the layout gives the tree's nodes: the
// grey of a box's fill a few pixels below its top edge, in the middle, above its label.
bool ShowsBoxesOf(const Picture& picture, const Rect& graph, const BehaviorTree& tree) {
    for (const BehaviourGraphBox& box : LayoutBehaviourGraph(tree, static_cast<float>(graph.width))) {
        const int x = graph.x + static_cast<int>(box.position.x + kGraphBoxWidth / 2);
        const int y = graph.y + static_cast<int>(box.position.y) + 5;
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
        const unsigned char* p = picture.at(x, y);
        const bool grey = p[0] == p[1] && p[1] == p[2] && p[0] >= 50 && p[0] <= 120;
        if (!grey) return false;
    }
    return true;
}

class BehaviourEditorProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = Testing::MissingDisplayTools(); !missing.empty())
            GTEST_SKIP() << missing;
        display = std::make_unique<Testing::PrivateDisplay>(home.path() + "/");
        ASSERT_FALSE(display->name().empty()) << "the test's own display did not start";
        output = home / "output.txt";
        std::map<std::string, std::string> environment = Testing::TestEnvironment();
        environment["XDG_DATA_HOME"] = home.path() + "/";
        environment["DISPLAY"] = display->name();
        environment["WILDMERE_FRAME_FILE"] = Testing::FrameCountPath(output);
        environment["WILDMERE_FRAME_RATE_LIMIT"] = Testing::kScriptedFrameRateLimit;
        program = std::make_unique<Testing::GameProcess>(
            std::vector<std::string>{Testing::ProgramBesideTests("wildmere_authoring"), "--mode", "trees"},
            environment, output);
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
        if (fromLeft >= 0)
            click(item, fromLeft - rect.width / 2);
        else
            click(item);
        ASSERT_TRUE(HoldKey(display->name(), output, "ctrl+a"));
        ASSERT_TRUE(Drive(display->name(), "type --delay 30 '" + text + "'"));
        ASSERT_TRUE(Testing::WaitForFrames(output));
    }
    // An item of a tree window's File menu ("Open", "Save as"): the menu opened, then the item. The
    // main tree's menu by default; `window` 1 for the first child tree's.
    void fileMenu(const std::string& item, int window = 0) {
        const std::string menu = window > 0 ? "menu " + std::to_string(window) + " " : "menu ";
        askedBefore = count("asking for a file");
        ASSERT_TRUE(WaitForText(output, "item '" + menu + "File'", 60s)) << Testing::LastLines(output);
        click(menu + "File");
        ASSERT_TRUE(WaitForText(output, "item '" + menu + item + "'", 60s)) << Testing::LastLines(output);
        click(menu + item);
    }
    // Clicks the box of the node at `path` in the main tree's graph, laid out as the editor lays it.
    void clickNode(const BehaviorTree& tree, const BehaviourNodePath& path) {
        const Rect graph = ItemRect(output, "graph");
        for (const BehaviourGraphBox& box : LayoutBehaviourGraph(tree, static_cast<float>(graph.width)))
            if (box.path == path)
                return clickAt(graph.x + static_cast<int>(box.position.x + kGraphBoxWidth / 2),
                               graph.y + static_cast<int>(box.position.y + kGraphBoxHeight / 2));
        FAIL() << "no node at that path";
    }
    // A path typed into the chooser, once it shows; typed again until the chooser has it whole.
    void typeChoice(const std::string& path) {
        ASSERT_TRUE(Testing::WaitForCount(output, "asking for a file", askedBefore + 1, 60s));
        ASSERT_TRUE(WaitForText(output, "item 'chooser ok'", 60s)) << Testing::LastLines(output);
        const std::string line = "chooser field: " + path + "\n";
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = count(line);
            typeInto("chooser field", path);
            if (Testing::WaitForCount(output, line, before + 1, 30s)) return;
        }
        FAIL() << "the chooser never held " << path << "\n" << Testing::LastLines(output);
    }
    // The chooser's answer: a path typed into it, then its button; waits for the line it brings.
    void choose(const std::string& path, const std::string& expected) {
        typeChoice(path);
        click("chooser ok");
        ASSERT_TRUE(WaitForText(output, expected, 60s)) << Testing::LastLines(output);
    }
    int count(const std::string& text) const { return Testing::CountText(output, text); }
    // The preview once the tree has grown the stem again.
    Picture grownPreview(const std::string& name, int grownBefore) {
        EXPECT_TRUE(Testing::WaitForCount(output, "preview grown", grownBefore + 1, 240s))
            << Testing::LastLines(output);
        return Testing::ShootDisplay(display->name(), Testing::PicturePath(home, "behaviour_editor_" + name));
    }

    Testing::TempFolder home;
    std::unique_ptr<Testing::PrivateDisplay> display;
    std::string output;
    std::unique_ptr<Testing::GameProcess> program;
    int askedBefore = 0; // the chooser's questions before the last File menu item
};

TEST_F(BehaviourEditorProcessTest, EditsTheFlyAgaricTreeResetsItFromItsFileAndSavesACopy) {
    typeInto("ticks", "30", 15);
    ASSERT_TRUE(WaitForText(output, "ticks a frame: 30", 60s)) << Testing::LastLines(output);
    int grown = count("preview grown");
    fileMenu("Open");
    choose("behavior_trees/fly_agaric.json", "Opened '");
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
    auto clickBox = [&](const BehaviourGraphBox& box) {
        clickAt(graph.x + static_cast<int>(box.position.x + kGraphBoxWidth / 2),
                graph.y + static_cast<int>(box.position.y + kGraphBoxHeight / 2));
    };
    clickBox(boxes[2]);
    ASSERT_TRUE(WaitForText(output, "selected [0,1]", 60s)) << Testing::LastLines(output);

    // The stem stops rising at 30 instead of 75: the cap sits much lower.
    ASSERT_TRUE(WaitForText(output, "item 'On Update'", 60s));
    click("On Update");
    ASSERT_TRUE(HoldKey(display->name(), output, "ctrl+End"));
    ASSERT_TRUE(HoldKey(display->name(), output, "Return"));
    grown = count("preview grown");
    ASSERT_TRUE(Drive(display->name(), "type --delay 30 'if (height > 30) { result = Success }'"));
    ASSERT_TRUE(WaitForText(output, "edited [0,1]", 60s)) << Testing::LastLines(output);
    clickBox(boxes[2]); // leaves the script box, so that the keys act on the tree
    Picture edited;
    ASSERT_TRUE(Testing::WaitUntil(
        [&] {
            edited = grownPreview("edited.png", grown);
            grown = count("preview grown");
            return CapTop(edited, preview) > capBefore + 30;
        },
        300s))
        << "the shorter stem shows (edited.png): cap at " << CapTop(edited, preview) << ", before "
        << capBefore;
    std::printf("cap top before %d, after the edit %d\n", capBefore, CapTop(edited, preview));

    grown = count("preview grown");
    ASSERT_TRUE(Testing::HoldKeyUntil(display->name(), output, "ctrl+z", "JUST FINISHED UNDO", 60s))
        << Testing::LastLines(output);
    const Picture undone = grownPreview("undone.png", grown);
    EXPECT_NEAR(CapTop(undone, preview), capBefore, 3) << "undo brings the tall stem back (undone.png)";

    // The root Sequence set to no children: the inspector gives it its two default children at once.
    clickBox(boxes[0]);
    ASSERT_TRUE(WaitForText(output, "selected [0] ", 60s)) << Testing::LastLines(output);
    ASSERT_TRUE(WaitForText(output, "item 'Child Count'", 60s)) << Testing::LastLines(output);
    typeInto("Child Count", "0", 15);
    ASSERT_TRUE(HoldKey(display->name(), output, "Return")); // the count is entered
    ASSERT_TRUE(WaitForText(output, "[0] now has 2 children", 60s)) << Testing::LastLines(output);
    BehaviorTree twoDefaults = *tree;
    twoDefaults.rootNode.children.assign(2, BehaviorNode());
    const Picture defaults = Testing::ShootUntil(
        display->name(), output, Testing::PicturePath(home, "behaviour_editor_two_defaults.png"),
        [&](const Picture& picture) { return ShowsBoxesOf(picture, graph, twoDefaults); }, 60s);
    EXPECT_TRUE(ShowsBoxesOf(defaults, graph, twoDefaults))
        << "the root and its two new children (two_defaults.png)";

    // Reset reads the file again: its four children are back, and the edit is given up.
    click("reset");
    ASSERT_TRUE(WaitForText(output, "reset: read again", 60s)) << Testing::LastLines(output);
    const Picture reset = Testing::ShootUntil(
        display->name(), output, Testing::PicturePath(home, "behaviour_editor_reset.png"),
        [&](const Picture& picture) { return ShowsBoxesOf(picture, graph, *tree); }, 60s);
    EXPECT_TRUE(ShowsBoxesOf(reset, graph, *tree)) << "the file's five nodes (reset.png)";
    click("play");
    ASSERT_TRUE(WaitForText(output, "playing", 60s)) << Testing::LastLines(output);

    // Saved as a new file in the user's folder, it reads back as the tree that was opened.
    const std::string copyPath = home.path() + "/Oakhaven/Wildmere/trees/fly_agaric_copy.json";
    fileMenu("Save as");
    choose(copyPath, "Saved '" + copyPath + "'");
    BehaviorTreeContext readContext;
    std::shared_ptr<BehaviorTree> copy = LoadBehaviorTree(readContext, copyPath, "");
    ASSERT_TRUE(copy) << readContext.errorText;
    EXPECT_EQ(TreeFileText(*copy), TreeFileText(*tree));
    fileMenu("Open");
    choose(copyPath, "Opened '" + copyPath + "'");

    // Saving over another file asks first.
    fileMenu("Save as");
    typeChoice("behavior_trees/fly_agaric.json");
    click("chooser ok");
    ASSERT_TRUE(WaitForText(output, "item 'chooser replace'", 60s)) << Testing::LastLines(output);
    Testing::ShootDisplay(display->name(), Testing::PicturePath(home, "behaviour_editor_replace.png"));
}

// Two trees whose window titles read the same: the cow parsley's umbel, opened from its node, saved in
// the user's folder as "cow_parsley.json" while the game's cow parsley is the main tree. Each keeps its
// window, and each window shows its own tree.
TEST_F(BehaviourEditorProcessTest, AChildTreeSavedUnderTheMainTreesFileNameKeepsItsOwnWindow) {
    fileMenu("Open");
    choose("behavior_trees/cow_parsley.json", "Opened '");
    BehaviorTreeContext context;
    const std::string assets = std::string(WILDMERE_ASSET_DIR) + "/behavior_trees/";
    std::shared_ptr<BehaviorTree> cowParsley = LoadBehaviorTree(context, assets + "cow_parsley.json", "");
    std::shared_ptr<BehaviorTree> umbel = LoadBehaviorTree(context, assets + "parts/umbel.json", "");
    ASSERT_TRUE(cowParsley && umbel) << context.errorText;
    ASSERT_EQ(cowParsley->rootNode.children.at(2).type, BehaviorNodeType::ChildTree);
    clickNode(*cowParsley, {0, 2});
    ASSERT_TRUE(WaitForText(output, "selected [0,2]", 60s)) << Testing::LastLines(output);
    ASSERT_TRUE(WaitForText(output, "item 'Open child'", 60s)) << Testing::LastLines(output);
    click("Open child");
    ASSERT_TRUE(WaitForText(output, "opened the child tree", 60s)) << Testing::LastLines(output);

    const std::string sameName = home.path() + "/Oakhaven/Wildmere/cow_parsley.json";
    fileMenu("Save as", 1);
    choose(sameName, "Saved '" + sameName + "'");
    ASSERT_TRUE(Testing::WaitForFrames(output, 4));
    const Rect main = ItemRect(output, "window main");
    const Rect child = ItemRect(output, "window 1");
    ASSERT_GT(child.width, 0) << Testing::LastLines(output);
    EXPECT_TRUE(main.x != child.x || main.y != child.y) << "the child tree's window is not the main tree's";
    const Picture both = Testing::ShootUntil(
        display->name(), output, Testing::PicturePath(home, "behaviour_editor_same_name.png"),
        [&](const Picture& picture) { return ShowsBoxesOf(picture, child, *umbel); }, 60s);
    EXPECT_TRUE(ShowsBoxesOf(both, child, *umbel)) << "the umbel in its own window (same_name.png)";

    // The main tree's window, brought to the front by a click beside the child's, shows the cow parsley.
    clickAt(main.x + main.width - 15, main.y + main.height - 30);
    const Picture front = Testing::ShootUntil(
        display->name(), output, Testing::PicturePath(home, "behaviour_editor_same_name_main.png"),
        [&](const Picture& picture) { return ShowsBoxesOf(picture, main, *cowParsley); }, 60s);
    EXPECT_TRUE(ShowsBoxesOf(front, main, *cowParsley))
        << "the cow parsley in the main window (same_name_main.png)";
}

} // namespace
} // namespace Process
