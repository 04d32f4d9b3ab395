#include "entities/smallplants/Daisy.h"

#include "TreeGameState.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <cmath>

namespace Process {

namespace {

EntityVectorV2& Daisies(GameWorld& world) {
    return world.container<Daisy>(EntityType::Daisy);
}

} // namespace

bool SpawnDaisy(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    Random& random = state.world.random;
    Daisy& daisy = Daisies(state.world).addEntity<Daisy>();
    daisy.position = point;
    daisy.up = LeanUp(random.uniform(-0.1f, 0.1f));
    daisy.maxSize = random.uniform(80.0f, 100.0f);
    daisy.randomSeed = random.uniform(100.0f, 12000.0f);
    daisy.groundOffset = groundOffset;
    return true;
}

namespace {

// A daisy's step; `daisies` is its container. It changes only the daisy and the heads.
[[gnu::always_inline]] inline void StepDaisy(TreeGameState& state, Daisy& daisy, EntityVectorV2& daisies) {
    if (daisy.flowerHeadEntityId == 0) {
        daisy.flowerHeadEntityId =
            AddFlowerHead(state, EntityType::Daisy, daisies.idOfEntity(daisy), 5.0f, daisy.position);
    }
    PlaceFlowerHead(state, daisy.flowerHeadEntityId, daisy.flowerHeadLink,
                    daisy.position + daisy.up * daisy.size);
    if (state.winterAmount == 0.0f)
        daisy.size = std::min(daisy.size + 20.0f * state.stepLength, daisy.maxSize);
    if (state.winterStarted) daisy.size = 0.0f;
    SetBoxAboveFoot(daisy, 30.0f, daisy.size, 10.0f);
}

} // namespace

void Daisy::update(TreeGameState& state) {
    StepDaisy(state, *this, Daisies(state.world));
}

void Daisy::updateContainer(TreeGameState& state, EntityVectorV2& daisies) {
    for (Daisy& daisy : EntityRange<Daisy>(daisies))
        StepDaisy(state, daisy, daisies);
}

namespace {

const RecordDescription<Daisy>& DaisyRecord() {
    static const auto record = RecordDescription<Daisy>(EntityRecord())
                                   .value("up", &Daisy::up)
                                   .value("size", &Daisy::size)
                                   .value("maxSize", &Daisy::maxSize)
                                   .value("randomSeed", &Daisy::randomSeed)
                                   .value("flowerHeadEntityId", &Daisy::flowerHeadEntityId);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Daisy, DaisyRecord)

} // namespace Process
