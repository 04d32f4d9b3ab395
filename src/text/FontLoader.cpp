#include "text/FontLoader.h"

#include "app/AppRunner.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "text/Localization.h"
#include "widgets/ImGuiCompat.h"
#include "widgets/TextAdditions.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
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

// The frames drawn with the first atlas before the other sets' atlases are begun.
constexpr int kFramesBeforeBuildingAhead = 2;

uint32_t ReadBigEndian32(std::string_view bytes, size_t at) {
    if (at + 4 > bytes.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

int FontSetOf(Language language) {
    switch (language) {
    case Language::ChineseSimplified:
        return 1;
    case Language::Japanese:
        return 2;
    case Language::Russian:
        return 3;
    default:
        return 0;
    }
}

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
    addFonts(atlas, static_cast<Language>(table.language()), fontGlyphRanges, triedGlyphs, table, uiScale,
             dpiFontFactor);
}

void FontLoader::addFonts(ImFontAtlas& atlas, Language current, std::vector<GlyphList>& lists,
                          std::vector<TriedGlyphs>& tried, const Localization& table, float uiScale,
                          float dpiFontFactor) {
    const std::vector<FontSlotPlan> plans = FontSlotPlans(current);
    std::optional<InitialGlyphs> initial; // gathered from the texts once, when a slot has no list yet
    for (int slot = 0; slot < static_cast<int>(plans.size()); ++slot) {
        const FontSlotPlan& plan = plans[slot];
        const int i = atlas.Fonts.Size;
        if (static_cast<int>(lists.size()) <= i) {
            if (!initial) initial = InitialGlyphsFor(current, &table);
            lists.push_back(initial->lists[static_cast<size_t>(slot)]);
            tried.resize(lists.size());
            tried[i] = initial->tried[static_cast<size_t>(slot)];
        }
        const ImWchar* ranges = nullptr;
        if (plan.passGlyphList) {
            std::vector<uint16_t>& array = _rangeArrays.emplace_back();
            for (const GlyphRange& range : lists[i]) {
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
// given its texture on the render thread, then put in place of the atlas in use or kept.
struct FontLoader::Build {
    enum Stage { Building, Built, TextureMade };

    ImFontAtlas* atlas = nullptr; // owned until installed or kept
    std::vector<std::vector<uint16_t>> rangeArrays; // the glyph lists handed to the atlas
    std::vector<GlyphList> lists;                   // the same, as the loader keeps them
    std::vector<TriedGlyphs> tried;                 // the tried sets beside them
    Language language = Language::English;
    int set = 0;
    uint64_t serial = 0;
    float scale = 0.0f;
    uint64_t listsVersion = 0;
    std::chrono::steady_clock::time_point started;
    double buildSeconds = 0.0;
    std::thread worker;
    std::atomic<int> stage{Building};
    bool textureAsked = false;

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

    void runOnItsOwnThread() {
        worker = std::thread([this] { run(); });
    }
};

void PrintGlyphLists(const std::vector<GlyphList>& lists, const std::vector<TriedGlyphs>& tried) {
    // One write for the whole text: the authoring host's standard output is unbuffered.
    std::string text;
    char item[40];
    for (size_t i = 0; i < lists.size(); ++i) {
        std::snprintf(item, sizeof item, "fontGlyphRanges[%d] = {", static_cast<int>(i));
        text += item;
        for (const GlyphRange& range : lists[i]) {
            std::snprintf(item, sizeof item, "{0x%X,0x%X},", range.first, range.second);
            text += item;
        }
        text += "}\n";
        std::snprintf(item, sizeof item, "triedGlyphs[%d] = {", static_cast<int>(i));
        text += item;
        if (i < tried.size())
            for (uint32_t c : tried[i]) {
                std::snprintf(item, sizeof item, "0x%X,", c);
                text += item;
            }
        text += "}\n";
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void FontLoader::AtlasDeleter::operator()(ImFontAtlas* atlas) const {
    RetireFontTexture(*atlas);
    IM_DELETE(atlas);
}

FontLoader::FontLoader() = default;
FontLoader::~FontLoader() = default;

bool FontLoader::rebuilding() const {
    const int set = FontSetOf(language);
    return std::any_of(_builds.begin(), _builds.end(), [set](const auto& build) { return build->set == set; });
}

std::unique_ptr<FontLoader::Build> FontLoader::prepare(const Localization& table, Language current,
                                                       std::vector<GlyphList>& lists,
                                                       std::vector<TriedGlyphs>& tried, float uiScale,
                                                       float dpiFontFactor) {
    auto build = std::make_unique<Build>();
    build->started = std::chrono::steady_clock::now();
    build->atlas = IM_NEW(ImFontAtlas)();
    // The texture is as tall as the glyphs need, not the next power of two: less to fill and upload.
    build->atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    _rangeArrays.clear();
    addFonts(*build->atlas, current, lists, tried, table, uiScale, dpiFontFactor);
    build->rangeArrays = std::move(_rangeArrays);
    _rangeArrays.clear();
    build->lists = lists;
    build->tried = tried;
    build->language = current;
    build->set = FontSetOf(current);
    build->serial = ++_serial;
    build->listsVersion = _listsVersion;
    return build;
}

void FontLoader::keep(int set, OwnedAtlas built, float scale, uint64_t serial, std::vector<GlyphList> lists,
                      std::vector<TriedGlyphs> tried) {
    auto found = _kept.find(set);
    if (found != _kept.end() && found->second.serial > serial) return; // a newer one is kept
    _kept[set] = Kept{std::move(built), scale, serial, std::move(lists), std::move(tried)};
}

void FontLoader::putInPlace(OwnedAtlas incoming, int set, uint64_t serial, float scale,
                            std::vector<GlyphList> lists, ImFontAtlas*& atlas) {
    OwnedAtlas old(atlas);
    atlas = incoming.release();
    // The atlas left stays ready for a return to its set; one of the same set is outdone.
    if (old && _built && _installedSet >= 0 && _installedSet != set)
        keep(_installedSet, std::move(old), _builtScale, _installedSerial, std::move(_installedLists));
    old.reset();
    // What the old fonts lacked was taken before; records of fonts that are gone mean nothing.
    ClearAllMissingCodepoints();
    _installedSet = set;
    _installedSerial = serial;
    _installedLists = std::move(lists);
    _builtScale = scale;
    _built = true;
}

void FontLoader::install(Build& build, ImFontAtlas*& atlas) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - build.started).count();
    const bool rebuilt = _built;
    putInPlace(OwnedAtlas(build.atlas), build.set, build.serial, build.scale, build.lists, atlas);
    if (rebuilt) PrintGlyphLists(fontGlyphRanges, triedGlyphs);
    build.atlas = nullptr;
    LOG_INFO("Font atlas for language {:d} in place: {:d}x{:d} pixels, built in {:.3f} s, shown {:.3f} s after "
             "it was asked for",
             static_cast<int>(build.language), atlas->TexWidth, atlas->TexHeight, build.buildSeconds, seconds);
}

bool FontLoader::advance(ImFontAtlas*& atlas, float scale) {
    bool replaced = false;
    const int current = FontSetOf(language);
    for (auto it = _builds.begin(); it != _builds.end();) {
        Build& build = **it;
        if (build.stage.load() == Build::Building) {
            ++it;
            continue;
        }
        if (!build.textureAsked) {
            if (build.worker.joinable()) build.worker.join();
            build.textureAsked = true;
            // Made on the render thread after the frame in flight; this thread never waits for it here.
            MakeFontTextureLater(*build.atlas, [&build] { build.stage.store(Build::TextureMade); });
            ++it;
            continue;
        }
        if (build.stage.load() != Build::TextureMade) {
            ++it;
            continue;
        }
        if (build.set == current && (_installedSet != current || build.serial > _installedSerial)) {
            install(build, atlas);
            replaced = true;
        } else if (build.set != current && build.scale == scale) {
            LOG_INFO("Font atlas for language {:d} kept for a switch: {:d}x{:d} pixels, built in {:.3f} s",
                     static_cast<int>(build.language), build.atlas->TexWidth, build.atlas->TexHeight,
                     build.buildSeconds);
            keep(build.set, OwnedAtlas(build.atlas), build.scale, build.serial, std::move(build.lists),
                 std::move(build.tried));
            build.atlas = nullptr;
        } else if (build.atlas) {
            // Outdone meanwhile (a newer atlas of its set, or another scale): its texture goes with it.
            OwnedAtlas dropped(build.atlas);
            build.atlas = nullptr;
        }
        it = _builds.erase(it);
    }
    return replaced;
}

bool FontLoader::switchSet(ImFontAtlas*& atlas, const Localization& table, Language current, float scale) {
    const int left = FontSetOf(language), entered = FontSetOf(current);
    _setLists[left] = SetLists{std::move(fontGlyphRanges), std::move(triedGlyphs)};
    fontGlyphRanges.clear();
    triedGlyphs.clear();
    auto kept = _kept.find(entered);
    const bool takeKept = kept != _kept.end() && kept->second.scale == scale;
    if (auto found = _setLists.find(entered); found != _setLists.end()) {
        fontGlyphRanges = std::move(found->second.lists);
        triedGlyphs = std::move(found->second.tried);
        _setLists.erase(found);
    } else if (takeKept && static_cast<int>(kept->second.lists.size()) == kFontSlotCount &&
               static_cast<int>(kept->second.tried.size()) == kFontSlotCount) {
        // Never entered before: the atlas built ahead holds the set's first lists and tried sets, so
        // they are not gathered again from the whole text table in the frame of the switch.
        fontGlyphRanges = kept->second.lists;
        triedGlyphs = kept->second.tried;
    } else {
        InitialGlyphs initial = InitialGlyphsFor(current, &table);
        fontGlyphRanges = std::move(initial.lists);
        triedGlyphs = std::move(initial.tried);
    }
    language = current;
    ++_listsVersion;

    // Back to the set still in place before its successor arrived: nothing to build.
    if (entered == _installedSet) {
        if (_installedLists == fontGlyphRanges) _lastBuiltVersion = _listsVersion;
        return false;
    }
    if (takeKept) {
        Kept taken = std::move(kept->second);
        _kept.erase(kept);
        // Lists grown since it was built (glyphs added while a rebuild was under way) build again.
        if (taken.lists == fontGlyphRanges) _lastBuiltVersion = _listsVersion;
        const uint64_t serial = taken.serial;
        putInPlace(std::move(taken.atlas), entered, serial, scale, std::move(taken.lists), atlas);
        LOG_INFO("Font atlas for language {:d} in place from those kept: {:d}x{:d} pixels",
                 static_cast<int>(current), atlas->TexWidth, atlas->TexHeight);
        return true;
    }
    // A build of the set begun ahead from the same lists is the one awaited.
    for (const auto& build : _builds)
        if (build->set == entered && build->lists == fontGlyphRanges) _lastBuiltVersion = _listsVersion;
    return false;
}

void FontLoader::timeSwitch(bool changedNow) {
    const auto now = std::chrono::steady_clock::now();
    if (changedNow) {
        // The key (or the click) was taken from the window's events just before the previous call; the
        // frame since read it and changed the language, and counts as the switch's first.
        const auto asked = _previousCallAt.time_since_epoch().count() ? _previousCallAt : now;
        _switch = SwitchTiming{true, false, language, asked, now, std::chrono::duration<double>(now - asked).count()};
        return;
    }
    _previousCallAt = _lastCallAt;
    _lastCallAt = now;
    if (!_switch.active) return;
    _switch.longestFrame = std::max(_switch.longestFrame, std::chrono::duration<double>(now - _switch.lastCall).count());
    _switch.lastCall = now;
    if (!_switch.shown) return;
    // The frame built since the atlas went in place is the first that shows the text.
    LOG_INFO("Language switch to language {:d}: text shown {:.0f} ms after the change, longest frame meanwhile "
             "{:.0f} ms",
             static_cast<int>(_switch.to), 1000.0 * std::chrono::duration<double>(now - _switch.asked).count(),
             1000.0 * _switch.longestFrame);
    _switch.active = false;
}

bool FontLoader::loadMissingGlyphs(ImFontAtlas*& atlas, const Localization& table, float uiScale,
                                   float dpiFontFactor, float dpiWindowFactor) {
    const float scale = dpiWindowFactor * uiScale;
    timeSwitch(false);
    if (_built) ++_framesWithAtlas;
    bool replaced = false;
    // A new language gets its own lists at once, so what its first frames report missing goes into
    // them: the switch takes one rebuild, not one for the language and another for what it dropped.
    // Another set's fonts differ, so it takes a kept atlas or a rebuild even when nothing is reported.
    const Language current = static_cast<Language>(table.language());
    if (language != current) {
        if (!_built) {
            fontGlyphRanges.clear();
            triedGlyphs.clear();
            language = current;
            ++_listsVersion;
        } else {
            if (FontSetOf(current) != FontSetOf(language))
                replaced = switchSet(atlas, table, current, scale);
            else
                language = current;
            timeSwitch(true);
            // One switch is often followed by another (Alt+X walks through them all).
            _otherSetsAsked = true;
        }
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

    if (!_builds.empty() && !_built) {
        // The first atlas, begun before the frames: the first frame cannot be drawn without it.
        Build& first = *_builds.front();
        if (first.worker.joinable()) first.worker.join();
        MakeFontTexture(*first.atlas);
        install(first, atlas);
        _builds.clear();
        replaced = true;
    } else if (!_builds.empty()) {
        replaced = advance(atlas, scale) || replaced;
    }
    lastScale = scale;
    // The scale is compared with the atlas in place, so a change met while a rebuild was under way is
    // not lost; an atlas begun before the latest additions, or for another scale, is followed by another.
    const int set = FontSetOf(language);
    const bool rebuild = !_built || _installedSet != set || _builtScale != scale || _listsVersion != _lastBuiltVersion;
    if (rebuild && !rebuilding()) {
        std::unique_ptr<Build> build = prepare(table, language, fontGlyphRanges, triedGlyphs, uiScale, dpiFontFactor);
        build->scale = scale;
        _lastBuiltVersion = build->listsVersion;
        if (backgroundRebuilds && _built) {
            build->runOnItsOwnThread();
            _builds.push_back(std::move(build));
        } else {
            build->run();
            MakeFontTexture(*build->atlas);
            install(*build, atlas);
            replaced = true;
        }
    }
    if (_switch.active && !_switch.shown && _installedSet == set && _builtScale == scale &&
        _listsVersion == _lastBuiltVersion && !rebuilding())
        _switch.shown = true;
    // Not beside the first frames: they are the player's first sight of the game, and the driver's
    // first work on them is heavy.
    if (prebuildOtherSets && _otherSetsAsked && backgroundRebuilds && _framesWithAtlas >= kFramesBeforeBuildingAhead &&
        _builds.empty())
        startPrebuild(table, uiScale, dpiFontFactor, scale);
    return replaced;
}

void FontLoader::startPrebuild(const Localization& table, float uiScale, float dpiFontFactor, float scale) {
    const int current = FontSetOf(language);
    for (int step = 1; step < static_cast<int>(Language::Count); ++step) {
        const Language next = static_cast<Language>((static_cast<int>(language) + step) % kLanguageCount);
        const int set = FontSetOf(next);
        if (set == current) continue;
        if (auto kept = _kept.find(set); kept != _kept.end() && kept->second.scale == scale) continue;
        // From the lists the set had when it was left, or its first ones.
        std::vector<GlyphList> lists;
        std::vector<TriedGlyphs> tried;
        if (auto left = _setLists.find(set); left != _setLists.end()) {
            lists = left->second.lists;
            tried = left->second.tried;
        }
        std::unique_ptr<Build> build = prepare(table, next, lists, tried, uiScale, dpiFontFactor);
        build->scale = scale;
        build->runOnItsOwnThread();
        _builds.push_back(std::move(build));
        return;
    }
}

void FontLoader::startFirstBuild(const Localization& table, float uiScale, float dpiFontFactor,
                                 float dpiWindowFactor) {
    if (_built || !_builds.empty()) return;
    const Language current = static_cast<Language>(table.language());
    if (language != current) {
        fontGlyphRanges.clear();
        triedGlyphs.clear();
        language = current;
        ++_listsVersion;
    }
    std::unique_ptr<Build> build = prepare(table, language, fontGlyphRanges, triedGlyphs, uiScale, dpiFontFactor);
    build->scale = dpiWindowFactor * uiScale;
    _lastBuiltVersion = build->listsVersion;
    build->runOnItsOwnThread();
    _builds.push_back(std::move(build));
}

void FontLoader::reset() {
    _builds.clear();
    _kept.clear();
    _setLists.clear();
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
    _installedSet = -1;
    _installedSerial = 0;
    _installedLists.clear();
    _serial = 0;
    _switch = SwitchTiming{};
    _lastCallAt = {};
    _previousCallAt = {};
    _framesWithAtlas = 0;
    _otherSetsAsked = false;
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
