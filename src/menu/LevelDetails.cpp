/*
 * Builds the panel beside a selected disc afresh each frame. The goal lines are measured first,
 * because the panel's size has to be known before its child window begins; the size and the disc's
 * position then decide where it stands, and only after that is anything drawn. The lock reason is
 * worked out once and shared by the height, the tooltip, the text under the button and the log, so
 * they cannot disagree. Pressing the button of an open level only files a request with the menu,
 * which starts the level in its own frame function.
 */
#include "menu/LevelDetails.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "gui/GuiScale.h"
#include "gui/HabitatRequirements.h"
#include "menu/MainMenuGUI.h"
#include "model/Campaign.h"
#include "serialization/EntityNames.h"
#include "text/FormattedTexts.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace Process {

// With s = 1, three goals and a widest line of 250, the panel is max(232, 280) = 280 wide and 21 *
// 3 + 119 = 182 high. For a disc at x = 900 in a window 1100 wide, left would be 950 and the right
// edge 1230, so the panel flips to 900 - 50 - 280 = 570 and leftOfDisc is set.
LevelDetailsPlace PlaceLevelDetails(vec2 disc, float widestGoal, int32_t goalCount, vec2 windowSize,
                                    bool narrowScreen, float s, float extraHeight) {
    LevelDetailsPlace place;
    place.width = std::max(232.0f * s, 30.0f * s + widestGoal);
    place.height = (21.0f * static_cast<float>(goalCount) + 119.0f) * s + extraHeight;
    place.left = disc.x + 50.0f * s;
    if (place.left + place.width > windowSize.x) {
        place.left = disc.x - 50.0f * s - place.width;
        place.leftOfDisc = true;
    }
    const float margin = narrowScreen ? 0.0f : 39.0f * s;
    // The order of the clamps is their priority, the last one winning. Continuing with height 182,
    // a disc at y = 700 and a wide window 800 high: 665 is pulled up to 800 - 182 - 39 = 579 to
    // keep the bottom margin. The next clamp holds the bottom edge at least 30 units below the
    // disc's centre (here top >= 548), even if that eats into the margin, and the final one keeps
    // the top edge inside the window.
    place.top = disc.y - 35.0f * s;
    place.top = std::min(place.top, windowSize.y - place.height - margin);
    place.top = std::max(place.top, disc.y - place.height + 30.0f * s);
    place.top = std::max(place.top, 0.0f);
    return place;
}

namespace {

// Widens `widest` and adds to `count` without resetting them, so one pair of variables can run
// through several goal lists. CalcTextSize measures in the current font, so the caller has to push
// the font before calling.
template <class Goal, class Name>
void MeasureGoals(const TreeGameState& state, const std::vector<Goal>& goals, Name name, float& widest,
                  int32_t& count) {
    for (const Goal& goal : goals) {
        const int32_t needed = RequiredCount(1, goal.countRatio);
        char key[64];
        // The callback needs the count because it picks between the singular and the plural text
        // key.
        name(goal, needed, key, sizeof key);
        const std::string line = FormatText<"requirement_no_progress_format">(state.localization, needed,
                                                                              state.localization.text(key));
        widest = std::max(widest, ImGui::CalcTextSize(line.c_str()).x);
        ++count;
    }
}

// The line under a locked level's button, light red on the dark panel.
constexpr ImU32 kLockedReasonColor = 0xFF7A7AFF;

} // namespace

// Texts exist here for one and for two prerequisites; a locked level with another number of them
// gives an empty text, which the panel treats as having no reason line.
std::string LockedLevelReason(const TreeGameState& state, const CampaignLevel& level) {
    if (level.isUnlocked(state.campaign)) return {};
    const auto nameOf = [&](size_t i) { return state.localization.text(level.prerequisites[i].c_str()); };
    if (level.prerequisites.size() == 1)
        return FormatText<"must_complete_goals_singular">(state.localization, nameOf(0));
    if (level.prerequisites.size() == 2)
        return FormatText<"must_complete_goals_plural">(state.localization, nameOf(0), nameOf(1));
    return {};
}

void ShowLevelDetails(MainMenuGUI& menu, vec2 disc, TreeGameState& state, CampaignLevel& level) {
    const float s = GuiScale(state);
    const HabitatRequirement& goals = level.info.requirements;
    float widest = 0.0f;
    int32_t count = 0;
    PushFontIndex(2);
    // Species and attributes use the bare name as the key for a count below 2 and add "_plural"
    // from 2 on. Statistics, further down, have a prefix and a suffix in both cases.
    const auto plainName = [](const char* name, int32_t needed, char* key, size_t size) {
        std::snprintf(key, size, needed < 2 ? "%s" : "%s_plural", name);
    };
    MeasureGoals(
        state, goals.species,
        [&](const SpeciesRatio& g, int32_t n, char* k, size_t z) {
            plainName(EntityTypeToString(g.type), n, k, z);
        },
        widest, count);
    MeasureGoals(
        state, goals.attributes,
        [&](const AttributeRatio& g, int32_t n, char* k, size_t z) {
            plainName(EntityAttributeToString(g.type), n, k, z);
        },
        widest, count);
    MeasureGoals(
        state, goals.statistics,
        [&](const StatisticRatio& g, int32_t n, char* k, size_t z) {
            std::snprintf(k, z, n < 2 ? "statistics_%s_singular" : "statistics_%s_plural",
                          StatisticTypeToString(g.type));
        },
        widest, count);
    ImGui::PopFont();

    const bool narrow = state.ui.narrowScreen;
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const ImVec2 windowSize = ImGui::GetWindowSize();
    // The disc arrives in screen pixels while the placement works relative to the menu window, so
    // the window's origin is taken off here and added back for the triangle at the end.
    const vec2 local(disc.x - windowPos.x, disc.y - windowPos.y);
    const bool unlocked = level.isUnlocked(state.campaign);
    // A locked level says under its grey button which levels open it, so a press on it is never silent.
    const std::string reason = LockedLevelReason(state, level);
    float reasonHeight = 0.0f;
    if (!reason.empty()) {
        PushFontIndex(2);
        // The reason's height goes into the placement, so the wrap width is needed before the
        // panel's width exists. This repeats the width formula of PlaceLevelDetails less the 15
        // units of padding on both sides; the two have to change together, or the text wraps to a
        // different number of lines than the height allows for.
        const float width = std::max(232.0f * s, 30.0f * s + widest) - 30.0f * s;
        reasonHeight = ImGui::CalcTextSize(reason.c_str(), nullptr, false, width).y + 8.0f * s;
        ImGui::PopFont();
    }
    const LevelDetailsPlace place =
        PlaceLevelDetails(local, widest, count, vec2(windowSize.x, windowSize.y), narrow, s, reasonHeight);
    const ImU32 background = narrow ? 0xFF323232 : 0xFF212121;

    ImGui::SetCursorPos(ImVec2(place.left, place.top));
    ImGui::BeginChild("Level Details", ImVec2(place.width, place.height), false,
                      ImGuiWindowFlags_NoScrollbar);
    // Inside BeginChild the window position is the panel's own, in screen pixels, which is what
    // the draw list expects.
    const ImVec2 panel = ImGui::GetWindowPos();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(panel, ImVec2(panel.x + place.width, panel.y + place.height), background,
                            5.0f * s);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Indent(15.0f * s);
    ImGui::PushTextWrapPos(place.width - 15.0f * s);

    const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    if (unlocked) {
        ImGui::PushStyleColor(ImGuiCol_Button, 0xFF2BB42Bu);
        // A touch screen has no resting pointer, so the hover colour equals the normal one there.
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, touch ? 0xFF2BB42Bu : 0xFF5AC85Au);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0xFF78E178u);
        ImGui::PushStyleColor(ImGuiCol_Text, 0xFFFFFFFFu);
    } else {
        // The same grey for all three states keeps a locked button from looking as if it responds.
        ImGui::PushStyleColor(ImGuiCol_Button, 0xFF787878u);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, 0xFF787878u);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0xFF787878u);
        ImGui::PushStyleColor(ImGuiCol_Text, 0xFFDCDCDCu);
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 9.0f * s);
    const char* label = state.localization.text(level.started && unlocked ? "resume_level" : "start_level");
    const bool pressed = FittedButton(label, ImVec2(place.width - 30.0f * s, 40.0f * s));
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    // The button stays a real button while locked, so a press is still reported; the two branches
    // below decide between the start request and the refusal sound.
    if (pressed && unlocked) {
        if (state.audio) state.audio->playBuild();
        LOG_INFO("Main menu: starting the level {:s} from its details", level.key);
        menu.requestLevelStart(level, false);
    }
    if (pressed && !unlocked) {
        if (state.audio) state.audio->playBuildLow();
        LOG_INFO("Main menu: the level {:s} is locked: {:s}", level.key, reason);
    }
    // IsItemHovered asks about the last item submitted, so this has to stay ahead of the spacing
    // and text that follow the button.
    if (!unlocked && ImGui::IsItemHovered()) {
        const std::string& tip = reason;
        PushFontIndex(5);
        ImGui::PushStyleColor(ImGuiCol_Text, 0xFFFFFFFFu);
        // A height of 0 lets the tooltip grow with its text, and the wrap position of 0 below
        // wraps at the fixed width set here.
        ImGui::SetNextWindowSize(ImVec2(220.0f * s, 0.0f));
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(tip.c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }

    if (!reason.empty()) {
        ImGui::Dummy(ImVec2(s, 2.0f * s));
        PushFontIndex(2);
        ImGui::PushStyleColor(ImGuiCol_Text, kLockedReasonColor);
        TextRecorded(reason);
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    ImGui::Dummy(ImVec2(1.0f, 8.0f));
    ShowHabitatRequirements(state, drawList, level.info, 1, RequirementsMode::Goals, false);
    ImGui::PopTextWrapPos();
    ImGui::EndChild();

    if (!narrow) {
        // After EndChild the current draw list is the menu window's again; drawn into the child,
        // the triangle would be clipped at the panel's edge.
        ImDrawList* menuList = ImGui::GetWindowDrawList();
        // With s = 1 and left = 950 for a disc at 900, the tip is at 930 and the base at 951. The
        // one unit of overlap hides a seam between triangle and panel.
        const float left = windowPos.x + place.left;
        if (!place.leftOfDisc)
            menuList->AddTriangleFilled(ImVec2(left - 20.0f * s, disc.y),
                                        ImVec2(left + s, disc.y - 20.0f * s),
                                        ImVec2(left + s, disc.y + 20.0f * s), background);
        else
            menuList->AddTriangleFilled(ImVec2(left + place.width + 20.0f * s, disc.y),
                                        ImVec2(left + place.width - s, disc.y + 20.0f * s),
                                        ImVec2(left + place.width - s, disc.y - 20.0f * s), background);
    }
}

} // namespace Process
