/*
 * Spawns, steps and saves the bellflower on top of the shared stem flower code. Drawing follows
 * the stem through stemPoint, while update needs just the head and takes it from headStemPoint,
 * which keeps the parts free of time and wind. Both must use the same formula, or the head would
 * part from the drawn stem.
 */
#include "entities/smallplants/Bellflower.h"

#include "TreeGameState.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Process {

namespace {

EntityVectorV2& Bellflowers(GameWorld& world) {
    return world.container<Bellflower>(EntityType::Bellflower);
}

} // namespace

bool SpawnBellflower(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    SpawnStemFlower(state, Bellflowers(state.world).addEntity<Bellflower>(), point, groundOffset,
                    vec2(90.0f, 120.0f));
    return true;
}

// The lean is full from half the height up, while the sway grows to the very top: with maxSize 100
// and h 25 the lean's share is 0.5 and the sway's 0.25. The lower limit on the height avoids a
// division by zero.
vec2 Bellflower::stemPoint(const GameWorld& world, float h, float n) const {
    const float full = std::max(maxSize, 1e-3f);
    const float lean = std::clamp(2.0f * h / full, 0.0f, 1.0f);
    const float swayShare = std::clamp(h / full, 0.0f, 1.0f);
    return vec2(position.x + SimplexNoise1D(0.01f * h + n) * lean * 19.0f +
                    swayShare * 1.5f * SimplexNoise1D(32.123f * n + world.t) * world.windAmount,
                position.y - h);
}

vec2 Bellflower::headStemPoint(const GameWorld& world, float n) {
    const float h = maxSize - 8.0f;
    // Position, time and wind are no part of this key, because they are added fresh below.
    if (!_headLeanKnown || !SameBits(_headLeanMaxSize, maxSize) || !SameBits(_headLeanNoise, n)) {
        const float full = std::max(maxSize, 1e-3f);
        const float lean = std::clamp(2.0f * h / full, 0.0f, 1.0f);
        _headLean = SimplexNoise1D(0.01f * h + n) * lean * 19.0f;
        _headSwayShare = std::clamp(h / full, 0.0f, 1.0f);
        _headLeanMaxSize = maxSize;
        _headLeanNoise = n;
        _headLeanKnown = true;
    }
    // As stemPoint adds them: the foot and the lean first, then the sway.
    return vec2(position.x + _headLean +
                    _headSwayShare * 1.5f * SimplexNoise1D(32.123f * n + world.t) * world.windAmount,
                position.y - h);
}

void Bellflower::update(TreeGameState& state) {
    UpdateStemFlower(state, *this, EntityType::Bellflower, 10.0f, 25.0f, [this, &state](float n) {
        const vec2 p = headStemPoint(state.world, n);
        // The head sits 5 beside the stem, on the side chosen by the same threshold of 15 that
        // render uses for its first bell.
        return vec2(n > 15.0f ? p.x - 5.0f : p.x + 5.0f, p.y + 2.0f);
    });
}

namespace {

const RecordDescription<Bellflower>& BellflowerRecord() {
    static const auto record = RecordDescription<Bellflower>(StemFlowerRecord());
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Bellflower, BellflowerRecord)

} // namespace Process
