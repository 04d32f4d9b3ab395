/*
 * Adds, steps, saves and colours the cranesbill through the shared umbel plant code, and supplies
 * the outline of its leaf. A new plant goes into the container first and is set up there. The
 * outline is the same for all plants and is computed on first use, while the colours are worked
 * out anew on each call from the parameters, the winter amount and the selection.
 */
#include "entities/smallplants/Cranesbill.h"

#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <cmath>
#include <numbers>

namespace Process {

const UmbelPlantKind Cranesbill::kKind{EntityType::Cranesbill, "cranesbill.json",   vec2(0.3f, 0.5f),
                                       vec2(-130.0f, -200.0f), vec2(130.0f, 30.0f), 50.0f};

namespace {

EntityVectorV2& Cranesbills(GameWorld& world) {
    return world.container<Cranesbill>(EntityType::Cranesbill);
}

} // namespace

bool SpawnCranesbill(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    Cranesbills(state.world).addEntity<Cranesbill>().setup(point, groundOffset, state);
    return true;
}

void Cranesbill::setup(vec2 at, float atGroundOffset, TreeGameState& state) {
    setupKind(state, kKind, at, atGroundOffset);
}

void Cranesbill::update(TreeGameState& state) {
    updateKind(state, kKind);
}

const std::array<vec2, 61>& Cranesbill::leafOutline() {
    static const std::array<vec2, 61> outline = [] {
        std::array<vec2, 61> points{};
        constexpr float pi = std::numbers::pi_v<float>;
        for (int i = 0; i < 60; ++i) {
            const float theta = 2.0f * pi * static_cast<float>(i) / 59.0f;
            // Ten waves per turn make the lobes and the faster cosine nicks their edge, keeping
            // the radius between 0.45 and 1.1.
            float r = 0.8f + 0.3f * std::sin(10.0f * theta) - std::abs(0.05f * std::cos(22.0f * theta));
            // Pulls the lower half in to a quarter, which leaves the leaf almost flat below its
            // origin.
            if (theta > pi) r *= 0.25f;
            const float y = std::sin(theta) * r;
            // Narrows the leaf towards the bottom: x keeps its full width at y = 1 but half of it
            // at y = 0, so the first point, with radius 0.75, lands at (0.375, 0).
            const float x = std::cos(theta) * r * (y + 1.0f) * 0.5f;
            points[static_cast<std::size_t>(i)] = vec2(x, y);
        }
        // The sixtieth point meets the first only up to rounding; this copy closes the outline
        // exactly.
        points[60] = points[0];
        return points;
    }();
    return outline;
}

UmbelPlantColors CranesbillColorsFor(const CranesbillParameters& parameters, float w, bool selected) {
    vec4 leaf = parameters.leafColor;
    vec4 stalk = parameters.stemColor;
    vec4 flower = parameters.flowerColor;
    // The blossom's alpha fades once before the lightening of a selected plant and once after it.
    flower.a *= 1.0f - w;
    if (selected) {
        // The lightening raises alpha too. In full winter it lifts a selected blossom from 0 back
        // to 0.3, and only the second fade below brings it to 0 again. At winter 0.5 an opaque
        // blossom ends at 0.25, or at 0.325 when selected.
        leaf = leaf * 0.7f + 0.3f;
        stalk = stalk * 0.7f + 0.3f;
        flower = flower * 0.7f + 0.3f;
    }
    leaf.a *= 1.0f - w;
    flower =
        vec4(Mix(flower.r, 1.0f, w), Mix(flower.g, 1.0f, w), Mix(flower.b, 1.0f, w), flower.a * (1.0f - w));
    return {leaf, stalk, flower};
}

JSONValue Cranesbill::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return writeKind(allocator);
}

void Cranesbill::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    readKind(value, state, kKind);
}

WILDMERE_RECORD_CHECK(Cranesbill, [](const JSONValue& value) { return UmbelPlantRecord().check(value); })

} // namespace Process
