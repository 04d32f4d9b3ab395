#include "LevelStart.h"

#include "app/AppRunner.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "model/Campaign.h"
#include "platform/SavePaths.h"
#include "serialization/SafeFileWriter.h"
#include "serialization/TerrainPresetFile.h"
#include "serialization/WorldFile.h"
#include "text/FormattedTexts.h"

#include <filesystem>
#include <system_error>

namespace Process {

namespace fs = std::filesystem;

std::string LoadLevelTerrain(CampaignLevel& level) {
    // Only the terrain comes from the file: the level's other settings are the table's.
    GameWorldSettings read;
    if (std::string error = LoadTerrainPreset(AssetFolder() + "ground_noise/" + level.fileName, read);
        !error.empty())
        return error;
    level.settings.groundNoise = std::move(read.groundNoise);
    return {};
}

std::string StartFreshLevelWorld(TreeGameState& state, CampaignLevel& level) {
    if (std::string error = LoadLevelTerrain(level); !error.empty()) {
        LOG_ERROR("Failed to start the level '{:s}': {:s}", level.key, error);
        return error;
    }
    // The world is replaced first and set up in its final place: its type records hold its address.
    state.world = GameWorld();
    state.world.settings = level.settings;
    state.world.setup(state);
    state.currentLevelKey = level.key;
    state.currentLevelIsFreeplay = level.isFreeplay;
    ShowNewWorld(state);
    return {};
}

void ShowNewWorld(TreeGameState& state) {
    state.overlayCallbacks._entities.clear();
    state.showMainMenu = false;
    state.inputDisabled = false;
    state.running = true;
    state.speed = 1.0f;
}

namespace {

// The key of the text that tells the player why a save was not read, in their words.
const char* SaveRefusalTextKey(SaveRefusal refusal) {
    switch (refusal) {
    case SaveRefusal::Unopened:
        return "save_refusal_unopened";
    case SaveRefusal::RecordRefused:
        return "save_refusal_record";
    case SaveRefusal::None:
    case SaveRefusal::Missing:
    case SaveRefusal::Damaged:
        break;
    }
    return "save_refusal_damaged";
}

} // namespace

std::string LevelStartNotice(const Localization& texts, const LevelStartOutcome& outcome) {
    const char* keptAs = outcome.unreadableSaveKeptAs.c_str();
    const char* reason = texts.text(SaveRefusalTextKey(outcome.refusal));
    if (outcome.openedFromBackup) return FormatText<"save_backup_used_format">(texts, keptAs);
    if (!outcome.unreadableSaveKeptAs.empty() && !outcome.unreadableBackupKeptAs.empty())
        return FormatText<"save_and_backup_unreadable_format">(texts, reason, keptAs,
                                                               outcome.unreadableBackupKeptAs.c_str());
    if (!outcome.unreadableSaveKeptAs.empty()) return FormatText<"save_unreadable_format">(texts, reason, keptAs);
    if (!outcome.damagedSaveStuckAt.empty())
        return FormatText<"save_unmovable_format">(texts, outcome.damagedSaveStuckAt.c_str());
    return {};
}

std::string MoveUnreadableSaveAside(const std::string& path) {
    std::string error;
    std::string target = MoveDamagedFileAside(path, error);
    if (target.empty()) LOG_ERROR("Could not move the unreadable save '{:s}' aside: {:s}", path, error);
    return target;
}

void BuildFreshLevelWorld(TreeGameState& state, CampaignLevel& level) {
    if (!level.fileName.empty()) {
        if (std::string error = LoadLevelTerrain(level); !error.empty())
            LOG_ERROR("Failed to read the terrain of '{:s}', keeping the level's own: {:s}", level.key,
                      error);
    }
    // The world is replaced first and set up in its final place: its type records hold its address.
    state.world = GameWorld();
    state.world.settings = level.settings;
    state.world.setup(state);
}

namespace {

// Loads the level's save into the state. False when there is none to load or it could not be read
// (the outcome then names where an unreadable file went).
bool LoadLevelSave(TreeGameState& state, const CampaignLevel& level, bool fromJson,
                   LevelStartOutcome& outcome) {
    const SavePath path =
        SaveFilePath(level.isFreeplay, level.key, fromJson ? kJsonSaveExtension : kZipSaveExtension);
    if (!path.ok()) {
        LOG_ERROR("No save file for '{:s}': {:s}", level.key, path.error);
        return false;
    }
    // A refusal left by an earlier start holds only while its damaged file is still there.
    state.refusedSaveTargets.erase(path.path);
    std::error_code error;
    if (!fs::exists(path.path, error)) {
        LOG_INFO("File path doesn't exist!");
        return false;
    }
    const std::string problem = LoadWorldFromFile(path.path, state, &outcome.refusal);
    if (problem.empty()) return true;
    LOG_ERROR("Existing level save '{:s}' cannot be read: {:s}", path.path, problem);
    outcome.unreadableSaveKeptAs = MoveUnreadableSaveAside(path.path);
    if (outcome.unreadableSaveKeptAs.empty()) {
        // A file that cannot be moved must not be overwritten by the fresh world's next save either; every
        // other save (another level, this forest under another name) goes on as before.
        state.refusedSaveTargets[path.path] =
            "the damaged save '" + path.path + "' could not be moved aside; it is not saved over";
        outcome.damagedSaveStuckAt = path.path;
        return false;
    }
    // The safe writer keeps the previous save beside it: opened from there, the forest loses only what
    // was played since. It is read from a copy in the save's own place (and form), so the backup stays
    // as it is whatever the next save does.
    const std::string backup = path.path + std::string(kBackupFileSuffix);
    if (fs::exists(backup, error) && fs::copy_file(backup, path.path, error)) {
        const std::string backupProblem = LoadWorldFromFile(path.path, state);
        if (backupProblem.empty()) {
            LOG_WARN("Opened the backup of '{:s}' instead; the damaged save is kept as '{:s}'", path.path,
                     outcome.unreadableSaveKeptAs);
            outcome.openedFromBackup = true;
            return true;
        }
        LOG_ERROR("The backup of '{:s}' cannot be read either: {:s}", path.path, backupProblem);
        std::error_code ignored;
        fs::remove(path.path, ignored);
        // The fresh world's second save would turn the backup over: the player's last forest but one is
        // kept aside as the damaged save is.
        outcome.unreadableBackupKeptAs = MoveUnreadableSaveAside(backup);
    }
    LOG_ERROR("Starting '{:s}' afresh", level.key);
    return false;
}

} // namespace

LevelStartOutcome StartLevel(TreeGameState& state, CampaignLevel& level, bool fromJson) {
    LOG_INFO("Starting level with identifier: {:s}, is started: {:d}", level.key, level.started ? 1 : 0);
    LevelStartOutcome outcome;
    if (level.started) outcome.fromSave = LoadLevelSave(state, level, fromJson, outcome);
    if (!outcome.fromSave) BuildFreshLevelWorld(state, level);

    ShowNewWorld(state);
    state.world.disableTutorial = state.settings.disableTutorial;
    state.currentLevelKey = level.key;
    state.currentLevelIsFreeplay = level.isFreeplay;
    // The game's update schedules the next autosave afresh.
    state.nextAutoSaveTime = -1.0f;
    return outcome;
}

} // namespace Process
