/*
 * Draws the details of the selected plant or animal beside its list, anew each frame.
 * ShowDetailsWindow picks a tab from `ui.detailsTab`, the tab's function draws its content and
 * reports its rectangle, and the tab bar is then placed at the right edge of that rectangle.
 * DetailsTabsFor decides which tabs the kind has, and a stored tab outside that set falls back to
 * population. ShowStepTab builds a whole buying tab from the shared parts: frame, purchase button,
 * message, needs row and give-back button. Most of this reads the selected index through
 * SelectedDetailsKind, which asserts that it is valid, so a kind must be selected before
 * ShowDetailsWindow is called.
 */
#include "gui/DetailsWindow.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "gui/AnimalDetails.h"
#include "gui/BehaviorTab.h"
#include "gui/ButtonColors.h"
#include "gui/GuiScale.h"
#include "gui/HabitatRequirements.h"
#include "gui/InformationTab.h"
#include "gui/PanelColors.h"
#include "gui/PlantDetails.h"
#include "gui/ReproductionTab.h"
#include "gui/StatisticsColumn.h"
#include "gui/TouchScreen.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"
#include "view/Keys.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

constexpr const char* kHuntingGroundsLevel = "level_hunting_grounds";

// ImGui keeps the squared largest distance since the press, so the threshold is squared too. With
// a threshold of 6, a press that strayed 7 pixels counts as a drag (36 < 49) even if it came back.
// Index 0 is the left button.
bool PressWasADrag() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.MouseDragThreshold * io.MouseDragThreshold < io.MouseDragMaxDistanceSqr[0];
}

// These kinds get the behaviour tab by type, not by attribute. Each has its own case in
// BehaviorIcon; a kind added here without one, and without a predator or fertilizer attribute,
// would get a tab with no icon.
bool IsWorker(EntityType type) {
    using T = EntityType;
    return type == T::Chaffinch || type == T::Vole || type == T::Beaver || type == T::WildBoar ||
           type == T::Woodpecker || type == T::Badger;
}

// The same word serves as the localization key of the tooltip and as the tab's name in the log.
const char* TabTooltipKey(DetailsTab tab) {
    switch (tab) {
    case DetailsTab::Population:
        return "population";
    case DetailsTab::Reproduction:
        return "reproduction";
    case DetailsTab::Behavior:
        return "behavior";
    case DetailsTab::Information:
        return "information";
    case DetailsTab::Statistics:
        return "statistics";
    }
    return "";
}

// The behaviour tab's icon: what the kind does by itself.
const char* BehaviorIcon(const EntityInfo& info, float& scale, float& dy) {
    using T = EntityType;
    scale = 1.0f;
    dy = 5.0f;
    // Tested before the predator attribute, so a kind with both shows the fertilizer icon. This is
    // the one case that changes the default size and offset.
    if (info.hasAttribute(EntityAttribute::Fertilizer)) {
        scale = 0.85f;
        dy = 7.0f;
        return info.type == T::WoodGrouse ? "\uEF4C" : "\uEF46";
    }
    if (info.hasAttribute(EntityAttribute::Predator)) return "\uEF45";
    switch (info.type) {
    case T::Beaver:
        return "\uEF47";
    case T::Woodpecker:
    case T::Badger:
        return "\uEF48";
    case T::Vole:
        return "\uEF49";
    case T::WildBoar:
        return "\uEF4A";
    case T::Chaffinch:
        return "\uEF4C";
    default:
        return nullptr;
    }
}

// `corner` is the tab's top-left in screen pixels, while the offsets are in interface units and
// are multiplied by `s`.
void DrawTabIcon(ImDrawList* drawList, DetailsTab tab, const EntityInfo& info, ImVec2 corner, float s) {
    const auto text = [&](int font, float scale, float dx, float dy, const char* glyph) {
        // The font is pushed so that GetFont and GetFontSize answer for it; the size of the icon
        // is then a fraction of that font's own size.
        PushFontIndex(font);
        ImFont* f = ImGui::GetFont();
        drawList->AddText(f, ImGui::GetFontSize() * scale, ImVec2(corner.x + dx * s, corner.y + dy * s),
                          IM_COL32_WHITE, glyph);
        ImGui::PopFont();
    };
    switch (tab) {
    case DetailsTab::Population:
        return text(4, 1.0f, 10.0f, 6.0f, "\uEF43");
    case DetailsTab::Reproduction:
        // One glyph drawn twice, large and then small to its lower right.
        text(4, 0.68f, 8.0f, 7.0f, "\uEF44");
        return text(4, 0.4f, 19.0f, 19.0f, "\uEF44");
    case DetailsTab::Behavior: {
        float scale = 1.0f;
        float dy = 5.0f;
        // A null glyph leaves the tab blank but still usable.
        if (const char* glyph = BehaviorIcon(info, scale, dy)) text(4, scale, 7.0f, dy, glyph);
        return;
    }
    case DetailsTab::Information:
        return text(3, 1.0f, 16.0f, 2.0f, "i");
    case DetailsTab::Statistics:
        return text(4, 1.0f, 8.0f, 5.0f, "\uEF4B");
    }
}

} // namespace

EntityInfo& SelectedDetailsKind(TreeGameState& state) {
    if (DetailsShowAnAnimal(state)) {
        const auto& entityInfos = state.parameters.animalParameters();
        GAME_ASSERT(state.ui.selectedAnimalIndex >= 0 &&
                    state.ui.selectedAnimalIndex < (int)entityInfos.size());
        return *entityInfos[static_cast<std::size_t>(state.ui.selectedAnimalIndex)];
    }
    const auto& entityInfos = state.parameters.plantParameters();
    GAME_ASSERT(state.ui.selectedPlantIndex >= 0 && state.ui.selectedPlantIndex < (int)entityInfos.size());
    return *entityInfos[static_cast<std::size_t>(state.ui.selectedPlantIndex)];
}

// Anything other than the animal panel counts as the plant side, so with the tools panel open
// SelectedDetailsKind would read the plant index.
bool DetailsShowAnAnimal(const TreeGameState& state) {
    return state.ui.openPanel == OpenPanel::Animals;
}

// A kind with nothing unlocked gets only population and information. An animal is also given the
// longer set when its yearly reproduction is not zero: unlocked 0 with reproduction 2 still shows
// every tab it can have. In the longer sets reproduction is the second entry, and the tutorial
// arrow in ShowEntityDetailsTabs relies on that place.
std::vector<DetailsTab> DetailsTabsFor(TreeGameState& state) {
    using D = DetailsTab;
    const EntityInfo& info = SelectedDetailsKind(state);
    const bool predator = info.hasAttribute(EntityAttribute::Predator);
    std::vector<DetailsTab> tabs;
    if (DetailsShowAnAnimal(state)) {
        const bool behaves =
            predator || info.hasAttribute(EntityAttribute::Fertilizer) || IsWorker(info.type);
        if (info.dynamicInfo.unlockedCount == 0 && info.dynamicInfo.reproductionPerYear == 0)
            tabs = {D::Population, D::Information};
        else if (behaves)
            tabs = {D::Population, D::Reproduction, D::Behavior, D::Information, D::Statistics};
        else
            tabs = {D::Population, D::Reproduction, D::Information, D::Statistics};
    } else if (info.dynamicInfo.unlockedCount == 0) {
        tabs = {D::Population, D::Information};
    } else if (predator) {
        tabs = {D::Population, D::Reproduction, D::Behavior, D::Information, D::Statistics};
    } else {
        tabs = {D::Population, D::Reproduction, D::Information, D::Statistics};
    }
    return tabs;
}

// Take s = 1, height 246, host 720 and margin 39. An anchor at 300 gives 265, which is 35 above
// it. An anchor at 600 is held by the margin at 435. An anchor at 700 would also give 435, but the
// lower bound 700 − 246 + 30 = 484 wins: the window runs past the host's bottom so that the
// pointer, 20 to either side of the anchor, still meets its edge.
float DetailsWindowTop(float anchorY, float height, float hostHeight, float margin, float s) {
    return std::max(0.0f, std::max(anchorY - height + 30.0f * s,
                                   std::min(anchorY - 35.0f * s, hostHeight - height - margin)));
}

// `height` is in interface units, while `position` and `size` come back in pixels. They are filled
// before the child opens, so the caller can place the tab bar after the frame has closed.
DetailsWindow::DetailsWindow(TreeGameState& state, const char* id, ImVec2 anchor, float height,
                             ImVec2& position, ImVec2& size, bool scrolls)
    : _state(state), _anchor(anchor) {
    const float s = GuiScale(state);
    UIState& ui = state.ui;
    const float h = height * s;
    const float w = 232.0f * s;
    const float margin = ui.narrowScreen ? 0.0f : 39.0f * s;
    const float x = anchor.x + 24.0f * s;
    // The child has not begun yet, so GetWindowHeight is still the host's height.
    const float y = DetailsWindowTop(anchor.y, h, ImGui::GetWindowHeight(), margin, s);
    _position = position = ImVec2(x, y);
    size = ImVec2(w, h);
    // The pixel height and the focus below are stored separately for the two panels, so drawing
    // one leaves the other's values alone.
    const bool animal = DetailsShowAnAnimal(state);
    (animal ? ui.animalDetailsHeight : ui.plantDetailsHeight) = h;
    _background = ui.narrowScreen ? 0xFF323232 : 0xFF212121;
    // Taken before BeginChild, after which GetWindowDrawList returns the child's list. The
    // destructor needs the host's list because the pointer lies outside the child, where the
    // child's clipping would cut it off.
    _hostList = ImGui::GetWindowDrawList();

    ImGui::SetCursorScreenPos(position);
    ImGui::BeginChild(id, size, false,
                      ImGuiWindowFlags_NoBackground | (scrolls ? 0 : ImGuiWindowFlags_NoScrollbar));
    (animal ? ui.animalDetailsFocused : ui.plantDetailsFocused) = ImGui::IsWindowFocused();
    _drawList = ImGui::GetWindowDrawList();
    // The background is drawn by hand, as the child has none. The top right corner stays square
    // because the tab bar joins there.
    _drawList->AddRectFilled(position, ImVec2(x + w, y + h), _background, 5.0f * s,
                             ImDrawFlags_RoundCornersLeft | ImDrawFlags_RoundCornersBottomRight);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Indent(15.0f * s);
    ImGui::PushTextWrapPos(w - 15.0f * s);
}

// Wrap and indent belong to the child and must be undone before EndChild, in reverse order of the
// constructor. The pointer comes last: its tip ends 4 units right of the anchor, since the window
// starts 24 units from it, and its base overlaps the window by one unit. A narrow screen has no
// pointer.
DetailsWindow::~DetailsWindow() {
    const float s = GuiScale(_state);
    ImGui::PopTextWrapPos();
    ImGui::Unindent(15.0f * s);
    ImGui::EndChild();
    if (!_state.ui.narrowScreen)
        _hostList->AddTriangleFilled(ImVec2(_position.x - 20.0f * s, _anchor.y),
                                     ImVec2(_position.x + s, _anchor.y - 20.0f * s),
                                     ImVec2(_position.x + s, _anchor.y + 20.0f * s), _background);
}

bool PurchaseModifierHeld() {
    return CtrlHeld() || ShiftHeld() || AltHeld() || SuperHeld();
}

int32_t PurchaseSteps() {
    return PurchaseModifierHeld() ? 10 : 1;
}

// The habitat test comes first, so a step that is both unsupported and too dear is grey, not red.
// Colour does not disable the button: it reports presses in all three states, and the caller must
// check support and balance before buying. Colour literals are in ImGui's order of alpha, blue,
// green, red, so 0xFF2828BD is a red.
bool ShowPurchaseButton(TreeGameState& state, bool supported, int32_t price) {
    const float s = GuiScale(state);
    if (!supported)
        PushButtonColors3(0xFF787878, 0xFFDCDCDC, 0xFF787878);
    else if (state.world.balancePoints < price)
        PushButtonColors3(0xFF2828BD, IM_COL32_WHITE, 0xFF2828BD);
    else
        PushButtonColors(0xFF2BB42B, IM_COL32_WHITE, 0xFF78E178, 0xFF5AC85A);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 9.0f * s);
    const std::string label =
        FillPlaceholders(state.localization.text("bp_amount_format"), {std::to_string(price)});
    const bool pressed = ImGui::Button(label.c_str(), ImVec2(ImGui::GetWindowWidth() - 30.0f * s, 40.0f * s));
    ImGui::PopStyleVar();
    PopButtonColors();
    return pressed;
}

// After a purchase `balance` is what remains, and `price` is the one the caller passes. If buying
// at 50 takes the balance from 80 to 30, the result is "you_need_more_bp". Without a purchase,
// unmet needs outrank a short balance, so one message at most is shown.
const char* PurchaseMessageKey(bool bought, bool supported, int32_t balance, int32_t price) {
    if (bought) return balance < price ? "you_need_more_bp" : nullptr;
    if (!supported) return "habitat_needs_not_met";
    if (balance < price) return "you_need_more_bp";
    return nullptr;
}

void ShowPurchaseMessage(TreeGameState& state, const char* key) {
    if (!key) return;
    const float s = GuiScale(state);
    PushFontIndex(2);
    ImGui::PushStyleColor(ImGuiCol_Text, kRed);
    CenteredFittedText(state.localization.text(key), ImGui::GetWindowWidth() - 20.0f * s);
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// An invisible button is laid down first, then the box, the tick and the text are drawn over it.
// Text is measured in the current font, so the caller must push the row's font beforehand, as
// ShowStepTab does.
void ShowOwnCountRow(TreeGameState& state, ImDrawList* drawList, const EntityInfo& info, int32_t needed,
                     int32_t amount) {
    const float s = GuiScale(state);
    const RequirementRow row =
        MakeRequirementRow(state.localization, RequirementKind::Species, ToInt(info.type), needed, 1, amount,
                           1, RequirementsMode::Needs);
    const ImVec2 start = ImGui::GetCursorPos();
    const ImVec2 t = ImGui::GetCursorScreenPos();
    ImGui::SetCursorPosX(start.x - 6.0f * s);
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    // The button starts 6 units left of the row and the text 18 units right of it, so 31 covers
    // those 24 and leaves 7 beyond the text's end.
    const float width = ImGui::CalcTextSize(row.text.c_str()).x + 31.0f * s;
    if (ImGui::InvisibleButton("##GoToRequirement", ImVec2(width, 21.0f * s)) && !PressWasADrag())
        state.ui.detailsTab = DetailsTab::Population;
    // No highlight on a touch screen.
    if (ImGui::IsItemHovered() && !TouchScreen())
        drawList->AddRectFilled(ImVec2(corner.x, corner.y - 3.0f * s),
                                ImVec2(corner.x + width, corner.y + 21.0f * s), 0x14FFFFFF);
    drawList->AddRect(ImVec2(t.x, t.y + 2.0f * s), ImVec2(t.x + 12.0f * s, t.y + 14.0f * s), row.color, s, 0,
                      1.1f * s);
    if (row.met) DrawCheckMark(drawList, ImVec2(t.x + 2.0f * s, t.y + 2.0f * s), row.color, 10.0f * s);
    // Returns the cursor to the row's start so that the text lands on the button instead of below
    // it.
    ImGui::SetCursorPos(start);
    ImGui::Indent(18.0f * s);
    ImGui::PushStyleColor(ImGuiCol_Text, row.color);
    FittedText(row.text.c_str(), ImGui::GetWindowWidth() - ImGui::GetCursorPosX() - 15.0f * s);
    ImGui::PopStyleColor();
    ImGui::Unindent(18.0f * s);
}

// The line is drawn 11 units above the cursor, so the caller has to leave that much room above the
// button. The content region is relative to the window, hence the added window position.
bool ShowGiveBackButton(TreeGameState& state, const char* key) {
    const float s = GuiScale(state);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 9.0f * s);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32_WHITE);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const float left = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMin().x;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(left, cursor.y - 11.0f * s),
                                        ImVec2(right, cursor.y - 11.0f * s), 0x50FFFFFF, s);
    const bool pressed =
        FittedButton(state.localization.text(key), ImVec2(ImGui::GetWindowWidth() - 30.0f * s, 40.0f * s));
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    return pressed;
}

// The frame lives as long as the local `window`, so everything in this function is drawn inside it
// and its destructor closes the child on return.
void ShowStepTab(ImVec2 anchor, TreeGameState& state, const StepTab& tab, ImVec2& position, ImVec2& size) {
    const float s = GuiScale(state);
    const EntityInfo& info = SelectedDetailsKind(state);
    const DetailsWindow window(state, tab.id, anchor, 246.0f, position, size);
    PushFontIndex(2);
    CenteredFittedText(tab.title, ImGui::GetWindowWidth() - 20.0f * s);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 4.0f * s);
    CenteredFittedText(tab.rate.c_str(), ImGui::GetWindowWidth() - 20.0f * s);
    ImGui::PopFont();

    // Support is judged by `maxEntityCount`, while the needs row shows `amount`; the two may
    // differ. Both flags are taken before any purchase and keep their values for the rest of the
    // frame.
    const bool supported = info.maxEntityCount >= tab.needed;
    const bool affordable = state.world.balancePoints >= tab.price;
    bool bought = false;
    // The button call has to stand first: behind `supported && affordable` it would be skipped,
    // and the button would vanish instead of turning grey or red.
    if (ShowPurchaseButton(state, supported, tab.price) && supported && affordable) {
        bought = tab.buy(PurchaseSteps()) > 0;
        if (state.audio) state.audio->playBuild();
    }
    // The balance is read again here, after a possible purchase, while the price is still that of
    // the step just offered.
    ShowPurchaseMessage(state, PurchaseMessageKey(bought, supported, state.world.balancePoints, tab.price));

    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::TextUnformatted(state.localization.text("habitat_needs"));
    UnderlineLastItem(ImVec4(1.0f, 1.0f, 1.0f, 1.0f), s);
    ImGui::Spacing();
    PushFontIndex(2);
    ShowOwnCountRow(state, window.drawList(), info, tab.needed, tab.amount);
    ImGui::PopFont();

    if (tab.decreaseAtBottom) {
        // 246 repeats the height given to the frame above and must change with it. The 51 units
        // are the button's 40 and 11 below it, so the button spans 195 to 235.
        ImGui::SetCursorPosY(246.0f * s - 51.0f * s);
    } else {
        ImGui::Dummy(ImVec2(s, 10.0f * s));
        // Stands in for the message line when none was due, so the give-back button keeps about
        // the same place.
        if (supported && affordable) ImGui::Dummy(ImVec2(s, 17.0f * s));
    }
    // Without an owned step the button is not drawn at all. The same modifier keys as for buying
    // raise the request from 1 step to 10.
    if (tab.level > 0 && ShowGiveBackButton(state, tab.decreaseKey)) {
        tab.giveBack(PurchaseSteps());
        if (state.audio) state.audio->playBuildLow();
    }
}

void ShowEntityDetailsTabs(ImVec2 pos, TreeGameState& state) {
    UIState& ui = state.ui;
    // Nothing selected means no bar; this must come before SelectedDetailsKind, which would assert
    // on −1.
    if ((DetailsShowAnAnimal(state) ? ui.selectedAnimalIndex : ui.selectedPlantIndex) == -1) return;
    const float s = GuiScale(state);
    const EntityInfo& info = SelectedDetailsKind(state);
    const std::vector<DetailsTab> tabs = DetailsTabsFor(state);
    if (std::find(tabs.begin(), tabs.end(), ui.detailsTab) == tabs.end())
        ui.detailsTab = DetailsTab::Population;
    // Tabs are 34 units high and repeat every 41. Five tabs give 4.5 × 7 + 170 = 201.5, exactly
    // where the last button area ends: 4 × 41 − 3.5 + 41.
    const float n = static_cast<float>(tabs.size());
    ImGui::SetCursorScreenPos(pos);
    ImGui::BeginChild("Details Tab Bar", ImVec2(47.0f * s, (n - 0.5f) * 7.0f * s + 34.0f * n * s), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const bool touch = TouchScreen();
    for (std::size_t j = 0; j < tabs.size(); ++j) {
        const DetailsTab tab = tabs[j];
        const float y = pos.y + 41.0f * static_cast<float>(j) * s;
        // All the buttons share one label, so the tab's value is pushed to keep their ids apart.
        ImGui::PushID(static_cast<int>(tab));
        // Each button area starts 3.5 units above its tab and is 41 high, so neighbouring areas
        // meet without a dead strip. It is also 10 units wider than the drawn tab.
        ImGui::SetCursorScreenPos(ImVec2(pos.x, y - 3.5f * s));
        if (ImGui::InvisibleButton("tab_button", ImVec2(47.0f * s, 41.0f * s))) {
            ui.detailsTab = tab;
            LOG_INFO("Showing the {} tab of {}", TabTooltipKey(tab), EntityTypeToString(info.type));
        }
        const bool hovered = ImGui::IsItemHovered();
        if (hovered) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(250.0f * s);
            ImGui::TextUnformatted(state.localization.text(TabTooltipKey(tab)));
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        // The chosen tab takes the same colour as the frame's background in DetailsWindow, so the
        // two look joined; the pairs must be changed together.
        ImU32 color = ui.narrowScreen ? 0xFF5A5A5A : 0xFF424242;
        if (tab == ui.detailsTab)
            color = ui.narrowScreen ? 0xFF323232 : 0xFF212121;
        else if (hovered && !touch)
            color = ui.narrowScreen ? 0xFF6E6E6E : 0xFF5A5A5A;
        drawList->AddRectFilled(ImVec2(pos.x, y), ImVec2(pos.x + 37.0f * s, y + 34.0f * s), color, 5.0f * s,
                                ImDrawFlags_RoundCornersRight);
        DrawTabIcon(drawList, tab, info, ImVec2(pos.x, y), s);
        ImGui::PopID();
    }
    ImGui::EndChild();

    // The first level with reproduction points the player to its tab until it has been opened once.
    if (state.currentLevelKey == kHuntingGroundsLevel && !state.world.disableTutorial &&
        !state.settings.hasShownAutoReproductionArrow && tabs.size() > 1 &&
        tabs[1] == DetailsTab::Reproduction) {
        // The tip swings between 46 and 58 units from the bar's left edge, and 57 units down is
        // about the middle of the second tab, which spans 41 to 75. The arrow is drawn after
        // EndChild into the host's list because it reaches far beyond the bar's width of 47.
        const float l = 52.0f + 6.0f * std::sin(7.0f * state.world.t);
        const float y = pos.y + 57.0f * s;
        ImDrawList* host = ImGui::GetWindowDrawList();
        host->AddTriangleFilled(ImVec2(pos.x + l * s, y), ImVec2(pos.x + (l + 10.0f) * s, y - 10.0f * s),
                                ImVec2(pos.x + (l + 10.0f) * s, y + 10.0f * s), IM_COL32_WHITE);
        host->AddRectFilled(ImVec2(pos.x + (l + 9.0f) * s, y - 3.0f * s),
                            ImVec2(pos.x + (l + 29.0f) * s, y + 3.0f * s), IM_COL32_WHITE);
    }
}

void ShowDetailsWindow(ImVec2 anchor, TreeGameState& state) {
    ImVec2 position;
    ImVec2 size;
    // Remembered because drawing a tab can change the open panel.
    const OpenPanel panel = state.ui.openPanel;
    // A tab the kind does not offer (a stale choice) shows the population tab.
    const std::vector<DetailsTab> tabs = DetailsTabsFor(state);
    // Must come before the switch, or a tab the kind lacks would be drawn for one frame.
    if (std::find(tabs.begin(), tabs.end(), state.ui.detailsTab) == tabs.end())
        state.ui.detailsTab = DetailsTab::Population;
    // A tab may itself change `detailsTab`, as a press on the needs row does. The body drawn now
    // stays, the bar already marks the new tab, and the next frame draws its content.
    switch (state.ui.detailsTab) {
    case DetailsTab::Population:
        if (DetailsShowAnAnimal(state))
            ShowAnimalPopulationWindow(anchor, state, position, size);
        else
            ShowPlantPopulationWindow(anchor, state, position, size);
        break;
    case DetailsTab::Reproduction:
        ShowReproductionTab(anchor, state, position, size);
        break;
    case DetailsTab::Behavior:
        ShowAutoAbilitiesTab(anchor, state, position, size);
        break;
    case DetailsTab::Information:
        ShowInformationTab(anchor, state, position, size);
        break;
    case DetailsTab::Statistics:
        ShowStatisticsTab(anchor, state, position, size);
        break;
    }
    // A link followed inside the tab may have moved to another panel: its bar waits for the next frame.
    if (state.ui.openPanel != panel) return;
    // Both values were filled in by the tab just drawn, so the bar follows its height and
    // position.
    ShowEntityDetailsTabs(ImVec2(position.x + size.x, position.y), state);
}

} // namespace Process
