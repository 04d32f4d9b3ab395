#include "text/FontLoader.h"
#include "TestPaths.h"

#include "GameProcess.h"
#include "TempFolder.h"
#include "text/GlyphRanges.h"
#include "text/Localization.h"
#include "widgets/ImGuiCompat.h"
#include "widgets/TextAdditions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace Process {
namespace {

struct Expected {
    std::string file;
    float size;
};

std::vector<Expected> Sizes(const FontSlotPlan& plan) {
    std::vector<Expected> out;
    for (const FontFilePlan& f : plan.files)
        out.push_back({f.file, plan.baseSize * f.sizeFactor});
    return out;
}

void ExpectSlot(const FontSlotPlan& plan, const std::vector<Expected>& expected, const std::string& what) {
    const std::vector<Expected> got = Sizes(plan);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].file, expected[i].file) << what << " file " << i;
        EXPECT_NEAR(got[i].size, expected[i].size, 1e-3) << what << " file " << i;
    }
}

TEST(FontSlots, FilesMergeOrderAndSizesFollowTheLanguage) {
    const std::string text = "fonts/ui_text.ttf", cyr = "fonts/ui_cyrillic.ttf", ja = "fonts/ui_japanese.ttc",
                      hand = "fonts/ui_chinese_hand.ttc", zh = "fonts/ui_chinese.ttc",
                      ko = "fonts/ui_korean.ttc", icons = "fonts/icons.ttf";
    const auto english = FontSlotPlans(Language::English);
    ASSERT_EQ(english.size(), 8u);
    ExpectSlot(english[0], {{text, 21}, {cyr, 24.15f}, {hand, 18.06f}, {zh, 21}, {ja, 17.85f}, {ko, 22.26f}},
               "en 0");
    ExpectSlot(english[1], {{icons, 30}}, "en 1");
    ExpectSlot(english[2], {{text, 17.4f}, {icons, 17.4f}}, "en 2");
    ExpectSlot(english[3], {{text, 28}}, "en 3");
    ExpectSlot(english[4], {{"fonts/tab_icons.ttf", 22}}, "en 4");
    ExpectSlot(english[5], {{text, 19}}, "en 5");
    ExpectSlot(english[6], {{text, 40}, {icons, 40}}, "en 6");
    ExpectSlot(english[7], {{"fonts/mono.ttf", 17}}, "en 7");
    EXPECT_FALSE(english[7].passGlyphList);
    EXPECT_EQ(english[1].glyphOffsetX, 1.0f);
    EXPECT_EQ(english[0].files[2].rasterizerMultiply, 1.0f) << "the brush font is not brightened";
    EXPECT_EQ(english[0].files[3].rasterizerMultiply, 1.3f);
    EXPECT_EQ(english[0].files[3].faceIndex, 2);
    EXPECT_EQ(english[0].files[4].faceIndex, 0);
    EXPECT_EQ(english[0].files[5].faceIndex, 1);

    const auto japanese = FontSlotPlans(Language::Japanese);
    ExpectSlot(japanese[0], {{text, 21}, {cyr, 24.15f}, {ja, 17.85f}, {hand, 18.06f}, {zh, 21}, {ko, 22.26f}},
               "ja 0");
    ExpectSlot(japanese[2], {{text, 17.4f}, {ja, 14.79f}, {icons, 17.4f}}, "ja 2");
    ExpectSlot(japanese[6], {{text, 40}, {icons, 40}, {ja, 34}}, "ja 6");

    const auto chinese = FontSlotPlans(Language::ChineseSimplified);
    ExpectSlot(chinese[3], {{text, 28}, {hand, 24.08f}, {zh, 28}}, "zh 3");
    const auto russian = FontSlotPlans(Language::Russian);
    for (int slot : {2, 3, 5, 6})
        EXPECT_EQ(russian[slot].files[slot == 6 ? 2 : 1].file, cyr) << slot;
    EXPECT_NEAR(russian[3].baseSize * russian[3].files[1].sizeFactor, 32.2f, 1e-3);
}

TEST(GlyphLists, InitialListsAndTriedSetsPerSlotAndLanguage) {
    const GlyphList russian3 = InitialGlyphList(3, Language::Russian, nullptr);
    EXPECT_EQ(russian3, (GlyphList{{0x153, 0x153},
                                   {0x20, 0xFF},
                                   {0x200B, 0x201F},
                                   {0x400, 0x52F},
                                   {0x2DE0, 0x2DFF},
                                   {0xA640, 0xA69F}}));
    EXPECT_EQ(InitialTriedGlyphs(3, Language::Russian), (TriedGlyphs{0x20, 0x200B}));
    const GlyphList english0 = InitialGlyphList(0, Language::English, nullptr);
    EXPECT_EQ(english0.size(), 23u);
    for (uint32_t c : {0x7B80u, 0x0420u, 0x65E5u, 0x8A9Eu, 0xD55Cu, 0xE9u})
        EXPECT_TRUE(GlyphListHas(english0, c)) << c;
    EXPECT_EQ(InitialGlyphList(2, Language::German, nullptr).front(), GlyphRange(0x153, 0x153));
    EXPECT_EQ(InitialGlyphList(2, Language::German, nullptr)[1], GlyphRange(0xEDE2, 0xEDE2));
    EXPECT_EQ(InitialGlyphList(1, Language::Japanese, nullptr).size(), 24u);
    EXPECT_EQ(InitialTriedGlyphs(1, Language::English).size(), 33u);
    EXPECT_EQ(InitialGlyphList(4, Language::English, nullptr).size(), 11u);
    EXPECT_TRUE(InitialTriedGlyphs(4, Language::English).count(0xEF34));
    EXPECT_EQ(InitialGlyphList(7, Language::ChineseSimplified, nullptr), (GlyphList{{0x20, 0x20}}));
    EXPECT_EQ(InitialTriedGlyphs(7, Language::ChineseSimplified), (TriedGlyphs{0x20}));

    // Chinese and Japanese lists hold the single code points their texts use, ascending.
    Localization table;
    table.setupFromText("k\tc\ten\tzh\tsv\tja\tfr\tde\tru\tes\tpt\n"
                        "a\t\tForest\t森林，树\t\tもりの木\t\t\t\t\t\n");
    const GlyphList zh2 = InitialGlyphList(2, Language::ChineseSimplified, &table);
    EXPECT_EQ(zh2[0], GlyphRange(0xEDE2, 0xEDE2));
    EXPECT_EQ(zh2[1], GlyphRange(0x20, 0xFF));
    EXPECT_EQ(GlyphList(zh2.begin() + 2, zh2.end()),
              (GlyphList{{0x6797, 0x6797}, {0x6811, 0x6811}, {0x68EE, 0x68EE}, {0xFF0C, 0xFF0C}}));
    EXPECT_TRUE(GlyphListHas(InitialGlyphList(0, Language::ChineseSimplified, &table), 0xD55C));
    const GlyphList ja5 = InitialGlyphList(5, Language::Japanese, &table);
    EXPECT_TRUE(GlyphListHas(ja5, 0x3082));
    EXPECT_FALSE(GlyphListHas(ja5, 0x68EE));
    EXPECT_EQ(InitialGlyphList(3, Language::Japanese, &table).size(), 85u) << "headline fonts start small";
}

// What a block of code points holds of a set or list.
size_t CountIn(const TriedGlyphs& set, uint32_t first, uint32_t last) {
    return static_cast<size_t>(std::count_if(set.begin(), set.end(), [&](uint32_t c) { return c >= first && c <= last; }));
}
TriedGlyphs Singles(const GlyphList& list) {
    TriedGlyphs singles;
    for (const GlyphRange& range : list) {
        EXPECT_EQ(range.first, range.second) << "single code points";
        singles.insert(range.first);
    }
    return singles;
}

// The headline and menu slots of Chinese and Japanese start with a fixed number of characters from each
// script; Chinese tries a fixed number of ideographs in its body and headline slots, all of them either
// in the slot's list or used by no text, so that trying them never hides a character the texts draw.
TEST(GlyphLists, CjkHeadlineListsAndChineseTriedSetsHaveTheirCounts) {
    Localization table;
    ASSERT_TRUE(table.setup(std::string(WILDMERE_ASSET_DIR) + "/localization.tsv"));
    std::vector<bool> usedInChinese(0x10000, false);
    for (uint32_t c : TableCodePoints(table, Language::ChineseSimplified)) usedInChinese[c] = true;

    struct Headline {
        Language language;
        int slot;
        size_t total, hiragana, katakana, ideographs;
    };
    for (const Headline& h : {Headline{Language::ChineseSimplified, 3, 68, 0, 0, 49},
                              Headline{Language::ChineseSimplified, 6, 63, 0, 0, 43},
                              Headline{Language::Japanese, 3, 85, 15, 23, 28}, Headline{Language::Japanese, 6, 77, 9, 27, 17}}) {
        const TriedGlyphs singles = Singles(InitialGlyphList(h.slot, h.language, &table));
        const std::string what = std::to_string(static_cast<int>(h.language)) + " slot " + std::to_string(h.slot);
        EXPECT_EQ(singles.size(), h.total) << what;
        EXPECT_EQ(CountIn(singles, 0x3041, 0x309F), h.hiragana) << what;
        EXPECT_EQ(CountIn(singles, 0x30A0, 0x30FF), h.katakana) << what;
        EXPECT_EQ(CountIn(singles, 0x4E00, 0x9FFF), h.ideographs) << what;
        EXPECT_EQ(CountIn(singles, '0', '9'), 10u) << what;
    }
    // The main menu's entries draw whole from the first frame.
    const GlyphList zh6 = InitialGlyphList(6, Language::ChineseSimplified, &table);
    for (const char* key : {"play_campaign", "freeplay", "settings", "credits", "quit"}) {
        const char* text = table.textIn(Language::ChineseSimplified, key);
        ASSERT_NE(text, nullptr) << key;
        for (const char* p = text; *p;) {
            unsigned int c = 0;
            p += ImTextCharFromUtf8(&c, p, nullptr);
            if (c >= 0x4E00 && c <= 0x9FFF) EXPECT_TRUE(GlyphListHas(zh6, c)) << key << " U+" << std::hex << c;
        }
    }

    struct Tried {
        int slot;
        size_t total, ideographs, outsideList;
    };
    for (const Tried& t : {Tried{0, 94, 64, 8}, Tried{2, 187, 164, 8}, Tried{3, 67, 48, 29}, Tried{5, 552, 522, 80}}) {
        const TriedGlyphs tried = InitialTriedGlyphs(t.slot, Language::ChineseSimplified, &table);
        const GlyphList list = InitialGlyphList(t.slot, Language::ChineseSimplified, &table);
        EXPECT_EQ(tried.size(), t.total) << "slot " << t.slot;
        EXPECT_EQ(CountIn(tried, 0x4E00, 0x9FFF), t.ideographs) << "slot " << t.slot;
        EXPECT_TRUE(tried.count(0x20)) << "slot " << t.slot;
        size_t outside = 0;
        for (uint32_t c : tried) {
            if (c < 0x4E00 || c > 0x9FFF || GlyphListHas(list, c)) continue;
            ++outside;
            EXPECT_FALSE(usedInChinese[c]) << "slot " << t.slot << " tries U+" << std::hex << c << ", which a text uses";
        }
        EXPECT_EQ(outside, t.outsideList) << "slot " << t.slot;
    }
    const TriedGlyphs zh0 = InitialTriedGlyphs(0, Language::ChineseSimplified, &table);
    EXPECT_EQ(CountIn(zh0, 0xE000, 0xF8FF), 19u) << "the icons slot 0's fonts lack";
    EXPECT_EQ(InitialTriedGlyphs(6, Language::ChineseSimplified, &table), (TriedGlyphs{0x20}));
    EXPECT_EQ(InitialTriedGlyphs(6, Language::Japanese, &table), (TriedGlyphs{0x20, 0x200B}));
    EXPECT_EQ(InitialTriedGlyphs(5, Language::ChineseSimplified, nullptr).size(), 552u) << "also without a table";
}

// A font folder holding only the role files that exist in the build's asset folder.
std::string AssetFonts() {
    return std::string(WILDMERE_ASSET_DIR) + "/";
}

// An atlas the loader may replace, as it replaces the GUI context's.
struct OwnedAtlas {
    ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
    ~OwnedAtlas() { IM_DELETE(atlas); }
};

// A loader over the build's fonts and a one-line table, with an atlas of its own.
class FontLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        table.setupFromText("k\tc\ten\tzh\tsv\tja\tfr\tde\tru\tes\tpt\nk\t\tA\t\t\t\t\t\t\t\t\n");
        loader.assetFolder = AssetFonts();
    }
    void TearDown() override { ClearAllMissingCodepoints(); }
    bool fontsInstalled() const { return std::filesystem::exists(AssetFonts() + "fonts/ui_text.ttf"); }

    Localization table;
    OwnedAtlas owned;
    ImFontAtlas*& atlas = owned.atlas;
    FontLoader loader;
};

TEST_F(FontLoading, BuildsEightSlotsAndAddsMissingGlyphsOnDemand) {
    if (!fontsInstalled()) GTEST_SKIP() << "font packages not installed";
    EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f)) << "the first call builds";
    ASSERT_EQ(atlas->Fonts.Size, 8);
    EXPECT_TRUE(loader.missingFiles().empty());
    for (int slot : {0, 2, 3, 5, 6, 7}) {
        EXPECT_EQ(atlas->Fonts[slot]->FallbackChar, ' ') << slot;
        EXPECT_NE(atlas->Fonts[slot]->FindGlyphNoFallback('A'), nullptr) << slot;
    }
    EXPECT_NE(atlas->Fonts[1]->FindGlyphNoFallback(0xEDDB), nullptr);
    EXPECT_NE(atlas->Fonts[4]->FindGlyphNoFallback(0xEF43), nullptr);
    EXPECT_NE(atlas->Fonts[0]->FindGlyphNoFallback(0x65E5), nullptr) << "language names in slot 0";
    EXPECT_EQ(atlas->Fonts[3]->FindGlyphNoFallback(0x68EE), nullptr);

    // Nothing missing and the same scale: no rebuild.
    EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    // A drawn ideograph, reported many times, and drawn spaces (the fallback, so reported too).
    EXPECT_EQ(atlas->Fonts[0]->FindGlyphNoFallback(0x68EE), nullptr);
    for (int i = 0; i < 100; ++i)
        RecordMissingCodepoints(atlas->Fonts[0], "森 林");
    EXPECT_EQ(MissingCodepoints(atlas->Fonts[0]).size(), 300u);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    // Each new code point once, then, after the rebuild, every slot's list and tried set.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.substr(0, printed.find("fontGlyphRanges")),
              "missing font triggered at index: 0, character: 0x68EE\n"
              "missing font triggered at index: 0, character: 0x6797\n");
    EXPECT_NE(printed.find("fontGlyphRanges[0] = {{0x153,0x153},{0x20,0xFF},{0x200B,0x201F},{0x7B80,0x7B80},"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("{0xC5B4,0xC5B4},{0x68EE,0x68EE},{0x6797,0x6797},}\ntriedGlyphs[0] = {"),
              std::string::npos)
        << "the added code points end slot 0's list";
    EXPECT_NE(printed.find("fontGlyphRanges[7] = {{0x20,0x20},}\ntriedGlyphs[7] = {0x20,}\n"), std::string::npos);
    size_t lines = 0;
    for (size_t at = printed.find("fontGlyphRanges["); at != std::string::npos; at = printed.find("fontGlyphRanges[", at + 1))
        ++lines;
    EXPECT_EQ(lines, 8u);
    EXPECT_NE(atlas->Fonts[0]->FindGlyphNoFallback(0x68EE), nullptr) << "drawn from the next frame on";
    EXPECT_TRUE(MissingCodepoints(atlas->Fonts[0]).empty());
    RecordMissingCodepoints(atlas->Fonts[0], "森");
    EXPECT_TRUE(MissingCodepoints(atlas->Fonts[0]).empty());

    // A new window scale rebuilds and keeps the added glyphs.
    EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.5f, 1.0f, 1.0f));
    EXPECT_NEAR(atlas->Fonts[3]->FontSize, 42.0f, 1e-3);
    EXPECT_NE(atlas->Fonts[0]->FindGlyphNoFallback(0x68EE), nullptr);

    // Another language starts again from its own lists at the next rebuild.
    table.setLanguage(static_cast<int>(Language::Russian));
    EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(loader.language, Language::Russian);
    EXPECT_NE(atlas->Fonts[3]->FindGlyphNoFallback(0x0416), nullptr);
    EXPECT_EQ(atlas->Fonts[0]->FindGlyphNoFallback(0x68EE), nullptr);
}

// Calls the loader once a frame, as the runner does, until it puts a new atlas in place.
bool RunUntilReplaced(FontLoader& loader, ImFontAtlas*& atlas, const Localization& table, float scale) {
    return Testing::WaitUntil([&] { return loader.loadMissingGlyphs(atlas, table, scale, 1.0f, 1.0f); },
                              std::chrono::seconds(120));
}

// After the first atlas, a rebuild runs beside the frames: the atlas in use draws on until the new one
// takes its place. What is reported, and a scale met, while a rebuild runs is built next.
TEST_F(FontLoading, RebuildsBesideTheFramesWhileTheAtlasInUseDraws) {
    if (!fontsInstalled()) GTEST_SKIP() << "font packages not installed";
    loader.backgroundRebuilds = true;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f)) << "the first atlas at once";
    const ImFontAtlas* first = atlas;

    RecordMissingCodepoints(atlas->Fonts[0], "\xE6\xA3\xAE"); // forest
    EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(atlas, first) << "the atlas in use draws on";
    EXPECT_TRUE(loader.rebuilding());
    RecordMissingCodepoints(atlas->Fonts[0], "\xE6\x9E\x97"); // wood, after the rebuild began
    ASSERT_TRUE(RunUntilReplaced(loader, atlas, table, 1.0f));
    EXPECT_NE(atlas, first);
    EXPECT_NE(atlas->Fonts[0]->FindGlyphNoFallback(0x68EE), nullptr);
    EXPECT_TRUE(loader.rebuilding()) << "the character reported since is built next";
    ASSERT_TRUE(RunUntilReplaced(loader, atlas, table, 1.0f));
    EXPECT_NE(atlas->Fonts[0]->FindGlyphNoFallback(0x6797), nullptr);
    EXPECT_FALSE(loader.rebuilding());

    // Two scales in a row: the second, met while the first was building, follows it.
    EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.5f, 1.0f, 1.0f));
    ASSERT_TRUE(RunUntilReplaced(loader, atlas, table, 2.0f));
    ASSERT_TRUE(RunUntilReplaced(loader, atlas, table, 2.0f));
    EXPECT_NEAR(atlas->Fonts[3]->FontSize, 56.0f, 1e-3);
    EXPECT_NE(atlas->Fonts[0]->FindGlyphNoFallback(0x6797), nullptr) << "added glyphs stay";
    ::testing::internal::GetCapturedStdout();
}

// A language switch is one rebuild: what the first frames in the new language report (the menu font
// starts small in Chinese) is built with the language's lists, also when the atlas in use reports it
// again while that build runs. A switch with nothing reported still takes the new language's fonts.
TEST_F(FontLoading, ALanguageSwitchIsOneRebuildWithWhatItsFirstFramesReport) {
    if (!fontsInstalled()) GTEST_SKIP() << "font packages not installed";
    loader.backgroundRebuilds = true;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(loader.otherSetsAsked());

    table.setLanguage(static_cast<int>(Language::ChineseSimplified));
    RecordMissingCodepoints(atlas->Fonts[6], "\xE6\xA3\xAE"); // forest, in the menu's font
    EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(loader.rebuilding());
    EXPECT_TRUE(loader.otherSetsAsked()) << "a first switch has the rest built ahead for the next";
    EXPECT_EQ(loader.language, Language::ChineseSimplified);
    RecordMissingCodepoints(atlas->Fonts[6], "\xE6\xA3\xAE"); // the old atlas draws it blank meanwhile
    ASSERT_TRUE(RunUntilReplaced(loader, atlas, table, 1.0f));
    EXPECT_NE(atlas->Fonts[6]->FindGlyphNoFallback(0x68EE), nullptr) << "drawn with the first rebuild";
    EXPECT_FALSE(loader.rebuilding()) << "no second rebuild";

    table.setLanguage(static_cast<int>(Language::Japanese));
    ASSERT_TRUE(RunUntilReplaced(loader, atlas, table, 1.0f)) << "the language's own fonts";
    EXPECT_EQ(loader.language, Language::Japanese);
    EXPECT_EQ(atlas->Fonts[6]->FindGlyphNoFallback(0x68EE), nullptr) << "Chinese additions are not kept";
    EXPECT_FALSE(loader.rebuilding());
    ::testing::internal::GetCapturedStdout();
}

// A set switched away from keeps its atlas, with what was added to it: a switch back puts it in place in
// the call that meets the switch, with no rebuild, and a switch within a set needs no new atlas at all.
// A kept atlas of another scale is not used.
TEST_F(FontLoading, ASwitchBackPutsTheKeptAtlasInPlaceAtOnce) {
    if (!fontsInstalled()) GTEST_SKIP() << "font packages not installed";
    loader.backgroundRebuilds = true;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    const ImFontAtlas* english = atlas;
    table.setLanguage(static_cast<int>(Language::Swedish));
    EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(loader.building()) << "Swedish draws from the same atlas";

    table.setLanguage(static_cast<int>(Language::ChineseSimplified));
    ASSERT_TRUE(RunUntilReplaced(loader, atlas, table, 1.0f));
    EXPECT_TRUE(loader.hasKeptAtlas(Language::French));
    RecordMissingCodepoints(atlas->Fonts[0], "\xE6\xA3\xAE"); // forest
    ASSERT_TRUE(RunUntilReplaced(loader, atlas, table, 1.0f));
    const ImFontAtlas* chinese = atlas;

    table.setLanguage(static_cast<int>(Language::French));
    EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f)) << "in place at once";
    EXPECT_EQ(atlas, english);
    EXPECT_FALSE(loader.rebuilding());
    table.setLanguage(static_cast<int>(Language::ChineseSimplified));
    EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(atlas, chinese);
    EXPECT_NE(atlas->Fonts[0]->FindGlyphNoFallback(0x68EE), nullptr) << "with what was added to it";
    EXPECT_FALSE(loader.rebuilding());

    table.setLanguage(static_cast<int>(Language::English));
    EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.5f, 1.0f, 1.0f)) << "kept at another scale";
    EXPECT_TRUE(loader.rebuilding());
    ASSERT_TRUE(RunUntilReplaced(loader, atlas, table, 1.5f));
    EXPECT_NEAR(atlas->Fonts[3]->FontSize, 42.0f, 1e-3);
    EXPECT_EQ(atlas->Fonts[0]->FindGlyphNoFallback(0x68EE), nullptr) << "Chinese additions stay Chinese";
    EXPECT_FALSE(loader.rebuilding());
    ::testing::internal::GetCapturedStdout();
}

// Built ahead once asked for (the language list shows), the other sets' atlases serve every later
// switch at once, the main menu's entries in the large menu font included (it starts small in Chinese
// and Japanese). Until asked, nothing is built beside the frames.
TEST_F(FontLoading, AtlasesBuiltAheadServeEverySwitchAtOnce) {
    if (!fontsInstalled()) GTEST_SKIP() << "font packages not installed";
    table.setupFromText("k\tc\ten\tzh\tsv\tja\tfr\tde\tru\tes\tpt\n"
                        "quit\t\tQuit\t退出\tAvsluta\t終了\tQuitter\tBeenden\tВыход\tSalir\tSair\n");
    loader.backgroundRebuilds = true;
    loader.prebuildOtherSets = true;
    ASSERT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(loader.building()) << "nothing beside the first frames";
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(loader.building()) << "no other set before it is asked for";
    EXPECT_FALSE(loader.hasKeptAtlas(Language::ChineseSimplified));
    loader.askForOtherSets();
    // A frame's call each time it looks again, until the other sets are kept.
    Testing::WaitUntil(
        [&] {
            EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f)) << "the atlas in use stays";
            return !loader.building() && loader.hasKeptAtlas(Language::Japanese);
        },
        std::chrono::seconds(180));
    for (const Language other : {Language::ChineseSimplified, Language::Japanese, Language::Russian})
        EXPECT_TRUE(loader.hasKeptAtlas(other)) << static_cast<int>(other);
    EXPECT_FALSE(loader.building());

    for (const Language next : {Language::Japanese, Language::Russian, Language::ChineseSimplified,
                                Language::Spanish, Language::Japanese}) {
        table.setLanguage(static_cast<int>(next));
        EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f)) << static_cast<int>(next);
        EXPECT_FALSE(loader.rebuilding()) << static_cast<int>(next);
    }
    EXPECT_NE(atlas->Fonts[6]->FindGlyphNoFallback(0x7D42), nullptr) << "the menu entry's 終";
    EXPECT_NE(atlas->Fonts[6]->FindGlyphNoFallback(0x4E86), nullptr) << "the menu entry's 了";
}

// The game begins its first atlas as soon as its texts are read, before the frames: the first frame's
// call puts it in place. Begun for another language or scale than the first frame asks for, it still
// draws that frame, and the right one follows beside the frames.
TEST_F(FontLoading, AFirstAtlasBegunBeforeTheFramesIsInPlaceForTheFirst) {
    if (!fontsInstalled()) GTEST_SKIP() << "font packages not installed";
    ::testing::internal::CaptureStdout();
    loader.backgroundRebuilds = true;
    table.setLanguage(static_cast<int>(Language::Russian));
    loader.startFirstBuild(table, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(loader.rebuilding());
    EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f)) << "in place for the first frame";
    EXPECT_FALSE(loader.rebuilding()) << "nothing left to build";
    ASSERT_EQ(atlas->Fonts.Size, 8);
    EXPECT_NE(atlas->Fonts[3]->FindGlyphNoFallback(0x0416), nullptr) << "the language's own glyphs";
    loader.startFirstBuild(table, 1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(loader.rebuilding()) << "only a first atlas is begun this way";
    EXPECT_FALSE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));

    FontLoader early;
    early.assetFolder = AssetFonts();
    early.backgroundRebuilds = true;
    OwnedAtlas other;
    table.setLanguage(static_cast<int>(Language::English));
    early.startFirstBuild(table, 1.0f, 1.0f, 1.0f);
    table.setLanguage(static_cast<int>(Language::Russian));
    EXPECT_TRUE(early.loadMissingGlyphs(other.atlas, table, 1.5f, 1.0f, 1.0f));
    ASSERT_EQ(other.atlas->Fonts.Size, 8) << "the first frame draws with the atlas begun";
    EXPECT_TRUE(early.rebuilding());
    ASSERT_TRUE(RunUntilReplaced(early, other.atlas, table, 1.5f));
    EXPECT_NEAR(other.atlas->Fonts[3]->FontSize, 42.0f, 1e-3);
    EXPECT_NE(other.atlas->Fonts[3]->FindGlyphNoFallback(0x0416), nullptr);
    EXPECT_FALSE(early.rebuilding());
    ::testing::internal::GetCapturedStdout();
}

// Every character the table's texts use in a language is drawn in that language: in its atlas from the
// start, or in its fonts, so that the loader adds it once a text reports it.
TEST_F(FontLoading, EveryCharacterOfTheTextTableIsDrawnInItsLanguage) {
    if (!fontsInstalled()) GTEST_SKIP() << "font packages not installed";
    ASSERT_TRUE(table.setup(AssetFonts() + "localization.tsv"));
    for (int language = 0; language < static_cast<int>(Language::Count); ++language) {
        table.setLanguage(language);
        OwnedAtlas owned;
        ImFontAtlas*& atlas = owned.atlas;
        FontLoader loader;
        loader.assetFolder = AssetFonts();
        ASSERT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
        std::string used;
        const std::vector<uint32_t> points = TableCodePoints(table, static_cast<Language>(language));
        for (uint32_t c : points) {
            char bytes[5] = {};
            ImTextCharToUtf8(bytes, c);
            used += bytes;
        }
        for (int slot : {0, 2, 3, 5, 6})
            RecordMissingCodepoints(atlas->Fonts[slot], used);
        ::testing::internal::CaptureStdout();
        loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f);
        ::testing::internal::GetCapturedStdout();
        for (uint32_t c : points) {
            // A zero-width space draws nothing in any font.
            if (c == 0x200B) continue;
            for (int slot : {0, 2, 3, 5, 6})
                EXPECT_NE(atlas->Fonts[slot]->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                    << "language " << language << ", slot " << slot << ", U+" << std::hex << c;
        }
        ClearAllMissingCodepoints();
    }
}

TEST_F(FontLoading, AMissingFontFileIsLoggedAndTheSlotsStay) {
    Testing::TempFolder folder;
    std::filesystem::create_directories(folder / "fonts");
    Testing::WriteTextFile(folder / "fonts/ui_text.ttf", "not a font at all");
    loader.assetFolder = folder.path() + "/";
    EXPECT_TRUE(loader.loadMissingGlyphs(atlas, table, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(atlas->Fonts.Size, 8) << "every slot is there, with the library's own font";
    EXPECT_TRUE(loader.missingFiles().count("fonts/ui_text.ttf#0"));
    EXPECT_TRUE(loader.missingFiles().count("fonts/icons.ttf#0"));
    EXPECT_NE(atlas->Fonts[0]->FindGlyphNoFallback('A'), nullptr);
    EXPECT_TRUE(LooksLikeFont(std::string("ttcf\0\1\0\0\0\0\0\2\0\0\0\40", 16) + std::string(40, '\0'), 1));
    EXPECT_FALSE(LooksLikeFont(std::string("ttcf\0\1\0\0\0\0\0\2\0\0\0\40", 16), 2));
}

} // namespace
} // namespace Process
