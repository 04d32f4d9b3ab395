// Every kind's picture in a real window, at twice the interface scale, each in its box on the sky as the
// lists and the pointer show it: the young trees, the flowers, bushes, mosses, fungi
// and water plants, the water, the stone and the fire; each stays inside its box. The PNG is kept for a
// person to look at when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "TestWorld.h"
#include "gui/EntityPreview.h"
#include "serialization/EntityNames.h"
#include "widgets/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Process {
namespace {

TEST(EntityPreviewScreenshot, EveryPictureShowsInItsBox) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    testing::TestWorld world;
    world.flatGround(0.0f);
    world.setView();
    TreeGameState& state = world.game();
    std::vector<EntityType> kinds;
    // Every kind but the tools shown as a glyph of the icon font (this window's atlas has none).
    for (int value = 0; value < ToInt(EntityType::EntityCount); ++value) {
        const auto type = static_cast<EntityType>(value);
        const bool glyph = type == EntityType::Click || type == EntityType::ExpandForest ||
                           (isToolType(type) && type != EntityType::WaterBody && type != EntityType::Fire &&
                            type != EntityType::BarkBeetleSwarm);
        if (HasEntityPreview(type) && !glyph) kinds.push_back(type);
    }
    ASSERT_GE(kinds.size(), 38u);

    constexpr float kScale = 2.0f;
    // Every kind with a picture on one screen: twelve 80-pixel boxes a row, 20 apart.
    constexpr int kColumns = 12;
    constexpr float kStep = 100.0f;
    const auto boxAt = [](std::size_t i) {
        return vec2(20.0f + kStep * static_cast<float>(i % kColumns),
                    20.0f + kStep * static_cast<float>(i / kColumns));
    };
    const ImU32 sky = ColorToU32(state.parameters.game.colors.sky);
    Testing::ScreenshotWindow window;
    ASSERT_TRUE(window.shootLast("entity_previews.png", 3, [&](int) {
        ImDrawList* drawList = ImGui::GetBackgroundDrawList();
        state.uiScale = kScale;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const vec2 p = boxAt(i);
            drawList->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + 40.0f * kScale, p.y + 40.0f * kScale), sky,
                                    5.0f * kScale);
            DrawEntityPreview(p, drawList, kinds[i], state);
        }
        state.uiScale = 1.0f;
    }));

    const Testing::Picture& shot = window.picture("entity_previews.png");
    ASSERT_FALSE(shot.empty());
    // More kinds than the window holds would be read outside the picture: a failure, not a read past it.
    const vec2 last = boxAt(kinds.size() - 1);
    ASSERT_LE(last.y + 40.0f * kScale, static_cast<float>(shot.height)) << kinds.size() << " kinds";
    ASSERT_LE(boxAt(kColumns - 1).x + 40.0f * kScale, static_cast<float>(shot.width));
    // The window's own background, left of the first column.
    const unsigned char* background = shot.at(5, 5);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The pixels of the box's middle that are not sky: the picture itself.
        const vec2 p = boxAt(i);
        int drawn = 0;
        for (int y = static_cast<int>(p.y) + 6; y < static_cast<int>(p.y + 40.0f * kScale) - 6; ++y)
            for (int x = static_cast<int>(p.x) + 6; x < static_cast<int>(p.x + 40.0f * kScale) - 6; ++x) {
                const unsigned char* c = shot.at(x, y);
                drawn += c[0] != (sky & 0xFF) || c[1] != ((sky >> 8) & 0xFF) || c[2] != ((sky >> 16) & 0xFF);
            }
        EXPECT_GT(drawn, 60) << "kind " << ToInt(kinds[i]) << " shows in its box";
        // Around the box, from 2 pixels out (its own rounded edge is smoothed over the first) to 9 out,
        // the window's background alone: nothing of the picture spills over into its neighbours.
        int spilled = 0;
        for (int y = static_cast<int>(p.y) - 9; y < static_cast<int>(p.y + 40.0f * kScale) + 9; ++y)
            for (int x = static_cast<int>(p.x) - 9; x < static_cast<int>(p.x + 40.0f * kScale) + 9; ++x) {
                const bool nearBox =
                    x >= static_cast<int>(p.x) - 2 && x < static_cast<int>(p.x + 40.0f * kScale) + 2 &&
                    y >= static_cast<int>(p.y) - 2 && y < static_cast<int>(p.y + 40.0f * kScale) + 2;
                if (nearBox) continue;
                const unsigned char* c = shot.at(x, y);
                spilled += c[0] != background[0] || c[1] != background[1] || c[2] != background[2];
            }
        EXPECT_EQ(spilled, 0) << "kind " << ToInt(kinds[i]) << " (" << EntityTypeToString(kinds[i])
                              << ") stays inside its box; see " << window.path("entity_previews.png");
    }
}

} // namespace
} // namespace Process
