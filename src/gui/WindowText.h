#pragma once
// A window's text in the player's language, by key.
#include "TreeGameState.h"

namespace Process {

inline const char* Text(const TreeGameState& state, const char* key) {
    return state.localization.text(key);
}

} // namespace Process
