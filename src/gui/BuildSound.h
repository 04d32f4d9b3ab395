#pragma once
// The sound of a button that builds or buys something.
#include "TreeGameState.h"
#include "audio/AudioManager.h"

namespace Process {

inline void PlayBuild(TreeGameState& state) {
    if (state.audio) state.audio->playBuild();
}

} // namespace Process
