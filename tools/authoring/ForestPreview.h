#pragma once
// A small side view of a forest drawn from the parameter document's colours (sky, mountains, the
// distant tree rows, ground, grass and a birch in the chosen season), so an edit of one of them shows
// at once where the game uses it.
#include "widgets/ImGuiCompat.h"

#include "parameters/Parameter.h"

#include <string>
#include <vector>

namespace Process {

enum class PreviewSeason : int { Winter = 0, Spring = 1, Summer = 2, Fall = 3 };
inline constexpr const char* kPreviewSeasonNames[] = {"winter", "spring", "summer", "fall"};

// The colour of the named Color3 or Color4 parameter at `time` (its gradient when it has one), or
// `fallback` when the list has none.
vec4 PreviewColor(const std::vector<Parameter>& parameters, const std::string& name, float time, vec4 fallback);

// The names of the parameters the preview draws in that season, in drawing order.
std::vector<std::string> PreviewParameterNames(PreviewSeason season);

// Draws the scene into min..max.
void DrawForestPreview(ImDrawList& drawList, ImVec2 min, ImVec2 max, const std::vector<Parameter>& parameters,
                       PreviewSeason season, float time);

} // namespace Process
