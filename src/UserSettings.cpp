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

// Moves a settings file that cannot be used out of the way, so the player (or we) can look at it and the
// next write starts afresh.
void SetAsideDamagedFile(const std::string& path) {
    const std::string backup = path + std::string(kBackupFileSuffix);
    if (std::rename(path.c_str(), backup.c_str()) != 0)
        LOG_ERROR("Could not keep the damaged settings file as '{}': {}", backup,
                  std::error_code(errno, std::generic_category()).message());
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

// LoadUserSettings without the clamping, so start-up can tell whether the file needs rewriting.
bool ReadUserSettingsFile(UserSettings& settings) {
    const std::string path = UserSettingsPath();
    std::error_code existsError;
    if (!std::filesystem::exists(path, existsError)) return false;

    rapidjson::Document document;
    std::string error = LoadDocumentFromFile(path, document);
    if (error.empty() &&
        !(document.IsObject() && document.HasMember("settings") && document["settings"].IsObject()))
        error = "the file holds no \"settings\" object";
    if (!error.empty()) {
        LOG_ERROR("Failed to load the user settings, using the defaults: {}", error);
        SetAsideDamagedFile(path);
        return false;
    }
    settings.setupFromJSON(document["settings"]);
    return true;
}

} // namespace

bool LoadUserSettings(UserSettings& settings) {
    const bool loaded = ReadUserSettingsFile(settings);
    if (loaded) settings.clampToSaneRanges();
    return loaded;
}

std::string SaveUserSettings(const UserSettings& settings) {
    rapidjson::Document document(rapidjson::kObjectType);
    document.AddMember("settings", settings.JSONRepresentation(document.GetAllocator()),
                       document.GetAllocator());
    return SaveDocumentToFile(UserSettingsPath(), document);
}

// ---------------------------------------------------------------------------------------------------

bool SettingsAutosave::loadAtStart(UserSettings& live, const std::string& buildText) {
    const bool loaded = ReadUserSettingsFile(live);
    // The saved copy is the file as it stands, so values brought back into range are written back.
    _lastSaved = live;
    live.clampToSaneRanges();
    live.lastOpenedBuild = buildText;
    return loaded;
}

bool SettingsAutosave::update(double time, const UserSettings& live) {
    if (time - _lastCheckTime <= kCheckInterval + _retryWait) return false;
    _lastCheckTime = time;
    if (live == _lastSaved) return false;
    return write(live);
}

bool SettingsAutosave::saveIfChanged(const UserSettings& live) {
    return live == _lastSaved || write(live);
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
    _failuresInARow = 0;
    _retryWait = 0.0;
    return true;
}

} // namespace Process
