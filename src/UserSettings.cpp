#include "UserSettings.h"

#include "base/Log.h"
#include "platform/UserFolder.h"
#include "serialization/SafeFileWriter.h"
#include "serialization/SaveDocument.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Process {

namespace {

// A float from outside input: a non-finite value takes the default, any other is held to [low, high].
bool ClampFloat(const char* key, float& value, float low, float high, float fallback) {
    float sane = std::isfinite(value) ? std::clamp(value, low, high) : fallback;
    if (sane == value) return false;
    LOG_WARN("User setting \"{}\" was {}; using {}", key, value, sane);
    value = sane;
    return true;
}

bool ReplaceInt(const char* key, int32_t& value, int32_t sane) {
    if (sane == value) return false;
    LOG_WARN("User setting \"{}\" was {}; using {}", key, value, sane);
    value = sane;
    return true;
}

} // namespace

float UserSettings::clickPointMultiplier() const {
    if (hasEvolution(Evolution::MoreBPPerClickLevel2)) return 4.0f;
    if (hasEvolution(Evolution::MoreBPPerClick)) return 2.0f;
    return 1.0f;
}

bool UserSettings::clampToSaneRanges() {
    const UserSettings defaults;
    bool changed = false;
    changed |= ClampFloat("soundVolume", soundVolume, 0.0f, 1.0f, defaults.soundVolume);
    changed |= ClampFloat("musicVolume", musicVolume, 0.0f, 1.0f, defaults.musicVolume);
    changed |= ClampFloat("uiScale", uiScale, kMinUiScale, kMaxUiScale, defaults.uiScale);
    // A track index far outside any playlist means nothing; start from the first track instead.
    if (currentSongIndex < -1 || currentSongIndex > kMaxSongIndex)
        changed |= ReplaceInt("currentSongIndex", currentSongIndex, -1);
    // Zero or less switches autosave off; the settings window offers at most an hour.
    changed |= ReplaceInt("autoSaveIntervalInMinutes", autoSaveIntervalInMinutes,
                          std::clamp(autoSaveIntervalInMinutes, 0, kMaxAutoSaveIntervalInMinutes));
    const auto quality = static_cast<int32_t>(renderQuality);
    if (quality < static_cast<int32_t>(RenderQuality::QualityLow) ||
        quality > static_cast<int32_t>(RenderQuality::QualityHigh)) {
        LOG_WARN("User setting \"renderQuality\" was {}; using QualityHigh", quality);
        renderQuality = RenderQuality::QualityHigh;
        changed = true;
    }
    const auto language = static_cast<int32_t>(chosenLanguage);
    if (language < 0 || language > static_cast<int32_t>(Language::Count)) {
        LOG_WARN("User setting \"chosenLanguage\" was {}; choosing automatically", language);
        chosenLanguage = Language::Count;
        changed = true;
    }
    return changed;
}

std::string UserSettingsPath() {
    return GameUserFolder() + "user_settings.json";
}

namespace {

// Reads one settings file into `settings`; false (with the reason) when it holds no usable settings
// object, and `settings` is then unchanged.
bool ReadSettingsFrom(const std::string& path, UserSettings& settings, std::string& error) {
    rapidjson::Document document;
    error = LoadDocumentFromFile(path, document);
    if (error.empty() &&
        !(document.IsObject() && document.HasMember("settings") && document["settings"].IsObject()))
        error = "the file holds no \"settings\" object";
    if (!error.empty()) return false;
    settings.setupFromJSON(document["settings"]);
    return true;
}

// LoadUserSettings without the clamping, so start-up can tell whether the file needs rewriting.
SettingsLoad ReadUserSettingsFile(UserSettings& settings) {
    SettingsLoad outcome;
    const std::string path = UserSettingsPath();
    const std::string backup = path + std::string(kBackupFileSuffix);
    std::error_code existsError;
    const bool fileExists = std::filesystem::exists(path, existsError);
    const bool backupExists = std::filesystem::exists(backup, existsError);
    if (!fileExists && !backupExists) return outcome;

    std::string error;
    if (fileExists) {
        if (ReadSettingsFrom(path, settings, error)) {
            outcome.loaded = true;
            return outcome;
        }
        // The damaged file goes aside under its own name: moved onto the backup it would destroy the
        // good copy the safe writer keeps there, which is read next.
        outcome.damaged = true;
        LOG_ERROR("Failed to load the user settings: {}", error);
        std::string moveError;
        outcome.damagedKeptAs = MoveDamagedFileAside(path, moveError);
        if (outcome.damagedKeptAs.empty())
            LOG_ERROR("Could not keep the damaged settings file aside: {}", moveError);
        else
            LOG_WARN("Kept the damaged settings file as '{}'", outcome.damagedKeptAs);
    }
    if (backupExists) {
        if (ReadSettingsFrom(backup, settings, error)) {
            LOG_WARN("Read the user settings from their backup '{}'", backup);
            outcome.loaded = true;
            outcome.fromBackup = true;
            return outcome;
        }
        LOG_ERROR("The backup of the user settings cannot be read either: {}", error);
    }
    if (outcome.damaged) LOG_ERROR("Using the default user settings");
    return outcome;
}

} // namespace

SettingsLoad LoadUserSettings(UserSettings& settings) {
    const SettingsLoad outcome = ReadUserSettingsFile(settings);
    if (outcome.loaded) settings.clampToSaneRanges();
    return outcome;
}

std::string SaveUserSettings(const UserSettings& settings) {
    rapidjson::Document document(rapidjson::kObjectType);
    document.AddMember("settings", settings.JSONRepresentation(document.GetAllocator()),
                       document.GetAllocator());
    return SaveDocumentToFile(UserSettingsPath(), document);
}

// ---------------------------------------------------------------------------------------------------

SettingsLoad SettingsAutosave::loadAtStart(UserSettings& live, const std::string& buildText) {
    const SettingsLoad outcome = ReadUserSettingsFile(live);
    // The saved copy is the file as it stands, so values brought back into range are written back. Read
    // from the backup (or in place of a damaged file) nothing good stands at the path: the first check
    // writes it.
    _lastSaved = live;
    _fileNeedsWriting = outcome.fromBackup || outcome.damaged;
    live.clampToSaneRanges();
    live.lastOpenedBuild = buildText;
    return outcome;
}

bool SettingsAutosave::update(double time, const UserSettings& live) {
    if (time - _lastCheckTime <= kCheckInterval + _retryWait) return false;
    _lastCheckTime = time;
    if (live == _lastSaved && !_fileNeedsWriting) return false;
    return write(live);
}

bool SettingsAutosave::saveIfChanged(const UserSettings& live) {
    return (live == _lastSaved && !_fileNeedsWriting) || write(live);
}

bool SettingsAutosave::write(const UserSettings& live) {
    LOG_INFO("Saving settings");
    if (std::string error = SaveUserSettings(live); !error.empty()) {
        ++_failuresInARow;
        _retryWait = std::min(kLongestRetryWait, kCheckInterval * std::pow(2.0, _failuresInARow - 1));
        LOG_ERROR("Failed to save the user settings (attempt {}), trying again in {} s: {}", _failuresInARow,
                  kCheckInterval + _retryWait, error);
        return false;
    }
    _lastSaved = live;
    _fileNeedsWriting = false;
    _failuresInARow = 0;
    _retryWait = 0.0;
    return true;
}

} // namespace Process
