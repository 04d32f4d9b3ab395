#include "text/FontLoader.h"

#include "AppRunner.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "text/Localization.h"
#include "widgets/ImGuiCompat.h"
#include "widgets/TextAdditions.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Process {

static_assert(sizeof(ImWchar) == sizeof(uint16_t), "the range arrays are stored as 16-bit characters");

namespace {

constexpr const char* kTextFile = "fonts/ui_text.ttf";
constexpr const char* kCyrillicFile = "fonts/ui_cyrillic.ttf";
constexpr const char* kJapaneseFile = "fonts/ui_japanese.ttc";
constexpr const char* kChineseFile = "fonts/ui_chinese.ttc";
constexpr const char* kKoreanFile = "fonts/ui_korean.ttc";
constexpr const char* kChineseHandFile = "fonts/ui_chinese_hand.ttc";
constexpr const char* kIconsFile = "fonts/icons.ttf";
constexpr const char* kTabIconsFile = "fonts/tab_icons.ttf";
constexpr const char* kMonoFile = "fonts/mono.ttf";

// Faces inside the CJK collection.
constexpr int kFaceJapanese = 0, kFaceKorean = 1, kFaceChinese = 2;

FontFilePlan File(const char* file, float factor, int face = 0) {
    return FontFilePlan{file, face, factor, std::strcmp(file, kChineseHandFile) == 0 ? 1.0f : 1.3f};
}

// The script files merged into the text slots 2, 3, 5 and 6.
std::vector<FontFilePlan> LanguageFiles(Language language) {
    switch (language) {
    case Language::ChineseSimplified:
        return {File(kChineseHandFile, 0.86f), File(kChineseFile, 1.0f, kFaceChinese)};
    case Language::Japanese:
        return {File(kJapaneseFile, 0.85f, kFaceJapanese)};
    case Language::Russian:
        return {File(kCyrillicFile, 1.15f)};
    default:
        return {};
    }
}

uint32_t ReadBigEndian32(std::string_view bytes, size_t at) {
    if (at + 4 > bytes.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

std::vector<FontSlotPlan> FontSlotPlans(Language language) {
    const std::vector<FontFilePlan> scripts = LanguageFiles(language);
    auto textSlot = [&](float size, std::vector<FontFilePlan> before, std::vector<FontFilePlan> after) {
        FontSlotPlan slot{size, {File(kTextFile, 1.0f)}, true, 0.0f};
        slot.files.insert(slot.files.end(), before.begin(), before.end());
        slot.files.insert(slot.files.end(), scripts.begin(), scripts.end());
        slot.files.insert(slot.files.end(), after.begin(), after.end());
        return slot;
    };

    // Slot 0 draws every script in every language (the language names, the language switch). The
    // first merged file wins a shared code point, so Japanese leads the CJK files in Japanese.
    FontSlotPlan slot0{21.0f, {File(kTextFile, 1.0f), File(kCyrillicFile, 1.15f)}, true, 0.0f};
    const FontFilePlan japanese = File(kJapaneseFile, 0.85f, kFaceJapanese);
    const FontFilePlan hand = File(kChineseHandFile, 0.86f);
    const FontFilePlan chinese = File(kChineseFile, 1.0f, kFaceChinese);
    if (language == Language::Japanese)
        slot0.files.insert(slot0.files.end(), {japanese, hand, chinese});
    else
        slot0.files.insert(slot0.files.end(), {hand, chinese, japanese});
    slot0.files.push_back(File(kKoreanFile, 1.06f, kFaceKorean));

    std::vector<FontSlotPlan> slots;
    slots.push_back(slot0);
    slots.push_back(FontSlotPlan{30.0f, {File(kIconsFile, 1.0f)}, true, 1.0f});
    slots.push_back(textSlot(17.4f, {}, {File(kIconsFile, 1.0f)}));
    slots.push_back(textSlot(28.0f, {}, {}));
    slots.push_back(FontSlotPlan{22.0f, {File(kTabIconsFile, 1.0f)}, true, 0.0f});
    slots.push_back(textSlot(19.0f, {}, {}));
    slots.push_back(textSlot(40.0f, {File(kIconsFile, 1.0f)}, {}));
    slots.push_back(FontSlotPlan{17.0f, {File(kMonoFile, 1.0f)}, false, 0.0f});
    return slots;
}

bool LooksLikeFont(std::string_view bytes, int faceIndex) {
    const uint32_t tag = ReadBigEndian32(bytes, 0);
    if (tag == 0x74746366) { // "ttcf": a collection with its number of faces at byte 8
        const uint32_t faces = ReadBigEndian32(bytes, 8);
        if (faceIndex < 0 || static_cast<uint32_t>(faceIndex) >= faces || faces > 1000) return false;
        const uint32_t offset = ReadBigEndian32(bytes, 12 + 4 * static_cast<size_t>(faceIndex));
        return offset + 12 <= bytes.size();
    }
    const bool single = tag == 0x00010000 || tag == 0x4F54544F /* OTTO */ || tag == 0x74727565 /* true */;
    return single && faceIndex == 0 && bytes.size() >= 12;
}

const MappedFile* FontLoader::mappedFile(const FontFilePlan& file) {
    const std::string key = file.file + "#" + std::to_string(file.faceIndex);
    if (_missingFiles.count(key)) return nullptr;
    auto found = _files.find(file.file);
    if (found == _files.end()) {
        const std::string path = (assetFolder.empty() ? AssetFolder() : assetFolder) + file.file;
        found = _files.emplace(file.file, MappedFile(path)).first;
    }
    if (LooksLikeFont(found->second.bytes(), file.faceIndex)) return &found->second;
    _missingFiles.insert(key);
    LOG_ERROR("Font file '{:s}' (face {:d}) is missing or is not a font; its characters are left out. "
              "Run scripts/setup and build again to install the font packages",
              file.file, file.faceIndex);
    return nullptr;
}

void FontLoader::loadFonts(ImFontAtlas& atlas, const Localization& table, float uiScale,
                           float dpiFontFactor) {
    const Language current = static_cast<Language>(table.language());
    const std::vector<FontSlotPlan> plans = FontSlotPlans(current);
    for (int slot = 0; slot < static_cast<int>(plans.size()); ++slot) {
        const FontSlotPlan& plan = plans[slot];
        const int i = atlas.Fonts.Size;
        if (static_cast<int>(fontGlyphRanges.size()) <= i) {
            fontGlyphRanges.push_back(InitialGlyphList(slot, current, &table));
            triedGlyphs.resize(fontGlyphRanges.size());
            triedGlyphs[i] = InitialTriedGlyphs(slot, current);
        }
        const ImWchar* ranges = nullptr;
        if (plan.passGlyphList) {
            std::vector<uint16_t>& array = _rangeArrays.emplace_back();
            for (const GlyphRange& range : fontGlyphRanges[i]) {
                if (range.first == 0 || range.first > 0xFFFF) continue; // not a 16-bit character
                array.push_back(static_cast<uint16_t>(range.first));
                array.push_back(static_cast<uint16_t>(std::min<uint32_t>(range.second, 0xFFFF)));
            }
            array.push_back(0);
            ranges = reinterpret_cast<const ImWchar*>(array.data());
        }
        const float size = plan.baseSize * uiScale * dpiFontFactor;
        bool first = true;
        for (const FontFilePlan& file : plan.files) {
            ImFontConfig config;
            config.FontNo = file.faceIndex;
            // Two horizontal samples a pixel keep text drawn at fractions of a pixel smooth, with an
            // atlas a third narrower (and quicker to build and upload) than three.
            config.OversampleH = 2;
            config.RasterizerMultiply = file.rasterizerMultiply;
            config.GlyphExtraSpacing.x = 0.6f * dpiFontFactor * uiScale;
            config.GlyphOffset = ImVec2(plan.glyphOffsetX, 0.0f);
            config.MergeMode = !first;
            std::snprintf(config.Name, sizeof(config.Name), "%s, %.1f px", file.file.c_str(),
                          size * file.sizeFactor);
            const MappedFile* mapped = mappedFile(file);
            if (!mapped && first) {
                // The slot keeps its position with the library's own font.
                config.SizePixels = size;
                atlas.AddFontDefault(&config);
            } else if (mapped) {
                // Handed over as owned, the library keeps the pointer instead of copying the file (a
                // CJK collection is some twenty megabytes, and each merge would copy it again); it is
                // then marked as not owned at once, so the library never frees the mapping.
                config.FontDataOwnedByAtlas = true;
                atlas.AddFontFromMemoryTTF(const_cast<char*>(mapped->data()), static_cast<int>(mapped->size()),
                                           size * file.sizeFactor, &config, ranges);
                atlas.ConfigData.back().FontDataOwnedByAtlas = false;
            }
            first = false;
        }
    }
    for (ImFont* font : atlas.Fonts)
        font->FallbackChar = ' ';
}

// ---------------------------------------------------------------------------------------------
// Rebuilds
// ---------------------------------------------------------------------------------------------

// One atlas on its way: made and filled on the main thread, built there or on a thread of its own,
// given its texture on the render thread, then put in place of the atlas in use.
struct FontLoader::Build {
    enum Stage { Building, Built, TextureMade };

    ImFontAtlas* atlas = nullptr; // owned until installed
    std::vector<std::vector<uint16_t>> rangeArrays; // the glyph lists handed to the atlas
    Language language = Language::English;
    float scale = 0.0f;
    uint64_t listsVersion = 0;
    std::chrono::steady_clock::time_point started;
    double buildSeconds = 0.0;
    std::thread worker;
    std::atomic<int> stage{Building};

    ~Build() {
        if (worker.joinable()) worker.join();
        if (atlas) IM_DELETE(atlas);
    }

    // The atlas's own work, which touches nothing outside it: the glyphs rasterised and packed.
    void run() {
        atlas->Build();
        // The built atlas needs its input no more; a rebuild hands the mapped files over again.
        atlas->ClearInputData();
        // The space is every text font's fallback: a character it lacks takes a space's width.
        for (ImFont* font : atlas->Fonts) {
            if (font->FindGlyphNoFallback(' ') && font->FallbackChar != ' ') {
                font->FallbackChar = ' ';
                font->BuildLookupTable();
            }
        }
        buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        stage.store(Built);
    }
};

FontLoader::FontLoader() = default;
FontLoader::~FontLoader() = default;

std::unique_ptr<FontLoader::Build> FontLoader::prepare(const Localization& table, float uiScale,
                                                       float dpiFontFactor) {
    auto build = std::make_unique<Build>();
    build->started = std::chrono::steady_clock::now();
    build->atlas = IM_NEW(ImFontAtlas)();
    // The texture is as tall as the glyphs need, not the next power of two: less to fill and upload.
    build->atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    _rangeArrays.clear();
    loadFonts(*build->atlas, table, uiScale, dpiFontFactor);
    build->rangeArrays = std::move(_rangeArrays);
    _rangeArrays.clear();
    build->language = language;
    build->listsVersion = _listsVersion;
    return build;
}

void FontLoader::install(Build& build, ImFontAtlas*& atlas) {
    ImFontAtlas* old = atlas;
    atlas = build.atlas;
    build.atlas = nullptr;
    if (old) {
        RetireFontTexture(*old);
        IM_DELETE(old);
    }
    // What the old fonts lacked was taken before; records of fonts that are gone mean nothing.
    ClearAllMissingCodepoints();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - build.started).count();
    _builtScale = build.scale;
    LOG_INFO("Font atlas for language {:d} in place: {:d}x{:d} pixels, built in {:.3f} s, shown {:.3f} s after "
             "it was asked for",
             static_cast<int>(build.language), atlas->TexWidth, atlas->TexHeight, build.buildSeconds, seconds);
    _built = true;
}

bool FontLoader::advance(ImFontAtlas*& atlas) {
    Build& build = *_pending;
    if (build.stage.load() == Build::Building) return false;
    if (build.worker.joinable()) {
        build.worker.join();
        // Made on the render thread after the frame in flight; this thread never waits for it here.
        MakeFontTextureLater(*build.atlas, [&build] { build.stage.store(Build::TextureMade); });
        return false;
    }
    if (build.stage.load() != Build::TextureMade) return false;
    install(build, atlas);
    _pending.reset();
    return true;
}

bool FontLoader::loadMissingGlyphs(ImFontAtlas*& atlas, const Localization& table, float uiScale,
                                   float dpiFontFactor, float dpiWindowFactor) {
    // A new language gets its own lists at once, so what its first frames report missing (the menu's
    // large font starts small in Chinese and Japanese) goes into them: the switch takes one rebuild,
    // not one for the language and another for what it dropped. Its fonts differ, so it rebuilds even
    // when nothing is reported.
    const Language current = static_cast<Language>(table.language());
    const bool languageChanged = language != current;
    if (languageChanged) {
        fontGlyphRanges.clear();
        triedGlyphs.clear();
        if (_built) {
            for (int slot = 0; slot < kFontSlotCount; ++slot) {
                fontGlyphRanges.push_back(InitialGlyphList(slot, current, &table));
                triedGlyphs.push_back(InitialTriedGlyphs(slot, current));
            }
        }
        language = current;
        ++_listsVersion;
    }

    bool added = false;
    // Until this loader has built the atlas, its fonts are someone else's (the library's default font,
    // built for a first texture): what they lack says nothing about the slots.
    const int ownFonts = _built ? atlas->Fonts.Size : 0;
    if (static_cast<int>(triedGlyphs.size()) < ownFonts) triedGlyphs.resize(ownFonts);
    if (static_cast<int>(fontGlyphRanges.size()) < ownFonts) fontGlyphRanges.resize(ownFonts);
    for (int i = 0; i < ownFonts; ++i) {
        const ImFont* font = atlas->Fonts[i];
        const std::vector<uint32_t>& missing = MissingCodepoints(font);
        for (uint32_t c : missing) {
            if (triedGlyphs[i].count(c)) continue;
            triedGlyphs[i].insert(c);
            // Reported by the atlas in use while one with the character is being built.
            if (GlyphListHas(fontGlyphRanges[i], c)) continue;
            fontGlyphRanges[i].emplace_back(c, c);
            added = true;
            std::printf("missing font triggered at index: %d, character: 0x%X\n", i, c);
        }
        ClearMissingCodepoints(font);
    }
    if (added) ++_listsVersion;

    bool replaced = false;
    if (_pending && !_built) {
        // The first atlas, begun before the frames: the first frame cannot be drawn without it.
        Build& first = *_pending;
        if (first.worker.joinable()) first.worker.join();
        MakeFontTexture(*first.atlas);
        install(first, atlas);
        _pending.reset();
        replaced = true;
        if (_listsVersion != _lastBuiltVersion) added = true;
    } else if (_pending) {
        replaced = advance(atlas);
        // An atlas begun before the latest additions, or for another scale, is followed by another.
        if (replaced && _listsVersion != _lastBuiltVersion) added = true;
    }
    const float scale = dpiWindowFactor * uiScale;
    // The scale is compared with the atlas in place, so a change met while a rebuild was under way is
    // not lost.
    const bool rebuild = !_built || _builtScale != scale || added || languageChanged;
    lastScale = scale;
    if (!rebuild || _pending) return replaced;

    std::unique_ptr<Build> build = prepare(table, uiScale, dpiFontFactor);
    build->scale = scale;
    _lastBuiltVersion = build->listsVersion;
    if (backgroundRebuilds && _built) {
        Build* running = build.get();
        running->worker = std::thread([running] { running->run(); });
        _pending = std::move(build);
        return replaced;
    }
    build->run();
    MakeFontTexture(*build->atlas);
    install(*build, atlas);
    return true;
}

void FontLoader::startFirstBuild(const Localization& table, float uiScale, float dpiFontFactor,
                                 float dpiWindowFactor) {
    if (_built || _pending) return;
    const Language current = static_cast<Language>(table.language());
    if (language != current) {
        fontGlyphRanges.clear();
        triedGlyphs.clear();
        language = current;
        ++_listsVersion;
    }
    std::unique_ptr<Build> build = prepare(table, uiScale, dpiFontFactor);
    build->scale = dpiWindowFactor * uiScale;
    _lastBuiltVersion = build->listsVersion;
    Build* running = build.get();
    running->worker = std::thread([running] { running->run(); });
    _pending = std::move(build);
}

void FontLoader::reset() {
    _pending.reset();
    fontGlyphRanges.clear();
    triedGlyphs.clear();
    lastScale = -1.0f;
    language = Language::English;
    _files.clear();
    _rangeArrays.clear();
    _missingFiles.clear();
    _built = false;
    _listsVersion = 0;
    _lastBuiltVersion = 0;
    _builtScale = 0.0f;
}

FontLoader& GlobalFontLoader() {
    static FontLoader loader;
    WILDMERE_PROCESS_RESET("the game's font loader", [] {
        loader.reset();
        loader.assetFolder.clear();
    });
    return loader;
}

} // namespace Process
