/*
 * Adds, steps, saves and colours cow parsley, leaving nearly all the work to the shared umbel
 * plant code. Spawning puts an empty plant into the kind's container and then sets it up in place.
 * Setup, step and reading all pass the same constant description of the kind, while writing needs
 * none. The season's colours are worked out apart from any plant, from two amounts and the
 * selection alone.
 */
#include "entities/smallplants/CowParsley.h"

#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/smallplants/PlantShared.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>

namespace Process {

const UmbelPlantKind CowParsley::kKind{EntityType::CowParsley, "cow_parsley.json",  vec2(0.34f, 0.41f),
                                       vec2(-170.0f, -240.0f), vec2(170.0f, 40.0f), 2.0f};

namespace {

EntityVectorV2& CowParsleys(GameWorld& world) {
    return world.container<CowParsley>(EntityType::CowParsley);
}

} // namespace

bool SpawnCowParsley(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    CowParsleys(state.world).addEntity<CowParsley>().setup(point, groundOffset, state);
    return true;
}

void CowParsley::setup(vec2 at, float atGroundOffset, TreeGameState& state) {
    setupKind(state, kKind, at, atGroundOffset);
}

void CowParsley::update(TreeGameState& state) {
    updateKind(state, kKind);
}

CowParsleyColors CowParsleyColorsFor(float w, float autumn, bool selected) {
    const float a = std::min(w + autumn, 1.0f);
    float base[8] = {95.0f / 255.0f,  170.0f / 255.0f, 90.0f / 255.0f,  140.0f / 255.0f,
                     100.0f / 255.0f, 190.0f / 255.0f, 150.0f / 255.0f, 1.0f - 0.1f * a};
    // Moves every palette value 30% of the way to 1 before the seasons are mixed in. The alphas
    // are set further down and stay untouched by it.
    if (selected)
        for (float& v : base)
            v = 0.7f * v + 0.3f;
    const auto [leafR, leafG, autumnR, autumnG, stalkRB, stalkG, stalkAutumnG, grey] = base;
    CowParsleyColors colors;
    // Winter counts twice, once within the capped sum and once by itself. At winter 0.5 and autumn
    // 0 the first mix goes halfway and the second halves the rest, so green falls from 170 to
    // 147.5 on its way to 140.
    const float r = Mix(Mix(leafR, autumnR, a), autumnR, w);
    colors.leaf = vec4(r, Mix(Mix(leafG, autumnG, a), autumnG, w), r, 1.0f - w);
    colors.stalk = vec4(stalkRB, Mix(stalkG, stalkAutumnG, a), stalkRB, 1.0f);
    const float white = Mix(grey, 1.0f, w);
    colors.blossom = vec4(white, white, white, 1.0f - w);
    return colors;
}

JSONValue CowParsley::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return writeKind(allocator);
}

void CowParsley::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    readKind(value, state, kKind);
}

WILDMERE_RECORD_CHECK(CowParsley, [](const JSONValue& value) { return UmbelPlantRecord().check(value); })

} // namespace Process
