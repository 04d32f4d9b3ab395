/*
 * Creates a lodge, keeps it on its water and removes it. Each update looks up the water under the
 * lodge again, moves it to that surface and rebuilds the bounds; without water, or past its
 * lifetime, the lodge marks itself for deletion instead. Clicks are tested against the bounds the
 * last update left, and the eraser uses the same marking.
 */
#include "entities/mammals/BeaverLodge.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

namespace Process {

namespace {

constexpr float kLodgeMinSeed = 1000.0f;
constexpr float kLodgeMaxSeed = 60000.0f;
constexpr float kLodgeHalfWidth = 200.0f;
constexpr float kLodgeHeight = 200.0f;
constexpr float kLodgeBelowSurface = 100.0f;

} // namespace

bool BeaverLodge::Spawn(TreeGameState& state, bool, const vec2& point, float) {
    BeaverLodge& lodge = state.world.container<BeaverLodge>(EntityType::BeaverLodge).addEntity<BeaverLodge>();
    lodge.position = point;
    lodge.randomSeed = state.world.random.range(kLodgeMinSeed, kLodgeMaxSeed);
    lodge.creationT = state.world.t;
    return true;
}

void BeaverLodge::update(TreeGameState& state) {
    // Cleared first, so that finding no water leaves 0, which the check below takes as a reason to
    // go.
    waterBodyID = 0;
    EntityVectorV2& waters = state.world.untypedContainer(EntityType::WaterBody);
    if (waters.holdsClass<WaterBody>()) {
        for (int i = 0; i < waters.size(); ++i) {
            const WaterBody& water = waters.at<WaterBody>(i);
            // Both ends count as water, and where bodies overlap the first in container order
            // wins.
            if (water.positionWest.x <= position.x && position.x <= water.positionEast.x) {
                waterBodyID = waters.idOfEntityAtIndex(i);
                position.y = water.surfaceY;
                break;
            }
        }
    }
    const float lifeSpan = kLifeInYears * state.parameters.game.yearDuration;
    if (waterBodyID == 0 || state.world.t - creationT > lifeSpan) {
        if (state.world.container<BeaverLodge>(EntityType::BeaverLodge).markEntityForDeletion<BeaverLodge>(*this))
            LOG_DEBUG("A beaver lodge at x {:.0f} is gone ({:s})", position.x, waterBodyID == 0 ? "no water" : "old");
        return;
    }
    // y grows downward: with the surface at y 500 the box runs from 300 to 600.
    boundsMin = vec2(position.x - kLodgeHalfWidth, position.y - kLodgeHeight);
    boundsMax = vec2(position.x + kLodgeHalfWidth, position.y + kLodgeBelowSurface);
}

bool BeaverLodge::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (point.x < boundsMin.x || point.x > boundsMax.x || point.y < boundsMin.y || point.y > boundsMax.y) return false;
    if (!state.isEraserSelected()) return false;
    // A test reports the hit but leaves the lodge in place.
    if (testOnly) return true;
    state.world.container<BeaverLodge>(EntityType::BeaverLodge).markEntityForDeletion<BeaverLodge>(*this);
    return true;
}

} // namespace Process
