#pragma once
// What the plant and the animal panel share: the header with the search and filter buttons and the
// title or the search box, the row's button with its highlight and picture, and the pointer toward
// the column button. Each panel passes the interface fields it keeps for these.
#include "model/EntityType.h"
#include "widgets/ImGuiCompat.h"

#include <cstdint>
#include <string>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// The interface fields of one list panel.
struct ListPanelFields {
    bool& searchOpen;
    std::string& searchText;
    bool& filterOpen;
    EntityAttribute& filterAttribute;
    int32_t& selected;
};

// The header child `childId` at (x, top), 252 wide, over a panel of height h. `allKey` titles the
// unfiltered list; `what` names the list's kinds in the log. Writes where the filter window attaches
// and the header's height.
void ShowListHeader(TreeGameState& state, const char* childId, const char* allKey, const char* what,
                    ListPanelFields fields, float x, float top, float h, ImVec2& filterAnchor,
                    float& headerHeight);

// A press that has moved beyond the drag threshold in the focused list scrolls it and is no click.
bool ListDragged();

// One row's button, highlight and picture at the cursor: a click toggles the selection of `position`
// and closes the filter; the selected row is kept in view (on narrow screens above the details of
// height `detailsHeight`) and writes `detailsAnchor`. A darkened picture shows the kind is not
// available yet. Returns the row's top-left corner; the cursor is left there.
ImVec2 ShowListRow(TreeGameState& state, ListPanelFields fields, const EntityInfo& info, int32_t position,
                   bool dragged, bool darkened, float detailsHeight, float x, float top, float h,
                   ImVec2& detailsAnchor);

// The row's name and price on one line, shrunk together to fit 170 wide, and the status line below
// (colour 0: the default text colour); a separator of `separatorLength` follows unless it is the last.
void ShowListRowTexts(TreeGameState& state, const EntityInfo& info, ImU32 nameColor, const std::string& price,
                      ImU32 priceColor, const std::string& status, ImU32 statusColor, bool last,
                      float separatorLength);

// The pointer from the panel's left edge x to the column button at anchor.
void DrawListPointer(ImDrawList* drawList, float x, ImVec2 anchor, float s);

} // namespace Process
