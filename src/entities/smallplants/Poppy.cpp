#include "entities/smallplants/Poppy.h"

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

namespace Process {

namespace {

EntityVectorV2& Poppies(GameWorld& world) {
    return world.container<Poppy>(EntityType::Poppy);
}

} // namespace

bool SpawnPoppy(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    const PoppyParameters& parameters = state.parameters.plants.poppy;
    Random& random = state.world.random;
    Poppy& poppy = Poppies(state.world).addEntity<Poppy>();
    poppy.position = point;
    poppy.up = LeanUp(random.uniform(-0.2f, 0.2f));
    poppy.maxSize = random.uniformIn(parameters.lengthSpan);
    poppy.colorMixFactor = random.uniform(0.0f, 1.0f);
    poppy.stemColorMixFactor = random.uniform(0.0f, 1.0f);
    poppy.noiseOffset = random.uniform(0.0f, 30.0f);
    poppy.maxWinterAmount = random.uniform(0.0f, 0.5f);
    poppy.sizePerSecond = random.uniformIn(parameters.sizePerSecondSpan);
    poppy.groundOffset = groundOffset;
    return true;
}

void Poppy::update(TreeGameState& state) {
    if (flowerHeadEntityId == 0) {
        flowerHeadEntityId =
            AddFlowerHead(state, EntityType::Poppy, Poppies(state.world).idOfEntity(*this), 1.0f, position);
    }
    const float wind = glm::length(state.world.windVelocity);
    const float sway =
        SimplexNoise1D(state.world.t + noiseOffset) * wind * state.parameters.plants.poppy.noiseFactor;
    PlaceFlowerHead(state, flowerHeadEntityId, flowerHeadLink,
                    vec2(position.x + size * up.x + sway, position.y + size * up.y - 3.0f));
    if (maxWinterAmount > state.winterAmount)
        size = std::min(size + state.stepLength * sizePerSecond, maxSize);
    if (state.winterStarted) size = 0.0f;
    boundsMin = vec2(position.x - 30.0f, position.y - size - 10.0f);
    boundsMax = vec2(position.x + 30.0f, position.y);
}

namespace {

const RecordDescription<Poppy>& PoppyRecord() {
    static const auto record = RecordDescription<Poppy>(EntityRecord())
                                   .value("up", &Poppy::up)
                                   .value("size", &Poppy::size)
                                   .value("maxSize", &Poppy::maxSize)
                                   .value("colorMixFactor", &Poppy::colorMixFactor)
                                   .value("stemColorMixFactor", &Poppy::stemColorMixFactor)
                                   .value("noiseOffset", &Poppy::noiseOffset)
                                   .value("maxWinterAmount", &Poppy::maxWinterAmount)
                                   .value("sizePerSecond", &Poppy::sizePerSecond)
                                   .value("isTargetedByInsect", &Poppy::isTargetedByInsect)
                                   .value("flowerHeadEntityId", &Poppy::flowerHeadEntityId);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Poppy, PoppyRecord)

} // namespace Process
