#pragma once
// The details window of the highlighted plant (first tab): the button that arms the plant for
// placing, and its habitat needs, each green when the world offers it and red when not; most needs
// are links to what fulfils them.
#include "widgets/ImGuiCompat.h"

#include <string>
#include <vector>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// The window's height in interface units: room for every need line, at least 246.
float PlantDetailsHeight(const EntityInfo& info);

// One line of the needs list, without drawing.
struct NeedLine {
    std::string text;
    bool met = true;
    bool colored = true; // false: the default text colour
};
std::vector<NeedLine> PlantNeedLines(TreeGameState& state, const EntityInfo& info);

// Arms the highlighted plant for placing when all its needs are met: closes the panel and hands the
// plant to the world's click. Returns whether it was armed.
bool ArmHighlightedPlant(TreeGameState& state);

void ShowPlantPopulationWindow(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size);

} // namespace Process
