// What the stem plants' drawing shares: whether a plant shows in the view, when its stem's positions
// are recomputed before it is drawn, and where a node lands on the screen.
#include "entities/smallplants/ScriptedPlant.h"

#include "GameWorld.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"

namespace Process {

bool StemPositionsStale(const DrawState& state, bool growing, vec2 position, const Stem& firstStem) {
    if (growing) return true;
    if (state.world.stormEndT != -1.0f) return true;
    if (state.world.perceivedCameraScale > 0.5f) return true;
    return !firstStem.nodes.empty() && position != firstStem.nodes[0].position;
}

bool StemPlantOnScreen(const DrawState& state, vec2 boundsMin, vec2 boundsMax) {
    const vec2 m = state.worldToScreen(boundsMin);
    const vec2 M = state.worldToScreen(boundsMax);
    return m.x < state.viewSize.x && M.x > 0.0f && m.y < state.viewSize.y && M.y > 0.0f;
}

vec2 StemNodeOnScreen(const DrawState& state, const StemNode& node) {
    return state.worldToScreen(node.position);
}

bool UmbelPlant::prepareToDraw(const DrawState& state) {
    if (stem.nodes.empty()) return false;
    if (!StemPlantOnScreen(state, boundsMin, boundsMax)) return false;
    if (StemPositionsStale(state, growth.isGrowing(), position, stem)) recalculatePositionsAndBounds(state);
    return true;
}

} // namespace Process
