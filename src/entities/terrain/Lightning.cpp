/*
 * Starts a lightning bolt and ages it. Spawning fixes both ends and the noise offset and plays the
 * thunder if there is an audio manager; update then adds the step length to the age until it
 * passes the lifetime and the bolt is removed.
 */
#include "entities/terrain/Lightning.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "parameters/Noise.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// The bolt starts this far above the fire and 300 to 600 to one side.
constexpr float kBoltHeight = 2000.0f;

} // namespace

bool SpawnLightningBolt(TreeGameState& state, vec2 point, EntityType, uint64_t, int64_t, vec2) {
    Random& random = state.world.random;
    Lightning& bolt = state.world.container<Lightning>(EntityType::Lightning).addEntity<Lightning>();
    bolt.position = point;
    const bool east = random.chance(0.5f);
    const float d = random.uniform(300.0f, 600.0f);
    // Up is negative y. With the point at x 1000 and d 400, the bolt starts at x 1400 or 600.
    bolt.origin = vec2(east ? point.x + d : point.x - d, point.y - kBoltHeight);
    bolt.noiseOffset = random.uniform(0.0f, 100.0f);
    bolt.age = 0.0f;
    if (state.audio != nullptr) state.audio->playLightning();
    return true;
}

void Lightning::update(TreeGameState& state) {
    age += state.stepLength;
    if (age > state.parameters.tools.lightning.lifetime) {
        state.entityTypeRecord(EntityType::Lightning).removeEntity(this, false);
        // Leaves at once, so update does not touch the bolt after its removal.
        return;
    }
    // The flash covers the view, wherever the camera looks.
    boundsMin = state.screenToWorld(vec2(0.0f, 0.0f));
    boundsMax = state.screenToWorld(state.viewSize);
}

} // namespace Process
