// A real window under the virtual display: every language's sample text, a row of every icon, a text
// with links, and a text whose characters are not in the atlas until the frame after it is drawn.
// Set WILDMERE_TEST_PICTURES to a folder to keep the picture for a look.
#include "ScreenshotWindow.h"
#include "TestPaths.h"
#include "text/FontLoader.h"
#include "text/Localization.h"
#include "widgets/TextAdditions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Process {
namespace {

void PushSlot(int slot) {
    ImGui::PushFont(ImGui::GetIO().Fonts->Fonts[slot]);
}

std::string Utf8(uint32_t c) {
    char bytes[5] = {};
    ImTextCharToUtf8(bytes, c);
    return bytes;
}

TEST(TextWindow, EveryLanguageAndIconIsDrawnWithRealGlyphs) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display; scripts/test runs the tests under Xvfb";
    if (!std::filesystem::exists(std::string(WILDMERE_ASSET_DIR) + "/fonts/ui_text.ttf"))
        GTEST_SKIP() << "font packages not installed";
    Localization table;
    ASSERT_TRUE(table.setup(std::string(WILDMERE_ASSET_DIR) + "/localization.tsv"));
    FontLoader loader;
    loader.assetFolder = std::string(WILDMERE_ASSET_DIR) + "/";
    int frame = 0;
    int languagesShown = 0;

    const int frames = 2 * kLanguageCount + 4; // a switch drops what it added: two rebuilds
    Testing::ScreenshotWindow window(ivec2(1200, 760));
    window.params.assetFolder = WILDMERE_ASSET_DIR;
    window.params.clearColor = {0.12f, 0.16f, 0.14f, 1.0f};
    window.params.callbacks.beforeNewFrame = [&] {
        // The fonts follow the language through every rebuild; the last frames show Japanese.
        table.setLanguage(frame / 2 < kLanguageCount ? frame / 2 : static_cast<int>(Language::Japanese));
        loader.loadMissingGlyphs(ImGui::GetIO().Fonts, table, 1.0f, DpiFontLoadingFactor(),
                                 DpiWindowSizeFactor());
    };
    ASSERT_TRUE(window.shootLast("text.png", frames, [&](int) {
        ++frame;
        ImGui::SetCursorPos(ImVec2(20, 16));
        PushSlot(0);
        for (int language = 0; language < kLanguageCount; ++language) {
            const char* name = table.textIn(static_cast<Language>(language), "language_name");
            const char* sample = table.textIn(static_cast<Language>(language), "text_sample");
            ASSERT_NE(name, nullptr);
            ImGui::SetCursorPosX(20);
            TextRecorded(std::string(name) + ":  " + sample);
        }
        ++languagesShown;
        ImGui::PopFont();

        // Every icon of the two icon fonts.
        PushSlot(1);
        std::string icons;
        for (uint32_t c = 0xE824; c <= 0xE842; ++c)
            icons += Utf8(c);
        for (uint32_t c : {0xE879u, 0xE93Eu, 0xEA7Du, 0xEA98u, 0xEF29u, 0xEF5Eu})
            icons += Utf8(c);
        ImGui::SetCursorPosX(20);
        TextRecorded(icons);
        icons.clear();
        for (uint32_t c = 0xEDC7; c <= 0xEE0C; ++c)
            icons += Utf8(c);
        ImGui::SetCursorPosX(20);
        TextRecorded(icons);
        ImGui::PopFont();
        PushSlot(4);
        icons.clear();
        for (uint32_t c = 0xEF43; c <= 0xEF4C; ++c)
            icons += Utf8(c);
        ImGui::SetCursorPosX(20);
        TextRecorded(icons);
        ImGui::PopFont();

        // Links coloured in place, in the large menu font.
        PushSlot(5);
        const char* linkText = table.text("sample_link_text");
        std::vector<TextColorRange> ranges;
        if (const std::vector<Link>* links = table.links("sample_link_text"))
            for (const Link& link : *links)
                ranges.push_back({link.startI, link.endI, IM_COL32(120, 200, 255, 255)});
        const ImVec2 at = ImGui::GetCursorScreenPos() + ImVec2(20, 6);
        const ImVec2 size =
            AddTextWithColorRanges(ImGui::GetWindowDrawList(), ImGui::GetFont(), ImGui::GetFontSize(), at,
                                   IM_COL32_WHITE, linkText, 0.0f, ranges);
        for (const TextColorRange& r : ranges)
            if (r.rect1.x != TextColorRange::kUnset)
                ImGui::GetWindowDrawList()->AddLine(ImVec2(r.rect1.x, r.rect1.w + 2),
                                                    ImVec2(r.rect1.z, r.rect1.w + 2),
                                                    IM_COL32(120, 200, 255, 255), 2.0f);
        ImGui::Dummy(size + ImVec2(0, 12));
        ImGui::PopFont();

        // A headline with characters outside every list: blank in its first frame, whole after.
        PushSlot(3);
        ImGui::SetCursorPosX(20);
        TextRecorded("森林 · Skogsbryn · Лесная опушка");
        ImGui::PopFont();
    }));
    EXPECT_EQ(languagesShown, frames);
    EXPECT_TRUE(loader.missingFiles().empty());
    EXPECT_EQ(loader.language, Language::Japanese);
    // The headline's Cyrillic and ideographs were added to slot 3 on demand.
    EXPECT_TRUE(GlyphListHas(loader.fontGlyphRanges[3], 0x68EE));
    EXPECT_TRUE(GlyphListHas(loader.fontGlyphRanges[3], 0x041B));

    const Testing::Picture& picture = window.picture("text.png");
    ASSERT_FALSE(picture.empty());
    EXPECT_GT(Testing::BrightPixels(picture, 180), 5000u) << "text and icons are drawn";
}

} // namespace
} // namespace Process
