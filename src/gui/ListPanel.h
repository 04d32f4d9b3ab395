#pragma once
// What the plant and the animal panel share: the header with the search and filter buttons and the
// title or the search box, the row's button with its highlight and picture, and the pointer toward
// the column button. Each panel passes the interface fields it keeps for these.
#include "model/EntityType.h"
#include "widgets/ImGuiCompat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The entry's position in its catalogue (the parameters' plant or animal list), or the list's size.
int32_t CataloguePosition(const std::vector<EntityInfo*>& catalogue, const EntityInfo* info);

// Sorts the rows: those `first` holds for come first, each group in catalogue order. Returns, in the
// new row order, whether it held.
std::vector<bool> SortRowsFirstThen(std::vector<const EntityInfo*>& rows,
                                    const std::vector<EntityInfo*>& catalogue,
                                    const std::function<bool(const EntityInfo&)>& first);

// One row's button, highlight and picture at the cursor: a click toggles the selection of `position`
// and closes the filter; the selected row is kept in view (on narrow screens above the details of
// height `detailsHeight`) and writes `detailsAnchor`. A darkened picture shows the kind is not
// available yet. Returns the row's top-left corner; the cursor is left there.
ImVec2 ShowListRow(TreeGameState& state, ListPanelFields fields, const EntityInfo& info, int32_t position,
                   bool dragged, bool darkened, float detailsHeight, float x, float top, float h,
                   ImVec2& detailsAnchor);

// The font scale of a list row's name and price (their widths at scale 1, in pixels) so that both fit the
// row's 170 units with a clear gap between them: the gap keeps its full size (ideographs fill their boxes,
// and a long name shrunk with a gap of 5 units ran into its price, "Golden eagle1000 BP").
float ListRowTextScale(float nameWidth, float priceWidth, float s);
inline constexpr float kListRowWidth = 170.0f;
inline constexpr float kListRowGap = 14.0f;

// The row's name and price on one line, shrunk together to fit 170 wide, and the status line below
// (colour 0: the default text colour); a separator of `separatorLength` follows unless it is the last.
void ShowListRowTexts(TreeGameState& state, const EntityInfo& info, ImU32 nameColor, const std::string& price,
                      ImU32 priceColor, const std::string& status, ImU32 statusColor, bool last,
                      float separatorLength);

// Where the panel stands on screen (pixels): its left edge, top and height.
struct ListPanelPlace {
    float x = 0.0f;
    float top = 0.0f;
    float h = 0.0f;
};

// The whole panel of `heightUnits` interface units, 39 above the bottom and growing upwards, beside
// the column button at `anchor`: the header (ids "<name> Header" and "<name>"), then the scrolling
// list, whose rows `rows` draws (told the place and whether the press is a drag). A wheel turn or a
// drag over the list clears the selection; on narrow screens the list keeps room for the details of
// `detailsHeight` below its last row.
void ShowListPanel(TreeGameState& state, const char* name, const char* allKey, const char* what,
                   ListPanelFields fields, ImVec2 anchor, float heightUnits, float detailsHeight,
                   bool detailsFocused, ImVec2& filterAnchor,
                   const std::function<void(const ListPanelPlace&, bool dragged)>& rows);

} // namespace Process
