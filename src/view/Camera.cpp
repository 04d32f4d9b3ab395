/*
 * Moves and zooms the world's camera by changing its centre and raw scale. Dragging and gliding
 * share a velocity kept in screen pixels, which dragging builds up and gliding lets fade. The
 * bounds are applied by a separate function that none of the movers calls, so it has to run after
 * them.
 */
#include "view/Camera.h"

#include "TreeGameState.h"
#include "model/Entity.h"
#include "parameters/Path.h"
#include "view/ScreenMapping.h"

#include <algorithm>
#include <cmath>

namespace Process {

void RefreshCameraScale(TreeGameState& state) {
    GameWorld& world = state.world;
    world.cameraScale = state.uiScale * world.rawCameraScale;
    world.perceivedCameraScale = world.cameraScale / state.dpiScale;
}

float MinRawCameraScale(const TreeGameState& state) {
    return 1.0f / (16.0f * state.settings.uiScale);
}

float MaxRawCameraScale(const TreeGameState& state) {
    return 16.0f / state.settings.uiScale;
}

void ZoomCameraAround(TreeGameState& state, vec2 anchor, float wheel) {
    GameWorld& world = state.world;
    // Taken before the scale changes: the centre later moves by the gap between the anchor and the
    // world point that has come to lie here.
    const vec2 anchorScreen = WorldToScreen(state, anchor);
    float raw = (1.0f + 0.1f * wheel) * world.rawCameraScale;
    // Lower bound first: with an interface scale that empties the range the upper one wins.
    raw = std::max(raw, MinRawCameraScale(state));
    raw = std::min(raw, MaxRawCameraScale(state));
    world.rawCameraScale = raw;
    RefreshCameraScale(state);
    world.cameraCenter += anchor - ScreenToWorld(state, anchorScreen);
}

float KeyboardPanDistance(const TreeGameState& state, bool fast) {
    // A frame rate of 0 (never measured) would make the step infinite; such a frame pans as at 60.
    const float frameRate = state.frameRate > 0.0f ? state.frameRate : 60.0f;
    float step = 1080.0f / frameRate * state.uiScale;
    if (fast) step *= 3.0f;
    // With cameraScale fresh, state.uiScale cancels out: at 60 frames per second, a setting of 1
    // and a raw scale of 2, the step is 18 / 2 = 9 units, or 27 when fast.
    return step / (state.settings.uiScale * state.world.cameraScale);
}

void DragCamera(TreeGameState& state, vec2 pointer) {
    GameWorld& world = state.world;
    // A steady movement of 8 pixels a frame takes the velocity from 0 to 4, 6, 7, so one jerky
    // frame counts only in part.
    state.dragVelocity += (state.pointerDelta - state.dragVelocity) * 0.5f;
    state.dragTarget = state.cameraCenterAtPress - (pointer - state.pressPosition) / world.cameraScale;
    world.cameraCenter += (state.dragTarget - world.cameraCenter) * 0.5f;
}

void GlideCamera(TreeGameState& state, float frameTime) {
    const float k = std::pow(0.935f, frameTime * 59.999996f);
    state.dragVelocity *= k;
    state.world.cameraCenter -= state.dragVelocity / state.world.cameraScale;
}

int ClampCamera(TreeGameState& state, const Path& groundPath) {
    groundPath.updateSegmentsIfNeeded();
    if (groundPath.getSegments().empty()) return 0;
    GameWorld& world = state.world;
    const float chunk = state.parameters.game.chunkWidth;
    vec2& c = world.cameraCenter;
    const float west = -static_cast<float>(world.unlockedChunksWest + 1) * chunk;
    const float east = static_cast<float>(world.unlockedChunksEast + 1) * chunk;
    // Decided before the clamp, after which the centre is never out of range; exactly on a limit
    // gives 0.
    const int edge = c.x < west ? -1 : (c.x > east ? 1 : 0);
    c.x = std::min(std::max(c.x, west), east);

    float minY = groundPath.getBoundsMin().y - 3000.0f;
    float maxY = groundPath.getBoundsMax().y + 3000.0f;
    // Covers the types numbered from the first to the last named here, so the enum's order decides
    // which kinds widen the bounds.
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        const EntityTypeRecord& record = state.entityTypeRecord(static_cast<EntityType>(type));
        if (!record.begin || !record.end) continue;
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
            minY = std::min(minY, it->boundsMin.y);
            maxY = std::max(maxY, it->boundsMax.y);
        }
    }
    c.y = std::max(c.y, minY);
    c.y = std::min(c.y, maxY);
    return edge;
}

} // namespace Process
