/*
 * Turns the game state into the texts, shading and lines drawn over the world in screen pixels.
 * Small functions that only read the state work out a value, such as a date, an altitude or a list
 * of hint keys, and the Draw functions place it. DrawReadoutsUnderMessages and DrawWorldGuides
 * call the other Draw functions in painting order, since later shapes in a draw list cover earlier
 * ones; the placement pointer is drawn by a call of its own. Some Draw functions also write to
 * state.ui, to record where a text ended or which hints were shown.
 */
#include "view/WorldReadouts.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/TouchScreen.h"
#include "serialization/EntityNames.h"
#include "text/FormattedTexts.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/OutlinedText.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace Process {

namespace {

// Days before each month in a year of 365 days, without a leap day. The 13th entry closes
// December, so month + 1 is a valid index for every month.
constexpr int kMonthStarts[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Each language orders the month and its day in its own way ("March 6", "6 mars", "3月6日"): one format
// per month, whose %d is the day.
using MonthDayText = std::string (*)(const Localization&, int);
// Indexed by MonthDay::month, so the order must stay January to December.
constexpr MonthDayText kMonthDayTexts[12] = {
    &FormatText<"date_january", int>, &FormatText<"date_february", int>, &FormatText<"date_march", int>,
    &FormatText<"date_april", int>,   &FormatText<"date_may", int>,      &FormatText<"date_june", int>,
    &FormatText<"date_july", int>,    &FormatText<"date_august", int>,   &FormatText<"date_september", int>,
    &FormatText<"date_october", int>, &FormatText<"date_november", int>, &FormatText<"date_december", int>};
constexpr ImU32 kBalancePointsColor = 0xFF3FE2FF;

float ScreenX(const TreeGameState& state, float worldX) {
    return state.worldToScreen(vec2(worldX, 0.0f)).x;
}

// The dashes scroll with the camera: the shift stays between -gap and gap, and the line reaches
// one gap past the view at both ends, so its ends never show. At height 1080 and scale 1, 108
// steps over 1122 pixels make a dash and its space about 20.8 pixels long, close to the 21 at
// which the shift wraps around.
void DashedVerticalLine(TreeGameState& state, ImDrawList* drawList, float x) {
    const float s = state.uiScale;
    const float gap = 21.0f * s;
    const float shift = std::fmod(state.world.cameraScale * state.world.cameraCenter.y, gap);
    const float height = state.viewSize.y;
    // The floor of 0 matters because converting a negative float to unsigned is undefined; 0 steps
    // draw nothing.
    const auto pieces = static_cast<unsigned>(std::max(0.0f, height * 0.1f / s));
    AddDashedLine(drawList, ImVec2(x, -gap - shift), ImVec2(x, height + gap - shift),
                  ColorToU32(state.parameters.game.colors.lockedChunkDash), 2.0f * s, pieces, 1, 1);
}

} // namespace

MonthDay MonthAndDay(int dayOfYear) {
    // The first month whose successor starts after the day wins. Day 59 is not below 31 or 59 but
    // is below 90, so it gives month 2, day 0: March 1. Negative days match no month and fall
    // through to (0, 0).
    for (int month = 0; month < 12; ++month)
        if (dayOfYear >= 0 && dayOfYear < kMonthStarts[month + 1])
            return {month, dayOfYear - kMonthStarts[month]};
    return {};
}

// Each season includes its start and excludes its end. Winter is whatever the three ranges leave,
// which lets it run across the turn of the year: with ascending starts, from winterStart on and
// again before springStart.
const char* SeasonKey(const TreeGameState& state, float phase) {
    if (state.springStart <= phase && phase < state.summerStart) return "season_spring";
    if (phase >= state.summerStart && phase < state.fallStart) return "season_summer";
    if (phase >= state.fallStart && phase < state.winterStart) return "season_fall";
    return "season_winter";
}

std::string DateText(const TreeGameState& state) {
    const Localization& texts = state.localization;
    // The phase is a fraction of the year: 0.5 gives 182.5, floored to day 182, which is month 6,
    // day 1. Year and day count from 0 here and get 1 added for display, so this reads as July 2.
    const MonthDay date = MonthAndDay(static_cast<int>(std::floor(state.yearPhase * 365.0f)));
    const std::string year = FormatText<"year_number">(texts, state.yearNumber + 1);
    const std::string day = kMonthDayTexts[date.month](texts, date.day + 1);
    char line[256];
    // A long translation is cut at the buffer's end instead of running over it, and the line is
    // still zero-terminated.
    std::snprintf(line, sizeof line, "%s, %s, %s", year.c_str(),
                  texts.text(SeasonKey(state, state.yearPhase)), day.c_str());
    return std::string(CutUtf8(line, 63));
}

int BalancePointsShown(const TreeGameState& state) {
    return state.world.settings.infiniteBp ? 99999999 : state.world.balancePoints;
}

// Asks three sources in turn: the species selected in the world, then the plant and then the
// animal chosen in the open panel. The first one that is set decides, even if its index has no
// entry; the later ones are then not asked.
float GuideAltitude(TreeGameState& state) {
    const GameWorld& world = state.world;
    const auto& plants = state.parameters.plantParameters();
    const auto& animals = state.parameters.animalParameters();
    // An index outside the list gives null, which the callers below turn into no guide.
    auto entry = [](const std::vector<EntityInfo*>& list, int32_t index) -> const EntityInfo* {
        return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[index] : nullptr;
    };
    if (world.selectedSpeciesIndex != -1) {
        const EntityInfo* species = entry(plants, world.selectedSpeciesIndex);
        return species ? species->requirements.minAltitude : -FLT_MAX;
    }
    const UIState& ui = state.ui;
    if (ui.openPanel == OpenPanel::Plants && ui.selectedPlantIndex != -1) {
        const EntityInfo* plant = entry(plants, ui.selectedPlantIndex);
        return plant ? plant->requirements.minAltitude : -FLT_MAX;
    }
    if (ui.openPanel == OpenPanel::Animals && ui.selectedAnimalIndex != -1) {
        const EntityInfo* animal = entry(animals, ui.selectedAnimalIndex);
        // An animal has its altitude among its statistics needs. Without such an entry the "no
        // guide" value stays; with several, the last one counts.
        float altitude = -FLT_MAX;
        if (animal)
            for (const StatisticRatio& need : animal->requirements.statistics)
                if (need.type == StatisticType::Altitude) altitude = static_cast<float>(need.countRatio.x);
        return altitude;
    }
    return -FLT_MAX;
}

ImU32 PlacementPointerColor(const DrawState& state) {
    const bool birch = state.hoveredType == EntityType::Birch || state.hoveredType == EntityType::MountainBirch;
    // `onBranch` is set for a branch above the ground; a root is drawn in the soil's colours.
    return birch && state.placementTarget.onBranch ? 0xFF3C3C3C : 0xFFFFFFFF;
}

void DrawPlacementPointer(const DrawState& state, ImDrawList* drawList) {
    if (!state.placementTarget.found || state.inputDisabled) return;
    const float s = state.uiScale;
    const vec2 p = state.worldToScreen(state.placementTarget.point);
    // Two world units across, but never smaller than two interface pixels, so it stays in sight when
    // the view is zoomed far out.
    const float radius = std::max(2.0f * state.world.cameraScale, 2.0f * s);
    drawList->AddCircleFilled(ImVec2(p.x, p.y), radius, PlacementPointerColor(state));
    // The dot is drawn for any target found; the arrow only when a ground tool is selected and the
    // ground itself is hovered.
    if (state.hoveredType != EntityType::Ground || !state.isGroundToolSelected()) return;
    // The ground tools point where the ground will go: up above the point, or down below it.
    const float up = state.isEntityTypeSelected(EntityType::RaiseGround) ? -1.0f : 1.0f;
    // Screen y grows downward, so -1 points up. Raising at p.y = 300 and scale 1 puts the tip at
    // 250, the head's base at 260 and the shaft from 259 to 279; the one pixel of overlap leaves
    // no seam between head and shaft.
    const ImVec2 tip(p.x, p.y + up * 50.0f * s);
    drawList->AddTriangleFilled(tip, ImVec2(tip.x + 10.0f * s, tip.y - up * 10.0f * s),
                                ImVec2(tip.x - 10.0f * s, tip.y - up * 10.0f * s), IM_COL32_WHITE);
    const ImVec2 a(tip.x - 3.0f * s, tip.y - up * 9.0f * s);
    const ImVec2 b(tip.x + 3.0f * s, tip.y - up * 29.0f * s);
    // The shaft's two ends swap places with the direction, so they are sorted to pass the upper
    // corner first.
    drawList->AddRectFilled(ImVec2(a.x, std::min(a.y, b.y)), ImVec2(b.x, std::max(a.y, b.y)), IM_COL32_WHITE);
}

// The unlocked land runs from -west to east chunk widths around world x = 0. On each side the
// first locked chunk gets the near colour and everything beyond it the far colour. With 2 chunks
// unlocked in the west and a width of 100, the borders stand at -200 and -300.
void DrawLockedChunks(TreeGameState& state, ImDrawList* drawList) {
    const float width = state.parameters.game.chunkWidth;
    const float west = static_cast<float>(state.world.unlockedChunksWest);
    const float east = static_cast<float>(state.world.unlockedChunksEast);
    const ImU32 near = ColorToU32(state.parameters.game.colors.lockedChunk);
    const ImU32 far = ColorToU32(state.parameters.game.colors.lockedChunkFar);
    const float height = state.viewSize.y;
    const float xA = ScreenX(state, -west * width);
    const float xB = ScreenX(state, (-west - 1.0f) * width);
    // No check for borders outside the view is needed: if xB is negative, this rectangle lies
    // wholly left of the screen, and the one at xD behaves the same on the right.
    drawList->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(xB, height), far);
    drawList->AddRectFilled(ImVec2(xB, 0.0f), ImVec2(xA, height), near);
    DashedVerticalLine(state, drawList, xA);
    DashedVerticalLine(state, drawList, xB);
    const float xC = ScreenX(state, east * width);
    const float xD = ScreenX(state, (east + 1.0f) * width);
    drawList->AddRectFilled(ImVec2(xC, 0.0f), ImVec2(xD, height), near);
    drawList->AddRectFilled(ImVec2(xD, 0.0f), ImVec2(state.viewSize.x, height), far);
    DashedVerticalLine(state, drawList, xC);
    DashedVerticalLine(state, drawList, xD);
}

void DrawDateText(TreeGameState& state, ImDrawList* drawList, ImVec2 position) {
    const std::string date = DateText(state);
    AddTextRecorded(drawList, position, IM_COL32_WHITE, date);
    // Measured with the font current at the call, the same one the text was just drawn with, so
    // the recorded corner fits it.
    const ImVec2 size = ImGui::CalcTextSize(date.c_str());
    state.ui.dateReadoutCorner = vec2(position.x + size.x, position.y + size.y);
}

// Draws into the current window's list rather than one handed in, so it must be called between
// that window's Begin and End.
void DrawBalancePointsText(TreeGameState& state, ImVec2 position) {
    const float s = state.uiScale;
    const Localization& texts = state.localization;
    const std::string line = FormatText<"bp_amount_format">(texts, BalancePointsShown(state));
    const ImVec2 size = ImGui::CalcTextSize(line.c_str());
    AddTextRecorded(ImGui::GetWindowDrawList(), position, kBalancePointsColor, line.c_str());
    // Set before the early returns below, so the anchor follows the text whether or not the mouse
    // is over it.
    state.ui.bpReadoutAnchor = vec2(position.x + size.x, position.y + size.y * 0.5f);

    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool overText = mouse.x >= position.x && mouse.x <= position.x + size.x && mouse.y >= position.y &&
                          mouse.y <= position.y + size.y;
    if (!ImGui::IsWindowHovered() || !overText) return;
    int total = 0;
    // Static only to keep its memory between frames; it is emptied before each use.
    static std::vector<std::pair<EntityType, int>> earners;
    earners.clear();
    int largest = 0;
    for (const auto& [type, stats] : state.world.entityStats) {
        // Losses count in the total but get no bar: +30 and -10 give a total of 20 and a single
        // row.
        total += stats.bpLastYear;
        if (stats.bpLastYear > 0) {
            earners.emplace_back(type, stats.bpLastYear);
            largest = std::max(largest, stats.bpLastYear);
        }
    }
    // Also keeps the division by `largest` below away from zero.
    if (total <= 0 || largest <= 0) return;
    // Biggest earner first. Equal amounts are ordered by type, as std::sort promises no order
    // among equals.
    std::sort(earners.begin(), earners.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    ImGui::SetNextWindowSize(ImVec2(260.0f * s, 0.0f));
    ImGui::BeginTooltip();
    PushFontIndex(5);
    TextRecorded(FormatText<"bp_per_year_format">(texts, total));
    ImGui::PopFont();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 2.0f * s);
    PushFontIndex(2);
    for (const auto& [type, amount] : earners) {
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        // Bar lengths are relative to the biggest earner, which gets 249 interface pixels; 25
        // against a largest of 100 gets 62.25. The bar goes in before the text so that the text
        // lies on top, and drawing it does not move the cursor.
        ImGui::GetWindowDrawList()->AddRectFilled(
            ImVec2(corner.x - 2.0f * s, corner.y),
            ImVec2(corner.x - 2.0f * s +
                       static_cast<float>(amount) * 249.0f * s / static_cast<float>(largest),
                   corner.y + 18.0f * s),
            0xFF21A021);
        TextRecorded(
            FormatText<"bp_amount_with_prefix">(texts, texts.text(EntityTypeToString(type)), amount));
    }
    ImGui::PopFont();
    ImGui::EndTooltip();
}

void DrawAltitudeGuide(TreeGameState& state, ImDrawList* drawList) {
    const float altitude = GuideAltitude(state);
    // An exact comparison is right here, as GuideAltitude returns this very constant for "none".
    if (altitude == -FLT_MAX) return;
    // A metre is 100 world units and up is negative y, so 12 m lies at y = -1200.
    const float y = state.worldToScreen(vec2(0.0f, -100.0f * altitude)).y;
    if (y < 0.0f || y > state.viewSize.y) return;
    const float s = state.uiScale;
    char line[64];
    std::snprintf(line, sizeof line, "%d m", static_cast<int>(altitude));
    AddTextRecorded(drawList, ImVec2(12.0f * s, y - 25.0f * s), IM_COL32_WHITE, line);
    drawList->AddLine(ImVec2(ImGui::GetWindowWidth(), y), ImVec2(0.0f, y), 0x80FFFFFF, s);
}

// The three tutorial hints exclude one another through hasPlacedPlant and hasMovedCamera, so at
// most one of them joins the bark beetle hint. The keys are string literals, so the pointers stay
// valid after the call.
std::vector<const char*> WorldHintKeys(TreeGameState& state, bool touch) {
    const UserSettings& settings = state.settings;
    const bool tutorial = !state.world.disableTutorial;
    const int32_t species = state.world.selectedSpeciesIndex;
    const auto& plants = state.parameters.plantParameters();
    // The range test must come before the lookup, as the index can be -1 for no selection. The
    // eraser sits in the plant list too but places nothing.
    const bool holdsPlant = species >= 0 && species < static_cast<int32_t>(plants.size()) &&
                            plants[static_cast<size_t>(species)]->type != EntityType::Eraser;
    std::vector<const char*> keys;
    if (holdsPlant && !settings.hasPlacedPlant && tutorial)
        keys.push_back(touch ? "place_on_ground_touch" : "place_on_ground");
    if (settings.hasPlacedPlant && !settings.hasMovedCamera && tutorial)
        keys.push_back(touch ? "move_camera_touch" : "move_camera");
    if (state.isEntityTypeSelected(EntityType::BarkBeetleSwarm) && !settings.hasUsedBarkBeetleSwarm)
        keys.push_back("bark_beetle_swarm_info");
    if (settings.hasPlacedPlant && settings.hasMovedCamera && !settings.hasZoomedCamera && tutorial)
        keys.push_back(touch ? "zoom_camera_touch" : "zoom_camera");
    return keys;
}

void DrawWorldHints(TreeGameState& state, ImDrawList* drawList) {
    const std::vector<const char*> keys = WorldHintKeys(state, TouchScreen());
    std::string shown;
    for (const char* key : keys)
        shown += shown.empty() ? key : std::string(" ") + key;
    // Logs only when the set of hints changes, not every frame. An empty set is stored as well, so
    // a hint that goes away and comes back is logged again.
    if (shown != state.ui.shownHints) {
        if (!shown.empty()) LOG_INFO("Showing the hints: {:s}", shown);
        state.ui.shownHints = shown;
    }
    if (keys.empty()) return;
    const float s = state.uiScale;
    const float width = ImGui::GetWindowWidth();
    // Wrapped on a narrow view; outlined, as they stand over sky and ground alike.
    const float wrap = std::min(width - 40.0f * s, 720.0f * s);
    // Below the interface's own hint bubble when one shows (its bottom from the last frame), so the two
    // narrators never write over each other.
    float y = std::max(ImGui::GetWindowHeight() * 0.2f,
                       state.ui.hintBubbleBottom > 0.0f
                           ? state.ui.hintBubbleBottom - ImGui::GetWindowPos().y + 12.0f * s
                           : 0.0f);
    // With a window 1000 high at the top of the screen, y starts at 200; a bubble ending at 250
    // moves it to 262 at scale 1.
    for (const char* key : keys) {
        const char* text = state.localization.text(key);
        RecordMissingCodepoints(ImGui::GetFont(), text);
        // Measured with the same wrap width as it is drawn with; otherwise the centring and the
        // step to the next hint would be off.
        const ImVec2 size = ImGui::CalcTextSize(text, nullptr, false, wrap);
        AddOutlinedText(drawList, ImVec2(width * 0.5f - size.x * 0.5f, y), IM_COL32_WHITE, text, s, wrap);
        // Two hints at once stand one under the other.
        y += size.y + 8.0f * s;
    }
}

// The chunk shading goes first so that the date and the points stay readable on top of it.
void DrawReadoutsUnderMessages(TreeGameState& state, ImDrawList* drawList) {
    const float s = state.uiScale;
    // The main menu's background world is no forest to expand: its chunk borders would stand as dashed
    // lines at the screen's edges over the menu.
    if (!state.showMainMenu) DrawLockedChunks(state, drawList);
    if (!state.inputDisabled) {
        DrawDateText(state, drawList, ImVec2(15.0f * s, 15.0f * s));
        DrawBalancePointsText(state, ImVec2(15.0f * s, 37.0f * s));
    }
}

// The altitude guide does not depend on inputDisabled; only the hints do.
void DrawWorldGuides(TreeGameState& state, ImDrawList* drawList) {
    if (!state.inputDisabled) DrawWorldHints(state, drawList);
    DrawAltitudeGuide(state, drawList);
}

} // namespace Process
