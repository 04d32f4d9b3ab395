/*
 * Fits the orchid to the shared stem flower code, which does the spawning, stepping and drawing.
 * What is the orchid's own is a fixed look, a length span of 30 to 40 and the curve of its stem.
 * The step and both drawing passes take that curve from stemPoint, so a change there moves all of
 * them together.
 */
#include "entities/smallplants/Orchid.h"

#include "TreeGameState.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/Noise.h"
#include "serialization/EntityJson.h"

#include <algorithm>

namespace Process {

namespace {

StemFlowerLook OrchidLook() {
    StemFlowerLook look;
    look.leafLengthFactor = 0.5f;
    look.leafStep = 3.0f;
    look.leafDirection = vec2(0.907f, -0.707f);
    look.leafWidthSpan = vec2(10.0f, 15.0f);
    look.stemStep = 3.0f;
    look.firstFlowerBelowTop = 15.0f;
    look.flowerSpacing = 5.0f;
    look.flowerDySpan = vec2(2.0f, 3.0f);
    look.flowerDxSpan = vec2(1.0f, 2.0f);
    look.triangleFlowers = true;
    return look;
}

const StemFlowerLook kOrchidLook = OrchidLook();

EntityVectorV2& Orchids(TreeGameState& state) {
    return state.world.container<Orchid>(EntityType::Orchid);
}

} // namespace

bool SpawnOrchid(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    SpawnStemFlower(state, Orchids(state).addEntity<Orchid>(), point, groundOffset, vec2(30.0f, 40.0f));
    return true;
}

// The foot stays put and the sideways noise fades in up to half of maxSize: with maxSize 40,
// height 10 gets half of the 8 unit factor and height 20 or more all of it. Using maxSize rather
// than the present size keeps a point in place while the stem grows. The lower limit on the
// divisor avoids dividing by zero.
vec2 Orchid::stemPoint(float h, float n) const {
    const float lean = std::clamp(2.0f * h / std::max(maxSize, 1e-3f), 0.0f, 1.0f);
    return vec2(position.x + SimplexNoise1D(0.011f * h + n) * lean * 8.0f, position.y - h);
}

void Orchid::update(TreeGameState& state) {
    UpdateStemFlower(state, *this, EntityType::Orchid, Orchids(state).idOfEntity(*this), 30.0f, 40.0f,
                     [this](float n) { return stemPoint(maxSize - 5.0f, n); });
}

void Orchid::draw(TreeGameState& state, ImDrawList* drawList, bool leavesPass, bool highlighted) const {
    const OrchidParameters& p = state.parameters.plants.orchid;
    DrawStemFlower(state, drawList, *this, highlighted, leavesPass, kOrchidLook,
                   {p.color, p.leafColor, p.flowerColor},
                   [this](float h, float n) { return stemPoint(h, n); });
}

void Orchid::render(TreeGameState& state, ImDrawList* drawList) {
    const bool highlighted = IsSelected(state, EntityType::Orchid, Orchids(state).idOfEntity(*this));
    // Later shapes cover earlier ones, so the stem and flowers lie over the leaves.
    draw(state, drawList, true, highlighted);
    draw(state, drawList, false, highlighted);
}

namespace {

const RecordDescription<Orchid>& OrchidRecord() {
    static const auto record = RecordDescription<Orchid>(StemFlowerRecord());
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Orchid, OrchidRecord)

} // namespace Process
