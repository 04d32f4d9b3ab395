#include "entities/smallplants/PlantShared.h"

#include "TreeGameState.h"

namespace Process {

bool IsSelected(const TreeGameState& state, EntityType type, uint64_t id) {
    return state.selectedType == type && state.selectedId == id;
}

bool FootOffScreen(const TreeGameState& state, vec2 s) {
    const float k = state.world.cameraScale;
    return s.x < -40.0f * k || s.x > 40.0f * k + state.viewSize.x || s.y < -150.0f * k ||
           s.y > 150.0f * k + state.viewSize.y;
}

} // namespace Process
