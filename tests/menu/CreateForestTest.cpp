// The create-forest window's logic: terrain presets from the asset folders, the proposed and refused
// names, and the terrain preview's verdicts and drags.
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "menu/CreateForestWindow.h"
#include "menu/TerrainPreview.h"
#include "platform/SavePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Process {
namespace {

namespace fs = std::filesystem;

void WritePreset(const std::string& folder, const std::string& file, const std::string& body) {
    // The folder has to exist first, since an ofstream does not create one. The stream is a
    // temporary and closes at the end of its statement, so a scan right after sees the whole text.
    fs::create_directories(folder + "/ground_noise");
    std::ofstream(folder + "/ground_noise/" + file) << body;
}

TEST(TerrainPresets, TheFirstAssetFolderWithPresetsWinsAndFilesGoInNameOrder) {
    Testing::TempFolder first;
    Testing::TempFolder second;
    // Written before A.json, so the order found below comes from the names and not from the order
    // of creation. Of the six files here two are usable: the others have the wrong case in the
    // extension, an empty name, no groundNoise key or broken JSON, and each is skipped without
    // spoiling the rest.
    WritePreset(first.path(), "b.json", R"({"groundNoise": {"name": "Bee", "noiseFunctions": [{}]}})");
    WritePreset(first.path(), "A.json", R"({"groundNoise": {"name": "Ay", "worldHeight": 1500}})");
    WritePreset(first.path(), "a.JSON", R"({"groundNoise": {"name": "Wrong case"}})");
    WritePreset(first.path(), "c.json", R"({"groundNoise": {"name": ""}})");
    WritePreset(first.path(), "d.json", R"({"notNoise": {}})");
    WritePreset(first.path(), "e.json", "{ broken");
    WritePreset(second.path(), "z.json", R"({"groundNoise": {"name": "Second"}})");

    // The first folder is listed twice and the second has a preset as well, yet two presets come
    // back: the search ends at the first folder that yields some.
    std::vector<GroundNoise> presets = ScanTerrainPresets({first.path(), first.slash(), second.path()});
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].name, "Ay") << "capital letters come first";
    EXPECT_FLOAT_EQ(presets[0].worldHeight, 1500.0f);
    EXPECT_TRUE(presets[0].noiseFunctions.empty()) << "missing keys keep their defaults";
    EXPECT_FLOAT_EQ(presets[0].globalScaleY, 1.0f);
    EXPECT_EQ(presets[1].name, "Bee");
    EXPECT_EQ(presets[1].noiseFunctions.size(), 1u);

    // Now the first folder still has a ground_noise folder with a file in it, but no usable
    // preset, so the presence of files alone must not end the search.
    fs::remove_all(first / "ground_noise");
    WritePreset(first.path(), "c.json", R"({"groundNoise": {"name": ""}})");
    presets = ScanTerrainPresets({first.path(), second.path()});
    ASSERT_EQ(presets.size(), 1u) << "a folder without a usable preset lets the next one speak";
    EXPECT_EQ(presets[0].name, "Second");
}

TEST(TerrainPresets, TheGamesOwnPresetsAreAllNamedAndVaried) {
    const std::vector<GroundNoise> presets =
        ScanTerrainPresets({std::string(WILDMERE_SOURCE_DIR) + "/assets"});
    ASSERT_GE(presets.size(), 10u);
    EXPECT_EQ(presets.front().name, "A new seed");
    int withWater = 0;
    for (const GroundNoise& preset : presets) {
        EXPECT_FALSE(preset.noiseFunctions.empty()) << preset.name;
        if (preset.hasWaterLevel) ++withWater;
    }
    EXPECT_GT(withWater, 0);
    // Together with the check above: some presets have water and some do not, so both kinds can be
    // chosen.
    EXPECT_LT(withWater, static_cast<int>(presets.size()));
}

TEST(NewForestName, IsProposedByCountAndCheckedBeforeTheForestStarts) {
    testing::TestWorld world;
    world.useTextTable();
    TreeGameState& state = world.game();
    // The argument is the number of forests there are; the proposal counts one further.
    EXPECT_EQ(DefaultForestName(state.localization, 3), "Forest 4");
    EXPECT_EQ(DefaultForestName(state.localization, 0), "Forest 1");

    // nullptr: accepted; "file": refused by the file-name rules of every save.
    const std::pair<std::string, const char*> cases[] = {
        {"Skog med åäö och mellanslag", nullptr},
        {"", "file"},
        {"up/down", "file"},
        {"..", "file"},
        {".hidden", "file"},
        {"wood.zip.backup", "file"},
        {"level_a_new_seed", "forest_name_reserved"},
    };
    for (const auto& [name, problem] : cases) {
        const char* found = NewForestNameProblemKey(state, name);
        if (!problem) {
            EXPECT_EQ(found, nullptr) << name;
            continue;
        }
        ASSERT_NE(found, nullptr) << name;
        // For "file" the expected key is taken from CheckForestName itself, so the window and the
        // saving code must agree on why a name is refused. Comparing with a std::string compares
        // the text, not the pointers.
        const std::string expected =
            std::string(problem) == "file" ? ForestNameProblemTextKey(CheckForestName(name)) : problem;
        EXPECT_EQ(found, expected) << name;
        // A key without a text would leave the player with no readable reason.
        EXPECT_TRUE(state.localization.hasText(found)) << found;
    }
}

// ----- The terrain preview

class TerrainPreviewTest : public ::testing::Test {
  protected:
    // The preview is 1000 wide and 300 high with its middle at y = 350. At a world height of 2000,
    // 30 pixels stand for 200 world units; the numbers in the tests below follow from this.
    TerrainPreviewTest() {
        frame.x0 = 100.0f;
        frame.x1 = 1100.0f;
        frame.y0 = 200.0f;
        frame.y1 = 500.0f;
        frame.s = 1.0f;
    }
    void sample() { SampleTerrainPreview(settings, 800.0f, frame, 1180.0f, sampling); }
    // One frame of a drag with the button held, the pointer at `at` and moved by `delta`.
    bool dragFrame(vec2 at, vec2 delta) {
        // Sampling comes first because the drag is judged against the sampled ground, water and
        // background, which the previous frame may have moved.
        sample();
        PreviewPointer pointer;
        pointer.down = true;
        pointer.pastThreshold = true;
        pointer.position = at;
        pointer.dragDelta = delta;
        return ApplyPreviewDrag(drag, settings, sampling, frame, pointer, {map, water, ground});
    }
    void release() {
        sample();
        PreviewPointer pointer;
        pointer.released = true;
        ApplyPreviewDrag(drag, settings, sampling, frame, pointer, {map, water, ground});
    }
    // A frame with the button neither held nor just released: a sideways drag runs on by its
    // inertia, other drags come to their end. Call it after release() before starting another
    // drag, or the new one would meet the old one's state.
    bool glide() {
        PreviewPointer pointer;
        ApplyPreviewDrag(drag, settings, sampling, frame, pointer, {map, water, ground});
        return drag.dragging;
    }

    GameWorldSettings settings;
    PreviewFrame frame;
    TerrainSampling sampling;
    PreviewDrag drag;
    // The drags set these to tell that the player has followed the matching hint.
    bool map = false, water = false, ground = false;
};

TEST_F(TerrainPreviewTest, VerdictsOfFlatAndBrokenTerrains) {
    // Flat ground at the water's height: ground, but under water.
    settings.groundNoise.hasWaterLevel = true;
    sample();
    EXPECT_FALSE(sampling.startHasNoGround);
    EXPECT_TRUE(sampling.waterTooHigh);
    // With the water at its default height the line is in the middle: (200 + 500) / 2 = 350, level
    // with the flat ground, which therefore counts as flooded.
    EXPECT_FLOAT_EQ(sampling.waterY, 350.0f);

    settings.groundNoise.hasWaterLevel = false;
    sample();
    EXPECT_FALSE(sampling.startHasNoGround);
    EXPECT_FALSE(sampling.waterTooHigh) << "without water only missing ground can block the start";
    EXPECT_GT(sampling.outline.size(), 2u);
    EXPECT_FLOAT_EQ(sampling.outline.back().x, frame.x1) << "sampling stops at the right edge";

    // Values the preview cannot draw block the start instead of dividing by zero.
    for (const float worldHeight : {0.0f, -5.0f}) {
        settings.groundNoise.worldHeight = worldHeight;
        sample();
        EXPECT_TRUE(sampling.startHasNoGround) << worldHeight;
        EXPECT_TRUE(sampling.outline.empty());
    }
    // The height is made valid again, so the zero horizontal scale alone has to block the start.
    settings.groundNoise.worldHeight = 2000.0f;
    settings.groundNoise.globalScaleX = 0.0f;
    sample();
    EXPECT_TRUE(sampling.startHasNoGround);
}

TEST_F(TerrainPreviewTest, AHillyPresetHasAPeakAndItsCliffsHoldNoStones) {
    const std::vector<GroundNoise> presets =
        ScanTerrainPresets({std::string(WILDMERE_SOURCE_DIR) + "/assets"});
    ASSERT_FALSE(presets.empty());
    settings.groundNoise = presets.front();
    // Asking for many stones keeps the check for surface stones from depending on a sparse
    // scatter.
    settings.surfaceStoneAmount = ResourceAmount::Lots;
    sample();
    ASSERT_NE(sampling.peakHeight, TerrainSampling::kNone);
    // Heights are screen positions that grow downwards, so a higher point has a smaller value; 10
    // pixels of slack allow for the step between samples.
    for (const float h : sampling.heights)
        EXPECT_GE(h, sampling.peakHeight - 10.0f) << "no sample a whole step above the peak";
    EXPECT_FALSE(sampling.surfaceStones.empty());
    // A cliff is a drop of at least 150 world units between two samples: 150 / 2000 * 300 = 22.5
    // pixels, less a little for rounding.
    for (const auto& [a, b] : sampling.cliffs)
        EXPECT_GE(std::abs(a.y - b.y), 150.0f / 2000.0f * 300.0f - 0.01f);
}

TEST_F(TerrainPreviewTest, ASidewaysDragMovesTheStartAndGlidesOn) {
    EXPECT_TRUE(dragFrame({600.0f, 300.0f}, {30.0f, 0.0f})) << "the drag delta is taken";
    // Offsets are measured in preview heights, not widths: 30 / 300 = 0.1, negative because
    // pulling the terrain right shows what lies to the left.
    EXPECT_NEAR(settings.groundNoise.globalOffsetX, -0.1f, 1e-6f);
    EXPECT_TRUE(drag.draggingStartLocation);
    EXPECT_TRUE(map) << "the hint has been followed";
    release();
    // The glide starts from the offset reached at the release, so the terrain does not jump when
    // the button is let go.
    EXPECT_NEAR(drag.inertiaBaseOffset, -0.1f, 1e-6f);
    int frames = 0;
    // The limit of 1000 keeps a glide that did not stop from hanging the test.
    while (glide() && frames < 1000)
        ++frames;
    EXPECT_LT(frames, 200) << "it slows down and stops";
    EXPECT_GT(frames, 50);
    // 30 pixels a frame falling by 0.93 per frame: about 30 / 0.07 pixels in all.
    EXPECT_NEAR(settings.groundNoise.globalOffsetX, -0.1f - 30.0f / 0.07f / 300.0f, 0.02f);
    EXPECT_FALSE(drag.dragging);
}

TEST_F(TerrainPreviewTest, TheWaterLineFollowsVerticalDragsWithinItsLimits) {
    settings.groundNoise.hasWaterLevel = true;
    EXPECT_TRUE(dragFrame({600.0f, 350.0f}, {0.0f, -30.0f}));
    // The water's height runs from -1 to 1 over the preview, so half its height, 150 pixels, is 1:
    // 30 pixels up give 0.2.
    EXPECT_NEAR(settings.groundNoise.originY, 0.2f, 1e-6f);
    EXPECT_TRUE(water);
    // Twenty more steps of 0.2 would reach 4.2 without the limit. The pointer is above the preview
    // by now, but a drag that has begun goes on outside it.
    for (int i = 0; i < 20; ++i)
        dragFrame({600.0f, 100.0f}, {0.0f, -30.0f});
    EXPECT_FLOAT_EQ(settings.groundNoise.originY, 1.0f) << "at the top of the preview";
    for (int i = 0; i < 40; ++i)
        dragFrame({600.0f, 100.0f}, {0.0f, 30.0f});
    EXPECT_FLOAT_EQ(settings.groundNoise.originY, -1.0f);
}

TEST_F(TerrainPreviewTest, TheGroundStretchesFromItsZeroLineAndNeverStaysFlat) {
    // The flat ground lies on the zero line at y = 350; the grab 5 pixels below uses the reference 20.
    dragFrame({600.0f, 355.0f}, {0.0f, 10.0f});
    EXPECT_TRUE(drag.draggingGround);
    // The scale is the pointer's distance from the zero line over the reference: 5 / 20 = 0.25.
    // The next frame is 40 below the line with the same reference, 40 / 20 = 2.
    EXPECT_NEAR(settings.groundNoise.globalScaleY, 0.25f, 1e-6f);
    dragFrame({600.0f, 390.0f}, {0.0f, 45.0f});
    EXPECT_NEAR(settings.groundNoise.globalScaleY, 2.0f, 1e-6f);
    EXPECT_TRUE(ground);

    // Released on the zero line the terrain is flat; the next drag must still be able to raise it.
    dragFrame({600.0f, 350.0f}, {0.0f, -40.0f});
    // On the line the distance is 0, and so is the scale. Multiplying the old scale could not
    // leave 0 again, so the next drag must not work that way.
    EXPECT_FLOAT_EQ(settings.groundNoise.globalScaleY, 0.0f);
    release();
    glide();
    // The first frame grabs the flat ground 20 below its line, the second pulls on to 100 below.
    // The bound that follows is loose on purpose: what counts is that the scale leaves zero.
    dragFrame({600.0f, 370.0f}, {0.0f, 20.0f});
    dragFrame({600.0f, 450.0f}, {0.0f, 100.0f});
    EXPECT_GT(settings.groundNoise.globalScaleY, 0.05f) << "a later drag raises the flattened ground";
}

TEST_F(TerrainPreviewTest, TheBackgroundMovesOnlyWhenThereIsOne) {
    settings.bgOffset = 150.0f;
    // Far from the ground and the water line: a vertical drag without a background does nothing.
    dragFrame({600.0f, 205.0f}, {0.0f, -30.0f});
    EXPECT_FLOAT_EQ(settings.bgOffset, 150.0f);
    // The ground must not take the drag in place of the missing background: the pointer is 145
    // pixels from its line.
    EXPECT_FLOAT_EQ(settings.groundNoise.globalScaleY, 1.0f);
    release();
    glide();

    settings.bgType = BackgroundType::Trees;
    sample();
    const float top = sampling.backgroundTop;
    // 550 world units are 550 / 2000 * 300 = 82.5 pixels, so the top of the background lies at
    // 267.5.
    EXPECT_NEAR(top, 350.0f - 550.0f / 2000.0f * 300.0f, 1e-3f);
    EXPECT_TRUE(dragFrame({600.0f, top}, {0.0f, -30.0f}));
    // The drag of 30 pixels up is 200 world units, so the offset goes from 150 to 350.
    EXPECT_NEAR(settings.bgOffset, 150.0f + 30.0f / 300.0f * 2000.0f, 1e-3f);

    // A press above the preview starts nothing.
    release();
    glide();
    const float before = settings.bgOffset;
    // y = 150 lies above the preview's top edge at 200. Where a drag begins decides, unlike the
    // water drag above, which had started inside.
    dragFrame({600.0f, 150.0f}, {0.0f, -30.0f});
    EXPECT_FLOAT_EQ(settings.bgOffset, before);
    EXPECT_FALSE(drag.dragging);
}

} // namespace
} // namespace Process
