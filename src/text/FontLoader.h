#pragma once
// The GUI font atlas: eight fonts at fixed slots, each a base file with other files merged into it,
// chosen by the interface language, and each with its own glyph list. The lists outlive every
// atlas build, so code points added on demand are loaded again by each later build.
//
// Slots (sizes before the interface scale and the DPI factor): 0 text 21, 1 icons 30, 2 text 17.4
// with icons, 3 text 28, 4 tab icons 22, 5 text 19, 6 text 40 with icons, 7 monospace 17.
//
// Font files come from the asset folder's "fonts/" under role names. A missing or unreadable file is
// logged once and left out; a slot whose base file is missing uses the GUI library's built-in font,
// so the slots keep their positions and the game still starts.
#include "base/MappedFile.h"
#include "text/GlyphRanges.h"
#include "text/Language.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ImFontAtlas;

namespace Process {

class Localization;

// One file of a slot: its role file under the asset folder, the face inside a collection, its size
// relative to the slot's size and its rasteriser brightening.
struct FontFilePlan {
    std::string file;
    int faceIndex = 0;
    float sizeFactor = 1.0f;
    float rasterizerMultiply = 1.3f;
};

struct FontSlotPlan {
    float baseSize = 0.0f;
    std::vector<FontFilePlan> files; // the base file first, then the merged files in merge order
    bool passGlyphList = true;       // the monospace slot uses the library's default range
    float glyphOffsetX = 0.0f;
};

// Role files: "fonts/ui_text.ttf", "fonts/ui_cyrillic.ttf", "fonts/ui_japanese.ttc" (face 0),
// "fonts/ui_chinese.ttc" (face 2), "fonts/ui_korean.ttc" (face 1), "fonts/ui_chinese_hand.ttc",
// "fonts/mono.ttf", "fonts/icons.ttf", "fonts/tab_icons.ttf".
std::vector<FontSlotPlan> FontSlotPlans(Language language);

// Whether the bytes look like a font file with the face (TrueType, OpenType or a collection).
bool LooksLikeFont(std::string_view bytes, int faceIndex);

// Languages whose fonts and first glyph lists are alike draw from one atlas: the six written in Latin
// letters share one; Russian, Chinese and Japanese have one each.
int FontSetOf(Language language);

class FontLoader {
  public:
    FontLoader();
    FontLoader(const FontLoader&) = delete;
    FontLoader& operator=(const FontLoader&) = delete;
    ~FontLoader();

    std::vector<GlyphList> fontGlyphRanges; // per slot, of the current language's set
    std::vector<TriedGlyphs> triedGlyphs;   // per slot, of the current language's set
    float lastScale = -1.0f;
    Language language = Language::English; // the language the lists were filled for

    // Off: a rebuild is done within the call that finds it needed. On (the game): only the first
    // build is; later ones are built on a thread of their own while the atlas in use goes on drawing,
    // their texture is made after the frame in flight, and the new atlas takes the old one's place at
    // the call after that. A text that lacks a glyph shows a blank meanwhile, as for one frame without.
    bool backgroundRebuilds = false;
    // On (the game), with background rebuilds: once the other sets are asked for (askForOtherSets: the
    // language list shows) or a switch to another set was met, and the first atlas has drawn a few frames,
    // the atlases of the other language sets are built one after another beside the frames (the next
    // languages of Alt+X first) and kept. Not before: most runs never change the language, and the other
    // three atlases (two of them Chinese and Japanese, with thousands of glyphs) cost more processor at
    // every start than the whole first atlas. Kept too, whether or not this is on, is the atlas of a set switched away from,
    // with the glyphs added to it. A switch to a set with a kept atlas at the scale puts it in place at
    // once, in the call that meets the switch; a switch within a set needs no new atlas at all.
    bool prebuildOtherSets = false;

    // Fills the (empty) atlas with the eight slots for the table's current language at the scale.
    // Installs a slot's initial list only when it has none yet. Does not build the atlas.
    void loadFonts(ImFontAtlas& atlas, const Localization& table, float uiScale, float dpiFontFactor);

    // Once per frame before the GUI frame: adds every code point the fonts reported missing (and
    // not tried before) to its slot's list, then rebuilds the atlas and its texture when something
    // was added, the window scale changed, the language's set changed, or the atlas was never built by
    // this loader. A new atlas replaces `atlas`; the old one is deleted, or kept when it belongs to
    // another set than the language's (`atlas` must come from IM_NEW, as the GUI context's does).
    // Returns whether `atlas` was replaced. Every atlas of the language's set put in place after the first
    // writes its lists to the standard output (PrintGlyphLists). Once the text of a language switch is
    // shown, the call after logs how long that took from the change and the longest frame meanwhile.
    bool loadMissingGlyphs(ImFontAtlas*& atlas, const Localization& table, float uiScale, float dpiFontFactor,
                           float dpiWindowFactor);

    // The player may soon switch to any language (the settings show the language list): the other sets'
    // atlases are built ahead from the next call on, so a pick shows at once.
    void askForOtherSets() { _otherSetsAsked = true; }
    bool otherSetsAsked() const { return _otherSetsAsked; }

    // Starts the first atlas, for the table's language at the scale, on a thread of its own, so the
    // game's other loading runs beside it; the first call of loadMissingGlyphs waits for it and puts it
    // in place (and rebuilds beside the frames if the language or scale changed meanwhile). Does
    // nothing once an atlas was built or begun.
    void startFirstBuild(const Localization& table, float uiScale, float dpiFontFactor, float dpiWindowFactor);

    // An atlas for the current language's set under way (built, or its texture being made, but not
    // yet in place).
    bool rebuilding() const;
    // Any atlas under way, also one of another set being built ahead.
    bool building() const { return !_builds.empty(); }
    // Whether an atlas of the language's set is kept for a switch to it (at whatever scale).
    bool hasKeptAtlas(Language language) const { return _kept.count(FontSetOf(language)) > 0; }

    // The files that could not be used, as logged.
    const std::set<std::string>& missingFiles() const { return _missingFiles; }
    // Where the role files are; the runner's asset folder unless set (tests).
    std::string assetFolder;

    // Releases the font bytes and range arrays, the kept atlases and the builds under way (tests,
    // shutdown).
    void reset();

  private:
    struct Build;
    struct AtlasDeleter {
        void operator()(ImFontAtlas* atlas) const;
    };
    using OwnedAtlas = std::unique_ptr<ImFontAtlas, AtlasDeleter>;
    // A built atlas with its texture, of a set not in use, and the lists it was built from (with their
    // tried sets when it was built ahead from the set's first lists).
    struct Kept {
        OwnedAtlas atlas;
        float scale = 0.0f;
        uint64_t serial = 0;
        std::vector<GlyphList> lists;
        std::vector<TriedGlyphs> tried;
    };
    // The lists of a set not in use, as they were when it was left.
    struct SetLists {
        std::vector<GlyphList> lists;
        std::vector<TriedGlyphs> tried;
    };
    // A language switch being timed: from the table's change until its text is shown.
    struct SwitchTiming {
        bool active = false;
        bool shown = false;
        Language to = Language::English;
        std::chrono::steady_clock::time_point asked, lastCall;
        double longestFrame = 0.0;
    };

    // By file: mapped, never copied; the atlas reads them in place while it builds.
    std::map<std::string, MappedFile> _files;
    std::set<std::string> _missingFiles;
    bool _built = false;
    // Counts changes of the lists, so a rebuild knows whether it holds the latest.
    uint64_t _listsVersion = 0;
    uint64_t _lastBuiltVersion = 0;
    float _builtScale = 0.0f; // the window scale of the atlas in place
    int _installedSet = -1;   // the set of the atlas in place
    uint64_t _installedSerial = 0;
    std::vector<GlyphList> _installedLists; // what the atlas in place was built from
    uint64_t _serial = 0;                   // counts the builds begun; a later one is newer
    std::vector<std::vector<uint16_t>> _rangeArrays; // filled by loadFonts, then the build's
    std::vector<std::unique_ptr<Build>> _builds;     // under way, in the order begun
    std::map<int, Kept> _kept;
    std::map<int, SetLists> _setLists;
    SwitchTiming _switch;
    std::chrono::steady_clock::time_point _lastCallAt{}, _previousCallAt{};
    int _framesWithAtlas = 0; // calls since the first atlas was in place
    bool _otherSetsAsked = false;

    const MappedFile* mappedFile(const FontFilePlan& file);
    void addFonts(ImFontAtlas& atlas, Language current, std::vector<GlyphList>& lists,
                  std::vector<TriedGlyphs>& tried, const Localization& table, float uiScale, float dpiFontFactor);
    // A new atlas of the language's lists, its fonts added, not yet built.
    std::unique_ptr<Build> prepare(const Localization& table, Language current, std::vector<GlyphList>& lists,
                                   std::vector<TriedGlyphs>& tried, float uiScale, float dpiFontFactor);
    // Puts a built atlas with its texture in place of `atlas`; the one it replaces is kept when of
    // another set, else deleted.
    void install(Build& build, ImFontAtlas*& atlas);
    void putInPlace(OwnedAtlas incoming, int set, uint64_t serial, float scale, std::vector<GlyphList> lists,
                    ImFontAtlas*& atlas);
    // Keeps a built atlas of a set not in use, unless a newer one of it is kept.
    void keep(int set, OwnedAtlas built, float scale, uint64_t serial, std::vector<GlyphList> lists,
              std::vector<TriedGlyphs> tried = {});
    // The lists of the language's set go in place of the lists of the set left; a kept atlas of the
    // new set at the scale goes in place at once. Returns whether `atlas` was replaced.
    bool switchSet(ImFontAtlas*& atlas, const Localization& table, Language current, float scale);
    // Moves the builds under way on; true when one put its atlas in place.
    bool advance(ImFontAtlas*& atlas, float scale);
    // Begins the atlas of the next set without one kept at the scale, if any.
    void startPrebuild(const Localization& table, float uiScale, float dpiFontFactor, float scale);
    // Times a language switch: met in this call (`changedNow`), or moving on once a call.
    void timeSwitch(bool changedNow);
};

// The process's loader, used by the runner's callbacks.
FontLoader& GlobalFontLoader();

// Writes every slot's glyph list and tried set to the standard output, as each rebuild of the atlas
// does: "fontGlyphRanges[i] = {{0xFIRST,0xLAST},…}" and "triedGlyphs[i] = {0xC,…}", a line each.
void PrintGlyphLists(const std::vector<GlyphList>& lists, const std::vector<TriedGlyphs>& tried);

} // namespace Process
