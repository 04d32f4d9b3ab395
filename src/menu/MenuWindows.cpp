/*
 * Draws the menu's small windows, one frame per call, and tells the caller when the player wants
 * one closed. Each window opens a container child and a box child inside it, fills the box, and
 * must end both again in the same frame. The crash report and the licences share a pair of begin
 * and end helpers, while the congratulation and the notice share one text box. Texts shipped as
 * files are read once into a map that lives across frames. Closing the crash report or the notice
 * also clears its text in the state.
 */
#include "menu/MenuWindows.h"

#include "app/AppRunner.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/interface/InfoPopup.h"
#include "gui/GuiScale.h"
#include "gui/TextWithLinks.h"
#include "gui/WindowFrames.h"
#include "menu/MainMenuGUI.h"
#include "serialization/SaveDocument.h"
#include "view/Keys.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <map>
#include <string>

namespace Process {

namespace {

const char* MenuText(const TreeGameState& state, const char* key) {
    return state.localization.text(key);
}

// Kept in a std::map because AssetTextOnce hands out references into it: adding another text does
// not move the ones already stored.
std::map<std::string, std::string>& AssetTexts() {
    static std::map<std::string, std::string> texts;
    WILDMERE_PROCESS_RESET("the menu's asset texts", [] { texts.clear(); });
    return texts;
}

// A box centred in the container that leaves `m` around it, at most `maxWidth` wide.
ImVec2 CentredBoxCorner(ImVec2 boxSize) {
    // The container must be the current window when this runs, since its position and size are
    // what the box is centred in. A container 1000 wide at x 0 and a box 400 wide give a corner at
    // x 300.
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    return ImVec2(origin.x + size.x * 0.5f - boxSize.x * 0.5f, origin.y + size.y * 0.5f - boxSize.y * 0.5f);
}

// The long-text windows (crash report, licences): a dimmed container that closes on a click outside, a
// tall box with a title, an optional explanation and the text in a scrolling inset. Returns whether the
// container was clicked outside the box; the caller adds its buttons and ends both children.
bool BeginLongTextWindow(TreeGameState& state, const char* containerId, const char* boxId, float maxWidth,
                         const char* titleKey, const char* infoKey, const char* contentId,
                         const std::string& content, float bottomReserve) {
    const float s = GuiScale(state);
    const float m = 20.0f * s;
    BeginWindowContainer(containerId, true);
    const bool clickedOutside = ContainerClickedOutside();
    const ImVec2 host = ImGui::GetWindowSize();
    // Half of `m` stays free on each side. At scale 1, a host of 1200 by 800 and a limit of 1024
    // give a box of 1024 by 780.
    const ImVec2 boxSize(std::min(host.x - m, maxWidth * s), host.y - m);
    BeginWindowBox(boxId, CentredBoxCorner(boxSize), boxSize, 0, s);
    PushFontIndex(3);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    // EndLongTextWindow takes this indent back with the same 20 units, so the two values must
    // change together.
    ImGui::Indent(m);
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - m);
    TitleWithUnderline(MenuText(state, titleKey), s, true);
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    if (infoKey) {
        TextRecorded(MenuText(state, infoKey));
        ImGui::Dummy(ImVec2(s, 10.0f * s));
    }
    ImGui::PopTextWrapPos();
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    // The inset takes the height left under the cursor less the room for the caller's buttons, and
    // never less than 40 units. With a box 780 high, the cursor at 100 and a reserve of 90 it
    // becomes 590 high. The 40 units off the width are the 20 unit margin on both sides.
    const ImVec2 insetSize(
        ImGui::GetWindowWidth() - 40.0f * s,
        std::max(ImGui::GetWindowHeight() - ImGui::GetCursorPosY() - bottomReserve * s, 40.0f * s));
    BeginWindowBox(contentId, corner, insetSize, ImGuiWindowFlags_HorizontalScrollbar, 0.0f,
                   kWindowInsetColor);
    PushFontIndex(7);
    // No wrap position is set inside the inset, so long lines run on and are reached with the
    // horizontal scrollbar.
    TextRecorded(content);
    ImGui::PopFont();
    // Ends the inset only. The box and its container stay open for the caller's buttons until
    // EndLongTextWindow.
    ImGui::EndChild();
    return clickedOutside;
}

// Closes what BeginLongTextWindow left open, the box first and then the container. It needs the
// same scale, or the indent would not be undone exactly.
void EndLongTextWindow(float s) {
    ImGui::Unindent(20.0f * s);
    ImGui::EndChild();
    ImGui::EndChild();
}

} // namespace

// The returned reference stays valid until the texts are forgotten. A failed read is stored as
// well, which keeps later frames from trying the file and logging again.
const std::string& AssetTextOnce(const std::string& name) {
    auto& texts = AssetTexts();
    if (const auto found = texts.find(name); found != texts.end()) return found->second;
    std::string text;
    const std::string error = ReadFileToString(AssetFolder() + name, text);
    if (!error.empty()) LOG_ERROR("Failed to read '{:s}': {:s}; the window shows no text", name, error);
    return texts.emplace(name, std::move(text)).first->second;
}

void ForgetAssetTexts() {
    AssetTexts().clear();
}

void CopyCrashLogToClipboard(const TreeGameState& state) {
    ImGui::SetClipboardText(state._previousCrashLog.c_str());
    LOG_INFO("Copied the previous crash log to the clipboard");
}

bool ShowCrashReportWindow(MainMenuGUI&, TreeGameState& state) {
    const float s = GuiScale(state);
    bool close = BeginLongTextWindow(state, "Crash Report Container", "Crash Report", 1024.0f, "crash_report",
                                     "crash_report_info", "crash_content", state._previousCrashLog, 90.0f);
    // Either modifier works, so the shortcut fits keyboards with a Control or a Command key.
    const bool shortcut = (CtrlHeld() || SuperHeld()) && KeyPressedOrRepeated(Key::C);
    if (ImGui::Button(MenuText(state, "copy_to_clipboard")) || shortcut) CopyCrashLogToClipboard(state);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    if (ImGui::Button(MenuText(state, "close"))) close = true;
    EndLongTextWindow(s);
    // Cleared only after the frame is drawn and a copy asked for in this frame has been made,
    // since both read this string.
    if (close) state._previousCrashLog.clear();
    return close;
}

bool ShowOpenSourceLicensesWindow(MainMenuGUI&, TreeGameState& state) {
    const float s = GuiScale(state);
    bool close = BeginLongTextWindow(state, "Open Source Licenses Container", "Open Source Licenses", 800.0f,
                                     "open_source_licenses", nullptr, "open_source_licenses_content",
                                     AssetTextOnce("open_source_licenses.txt"), 60.0f);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    if (ImGui::Button(MenuText(state, "close"))) close = true;
    EndLongTextWindow(s);
    if (close) LOG_INFO("Closing the open source licences window");
    return close;
}

std::string PlaytestersText(const Localization& texts, const std::string& file) {
    std::string text = texts.text("playtesters_note");
    bool first = true;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find('\n', start);
        // The last line may lack a line break; it then runs to the end of the file.
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(start, end - start);
        start = end + 1;
        // Trimming comes before the test for an empty line, so Windows line ends and lines of
        // spaces are dropped too. Leading spaces stay, so a '#' after a space does not make a
        // comment.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // An empty line parts the note from the first name, and later names follow on the next
        // line. A file with A, a '#' line, an empty line and B gives the note, an empty line, A,
        // then B.
        text += first ? "\n\n" : "\n";
        text += line;
        first = false;
    }
    return text;
}

bool ShowCreditsWindow(MainMenuGUI& menu, TreeGameState& state) {
    const float s = GuiScale(state);
    const float width = 270.0f * s;
    const float margin = 10.0f * s;
    const float textHeight =
        ImGui::CalcTextSize(MenuText(state, "credits_details"), nullptr, false, width - 2.0f * margin).y;
    const ImVec2 size(width, 120.0f * s + textHeight);
    BeginWindowContainer("Credits Container", false);
    BeginWindowBox("Credits", BoxBesideMenuEntries(state.ui, size, s), size, ImGuiWindowFlags_NoScrollbar, s);
    ImGui::Dummy(ImVec2(s, margin));
    ImGui::Indent(margin);
    ImGui::PushTextWrapPos(width - margin);
    const std::string playtesters = PlaytestersText(state.localization, AssetTextOnce("playtesters.txt"));
    TextWithLinks(state, "credits_details", playtesters.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(s, margin));
    bool close = false;
    if (ImGui::Button(MenuText(state, "open_source_licenses"))) {
        LOG_INFO("Main menu: Clicked Open Source Licenses");
        // The credits ask to be closed in the same frame, so the licences take their place instead
        // of lying over them.
        menu.licensesWindowOpen = true;
        close = true;
    }
    ImGui::Dummy(ImVec2(s, margin));
    if (ImGui::Button(MenuText(state, "close"))) close = true;
    ImGui::Unindent(margin);
    ImGui::EndChild();
    ImGui::EndChild();
    return close;
}

namespace {

// A centred box of wrapped text `width` wide (at scale 1) with a close button under it; true when the
// button was pressed. With `portrait` the bubble's portrait stands beside the box.
bool ShowTextBox(TreeGameState& state, const char* name, const char* text, float width, bool portrait) {
    const float s = GuiScale(state);
    // The text is measured at the width it will wrap to: the 15 unit indent and the 15 units kept
    // free on the right make the 30 taken off. A box 280 wide wraps its text at 250. The other 70
    // units are for the gaps and the button.
    const ImVec2 size(width * s,
                      70.0f * s + ImGui::CalcTextSize(text, nullptr, false, (width - 30.0f) * s).y);
    const std::string container = std::string(name) + " Container";
    BeginWindowContainer(container.c_str(), true);
    const ImVec2 corner = CentredBoxCorner(size);
    BeginWindowBox(name, corner, size, ImGuiWindowFlags_NoScrollbar, s);
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    ImGui::Indent(15.0f * s);
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 15.0f * s);
    TextRecorded(text);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    const bool close = ImGui::Button(MenuText(state, "close"));
    ImGui::Unindent(15.0f * s);
    ImGui::EndChild();
    // Drawn between the two EndChild calls, so that the container is the current window and the
    // portrait can stand outside the box.
    if (portrait)
        DrawPortraitBubble(state, kWindowBoxColor, vec2(corner.x, corner.y),
                           vec2(corner.x + size.x, corner.y + size.y), false, false);
    ImGui::EndChild();
    return close;
}

} // namespace

bool ShowCampaignCompleteWindow(MainMenuGUI&, TreeGameState& state) {
    return ShowTextBox(state, "Campaign Complete Window", MenuText(state, "campaign_complete_info"), 280.0f,
                       true);
}

bool ShowNoticeWindow(MainMenuGUI&, TreeGameState& state) {
    const bool close = ShowTextBox(state, "Notice Window", state.menuNotice.c_str(), 320.0f, false);
    // The box has drawn from this string's buffer, so it is cleared only after the call has
    // returned.
    if (close) {
        LOG_INFO("Main menu: closed the notice");
        state.menuNotice.clear();
    }
    return close;
}

} // namespace Process
