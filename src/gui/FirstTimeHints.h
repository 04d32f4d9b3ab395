#pragma once
// The three first-time hints of a new player, one after the other: the balance points, the plants and
// animals panels, and the tools panel. Each is a speech bubble beside the narrator's portrait with a
// white arrow bobbing toward what it explains. Whether a hint was seen is kept in the user settings, so
// each is shown once per user.
#include "base/MathTypes.h"

namespace Process {

struct TreeGameState;

enum class FirstTimeHint { None, BalancePoints, PlantsAndAnimals, Tools };

// The hint to show this frame (None: none), by the user's flags, the world's tutorial switch, the open
// panel, the tools offered, the plant held and whether an info popup is open.
FirstTimeHint CurrentFirstTimeHint(const TreeGameState& state, bool popupOpen);
// Whether any info popup of the world is open.
bool AnyInfoPopupOpen(TreeGameState& state);

// Top-left screen corner of the balance-points hint's bubble: beside the arrow that points at the
// read-out's anchor, right of the level's goal list below it (`goalsCorner`, the origin for none), and
// moved down below the date line when it would cover the date's end (a long date, as in German or
// Russian, runs past the balance points).
vec2 BalancePointsHintCorner(vec2 readoutAnchor, vec2 dateCorner, vec2 goalsCorner, float scale);

// Draws this frame's hint; `columnTop` is the top of the controls column in the host window.
void ShowFirstTimeHints(TreeGameState& state, float columnTop);

} // namespace Process
