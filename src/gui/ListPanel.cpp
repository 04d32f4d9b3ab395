/*
 * Draws a list panel in two stacked child windows: a fixed header with search, title and filter,
 * and a scrolling list whose rows come from a callback. `ShowListPanel` works out the place, draws
 * the header, and starts the list at the height the header reports. Header, rows and scrolling
 * share the selection, filter and search state in `ListPanelFields`, where a selection of -1 means
 * none. The selected row scrolls itself into view, so scrolling by hand has to drop the selection.
 */
#include "gui/ListPanel.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/EntityPreview.h"
#include "gui/GuiScale.h"
#include "gui/PanelColors.h"
#include "gui/TouchScreen.h"
#include "serialization/EntityNames.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace Process {

namespace {

// Private-use code points, drawn only while font 1 is pushed.
constexpr const char* kSearchIcon = "\uEDDB";
constexpr const char* kFilterIcon = "\uEF29";
constexpr const char* kClearIcon = "\uEE04";
// The line of an empty search, in the grey of kinds whose needs are not met.
constexpr ImU32 kNothingFoundColor = 0xFFAAAAAA;

// A press that has moved beyond the drag threshold in the focused list scrolls it and is no click.
bool ListDragged() {
    // The focus test is about the current window, so this has to be called between the list's
    // `BeginChild` and `EndChild`.
    return ImGui::IsWindowFocused() && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
}

// Besides drawing, it hands back `filterAnchor`, the point at the panel's right edge level with
// the filter button, and `headerHeight`, where the list begins. `what` is used only in log lines.
void ShowListHeader(TreeGameState& state, const char* childId, const char* allKey, const char* what,
                    ListPanelFields fields, float x, float top, float h, ImVec2& filterAnchor,
                    float& headerHeight) {
    const float s = GuiScale(state);
    UIState& ui = state.ui;
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    // The child and its rectangle span the full panel height, not just the header, so this one
    // fill is also the background of the rows. The list child has no background of its own and is
    // laid over the lower part.
    ImGui::BeginChild(childId, ImVec2(252.0f * s, h), false, ImGuiWindowFlags_NoBackground);
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x, top), ImVec2(x + 252.0f * s, top + h), kPanelColor,
                                              5.0f * s);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 9.0f * s);
    ImGui::Indent(10.0f * s);
    ImGui::Dummy(ImVec2(0.0f, 2.0f * s));

    PushFontIndex(1);
    ImGui::SetWindowFontScale(0.8f);
    const bool touch = TouchScreen();
    // Each way of colouring a button pushes exactly four colours, to match the `PopStyleColor(4)`
    // after it. On a touch screen the hovered colour equals the idle one.
    auto pushClosedColors = [&] {
        ImGui::PushStyleColor(ImGuiCol_Button, 0xFF454545);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, touch ? 0xFF454545 : 0xFF606060);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0xFF808080);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32_WHITE);
    };
    auto pushInvertedColors = [] {
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32_WHITE);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32_WHITE);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32_WHITE);
        ImGui::PushStyleColor(ImGuiCol_Text, kPanelColor);
    };
    if (fields.searchOpen)
        pushInvertedColors();
    else
        pushClosedColors();
    bool openedNow = false;
    if (ImGui::Button(kSearchIcon, ImVec2(40.0f * s, 40.0f * s))) {
        // The text is dropped on opening and on closing alike, so a closed search leaves no hidden
        // condition behind. Opening also removes the attribute filter and closes its window.
        fields.searchText.clear();
        fields.searchOpen = !fields.searchOpen;
        if (fields.searchOpen) {
            fields.filterAttribute = EntityAttribute::None;
            fields.filterOpen = false;
            openedNow = true;
            LOG_INFO("Opened the search of the {}", what);
        } else {
            LOG_INFO("Closed the search of the {}", what);
        }
    }
    // Pressing the icon takes the keyboard from the box. Without this flag an empty box would
    // close itself on the press, and the release, which is what counts as the click, would open it
    // again.
    const bool searchHeld = ImGui::IsItemActive();
    ImGui::PopStyleColor(4);

    ImGui::SameLine(ImGui::GetWindowWidth() - 50.0f * s);
    ImGui::SetWindowFontScale(0.6f);
    // The cursor is at the top of the button here; 20 units down is the middle of its 40.
    filterAnchor = ImVec2(x + 252.0f * s, ImGui::GetCursorScreenPos().y + 20.0f * s);
    if (fields.filterAttribute != EntityAttribute::None) {
        pushInvertedColors();
    } else if (fields.filterOpen) {
        ImGui::PushStyleColor(ImGuiCol_Button, 0xFF787878);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, touch ? 0xFF787878 : 0xFF919191);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0xFFAAAAAA);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32_WHITE);
    } else {
        pushClosedColors();
    }
    if (ImGui::Button(kFilterIcon, ImVec2(40.0f * s, 40.0f * s))) {
        fields.filterOpen = !fields.filterOpen;
        fields.selected = -1;
    }
    ImGui::PopStyleColor(4);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();

    ImGui::SameLine();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 6.0f * s);
    // The flag is cleared on each frame and set again only while the box is active, so it also
    // falls when the search closes. The old value tells a fresh gain of focus from a continued
    // one.
    const bool searchHadFocus = ui.searchHasFocus;
    ui.searchHasFocus = false;
    if (fields.searchOpen) {
        ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 79.0f * s);
        const ImVec2 clearCorner = ImGui::GetCursorScreenPos();
        // This button overlaps the right end of the box: in a header 252 wide it covers 173 to
        // 200, and the box 52 to 200. It is submitted first so that it gets the mouse there; its
        // icon is drawn after the box, whose frame would otherwise cover it.
        if (ImGui::InvisibleButton("x", ImVec2(27.0f * s, 27.0f * s))) fields.searchText.clear();
        const bool clearHovered = ImGui::IsItemHovered();
        const bool clearHeld = ImGui::IsItemActive();
        ImGui::SameLine();
        ImGui::SetCursorPos(ImVec2(52.0f * s, ImGui::GetCursorPosY()));
        ImGui::SetNextItemWidth(ImGui::GetWindowWidth() - 104.0f * s);
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
        if (openedNow) ImGui::SetKeyboardFocusHere();
        char buffer[128];
        // The buffer is filled again from `searchText` on each frame, and text beyond 127 bytes is
        // cut.
        std::snprintf(buffer, sizeof buffer, "%s", fields.searchText.c_str());
        if (ImGui::InputText("##searchText", buffer, sizeof buffer)) {
            fields.searchText = buffer;
            fields.selected = -1;
            LOG_INFO("Searching the {} for '{}'", what, fields.searchText);
        }
        const bool focused = ImGui::IsItemActive();
        // Keys pressed before the field takes the keyboard (a frame after it opens) go nowhere.
        if (ImGui::IsItemActivated()) LOG_INFO("The search of the {} has the keyboard", what);
        ImGui::PopStyleVar();
        PushFontIndex(1);
        ImGui::SetWindowFontScale(0.8f);
        const ImU32 clearColor = clearHeld ? IM_COL32_WHITE : clearHovered ? 0xAAFFFFFF : 0x64FFFFFF;
        ImGui::GetWindowDrawList()->AddText(ImVec2(clearCorner.x + 2.0f * s, clearCorner.y + s), clearColor,
                                            kClearIcon);
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
        if (focused) {
            // Keys typed before the box has the keyboard go to the world (and move the camera).
            if (!searchHadFocus) LOG_INFO("The search of the {} has the keyboard", what);
            // As long as the box is active no row stays selected.
            fields.selected = -1;
            // On the opening frame the box has only asked for the keyboard and is not active yet;
            // without `openedNow` it would close at once.
            ui.searchHasFocus = true;
        } else if (!openedNow && !searchHeld && fields.searchText.empty()) {
            // The empty box closes itself when it loses the keyboard.
            fields.searchOpen = false;
        }
    } else {
        // Without a filter the title is `allKey`, otherwise the text under the attribute's name
        // with "_plural" added. Its width leaves 110 units for the two buttons.
        const std::string key =
            fields.filterAttribute == EntityAttribute::None
                ? std::string(allKey)
                : std::string(EntityAttributeToString(fields.filterAttribute)) + "_plural";
        ImGui::SetCursorPosX(0.0f);
        CenteredFittedText(state.localization.text(key.c_str()), ImGui::GetWindowWidth() - 110.0f * s);
        ImGui::SetCursorPosY(50.0f * s);
    }
    ImGui::PopStyleVar();
    // Measured in the child's own coordinates, so the caller adds it to the panel's top to place
    // the list.
    headerHeight = ImGui::GetCursorPosY();
    ImGui::Unindent(ImGui::GetStyle().IndentSpacing);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(cursor.x, cursor.y - s),
                                        ImVec2(cursor.x + 262.0f * s, cursor.y - s), 0xFF606060, s);
    ImGui::EndChild();
}

} // namespace

// Gives the size of the catalogue when `info` is not in it.
int32_t CataloguePosition(const std::vector<EntityInfo*>& catalogue, const EntityInfo* info) {
    return static_cast<int32_t>(std::find(catalogue.begin(), catalogue.end(), info) - catalogue.begin());
}

// Reorders `rows` in place and returns one flag per row, true for the first group. A row at
// position 7 that passes `first` gets key 7 and one at 3 that fails gets 1003, so 7 comes before
// 3. The split at 1000 needs catalogue positions below 1000.
std::vector<bool> SortRowsFirstThen(std::vector<const EntityInfo*>& rows,
                                    const std::vector<EntityInfo*>& catalogue,
                                    const std::function<bool(const EntityInfo&)>& first) {
    // Catalogue position, plus 1000 for the second group: distinct keys, so the order is total.
    std::vector<std::pair<int, const EntityInfo*>> keyed;
    keyed.reserve(rows.size());
    for (const EntityInfo* info : rows)
        keyed.emplace_back(CataloguePosition(catalogue, info) + (first(*info) ? 0 : 1000), info);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<bool> held;
    held.reserve(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        rows[i] = keyed[i].second;
        held.push_back(keyed[i].first < 1000);
    }
    return held;
}

// Returns the picture's top left corner and leaves the cursor there for what the caller draws
// next. `detailsAnchor` is written only by the selected row. The button's id is the same in each
// call, so the caller has to push an id per row.
ImVec2 ShowListRow(TreeGameState& state, ListPanelFields fields, const EntityInfo& info, int32_t position,
                   bool dragged, bool darkened, float detailsHeight, float x, float top, float h,
                   ImVec2& detailsAnchor) {
    const float s = GuiScale(state);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // The press area starts left of and above the picture and covers the whole row, not just the
    // picture.
    ImGui::SetCursorScreenPos(ImVec2(p.x - 10.0f * s, p.y - 5.0f * s));
    if (ImGui::InvisibleButton("button", ImVec2(260.0f * s, 56.0f * s)) && !dragged) {
        fields.filterOpen = false;
        // A click on the selected row clears the selection; on another row it moves there.
        fields.selected = fields.selected == position ? -1 : position;
        if (fields.selected != -1) LOG_INFO("Showing the details of {}", EntityTypeToString(info.type));
    }
    const bool held = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 highlightMin(p.x - 10.0f * s, p.y - 7.0f * s);
    const ImVec2 highlightMax(p.x + 250.0f * s, p.y + 49.0f * s);
    // Runs on each frame the row is selected, moving the list by just the part that sticks out: a
    // row top at 80 in a window starting at 100 scrolls back by 20. On a narrow screen the lowest
    // `detailsHeight` counts as taken: with the window's bottom at 600 and details of 200, a row
    // ending at 450 scrolls on by 50.
    if (position == fields.selected) {
        const float rowTop = p.y - 7.0f * s;
        const float rowBottom = ImGui::GetCursorScreenPos().y - 6.0f * s;
        const float windowTop = ImGui::GetWindowPos().y;
        const float windowBottom = windowTop + ImGui::GetWindowHeight();
        if (rowTop < windowTop)
            ImGui::SetScrollY(ImGui::GetScrollY() - (windowTop - rowTop));
        else if (rowBottom > windowBottom)
            ImGui::SetScrollY(ImGui::GetScrollY() + (rowBottom - windowBottom));
        else if (state.ui.narrowScreen && rowBottom > windowBottom - detailsHeight)
            ImGui::SetScrollY(ImGui::GetScrollY() + (rowBottom - (windowBottom - detailsHeight)));
        // Follows the row but stays within the panel when the row is partly scrolled out. The
        // clamp needs a panel at least 22 units high.
        detailsAnchor = ImVec2(x + 252.0f * s, std::clamp(p.y + 21.0f * s, top, top + h - 22.0f * s));
        drawList->AddRectFilled(highlightMin, highlightMax, 0x1EFFFFFF);
    }
    // Drawn on top of the selection's highlight, so a selected row that is held or hovered looks
    // brighter.
    if (held && !dragged)
        drawList->AddRectFilled(highlightMin, highlightMax, 0x1EFFFFFF);
    else if (hovered && !TouchScreen())
        drawList->AddRectFilled(highlightMin, highlightMax, 0x18FFFFFF);

    ImGui::SetCursorScreenPos(p);
    drawList->AddRectFilled(p, ImVec2(p.x + 40.0f * s, p.y + 40.0f * s),
                            ColorToU32(glm::clamp(state.parameters.game.colors.sky, 0.0f, 1.0f)), 5.0f * s);
    DrawEntityPreview(vec2(p.x, p.y), drawList, info.type, state);
    // Has to follow the preview, as it dims picture and sky together.
    if (darkened) drawList->AddRectFilled(p, ImVec2(p.x + 40.0f * s, p.y + 40.0f * s), 0x64000000, 5.0f * s);
    return p;
}

// If the texts need 200 and the row leaves them 150, both are drawn at 0.75. Texts that fit are
// not enlarged, and two empty ones give 1 without a division.
float ListRowTextScale(float nameWidth, float priceWidth, float s) {
    // The gap stays at full size: only the two texts shrink into what the row leaves them.
    const float room = (kListRowWidth - kListRowGap) * s;
    const float texts = nameWidth + priceWidth;
    return texts > room ? room / texts : 1.0f;
}

// The name and the status are laid out as items, while the price goes straight to the draw list.
// It therefore does not move the cursor, and the status lands right under the name.
void ShowListRowTexts(TreeGameState& state, const EntityInfo& info, ImU32 nameColor, const std::string& price,
                      ImU32 priceColor, const std::string& status, ImU32 statusColor, bool last,
                      float separatorLength) {
    const float s = GuiScale(state);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    ImGui::Indent(54.0f * s);
    const float statusWidth = ImGui::GetWindowWidth() - ImGui::GetCursorPosX() - 18.0f * s;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    const ImVec2 t = ImGui::GetCursorScreenPos();
    const char* name = state.localization.text(EntityTypeToString(info.type));
    // Both widths are measured before the new scale is set, as the calculation needs full-size
    // texts. The price is measured again below at the reduced scale, which keeps its right edge at
    // 170 units.
    ImGui::SetWindowFontScale(
        ListRowTextScale(ImGui::CalcTextSize(name).x, ImGui::CalcTextSize(price.c_str()).x, s));
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(nameColor), "%s", name);
    if (!price.empty())
        drawList->AddText(ImVec2(t.x + 170.0f * s - ImGui::CalcTextSize(price.c_str()).x, t.y), priceColor,
                          price.c_str());
    ImGui::SetWindowFontScale(1.0f);

    PushFontIndex(2);
    // Colour 0 stands for the current text colour; push and pop share the test to stay balanced.
    if (statusColor != 0) ImGui::PushStyleColor(ImGuiCol_Text, statusColor);
    FittedText(status.c_str(), statusWidth);
    if (statusColor != 0) ImGui::PopStyleColor();
    ImGui::PopFont();
    if (!last) {
        const ImVec2 c = ImGui::GetCursorScreenPos();
        drawList->AddLine(ImVec2(c.x, c.y + 6.0f * s), ImVec2(c.x + separatorLength * s, c.y + 6.0f * s),
                          0x55FFFFFF, s);
        ImGui::Dummy(ImVec2(s, 10.0f * s));
    }
    ImGui::PopStyleVar();
    ImGui::Unindent(54.0f * s);
}

// Call it with the host window current: the height and the draw list are taken from that window.
// `rows` runs inside the list child and must leave its indent and style stacks as it found them.
void ShowListPanel(TreeGameState& state, const char* name, const char* allKey, const char* what,
                   ListPanelFields fields, ImVec2 anchor, float heightUnits, float detailsHeight,
                   bool detailsFocused, ImVec2& filterAnchor,
                   const std::function<void(const ListPanelPlace&, bool dragged)>& rows) {
    const float s = GuiScale(state);
    const UIState& ui = state.ui;
    const float height = heightUnits * s;
    const float hostHeight = ImGui::GetWindowHeight();
    ListPanelPlace place;
    place.x = anchor.x + 24.0f * s;
    // At scale 1, a panel of 600 in a host of 1000 starts at 361 and leaves 39 below. In a host of
    // 500 the top stops at 0 and the panel is cut to 500.
    place.top = std::max(hostHeight - height - 39.0f * s, 0.0f);
    place.h = std::min(hostHeight - place.top, height);
    // Fetched before the children begin, because inside them the call would give the child's list,
    // which clips at the panel's edge where the arrow sticks out.
    ImDrawList* hostList = ImGui::GetWindowDrawList();

    float headerHeight = 0.0f;
    const std::string headerId = std::string(name) + " Header";
    ShowListHeader(state, headerId.c_str(), allKey, what, fields, place.x, place.top, place.h, filterAnchor,
                   headerHeight);

    ImGui::SetCursorScreenPos(ImVec2(place.x, place.top + headerHeight));
    ImGui::BeginChild(name, ImVec2(252.0f * s, place.h - headerHeight), false, ImGuiWindowFlags_NoBackground);
    const bool dragged = ListDragged();
    // The selection has to go, or the selected row would pull the list back into view on the next
    // frame.
    if (ImGui::IsWindowHovered() && ImGui::GetIO().MouseWheel != 0.0f) {
        fields.selected = -1;
        if (ui.narrowScreen) fields.filterOpen = false;
    }
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Indent(10.0f * s);
    // Rows that draw anything move the cursor, so an unchanged position afterwards means that the
    // list is empty. The message also needs a search text; an attribute filter without matches
    // leaves the panel blank.
    const float rowsTop = ImGui::GetCursorPosY();
    rows(place, dragged);
    // A search that finds nothing says so rather than leaving an empty panel.
    if (ImGui::GetCursorPosY() == rowsTop && !fields.searchText.empty()) {
        ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 10.0f * s);
        ImGui::PushStyleColor(ImGuiCol_Text, kNothingFoundColor);
        TextRecorded(state.localization.text("nothing_found"));
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
    }
    // On a narrow screen this leaves room below the last row, so that it too can scroll clear of
    // the details.
    ImGui::Dummy(ImVec2(s, ui.narrowScreen ? std::max(detailsHeight, 10.0f * s) : 10.0f * s));
    ImGui::Unindent(10.0f * s);
    // On a narrow screen a drag that starts in the focused details scrolls the list as well.
    const bool focused = ImGui::IsWindowFocused() || (ui.narrowScreen && detailsFocused);
    if (ScrollWithMouseDrag(focused, s)) {
        fields.selected = -1;
        if (ui.narrowScreen) fields.filterOpen = false;
    }
    ImGui::EndChild();
    // The arrow's base overlaps the panel by one unit, so no gap shows, and its tip ends 4 units
    // right of `anchor.x` (24 - 20).
    hostList->AddTriangleFilled(ImVec2(place.x + s, anchor.y + 20.0f * s),
                                ImVec2(place.x + s, anchor.y - 20.0f * s),
                                ImVec2(place.x - 20.0f * s, anchor.y), kPanelColor);
}

} // namespace Process
