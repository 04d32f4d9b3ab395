#pragma once
// Everything the game remembers about the player between runs: volumes, display choices, language,
// autosave interval, which first-time hints were shown, the evolutions bought and the progress of every
// campaign level. It lives in "user_settings.json" in the per-user folder as {"settings": {...}}.
#include "model/EntityType.h"
#include "model/Evolution.h"
#include "serialization/JsonValues.h"
#include "text/Language.h"
#include "view/RenderQuality.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Process {

// What the player reached in one campaign level: the counts the campaign records per species,
// attribute and statistic for the level's goals.
struct LevelProgress {
    bool completed = false;
    std::unordered_map<EntityType, int32_t> species;
    std::unordered_map<EntityAttribute, int32_t> attributes;
    std::unordered_map<StatisticType, int32_t> statistics;

    // {"completed": b, and each non-empty map as [[name, count], ...]}
    JsonValue JSONRepresentation(JsonAllocator& allocator) const;
    // Reads the keys present; map entries named in the file are set, the others stay.
    void setupFromJSON(const JsonValue& value);

    bool operator==(const LevelProgress&) const = default;
};

struct UserSettings {
    bool disableTutorial = false;
    bool hasShownAnimalReproductionInfo = false;
    bool hasShownTreeReproductionInfo = false;
    bool hasShownPlantReproductionInfo = false;
    bool hasShownHuntingInfo = false;
    bool hasShownGroundwaterInfo = false;
    bool hasShownAutoReproductionArrow = false;
    bool hasShownCampaignCompleteInfo = false;
    bool hasShownEvolutionInfo = false;
    bool hasShownBalancePointsInfo = false;
    bool hasShownPlantsAndAnimalsMenuInfo = false;
    bool hasShownToolsMenuInfo = false;
    bool hasShownMyceliumNetworkInfo = false;
    bool hasPlacedPlant = false;
    bool hasMovedCamera = false;
    bool hasZoomedCamera = false;
    float soundVolume = 1.0f;
    float musicVolume = 0.75f;
    int32_t currentSongIndex = -1; // -1: no track chosen yet
    bool fullScreen = true;
    bool hasShownDragOnMapInfo = false;
    bool hasShownDragOnWaterInfo = false;
    bool hasShownDragOnGroundInfo = false;
    RenderQuality renderQuality = RenderQuality::QualityHigh;
    bool hasShownDeadTreeInfo = false;
    bool hasShownSmallDeadTreeInfo = false;
    bool hasShownAspenSproutInfo = false;
    bool hasShownMoveAnimalToNewAreaInfo = false;
    std::string lastOpenedBuild;
    bool hasUsedBarkBeetleSwarm = false;
    std::unordered_set<std::string> levelsCompletedWithoutExpanding;  // level keys
    std::unordered_set<std::string> levelsCompletedInLessThan10Years; // level keys
    float uiScale = 1.0f;
    Language chosenLanguage = Language::Count; // Count: follow the platform
    int32_t autoSaveIntervalInMinutes = 5;     // 0: autosave off
    bool disableBPAndWarningPopups = false;
    std::unordered_set<Evolution> evolutions;
    std::unordered_set<EntityAttribute> shownAttributePopups;
    std::unordered_set<EntityType> shownEntityPopups;
    std::unordered_map<std::string, LevelProgress> levelProgress; // by level key

    bool hasEvolution(Evolution evolution) const { return evolutions.contains(evolution); }
    // Balance points per click: 4 with MoreBPPerClickLevel2, else 2 with MoreBPPerClick, else 1.
    float clickPointMultiplier() const;

    // The "settings" object: every member under its own name, the sets and maps only when not empty.
    // Texts are copied into the document.
    JsonValue JSONRepresentation(JsonAllocator& allocator) const;
    // Reads every key present into the record; absent keys and values of the wrong kind leave the
    // member as it was, sets and maps are merged. Call clampToSaneRanges afterwards for outside input.
    void setupFromJSON(const JsonValue& value);
    // Brings values that a hand-edited file may hold back into the ranges the game works with, logging
    // each change. Returns whether anything changed.
    bool clampToSaneRanges();

    // Member by member; sets and maps compare as sets and maps, whatever their order.
    bool operator==(const UserSettings&) const = default;
};

// Limits that clampToSaneRanges applies, each at or beyond what the game itself sets.
inline constexpr float kMinUiScale = 0.5f; // the settings window's interface scales lie within
inline constexpr float kMaxUiScale = 2.0f;
inline constexpr int32_t kMaxAutoSaveIntervalInMinutes = 60; // the settings window's longest interval
inline constexpr int32_t kMaxSongIndex = 999; // the player steps through the shipped tracks (17)

// GameUserFolder() + "user_settings.json".
std::string UserSettingsPath();

// How reading the settings file went.
struct SettingsLoad {
    // Settings were read, from the file or from its backup.
    bool loaded = false;
    // The file could not be read; `damagedKeptAs` is where it was moved (empty: it could not be moved).
    bool damaged = false;
    std::string damagedKeptAs;
    // The settings came from "user_settings.json.backup", the copy the safe writer keeps.
    bool fromBackup = false;

    explicit operator bool() const { return loaded; }
};

// Reads "user_settings.json" into `settings`. A missing file leaves `settings` unchanged. A damaged file
// (unreadable, not JSON, no "settings" object) is logged and moved aside to "user_settings.json.corrupt"
// (numbered when that exists); then the backup the safe writer keeps is read in its place (also when the
// file is missing beside a backup). Where nothing can be read `settings` is unchanged.
SettingsLoad LoadUserSettings(UserSettings& settings);

// Writes `settings` to "user_settings.json" through the safe writer. Returns an empty text on
// success, otherwise the reason (nothing is logged here; the caller decides).
std::string SaveUserSettings(const UserSettings& settings);

// The settings file's side of the frame: keeps the copy last written and writes the live settings
// whenever they differ from it, at most every half second of frame time.
class SettingsAutosave {
  public:
    static constexpr double kCheckInterval = 0.5;

    // The start-up order: load the file into `live`, remember that as the saved copy, then stamp the
    // running build into `live`, so a file from another build (or none) is written at the first check.
    // Settings read from the backup, or the defaults in place of a damaged file, are written at the
    // first check too.
    SettingsLoad loadAtStart(UserSettings& live, const std::string& buildText);

    // Call once per frame with the running sum of frame times. When more than kCheckInterval passed
    // since the last check and `live` differs from the saved copy, logs "Saving settings" and writes.
    // Only a successful write updates the saved copy; after a failure the write is retried at later
    // checks, waiting twice as long after each failure in a row (up to kLongestRetryWait).
    // Returns true when it wrote the file.
    bool update(double time, const UserSettings& live);

    // Writes now when `live` differs from the saved copy (at shutdown). Returns true when the file
    // holds `live` afterwards.
    bool saveIfChanged(const UserSettings& live);

    // The copy last written or read. Start-up may adjust it (a song chosen by the audio set-up alone
    // should not cause a write).
    UserSettings& lastSaved() { return _lastSaved; }

    static constexpr double kLongestRetryWait = 30.0;

  private:
    bool write(const UserSettings& live);

    UserSettings _lastSaved;
    double _lastCheckTime = 0.0;
    // Nothing good stands at the path (the settings came from the backup, or the file was damaged).
    bool _fileNeedsWriting = false;
    double _retryWait = 0.0; // extra wait after failed writes
    int _failuresInARow = 0;
};

} // namespace Process
