#include "entities/smallplants/Daisy.h"

#include "TreeGameState.h"
#include "entities/smallplants/FlowerHead.h"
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

void Daisy::update(TreeGameState& state) {
    if (flowerHeadEntityId == 0) {
        flowerHeadEntityId =
            AddFlowerHead(state, EntityType::Daisy, Daisies(state.world).idOfEntity(*this), 5.0f, position);
    }
    PlaceFlowerHead(state, flowerHeadEntityId, flowerHeadLink, position + up * size);
    if (state.winterAmount == 0.0f) size = std::min(size + 20.0f * state.stepLength, maxSize);
    if (state.winterStarted) size = 0.0f;
    boundsMin = vec2(position.x - 30.0f, position.y - size - 10.0f);
    boundsMax = vec2(position.x + 30.0f, position.y);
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
