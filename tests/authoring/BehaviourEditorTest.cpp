// The behaviour-tree editor's document: edits with undo and redo, the node clipboard, files kept
// inside the editor's folders, the graph's layout and the preview run, without a window; then the
// keys through a headless GUI frame.
#include "TempFolder.h"
#include "TestPaths.h"
#include "tools/authoring/behaviour_editor/BehaviourEditor.h"
#include "view/Keys.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Process {
namespace {

namespace fs = std::filesystem;

class BehaviourEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context.dt = 1.0f / 60.0f;
        userFolder = user.path() + "/";
        editor.allowedFolders = {std::string(WILDMERE_ASSET_DIR) + "/", userFolder};
    }
    void openFlyAgaric() {
        ASSERT_TRUE(OpenTreeFile(editor, context, "behavior_trees/fly_agaric.json")) << editor.statusText;
    }
    void select(BehaviourNodePath path) { editor.selectedPath = std::move(path); }
    std::string nameAt(const BehaviourNodePath& path) {
        const BehaviorNode* node = FindNodeByPath(editor.mainTree, path, false);
        return node ? node->name : "(none)";
    }
    bool rename(const std::string& name, uint32_t field = 0) {
        return EditSelectedTree(
            editor, [&](BehaviorTree& tree) { return (FindNodeByPath(tree, editor.selectedPath, false)->name = name), true; },
            field, false);
    }

    Testing::TempFolder user;
    std::string userFolder;
    BehaviorTreeContext context;
    BehaviourEditor editor;
};

TEST_F(BehaviourEditorTest, UndoAndRedoWalkEditsBackAndForthAndANewEditDropsTheRedoSteps) {
    openFlyAgaric();
    const std::string original = TreeFileText(editor.mainTree);
    select({0, 0});
    ASSERT_TRUE(rename("First"));
    select({0, 1});
    ASSERT_TRUE(rename("Second"));
    EXPECT_EQ(editor.undoStack.size(), 2u);

    ASSERT_TRUE(Undo(editor));
    EXPECT_EQ(nameAt({0, 1}), "Stem rises");
    EXPECT_EQ(nameAt({0, 0}), "First");
    EXPECT_EQ(editor.selectedPath, (BehaviourNodePath{0, 1})) << "the undone edit's selection comes back";
    ASSERT_TRUE(Undo(editor));
    EXPECT_EQ(TreeFileText(editor.mainTree), original);
    EXPECT_FALSE(Undo(editor)) << "nothing left to undo";

    ASSERT_TRUE(Redo(editor));
    ASSERT_TRUE(Redo(editor));
    EXPECT_EQ(nameAt({0, 0}), "First");
    EXPECT_EQ(nameAt({0, 1}), "Second");
    EXPECT_FALSE(Redo(editor));

    ASSERT_TRUE(Undo(editor));
    select({0, 2});
    ASSERT_TRUE(rename("Third"));
    EXPECT_TRUE(editor.redoStack.empty()) << "a new edit forgets the undone one";
    EXPECT_FALSE(Redo(editor));
}

TEST_F(BehaviourEditorTest, TypingIntoOneFieldIsOneUndoStepAndAnotherFieldStartsAnother) {
    openFlyAgaric();
    select({0, 0});
    const uint32_t nameField = 41;
    const uint32_t scriptField = 42;
    for (const char* name : {"S", "Sp", "Spr"}) ASSERT_TRUE(rename(name, nameField));
    EXPECT_EQ(editor.undoStack.size(), 1u);
    ASSERT_TRUE(rename("Spro", scriptField));
    ASSERT_TRUE(rename("Sprou", nameField));
    EXPECT_EQ(editor.undoStack.size(), 3u);
    ASSERT_TRUE(rename("Clicked", 0));
    ASSERT_TRUE(rename("Clicked again", 0));
    EXPECT_EQ(editor.undoStack.size(), 5u) << "clicks never merge";
    while (Undo(editor)) {
    }
    EXPECT_EQ(nameAt({0, 0}), "Sprout");
}

TEST_F(BehaviourEditorTest, ClipboardCopiesCutsAndPastesWholeNodes) {
    openFlyAgaric();
    const BehaviorNode sprout = *FindNodeByPath(editor.mainTree, {0, 0}, false);

    select({0, 0});
    ASSERT_TRUE(CopySelectedNode(editor));
    EXPECT_TRUE(editor.undoStack.empty()) << "copying changes no document";
    select({0, 3});
    ASSERT_TRUE(PasteOverSelectedNode(editor));
    EXPECT_EQ(nameAt({0, 3}), "Sprout");
    EXPECT_EQ(FindNodeByPath(editor.mainTree, {0, 3}, false)->onUpdate, sprout.onUpdate);

    select({0, 1});
    ASSERT_TRUE(CutSelectedNode(editor));
    EXPECT_TRUE(editor.selectedPath.empty());
    EXPECT_EQ(editor.mainTree.rootNode.children.size(), 3u);
    EXPECT_EQ(nameAt({0, 1}), "Cap buds");
    EXPECT_EQ(editor.mainTree.nodeCount, 4) << "the tree is numbered afresh";

    select({0});
    ASSERT_TRUE(PasteOverSelectedNode(editor)) << "with the root selected the node joins its children";
    EXPECT_EQ(nameAt({0, 3}), "Stem rises");
    EXPECT_FALSE(DeleteSelectedNode(editor)) << "the root stays";
    EXPECT_FALSE(CutSelectedNode(editor));

    while (Undo(editor)) {
    }
    EXPECT_EQ(nameAt({0, 1}), "Stem rises");
    EXPECT_EQ(nameAt({0, 3}), "Cap opens");
    EXPECT_EQ(editor.mainTree.rootNode.children.size(), 4u);

    // Stale or empty selections do nothing.
    for (const BehaviourNodePath& path : {BehaviourNodePath{}, BehaviourNodePath{1}, BehaviourNodePath{0, 9},
                                          BehaviourNodePath{0, -1}}) {
        select(path);
        EXPECT_FALSE(DeleteSelectedNode(editor)) << ::testing::PrintToString(path);
        EXPECT_FALSE(PasteOverSelectedNode(editor)) << ::testing::PrintToString(path);
    }
    BehaviourEditor empty;
    empty.selectedPath = {0};
    EXPECT_FALSE(PasteOverSelectedNode(empty)) << "an empty clipboard pastes nothing";
}

TEST_F(BehaviourEditorTest, AnEditOfAnOpenChildTreeIsUndoneThereNotInTheMainTree) {
    ASSERT_TRUE(OpenTreeFile(editor, context, "behavior_trees/cow_parsley.json")) << editor.statusText;
    const std::string mainText = TreeFileText(editor.mainTree);
    select({0, 2});
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context)) << editor.statusText;
    ASSERT_EQ(editor.openTrees.size(), 1u);
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context));
    EXPECT_EQ(editor.openTrees.size(), 1u) << "an open child tree gets no second window";

    std::shared_ptr<BehaviorTree> umbel = editor.openTrees.front();
    const std::string umbelText = TreeFileText(*umbel);
    SelectTree(editor, umbel);
    select({0});
    ASSERT_TRUE(rename("Renamed umbel"));
    EXPECT_EQ(umbel->rootNode.name, "Renamed umbel");
    EXPECT_EQ(FindNodeByPath(editor.mainTree, {0, 2}, false)->childTree, umbel) << "the node holds the same tree";

    SelectTree(editor, nullptr);
    ASSERT_TRUE(Undo(editor));
    EXPECT_EQ(TreeFileText(*umbel), umbelText);
    EXPECT_EQ(editor.selectedTree, umbel);
    EXPECT_EQ(TreeFileText(editor.mainTree), mainText) << "the main tree's file leaves out child trees of files";
}

TEST_F(BehaviourEditorTest, ChildrenFollowTheNodeType) {
    struct Case {
        BehaviorNodeType type;
        size_t childrenBefore;
        size_t childrenAfter;
    };
    for (const Case& c : {Case{BehaviorNodeType::Sequence, 0, 2}, Case{BehaviorNodeType::Selector, 3, 3},
                          Case{BehaviorNodeType::Decorator, 3, 1}, Case{BehaviorNodeType::Decorator, 0, 1},
                          Case{BehaviorNodeType::Leaf, 2, 0}, Case{BehaviorNodeType::ChildTree, 2, 0},
                          Case{BehaviorNodeType::ChildProcess, 1, 0}, Case{BehaviorNodeType::None, 3, 3}}) {
        BehaviorNode node;
        node.children.resize(c.childrenBefore);
        if (c.childrenBefore) node.children.front().name = "first";
        node.type = c.type;
        EXPECT_EQ(ShapeChildrenForType(node), c.childrenBefore != c.childrenAfter) << static_cast<int>(c.type);
        EXPECT_EQ(node.children.size(), c.childrenAfter) << static_cast<int>(c.type);
        if (c.childrenBefore && c.childrenAfter) EXPECT_EQ(node.children.front().name, "first");
    }
    BehaviorNode sequence;
    sequence.type = BehaviorNodeType::Sequence;
    EXPECT_TRUE(SetChildCount(sequence, 5));
    EXPECT_TRUE(SetChildCount(sequence, -4));
    EXPECT_EQ(sequence.children.size(), 1u) << "a sequence keeps one child";
    BehaviorNode leaf;
    EXPECT_FALSE(SetChildCount(leaf, 3));
}

TEST_F(BehaviourEditorTest, SavedTreeReadsBackEqualAndAnExistingFileIsReplacedOnlyWhenAllowed) {
    openFlyAgaric();
    const std::string original = TreeFileText(editor.mainTree);
    const std::string copyPath = userFolder + "trees/fly_agaric_copy.json";
    ASSERT_TRUE(SaveTreeFile(editor, context, copyPath)) << editor.statusText;
    EXPECT_EQ(editor.mainTree.filePath, copyPath);

    BehaviorTreeContext other;
    std::shared_ptr<BehaviorTree> read = LoadBehaviorTree(other, copyPath, "");
    ASSERT_TRUE(read) << other.errorText;
    EXPECT_EQ(TreeFileText(*read), original);

    // Saving again over the file just written waits for a yes; once given, that path asks no more.
    select({0, 0});
    ASSERT_TRUE(rename("Changed"));
    EXPECT_FALSE(SaveTreeFile(editor, context, {}));
    ASSERT_TRUE(ConfirmOverwrite(editor, context));
    ASSERT_TRUE(rename("Changed again"));
    EXPECT_TRUE(SaveTreeFile(editor, context, {}));
    ASSERT_TRUE(rename("Changed"));
    const std::string otherPath = userFolder + "keep.json";
    std::ofstream(otherPath) << "{\"mine\": true}";
    EXPECT_FALSE(SaveTreeFile(editor, context, otherPath));
    EXPECT_EQ(editor.pendingOverwrite.path, otherPath);
    CancelOverwrite(editor);
    std::ifstream kept(otherPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{\"mine\": true}");
    EXPECT_FALSE(SaveTreeFile(editor, context, otherPath));
    ASSERT_TRUE(ConfirmOverwrite(editor, context));
    std::shared_ptr<BehaviorTree> replaced = LoadBehaviorTree(other, otherPath, "");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->rootNode.children[0].name, "Changed");

    // A stem goes out and comes back the same.
    editor.preview.stem.createNode(-1, 0.0f);
    editor.preview.stem.setNodeDistance(editor.preview.stem.createNode(0, 12.0f), 30.0f);
    const Stem stem = editor.preview.stem;
    editor.allowedFolders = {userFolder};
    ASSERT_TRUE(SaveStemFile(editor, "stem.json")) << "relative paths land in the first folder";
    const std::string stemPath = userFolder + "stem.json";
    editor.preview.stem = Stem();
    EXPECT_TRUE(OpenStemFile(editor, stemPath));
    EXPECT_EQ(editor.preview.stem, stem);
    EXPECT_FALSE(editor.isPlaying) << "a stem opened is shown, not grown further";
    EXPECT_FALSE(OpenStemFile(editor, copyPath)) << "a tree file holds no stem";
}

TEST_F(BehaviourEditorTest, OpenAndNewAskBeforeGivingUpUnsavedEdits) {
    openFlyAgaric();
    EXPECT_FALSE(HasUnsavedEdits(editor));
    select({0, 0});
    ASSERT_TRUE(rename("Unsaved"));
    EXPECT_TRUE(HasUnsavedEdits(editor));

    EXPECT_FALSE(RequestOpenTreeFile(editor, context, "behavior_trees/fern.json"));
    EXPECT_EQ(editor.pendingDiscard.kind, BehaviourPendingDiscard::Kind::Open);
    CancelDiscard(editor);
    EXPECT_EQ(nameAt({0, 0}), "Unsaved");
    EXPECT_FALSE(RequestNewTree(editor));
    CancelDiscard(editor);
    EXPECT_EQ(nameAt({0, 0}), "Unsaved");

    // Undone edits leave nothing unsaved; a save leaves nothing either.
    ASSERT_TRUE(Undo(editor));
    EXPECT_FALSE(HasUnsavedEdits(editor));
    ASSERT_TRUE(Redo(editor));
    ASSERT_TRUE(SaveTreeFile(editor, context, userFolder + "saved.json"));
    EXPECT_FALSE(HasUnsavedEdits(editor));
    ASSERT_TRUE(rename("Unsaved again"));

    EXPECT_FALSE(RequestOpenTreeFile(editor, context, "behavior_trees/fern.json"));
    ASSERT_TRUE(ConfirmDiscard(editor, context));
    EXPECT_NE(editor.mainTree.filePath.find("fern.json"), std::string::npos);
    EXPECT_TRUE(editor.undoStack.empty());
}

TEST_F(BehaviourEditorTest, FilesStayInsideTheEditorsFolders) {
    Testing::TempFolder outside;
    fs::create_directories(userFolder + "sub");
    fs::create_symlink(outside.path(), userFolder + "out");
    fs::create_symlink(outside.path() + "/new.json", userFolder + "dangling.json");
    fs::create_symlink(userFolder + "sub", userFolder + "inside");
    struct Case {
        std::string text;
        bool allowed;
    };
    for (const Case& c : {Case{"behavior_trees/fern.json", true}, Case{userFolder + "sub/a.json", true},
                          Case{userFolder + "inside/a.json", true}, Case{userFolder + "new/b.json", true},
                          Case{"", false}, Case{"../escape.json", false}, Case{"behavior_trees/../../x.json", false},
                          Case{userFolder + "sub/../../x.json", false}, Case{outside.path() + "/x.json", false},
                          Case{"/etc/passwd", false}, Case{userFolder + "out/x.json", false},
                          Case{userFolder + "dangling.json", false}, Case{userFolder, false}}) {
        const ResolvedEditorPath resolved = ResolveEditorPath(c.text, editor.allowedFolders);
        EXPECT_EQ(!resolved.path.empty(), c.allowed) << "'" << c.text << "': " << resolved.error;
        EXPECT_EQ(resolved.error.empty(), c.allowed) << c.text;
    }
    openFlyAgaric();
    EXPECT_FALSE(SaveTreeFile(editor, context, userFolder + "out/x.json"));
    EXPECT_FALSE(SaveTreeFile(editor, context, userFolder + "dangling.json"));
    EXPECT_TRUE(fs::is_empty(outside.path())) << "nothing was written outside";
    EXPECT_FALSE(OpenTreeFile(editor, context, "behavior_trees/none.json"));
    EXPECT_EQ(editor.mainTree.rootNode.name, "Grow fly agaric") << "a failed open keeps the tree";
}

TEST_F(BehaviourEditorTest, GraphBoxesSitCentredOverTheirSubtrees) {
    BehaviorTree tree;
    auto at = [](const std::vector<BehaviourGraphBox>& boxes, size_t i) { return boxes.at(i).position; };
    std::vector<BehaviourGraphBox> boxes = LayoutBehaviourGraph(tree, 400.0f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(at(boxes, 0), vec2(165.0f, 80.0f));

    tree.rootNode.type = BehaviorNodeType::Sequence;
    tree.rootNode.children.resize(2);
    boxes = LayoutBehaviourGraph(tree, 400.0f);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(at(boxes, 1), vec2(200.0f - 77.5f, 140.0f));
    EXPECT_EQ(at(boxes, 2), vec2(200.0f + 7.5f, 140.0f));

    // A grandchild row: the first child's two children, centred under it, the second child moved right.
    tree.rootNode.children[0].children.resize(2);
    boxes = LayoutBehaviourGraph(tree, 400.0f);
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[2].path, (BehaviourNodePath{0, 0, 0}));
    EXPECT_FLOAT_EQ(at(boxes, 1).x + 35.0f, (at(boxes, 2).x + at(boxes, 3).x) * 0.5f + 35.0f);
    EXPECT_FLOAT_EQ(at(boxes, 4).x, at(boxes, 3).x + 85.0f);
    EXPECT_FLOAT_EQ(at(boxes, 0).x + 35.0f, 200.0f);

    BehaviourGraphView view;
    EXPECT_EQ(BoxAtPoint(boxes, view, at(boxes, 4) + vec2(5.0f, 5.0f)), 4);
    EXPECT_EQ(BoxAtPoint(boxes, view, vec2(1.0f, 1.0f)), -1);
    const vec2 point = at(boxes, 4) + vec2(10.0f, 10.0f);
    ZoomGraphAround(view, point, 2.0f);
    EXPECT_EQ(BoxAtPoint(boxes, view, point), 4) << "zoom keeps what is under the pointer";
    ZoomGraphAround(view, point, 100.0f);
    EXPECT_FLOAT_EQ(view.zoom, 4.0f);
}

TEST_F(BehaviourEditorTest, PreviewGrowsACopySoEditsRestartItAndTheDocumentIsNeverTicked) {
    openFlyAgaric();
    editor.repeatCount = 60;
    auto growFully = [&] {
        AdvancePreview(editor, context); // takes up any edit
        for (int frame = 0; frame < 40 && !editor.preview.tree->isDone(context); ++frame)
            AdvancePreview(editor, context);
        EXPECT_TRUE(editor.preview.tree->isDone(context)) << editor.preview.tree->errorText;
        return editor.preview.stem;
    };
    const Stem grown = growFully();
    ASSERT_EQ(grown.nodes.size(), 10u) << "foot, top and eight rim nodes";
    EXPECT_NEAR(grown.nodes[1].distance, 75.0f, 0.01f);
    EXPECT_EQ(editor.mainTree.rootNode.currentChildI, -1) << "the document is never ticked";
    EXPECT_FALSE(editor.mainTree.rootNode.children[0].wasTicked);

    select({0, 1});
    const std::string script = "height = min(height + dt * 15, 30)\nStem.setNodeDistance(top, height)\n"
                               "if (height < 30) { result = Running }";
    ASSERT_TRUE(EditSelectedTree(editor, [&](BehaviorTree& tree) {
        FindNodeByPath(tree, {0, 1}, false)->onUpdate = script;
        return true;
    }));
    EXPECT_NEAR(growFully().nodes[1].distance, 30.0f, 0.01f) << "the edited script runs";
    ASSERT_TRUE(Undo(editor));
    EXPECT_NEAR(growFully().nodes[1].distance, 75.0f, 0.01f);

    // A script that does not compile shows the language's own message and grows nothing further.
    ASSERT_TRUE(EditSelectedTree(editor, [&](BehaviorTree& tree) {
        FindNodeByPath(tree, {0, 0}, false)->onUpdate = "foot = Stem.createNode(-1, 0\n";
        return true;
    }));
    growFully();
    EXPECT_NE(editor.preview.tree->errorText.find("Error compiling onUpdate script for node \"Sprout\""),
              std::string::npos)
        << editor.preview.tree->errorText;
    EXPECT_TRUE(editor.preview.stem.nodes.empty());
}

TEST_F(BehaviourEditorTest, PreviewPlacesTheStemFromTheMiddleOfTheGround) {
    Stem stem;
    const vec2 foot(200.0f, 300.0f);
    EXPECT_TRUE(PreviewNodePositions(stem, foot).empty());
    stem.createNode(-1, 0.0f);
    EXPECT_EQ(PreviewNodePositions(stem, foot), std::vector<vec2>{foot}) << "a lone root sits on the ground";
    stem.setNodeDistance(stem.createNode(0, 0.0f), 50.0f);
    stem.setNodeDistance(stem.createNode(1, 90.0f), 10.0f);
    const std::vector<vec2> at = PreviewNodePositions(stem, foot);
    EXPECT_NEAR(at[1].x, 200.0f, 1e-3f);
    EXPECT_NEAR(at[1].y, 250.0f, 1e-3f) << "up is towards smaller y";
    EXPECT_NEAR(at[2].x, 210.0f, 1e-3f) << "a quarter turn to the right of up";
    EXPECT_NEAR(at[2].y, 250.0f, 1e-3f);
    EXPECT_EQ(stem.nodes[1].position, vec2(0.0f, 0.0f)) << "the stem itself keeps its own positions";

    EXPECT_EQ(PreviewPlantFor("a/cow_parsley_fern.json", stem), BehaviourPreviewPlant::CowParsley);
    EXPECT_EQ(PreviewPlantFor("a/fern.json", stem), BehaviourPreviewPlant::Fern);
    EXPECT_EQ(PreviewPlantFor("a/fly_agaric.json", stem), BehaviourPreviewPlant::FlyAgaric);
    stem.nodes.pop_back();
    EXPECT_EQ(PreviewPlantFor("a/fly_agaric.json", stem), BehaviourPreviewPlant::Plain);
    EXPECT_EQ(PreviewPlantFor("fly_agaric/other.json", stem), BehaviourPreviewPlant::Plain);
}

// ----- Through the GUI frame

void PressCommand(testing::HeadlessGui& gui, int key, bool super, bool shift = false) {
    gui.NextFrame([&](ImGuiIO& io) {
        io.KeyCtrl = !super;
        io.KeySuper = super;
        io.KeyShift = shift;
        io.KeysDown[key] = true;
    });
}

void Release(testing::HeadlessGui& gui, int key) {
    gui.NextFrame([&](ImGuiIO& io) {
        io.KeyCtrl = io.KeySuper = io.KeyShift = false;
        io.KeysDown[key] = false;
    });
}

TEST_F(BehaviourEditorTest, CtrlAndSuperBothUndoRedoAndCopyWhileTextFieldsKeepTheirKeys) {
    testing::HeadlessGui gui;
    openFlyAgaric();
    ShowBehaviourTreeEditor(editor, context);
    select({0, 2});
    ASSERT_TRUE(rename("Renamed"));
    constexpr int kZ = static_cast<int>(Key::Z);
    constexpr int kC = static_cast<int>(Key::C);
    constexpr int kV = static_cast<int>(Key::V);
    for (bool super : {false, true}) {
        PressCommand(gui, kZ, super);
        ShowBehaviourTreeEditor(editor, context);
        Release(gui, kZ);
        ShowBehaviourTreeEditor(editor, context);
        EXPECT_EQ(nameAt({0, 2}), "Cap buds") << (super ? "Super" : "Ctrl");
        PressCommand(gui, kZ, super, true);
        ShowBehaviourTreeEditor(editor, context);
        Release(gui, kZ);
        ShowBehaviourTreeEditor(editor, context);
        EXPECT_EQ(nameAt({0, 2}), "Renamed") << (super ? "Super" : "Ctrl");
    }
    select({0, 0});
    PressCommand(gui, kC, false);
    ShowBehaviourTreeEditor(editor, context);
    Release(gui, kC);
    ShowBehaviourTreeEditor(editor, context);
    EXPECT_EQ(editor.clipboardNode.name, "Sprout");
    select({0, 3});
    PressCommand(gui, kV, true);
    ShowBehaviourTreeEditor(editor, context);
    Release(gui, kV);
    ShowBehaviourTreeEditor(editor, context);
    EXPECT_EQ(nameAt({0, 3}), "Sprout");

    // With a text field taking the keys, Ctrl+Z is the field's own.
    const size_t steps = editor.undoStack.size();
    gui.NextFrame([](ImGuiIO& io) { io.WantTextInput = true; });
    PressCommand(gui, kZ, false);
    ImGui::GetIO().WantTextInput = true;
    ShowBehaviourTreeEditor(editor, context);
    Release(gui, kZ);
    EXPECT_EQ(editor.undoStack.size(), steps);
    EXPECT_EQ(nameAt({0, 3}), "Sprout");
}

} // namespace
} // namespace Process
