/*
 * Finds the player's saved forests, lists them in the menu, and opens or deletes the one chosen.
 * ShowFreeplayForestsList refills menu.freeplayForests through ScanFreeplayForests when the menu's
 * flags ask for it, and a click on a row goes to startFreeplayForest, which builds the level and
 * requests its start. Deleting takes two steps: the list only records a pending deletion, and
 * ShowForestDeletionQuestion removes the save after a yes and marks the list for a new scan. A
 * forest is identified by its name together with its save form, since both forms of one name can
 * exist side by side.
 */
#include "menu/FreeplayList.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "gui/BuildSound.h"
#include "gui/GuiScale.h"
#include "model/FreeplayLevel.h"
#include "platform/SavePaths.h"
#include "serialization/SafeFileWriter.h"
#include "text/FormattedTexts.h"
#include "view/SeasonColors.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Process {

namespace fs = std::filesystem;

namespace {

// A forest save's name and form from its file name; false for anything else in the folder.
bool ForestOfFileName(const std::string& fileName, FreeplayForest& forest) {
    // Splits at the last dot, so a forest's name may contain dots itself. A file without a dot, or
    // with nothing after it, is no save. The extension is compared with its dot and in exact case.
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot + 1 == fileName.size()) return false;
    const std::string extension = fileName.substr(dot);
    if (extension != kZipSaveExtension && extension != kJsonSaveExtension) return false;
    // The forest is filled in before its name is checked, so its contents count only when the
    // function returns true.
    forest.name = fileName.substr(0, dot);
    forest.saveAsJson = extension == kJsonSaveExtension;
    // Only a name a forest may have: an older build's temporary save, or a file named after a campaign
    // level (it would open, and save, as that level), is not a forest of the player's.
    if (const ForestNameProblem problem = CheckForestName(forest.name); problem != ForestNameProblem::None) {
        LOG_WARN("The free-play folder holds '{:s}', which is not listed: {:s}", fileName,
                 ForestNameProblemDescription(problem));
        return false;
    }
    return true;
}

} // namespace

// Returns the forests with the most recently saved first. A missing folder gives an empty list and
// folderExists false, without a log entry; the caller uses that to tell it from a folder that
// holds no forests.
std::vector<FreeplayForest> ScanFreeplayForests(const std::string& folder, bool& folderExists) {
    std::vector<FreeplayForest> forests;
    std::error_code error;
    folderExists = fs::is_directory(folder, error);
    if (!folderExists) return forests;
    fs::directory_iterator entry(folder, error);
    // Works with error codes instead of exceptions: a failure to open the folder or to step to the
    // next entry ends the loop, is logged below, and leaves the forests found so far in the list.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (entry->is_directory(error)) continue;
        FreeplayForest forest;
        if (!ForestOfFileName(entry->path().filename().string(), forest)) continue;
        const fs::file_time_type written = entry->last_write_time(error);
        // A save whose time cannot be read is still listed, with the default time. The error is
        // cleared because it concerns this file alone and must not pass for a failed listing.
        if (error) {
            LOG_ERROR("Could not read when the forest '{:s}' was saved: {:s}", forest.name, error.message());
            error.clear();
        } else {
            // Counted from the file clock's own epoch, so the number serves to compare saves with
            // each other, not as a calendar date.
            forest.lastWriteTime =
                std::chrono::duration_cast<std::chrono::milliseconds>(written.time_since_epoch()).count();
        }
        forests.push_back(std::move(forest));
    }
    if (error) LOG_ERROR("Could not list the free-play forests in '{:s}': {:s}", folder, error.message());
    // The stable sort leaves saves with equal times in the order the folder gave them.
    std::stable_sort(forests.begin(), forests.end(), [](const FreeplayForest& a, const FreeplayForest& b) {
        return a.lastWriteTime > b.lastWriteTime;
    });
    return forests;
}

// Returns an empty string on success and otherwise the reason for the log.
std::string DeleteForestSave(const PendingForestDeletion& forest) {
    const SavePath path =
        SaveFilePath(true, forest.name, forest.saveAsJson ? kJsonSaveExtension : kZipSaveExtension);
    if (!path.ok()) return path.error;
    std::error_code error;
    // fs::remove returns false without an error when there was no such file, so that case gets its
    // own message. In both failure cases the backup copy is left alone.
    if (!fs::remove(path.path, error) && !error) return "the file is gone already";
    if (error) return error.message();
    // Deleted for good: the copy the last save kept goes too, or a new forest of this name would
    // find it later.
    std::error_code ignored;
    // A failure here is ignored on purpose: there may be no backup, and the save itself is already
    // gone.
    fs::remove(path.path + std::string(kBackupFileSuffix), ignored);
    return {};
}

// The forest's name becomes the level's key, the place where a campaign level has its own key.
CampaignLevel MakeFreeplayLevel(const FreeplayForest& forest, bool isNew) {
    CampaignLevel level;
    level.settings = forest.settings;
    level.isFreeplay = true;
    level.key = forest.name;
    level.started = false;
    // For an existing forest, started says whether its save is still on disk at this moment. A new
    // forest stays unstarted without a look, even if an older save has its name.
    if (!isNew) {
        const SavePath path =
            SaveFilePath(true, forest.name, forest.saveAsJson ? kJsonSaveExtension : kZipSaveExtension);
        std::error_code error;
        level.started = path.ok() && fs::exists(path.path, error);
    }
    // A free-play forest offers everything: every tool, plant and animal of the game.
    for (const EntityType tool : {EntityType::Eraser, EntityType::CutBranch, EntityType::RaiseGround,
                                  EntityType::LowerGround, EntityType::WaterBody, EntityType::Fire,
                                  EntityType::MoveEntity, EntityType::Storm, EntityType::BarkBeetleSwarm})
        level.availableTools.insert(tool);
    for (const EntityType plant : {EntityType::Lichen, EntityType::BracketFungi})
        level.availablePlants.insert(plant);
    // This loop and the two below include both ends and rely on the order of EntityType: a type
    // inserted between the bounds becomes available by itself, and moving a bound changes what a
    // forest offers.
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
        level.availablePlants.insert(static_cast<EntityType>(type));
    // The types from Stone to Sundew are offered among the plants as well, in addition to the
    // range of trees.
    for (int type = ToInt(EntityType::Stone); type <= ToInt(EntityType::Sundew); ++type)
        level.availablePlants.insert(static_cast<EntityType>(type));
    for (int type = ToInt(EntityType::Butterfly); type <= ToInt(EntityType::Eagle); ++type)
        level.availableAnimals.insert(static_cast<EntityType>(type));
    return level;
}

void MainMenuGUI::startFreeplayForest(TreeGameState& state, const FreeplayForest& forest, bool isNew) {
    // The name is checked again as at its creation: a forest is only ever opened, and saved, as a
    // forest of the free-play folder.
    if (const ForestNameProblem problem = CheckForestName(forest.name); problem != ForestNameProblem::None) {
        LOG_ERROR("Main menu: not opening the forest '{:s}': {:s}", forest.name,
                  ForestNameProblemDescription(problem));
        return;
    }
    // The level is stored in the shared object behind FreeplayLevel() first, because the start
    // request below is given that object and not a local copy.
    FreeplayLevel() = MakeFreeplayLevel(forest, isNew);
    const GroundNoise& terrain = forest.settings.groundNoise;
    LOG_INFO("Main menu: opening the forest '{:s}'{:s} (terrain '{:s}', start {:.3f}, height scale {:.3f}, "
             "water line {:.3f})",
             forest.name, isNew ? " as a new forest" : "", terrain.name, terrain.globalOffsetX,
             terrain.globalScaleY, terrain.originY);
    // A new forest is always saved as an archive, whatever form an older save of its name had.
    requestLevelStart(FreeplayLevel(), !isNew && forest.saveAsJson);
}

// Draws the page while it slides in. The distance still to go, d, pushes the headings down and
// shrinks to 0 when the scroll reaches the target.
void ShowFreeplayForestsList(MainMenuGUI& menu, TreeGameState& state, float target) {
    const float s = GuiScale(state);
    const float d = target - menu.scroll;
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    PushFontIndex(1);
    ImGui::SetCursorPosY(50.0f * s + d);
    // The back link slides in from the left: at scroll 0 it sits at -450 units, and at the target
    // at 500 - 450 = 50. The target must not be 0, as it is divided by.
    ImGui::SetCursorPosX(s * menu.scroll * (500.0f / target) - 450.0f * s);
    if (LinkButton("\uEDEF", 2.0f * s)) {
        PlayBuild(state);
        menu.requestedPage = MenuPage::Main;
    }
    ImGui::PopFont();

    PushFontIndex(6);
    ImGui::SetCursorPosY(100.0f * s + d);
    TextCentered(state.localization.text("select_forest"));
    ImGui::SameLine(0.0f, 20.0f * s);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 c(p.x + 20.0f * s, p.y + 20.0f * s);
    // The round button is an invisible 40 by 40 square that takes the input, with a circle of
    // radius 20 painted over it.
    if (ImGui::InvisibleButton("##new_forest_button", ImVec2(40.0f * s, 40.0f * s))) {
        PlayBuild(state);
        LOG_INFO("Main menu: opened the create-forest window");
        menu.createForestWindowOpen = true;
    }
    drawList->AddCircleFilled(c, 20.0f * s, 0xFFFFFFFF);
    AddTextRecorded(drawList, ImVec2(p.x, c.y - 16.0f * s), ColorToU32(GroundFillColor(state)), "\uEE00");
    // These questions refer to the last item, so no other item may come between the invisible
    // button and this line. The ring of radius 22 and thickness 6 covers 19 to 25, just around the
    // circle's edge.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive())
        drawList->AddCircle(c, 22.0f * s, ImGui::IsItemActive() ? 0xB4FFFFFF : 0x69FFFFFF, 0, 6.0f * s);
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(0.0f, 5.0f * s));

    // Scans on the first showing and after a change, not every frame. The flags are reset before
    // the scan, so a folder that cannot be read is not tried again each frame.
    if (!menu.forestListLoaded || menu.forestsChanged) {
        menu.forestsChanged = false;
        menu.forestListLoaded = true;
        const SavePath folder = FreeplayForestsFolder();
        // Stays false when the folder's path cannot be determined either, so that case also opens
        // the create-forest window.
        bool exists = false;
        menu.freeplayForests =
            folder.ok() ? ScanFreeplayForests(folder.path, exists) : std::vector<FreeplayForest>();
        // A player without forests lands in the create-forest window.
        if (!exists) menu.createForestWindowOpen = true;
    }

    // The scrolling child begins only when the slide is within 30 of its end; until then the rows
    // are drawn straight into the page. The result is kept in a constant so that BeginChild and
    // EndChild stay paired.
    const bool arrived = std::abs(target - menu.scroll) < 30.0f;
    if (arrived)
        ImGui::BeginChild("Freeplay Forests List",
                          ImVec2(0.0f, ImGui::GetWindowHeight() - ImGui::GetCursorPosY()), false, 0);
    const float my = ImGui::GetIO().MousePos.y;
    ImGui::Dummy(ImVec2(s, s));
    PushFontIndex(3);
    for (const FreeplayForest& forest : menu.freeplayForests) {
        // Name and form both go on the ID stack, since an archive and a JSON save of one name
        // would otherwise share their IDs.
        ImGui::PushID(forest.name.c_str());
        ImGui::PushID(forest.saveAsJson);
        const float y1 = ImGui::GetCursorScreenPos().y;
        if (CenteredLinkButton(forest.name.empty() ? " " : forest.name.c_str(), 2.0f * s)) {
            PlayBuild(state);
            menu.startFreeplayForest(state, forest, false);
        }
        // Taken where the next row begins, so the spacing below the label belongs to this row.
        // With the half-open test below, a pointer on the border falls in one row only.
        const float y2 = ImGui::GetCursorScreenPos().y;
        // Remembered so that the delete button, placed beside the label and shifted up, does not
        // move the rows that follow; the cursor is put back here after it.
        const ImVec2 after = ImGui::GetCursorPos();
        // The delete button of the row under the pointer, at any x.
        if (y1 <= my && my < y2) {
            const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
            ImGui::PushStyleColor(ImGuiCol_Button, 0x00000000u);
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, touch ? 0x00000000u : 0x46FFFFFFu);
            ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0x78FFFFFFu);
            ImGui::PushStyleColor(ImGuiCol_Text, 0xFFFFFFFFu);
            ImGui::SameLine(0.0f, 2.0f * s);
            PushFontIndex(1);
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 5.0f * s);
            // Only notes which forest is meant. The list being looped over stays untouched, and
            // nothing is deleted before the question is answered.
            if (ImGui::Button("\uEE02", ImVec2(30.0f * s, 30.0f * s)))
                menu.pendingForestDeletion = PendingForestDeletion{forest.name, forest.saveAsJson};
            ImGui::PopStyleVar();
            ImGui::PopFont();
            ImGui::SetCursorPos(after);
            ImGui::PopStyleColor(4);
        }
        ImGui::PopID();
        ImGui::PopID();
    }
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(s, 15.0f * s));
    if (arrived) ImGui::EndChild();
}

// Returns true once the question is settled, also when nothing is pending. It does not reset
// pendingForestDeletion, which is left to whoever acts on the result.
bool ShowForestDeletionQuestion(MainMenuGUI& menu, TreeGameState& state) {
    if (!menu.pendingForestDeletion) return true;
    const float s = GuiScale(state);
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const ImVec2 windowSize = ImGui::GetWindowSize();
    const float w = 270.0f * s;
    const float x = windowSize.x * 0.5f - w * 0.5f;
    const std::string question = FormatText<"confirm_forest_deletion_format">(
        state.localization, menu.pendingForestDeletion->name.c_str());
    // The text is measured at the width it is later wrapped to: 270 - 20 = 250 units, the same as
    // from the indent at 10 to the wrap position at 260. A longer name makes the box taller.
    const float h = 70.0f * s + ImGui::CalcTextSize(question.c_str(), nullptr, false, w - 20.0f * s).y;
    // Starts 69 units above the middle, but not above the window's top, and then moves up if the
    // box would pass the bottom of the view. At scale 1, a window 600 high gives 300 - 69 = 231.
    const float y = std::min(state.viewSize.y - h, std::max(windowSize.y * 0.5f - 69.0f * s, 0.0f));

    bool answered = false;
    ImGui::SetCursorScreenPos(windowPos);
    ImGui::BeginChild("Pending Forest Deletion Container", windowSize, false, ImGuiWindowFlags_NoScrollbar);
    ImGui::GetWindowDrawList()->AddRectFilled(
        windowPos, ImVec2(windowPos.x + windowSize.x, windowPos.y + windowSize.y), 0x5A000000);
    ImGui::SetCursorPos(ImVec2(x, y));
    ImGui::BeginChild("Pending Forest Deletion Body", ImVec2(w, h), false, ImGuiWindowFlags_NoScrollbar);
    const ImVec2 bodyPos = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddRectFilled(bodyPos, ImVec2(bodyPos.x + w, bodyPos.y + h), 0xFF212121,
                                              5.0f * s);
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    ImGui::Indent(10.0f * s);
    ImGui::PushTextWrapPos(w - 10.0f * s);
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    if (SizedButton(state.localization.text("yes"), ImVec2(38.0f * s, 0.0f))) {
        // A failed deletion is logged and still closes the question.
        if (const std::string error = DeleteForestSave(*menu.pendingForestDeletion); !error.empty())
            LOG_ERROR("Failed to delete forest: {:s}", error);
        else
            LOG_INFO("Main menu: deleted the forest '{:s}'", menu.pendingForestDeletion->name);
        // Scanned again either way: a forest that could not be removed shows up again.
        menu.freeplayForests.clear();
        // The scan itself runs in ShowFreeplayForestsList the next time that page is drawn.
        menu.forestListLoaded = false;
        answered = true;
    }
    ImGui::SameLine(0.0f, 20.0f * s);
    if (SizedButton(state.localization.text("no"), ImVec2(38.0f * s, 0.0f))) answered = true;
    ImGui::EndChild();
    ImGui::EndChild();
    return answered;
}

} // namespace Process
