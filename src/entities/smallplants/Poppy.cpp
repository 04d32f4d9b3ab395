#include "entities/smallplants/Poppy.h"

#include "TreeGameState.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/Noise.h"
#include "parameters/NoiseLanes.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <array>
#include <cstddef>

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

namespace {

// What a poppy's step reads besides the poppy, the same for every poppy of a pass: a poppy's step
// changes only the poppy and the heads.
struct PoppyWeather {
    float t;
    float wind;
    float noiseFactor;
    float winterAmount;
    float stepLength;
    bool winterStarted;
};

PoppyWeather PoppyWeatherOf(const TreeGameState& state) {
    return {state.world.t,
            glm::length(state.world.windVelocity),
            state.parameters.plants.poppy.noiseFactor,
            state.winterAmount,
            state.stepLength,
            state.winterStarted};
}

// A poppy's step; `poppies` is its container, `heads` the heads' and `noise` SimplexNoise1D at the
// time plus the poppy's offset.
[[gnu::always_inline]] inline void StepPoppy(TreeGameState& state, Poppy& poppy, const PoppyWeather& weather,
                                             EntityVectorV2& poppies, EntityVectorV2& heads, float noise) {
    if (poppy.flowerHeadEntityId == 0) {
        poppy.flowerHeadEntityId =
            AddFlowerHead(state, EntityType::Poppy, poppies.idOfEntity(poppy), 1.0f, poppy.position);
    }
    // The head sways with the wind, so it is put anew nearly every step: found at the index it stood
    // at, as the lookup would find it there, and looked up only when it is not.
    const float sway = noise * weather.wind * weather.noiseFactor;
    const vec2 at(poppy.position.x + poppy.size * poppy.up.x + sway,
                  poppy.position.y + poppy.size * poppy.up.y - 3.0f);
    const uint64_t id = poppy.flowerHeadEntityId;
    FlowerHeadLink& link = poppy.flowerHeadLink;
    const uint64_t resets = ContainerResetCount();
    if (!link.placedAlready(id, at, resets) && !PlaceFlowerHeadAtHint(heads, id, link, at, resets))
        PlaceFlowerHead(heads, id, link, at, resets);
    if (poppy.maxWinterAmount > weather.winterAmount)
        poppy.size = std::min(poppy.size + weather.stepLength * poppy.sizePerSecond, poppy.maxSize);
    if (weather.winterStarted) poppy.size = 0.0f;
    SetBoxAboveFoot(poppy, 30.0f, poppy.size, 10.0f);
}

} // namespace

void Poppy::update(TreeGameState& state) {
    const PoppyWeather weather = PoppyWeatherOf(state);
    StepPoppy(state, *this, weather, Poppies(state.world),
              state.world.container<FlowerHead>(EntityType::FlowerHead),
              SimplexNoise1D(weather.t + noiseOffset));
}

void Poppy::updateContainer(TreeGameState& state, EntityVectorV2& poppies) {
    const PoppyWeather weather = PoppyWeatherOf(state);
    EntityVectorV2& heads = state.world.container<FlowerHead>(EntityType::FlowerHead);
    Poppy* const first = poppies.begin<Poppy>();
    const int count = poppies.size();
    // A poppy's noise reads the time and its own offset alone, which no poppy's step changes: four
    // poppies' noises are worked out together before their steps.
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const std::array<float, 4> noise =
            SimplexNoise1DFour({weather.t + first[i].noiseOffset, weather.t + first[i + 1].noiseOffset,
                                weather.t + first[i + 2].noiseOffset, weather.t + first[i + 3].noiseOffset});
        for (int k = 0; k < 4; ++k)
            StepPoppy(state, first[i + k], weather, poppies, heads, noise[static_cast<std::size_t>(k)]);
    }
    for (; i < count; ++i)
        StepPoppy(state, first[i], weather, poppies, heads, SimplexNoise1D(weather.t + first[i].noiseOffset));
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
