#include "entities/fungi/Chanterelle.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/fungi/Mycelium.h"
#include "entities/terrain/Ground.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"
#include "widgets/DrawListAdditions.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

EntityVectorV2& Chanterelles(TreeGameState& state) {
    return state.world.container<Chanterelle>(EntityType::Chanterelle);
}

} // namespace

std::vector<vec2> ChanterelleStemOffsets(float maxSize, float noiseOffset) {
    std::vector<vec2> offsets;
    float x = 0.0f;
    for (float y = 0.0f; y > -maxSize; y -= 3.0f) {
        offsets.emplace_back(x, y);
        x += SimplexNoise1D(y * 0.03f + noiseOffset) * 2.0f;
    }
    return offsets;
}

bool SpawnChanterelle(TreeGameState& state, bool, const vec2& point, float) {
    vec2 foot = point;
    float along = 0.0f;
    if (state.world.untypedContainer(EntityType::Ground).size() > 0) {
        const Path& ground = state.world.ground().path;
        if (ground.getKeyFrames().size() >= 2) ground.closestPointAndDistanceNearX(point, foot, along);
    }
    EntityVectorV2& chanterelles = Chanterelles(state);
    Chanterelle& chanterelle = chanterelles.addEntity<Chanterelle>();
    chanterelle.position = foot;
    Random& random = state.world.random;
    const float tilt = random.uniform(-0.2f, 0.2f);
    chanterelle.up = vec2(tilt, -1.0f) / std::sqrt(tilt * tilt + 1.0f);
    const float noiseOffset = random.uniform(0.0f, 30.0f);
    chanterelle.sizePerSecond = random.uniformIn(vec2(4.0f, 6.0f));
    chanterelle.groundOffset = along;
    chanterelle.maxSize = chanterelle.size = random.range(18.0f, 40.0f);
    chanterelle.randomSeed = random.range(1000.0f, 60000.0f);
    const uint64_t ownId = chanterelles.idOfEntity(chanterelle);
    chanterelle.myceliumId = SpawnMushroomMycelium(state, chanterelle, EntityType::Chanterelle, ownId,
                                                   Chanterelle::kMyceliumLength);
    chanterelle.stemOffsets = ChanterelleStemOffsets(chanterelle.maxSize, noiseOffset);
    return true;
}

void Chanterelle::update(TreeGameState& state) {
    size = std::min(size + state.stepLength * sizePerSecond, maxSize);
    boundsMin = position + vec2(-35.0f, -60.0f);
    boundsMax = position + vec2(35.0f, 10.0f);
}

bool Chanterelle::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    return ClickMushroom(state, *this, EntityType::Chanterelle, Chanterelles(state).idOfEntity(*this), point,
                         testOnly, myceliumId);
}

void Chanterelle::render(TreeGameState& state, ImDrawList* drawList) {
    if (!IsRectOnScreen(state, boundsMin, boundsMax) || stemOffsets.size() < 2) return;
    // Its own generator, so the chanterelle looks the same in every frame.
    const uint64_t seed = randomSeed >= 0.0f && randomSeed < 1.0e18f ? static_cast<uint64_t>(randomSeed) : 0;
    Random random(seed, seed);
    const float capWidth = random.range(0.3f, 0.5f) * maxSize;
    vec4 outer = EvaluateGradient(state.parameters.plants.chanterelle.color, random.range(0.0f, 1.0f));
    const float w = state.winterAmount; // pale towards light grey in winter
    outer = vec4(vec3(outer) * (1.0f - w) + 0.8f * w, outer.a * (1.0f - w) + w);
    vec4 inner(vec3(outer) * 0.87f, outer.a);
    if (state.hoveredType == EntityType::Chanterelle &&
        state.hoveredId == Chanterelles(state).idOfEntity(*this)) {
        outer = outer * 0.7f + 0.3f;
        inner = inner * 0.7f + 0.3f;
    }
    const ImU32 outerColor = PackColor(outer);
    const ImU32 innerColor = PackColor(inner);
    const float yShift = random.range(-6.0f, 2.0f);

    const std::size_t n = stemOffsets.size();
    const float step = 1.0f / static_cast<float>(n - 1);
    std::vector<ImVec2> points(n);
    std::vector<float> widths(n);
    const std::vector<ImU32> outerColors(n, outerColor);
    const std::vector<ImU32> innerColors(n, innerColor);
    for (std::size_t k = 0; k < n; ++k) {
        const vec2 o = stemOffsets[k];
        points[k] = ToImVec2(WorldToScreen(state, position + vec2(o.x, o.y + yShift)));
        const float t = static_cast<float>(k) * step;
        // 3 units wide along the stem, flaring into the cap only near the top.
        widths[k] = (3.0f + capWidth * std::pow(t, 7.0f)) * state.world.cameraScale;
    }
    AddPolylineEx(drawList, points.data(), static_cast<int>(n), widths.data(), outerColors.data(),
                  innerColors.data(), 0x00FFFFFF);
}

namespace {

const RecordDescription<Chanterelle>& ChanterelleRecord() {
    static const auto record = RecordDescription<Chanterelle>(EntityRecord())
                                   .value("up", &Chanterelle::up)
                                   .value("size", &Chanterelle::size)
                                   .value("maxSize", &Chanterelle::maxSize)
                                   .value("sizePerSecond", &Chanterelle::sizePerSecond)
                                   .value("randomSeed", &Chanterelle::randomSeed)
                                   .value("myceliumId", &Chanterelle::myceliumId)
                                   .list("stemOffsets", &Chanterelle::stemOffsets, kOmitWhenEmpty);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Chanterelle, ChanterelleRecord)

} // namespace Process
