#pragma once
// What the world view draws over the world in screen space near the end of a frame: the shading and
// dashed borders of the locked chunks, the date and the balance points in the top left corner (with a
// breakdown of the last year by species on hover), the first-time hints and the altitude guide of the
// chosen species.
#include "widgets/ImGuiCompat.h"

#include <string>
#include <vector>

namespace Process {

struct DrawState;
struct TreeGameState;

// The date text: "Year N, season, month day" from the year phase and the season starts.
std::string DateText(const TreeGameState& state);
// Month 0 … 11 and day of the month from 0 of a day of the year (0 … 364); 365 or more gives (0, 0).
struct MonthDay {
    int month = 0;
    int day = 0;
};
MonthDay MonthAndDay(int dayOfYear);
// The season text key of a year phase: winter, spring, summer or fall.
const char* SeasonKey(const TreeGameState& state, float phase);
// The balance points shown: 99999999 in a world with unlimited points.
int BalancePointsShown(const TreeGameState& state);
// The altitude in metres the guide marks, or the lowest float when there is none.
float GuideAltitude(TreeGameState& state);

// The placement pointer: where the armed kind or tool would act (on the ground, a branch, a stone, a
// seed), as the hover probe of the hit test left it; with a ground tool, an arrow up or down beside it.
void DrawPlacementPointer(const DrawState& state, ImDrawList* drawList);
// Its colour: dark on a birch's white branch, white elsewhere.
ImU32 PlacementPointerColor(const DrawState& state);

void DrawLockedChunks(TreeGameState& state, ImDrawList* drawList);
void DrawDateText(TreeGameState& state, ImDrawList* drawList, ImVec2 position);
void DrawBalancePointsText(TreeGameState& state, ImVec2 position);
void DrawAltitudeGuide(TreeGameState& state, ImDrawList* drawList);

// The first-time hints over the world, in their order (place, move, bark beetles, zoom): each until the
// player has done what it teaches; the touch forms on a touch screen. All but the bark beetles' only
// while the world's tutorial is on.
std::vector<const char*> WorldHintKeys(TreeGameState& state, bool touch);
// Draws them centred at a fifth of the view's height, one under the other.
void DrawWorldHints(TreeGameState& state, ImDrawList* drawList);

// The renderer draws them in two steps around the floating messages: under them the locked chunks, then
// the date and the points (only while world input is enabled); over them, and under the popups and the
// warning circles, the hints (the same) and the altitude guide.
void DrawReadoutsUnderMessages(TreeGameState& state, ImDrawList* drawList);
void DrawWorldGuides(TreeGameState& state, ImDrawList* drawList);

} // namespace Process
