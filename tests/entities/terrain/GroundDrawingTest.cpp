/*
 * Checks what the ground, its water, soil and stones, the weather and the whole frame put into an
 * ImGui draw list, without showing a window except in one comparison. Most checks read how much
 * the list's vertex buffer grew across a call, so they need no picture. One fixture calls the
 * separate draw functions on the background list; the other runs the renderer over a full window,
 * a new GUI frame for each call. The pixel comparison hands the finished list to a driver window
 * and reads back the bytes, and the tests at the end draw raindrops straight from a bare game
 * state.
 */
#include "entities/terrain/Stone.h"
#include "model/WeatherParticles.h"
#include "registry/TypeRegistration.h"
#include "view/RendererLayers.h"
#include "view/SeasonColors.h"
#include "view/TreeGameRenderer.h"

#include "display/DriverWindow.h"
#include "view/ViewTestWorld.h"
#include "widgets/DrawListFarView.h"
#include "widgets/HeadlessGui.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Process {
namespace {

// Draws into the background draw list of a GUI context without a window system.
class GroundRendererTest : public testing::ViewTestWorld {
  protected:
    testing::HeadlessGui gui;

    // The base fixture is set up first, then the season colours are computed, since the drawing
    // takes its colours from the state and the pixel comparison below reads the ground's fill from
    // there.
    void SetUp() override {
        testing::ViewTestWorld::SetUp();
        UpdateSeasonColors(state);
    }

    // Returns how many vertices one pass of grass adds. The list is not reset between calls within
    // a test, so the size before the call has to be subtracted.
    int GrassVertices() {
        ImDrawList* dl = gui.DrawList();
        const int before = dl->VtxBuffer.Size;
        DrawGrassBlades(state, dl, ground());
        return dl->VtxBuffer.Size - before;
    }
};

TEST_F(GroundRendererTest, GrassShowsAtLowZoomOnlyWithHighQuality) {
    setFlatProfile(201);
    // At 0.2 the 1280 pixel view is 6400 world units wide. The raw scale is set first and then
    // refreshed, so that the drawing sees the new value.
    state.world.rawCameraScale = 0.2f;
    RefreshCameraScale(state);
    state.settings.renderQuality = RenderQuality::QualityHigh;
    EXPECT_GT(GrassVertices(), 0);
    state.settings.renderQuality = RenderQuality::QualityMedium;
    EXPECT_EQ(GrassVertices(), 0);
    state.settings.renderQuality = RenderQuality::QualityLow;
    EXPECT_EQ(GrassVertices(), 0);
}

TEST_F(GroundRendererTest, GrassIsTheSameEveryFrameAndNoneBeyondTheProfile) {
    setFlatProfile(41);
    // Equal counts from two passes over an unchanged state show that the number of blades does not
    // vary from one pass to the next.
    const int first = GrassVertices();
    EXPECT_EQ(first, GrassVertices());
    // The view is 1280 wide, so its right edge is at 3950 + 640 = 4590 while the profile ends at
    // 4000. No blade is drawn, although much of the view still has ground under it.
    state.world.cameraCenter.x = 3950.0f; // the right edge beyond the last key
    EXPECT_EQ(GrassVertices(), 0);
}

// WaterSpanOfSegment clips a stretch of ground to the water over it: 400 to 600 against water
// ending at 500 gives 400 to 500. A stretch with no water comes back with lo greater than hi, so
// callers must test for that order before using the span.
TEST_F(GroundRendererTest, WaterTakesTheGrassOfTheStretchItCovers) {
    addWater(-500.0f, 500.0f, 0.0f);
    const WaterSpan inside = WaterSpanOfSegment(state, -200.0f, 0.0f);
    EXPECT_EQ(inside.lo, -200.0f);
    EXPECT_EQ(inside.hi, 0.0f);
    const WaterSpan crossing = WaterSpanOfSegment(state, 400.0f, 600.0f);
    EXPECT_EQ(crossing.lo, 400.0f);
    EXPECT_EQ(crossing.hi, 500.0f);
    const WaterSpan dry = WaterSpanOfSegment(state, 600.0f, 800.0f);
    EXPECT_GT(dry.lo, dry.hi);

    setFlatProfile(41);
    // The water left from the span checks is removed before counting, so this is the count for dry
    // ground. It has to be taken before the next water is added.
    const int withoutWater = [&] {
        state.world.entities[ToInt(EntityType::WaterBody)].clear<WaterBody>();
        return GrassVertices();
    }();
    // This water reaches past both edges of the view, which spans -640 to 640.
    addWater(-1000.0f, 1000.0f, 0.0f);
    EXPECT_LT(GrassVertices(), withoutWater);
}

TEST_F(GroundRendererTest, BurntGroundKeepsOnlyTheStrongestBlades) {
    setFlatProfile(41);
    // The count on unburnt ground is the yardstick for both later counts. An amount of 0.3 is the
    // boundary and must still give the same number, while 1.0 must leave some blades but fewer
    // than a third.
    const int unburnt = GrassVertices();
    for (float& b : ground().burntAmounts)
        b = 0.3f;
    EXPECT_EQ(GrassVertices(), unburnt) << "0.3 or less keeps every blade";
    for (float& b : ground().burntAmounts)
        b = 1.0f;
    const int burnt = GrassVertices();
    EXPECT_GT(burnt, 0);
    EXPECT_LT(burnt, unburnt / 3);
}

TEST_F(GroundRendererTest, SoilBandsOnlyNearTheView) {
    setFlatProfile(41);
    SoilRange range;
    range.type = SoilNutrientLevel::NutrientRich;
    range.start = 3000.0f;
    range.end = 4200.0f; // the view spans arc lengths 3360 to 4640
    // Soil ranges are given in arc length along the profile, not in world x. The flat profile
    // starts at x = -4000, so arc length 4000 is x = 0 and this range covers x from -1000 to 200.
    ground().soil = {range};
    ImDrawList* dl = gui.DrawList();
    int before = dl->VtxBuffer.Size;
    DrawSoilBands(state, dl, ground());
    EXPECT_GT(dl->VtxBuffer.Size, before);

    ground().soil[0].start = 100.0f;
    // The view begins at arc length 3360, so the range now ends 1360 before it, well past the
    // margin, and must add no vertices.
    ground().soil[0].end = 2000.0f; // ends more than 250 before the view
    before = dl->VtxBuffer.Size;
    DrawSoilBands(state, dl, ground());
    EXPECT_EQ(dl->VtxBuffer.Size, before);
}

TEST_F(GroundRendererTest, SteepFacesOnlyWhenTheViewIsInsideTheProfile) {
    std::vector<float> heights(41, 0.0f);
    for (size_t i = 20; i < heights.size(); ++i)
        heights[i] = 400.0f; // one cliff under the view
    // With keys 200 apart starting at -4000, key 20 stands at x = 0, so the single step lies
    // between x = -200 and 0. The exact count of 16 vertices below holds for that one face alone.
    setProfile(-4000.0f, heights);
    ImDrawList* dl = gui.DrawList();
    int before = dl->VtxBuffer.Size;
    DrawSteepFaces(state, dl, ground());
    EXPECT_EQ(dl->VtxBuffer.Size - before, 16);

    setProfile(-400.0f, heights); // the left edge before the second key
    before = dl->VtxBuffer.Size;
    DrawSteepFaces(state, dl, ground());
    EXPECT_EQ(dl->VtxBuffer.Size, before);
}

// The kinds the renderer draws in several parts: each hook draws its part of the layer it is asked for,
// and the soil's parts only while the soil shows.
TEST_F(GroundRendererTest, KindsInSeveralPartsDrawEachPartInItsLayer) {
    setFlatProfile(41);
    SoilRange range;
    range.type = SoilNutrientLevel::NutrientRich;
    range.start = 3000.0f;
    range.end = 4200.0f; // under the view
    ground().soil = {range};
    ImDrawList* dl = gui.DrawList();
    struct Drawn {
        int vertices = 0;
        int alpha = 0; // the highest
    };
    // Runs one hook for one layer and reports the vertices it added and the highest alpha among
    // them. The alpha is the top byte of ImGui's packed colour. A hook with nothing to draw in the
    // layer gives zero for both.
    auto draw = [&](DrawHook hook, DrawLayer layer, bool soilShown) {
        DrawPass pass;
        pass.layer = layer;
        pass.soilShown = soilShown;
        const int before = dl->VtxBuffer.Size;
        hook(state, dl, pass);
        Drawn drawn{dl->VtxBuffer.Size - before, 0};
        for (int i = before; i < dl->VtxBuffer.Size; ++i)
            drawn.alpha = std::max(drawn.alpha, int(dl->VtxBuffer[i].col >> 24));
        return drawn;
    };

    EXPECT_GT(draw(&DrawGround, DrawLayer::GroundFill, false).vertices, 0);
    EXPECT_EQ(draw(&DrawGround, DrawLayer::SoilBands, false).vertices, 0);
    EXPECT_GT(draw(&DrawGround, DrawLayer::SoilBands, true).vertices, 0);
    EXPECT_GT(draw(&DrawGround, DrawLayer::GroundFace, false).vertices, 0);

    // A stone on the ground lies behind the trees; a buried one shows in the soil while it shows.
    ASSERT_TRUE(SpawnStone(state, false, vec2(0.0f, 0.0f), 0.0f));
    // Kept as a yardstick: once a second stone is buried, this layer must still give exactly the
    // same count, which shows that the buried one stays out of it.
    const int lying = draw(&DrawStones, DrawLayer::BehindTrees, false).vertices;
    EXPECT_GT(lying, 0);
    EXPECT_EQ(draw(&DrawStones, DrawLayer::Soil, true).vertices, 0);
    // World y grows downwards, so y = 200 is under the flat ground line at 0 and this stone counts
    // as buried.
    ASSERT_TRUE(SpawnStone(state, false, vec2(0.0f, 200.0f), 0.0f));
    EXPECT_EQ(draw(&DrawStones, DrawLayer::BehindTrees, false).vertices, lying);
    EXPECT_EQ(draw(&DrawStones, DrawLayer::Soil, false).vertices, 0);
    EXPECT_GT(draw(&DrawStones, DrawLayer::Soil, true).vertices, 0);

    // Water: an opaque back behind the plants, a front in the water's own colour.
    state.parameters.game.colors.water = vec4(0.2f, 0.4f, 0.8f, 0.6f);
    addWater(-500.0f, 500.0f, 0.0f);
    EXPECT_EQ(draw(&DrawWaterBodies, DrawLayer::WaterBack, false).alpha, 255);
    const Drawn front = draw(&DrawWaterBodies, DrawLayer::WaterFront, false);
    EXPECT_GT(front.vertices, 0);
    // The front keeps the alpha of the water colour set above: 0.6 * 255 = 153. The back is opaque
    // whatever that alpha is.
    EXPECT_EQ(front.alpha, 153);
}

// The ground's fill as the driver draws it over what lies behind, with the rows under the ground cleared
// to its colour where that may be done and with every fill drawn whole: the same picture, pixel for
// pixel, over a table of grounds and views, among them those where the clear may not be done.
TEST_F(GroundRendererTest, RowsClearedUnderTheGroundAreThePictureItsFillsDraw) {
    constexpr int kWidth = 1280;
    constexpr int kHeight = 800;
    const testing::DriverWindow window(kWidth, kHeight);
    if (!window.open()) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    // A sine of height 300 with 500 added at every seventh key, which makes sudden steps among the
    // slopes.
    std::vector<float> hills(81);
    for (size_t i = 0; i < hills.size(); ++i)
        hills[i] = 300.0f * std::sin(0.37f * static_cast<float>(i)) + (i % 7 == 3 ? 500.0f : 0.0f);
    // One ground and view to compare. The last field says whether the rows under the ground are
    // expected to be cleared when that is asked for; the picture must match in either case.
    struct Case {
        const char* name;
        std::vector<float> heights;
        float spacing;
        vec2 centre;
        float zoom;
        float alpha;
        float framebufferScale;
        bool cleared;
    };
    // Each number decides whether clearing applies. At zoom 1/16 the view is 20480 wide, so the
    // hills need a spacing of 700 to reach past it (56000 in all, against 16000 at 200). Centred
    // on x = 3800, the view ends at 4440, beyond the profile's end at 4000. In the last case the
    // view's bottom is at y = 300, while the hill key at x = -400 dips to about 799.
    const std::vector<Case> cases = {
        {"flat, the ground line across the view", std::vector<float>(41, 0.0f), 200.0f, vec2(0.0f, -200.0f),
         1.0f, 1.0f, 1.0f, true},
        {"hills with steps, zoomed out", hills, 200.0f, vec2(0.0f, -300.0f), 0.25f, 1.0f, 1.0f, true},
        {"hills zoomed out as far as the wheel goes", hills, 700.0f, vec2(0.0f, -4000.0f), 1.0f / 16.0f, 1.0f,
         1.0f, true},
        {"twice as many pixels as the display's points", hills, 200.0f, vec2(0.0f, 300.0f), 0.25f, 1.0f, 2.0f,
         true},
        {"the view under the ground's face", std::vector<float>(41, 0.0f), 200.0f, vec2(0.0f, 900.0f), 1.0f,
         1.0f, 1.0f, true},
        {"the profile ending inside the view", std::vector<float>(41, 0.0f), 200.0f, vec2(3800.0f, -200.0f),
         1.0f, 1.0f, 1.0f, false},
        {"a see-through ground", hills, 200.0f, vec2(0.0f, -300.0f), 0.25f, 0.6f, 1.0f, false},
        {"a dip under the view's bottom", hills, 200.0f, vec2(0.0f, -100.0f), 1.0f, 1.0f, 1.0f, false},
    };
    // Copied before the loop, because each case overwrites the entry in the state with its own
    // alpha.
    const vec4 groundColor = state.seasonColors[kGroundFill];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The display is measured in points and the window in pixels, so at a framebuffer scale of
        // 2 the display is 640 by 400 and still fills the 1280 by 800 window.
        const ImVec2 display(kWidth / c.framebufferScale, kHeight / c.framebufferScale);
        // Half the keys go to the left of x = 0: 41 keys at 200 start at -4000, and 81 keys at 200
        // start at -8000.
        setProfile(-c.spacing * static_cast<float>(c.heights.size() / 2), c.heights, c.spacing);
        world.setView(vec2(display.x, display.y));
        world.lookAt(c.centre, c.zoom);
        state.seasonColors[kGroundFill] = vec4(vec3(groundColor), c.alpha);
        // Draws one complete frame and returns its pixels, telling through the reference whether
        // the clearing callback was used. The new frame comes first, so that the display size
        // applies and the list holds nothing from the picture before.
        const auto draw = [&](bool clearUnder, bool& cleared) {
            gui.NextFrame([&](ImGuiIO& io) {
                io.DisplaySize = display;
                io.DisplayFramebufferScale = ImVec2(c.framebufferScale, c.framebufferScale);
            });
            ImDrawList* dl = gui.DrawList();
            // Bands of opaque and see-through colours behind, which the fill must cover as it did.
            for (int band = 0; band < 16; ++band) {
                const float y = display.y * static_cast<float>(band) / 16.0f;
                dl->AddRectFilled(ImVec2(0.0f, y), ImVec2(display.x, y + display.y / 16.0f),
                                  IM_COL32(40 * (band % 6), 255 - 15 * band, 90, band % 3 == 0 ? 255 : 120));
            }
            DrawGroundFill(state, dl, ground(), clearUnder);
            cleared = false;
            // Clearing shows up as a callback command in the list, so its presence is found
            // without looking at the pixels.
            for (const ImDrawCmd& command : dl->CmdBuffer)
                cleared |= command.UserCallback == ClearFrameBelowToColor;
            // ImGui's draw data is complete only after Render, so this has to come before the data
            // is handed to the window.
            ImGui::Render();
            return window.drawAndRead(*ImGui::GetDrawData());
        };
        bool cleared = false;
        // The reference picture, drawn with clearing turned off. It must hold no clearing
        // callback, or the comparison would set the method against itself.
        const std::vector<unsigned char> whole = draw(false, cleared);
        ASSERT_FALSE(cleared);
        const std::vector<unsigned char> clearedUnder = draw(true, cleared);
        EXPECT_EQ(cleared, c.cleared);
        size_t differing = 0;
        // Pixels are four bytes each; the three colour bytes are compared and the fourth is left
        // out.
        for (size_t i = 0; i < whole.size(); i += 4)
            differing += whole[i] != clearedUnder[i] || whole[i + 1] != clearedUnder[i + 1] ||
                         whole[i + 2] != clearedUnder[i + 2];
        EXPECT_EQ(differing, 0u);
    }
    gui.NextFrame([](ImGuiIO& io) {
        io.DisplaySize = ImVec2(1280.0f, 800.0f);
        io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    });
}

// The whole frame, with a window as the runner gives it.
class RendererFrameTest : public testing::ViewTestWorld {
  protected:
    // Declared before the renderer, so it is constructed first and destroyed last.
    testing::HeadlessGui gui;
    TreeGameRenderer renderer;

    // Renders one frame into a borderless window covering the view and returns that window's list.
    // The window has no background, so what the list holds comes from the renderer. The next call
    // reuses the list, so sizes must be read before calling again.
    ImDrawList* Render() {
        gui.NextFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("world", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        renderer.render(state);
        ImGui::End();
        return dl;
    }

    // Counts the commands that carry a callback rather than triangles, which is how a change of
    // blending appears in the list.
    static int Callbacks(const ImDrawList* dl) {
        int n = 0;
        for (const ImDrawCmd& cmd : dl->CmdBuffer)
            n += cmd.UserCallback != nullptr;
        return n;
    }
};

TEST_F(RendererFrameTest, StormLightIsTheOnlyGlowOfAnEmptyWorld) {
    setFlatProfile(41);
    EXPECT_EQ(Callbacks(Render()), 0);
    state.world.stormEndT = 100.0f;
    state.stormAmount = 0.5f;
    const ImDrawList* dl = Render();
    EXPECT_EQ(Callbacks(dl), 2) << "the blend change and its reset";
}

TEST_F(RendererFrameTest, FallingRainAndSnowAreDrawn) {
    setFlatProfile(41);
    const int dry = Render()->VtxBuffer.Size;
    // A point in the upper middle of the view, turned into world coordinates so that the drop and
    // the flake are sure to be on screen.
    const vec2 inView = state.screenToWorld(vec2(640.0f, 200.0f));
    Raindrop& drop = state.world.entities[ToInt(EntityType::Raindrop)].addEntity<Raindrop>();
    drop.position = inView;
    drop.velocity = vec2(0.0f, 300.0f);
    drop.age = 0.5f;
    drop.lifetime = 2.0f;
    drop.color = vec4(0.6f, 0.7f, 0.9f, 0.8f);
    // The drop stays in the world, so the snowflake must be measured against this count and not
    // against the dry one.
    const int rainy = Render()->VtxBuffer.Size;
    EXPECT_GT(rainy, dry);
    Snowflake& flake = state.world.entities[ToInt(EntityType::Snowflake)].addEntity<Snowflake>();
    flake.position = inView;
    flake.age = 0.5f;
    flake.lifetime = 2.0f;
    EXPECT_GT(Render()->VtxBuffer.Size, rainy);
}

TEST_F(RendererFrameTest, RendererWithAnErrorDrawsNothing) {
    setFlatProfile(41);
    // Any text in the error field stops the drawing, and clearing the field is enough to start it
    // again.
    renderer.error = "broken";
    EXPECT_EQ(Render()->VtxBuffer.Size, 0);
    renderer.error.clear();
    EXPECT_GT(Render()->VtxBuffer.Size, 1000);
}

TEST_F(RendererFrameTest, OverlayCallbacksRunUntilTheyAnswerDone) {
    setFlatProfile(5);
    std::vector<int> runs(3, 0);
    for (int i = 0; i < 3; ++i) {
        // A callback answers true when it is done and is then removed. The first and third finish
        // on their first run and the middle one on its second, so removals happen while the frame
        // is still going through the list. Each must run exactly once in the first frame, leaving
        // one for the second.
        state.overlayCallbacks._entities.push_back(
            [&runs, i](TreeGameState&) { return ++runs[i] >= (i == 1 ? 2 : 1); });
    }
    Render();
    EXPECT_EQ(runs, (std::vector<int>{1, 1, 1})) << "the moved callback still runs this frame";
    EXPECT_EQ(state.overlayCallbacks._entities.size(), 1u);
    Render();
    EXPECT_EQ(runs[1], 2);
    EXPECT_TRUE(state.overlayCallbacks._entities.empty());
}

TEST_F(RendererFrameTest, BackgroundChoosesItsNoiseOffsetsOnceAndOnlyWhenDrawn) {
    setFlatProfile(41);
    Render();
    // A value of -1 marks an offset that has not been chosen. Drawing the trees background
    // replaces it with one from 0 up to 50, and later frames must keep that value or the
    // background would jump.
    EXPECT_EQ(state.world.mountainsBaseNoiseOffset1, -1.0f) << "no background, no offsets";
    state.world.settings.bgType = BackgroundType::Trees;
    Render();
    const float first = state.world.mountainsBaseNoiseOffset1;
    const float second = state.world.mountainsBaseNoiseOffset2;
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 50.0f);
    EXPECT_GE(second, 9.0f);
    Render();
    EXPECT_EQ(state.world.mountainsBaseNoiseOffset1, first);
    EXPECT_EQ(state.world.mountainsBaseNoiseOffset2, second);
    EXPECT_EQ(state.world.cameraScale, 1.0f) << "the background restores the camera";
}

TEST(WeatherDrawing, RaindropsFadeInAndOutAndExpiredOnesDrawNothing) {
    testing::HeadlessGui gui;
    TreeGameState state;
    state.viewSize = vec2(1280.0f, 800.0f);
    ImDrawList* dl = gui.DrawList();
    const vec4 color(0.8f, 0.9f, 1.0f, 1.0f);
    // Returns the highest alpha a drop puts down, or -1 when it adds no vertices, which keeps an
    // undrawn drop apart from one drawn fully transparent.
    auto alphaOf = [&](float age, float lifetime) {
        const int before = dl->VtxBuffer.Size;
        DrawRaindrop(state, dl, vec2(0.0f), vec2(0.0f, 500.0f), age, lifetime, color);
        if (dl->VtxBuffer.Size == before) return -1;
        int alpha = 0;
        for (int i = before; i < dl->VtxBuffer.Size; ++i)
            alpha = std::max(alpha, int(dl->VtxBuffer[i].col >> 24));
        return alpha;
    };
    EXPECT_EQ(alphaOf(1.0f, 2.0f), 255);
    EXPECT_LT(alphaOf(0.2f, 0.35f), 255) << "a short life never reaches full alpha";
    EXPECT_EQ(alphaOf(2.5f, 2.0f), -1);
}

// Zoomed far out, where drops are a pixel or two, every second drop shows, the same ones from frame to
// frame (chosen by their lifetimes), each one quad putting down the colour of two.
TEST(WeatherDrawing, FarOutHalfTheRaindropsShowHoldingTheColourOfAll) {
    testing::HeadlessGui gui;
    TreeGameState state;
    state.viewSize = vec2(1280.0f, 800.0f);
    state.world.cameraScale = 0.05f;
    ImDrawList* dl = gui.DrawList();
    const vec4 color(0.8f, 0.9f, 1.0f, 0.5f);
    const vec2 velocity(0.0f, 800.0f);
    constexpr int kSide = 20;
    struct Drawn {
        int drops = 0;
        int triangles = 0;
        double ink = 0.0;
    };
    const auto drawAll = [&] {
        // Stays in force until the lambda returns, so it covers the whole grid of drops.
        const FarViewDrawing farView(dl, true);
        const int before = dl->IdxBuffer.Size;
        Drawn drawn;
        // Ten pixels apart, so no two share a quad.
        for (int i = 0; i < kSide * kSide; ++i) {
            const int vertices = dl->VtxBuffer.Size;
            // At a scale of 0.05, 200 world units are 10 pixels. Lifetimes rise by 0.001 from drop
            // to drop, from 2.2 to just under 2.6, because the choice of which drops show depends
            // on them; equal lifetimes would show all or none.
            DrawRaindrop(state, dl,
                         vec2(200.0f * static_cast<float>(i % kSide), 200.0f * static_cast<float>(i / kSide)),
                         velocity, 1.0f, 2.2f + 0.4f * static_cast<float>(i) / (kSide * kSide), color);
            drawn.drops += dl->VtxBuffer.Size > vertices ? 1 : 0;
        }
        // A triangle puts down its area times the mean of its corners' alphas.
        drawn.triangles = (dl->IdxBuffer.Size - before) / 3;
        for (int i = before; i + 3 <= dl->IdxBuffer.Size; i += 3) {
            const ImDrawVert& a = dl->VtxBuffer[dl->IdxBuffer[i]];
            const ImDrawVert& b = dl->VtxBuffer[dl->IdxBuffer[i + 1]];
            const ImDrawVert& c = dl->VtxBuffer[dl->IdxBuffer[i + 2]];
            const ImVec2 corners[3] = {a.pos, b.pos, c.pos};
            // Dividing by 3 * 255 turns the sum of three corner alphas into a mean between 0 and
            // 1, so the ink is in pixels of full colour.
            drawn.ink +=
                OutlineArea(corners, 3) * ((a.col >> 24) + (b.col >> 24) + (c.col >> 24)) / (3.0 * 255.0);
        }
        return drawn;
    };
    const Drawn first = drawAll();
    // Of 400 drops, more than 160 and fewer than 240 must show: about half, as the lifetimes do
    // not split them exactly.
    EXPECT_GT(first.drops, kSide * kSide * 2 / 5);
    EXPECT_LT(first.drops, kSide * kSide * 3 / 5);
    EXPECT_EQ(first.triangles, 2 * first.drops) << "a drop is one quad";
    // Each drop alone: its streak and the caps past its ends (0.65 of a pixel each), a pixel across, in
    // its colour.
    const double streak = glm::length(velocity) * 0.03 * state.world.cameraScale;
    // The streak is 800 * 0.03 * 0.05 = 1.2 pixels, and 2.5 with its caps. Over 400 drops at alpha
    // 0.5 that makes 500, which the drops that show must reach within 75.
    const double all = kSide * kSide * (streak + 1.3) * color.a;
    EXPECT_NEAR(first.ink, all, 0.15 * all);
    EXPECT_EQ(drawAll().drops, first.drops);
}

} // namespace
} // namespace Process
