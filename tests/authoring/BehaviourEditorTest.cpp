// The behaviour-tree editor: edits with undo and redo, the node clipboard, files kept inside the
// editor's folders, the chooser's answers, the preferences kept between runs, Reset and Restart, the
// graph's layout and the preview run, without a window; then its windows through a headless GUI frame.
#include "tools/authoring/behaviour_editor/BehaviourEditor.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "view/Keys.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace Process {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh editor, context and temporary folder, as GoogleTest builds a new fixture
// object per test. Tests call the editor's free functions on `editor` and then read its public
// state: the selected tree and path, the undo and redo stacks, the chooser and the preview. The
// tests further down also draw its windows in a headless GUI frame.
class BehaviourEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed step makes growth repeatable: the scripts scale by dt, so 60 ticks stand for one
        // second of growth on any machine.
        context.dt = 1.0f / 60.0f;
        userFolder = user.path() + "/";
        // The order counts. A relative path such as "behavior_trees/fern.json" resolves against
        // the first folder, here the game's assets; files in the user's folder are named by their
        // full path.
        editor.allowedFolders = {std::string(WILDMERE_ASSET_DIR) + "/", userFolder};
        // Opening and saving trees store the last path through these preferences, so the file
        // lives in the temporary folder and goes away with it.
        editor.preferences.path = userFolder + "behaviour_editor.json";
    }
    // A failed ASSERT in here returns from this helper alone; the calling test carries on with
    // whatever tree the editor then holds.
    void openFlyAgaric() {
        ASSERT_TRUE(OpenTreeFile(editor, context, "behavior_trees/fly_agaric.json")) << editor.statusText;
    }
    // Sets the path with no check that a node is there, which lets tests plant stale selections.
    // The path counts from the root of whichever tree is selected, so a test that changes trees
    // calls SelectTree first.
    void select(BehaviourNodePath path) { editor.selectedPath = std::move(path); }
    // Looks in the main tree even while a child tree is selected. "(none)" means the path leads to
    // no node, so a failed comparison prints something readable instead of crashing.
    std::string nameAt(const BehaviourNodePath& path) {
        const BehaviorNode* node = FindNodeByPath(editor.mainTree, path, false);
        return node ? node->name : "(none)";
    }
    // Renames the selected node through EditSelectedTree, so the change lands on the undo stack
    // like an edit made in the inspector. `field` is the id of the input field being typed into; 0
    // stands for a click, which starts a step of its own. The selected path must name an existing
    // node, because the lookup's result is used unchecked.
    bool rename(const std::string& name, uint32_t field = 0) {
        return EditSelectedTree(
            editor,
            [&](BehaviorTree& tree) {
                // The comma expression assigns the name and then yields true, which tells
                // EditSelectedTree that the tree changed.
                return (FindNodeByPath(tree, editor.selectedPath, false)->name = name), true;
            },
            field, false);
    }

    // Declared first and so destroyed last: the folder outlives the editor and the context, whose
    // files are inside it.
    Testing::TempFolder user;
    std::string userFolder;
    BehaviorTreeContext context;
    BehaviourEditor editor;
};

// Makes two edits, walks both back and forward again, then edits after an undo. A path starts with
// 0 for the root and goes on with child indices, so {0, 1} is the root's second child, "Stem
// rises".
TEST_F(BehaviourEditorTest, UndoAndRedoWalkEditsBackAndForthAndANewEditDropsTheRedoSteps) {
    openFlyAgaric();
    const std::string original = TreeFileText(editor.mainTree);
    select({0, 0});
    ASSERT_TRUE(rename("First"));
    select({0, 1});
    ASSERT_TRUE(rename("Second"));
    EXPECT_EQ(editor.undoStack.size(), 2u);

    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(Undo(editor));
    // The sizes are those after the step has moved: of two edits one is undone, leaving 1 and 1.
    // The wording matters, as the process test waits for "JUST FINISHED UNDO" in the program's
    // output.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "JUST FINISHED UNDO: undo stack size: 1, redo stack size: 1\n");
    EXPECT_EQ(nameAt({0, 1}), "Stem rises");
    // One undo takes back the newest edit and leaves the earlier rename standing.
    EXPECT_EQ(nameAt({0, 0}), "First");
    EXPECT_EQ(editor.selectedPath, (BehaviourNodePath{0, 1})) << "the undone edit's selection comes back";
    ASSERT_TRUE(Undo(editor));
    EXPECT_EQ(TreeFileText(editor.mainTree), original);
    ::testing::internal::CaptureStdout();
    // The false on an empty stack is also what ends the `while (Undo(editor))` loops in other
    // tests.
    EXPECT_FALSE(Undo(editor)) << "nothing left to undo";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "and nothing is printed";

    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(Redo(editor));
    ASSERT_TRUE(Redo(editor));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "JUST FINISHED REDO: undo stack size: 1, redo stack size: 1\n"
              "JUST FINISHED REDO: undo stack size: 2, redo stack size: 0\n");
    EXPECT_EQ(nameAt({0, 0}), "First");
    EXPECT_EQ(nameAt({0, 1}), "Second");
    EXPECT_FALSE(Redo(editor));

    // Leaves one step on the redo stack, so that the rename of a different node below has
    // something to drop.
    ASSERT_TRUE(Undo(editor));
    select({0, 2});
    ASSERT_TRUE(rename("Third"));
    EXPECT_TRUE(editor.redoStack.empty()) << "a new edit forgets the undone one";
    EXPECT_FALSE(Redo(editor));
}

// Consecutive edits with the same non-zero field id merge into one undo step; a different id, or
// 0, begins a new one.
TEST_F(BehaviourEditorTest, TypingIntoOneFieldIsOneUndoStepAndAnotherFieldStartsAnother) {
    openFlyAgaric();
    select({0, 0});
    // The two ids need only differ from each other and from 0.
    const uint32_t nameField = 41;
    const uint32_t scriptField = 42;
    // Three keystrokes in one field make one step, which keeps the text from before the first of
    // them.
    for (const char* name : {"S", "Sp", "Spr"})
        ASSERT_TRUE(rename(name, nameField));
    EXPECT_EQ(editor.undoStack.size(), 1u);
    // The call still changes the name; it is the field id that differs, and that alone starts a
    // new step.
    ASSERT_TRUE(rename("Spro", scriptField));
    ASSERT_TRUE(rename("Sprou", nameField));
    // Going back to the name field does not rejoin its earlier step, since merging looks at the
    // latest step: 1 for the three keystrokes, 1 for the script field, 1 for the return.
    EXPECT_EQ(editor.undoStack.size(), 3u);
    ASSERT_TRUE(rename("Clicked", 0));
    ASSERT_TRUE(rename("Clicked again", 0));
    EXPECT_EQ(editor.undoStack.size(), 5u) << "clicks never merge";
    while (Undo(editor)) {
    }
    // Five undos lead back to the file's name. Had the merged step kept a half-typed text, this
    // would read "S" or "Sp".
    EXPECT_EQ(nameAt({0, 0}), "Sprout");
}

// Runs copy, paste, cut and paste in one sequence, so the expected indices below depend on the
// steps before them. The children start as Sprout, Stem rises, Cap buds, Cap opens.
TEST_F(BehaviourEditorTest, ClipboardCopiesCutsAndPastesWholeNodes) {
    openFlyAgaric();
    // Copied by value, because the pastes and the cut below change the child list and a pointer
    // into it could go stale.
    const BehaviorNode sprout = *FindNodeByPath(editor.mainTree, {0, 0}, false);

    select({0, 0});
    ASSERT_TRUE(CopySelectedNode(editor));
    EXPECT_TRUE(editor.undoStack.empty()) << "copying changes no document";
    select({0, 3});
    // Pasting on a node other than the root replaces that node: "Cap opens" gives way to a second
    // "Sprout" and the root still has four children.
    ASSERT_TRUE(PasteOverSelectedNode(editor));
    EXPECT_EQ(nameAt({0, 3}), "Sprout");
    EXPECT_EQ(FindNodeByPath(editor.mainTree, {0, 3}, false)->onUpdate, sprout.onUpdate);

    select({0, 1});
    // The cut node takes Sprout's place on the clipboard and its later siblings move down one, so
    // "Cap buds" goes from {0, 2} to {0, 1}.
    ASSERT_TRUE(CutSelectedNode(editor));
    // The selection has to go, as the old path {0, 1} would now name a different node.
    EXPECT_TRUE(editor.selectedPath.empty());
    EXPECT_EQ(editor.mainTree.rootNode.children.size(), 3u);
    EXPECT_EQ(nameAt({0, 1}), "Cap buds");
    // The root and its three remaining children.
    EXPECT_EQ(editor.mainTree.nodeCount, 4) << "the tree is numbered afresh";

    select({0});
    ASSERT_TRUE(PasteOverSelectedNode(editor)) << "with the root selected the node joins its children";
    // The root cannot be replaced, so the node is appended: after the cut there are three
    // children, and the new one takes index 3.
    EXPECT_EQ(nameAt({0, 3}), "Stem rises");
    EXPECT_FALSE(DeleteSelectedNode(editor)) << "the root stays";
    EXPECT_FALSE(CutSelectedNode(editor));

    // Unwinds the paste, the cut and the second paste; the refused delete and cut of the root left
    // no step behind that would change the outcome.
    while (Undo(editor)) {
    }
    EXPECT_EQ(nameAt({0, 1}), "Stem rises");
    EXPECT_EQ(nameAt({0, 3}), "Cap opens");
    EXPECT_EQ(editor.mainTree.rootNode.children.size(), 4u);

    // Stale or empty selections do nothing.
    for (const BehaviourNodePath& path :
         {BehaviourNodePath{}, BehaviourNodePath{1}, BehaviourNodePath{0, 9}, BehaviourNodePath{0, -1}}) {
        // The four cases are nothing selected, a first index other than the root's 0, a child
        // index past the end and a negative one.
        select(path);
        EXPECT_FALSE(DeleteSelectedNode(editor)) << ::testing::PrintToString(path);
        EXPECT_FALSE(PasteOverSelectedNode(editor)) << ::testing::PrintToString(path);
    }
    // A second editor has a clipboard of its own. Its path {0} is a valid root, so the refusal can
    // come from nothing but the empty clipboard.
    BehaviourEditor empty;
    empty.selectedPath = {0};
    EXPECT_FALSE(PasteOverSelectedNode(empty)) << "an empty clipboard pastes nothing";
}

// An undo step remembers which tree it changed, so undo reaches the right document whichever tree
// is selected at the time.
TEST_F(BehaviourEditorTest, AnEditOfAnOpenChildTreeIsUndoneThereNotInTheMainTree) {
    ASSERT_TRUE(OpenTreeFile(editor, context, "behavior_trees/cow_parsley.json")) << editor.statusText;
    const std::string mainText = TreeFileText(editor.mainTree);
    // The third child of the cow parsley's root is a ChildTree node; opening it loads the umbel
    // from its own file.
    select({0, 2});
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context)) << editor.statusText;
    ASSERT_EQ(editor.openTrees.size(), 1u);
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context));
    EXPECT_EQ(editor.openTrees.size(), 1u) << "an open child tree gets no second window";

    std::shared_ptr<BehaviorTree> umbel = editor.openTrees.front();
    const std::string umbelText = TreeFileText(*umbel);
    // The tree is selected before the path, since {0} here has to mean the umbel's root and not
    // the main tree's.
    SelectTree(editor, umbel);
    select({0});
    ASSERT_TRUE(rename("Renamed umbel"));
    EXPECT_EQ(umbel->rootNode.name, "Renamed umbel");
    // Edits change the tree object in place. If an edit swapped in a new object, the node in the
    // main tree and the open window would part ways.
    EXPECT_EQ(FindNodeByPath(editor.mainTree, {0, 2}, false)->childTree, umbel)
        << "the node holds the same tree";

    // nullptr stands for the main tree. Selecting it makes the undo below act while another tree
    // than the edited one is selected, and undo then selects the umbel again.
    SelectTree(editor, nullptr);
    ASSERT_TRUE(Undo(editor));
    EXPECT_EQ(TreeFileText(*umbel), umbelText);
    EXPECT_EQ(editor.selectedTree, umbel);
    EXPECT_EQ(TreeFileText(editor.mainTree), mainText)
        << "the main tree's file leaves out child trees of files";
}

// ShapeChildrenForType fits a node's child list to its type, adding default children or dropping
// surplus ones from the end, and reports whether it changed anything.
TEST_F(BehaviourEditorTest, ChildrenFollowTheNodeType) {
    struct Case {
        BehaviorNodeType type;
        size_t childrenBefore;
        size_t childrenAfter;
    };
    // A sequence without children gets two, while three under a selector are left alone. A
    // decorator ends with exactly one, from three or from none. Leaf, ChildTree and ChildProcess
    // nodes end with none, and None keeps what it has.
    for (const Case& c : {Case{BehaviorNodeType::Sequence, 0, 2}, Case{BehaviorNodeType::Selector, 3, 3},
                          Case{BehaviorNodeType::Decorator, 3, 1}, Case{BehaviorNodeType::Decorator, 0, 1},
                          Case{BehaviorNodeType::Leaf, 2, 0}, Case{BehaviorNodeType::ChildTree, 2, 0},
                          Case{BehaviorNodeType::ChildProcess, 1, 0}, Case{BehaviorNodeType::None, 3, 3}}) {
        BehaviorNode node;
        node.children.resize(c.childrenBefore);
        // Marks the first child, so the test can tell a list cut short from one built anew.
        if (c.childrenBefore) node.children.front().name = "first";
        node.type = c.type;
        EXPECT_EQ(ShapeChildrenForType(node), c.childrenBefore != c.childrenAfter)
            << static_cast<int>(c.type);
        EXPECT_EQ(node.children.size(), c.childrenAfter) << static_cast<int>(c.type);
        // Applies where children exist both before and after, as with the decorator cut from three
        // to one: the first child is the one that survives.
        if (c.childrenBefore && c.childrenAfter) EXPECT_EQ(node.children.front().name, "first");
    }
    BehaviorNode sequence;
    sequence.type = BehaviorNodeType::Sequence;
    EXPECT_TRUE(SetChildCount(sequence, 5));
    // A negative count is taken as 0, which differs from the five children present, so the call
    // reports a change. Asking for 0 once more reports none.
    EXPECT_TRUE(SetChildCount(sequence, -4));
    EXPECT_TRUE(sequence.children.empty()) << "never fewer than none, and a sequence may go to none";
    EXPECT_FALSE(SetChildCount(sequence, 0));
    // SetChildCount allows a state that the type's rule does not; the two are separate steps, and
    // the rule has to run afterwards to restore the two children.
    EXPECT_TRUE(ShapeChildrenForType(sequence));
    EXPECT_EQ(sequence.children.size(), 2u) << "until the rule gives it its two again";
}

// Follows one tree through the chooser to a new file, back from disk, over its own file and then
// over someone else's file, and ends with the same round trip for a stem. The steps build on each
// other through `editor.mainTree.filePath`.
TEST_F(BehaviourEditorTest, SavedTreeReadsBackEqualAndAnotherFileIsReplacedOnlyOnceAllowed) {
    openFlyAgaric();
    const std::string original = TreeFileText(editor.mainTree);
    const std::string copyPath = userFolder + "trees/fly_agaric_copy.json";
    AskForFile(editor, BehaviourFileChooser::Purpose::SaveTreeAs, nullptr,
               "behavior_trees/behavior_tree.json");
    EXPECT_EQ(editor.chooser.field, "behavior_trees/behavior_tree.json") << "the name a save dialog offers";
    // Stands for the user typing over the offered name. The "trees" folder in this path does not
    // exist yet, so the save has to create it.
    editor.chooser.field = copyPath;
    ASSERT_TRUE(AnswerChooser(editor, context)) << editor.chooser.error;
    // A purpose of None means the chooser is closed; a successful answer closes it.
    EXPECT_EQ(editor.chooser.purpose, BehaviourFileChooser::Purpose::None);
    EXPECT_EQ(editor.mainTree.filePath, copyPath);
    EXPECT_EQ(editor.preferences.load(kLastTreePathPreference), copyPath);
    const std::vector<std::string> offered =
        ChooserFiles(editor.allowedFolders, BehaviourFileChooser::Purpose::OpenTree);
    EXPECT_NE(std::find(offered.begin(), offered.end(), copyPath), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), editor.preferences.path), offered.end())
        << "the user's folder offers tree files only";

    // A context of its own, so the file is read back apart from the context the editor works with.
    BehaviorTreeContext other;
    std::shared_ptr<BehaviorTree> read = LoadBehaviorTree(other, copyPath, "");
    ASSERT_TRUE(read) << other.errorText;
    EXPECT_EQ(TreeFileText(*read), original);

    // The tree's own file is written again without a question.
    select({0, 0});
    ASSERT_TRUE(rename("Changed"));
    // An empty path means the file the tree already belongs to, which since the save above is the
    // copy and not the game's asset.
    EXPECT_TRUE(SaveTreeFile(editor, context, nullptr, {}));
    EXPECT_TRUE(std::filesystem::exists(copyPath + ".backup")) << "the file before stays beside it";

    // Another file that exists waits for a yes in the chooser; "Keep it" leaves it.
    const std::string otherPath = userFolder + "keep.json";
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the save below looks at the file.
    std::ofstream(otherPath) << "{\"mine\": true}";
    EXPECT_FALSE(SaveTreeFile(editor, context, nullptr, otherPath)) << "never replaced unasked";
    AskForFile(editor, BehaviourFileChooser::Purpose::SaveTreeAs, nullptr, otherPath);
    // False means the chooser stays open: it has noted the file in `replacing` and waits for the
    // user.
    EXPECT_FALSE(AnswerChooser(editor, context));
    EXPECT_EQ(editor.chooser.replacing, otherPath);
    // Clearing `replacing` is what keeping the file amounts to: the question goes away, the
    // chooser stays open, and the next answer has to ask again.
    editor.chooser.replacing.clear();
    std::ifstream kept(otherPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{\"mine\": true}");
    EXPECT_FALSE(AnswerChooser(editor, context));
    // Only after the second answer has raised the question again does this carry out the save.
    ASSERT_TRUE(AllowReplacing(editor, context)) << editor.chooser.error;
    std::shared_ptr<BehaviorTree> replaced = LoadBehaviorTree(other, otherPath, "");
    ASSERT_TRUE(replaced);
    // The renamed node shows that the tree as it now stands was written, not the file's earlier
    // content or the tree first opened.
    EXPECT_EQ(replaced->rootNode.children[0].name, "Changed");

    // A stem goes out and comes back the same; an empty answer is no choice.
    editor.preview.stem.createNode(-1, 0.0f);
    // createNode returns the new node's index, which goes straight into setNodeDistance: a node
    // under node 0 at angle 12, 30 away.
    editor.preview.stem.setNodeDistance(editor.preview.stem.createNode(0, 12.0f), 30.0f);
    const Stem stem = editor.preview.stem;
    // With the user's folder alone in the list it becomes the first, so the relative "stem.json"
    // is written there. With the assets still in front it would be written among the game's files.
    editor.allowedFolders = {userFolder};
    ASSERT_TRUE(SaveStemFile(editor, "stem.json")) << "relative paths land in the first folder";
    const std::string stemPath = userFolder + "stem.json";
    // Emptied, so that a stem found afterwards must have come from the file.
    editor.preview.stem = Stem();
    AskForFile(editor, BehaviourFileChooser::Purpose::OpenStem, nullptr, "");
    // True says the chooser is finished, not that a file was opened: an empty field closes it and
    // leaves the stem as it was, here empty.
    EXPECT_TRUE(AnswerChooser(editor, context));
    EXPECT_TRUE(editor.preview.stem.nodes.empty());
    AskForFile(editor, BehaviourFileChooser::Purpose::OpenStem, nullptr, stemPath);
    EXPECT_TRUE(AnswerChooser(editor, context));
    EXPECT_EQ(editor.preview.stem, stem);
    EXPECT_FALSE(OpenStemFile(editor, copyPath)) << "a tree file holds no stem";
    EXPECT_EQ(editor.preview.stem, stem) << "and changes nothing";
}

// Opening or starting a tree with unsaved edits happens in two steps. The request returns false
// and records itself in `pendingDiscard`; then CancelDiscard drops it, or ConfirmDiscard carries
// it out.
TEST_F(BehaviourEditorTest, OpenAndNewAskBeforeGivingUpUnsavedEdits) {
    openFlyAgaric();
    EXPECT_FALSE(HasUnsavedEdits(editor));
    select({0, 0});
    ASSERT_TRUE(rename("Unsaved"));
    EXPECT_TRUE(HasUnsavedEdits(editor));

    EXPECT_FALSE(RequestOpenTreeFile(editor, context, "behavior_trees/fern.json"));
    // Nothing has been opened at this point; the request merely waits here for an answer.
    EXPECT_EQ(editor.pendingDiscard.kind, BehaviourPendingDiscard::Kind::Open);
    CancelDiscard(editor);
    EXPECT_EQ(nameAt({0, 0}), "Unsaved");
    EXPECT_FALSE(RequestNewTree(editor, nullptr));
    CancelDiscard(editor);
    EXPECT_EQ(nameAt({0, 0}), "Unsaved");

    // Undone edits leave nothing unsaved; a save leaves nothing either.
    ASSERT_TRUE(Undo(editor));
    // Unsaved means different from the state last opened or saved, so undoing the one edit is
    // enough to clear it.
    EXPECT_FALSE(HasUnsavedEdits(editor));
    ASSERT_TRUE(Redo(editor));
    ASSERT_TRUE(SaveTreeFile(editor, context, nullptr, userFolder + "saved.json"));
    EXPECT_FALSE(HasUnsavedEdits(editor));
    // The selection is still {0, 0}, so the tree differs from its saved file again and the next
    // open has to ask.
    ASSERT_TRUE(rename("Unsaved again"));

    AskForFile(editor, BehaviourFileChooser::Purpose::OpenTree, nullptr, "behavior_trees/fern.json");
    EXPECT_TRUE(AnswerChooser(editor, context)) << "the chooser is done; the question follows";
    EXPECT_EQ(editor.pendingDiscard.kind, BehaviourPendingDiscard::Kind::Open);
    // Carries out the waiting request: fern.json is read, the rename is lost and the undo steps of
    // the old tree go with it.
    ASSERT_TRUE(ConfirmDiscard(editor, context));
    // Looks for the file name alone, so the check does not depend on whether the path is stored
    // relative or in full.
    EXPECT_NE(editor.mainTree.filePath.find("fern.json"), std::string::npos);
    EXPECT_TRUE(editor.undoStack.empty());

    // The freshly opened tree has no edits, so the request is carried out at once and returns
    // true.
    ASSERT_TRUE(RequestNewTree(editor, nullptr)) << "nothing unsaved: no question";
    EXPECT_TRUE(editor.mainTree.filePath.empty());
    EXPECT_EQ(editor.preferences.load(kLastTreePathPreference), "")
        << "a new tree is not opened at the next start";
}

// ResetRun reads the main tree's file again, closes the child trees and clears the preview. Its
// last argument decides what follows: false leaves the run stopped, true starts it playing.
TEST_F(BehaviourEditorTest, ResetAndRestartReadTheFileAgainAndCloseTheChildTrees) {
    ASSERT_TRUE(OpenTreeFile(editor, context, "behavior_trees/cow_parsley.json")) << editor.statusText;
    const std::string fileText = TreeFileText(editor.mainTree);
    select({0, 2});
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context)) << editor.statusText;
    select({0, 1});
    ASSERT_TRUE(rename("Unsaved"));
    // Fifty ticks a frame over two frames grow a stem and move the clock, so there is something
    // for the reset to clear.
    editor.repeatCount = 50;
    editor.isPlaying = true;
    AdvancePreview(editor, context);
    AdvancePreview(editor, context);
    ASSERT_FALSE(editor.preview.stem.nodes.empty());
    ASSERT_GT(context.t, 0.0f);

    ASSERT_TRUE(ResetRun(editor, context, false));
    EXPECT_EQ(TreeFileText(editor.mainTree), fileText) << "the unsaved edit is given up";
    EXPECT_FALSE(HasUnsavedEdits(editor));
    EXPECT_TRUE(editor.openTrees.empty());
    EXPECT_TRUE(editor.preview.stem.nodes.empty());
    EXPECT_EQ(context.t, 0.0f);
    EXPECT_FALSE(editor.isPlaying);
    // The main tree was the selected one, and its path is kept across the reread. A selected child
    // tree fares differently further down.
    EXPECT_EQ(editor.selectedPath, (BehaviourNodePath{0, 1})) << "the selection stays on the reread tree";

    select({0, 2});
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context));
    SelectTree(editor, editor.openTrees.front());
    select({0});
    const int32_t seed = editor.previewSeed;
    bool seedChanged = false;
    // A random draw can repeat the old seed, so up to four restarts are tried and the first
    // different seed ends the loop.
    for (int i = 0; i < 4 && !seedChanged; ++i) {
        ASSERT_TRUE(ResetRun(editor, context, true));
        seedChanged = editor.previewSeed != seed;
    }
    EXPECT_TRUE(editor.isPlaying);
    EXPECT_TRUE(seedChanged) << "a restart draws a new seed for the picture";
    // The selected umbel was closed by the restart. Its path {0} is cleared along with it, as it
    // would otherwise point at the main tree's root.
    EXPECT_FALSE(editor.selectedTree) << "a selected child tree went with its window";
    EXPECT_TRUE(editor.selectedPath.empty());

    // A file gone from the disk: the tree stays, with the reason shown in its window.
    BehaviourEditor lost;
    lost.allowedFolders = editor.allowedFolders;
    fs::create_directories(userFolder + "trees");
    // Works on a copy, because the file is deleted below and the game's own must stay.
    fs::copy_file(std::string(WILDMERE_ASSET_DIR) + "/behavior_trees/fern.json",
                  userFolder + "trees/fern.json");
    ASSERT_TRUE(OpenTreeFile(lost, context, userFolder + "trees/fern.json"));
    fs::remove(userFolder + "trees/fern.json");
    const std::string fern = TreeFileText(lost.mainTree);
    EXPECT_FALSE(ResetRun(lost, context, false));
    // A failed reread leaves the tree and its file path untouched, so the document can still be
    // edited or saved; the reason goes into the tree's `errorText`.
    EXPECT_EQ(TreeFileText(lost.mainTree), fern);
    EXPECT_FALSE(lost.mainTree.errorText.empty());
    EXPECT_EQ(lost.mainTree.filePath, userFolder + "trees/fern.json");
}

// The preferences file is written by one editor and read by a second, which stands for the next
// run of the program. After that, handwritten contents check how odd values are treated.
TEST_F(BehaviourEditorTest, PreferencesReopenTheLastTreeAndKeepTheTicksAFrame) {
    editor.preferences.path = userFolder + "behaviour_editor.json";
    ReadEditorPreferences(editor, context);
    EXPECT_TRUE(editor.isInitialised);
    EXPECT_TRUE(editor.mainTree.filePath.empty()) << "nothing stored: nothing opened";
    EXPECT_EQ(editor.repeatCount, 1);

    openFlyAgaric();
    // Stores the number as well as setting it. Tests that assign `repeatCount` directly change
    // this run alone.
    SetRepeatCount(editor, 30);
    BehaviourEditor next;
    next.allowedFolders = editor.allowedFolders;
    // The new editor takes over where the preferences are kept; the tree and the tick count have
    // to come from reading them.
    next.preferences = editor.preferences;
    ReadEditorPreferences(next, context);
    EXPECT_EQ(next.mainTree.filePath, editor.mainTree.filePath);
    EXPECT_EQ(next.repeatCount, 30);

    // What another hand left in the file is taken only when it makes sense.
    struct Case {
        std::string stored;
        int32_t repeatCount;
        bool opens;
    };
    // Numbers are stored as text. "12 ticks" is refused whole and not read as 12, and a number
    // that is too large is held at the maximum. A path outside the allowed folders opens nothing,
    // and a file that is no JSON gives the defaults.
    for (const Case& c : {Case{R"({"behaviorEditorRepeatCount": "12"})", 12, false},
                          Case{R"({"behaviorEditorRepeatCount": "12 ticks"})", 1, false},
                          Case{R"({"behaviorEditorRepeatCount": "99999999"})", kMaxPreviewRepeatCount, false},
                          Case{R"({"lastBehaviorTreeFilePath": "/etc/passwd"})", 1, false},
                          Case{R"({"lastBehaviorTreeFilePath": "behavior_trees/fern.json"})", 1, true},
                          Case{"not json", 1, false}}) {
        std::ofstream(next.preferences.path, std::ios::trunc) << c.stored;
        // A new editor for each case, so a value from the case before cannot pass for the one just
        // read.
        BehaviourEditor fresh;
        fresh.allowedFolders = editor.allowedFolders;
        fresh.preferences = editor.preferences;
        ReadEditorPreferences(fresh, context);
        EXPECT_EQ(fresh.repeatCount, c.repeatCount) << c.stored;
        EXPECT_EQ(!fresh.mainTree.filePath.empty(), c.opens) << c.stored;
    }
}

// A window title is the file name after "Editor - ", with a number added when trees of the same
// file are open, and it is cut to fit 63 bytes.
TEST_F(BehaviourEditorTest, WindowTitlesNumberTheSameFileAndStayWithin63Bytes) {
    openFlyAgaric();
    EXPECT_EQ(TreeWindowTitle(editor, nullptr), "Editor - fly_agaric.json");
    // Copies of the main tree carry its file path, which makes them count as the same file.
    auto same = std::make_shared<BehaviorTree>(editor.mainTree);
    auto again = std::make_shared<BehaviorTree>(editor.mainTree);
    auto other = std::make_shared<BehaviorTree>();
    other->filePath = "a/other.json";
    // The numbers follow the order of this list, with the main tree as the first: `same` becomes
    // 2, `other` has a different file and takes no number, and `again` becomes 3.
    editor.openTrees = {same, other, again};
    EXPECT_EQ(TreeWindowTitle(editor, same), "Editor - fly_agaric.json 2");
    EXPECT_EQ(TreeWindowTitle(editor, other), "Editor - other.json");
    EXPECT_EQ(TreeWindowTitle(editor, again), "Editor - fly_agaric.json 3");
    // 9 bytes of "Editor - ", 30 of x, ten characters of 3 bytes and 5 of ".json" make 74, too
    // many for the limit.
    editor.mainTree.filePath = "trees/" + std::string(30, 'x') + "森林森林森林森林森林.json";
    const std::string title = TreeWindowTitle(editor, nullptr);
    EXPECT_LE(title.size(), 63u);
    // After 9 + 30 bytes 24 are left, room for eight of the ten characters at 3 bytes each. A cut
    // inside a character would leave invalid UTF-8.
    EXPECT_EQ(title.size(), std::string("Editor - ").size() + 30 + 3 * 8) << "cut before a whole character";
    editor.mainTree.filePath.clear();
    EXPECT_EQ(TreeWindowTitle(editor, nullptr), "Editor - ");
}

// Trees and stems are both JSON files and may lie side by side, so the chooser and the two open
// functions go by what a file holds and not by its name or folder.
TEST_F(BehaviourEditorTest, AStemIsSavedApartFromTheTreesAndNeitherIsOfferedOrOpenedAsTheOther) {
    using Purpose = BehaviourFileChooser::Purpose;
    openFlyAgaric();
    EXPECT_EQ(DefaultSavePath(editor, Purpose::SaveTreeAs), "behavior_trees/behavior_tree.json");
    const std::string stemPath = DefaultSavePath(editor, Purpose::SaveStem);
    EXPECT_EQ(stemPath, userFolder + "stems/stem.json") << "in the user's folder, away from the game's trees";
    // One node is enough to tell this stem from an empty one when it is loaded again at the end.
    editor.preview.stem.nodes.resize(1);
    AskForFile(editor, Purpose::SaveStem, nullptr, stemPath);
    EXPECT_EQ(editor.chooser.field, stemPath);
    ASSERT_TRUE(AnswerChooser(editor, context)) << editor.chooser.error;
    ASSERT_TRUE(fs::exists(stemPath)) << editor.statusText;
    EXPECT_EQ(BehaviourFileKindOf(stemPath), BehaviourFileKind::Stem);

    // A stem left in the user's folder by an older editor, beside a tree saved there.
    fs::copy_file(stemPath, userFolder + "behavior_tree.json");
    ASSERT_TRUE(SaveTreeFile(editor, context, nullptr, userFolder + "mine.json")) << editor.statusText;
    for (Purpose purpose : {Purpose::OpenTree, Purpose::SaveTreeAs}) {
        const std::vector<std::string> trees = ChooserFiles(editor.allowedFolders, purpose);
        // The chooser lists files of the first folder by relative path and files of the user's
        // folder by full path, which is why the two searches are written differently.
        EXPECT_NE(std::find(trees.begin(), trees.end(), "behavior_trees/fern.json"), trees.end());
        EXPECT_NE(std::find(trees.begin(), trees.end(), userFolder + "mine.json"), trees.end());
        EXPECT_EQ(std::find(trees.begin(), trees.end(), stemPath), trees.end()) << "a stem is no tree";
        // The name says tree, but the content is a stem, so it is left out here and offered in the
        // stem list below.
        EXPECT_EQ(std::find(trees.begin(), trees.end(), userFolder + "behavior_tree.json"), trees.end());
    }
    const std::vector<std::string> stems = ChooserFiles(editor.allowedFolders, Purpose::OpenStem);
    for (const std::string& path : {userFolder + "behavior_tree.json", stemPath})
        EXPECT_NE(std::find(stems.begin(), stems.end(), path), stems.end()) << path;
    for (const std::string& path : {std::string("behavior_trees/fern.json"), userFolder + "mine.json"})
        EXPECT_EQ(std::find(stems.begin(), stems.end(), path), stems.end()) << "a tree is no stem: " << path;

    // Opened for the other, each file says what it is and changes nothing.
    EXPECT_FALSE(OpenTreeFile(editor, context, userFolder + "behavior_tree.json"));
    // A tree that cannot be opened reports in the main tree's `errorText`, shown in its window; a
    // stem reports in the editor's `statusText`.
    EXPECT_NE(editor.mainTree.errorText.find("is a stem file, not a behaviour tree"), std::string::npos)
        << editor.mainTree.errorText;
    EXPECT_EQ(editor.mainTree.rootNode.name, "Grow fly agaric");
    EXPECT_FALSE(OpenStemFile(editor, "behavior_trees/fern.json"));
    EXPECT_NE(editor.statusText.find("is a behaviour tree, not a stem"), std::string::npos)
        << editor.statusText;
    EXPECT_EQ(editor.preview.stem.nodes.size(), 1u);
    editor.preview.stem = Stem();
    EXPECT_TRUE(OpenStemFile(editor, stemPath)) << editor.statusText;
    EXPECT_EQ(editor.preview.stem.nodes.size(), 1u);
}

// A child tree's path is relative to the folder of the file that names it, and this holds again
// one level down.
TEST_F(BehaviourEditorTest, AChildTreeIsFoundBesideTheTreeThatNamesIt) {
    // main.json names parts/child.json; the child names leaf.json beside itself, in parts/.
    const std::string trees = userFolder + "trees/";
    fs::create_directories(trees + "parts");
    // Wraps a root node in the smallest file the loader takes. The stream is a temporary, so the
    // file is complete when the call returns.
    auto write = [](const std::string& path, const std::string& rootNode) {
        std::ofstream(path) << R"({"behavior_tree": {"rootNode": )" << rootNode << "}}";
    };
    write(trees + "main.json",
          R"({"name": "Main", "type": "ChildTree", "childTreePath": "parts/child.json"})");
    // There is no leaf.json in trees/ itself. Looking it up from the main tree's folder would
    // therefore fail and not quietly find another file.
    write(trees + "parts/child.json",
          R"({"name": "Child", "type": "ChildTree", "childTreePath": "leaf.json"})");
    write(trees + "parts/leaf.json", R"({"name": "Leaf in parts", "type": "Leaf"})");
    ASSERT_TRUE(OpenTreeFile(editor, context, trees + "main.json")) << editor.statusText;
    select({0});
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context)) << editor.statusText;
    ASSERT_EQ(editor.openTrees.size(), 1u);
    EXPECT_TRUE(OpenChildTreeOfSelectedNode(editor, context));
    EXPECT_EQ(editor.openTrees.size(), 1u) << "an open child tree gets no second window";
    // From here {0} is the child's root, itself a ChildTree node, and its path is looked up from
    // parts/.
    SelectTree(editor, editor.openTrees[0]);
    select({0});
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context)) << editor.statusText;
    ASSERT_EQ(editor.openTrees.size(), 2u);
    EXPECT_EQ(editor.openTrees[1]->rootNode.name, "Leaf in parts");

    // A tree never saved names its child trees from the game's tree folder.
    BehaviourEditor fresh;
    fresh.allowedFolders = editor.allowedFolders;
    // Without a file path there is no folder to start from. The expected value is normalised
    // because WILDMERE_ASSET_DIR may hold "." or ".." parts.
    EXPECT_EQ(ChildTreeFolder(fresh, fresh.mainTree),
              fs::path(std::string(WILDMERE_ASSET_DIR) + "/behavior_trees").lexically_normal().string());
    fresh.mainTree.rootNode.type = BehaviorNodeType::ChildTree;
    fresh.mainTree.rootNode.childTreePath = "parts/umbel.json";
    fresh.selectedPath = {0};
    EXPECT_TRUE(OpenChildTreeOfSelectedNode(fresh, context)) << fresh.statusText;
    // Drops the umbel the node already holds, so that the new path has to be looked up.
    fresh.mainTree.rootNode.childTree.reset();
    // This path stays within the allowed asset folder but leaves behavior_trees: for child trees
    // the limit is the tree folder, which is tighter than the editor's folders.
    fresh.mainTree.rootNode.childTreePath = "../localization.tsv";
    EXPECT_FALSE(OpenChildTreeOfSelectedNode(fresh, context)) << "a child tree stays inside its folder";
}

// ResolveEditorPath turns typed text into a path inside one of the allowed folders, or gives an
// error. It has to judge where a path really ends up, so the test sets links next to plain and
// ".." paths.
TEST_F(BehaviourEditorTest, FilesStayInsideTheEditorsFolders) {
    Testing::TempFolder outside;
    fs::create_directories(userFolder + "sub");
    fs::create_symlink(outside.path(), userFolder + "out");
    // A link whose target does not exist yet. Asking whether the file exists would say no, and a
    // write through the link would then create new.json in the outside folder.
    fs::create_symlink(outside.path() + "/new.json", userFolder + "dangling.json");
    // A link as such is no reason to refuse: this one leads to a place within the user's folder,
    // so files under it are allowed.
    fs::create_symlink(userFolder + "sub", userFolder + "inside");
    struct Case {
        std::string text;
        bool allowed;
    };
    // new/b.json is allowed although its folder does not exist, since a save may create it.
    // sub/../../x.json starts inside the user's folder and climbs out, and the folder itself is
    // refused because it is no file.
    for (const Case& c :
         {Case{"behavior_trees/fern.json", true}, Case{userFolder + "sub/a.json", true},
          Case{userFolder + "inside/a.json", true}, Case{userFolder + "new/b.json", true}, Case{"", false},
          Case{"../escape.json", false}, Case{"behavior_trees/../../x.json", false},
          Case{userFolder + "sub/../../x.json", false}, Case{outside.path() + "/x.json", false},
          Case{"/etc/passwd", false}, Case{userFolder + "out/x.json", false},
          Case{userFolder + "dangling.json", false}, Case{userFolder, false}}) {
        const ResolvedEditorPath resolved = ResolveEditorPath(c.text, editor.allowedFolders);
        EXPECT_EQ(!resolved.path.empty(), c.allowed) << "'" << c.text << "': " << resolved.error;
        // Exactly one of path and error is filled, so a caller may test either.
        EXPECT_EQ(resolved.error.empty(), c.allowed) << c.text;
    }
    openFlyAgaric();
    // Saving goes through the same check, tried here with both links that lead outside; the folder
    // they point at must stay empty.
    EXPECT_FALSE(SaveTreeFile(editor, context, nullptr, userFolder + "out/x.json"));
    EXPECT_FALSE(SaveTreeFile(editor, context, nullptr, userFolder + "dangling.json"));
    EXPECT_TRUE(fs::is_empty(outside.path())) << "nothing was written outside";
    EXPECT_FALSE(OpenTreeFile(editor, context, "behavior_trees/none.json"));
    EXPECT_EQ(editor.mainTree.rootNode.name, "Grow fly agaric") << "a failed open keeps the tree";
    EXPECT_NE(editor.mainTree.errorText.find("none.json"), std::string::npos)
        << "and shows why in its window";

    const std::vector<std::string> offered =
        ChooserFiles(editor.allowedFolders, BehaviourFileChooser::Purpose::OpenTree);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "behavior_trees/fly_agaric.json"), offered.end());
    // The list reaches into subfolders, here parts/.
    EXPECT_NE(std::find(offered.begin(), offered.end(), "behavior_trees/parts/umbel.json"), offered.end());
}

// Box positions are top left corners. The numbers below come from boxes 70 wide with gaps of 15,
// which makes a step of 85 between neighbours, and rows 60 apart.
TEST_F(BehaviourEditorTest, GraphBoxesSitCentredOverTheirSubtrees) {
    BehaviorTree tree;
    auto at = [](const std::vector<BehaviourGraphBox>& boxes, size_t i) { return boxes.at(i).position; };
    std::vector<BehaviourGraphBox> boxes = LayoutBehaviourGraph(tree, 400.0f);
    ASSERT_EQ(boxes.size(), 1u);
    // The single box is centred in a width of 400: 200 less half of 70 is 165.
    EXPECT_EQ(at(boxes, 0), vec2(165.0f, 80.0f));

    tree.rootNode.type = BehaviorNodeType::Sequence;
    tree.rootNode.children.resize(2);
    boxes = LayoutBehaviourGraph(tree, 400.0f);
    ASSERT_EQ(boxes.size(), 3u);
    // Two boxes and a gap are 70 + 15 + 70 = 155 wide, so the row starts 77.5 left of the middle.
    // The second box starts 85 further on, at 7.5 right of it.
    EXPECT_EQ(at(boxes, 1), vec2(200.0f - 77.5f, 140.0f));
    EXPECT_EQ(at(boxes, 2), vec2(200.0f + 7.5f, 140.0f));

    // A grandchild row: the first child's two children, centred under it, the second child moved right.
    tree.rootNode.children[0].children.resize(2);
    boxes = LayoutBehaviourGraph(tree, 400.0f);
    ASSERT_EQ(boxes.size(), 5u);
    // The list runs depth first: the root, the first child, its two children at 2 and 3, then the
    // second child at 4. The indices below rely on this order, as does the process test's
    // `boxes[2]`.
    EXPECT_EQ(boxes[2].path, (BehaviourNodePath{0, 0, 0}));
    // The first child sits midway between its own two; adding 35 turns left edges into centres on
    // both sides.
    EXPECT_FLOAT_EQ(at(boxes, 1).x + 35.0f, (at(boxes, 2).x + at(boxes, 3).x) * 0.5f + 35.0f);
    // The second child keeps clear of the whole subtree to its left, not just of its sibling's
    // box: it starts one step after the last grandchild.
    EXPECT_FLOAT_EQ(at(boxes, 4).x, at(boxes, 3).x + 85.0f);
    EXPECT_FLOAT_EQ(at(boxes, 0).x + 35.0f, 200.0f);

    BehaviourGraphView view;
    // With a fresh view, points in the window and in the layout coincide. BoxAtPoint returns the
    // index into `boxes`, or -1 when the point is on none.
    EXPECT_EQ(BoxAtPoint(boxes, view, at(boxes, 4) + vec2(5.0f, 5.0f)), 4);
    EXPECT_EQ(BoxAtPoint(boxes, view, vec2(1.0f, 1.0f)), -1);
    const vec2 point = at(boxes, 4) + vec2(10.0f, 10.0f);
    ZoomGraphAround(view, point, 2.0f);
    EXPECT_EQ(BoxAtPoint(boxes, view, point), 4) << "zoom keeps what is under the pointer";
    ZoomGraphAround(view, point, 100.0f);
    // Zooming in stops at 4, however large the factor asked for.
    EXPECT_FLOAT_EQ(view.zoom, 4.0f);
}

// The preview ticks a copy of the main tree. An edit or an undo in the document makes it start
// over from a new copy, and the run's own state stays out of the document and its undo steps.
TEST_F(BehaviourEditorTest, PreviewGrowsACopySoEditsRestartItAndTheDocumentIsNeverTicked) {
    openFlyAgaric();
    // At 1/60 of a second a tick, each frame grows the plant by one second.
    editor.repeatCount = 60;
    editor.isPlaying = true;
    // Runs the preview to its end and returns a copy of the stem. The first call comes before the
    // loop because the preview still holds the old, finished tree until then, and the loop would
    // stop at once. The limit of 40 frames keeps a tree that does not finish from hanging the
    // test.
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
    // The stem rises 15 a second and stops at 30 instead of 75, so from zero it takes two seconds,
    // 120 ticks or two frames. The script answers Running until the height is reached, which holds
    // back the nodes after it.
    const std::string script = "height = min(height + dt * 15, 30)\nStem.setNodeDistance(top, height)\n"
                               "if (height < 30) { result = Running }";
    ASSERT_TRUE(EditSelectedTree(editor, [&](BehaviorTree& tree) {
        FindNodeByPath(tree, {0, 1}, false)->onUpdate = script;
        return true;
    }));
    EXPECT_NEAR(growFully().nodes[1].distance, 30.0f, 0.01f) << "the edited script runs";
    ASSERT_TRUE(Undo(editor));
    // The undo is an edit to the preview as well: it starts over and the stem reaches its old
    // height.
    EXPECT_NEAR(growFully().nodes[1].distance, 75.0f, 0.01f);

    // A script that does not compile shows the language's own message and grows nothing further.
    ASSERT_TRUE(EditSelectedTree(editor, [&](BehaviorTree& tree) {
        // The call lacks its closing parenthesis, so the script fails to compile.
        FindNodeByPath(tree, {0, 0}, false)->onUpdate = "foot = Stem.createNode(-1, 0\n";
        return true;
    }));
    // The check inside growFully holds here too: a tree stopped by a script error counts as done.
    growFully();
    EXPECT_NE(editor.preview.tree->errorText.find("Error compiling onUpdate script for node \"Sprout\""),
              std::string::npos)
        << editor.preview.tree->errorText;
    EXPECT_TRUE(editor.preview.stem.nodes.empty());
}

// PreviewNodePositions turns a stem's angles and distances into points on the screen, starting
// from the foot. Angle 0 points up, and y grows downwards.
TEST_F(BehaviourEditorTest, PreviewPlacesTheStemFromTheMiddleOfTheGround) {
    Stem stem;
    const vec2 foot(200.0f, 300.0f);
    EXPECT_TRUE(PreviewNodePositions(stem, foot).empty());
    // A parent of -1 makes this node the root, which is placed at the foot itself.
    stem.createNode(-1, 0.0f);
    EXPECT_EQ(PreviewNodePositions(stem, foot), std::vector<vec2>{foot}) << "a lone root sits on the ground";
    // Straight up by 50 from (200, 300) gives (200, 250).
    stem.setNodeDistance(stem.createNode(0, 0.0f), 50.0f);
    // From there 10 at a right angle gives (210, 250).
    stem.setNodeDistance(stem.createNode(1, 90.0f), 10.0f);
    const std::vector<vec2> at = PreviewNodePositions(stem, foot);
    EXPECT_NEAR(at[1].x, 200.0f, 1e-3f);
    EXPECT_NEAR(at[1].y, 250.0f, 1e-3f) << "up is towards smaller y";
    EXPECT_NEAR(at[2].x, 210.0f, 1e-3f) << "a quarter turn to the right of up";
    EXPECT_NEAR(at[2].y, 250.0f, 1e-3f);
    // The positions are worked out apart from the stem, so drawing does not alter what would be
    // saved.
    EXPECT_EQ(stem.nodes[1].position, vec2(0.0f, 0.0f)) << "the stem itself keeps its own positions";

    // Both names occur in this file name, and the cow parsley's wins over the fern's.
    EXPECT_EQ(PreviewPlantFor("a/cow_parsley_fern.json", stem), BehaviourPreviewPlant::CowParsley);
    EXPECT_EQ(PreviewPlantFor("a/fern.json", stem), BehaviourPreviewPlant::Fern);
    EXPECT_EQ(PreviewPlantFor("a/fly_agaric.json", stem), BehaviourPreviewPlant::FlyAgaric);
    stem.nodes.pop_back();
    // The name alone does not make a fly agaric: with three nodes the stem was drawn as one, with
    // two it is plain.
    EXPECT_EQ(PreviewPlantFor("a/fly_agaric.json", stem), BehaviourPreviewPlant::Plain);
    // The plant is judged by the file name; a folder of that name does not count.
    EXPECT_EQ(PreviewPlantFor("fly_agaric/other.json", stem), BehaviourPreviewPlant::Plain);
}

// ----- Through the GUI frame

void Frame(testing::HeadlessGui& gui, BehaviourEditor& editor, BehaviorTreeContext& context,
           const std::function<void(ImGuiIO&)>& input = nullptr) {
    // The input has to be handed over as the frame begins, since Dear ImGui works out clicks and
    // key presses there; the editor then draws into that frame and reads them.
    gui.NextFrame(input);
    ShowBehaviourTreeEditor(editor, context);
}

// Sends the shortcuts as key presses through the GUI. They act on the tree while its window has
// the focus and no text field is taking the keys.
TEST_F(BehaviourEditorTest, CtrlAndSuperBothUndoRedoAndCopyWhileTextFieldsKeepTheirKeys) {
    testing::HeadlessGui gui;
    openFlyAgaric();
    ShowBehaviourTreeEditor(editor, context);
    EXPECT_TRUE(editor.isPlaying) << "the preview runs from the second frame on";
    // The keys that edit nodes act in the tree's window while it has the focus, as after a click on it.
    ImGui::SetWindowFocus(TreeWindowName(editor, nullptr).c_str());
    // Renames the node outside the GUI, giving the shortcuts one step to take back and forth.
    select({0, 2});
    ASSERT_TRUE(rename("Renamed"));
    constexpr int kZ = static_cast<int>(Key::Z);
    constexpr int kC = static_cast<int>(Key::C);
    constexpr int kV = static_cast<int>(Key::V);
    // Each round undoes and then redoes the rename, so the second one, with Super, starts from the
    // same state as the first.
    for (bool super : {false, true}) {
        gui.PressCommand(kZ, super);
        ShowBehaviourTreeEditor(editor, context);
        // The release gets a drawn frame of its own, so the next Z counts as a new press and not
        // as a key still held.
        gui.Release(kZ);
        ShowBehaviourTreeEditor(editor, context);
        EXPECT_EQ(nameAt({0, 2}), "Cap buds") << (super ? "Super" : "Ctrl");
        // The third argument turns the same key into redo.
        gui.PressCommand(kZ, super, true);
        ShowBehaviourTreeEditor(editor, context);
        gui.Release(kZ);
        ShowBehaviourTreeEditor(editor, context);
        EXPECT_EQ(nameAt({0, 2}), "Renamed") << (super ? "Super" : "Ctrl");
    }
    select({0, 0});
    gui.PressCommand(kC, false);
    ShowBehaviourTreeEditor(editor, context);
    gui.Release(kC);
    ShowBehaviourTreeEditor(editor, context);
    EXPECT_EQ(editor.clipboardNode.name, "Sprout");
    select({0, 3});
    // Copied with Ctrl and pasted with Super: the two share one clipboard.
    gui.PressCommand(kV, true);
    ShowBehaviourTreeEditor(editor, context);
    gui.Release(kV);
    ShowBehaviourTreeEditor(editor, context);
    EXPECT_EQ(nameAt({0, 3}), "Sprout");

    // With a text field taking the keys, Ctrl+Z is the field's own.
    const size_t steps = editor.undoStack.size();
    gui.PressCommand(kZ, false);
    // Set after the press has begun the frame and before the editor draws, because Dear ImGui
    // works this flag out anew at the start of a frame and would overwrite an earlier value.
    ImGui::GetIO().WantTextInput = true;
    ShowBehaviourTreeEditor(editor, context);
    gui.Release(kZ);
    ShowBehaviourTreeEditor(editor, context);
    EXPECT_EQ(editor.undoStack.size(), steps);
    EXPECT_EQ(nameAt({0, 3}), "Sprout");

    // In another window (the inspector's fields) Backspace deletes no node.
    ImGui::SetWindowFocus("Inspector");
    // Node {0, 3} is still selected, so Backspace does have something it could delete; the focus
    // on the inspector is what prevents it.
    gui.NextFrame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Backspace)] = true; });
    ShowBehaviourTreeEditor(editor, context);
    gui.Release(static_cast<int>(Key::Backspace));
    ShowBehaviourTreeEditor(editor, context);
    EXPECT_EQ(editor.mainTree.rootNode.children.size(), 4u);
    ImGui::SetWindowFocus(TreeWindowName(editor, nullptr).c_str());
    gui.NextFrame([](ImGuiIO& io) { io.KeysDown[static_cast<int>(Key::Backspace)] = true; });
    ShowBehaviourTreeEditor(editor, context);
    EXPECT_EQ(editor.mainTree.rootNode.children.size(), 3u) << "in the tree's window it does";
    EXPECT_TRUE(editor.selectedPath.empty());
}

// The rule that gives a node its proper children runs while the editor draws, one frame after the
// edit. It must add its change to the step of that edit. As a separate step, an undo would return
// to the empty sequence, the next frame would fill it again, and the user could not get further
// back.
TEST_F(BehaviourEditorTest, ASequenceSetToNoChildrenGetsTwoDefaultsNextFrameAndUndoGoesBackPastThem) {
    testing::HeadlessGui gui;
    openFlyAgaric();
    ShowBehaviourTreeEditor(editor, context);
    select({0});
    // What the "Child Count" field does with a 0.
    ASSERT_TRUE(EditSelectedTree(editor, [](BehaviorTree& tree) { return SetChildCount(tree.rootNode, 0); }));
    EXPECT_TRUE(editor.mainTree.rootNode.children.empty());
    Frame(gui, editor, context);
    ASSERT_EQ(editor.mainTree.rootNode.children.size(), 2u);
    for (const BehaviorNode& child : editor.mainTree.rootNode.children) {
        EXPECT_EQ(child.type, BehaviorNodeType::Leaf);
        EXPECT_TRUE(child.name.empty());
    }
    // The root and its two new children.
    EXPECT_EQ(editor.mainTree.nodeCount, 3) << "numbered afresh";
    EXPECT_EQ(editor.undoStack.size(), 1u) << "the rule's change is no step of its own";

    ASSERT_TRUE(Undo(editor));
    // The frame after the undo gives the rule its chance to interfere; the four children of the
    // file satisfy it, so they stay.
    Frame(gui, editor, context);
    EXPECT_EQ(nameAt({0, 3}), "Cap opens") << "undo is not caught by the rule";
    ASSERT_TRUE(Redo(editor));
    Frame(gui, editor, context);
    EXPECT_EQ(editor.mainTree.rootNode.children.size(), 2u);

    // A node the file gave the wrong children is put right once it is shown.
    select({0, 0});
    // Changed directly and not through EditSelectedTree, as a file with wrong content would
    // arrive, so there is no edit for the rule to react to.
    editor.mainTree.rootNode.children[0].children.resize(3);
    Frame(gui, editor, context);
    EXPECT_TRUE(editor.mainTree.rootNode.children[0].children.empty()) << "a leaf has none";
}

// Dear ImGui takes windows with the same id for one window and would draw both trees into it.
// TreeWindowName therefore adds an id after "###", which is not shown and which alone decides the
// window.
TEST_F(BehaviourEditorTest, TwoTreesWhoseTitlesReadTheSameKeepAWindowEach) {
    testing::HeadlessGui gui;
    ASSERT_TRUE(OpenTreeFile(editor, context, "behavior_trees/cow_parsley.json")) << editor.statusText;
    select({0, 2});
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context)) << editor.statusText;
    const std::shared_ptr<BehaviorTree> child = editor.openTrees.front();
    // The umbel saved in the user's folder under the main tree's file name: both titles read the same.
    ASSERT_TRUE(SaveTreeFile(editor, context, child, userFolder + "cow_parsley.json")) << editor.statusText;
    // The files lie in different folders, so they are not the same file and get no number, though
    // the titles read alike.
    EXPECT_EQ(TreeWindowTitle(editor, child), "Editor - cow_parsley.json");
    EXPECT_EQ(TreeWindowTitle(editor, nullptr), "Editor - cow_parsley.json");
    const std::string mainName = TreeWindowName(editor, nullptr);
    const std::string childName = TreeWindowName(editor, child);
    EXPECT_NE(mainName, childName);
    EXPECT_EQ(TreeWindowName(editor, child), childName) << "the same window from frame to frame";
    for (const std::string& name : {mainName, childName})
        EXPECT_EQ(name.rfind("Editor - cow_parsley.json###", 0), 0u) << "the title shows, the id does not";

    ShowBehaviourTreeEditor(editor, context);
    // The second frame is needed for the check below: WasActive tells which windows were drawn in
    // the frame before the current one.
    Frame(gui, editor, context);
    std::vector<ImGuiWindow*> shown;
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->WasActive && std::string_view(window->Name).rfind("Editor - cow_parsley.json", 0) == 0)
            shown.push_back(window);
    ASSERT_EQ(shown.size(), 2u) << "the child tree's window is not merged into the main tree's";
    // The windows also open at different places, so one does not hide the other completely.
    EXPECT_NE(shown[0]->Pos.x, shown[1]->Pos.x);
    // Another child tree opened later gets an id of its own; the first keeps its.
    auto another = std::make_shared<BehaviorTree>(*child);
    // The copy has the first child's file path too, so the id cannot come from the path. Adding a
    // tree must not change the ids in use either, or an open window would lose its place and size.
    editor.openTrees.push_back(another);
    EXPECT_NE(TreeWindowName(editor, another), childName);
    EXPECT_EQ(TreeWindowName(editor, child), childName);
}

// A click is complete when the button comes up, so the pointer's arrival, the press and the
// release are given a frame each.
TEST_F(BehaviourEditorTest, AClickOnThePreviewClearsTheSelectionAndItsTree) {
    testing::HeadlessGui gui;
    ASSERT_TRUE(OpenTreeFile(editor, context, "behavior_trees/cow_parsley.json")) << editor.statusText;
    ShowBehaviourTreeEditor(editor, context);
    select({0, 2});
    ASSERT_TRUE(OpenChildTreeOfSelectedNode(editor, context));
    SelectTree(editor, editor.openTrees.front());
    select({0});
    // A point over the preview that no editor window covers.
    Frame(gui, editor, context, [](ImGuiIO& io) { io.MousePos = ImVec2(1000.0f, 700.0f); });
    Frame(gui, editor, context, [](ImGuiIO& io) { io.MouseDown[0] = true; });
    EXPECT_TRUE(editor.selectedTree) << "a press alone selects nothing yet";
    Frame(gui, editor, context, [](ImGuiIO& io) { io.MouseDown[0] = false; });
    // The selected tree falls back to the main one and the path is emptied with it, so the umbel's
    // {0} does not turn into a selection of the main tree's root.
    EXPECT_FALSE(editor.selectedTree);
    EXPECT_TRUE(editor.selectedPath.empty());
}

} // namespace
} // namespace Process
