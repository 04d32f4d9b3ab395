/*
 * Draws the settings window and holds the rules behind its rows. In each frame ShowSettingsWindow
 * opens a container and a box inside it, runs the row helpers from top to bottom and closes both
 * again. A row reads its value from the state and writes a change back in the same frame, so no
 * row keeps a pending copy between frames. Where a change must do more than store a value, the row
 * calls one of the functions after the unnamed namespace. The interface scale is taken once as s
 * and passed down, though some gaps ask GuiScale again.
 */
#include "gui/SettingsWindow.h"

#include "app/AppRunner.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/interface/InfoPopup.h"
#include "gui/GuiScale.h"
#include "gui/WindowFrames.h"
#include "gui/WindowText.h"
#include "serialization/UserSettingsJson.h"
#include "text/FontLoader.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Process {

namespace {

// In interface units. The box has no scrollbar, so a row added to the window needs this raised to
// stay reachable.
constexpr float kWindowHeight = 474.0f;

// The label serves both as the list entry and, through UiScaleLabel, as the text of the closed
// combo.
struct ScaleChoice {
    const char* label;
    float value;
};
// The values lie at least 0.25 apart, so the 0.01 tolerance in UiScaleLabel can match no more than
// one of them.
constexpr std::array<ScaleChoice, 7> kScaleChoices{{{"50%", 0.5f},
                                                    {"75%", 0.75f},
                                                    {"100%", 1.0f},
                                                    {"125%", 1.25f},
                                                    {"150%", 1.5f},
                                                    {"175%", 1.75f},
                                                    {"200%", 2.0f}}};

// A labelled slider over [0, 1] without a number, starting from the audio manager's current volume (the
// settings' without audio); a change goes through the manager, which writes the settings.
void ShowVolumeSlider(TreeGameState& state, const char* labelKey, const char* id,
                      float AudioManager::*current, float UserSettings::*stored,
                      void (AudioManager::*set)(float, UserSettings&), float s) {
    // The slider edits this copy, which is read anew each frame, so a drag goes on from whatever
    // was last stored.
    float value = state.audio ? state.audio->*current : state.settings.*stored;
    TextRecorded(Text(state, labelKey));
    // A negative width makes ImGui end the slider 8 units before the right edge of the content.
    ImGui::SetNextItemWidth(-8.0f * s);
    if (ImGui::SliderFloat(id, &value, 0.0f, 1.0f, "")) {
        if (state.audio)
            (state.audio->*set)(value, state.settings);
        else
            state.settings.*stored = value;
    }
    // The slider reports a change in many frames of one drag; this holds once, when it is let go
    // after a change, and keeps the log short.
    if (ImGui::IsItemDeactivatedAfterEdit()) LOG_INFO("Settings: {:s} {:.2f}", labelKey, value);
    ImGui::Spacing();
}

void ShowMusicRow(TreeGameState& state, float s) {
    UserSettings& settings = state.settings;
    // The button stands first in the condition so that it is drawn without audio too; a press then
    // does nothing.
    if (ImGui::Button(Text(state, "skip_song")) && state.audio) {
        state.audio->playNextSong(settings);
        LOG_INFO("Settings: skipped to song {:d}", settings.currentSongIndex);
    }
    const char* song = state.audio ? state.audio->songName(settings) : "";
    const float songWidth = ImGui::CalcTextSize(song).x;
    // Aligns the name to the right: at scale 1, a name 100 wide in a window 270 wide starts at 270
    // - 100 - 9 = 161.
    ImGui::SameLine(ImGui::GetWindowWidth() - songWidth - 9.0f * s);
    // Taken before the name is drawn, since drawing it moves the cursor on; the icon is placed 20
    // units to the left of this point.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    TextRecorded(song);
    ImGui::SetWindowFontScale(0.5f);
    PushFontIndex(1);
    // Goes straight into the draw list and so takes no room in the layout. The font and the
    // window's font scale must both be restored afterwards, or the rows below would be drawn with
    // them.
    AddTextRecorded(ImGui::GetWindowDrawList(), ImVec2(p.x - 20.0f * s, p.y + 6.0f * s), 0xFFFFFFFF,
                    "\xEE\xB7\x87");
    ImGui::PopFont();
    ImGui::SetWindowFontScale(1.0f);
}

void ShowScaleRow(TreeGameState& state, float s) {
    ImGui::AlignTextToFramePadding();
    TextRecorded(Text(state, "ui_scale"));
    ImGui::SameLine(0.0f, 10.0f * GuiScale(state));
    ImGui::SetNextItemWidth(82.0f * s);
    if (ImGui::BeginCombo("##dpi_scale", UiScaleLabel(state.settings.uiScale))) {
        for (const ScaleChoice& choice : kScaleChoices) {
            if (ImGui::Selectable(choice.label, false)) {
                state.settings.uiScale = choice.value;
                // The row's s is a plain value and keeps the old scale for the rest of this frame.
                SetUiScale(choice.value);
                LOG_INFO("Settings: interface scale {:s}", choice.label);
            }
        }
        ImGui::EndCombo();
    }
}

void ShowFullScreenAndAutosaveRows(TreeGameState& state, float s) {
    UserSettings& settings = state.settings;
    const char* fullScreenText = Text(state, "fullscreen");
    const char* autosaveText = Text(state, "autosave");
    const float tf = ImGui::CalcTextSize(fullScreenText).x;
    const float ta = ImGui::CalcTextSize(autosaveText).x;
    // The wider label sets the column of both boxes, but the full screen box moves in to its own
    // label when that is shorter by 50 units or more. At scale 1, labels of 60 and 90 put both
    // boxes at w + 100; labels of 40 and 100 put them at w + 50 and w + 110.
    const float v = std::max(tf, ta);
    const float w = ImGui::GetCursorPosX();

    ImGui::AlignTextToFramePadding();
    TextRecorded(fullScreenText);
    ImGui::SameLine(w + 10.0f * s + (v - tf >= 50.0f * s ? tf : v));
    if (ImGui::Checkbox("##fullscreen", &settings.fullScreen)) {
        LOG_INFO("Settings: full screen {:s}", settings.fullScreen ? "on" : "off");
        // The checkbox has already flipped the setting, so this passes the new value.
        SetFullScreen(settings.fullScreen);
    }

    ImGui::AlignTextToFramePadding();
    TextRecorded(autosaveText);
    ImGui::SameLine(w + v + 10.0f * s);
    // The interval holds both the switch and the length, 0 meaning off, so the checkbox needs a
    // flag of its own.
    bool enabled = settings.autoSaveIntervalInMinutes > 0;
    if (ImGui::Checkbox("##autosave_enabled", &enabled)) SetAutosaveEnabled(state, enabled);
    // Read again after the checkbox: switching on shows the field with 5 in the same frame,
    // switching off hides it at once.
    if (settings.autoSaveIntervalInMinutes > 0) {
        const float current = GuiScale(state);
        ImGui::SameLine(0.0f, 10.0f * current);
        ImGui::SetNextItemWidth(30.0f * current);
        // Steps of 0 leave out ImGui's plus and minus buttons.
        if (ImGui::InputInt("##autosave_interval", &settings.autoSaveIntervalInMinutes, 0, 0))
            state.nextAutoSaveTime = -1.0f;
        // Applied in every frame while autosave is on, so a typed 0 becomes 1 and does not switch
        // autosave off.
        settings.autoSaveIntervalInMinutes = ClampedAutosaveInterval(settings.autoSaveIntervalInMinutes);
        ImGui::SameLine(0.0f, 6.0f * current);
        TextRecorded(Text(state, settings.autoSaveIntervalInMinutes <= 1 ? "minute" : "minutes"));
    }
}

void ShowQualityRow(TreeGameState& state, float s) {
    ImGui::AlignTextToFramePadding();
    TextRecorded(Text(state, "render_quality"));
    ImGui::SameLine(0.0f, 10.0f * s);
    ImGui::SetNextItemWidth(103.0f * s);
    if (ImGui::BeginCombo("##render_quality",
                          Text(state, RenderQualityToString(state.settings.renderQuality)))) {
        // Relies on the qualities being numbered from 0 without gaps, with QualityCount last.
        // Their names double as text keys, so a new quality needs a text entry as well.
        for (int quality = 0; quality < static_cast<int>(RenderQuality::QualityCount); ++quality) {
            const RenderQuality value = static_cast<RenderQuality>(quality);
            if (ImGui::Selectable(Text(state, RenderQualityToString(value)), false)) {
                state.settings.renderQuality = value;
                LOG_INFO("Settings: render quality {:s}", RenderQualityToString(value));
            }
        }
        ImGui::EndCombo();
    }
}

void ShowLanguageRow(TreeGameState& state, float s) {
    // A pick from the list below shows at once when its atlas is already kept.
    GlobalFontLoader().askForOtherSets();
    ImGui::AlignTextToFramePadding();
    TextRecorded(Text(state, "language"));
    ImGui::SameLine(0.0f, 10.0f * GuiScale(state));
    ImGui::SetNextItemWidth(140.0f * s);
    // Shows the language in effect, not the stored choice.
    if (ImGui::BeginCombo("##language", NativeLanguageName(state.localization.language()),
                          ImGuiComboFlags_HeightLarge)) {
        for (int language = 0; language < kLanguageCount; ++language) {
            // The names are written in their own scripts, so the current font may lack some of
            // their characters.
            RecordMissingCodepoints(ImGui::GetFont(), NativeLanguageName(language));
            if (ImGui::Selectable(NativeLanguageName(language), false)) PickLanguage(state, language);
        }
        ImGui::EndCombo();
    }
}

void ShowPopupsRow(TreeGameState& state, float s) {
    ImGui::AlignTextToFramePadding();
    TextRecorded(Text(state, "disable_bp_and_warning_popups"));
    // ImGui answers for the item drawn last, so the label must be asked before the checkbox
    // follows; hovering either one shows the tooltip.
    bool hovered = ImGui::IsItemHovered();
    ImGui::SameLine(0.0f, 10.0f * s);
    ImGui::Checkbox("##disable_bp_and_warning_popups", &state.settings.disableBPAndWarningPopups);
    hovered = hovered || ImGui::IsItemHovered();
    if (hovered) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(250.0f * s);
        TextRecorded(Text(state, "disable_bp_and_warning_popups_info"));
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

} // namespace

float SettingsWindowWidth(int language) {
    switch (static_cast<Language>(language)) {
    case Language::Russian:
    case Language::Spanish:
    case Language::French:
        return 320.0f;
    case Language::Portuguese:
        return 340.0f;
    case Language::German:
        return 368.0f;
    // Also takes numbers outside the enum.
    default:
        return 270.0f;
    }
}

const char* UiScaleLabel(float uiScale) {
    // 1.255 is 0.005 away from 1.25 and gives "125%", while 1.1 matches nothing and falls through
    // to "100%".
    for (const ScaleChoice& choice : kScaleChoices)
        if (std::fabs(choice.value - uiScale) <= 0.01f) return choice.label;
    return "100%";
}

void SetAutosaveEnabled(TreeGameState& state, bool enabled) {
    state.nextAutoSaveTime = -1.0f;
    // An earlier interval is not remembered: 20 minutes switched off and on again become 5.
    state.settings.autoSaveIntervalInMinutes = enabled ? 5 : 0;
    LOG_INFO("Settings: autosave {:s}", enabled ? "on" : "off");
}

int32_t ClampedAutosaveInterval(int32_t minutes) {
    return std::clamp(minutes, int32_t{1}, kMaxAutoSaveIntervalInMinutes);
}

void PickLanguage(TreeGameState& state, int language) {
    // Keeps the number valid for the enum, the localization and the name table alike; -1 becomes
    // 0.
    language = std::clamp(language, 0, kLanguageCount - 1);
    state.settings.chosenLanguage = static_cast<Language>(language);
    state.localization.setLanguage(language);
    LOG_INFO("Settings: language {:s}", LanguageToString(static_cast<Language>(language)));
}

void SetTutorialDisabled(TreeGameState& state, bool disabled) {
    state.settings.disableTutorial = disabled;
    LOG_INFO("Settings: tutorial {:s}", disabled ? "off" : "on");
    // Switching the tutorial back on only changes the flag; no marker is restored here.
    if (!disabled) return;
    EntityVectorV2& popups = state.world.untypedContainer(EntityType::InfoPopup);
    for (int index = 0; index < popups.size(); ++index)
        if (!popups.at<InfoPopup>(index).isOpen) popups.markEntityForDeletion(index);
}

const char* NativeLanguageName(int language) {
    // Indexed by language number, so the order must follow the Language enum. A language counted
    // in kLanguageCount but not named here would yield a null pointer.
    static constexpr std::array<const char*, kLanguageCount> kNames{
        "English", "简体中文", "Svenska", "日本語", "Français", "Deutsch", "Русский", "Español", "Português"};
    return kNames[static_cast<size_t>(std::clamp(language, 0, kLanguageCount - 1))];
}

bool ShowSettingsWindow(TreeGameState& state) {
    const float s = GuiScale(state);
    const float width = SettingsWindowWidth(state.localization.language()) * s;
    const float height = kWindowHeight * s;
    BeginWindowContainer("Settings Container", false);
    // Beside the menu's entries (the main menu's or the in-game menu's), which stay readable.
    BeginWindowBox("Settings", BoxBesideMenuEntries(state.ui, ImVec2(width, height), s),
                   ImVec2(width, height), ImGuiWindowFlags_NoScrollbar, s);
    if (ImGui::IsWindowAppearing()) LOG_INFO("Showing settings window");
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Indent(10.0f * s);
    TitleWithUnderline(Text(state, "settings"), s, false);
    ImGui::Spacing();

    UserSettings& settings = state.settings;
    ShowVolumeSlider(state, "sound_volume", "##sound_volume", &AudioManager::soundVolume,
                     &UserSettings::soundVolume, &AudioManager::setSoundVolume, s);
    ShowVolumeSlider(state, "music_volume", "##music_volume", &AudioManager::musicVolume,
                     &UserSettings::musicVolume, &AudioManager::setMusicVolume, s);
    ShowMusicRow(state, s);
    ShowScaleRow(state, s);
    ShowFullScreenAndAutosaveRows(state, s);
    ShowQualityRow(state, s);
    ShowLanguageRow(state, s);
    ShowPopupsRow(state, s);

    ImGui::Dummy(ImVec2(s, 10.0f * s));
    if (ImGui::Button(Text(state, settings.disableTutorial ? "enable_tutorial" : "disable_tutorial")))
        SetTutorialDisabled(state, !settings.disableTutorial);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    // Kept until the end instead of returning at once, because the indent and both child windows
    // must still be closed in this frame.
    const bool close = ImGui::Button(Text(state, "close"));
    if (close) LOG_INFO("Closing settings window");
    ImGui::Unindent(10.0f * s);
    // The box closes first, then the container around it.
    ImGui::EndChild();
    ImGui::EndChild();
    return close;
}

} // namespace Process
