// The pictures of the kinds: the young trees read from their key-frame documents (the reader, the
// writer and the cache with its failures) and the preview that draws them and every tool without
// leaving a trace in the world or the state.
#include "gui/EntityPreview.h"
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "entities/trees/GuiTree.h"
#include "entities/trees/Tree.h"
#include "gui/PreviewKinds.h"
#include "model/Campaign.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "view/TreeGameRenderer.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Process {
namespace {

using testing::TestWorld;

// Restores the shipped asset folder and an empty cache whatever a test did to them.
class GuiTreeTest : public ::testing::Test {
  protected:
    // Asset folder and tree cache are set through free functions and outlive a test. The cache
    // must be emptied as well as the folder reset, because a tree or a failure cached from another
    // folder would otherwise be returned without a look at the shipped files.
    GuiTreeTest() {
        SetAssetFolder(WILDMERE_ASSET_DIR);
        ClearGuiTreeCache();
    }
    // Runs after the test body, so a folder of the test's own is already gone by then; without the
    // reset the next load would look for its documents there.
    ~GuiTreeTest() override {
        SetAssetFolder(WILDMERE_ASSET_DIR);
        ClearGuiTreeCache();
    }
    TreeGameState& state() { return world.game(); }

    // A world whose camera, clock, weather, seasons, highlight, detail and colours a picture must not
    // touch, all away from what the pictures draw with.
    void disturb() {
        TreeGameState& s = state();
        world.flatGround(0.0f);
        world.setView();
        // These values are written after setView, so they are the ones that stand when the picture
        // is drawn. undisturbed() compares against the same literals: a field changed here has to
        // be changed there too.
        s.world.cameraCenter = vec2(123.0f, -45.0f);
        s.world.cameraScale = 0.7f;
        s.world.perceivedCameraScale = 0.6f;
        s.world.t = 98.5f;
        s.world.windAmount = 0.8f;
        s.world.stormEndT = 120.0f;
        s.winterAmount = 0.7f;
        s.autumnAmount = 0.2f;
        s.selectedType = EntityType::Pine;
        s.hoveredType = EntityType::FlyAgaric;
        s.settings.renderQuality = RenderQuality::QualityLow;
        s.parameters.game.currentWind.noiseIntensity = vec2(9.0f, 3.0f);
        // The current colours are a working copy that seasons write to. Set to the winter ones,
        // they show whether a picture drawn in other colours puts them back.
        s.parameters.plants.blueberry.stemColors.current = s.parameters.plants.blueberry.stemColors.winter;
    }
    // Exact float comparison is right here: a saved and restored value comes back bit for bit, and
    // a value recomputed on the way back should count as a trace. The interface scale is left out,
    // since the tests change it themselves.
    bool undisturbed() {
        const TreeGameState& s = state();
        return s.world.cameraCenter == vec2(123.0f, -45.0f) && s.world.cameraScale == 0.7f &&
               s.world.perceivedCameraScale == 0.6f && s.world.t == 98.5f && s.world.windAmount == 0.8f &&
               s.world.stormEndT == 120.0f && s.winterAmount == 0.7f && s.autumnAmount == 0.2f &&
               s.selectedType == EntityType::Pine && s.hoveredType == EntityType::FlyAgaric &&
               s.settings.renderQuality == RenderQuality::QualityLow &&
               s.parameters.game.currentWind.noiseIntensity == vec2(9.0f, 3.0f) &&
               s.parameters.plants.blueberry.stemColors.current ==
                   s.parameters.plants.blueberry.stemColors.winter;
    }

    TestWorld world;
};

// Two birch branches and one root, with odd values on purpose: a fractional parent index (0.9), a
// handle with one number, a handle that is a string, and a point with three numbers. The branch
// list starts at (100, 50) and the root list at (7, 7), so each needs a shift of its own.
constexpr const char* kTwoBranches = R"({"type": "birch",
  "treeBranches": [
    {"l": 60, "o": 0, "p": [], "c": [1], "t": [{"v": [100, 50], "i": [0, 0], "o": [0, -5]}, {"v": [100, -10], "i": [1, 2], "o": [0, 0]}]},
    {"l": 20.6, "o": 30, "p": [0.9], "c": [], "t": [{"v": [100, 20]}, {"v": [120, 10], "i": [5], "o": "no"}, {"v": [1, 2, 3]}]}],
  "rootBranches": [
    {"l": 30, "o": 0, "p": [], "c": [], "t": [{"v": [7, 7]}, {"v": [7, 37]}]}]})";

// One shift serves a whole list: the position minus the first key frame of its first branch. For
// the branches that is (5, 0) - (100, 50) = (-95, -50), so the stem's end (100, -10) lands at (5,
// -60). The root list is shifted by (-2, -7) instead, and both start at (5, 0).
TEST_F(GuiTreeTest, TheReaderPlacesEachListAtThePositionAndGrowsLeavesOnTheBranches) {
    Tree tree;
    std::string error;
    ReadTreeFromBranchKeyFrames(kTwoBranches, vec2(5.0f, 0.0f), state().parameters, state(), tree, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(tree.treeEntityType, EntityType::Birch);
    ASSERT_EQ(tree.treeBranches.size(), 2);
    ASSERT_EQ(tree.rootBranches.size(), 1);
    const Branch& stem = tree.treeBranches[0];
    EXPECT_EQ(stem.targetPath.getKeyFrames()[0].value, vec2(5.0f, 0.0f))
        << "each list starts at the position";
    EXPECT_EQ(stem.targetPath.getKeyFrames()[1].value, vec2(5.0f, -60.0f));
    EXPECT_EQ(stem.targetPath.getKeyFrames()[1].inDir, vec2(1.0f, 2.0f)) << "handles are kept as read";
    EXPECT_EQ(tree.rootBranches[0].targetPath.getKeyFrames()[0].value, vec2(5.0f, 0.0f));
    const Branch& side = tree.treeBranches[1];
    // 0.9 becomes 0, the stem. Rounding to the nearest would give 1, which is the side branch
    // itself.
    EXPECT_EQ(side.parentIndices, std::vector<int32_t>{0}) << "indices are truncated";
    EXPECT_EQ(side.targetPath.getKeyFrames()[1].inDir, vec2(0.0f)) << "a short pair reads as (0, 0)";
    EXPECT_EQ(side.targetPath.getKeyFrames()[1].outDir, vec2(0.0f)) << "a string reads as (0, 0)";
    // The side branch is moved by the stem's shift and not to the position itself, which keeps it
    // attached where it was: (1, 2) goes to (-94, -48).
    EXPECT_EQ(side.targetPath.getKeyFrames()[2].value, vec2(5.0f - 100.0f + 1.0f, 2.0f - 50.0f))
        << "a longer pair reads its first two numbers";
    const TreeParameters& birch = world.species(EntityType::Birch);
    EXPECT_FLOAT_EQ(side.widthToLength, birch.branch.widthToLength);
    // A stem ratio of -1 stands for none of its own, so the stem is compared only when the species
    // gives another value.
    if (birch.branch.stemWidthToLength != -1.0f)
        EXPECT_FLOAT_EQ(stem.widthToLength, birch.branch.stemWidthToLength);
    EXPECT_FALSE(stem.leaves.empty());
    // Leaves have to sit short of the branch's end, and their size follows from their own factor
    // and the species' largest leaf, so a change of either parameter reaches the picture.
    for (const TreeLeaf& leaf : stem.leaves) {
        EXPECT_LT(leaf.branchOffset, stem.length);
        EXPECT_FLOAT_EQ(leaf.size, leaf.maxSizeFactor * birch.leaf.maxSize);
    }
    EXPECT_TRUE(tree.rootBranches[0].leaves.empty());
    EXPECT_EQ(tree.rootBranches[0].widthToLength, 0.0f) << "roots have no width here";
    // The list holds the stem's own index and that of the side branch it carries, in that order.
    EXPECT_EQ(stem.ancestorIndices, (std::vector<int32_t>{0, 1}));

    // The second read goes into a fresh tree with the same inputs. Age and leaves must match
    // exactly, so any chance in growing them has to be repeatable for a document.
    Tree again;
    ReadTreeFromBranchKeyFrames(kTwoBranches, vec2(5.0f, 0.0f), state().parameters, state(), again, error);
    EXPECT_EQ(again.age, tree.age) << "the same document gives the same tree";
    EXPECT_EQ(again.treeBranches[0].leaves, tree.treeBranches[0].leaves);
}

// Each case must give an error and leave the tree empty, so a caller can draw the result without
// asking whether the read broke off halfway.
TEST_F(GuiTreeTest, BadDocumentsAreErrorsNeverCrashes) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The expected text is a part of the error. The broken JSON has an empty one, which is found
    // in any string, so for it only the check for a non-empty error counts. The later cases cover
    // a child index past the end (5), a branch that is its own child (0), an index beyond 64 bits
    // (9.3e18), a coordinate above the largest float (3.5e38) and a length of 1e9.
    const Case cases[] = {
        {"{", ""},
        {R"({"type": "Birch", "treeBranches": [], "rootBranches": []})", "names no tree species"},
        {R"({"type": "birch", "rootBranches": []})", "Tree doesn't have any branches (or potentially roots)"},
        {R"({"type": "birch", "treeBranches": [{"t": [{"v": [0, 0]}]}]})",
         "We need at least 2 keyframes per branch"},
        {R"({"type": "birch", "treeBranches": [{"c": [5], "t": [{"v": [0, 0]}, {"v": [0, -9]}]}],
             "rootBranches": [{"t": [{"v": [0, 0]}, {"v": [0, 9]}]}]})",
         "do not form one tree"},
        {R"({"type": "birch", "treeBranches": [{"c": [0], "t": [{"v": [0, 0]}, {"v": [0, -9]}]}],
             "rootBranches": [{"t": [{"v": [0, 0]}, {"v": [0, 9]}]}]})",
         "do not form one tree"},
        {R"({"type": "birch", "treeBranches": [{"c": [9.3e18], "t": [{"v": [0, 0]}, {"v": [0, -9]}]}],
             "rootBranches": [{"t": [{"v": [0, 0]}, {"v": [0, 9]}]}]})",
         "do not form one tree"},
        // A second root that names the first as its parent, which never lists it as a child.
        {R"({"type": "birch", "treeBranches": [{"t": [{"v": [0, 0]}, {"v": [0, -9]}]}],
             "rootBranches": [{"t": [{"v": [0, 0]}, {"v": [0, 9]}]}, {"p": [0], "t": [{"v": [0, 0]}, {"v": [5, 9]}]}]})",
         "do not form one tree"},
        {R"({"type": "birch", "treeBranches": [{"t": [{"v": [0, 3.5e38]}, {"v": [0, -9]}]}],
             "rootBranches": [{"t": [{"v": [0, 0]}, {"v": [0, 9]}]}]})",
         "out of range"},
        {R"({"type": "birch", "treeBranches": [{"l": 1e9, "t": [{"v": [0, 0]}, {"v": [0, -9]}]}],
             "rootBranches": [{"t": [{"v": [0, 0]}, {"v": [0, 9]}]}]})",
         "out of range"},
    };
    for (const Case& c : cases) {
        Tree tree;
        std::string error;
        ReadTreeFromBranchKeyFrames(c.text, vec2(0.0f), state().parameters, state(), tree, error);
        EXPECT_FALSE(error.empty()) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Both lists are summed, so a document whose branches are good but whose roots fail may
        // not leave the branches behind.
        EXPECT_EQ(tree.treeBranches.size() + tree.rootBranches.size(), 0) << "nothing half read: " << c.text;
    }
}

TEST_F(GuiTreeTest, TheWriterRoundsAndTheReaderReadsItBack) {
    Branch branch;
    branch.length = 12.5f;
    branch.parentOffset = -0.5f;
    branch.parentIndices = {0, 2};
    branch.childIndices = {4};
    branch.targetPath.editKeyFrames() = {KeyFrame{vec2(0.4f, -0.5f), vec2(1.5f, 0.0f), vec2(0.0f, 2.49f)},
                                         KeyFrame{vec2(3.0f, -40.6f), vec2(0.0f), vec2(0.0f)}};
    // The record's memory comes from this document's allocator, so the document has to outlive the
    // record; declared first, it is destroyed last.
    rapidjson::Document document;
    const rapidjson::Value record = WriteTreeBranchKeyFrames(branch, document.GetAllocator());
    EXPECT_EQ(record["l"].GetDouble(), 13.0);
    EXPECT_EQ(record["o"].GetDouble(), -1.0);
    EXPECT_EQ(record["t"][0]["v"][1].GetDouble(), -1.0) << "halves away from zero";
    EXPECT_EQ(record["t"][0]["o"][1].GetDouble(), 2.0);
    std::vector<KeyFrame> read;
    // The key frames are read alone here, with no position to move them to, so the coordinates
    // come back as written: (3, -40.6) as (3, -41).
    ASSERT_TRUE(KeyFramesFromJson(record["t"], read));
    EXPECT_EQ(read[1].value, vec2(3.0f, -41.0f));
    EXPECT_EQ(read[0].inDir, vec2(2.0f, 0.0f));
    EXPECT_EQ(record["p"].Size(), 2u);
    EXPECT_EQ(record["c"][0].GetInt(), 4);
}

// Counts what the picture drew and checks it left the state as it found it.
TEST_F(GuiTreeTest, EveryTreeSpeciesIsDrawnFromItsDocumentAndEveryOverrideIsRestored) {
    disturb();
    testing::HeadlessGui gui;
    TreeGameState& s = state();
    ImDrawList* drawList = gui.DrawList();
    // Walks the enum from Birch to MountainBirch, so the tree species have to stay one unbroken
    // run, each with its document.
    for (int value = ToInt(EntityType::Birch); value <= ToInt(EntityType::MountainBirch); ++value) {
        const auto type = static_cast<EntityType>(value);
        std::string error;
        const Tree& tree = LoadGuiTree(s, type, error);
        EXPECT_EQ(error, "") << GuiTreeFileName(type);
        ASSERT_GT(tree.treeBranches.size(), 0) << GuiTreeFileName(type);
        EXPECT_FALSE(tree.treeBranches[0].leaves.empty()) << GuiTreeFileName(type);
        // The list is not cleared between species; only the growth since this size belongs to the
        // picture.
        const int before = drawList->VtxBuffer.Size;
        DrawEntityPreview(vec2(100.0f, 100.0f), drawList, type, s);
        EXPECT_GT(drawList->VtxBuffer.Size, before + 50) << "a stem with leaves: " << GuiTreeFileName(type);
        EXPECT_TRUE(undisturbed()) << GuiTreeFileName(type);
    }
}

// Every vertex the call adds to the list.
std::vector<ImDrawVert> Drawn(ImDrawList* drawList, vec2 at, EntityType type, TreeGameState& state) {
    const int before = drawList->VtxBuffer.Size;
    DrawEntityPreview(at, drawList, type, state);
    // The vertices are copied out, because a later draw can make the buffer grow and move, which
    // would leave pointers into it dangling while two pictures are compared.
    return std::vector<ImDrawVert>(drawList->VtxBuffer.Data + before,
                                   drawList->VtxBuffer.Data + drawList->VtxBuffer.Size);
}

// Water, fire and the beetle swarm count as tools but have drawn pictures, so they are held to the
// stricter checks; Click and ExpandForest are glyphs though they are named apart from the tool
// types.
bool IsToolGlyph(EntityType type) {
    return type == EntityType::Click || type == EntityType::ExpandForest ||
           (isToolType(type) && type != EntityType::WaterBody && type != EntityType::Fire &&
            type != EntityType::BarkBeetleSwarm);
}

// The width and height of what was drawn.
vec2 Extent(const std::vector<ImDrawVert>& vertices) {
    // The corners start inside out so that the first vertex replaces both. An empty list would
    // give about -2e9 a side, so it makes sense only for a kind that drew something.
    vec2 low(1e9f);
    vec2 high(-1e9f);
    for (const ImDrawVert& v : vertices) {
        low = glm::min(low, vec2(v.pos.x, v.pos.y));
        high = glm::max(high, vec2(v.pos.x, v.pos.y));
    }
    return high - low;
}

// Every kind with a picture draws the same picture wherever it is asked, twice as large at twice the
// interface scale, and leaves the camera, clock, weather, seasons, highlight and colours as it found
// them; every small plant and fungus of the plant list has one; the rest draw nothing.
TEST_F(GuiTreeTest, EveryPictureIsTheSameWhereverItIsDrawnAndLeavesNoTrace) {
    disturb();
    testing::HeadlessGui gui;
    TreeGameState& s = state();
    for (EntityType listed :
         {EntityType::Lichen, EntityType::BracketFungi, EntityType::Fire, EntityType::Willow})
        EXPECT_TRUE(HasEntityPreview(listed)) << ToInt(listed);
    // Expects a picture for the whole enum range from Stone to Sundew but Groundwater; a kind
    // added between the two needs one or its own exception here.
    for (int value = ToInt(EntityType::Stone); value <= ToInt(EntityType::Sundew); ++value)
        EXPECT_EQ(HasEntityPreview(static_cast<EntityType>(value)), value != ToInt(EntityType::Groundwater))
            << value;
    // Every plant, animal and tool a level's lists offer shows its picture in its row.
    for (const CampaignLevel& level : Campaign().levels)
        for (const EntityTypeSet* offered :
             {&level.availablePlants, &level.availableAnimals, &level.availableTools})
            for (const EntityType type : *offered)
                EXPECT_TRUE(HasEntityPreview(type))
                    << level.key << " offers " << ToInt(type) << " without a picture";

    ImDrawList* drawList = gui.DrawList();
    for (int value = 0; value < ToInt(EntityType::EntityCount); ++value) {
        const auto type = static_cast<EntityType>(value);
        // The previous kind may have left the scale at 2, and the first two drawings are compared
        // at 1.
        s.uiScale = 1.0f;
        const std::vector<ImDrawVert> here = Drawn(drawList, vec2(100.0f, 100.0f), type, s);
        EXPECT_TRUE(undisturbed()) << value;
        if (!HasEntityPreview(type)) {
            EXPECT_TRUE(here.empty()) << "no picture: " << value;
            continue;
        }
        // A tool's glyph is one letter of the icon font (a stand-in letter in this atlas).
        EXPECT_GT(here.size(), IsToolGlyph(type) ? 3u : 8u) << value;
        // Moved by (300, 150) - (100, 100) = (200, 50), every vertex has to follow by just that
        // and keep its colour. A picture that used its screen position, the clock or fresh random
        // numbers would differ.
        const std::vector<ImDrawVert> there = Drawn(drawList, vec2(300.0f, 150.0f), type, s);
        // Fatal on purpose: the loop below indexes both lists by the first one's size.
        ASSERT_EQ(there.size(), here.size()) << value;
        for (std::size_t i = 0; i < here.size(); ++i) {
            ASSERT_NEAR(there[i].pos.x - here[i].pos.x, 200.0f, 0.05f) << value << " vertex " << i;
            ASSERT_NEAR(there[i].pos.y - here[i].pos.y, 50.0f, 0.05f) << value << " vertex " << i;
            ASSERT_EQ(there[i].col, here[i].col) << value << " vertex " << i;
        }
        // Trees and glyphs are held only to the checks above; the comparison of sizes is for the
        // other pictures.
        if (isTreeType(type) || IsToolGlyph(type)) continue;
        s.uiScale = 2.0f;
        // The ratio of the two extents does not depend on where the picture stands, and may lie
        // between 1.75 and 2.25.
        const vec2 ratio = Extent(Drawn(drawList, vec2(100.0f, 100.0f), type, s)) / Extent(here);
        EXPECT_NEAR(ratio.x, 2.0f, 0.25f) << value;
        EXPECT_NEAR(ratio.y, 2.0f, 0.25f) << value;
        EXPECT_TRUE(undisturbed()) << value;
    }
    s.uiScale = 1.0f;
}

TEST_F(GuiTreeTest, TheFirePictureGlowsAndPutsTheBlendBack) {
    testing::HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();
    const int before = drawList->CmdBuffer.Size;
    DrawEntityPreview(vec2(10.0f, 10.0f), drawList, EntityType::Fire, state());
    std::vector<ImDrawCallback> callbacks;
    // ImGui puts a callback into the last command when that one is still empty, so the search
    // begins one command before the old end; the condition keeps the index from going below 0.
    for (int i = before > 0 ? before - 1 : 0; i < drawList->CmdBuffer.Size; ++i)
        if (drawList->CmdBuffer[i].UserCallback) callbacks.push_back(drawList->CmdBuffer[i].UserCallback);
    // Exactly two, in this order: the glow's blend is switched on before the flames and the normal
    // render state is asked for after them. The second is a marker value that the renderer
    // recognises, not a function to call.
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(callbacks[0], &SetOverlayBlendMode);
    EXPECT_EQ(callbacks[1], ImDrawCallback_ResetRenderState) << "what follows is drawn normally again";
}

// The adder's picture was a line of a few pixels (a scale for a coiled snake on our long straight mesh),
// and the hare's looked east while every other animal looks west. Every animal drawn from its mesh fills
// at least half its box's width or height, stays within the box, and faces west.
TEST_F(GuiTreeTest, EveryAnimalPictureFillsItsBoxAndFacesWest) {
    int checked = 0;
    for (EntityType type : AllEntityTypes()) {
        if (!HasMeshPreview(type)) continue;
        const MeshPreviewPlacement placement = MeshPreviewPlacementOf(type, state());
        ASSERT_TRUE(placement.drawn) << "kind " << ToInt(type) << " has a mesh to draw";
        // The placement is measured in the box's own coordinates, 40 to a side: half of that is
        // the 20 asked for below, and -2 to 42 allows 2 pixels over at the left and right.
        const vec2 size = placement.high - placement.low;
        EXPECT_GE(std::max(size.x, size.y), 20.0f) << "kind " << ToInt(type) << " shows";
        EXPECT_GE(std::min(size.x, size.y), 3.0f) << "kind " << ToInt(type) << " is more than a line";
        EXPECT_GE(placement.low.x, -2.0f) << "kind " << ToInt(type);
        EXPECT_LE(placement.high.x, 42.0f) << "kind " << ToInt(type);
        // Only a mesh with a known head can be asked which way it looks.
        if (placement.hasHead) EXPECT_TRUE(placement.facesWest) << "kind " << ToInt(type) << " looks west";
        ++checked;
    }
    // Keeps the test from passing on an empty loop, should HasMeshPreview turn kinds away.
    EXPECT_GE(checked, 30);
}

TEST(PreviewStems, AreBuiltOncePerInterfaceScale) {
    for (PreviewStem which : {PreviewStem::Heather, PreviewStem::Chanterelle, PreviewStem::Sundew}) {
        // Copied, since asking for another scale rebuilds the list and the points at scale 1 are
        // still needed to compare with.
        const std::vector<vec2> one = PreviewStemPointsFor(which, 1.0f).points;
        // The count is read after the list exists at scale 1, so earlier use does not matter: from
        // n here, scale 2 must give n + 1 and asking for scale 2 again must leave it there.
        const int builds = PreviewStemPointsFor(which, 1.0f).builds;
        EXPECT_EQ(one.size(), which == PreviewStem::Heather ? 12u : 6u);
        EXPECT_EQ(one.front(), vec2(0.0f));
        const PreviewStemPoints& two = PreviewStemPointsFor(which, 2.0f);
        EXPECT_EQ(two.builds, builds + 1);
        ASSERT_EQ(two.points.size(), one.size());
        EXPECT_FLOAT_EQ(two.points.back().y, 2.0f * one.back().y);
        EXPECT_EQ(PreviewStemPointsFor(which, 2.0f).builds, builds + 1) << "the same scale keeps the list";
    }
}

// Relies on the fixture's emptied cache: with a birch already loaded, the empty folder would not
// be looked at.
TEST_F(GuiTreeTest, AMissingDocumentIsOneLoggedErrorAndAnEmptyTreeThatIsNotRetried) {
    Testing::TempFolder folder;
    std::filesystem::create_directories(folder / "gui_trees");
    SetAssetFolder(folder.path());
    std::string error;
    Tree& first = LoadGuiTree(state(), EntityType::Birch, error);
    EXPECT_NE(error.find("Failed to load tree json file: gui_birch.json"), std::string::npos) << error;
    EXPECT_EQ(first.treeBranches.size(), 0);

    // The document appearing later changes nothing in this run: the failure is cached.
    Testing::WriteTextFile(folder / "gui_trees/gui_birch.json", kTwoBranches);
    std::string second;
    // The same address shows that the cached tree itself is returned, and the empty string that
    // the error is told on the first call only.
    EXPECT_EQ(&LoadGuiTree(state(), EntityType::Birch, second), &first);
    EXPECT_EQ(second, "");
    EXPECT_EQ(first.treeBranches.size(), 0);

    std::string invalid;
    // A kind that is no tree is refused by name, before any question of a file.
    LoadGuiTree(state(), EntityType::Deer, invalid);
    EXPECT_EQ(invalid, "GUI tree entity type is invalid: Deer");

    // Written before oak is first asked for, so this is a failure to parse rather than a cached
    // missing file. The tree still carries its species.
    Testing::WriteTextFile(folder / "gui_trees/gui_oak.json", "not json");
    std::string unreadable;
    EXPECT_EQ(LoadGuiTree(state(), EntityType::Oak, unreadable).treeEntityType, EntityType::Oak);
    EXPECT_FALSE(unreadable.empty());
}

} // namespace
} // namespace Process
