#pragma once
// What the tree code asks of the terrain around a tree besides the game state's own queries: the
// ground line, stones and groundwater pockets. A world without one of them simply has none in the way.
#include "base/MathTypes.h"

#include <optional>

namespace Process {

class Path;
struct TreeGameState;

// The ground's profile, or null when the world has no ground.
const Path* GroundPathOf(TreeGameState& state);
// Within the radius of a stone; with `underground` given, only stones of that layer count.
bool IsInsideStone(TreeGameState& state, vec2 point, std::optional<bool> underground);
// The centre of the nearest groundwater pocket within `reach` of `from` that holds none of the
// path's key frames yet.
std::optional<vec2> NearestUnreachedGroundwater(TreeGameState& state, vec2 from, float reach,
                                                const Path& path);

} // namespace Process
