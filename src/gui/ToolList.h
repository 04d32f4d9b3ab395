#pragma once
// The tool panel (open panel Tools): one row per tool the level offers (the tools bought as
// evolutions first), each with its picture, name and price. Clicking a row arms the tool for use in
// the world and closes the panel; the storm row starts a storm at once instead, when it can be paid.
#include "widgets/ImGuiCompat.h"

#include <string>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// The panel's height in interface units for `rows` rows.
float ToolListHeight(int rows);
// The row's price text: 0 points for a free tool, "unknown" for water priced by volume.
std::string ToolPriceText(const TreeGameState& state, const EntityInfo& info);
// What a click on a row does: arms the tool (`catalogueIndex` into the tool catalogue), or for the
// storm clears every selection and, when the balance covers it, starts a storm. Returns whether the
// storm started (false for other tools).
bool UseToolRow(TreeGameState& state, const EntityInfo& info, int catalogueIndex);

void ShowToolListWindow(ImVec2 anchor, TreeGameState& state);

} // namespace Process
