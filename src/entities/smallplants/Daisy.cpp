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

EntityVectorV2& Daisies(TreeGameState& state) {
    return state.world.container<Daisy>(EntityType::Daisy);
}

} // namespace

bool SpawnDaisy(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    Random& random = state.world.random;
    Daisy& daisy = Daisies(state).addEntity<Daisy>();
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
            AddFlowerHead(state, EntityType::Daisy, Daisies(state).idOfEntity(*this), 5.0f, position);
    }
    PlaceFlowerHead(state, flowerHeadEntityId, position + up * size);
    if (state.winterAmount == 0.0f) size = std::min(size + 20.0f * state.stepLength, maxSize);
    if (state.winterStarted) size = 0.0f;
    boundsMin = vec2(position.x - 30.0f, position.y - size - 10.0f);
    boundsMax = vec2(position.x + 30.0f, position.y);
}

void Daisy::render(TreeGameState& state, ImDrawList* drawList) {
    const vec2 s = state.worldToScreen(position);
    if (FootOffScreen(state, s) || state.winterAmount != 0.0f) return;
    const DaisyParameters& parameters = state.parameters.plants.daisy;
    const float scale = state.world.cameraScale;
    Random r = PlantRandom(randomSeed);
    vec4 disc = EvaluateGradient(parameters.flowerColor, r.uniform(0.0f, 1.0f));
    vec4 stem =
        AutumnTinted(EvaluateGradient(parameters.stemColor, r.uniform(0.0f, 1.0f)), state.autumnAmount);
    vec4 petal = EvaluateGradient(parameters.flowerLeafColor, r.uniform(0.0f, 1.0f));
    if (IsSelected(state, EntityType::Daisy, Daisies(state).idOfEntity(*this))) {
        disc = Lighten(disc, 0.7f);
        stem = Lighten(stem, 0.7f);
        petal = Lighten(petal, 0.7f);
    }
    disc.a *= 1.0f - state.winterAmount;
    const ImU32 stemColor = ColorToU32(stem);
    const float w = SimplexNoise1D(r.uniform(0.0f, 20.0f) + state.world.t) * state.world.windAmount * 1.5f;

    const vec2 top = DrawStraightStem(drawList, s, up, size, w, scale, stemColor);
    const vec2 u = up * scale;
    if (size == maxSize) {
        const ImU32 petalColor = ColorToU32(petal);
        const float turnCos = std::cos(glm::radians(20.0f));
        const float turnSin = std::sin(glm::radians(20.0f));
        vec2 e = u;
        for (int i = 0; i < 18; ++i) {
            const float length = r.uniform(15.0f, 16.0f);
            const ImVec2 points[3] = {ToImVec2(top), ToImVec2(top + e * (length * 0.5f)),
                                      ToImVec2(top + e * length)};
            const float widths[3] = {0.0f, 2.0f * scale, 0.5f * scale};
            const ImU32 colors[3] = {petalColor, petalColor, petalColor};
            AddPolylineEx(drawList, points, 3, widths, colors, colors);
            e = vec2(e.x * turnCos - e.y * turnSin, e.x * turnSin + e.y * turnCos);
        }
        drawList->AddCircleFilled(ToImVec2(top), 4.5f * scale, ColorToU32(disc));
    }
    DrawStraightStemLeaves(drawList, s, up, size, w, scale, {20.0f, 16.8f, 0.4f}, stemColor);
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
