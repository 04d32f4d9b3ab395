/*
 * Draws the pause menu, its dialogs and the victory window, and carries out what the player chose
 * there. Most buttons do not act themselves: they set flags in the UI state or in its frame
 * requests, and CarryOutFrameRequests later turns the resume and exit requests into changes of the
 * game state. The save-as dialog keeps its question and complaint in a file-level state that
 * AcceptSaveAsName also writes. The victory window drives a small particle system that is started
 * when the window appears, advanced every frame and ended by its own timer.
 */
#include "gui/InGameMenu.h"

#include "app/AppRunner.h"
#include "LevelStart.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/interface/InfoPopup.h"
#include "gui/BuildSound.h"
#include "gui/ButtonColors.h"
#include "gui/GuiScale.h"
#include "gui/SettingsWindow.h"
#include "gui/WindowFrames.h"
#include "gui/WindowText.h"
#include "gui/WorldSaving.h"
#include "model/Campaign.h"
#include "platform/SavePaths.h"
#include "text/FormattedTexts.h"
#include "view/Keys.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace Process {

namespace {

constexpr ImGuiWindowFlags kNoScrollbar = ImGuiWindowFlags_NoScrollbar;
// Also handed to the portrait bubble of the victory window, so that box and bubble have one
// colour.
constexpr ImU32 kBoxColor = 0xFF212121;

// The save-as dialog's own state: the question about a taken name, and what is wrong with the name.
// Forgotten whenever the dialog opens and when the game leaves for the menu.
struct SaveAsState {
    // While true, the question about replacing a forest takes the place of the name dialog.
    bool replaceAsked = false;
    // A text key, empty when nothing is wrong. The pointer is not owned, so it has to refer to
    // text that outlives the dialog, such as a literal.
    const char* problemKey = "";
};
SaveAsState saveAs;
WILDMERE_PROCESS_RESET("the save-as dialog", [] { saveAs = SaveAsState(); });

// The dialog's box inside the container, with its rounded background.
void BeginDialogBox(const char* id, ImVec2 localPosition, ImVec2 size, float s) {
    // Opens a child window that the caller has to close with EndChild. The position is relative to
    // the current window and is converted to screen coordinates here.
    const ImVec2 origin = ImGui::GetWindowPos();
    ImGui::SetCursorScreenPos(ImVec2(origin.x + localPosition.x, origin.y + localPosition.y));
    ImGui::BeginChild(id, size, false, kNoScrollbar);
    const ImVec2 corner = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddRectFilled(corner, ImVec2(corner.x + size.x, corner.y + size.y), kBoxColor,
                                              5.0f * s);
}

// None means that no button was pressed this frame, so the caller leaves its dialog open and asks
// again in the next one.
enum class Answer { None, Yes, No, Cancel };

// A question with "yes" and "no" (and "cancel" when asked for), over the whole host.
Answer AskQuestion(TreeGameState& state, const char* text, bool withCancel) {
    const float s = GuiScale(state);
    // Measured at 250, the box's width of 270 less a margin of 10 on both sides, to match the
    // wrapping of the drawn text.
    const float textHeight = ImGui::CalcTextSize(text, nullptr, false, 250.0f * s).y;
    const float height = 70.0f * s + textHeight;
    BeginWindowContainer("Restart Level Container", false);
    // Beside the menu's entries: "Save game" stays in sight while the question is asked.
    const ImVec2 corner = BoxBesideMenuEntries(state.ui, ImVec2(270.0f * s, height), s);
    // The corner comes in screen coordinates while BeginDialogBox expects a window-relative one,
    // so the origin is taken off.
    const ImVec2 origin = ImGui::GetWindowPos();
    BeginDialogBox("Restart Level", ImVec2(corner.x - origin.x, corner.y - origin.y),
                   ImVec2(270.0f * s, height), s);
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    ImGui::Indent(10.0f * s);
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 10.0f * s);
    TextRecorded(text);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    Answer answer = Answer::None;
    if (SizedButton(Text(state, "yes"), ImVec2(38.0f * s, 0.0f))) answer = Answer::Yes;
    ImGui::SameLine(0.0f, 20.0f * s);
    if (SizedButton(Text(state, "no"), ImVec2(38.0f * s, 0.0f))) answer = Answer::No;
    if (withCancel) {
        ImGui::SameLine(0.0f, 20.0f * s);
        if (ImGui::Button(Text(state, "cancel"))) answer = Answer::Cancel;
    }
    ImGui::Unindent(10.0f * s);
    // Two calls close two windows: first the box, then the container around it.
    ImGui::EndChild();
    ImGui::EndChild();
    return answer;
}

void ShowRestartQuestion(TreeGameState& state) {
    UIState& ui = state.ui;
    // Without a cancel button the answer can only be yes, no or none. Yes rebuilds the level at
    // once and asks for play to resume; no returns to the menu.
    switch (AskQuestion(state, Text(state, "restart_level_info"), false)) {
    case Answer::Yes:
        RestartCurrentLevel(state);
        ui.restartConfirmOpen = false;
        ui.requests.resume = true;
        break;
    case Answer::No:
        ui.restartConfirmOpen = false;
        break;
    default:
        break;
    }
}

void ShowUnsavedProgressQuestion(TreeGameState& state) {
    UIState& ui = state.ui;
    // Yes saves and leaves, no leaves without saving, and cancel only closes the question and
    // stays in the menu.
    switch (AskQuestion(state, Text(state, "unsaved_progress_info"), true)) {
    case Answer::Yes:
        ui.requests.save = true;
        ui.requests.exitToMenu = true;
        ui.exitConfirmOpen = false;
        break;
    case Answer::No:
        ui.requests.exitToMenu = true;
        ui.exitConfirmOpen = false;
        break;
    case Answer::Cancel:
        ui.exitConfirmOpen = false;
        break;
    case Answer::None:
        break;
    }
}

void ShowReplaceForestQuestion(TreeGameState& state) {
    UIState& ui = state.ui;
    // Kept in a local string because AskQuestion receives a bare pointer into it.
    const std::string text =
        FormatText<"forest_name_taken_format">(state.localization, ui.saveAsName.c_str());
    const char* problemKey = "";
    switch (AskQuestion(state, text.c_str(), false)) {
    case Answer::Yes:
        // Cleared before the name is accepted. The call passes `replace` as true and so skips the
        // test for a taken name, which means the question cannot come straight back.
        saveAs.replaceAsked = false;
        if (CampaignLevel* level = state.currentLevel()) AcceptSaveAsName(state, *level, true, problemKey);
        saveAs.problemKey = problemKey;
        break;
    case Answer::No:
        // `saveAsOpen` is still set, so the name dialog returns with the typed name in it.
        saveAs.replaceAsked = false;
        break;
    default:
        break;
    }
}

void ShowSaveAsDialog(TreeGameState& state) {
    UIState& ui = state.ui;
    if (saveAs.replaceAsked) return ShowReplaceForestQuestion(state);
    const float s = GuiScale(state);
    const ImVec2 host = ImGui::GetWindowSize();
    // Decided once per frame. The input and the save button below can change the key midway, and
    // the box's height has to agree with what is drawn inside it.
    const bool hasProblem = saveAs.problemKey && *saveAs.problemKey;
    const char* problem = hasProblem ? Text(state, saveAs.problemKey) : "";
    const float problemHeight =
        hasProblem ? ImGui::CalcTextSize(problem, nullptr, false, 250.0f * s).y + 8.0f * s : 0.0f;
    const float height = 120.0f * s + problemHeight;
    // Centres the box by its plain height of 120, so it does not jump when a complaint appears,
    // unless its bottom would leave the view. With scale 1 and a host and view 200 high, a
    // complaint adding 50 makes the height 170: the centred top of 40 is then limited to 30.
    const float top = std::min(std::max(host.y * 0.5f - 60.0f * s, 0.0f), state.viewSize.y - height);
    BeginWindowContainer("Save as Container", true);
    BeginDialogBox("Save as Body", ImVec2(host.x * 0.5f - 135.0f * s, top), ImVec2(270.0f * s, height), s);
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    ImGui::Indent(10.0f * s);
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 10.0f * s);
    TextCentered(Text(state, "new_forest_name"));
    ImGui::SetNextItemWidth(ImGui::GetWindowWidth() - 10.0f * s - ImGui::GetCursorPosX());
    // One byte more than the longest name, for the terminator; snprintf cuts a longer name to fit.
    char buffer[kMaxForestNameBytes + 1];
    std::snprintf(buffer, sizeof buffer, "%s", ui.saveAsName.c_str());
    if (ImGui::InputText("##new_forest_name_input", buffer, sizeof buffer)) {
        ui.saveAsName = buffer;
        // An edited name has not been checked yet, so the complaint about the previous one goes.
        saveAs.problemKey = "";
    }
    if (hasProblem) {
        ImGui::PushStyleColor(ImGuiCol_Text, 0xFF8080FF);
        TextRecorded(problem);
        ImGui::PopStyleColor();
    }
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    // An empty name is ignored without a complaint.
    if (ImGui::Button(Text(state, "save")) && !ui.saveAsName.empty()) {
        const char* problemKey = "";
        if (CampaignLevel* level = state.currentLevel()) AcceptSaveAsName(state, *level, false, problemKey);
        // Empty both when the name was accepted and when the question about a taken name was
        // raised; in the latter case the next frame shows the question.
        saveAs.problemKey = problemKey;
    }
    ImGui::SameLine(0.0f, 20.0f * s);
    if (ImGui::Button(Text(state, "cancel"))) {
        ui.saveAsOpen = false;
        saveAs.problemKey = "";
    }
    ImGui::PopTextWrapPos();
    ImGui::Unindent(10.0f * s);
    ImGui::EndChild();
    ImGui::EndChild();
}

// A menu entry that is drawn disabled when its window is not built.
bool MenuEntry(TreeGameState& state, const char* key, bool available, float s) {
    ImGui::BeginDisabled(!available);
    const bool clicked = CenteredLinkButton(Text(state, key), 2.0f * s);
    ImGui::EndDisabled();
    // ImGui reports a disabled item as not hovered unless this flag is given, and the tooltip is
    // meant for just that case.
    if (!available && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", Text(state, "menu_item_unavailable"));
    return clicked && available;
}

bool AnyMenuDialogOpen(const UIState& ui) {
    return ui.settingsOpen || ui.statisticsOpen || ui.exitConfirmOpen || ui.restartConfirmOpen;
}

} // namespace

// Returns a reference to the single instance, so a change made through it shows up in the menu and
// in the victory window. A null settings function greys out the settings entry.
InGameWindows& TheInGameWindows() {
    static InGameWindows windows{ShowSettingsWindow, true};
    WILDMERE_PROCESS_RESET("the in-game menu's windows", [] {
        windows = InGameWindows{ShowSettingsWindow, true};
    });
    return windows;
}

// One instance lives across frames, because the sparks' positions and clocks have to survive from
// one call of ShowVictoryWindow to the next.
CelebrationParticles& TheCelebration() {
    static CelebrationParticles celebration;
    WILDMERE_PROCESS_RESET("the in-game celebration", [] { celebration = CelebrationParticles(); });
    return celebration;
}

void ShowInGameMenu(TreeGameState& state) {
    UIState& ui = state.ui;
    const InGameWindows& windows = TheInGameWindows();
    // Runs on the menu's first frame only: play stops, input is blocked and the tutorial is
    // switched off. ResumePlay undoes all three, taking the tutorial switch back from the
    // settings.
    if (state.menuJustOpened) {
        LOG_INFO("Opened the in-game menu");
        state.inputDisabled = true;
        state.running = false;
        state.world.disableTutorial = true;
    }
    const float s = GuiScale(state);
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::SetCursorScreenPos(position);
    ImGui::BeginChild("InGameMenu", size, false, kNoScrollbar);
    ImGui::GetWindowDrawList()->AddRectFilled(position, ImVec2(position.x + size.x, position.y + size.y),
                                              0x8C000000);
    ImGui::SetCursorPosY(size.y * 0.5f - 140.0f * s);
    PushFontIndex(6);
    PushButtonColors(0, 0xFFFFFFFF, 0, 0);

    CampaignLevel* level = state.currentLevel();
    // False when there is no current level, so the code under `freeplay` may use `level` without a
    // test of its own.
    const bool freeplay = level && level->isFreeplay;
    // Each entry's rectangle is kept: the dialogs stand beside the entries, not over them.
    ForgetMenuEntries(ui);
    const bool resumeClicked = CenteredLinkButton(Text(state, "resume"), 2.0f * s);
    // Records the last item drawn, so it has to follow its entry before any other item is
    // submitted; the same holds for each entry below.
    AddLastItemToMenuEntries(ui);
    // The key press that opened the menu can still be seen on the first frame, and
    // `menuJustOpened` keeps it from closing the menu again. With one of the tested dialogs open,
    // Escape or the resume entry closes that dialog first, and only the next use resumes play.
    if (resumeClicked || (KeyPressed(Key::Escape) && !state.menuJustOpened)) {
        if (AnyMenuDialogOpen(ui)) {
            ui.settingsOpen = ui.statisticsOpen = ui.exitConfirmOpen = ui.restartConfirmOpen = false;
        } else {
            ui.requests.resume = true;
        }
    }
    const bool saveClicked = CenteredLinkButton(Text(state, freeplay ? "save" : "save_game"), 2.0f * s);
    AddLastItemToMenuEntries(ui);
    // Without a level key the click does nothing. Otherwise the game saves and resumes; ResumePlay
    // then waits if the save is still being written.
    if (saveClicked && !state.currentLevelKey.empty()) {
        ui.requests.save = true;
        ui.requests.resume = true;
    }
    // A freeplay forest can be saved under another name, while other levels offer a restart in the
    // same place.
    if (freeplay) {
        const bool saveAsClicked = CenteredLinkButton(Text(state, "save_as"), 2.0f * s);
        AddLastItemToMenuEntries(ui);
        if (saveAsClicked) {
            PlayBuild(state);
            ui.saveAsOpen = true;
            // The dialog starts from the forest's present name, which can be accepted unchanged
            // without the question about a taken name.
            ui.saveAsName = level->key;
            saveAs.problemKey = "";
        }
    } else {
        const bool restartClicked = CenteredLinkButton(Text(state, "restart_level"), 2.0f * s);
        AddLastItemToMenuEntries(ui);
        if (restartClicked) {
            PlayBuild(state);
            ui.restartConfirmOpen = true;
        }
    }
    const bool settingsClicked = MenuEntry(state, "settings", windows.settings != nullptr, s);
    AddLastItemToMenuEntries(ui);
    if (settingsClicked) {
        PlayBuild(state);
        ui.settingsOpen = true;
    }
    if (MenuEntry(state, "statistics_title", windows.statisticsAvailable, s)) ui.statisticsOpen = true;
    AddLastItemToMenuEntries(ui);
    const bool exitClicked = CenteredLinkButton(Text(state, "exit_to_menu"), 2.0f * s);
    AddLastItemToMenuEntries(ui);
    if (exitClicked) {
        PlayBuild(state);
        // The question is asked only when something could be lost; otherwise the exit is requested
        // directly.
        if (NothingPlayedSinceSave(state)) {
            ui.requests.exitToMenu = true;
        } else {
            LOG_INFO("In-game menu: asking about the unsaved progress before leaving");
            ui.exitConfirmOpen = true;
        }
    }
    PopButtonColors();
    ImGui::PopFont();
    // The menu's child window ends before any dialog begins, so the dialogs are children of the
    // host, drawn after the menu and over it.
    ImGui::EndChild();
    // Cleared only here, after the Escape test above has made use of it.
    state.menuJustOpened = false;

    // At most one of these is shown per frame, in this order of precedence. The settings function
    // returns true when its window should close, and a null function closes it as well.
    if (ui.settingsOpen) {
        if (!windows.settings || windows.settings(state)) ui.settingsOpen = false;
    } else if (ui.restartConfirmOpen) {
        ShowRestartQuestion(state);
    } else if (ui.saveAsOpen) {
        ShowSaveAsDialog(state);
    } else if (ui.exitConfirmOpen) {
        ShowUnsavedProgressQuestion(state);
    }
}

// Returns true once the forest carries the new name. A false result with a key in `problemKey`
// means that the name was refused; a false result with an empty key means that the player has to
// be asked about replacing a save.
bool AcceptSaveAsName(TreeGameState& state, CampaignLevel& forest, bool replace, const char*& problemKey) {
    UIState& ui = state.ui;
    problemKey = "";
    // The same rule as for a new forest: a level's key would save over that level's save.
    const ForestNameProblem problem = CheckForestName(ui.saveAsName);
    if (problem != ForestNameProblem::None) {
        LOG_INFO("Refused the forest name '{:s}': {:s}", ui.saveAsName,
                 ForestNameProblemDescription(problem));
        problemKey = ForestNameProblemTextKey(problem);
        return false;
    }
    // Another forest's save is replaced only once the player said so.
    if (!replace && ui.saveAsName != state.currentLevelKey && !ExistingForestSave(ui.saveAsName).empty()) {
        // `saveAsOpen` stays set, so the next call of ShowSaveAsDialog finds this flag and puts
        // the question.
        saveAs.replaceAsked = true;
        return false;
    }
    // The level's key and the current key change together, so the save requested below goes under
    // the new name and the state still refers to this forest.
    forest.key = ui.saveAsName;
    state.currentLevelKey = ui.saveAsName;
    ui.requests.save = true;
    ui.requests.resume = true;
    ui.saveAsOpen = false;
    return true;
}

void RestartCurrentLevel(TreeGameState& state) {
    CampaignLevel* level = state.currentLevel();
    // With no current level there is nothing to rebuild, and the call leaves the state alone.
    if (!level) return;
    LOG_INFO("Restarting level {:s}", level->key);
    BuildFreshLevelWorld(state, *level);
    // Emptied so that nothing collected for the world before the rebuild carries over into the new
    // one.
    state.overlayCallbacks._entities.clear();
}

void ResumePlay(TreeGameState& state) {
    state.ui.openPanel = OpenPanel::None;
    // A manual save still being written keeps the game paused; the saving step resumes it.
    if (state.isSaving && !state.isAutoSaving)
        state.ui.resumeWhenSaved = true;
    else
        state.running = true;
    state.inputDisabled = false;
    // Restores the player's own choice, which the menu overrode when it opened.
    state.world.disableTutorial = state.settings.disableTutorial;
    state.ui.justSaved = false;
}

void ExitToMainMenu(TreeGameState& state) {
    LOG_INFO("Exiting to main menu");
    state.ui.openPanel = OpenPanel::None;
    state.running = true;
    // Together with the fresh UI state below, this leaves the menu with no panel, dialog or
    // request from the game just left.
    state.showMainMenu = true;
    state.speed = 1.0f;
    state.overlayCallbacks._entities.clear();
    // The rain and snow loops fade in from silence over the menu's own weather.
    state.rainAmount = 0.0f;
    state.snowAmount = 0.0f;
    // Discards the frame requests too, so a save requested together with the exit has to be picked
    // up before this runs.
    state.ui = UIState();
    saveAs = SaveAsState();
}

bool SaveAsQuestionAsked() {
    // The save-as state is private to this file; this is the way for other code to learn that the
    // question is showing.
    return saveAs.replaceAsked;
}

void CarryOutFrameRequests(TreeGameState& state) {
    // A copy, because ExitToMainMenu replaces the whole UI state, requests included. Exit comes
    // after resume, so its settings win when both are requested.
    const FrameRequests requests = state.ui.requests;
    if (requests.resume) ResumePlay(state);
    if (requests.exitToMenu) ExitToMainMenu(state);
}

// ----- The victory window

void CelebrationParticles::start(float now) {
    particles.clear();
    // advance() stops adding at the same limit, so the vector does not reallocate while the
    // celebration runs.
    particles.reserve(kMaxParticles);
    spawnClock = updateClock = startTime = now;
    active = true;
}

// Spawning and motion each have a clock that catches up with `now` in steps of 1/60 second, so the
// result does not depend on the frame rate.
void CelebrationParticles::advance(float now, vec2 source, float scale) {
    if (!active) return;
    // A frame longer than half a second restarts the clocks rather than catching up.
    if (now - spawnClock > 0.5f) spawnClock = now;
    // One spark per step: 0.04 seconds after the start, steps at 0, 1/60 and 2/60 have passed and
    // three sparks exist. Spent sparks stay in the vector, so the limit applies to the whole
    // celebration and not to the sparks alive at once.
    while (spawnClock < now && particles.size() < kMaxParticles) {
        Particle particle;
        // Each random value is drawn in its own statement, which fixes their order; as arguments
        // of one call their order would be up to the compiler.
        const float offsetY = random.uniform(-10.0f, 10.0f);
        const float offsetX = random.uniform(-10.0f, 10.0f);
        particle.position = source + vec2(offsetX, offsetY);
        // Screen y grows downward, so the negative speeds send the sparks up.
        const float speedY = random.uniform(-500.0f, -300.0f) * scale;
        const float speedX = random.uniform(-400.0f, 400.0f) * scale;
        particle.velocity = vec2(speedX, speedY);
        particle.radius = random.uniform(4.0f, 5.0f) * scale;
        const uint32_t green = static_cast<uint32_t>(random.uniform(0.0f, 55.0f) + 200.0f);
        const uint32_t red = static_cast<uint32_t>(random.uniform(0.0f, 55.0f) + 200.0f);
        // Red sits in the lowest byte and green in the next, both from 200 to 255, with no blue,
        // which gives shades of yellow.
        particle.color = 0xFF000000u | (green << 8) | red;
        particle.life = random.uniform(5.0f, 6.0f);
        particles.push_back(particle);
        spawnClock += 1.0f / 60.0f;
    }
    if (now - updateClock > 0.5f) {
        updateClock = now;
    } else {
        while (updateClock < now) {
            for (Particle& particle : particles) {
                // Added 60 times a second, this is a pull of 500 units per second squared: a spark
                // launched at -500 stops rising after about one second.
                particle.velocity.y += 8.333334f * scale;
                particle.position += particle.velocity / 60.0f;
                particle.life -= 1.0f / 60.0f;
            }
            updateClock += 1.0f / 60.0f;
        }
    }
}

void CelebrationParticles::finishFrame(float now, int drawn) {
    // Ends after eight seconds in any case, or after three once no spark was drawn. The three
    // seconds keep an empty early frame from ending the celebration.
    if (now - startTime > 8.0f || (now - startTime > 3.0f && drawn == 0)) active = false;
}

void ShowVictoryWindow(TreeGameState& state) {
    UIState& ui = state.ui;
    state.inputDisabled = true;
    state.running = false;
    ui.justSaved = false;
    const float s = GuiScale(state);
    const ImVec2 host = ImGui::GetWindowSize();
    const char* info = Text(state, "victory_info");
    const float height = 188.0f * s + ImGui::CalcTextSize(info, nullptr, false, 240.0f * s).y;
    BeginWindowContainer("Victory Window Container", true);
    // Has to be asked while the container is the current window; after BeginDialogBox the answer
    // would be about the box.
    const bool appearing = ImGui::IsWindowAppearing();
    BeginDialogBox("Victory Window", ImVec2(host.x * 0.5f - 135.0f * s, host.y * 0.5f - height * 0.5f),
                   ImVec2(270.0f * s, height), s);
    CelebrationParticles& celebration = TheCelebration();
    if (appearing) {
        LOG_INFO("Showing victory window");
        celebration.start(state.time);
        // The game can run without an audio manager, so the sound is optional.
        if (state.audio) state.audio->playCelebration();
    }
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    ImGui::Indent(15.0f * s);
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 15.0f * s);
    PushFontIndex(6);
    ImGui::PushStyleColor(ImGuiCol_Text, 0xFF50E1F0);
    const char* trophy = "\uE879";
    // Measured while the icon font is pushed, since the size depends on the current font.
    const ImVec2 trophySize = ImGui::CalcTextSize(trophy);
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - trophySize.x) * 0.5f);
    const ImVec2 trophyCorner = ImGui::GetCursorScreenPos();
    TextRecorded(trophy);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    // The middle of the trophy, where the sparks start.
    const vec2 source(trophyCorner.x + trophySize.x * 0.5f, trophyCorner.y + trophySize.y * 0.5f);
    TextRecorded(info);
    ImGui::Dummy(ImVec2(s, 8.0f * s));

    // Read once for two uses: with the statistics open, Escape closes only them; otherwise it
    // closes the victory window.
    const bool escape = KeyPressed(Key::Escape);
    if (CenteredButton(Text(state, "keep_playing")) || (!ui.statisticsOpen && escape)) {
        ui.victoryWindowOpen = false;
        // If the pause menu is open underneath, the game stays paused and the player returns to
        // that menu.
        if (ui.openPanel != OpenPanel::Menu) ui.requests.resume = true;
    }
    ImGui::Dummy(ImVec2(1.0f, 1.0f));
    ImGui::BeginDisabled(!TheInGameWindows().statisticsAvailable);
    if (CenteredButton(Text(state, "show_statistics"))) ui.statisticsOpen = true;
    ImGui::EndDisabled();
    ImGui::Dummy(ImVec2(1.0f, 1.0f));
    if (CenteredButton(Text(state, "save_and_exit"))) {
        ui.requests.exitToMenu = true;
        ui.requests.save = true;
        ui.victoryWindowOpen = false;
    }
    // Comes after the test of "keep playing"; clearing the flag earlier would let the same key
    // press close the victory window as well.
    if (escape && ui.statisticsOpen) ui.statisticsOpen = false;
    ImGui::PopTextWrapPos();
    ImGui::Unindent(15.0f * s);
    // Taken before EndChild, while the box is still the current window.
    const ImVec2 boxMin = ImGui::GetWindowPos();
    const ImVec2 boxMax(boxMin.x + ImGui::GetWindowWidth(), boxMin.y + ImGui::GetWindowHeight());
    ImGui::EndChild();
    // The sparks fly out of the box: they are drawn over the whole host.
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    DrawPortraitBubble(state, kBoxColor, vec2(boxMin.x, boxMin.y), vec2(boxMax.x, boxMax.y), false, false);

    // Uses `state.time`, the clock that start() was given; the three celebration calls have to
    // share one clock for their differences to mean anything.
    celebration.advance(state.time, source, s);
    int drawn = 0;
    if (celebration.active) {
        for (const CelebrationParticles::Particle& particle : celebration.particles) {
            // Spent sparks are skipped and not counted, so the count can fall to zero and let
            // finishFrame end the celebration early.
            if (particle.life <= 0.0f) continue;
            drawList->AddCircleFilled(ImVec2(particle.position.x, particle.position.y), particle.radius,
                                      particle.color);
            ++drawn;
        }
        celebration.finishFrame(state.time, drawn);
    }
    ImGui::EndChild();
}

} // namespace Process
