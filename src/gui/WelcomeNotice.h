#pragma once
// The welcome of a campaign level: when the level's world is first shown, a notice opens over the middle
// of the view with the level's own text (what the place is about, and on the first level where balance
// points come from) and the pictures of the species the level brings first, each a way to its entry in
// the lists. Once per world: the world remembers it was shown.
#include <string>

namespace Process {

struct TreeGameState;

// The key of the level's welcome text ("<level key>_welcome", at most 63 characters).
std::string WelcomeTextKey(const std::string& levelKey);

// Frame stage, before the steps: opens the notice when a campaign level (not a free-play forest) is
// played and its world has not shown it yet. A level without a welcome text shows nothing, and its
// world still counts it as shown.
void ShowWelcomeNotice(TreeGameState& state);

} // namespace Process
