#include "entities/smallplants/PlantShared.h"

#include "TreeGameState.h"
#include "parameters/Noise.h"

namespace Process {

std::vector<vec2> WanderingStem(float length, float step, float phase) {
    std::vector<vec2> points;
    float x = 0.0f;
    float y = 0.0f;
    do {
        points.emplace_back(x, y);
        x += 2.0f * SimplexNoise1D(y * 0.03f + phase);
        y -= step;
    } while (y > -length);
    return points;
}

bool IsSelected(const TreeGameState& state, EntityType type, uint64_t id) {
    return state.selectedType == type && state.selectedId == id;
}

bool FootOffScreen(const TreeGameState& state, vec2 s) {
    const float k = state.world.cameraScale;
    return s.x < -40.0f * k || s.x > 40.0f * k + state.viewSize.x || s.y < -150.0f * k ||
           s.y > 150.0f * k + state.viewSize.y;
}

} // namespace Process
