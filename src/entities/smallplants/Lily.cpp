/*
 * Gives the shared stem flower code what is particular to a lily: the curve of its stem, its look,
 * colours and numbers. Growth, drawing and the saved record all go through that shared code, and
 * stemPoint supplies the curve to both the step and the drawing, so the two agree on where the
 * stem runs.
 */
#include "entities/smallplants/Lily.h"

#include "TreeGameState.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/Noise.h"
#include "serialization/EntityJson.h"

#include <algorithm>

namespace Process {

namespace {

const StemFlowerLook kLilyLook{};

EntityVectorV2& Lilies(TreeGameState& state) {
    return state.world.container<Lily>(EntityType::Lily);
}

} // namespace

bool SpawnLily(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    SpawnStemFlower(state, Lilies(state).addEntity<Lily>(), point, groundOffset, vec2(70.0f, 90.0f));
    return true;
}

vec2 Lily::stemPoint(float h, float n) const {
    // The lean rises from 0 at the foot to 1 at half the full height and stays there: with maxSize
    // 80 it is 0.5 at h = 20 and 1 from h = 40. This pins the foot to the ground, and the lower
    // bound on maxSize avoids a division by zero.
    const float lean = std::clamp(2.0f * h / std::max(maxSize, 1e-3f), 0.0f, 1.0f);
    return vec2(position.x + SimplexNoise1D(0.011f * h + n) * lean * 24.0f, position.y - h);
}

void Lily::update(TreeGameState& state) {
    // The callback gives the stem point 20 below the full height, measured from maxSize and not
    // from the present size.
    UpdateStemFlower(state, *this, EntityType::Lily, Lilies(state).idOfEntity(*this), 10.0f, 70.0f,
                     [this](float n) { return stemPoint(maxSize - 20.0f, n); });
}

void Lily::draw(TreeGameState& state, ImDrawList* drawList, bool leavesPass, bool highlighted) const {
    const LilyParameters& p = state.parameters.plants.lily;
    DrawStemFlower(state, drawList, *this, highlighted, leavesPass, kLilyLook,
                   {p.color, p.leafColor, p.flowerColor},
                   [this](float h, float n) { return stemPoint(h, n); });
}

void Lily::render(TreeGameState& state, ImDrawList* drawList) {
    const bool highlighted = IsSelected(state, EntityType::Lily, Lilies(state).idOfEntity(*this));
    draw(state, drawList, true, highlighted);
    draw(state, drawList, false, highlighted);
}

namespace {

const RecordDescription<Lily>& LilyRecord() {
    static const auto record = RecordDescription<Lily>(StemFlowerRecord());
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Lily, LilyRecord)

} // namespace Process
