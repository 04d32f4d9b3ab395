#include "gui/WorldSaving.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/DetailsLinks.h"
#include "gui/GuiScale.h"
#include "gui/LevelGoals.h"
#include "platform/CrashGuard.h"
#include "platform/SavePaths.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldFile.h"
#include "serialization/WorldSnapshot.h"
#include "text/FormattedTexts.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

namespace Process {

namespace {

// How long a failed save stays on screen, in seconds of frame time.
constexpr float kSaveErrorSeconds = 10.0f;

// The job the worker runs: owns its snapshot of the world, writes its records and the file; touches
// the game state only through the two shared members (the record writers are handed the state but
// read none of it).
struct SaveWorldJob {
    std::shared_ptr<const WorldSnapshot> snapshot;
    std::string target;
    TreeGameState* state = nullptr;

    void operator()() const {
        RunWithCrashGuard(GuardedThread::Save, [this] { run(); });
    }

    void run() const {
        std::string error;
        try {
            error = SaveWorldSnapshotToFile(target, *snapshot, *state);
            if (!error.empty()) error = "SaveDocumentToFile failed: " + error;
        } catch (const std::filesystem::filesystem_error& exception) {
            error = std::string("fs::filesystem_error: ") + exception.what();
        } catch (const std::exception& exception) {
            error = std::string("std::exception: ") + exception.what();
        } catch (const std::string& text) {
            error = "std::string: " + text;
        } catch (...) {
            error = "Unknown";
        }
        if (!error.empty()) state->_saveError = error;
        state->_savesInFlight.fetch_sub(1);
    }
};

void FailSaveAtStart(TreeGameState& state, const std::string& error) {
    // Reported by the indicator step like a failed write, once no save is in flight.
    state._saveError = error;
    state.isSaving = true;
}

void ShowSaveError(TreeGameState& state) {
    const UIState& ui = state.ui;
    if (ui.saveErrorMessage.empty() || state.time > ui.saveErrorUntil) return;
    const float s = GuiScale(state);
    const ImVec2 hostPos = ImGui::GetWindowPos();
    const ImVec2 hostSize = ImGui::GetWindowSize();
    const float width = std::min(420.0f * s, hostSize.x - 30.0f * s);
    ImGui::SetCursorScreenPos(ImVec2(hostPos.x + hostSize.x - width - 15.0f * s, hostPos.y + 40.0f * s));
    ImGui::BeginChild("Save Error", ImVec2(width, 0.0f), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_AlwaysAutoResize |
                          ImGuiWindowFlags_NoBackground);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->ChannelsSplit(2);
    drawList->ChannelsSetCurrent(1);
    ImGui::PushTextWrapPos(width - 10.0f * s);
    ImGui::Indent(10.0f * s);
    ImGui::Dummy(ImVec2(s, 6.0f * s));
    ImGui::PushStyleColor(ImGuiCol_Text, 0xFF8080FF);
    TextRecorded(ui.saveErrorMessage);
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(s, 6.0f * s));
    ImGui::Unindent(10.0f * s);
    ImGui::PopTextWrapPos();
    drawList->ChannelsSetCurrent(0);
    const ImVec2 corner = ImGui::GetWindowPos();
    drawList->AddRectFilled(corner, ImVec2(corner.x + width, ImGui::GetCursorScreenPos().y), 0xF0212121,
                            5.0f * s);
    drawList->ChannelsMerge();
    ImGui::EndChild();
}

} // namespace

bool AutosaveDue(const TreeGameState& state) {
    return state.settings.autoSaveIntervalInMinutes != 0 && state.nextAutoSaveTime != -1.0f &&
           state.nextAutoSaveTime < state.time && state._savesInFlight.load() <= 0;
}

std::string SaveTargetPath(const TreeGameState& state, std::string& error) {
    if (!state.saveFolderError.empty()) {
        error = state.saveFolderError;
        return {};
    }
    const CampaignLevel* level = CurrentLevel(state);
    if (!level) {
        error = "this world has no level or forest name to save under";
        return {};
    }
    SavePath path = SaveFilePath(level->isFreeplay, state.currentLevelKey, kZipSaveExtension);
    error = path.error;
    if (auto refused = state.refusedSaveTargets.find(path.path); refused != state.refusedSaveTargets.end()) {
        error = refused->second;
        return {};
    }
    return path.path;
}

void RecordLevelProgress(TreeGameState& state) {
    CampaignLevel* level = state.currentLevel();
    if (!level || level->isFreeplay) return;
    FillGoalProgress(state, *level);
    LevelProgress& progress = state.settings.levelProgress[state.currentLevelKey];
    for (const SpeciesRatio& goal : level->info.requirements.species)
        progress.species[goal.type] = goal.progress;
    for (const AttributeRatio& goal : level->info.requirements.attributes)
        progress.attributes[goal.type] = goal.progress;
    for (const StatisticRatio& goal : level->info.requirements.statistics)
        progress.statistics[goal.type] = goal.progress;
}

void PostSave(TreeGameState& state, SaveKind kind, const std::string& target) {
    RecordLevelProgress(state);
    // Taking the snapshot applies the removals marked in this frame, so the save is what the next
    // step sees and no entity is written after it was confirmed gone. The records are written on the
    // worker, from the snapshot.
    std::shared_ptr<const WorldSnapshot> snapshot;
    try {
        snapshot = TakeWorldSnapshot(state);
    } catch (const std::exception& exception) {
        // Out of memory, most likely: nothing was posted, the previous save stands.
        return FailSaveAtStart(state, std::string("Cannot copy the world to save it: ") + exception.what());
    }
    state._savesInFlight.fetch_add(1);
    state.isAutoSaving = kind == SaveKind::Auto;
    state.isSaving = true;
    state._backgroundQueue.enqueue(SaveWorldJob{std::move(snapshot), target, &state}, "save of " + target);
    if (kind == SaveKind::Manual) {
        state.ui.justSaved = true;
        state.ui.savedAtFrame = state.world.frameNumber;
        state.ui.savedAtEdit = state.worldEditCount;
    }
}

bool NothingPlayedSinceSave(const TreeGameState& state) {
    const UIState& ui = state.ui;
    return ui.justSaved && ui.savedAtFrame == state.world.frameNumber &&
           ui.savedAtEdit == state.worldEditCount;
}

void PostDueSave(TreeGameState& state, bool saveRequested) {
    SaveKind kind;
    if (AutosaveDue(state)) {
        LOG_INFO("Auto-saving the game");
        kind = SaveKind::Auto;
    } else if (saveRequested) {
        LOG_INFO("Saving the game manually");
        kind = SaveKind::Manual;
    } else {
        return;
    }
    // The game's update schedules the next autosave as soon as it finds none scheduled.
    state.nextAutoSaveTime = -1.0f;
    std::string error;
    const std::string target = SaveTargetPath(state, error);
    if (!error.empty()) return FailSaveAtStart(state, error);
    PostSave(state, kind, target);
}

bool WaitForSavesInFlight(TreeGameState& state, float limit) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(limit);
    while (state._savesInFlight.load() > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            LOG_ERROR("A save was still being written after {:.0f} s", limit);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    state.isSaving = false;
    if (state._saveError.empty()) return true;
    LOG_ERROR("Failed to save file: {:s}", state._saveError);
    state._saveError.clear();
    return false;
}

bool SaveBeforeClosing(TreeGameState& state) {
    // A save already under way (Ctrl+S just before closing) is finished first, not dropped.
    constexpr float kSaveLimit = 60.0f;
    WaitForSavesInFlight(state, kSaveLimit);
    if (state.showMainMenu) return false;
    std::string error;
    const std::string target = SaveTargetPath(state, error);
    if (!error.empty()) {
        LOG_ERROR("Could not save the game before closing: {:s}", error);
        return false;
    }
    LOG_INFO("Saving the game before closing");
    // Taking the snapshot holds the main thread for a few milliseconds; the writing is the worker's.
    PostSave(state, SaveKind::Auto, target);
    if (!WaitForSavesInFlight(state, kSaveLimit)) return false;
    LOG_INFO("Saved the game before closing: {:s}", target);
    return true;
}

void ShowSavingIndicator(TreeGameState& state) {
    if (!state.isSaving) return ShowSaveError(state);
    const int32_t inFlight = state._savesInFlight.load();
    state.isSaving = inFlight > 0;
    if (inFlight <= 0 && !state._saveError.empty()) {
        LOG_ERROR("Failed to save file: {:s}", state._saveError);
        state.ui.saveErrorMessage =
            FormatText<"save_failed_format">(state.localization, state._saveError.c_str());
        state.ui.saveErrorUntil = state.time + kSaveErrorSeconds;
        // Not saved: leaving still asks about the unsaved progress.
        state.ui.justSaved = false;
        state._saveError.clear();
    }
    const float s = GuiScale(state);
    if (state.isSaving) {
        const char* text = state.localization.text("saving_indicator");
        const ImVec2 hostPos = ImGui::GetWindowPos();
        const ImVec2 hostSize = ImGui::GetWindowSize();
        if (state.isAutoSaving) {
            const float width = ImGui::CalcTextSize(text).x;
            AddTextRecorded(ImGui::GetWindowDrawList(),
                            ImVec2(hostPos.x + hostSize.x - width - 15.0f * s, hostPos.y + 15.0f * s),
                            IM_COL32_WHITE, text);
        } else if (!state.ui.requests.resume && !state.ui.requests.exitToMenu) {
            ImGui::SetCursorScreenPos(hostPos);
            ImGui::BeginChild("Saving Window", hostSize, false, ImGuiWindowFlags_NoScrollbar);
            ImGui::GetWindowDrawList()->AddRectFilled(
                hostPos, ImVec2(hostPos.x + hostSize.x, hostPos.y + hostSize.y), 0x5A000000);
            PushFontIndex(6);
            const ImVec2 size = ImGui::CalcTextSize(text);
            AddTextRecorded(
                ImGui::GetWindowDrawList(),
                ImVec2(hostPos.x + (hostSize.x - size.x) * 0.5f, hostPos.y + (hostSize.y - size.y) * 0.5f),
                IM_COL32_WHITE, text);
            ImGui::PopFont();
            ImGui::EndChild();
        }
    } else if (state.ui.resumeWhenSaved) {
        // Only a save from the menu, whose resume waited for it, restarts the clock (unless the menu was
        // opened again meanwhile, which resumes it itself); an autosave or Ctrl+S leaves a game the
        // player paused paused.
        state.ui.resumeWhenSaved = false;
        if (state.ui.openPanel != OpenPanel::Menu) state.running = true;
    }
    ShowSaveError(state);
}

} // namespace Process
