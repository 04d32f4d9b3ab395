#include "entities/smallplants/StemFlower.h"

#include "TreeGameState.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>

namespace Process {

float StemNoiseOffset(float randomSeed) {
    Random r = PlantRandom(randomSeed);
    return r.uniform(0.0f, 30.0f);
}

void SpawnStemFlower(TreeGameState& state, LilyLikeFlower& plant, vec2 point, float groundOffset,
                     vec2 maxSpan) {
    Random& random = state.world.random;
    plant.groundOffset = groundOffset;
    plant.position = point;
    plant.randomSeed = random.uniform(10.0f, 10000.0f);
    plant.maxSize = random.uniformIn(maxSpan);
}

void UpdateStemFlower(TreeGameState& state, LilyLikeFlower& plant, EntityType type, uint64_t id,
                      float pointMultiplier, float halfWidth, const std::function<vec2(float n)>& headPoint) {
    if (state.winterAmount != 0.0f) {
        plant.size = 0.0f;
        if (state.winterStarted) plant.randomSeed = state.world.random.uniform(10.0f, 10000.0f);
    } else if (state.autumnAmount == 0.0f) {
        plant.size = std::min(plant.size + 15.0f * state.stepLength, plant.maxSize);
    }
    if (plant.size == plant.maxSize && plant.flowerHeadId == 0 && state.winterAmount == 0.0f)
        plant.flowerHeadId = AddFlowerHead(state, type, id, pointMultiplier, plant.position);
    if (plant.flowerHeadId != 0)
        PlaceFlowerHead(state, plant.flowerHeadId, headPoint(StemNoiseOffset(plant.randomSeed)));
    plant.boundsMin = vec2(plant.position.x - halfWidth, plant.position.y - (plant.size + 10.0f));
    plant.boundsMax = vec2(plant.position.x + halfWidth, plant.position.y);
}

float StemWidth(float m, float maxSize) {
    return std::clamp(3.0f - 2.0f * m / std::max(maxSize, 1e-3f), 1.0f, 3.0f);
}

void DrawStemFlower(const DrawState& state, ImDrawList* drawList, const LilyLikeFlower& plant,
                    bool highlighted, bool leavesPass, const StemFlowerLook& look,
                    const StemFlowerColors& colors, const StemPointFunction& stemPoint) {
    if (!state.isRectOnScreen(plant.boundsMin, plant.boundsMax)) return;
    const float scale = state.world.cameraScale;
    const float x = plant.position.x;
    const float y = plant.position.y;
    const float size = plant.size;
    const float maxSize = std::max(plant.maxSize, 1e-3f);
    Random r = PlantRandom(plant.randomSeed);
    const float n = r.uniform(0.0f, 30.0f);

    if (leavesPass) {
        const float offsets[2] = {r.uniform(0.0f, 30.0f), r.uniform(0.0f, 30.0f)};
        const float side = r.chance(0.5f) ? -1.0f : 1.0f;
        vec4 leafColors[2] = {EvaluateGradient(colors.leaf, r.uniform(0.0f, 1.0f)),
                              EvaluateGradient(colors.leaf, r.uniform(0.0f, 1.0f))};
        const float length = size * look.leafLengthFactor;
        for (int leaf = 0; leaf < 2; ++leaf) {
            const float leafSide = leaf == 0 ? side : -side;
            const vec4 color = highlighted ? Lighten(leafColors[leaf], 0.85f) : leafColors[leaf];
            const ImU32 packed = ColorToU32(color);
            const float widest = std::max(size / maxSize * r.uniformIn(look.leafWidthSpan), 2.0f);
            for (float m = 0.0f; m < length + look.leafStep; m += look.leafStep) {
                const float t = std::min(m, length);
                const float g = SimplexNoise1D(0.017f * t + offsets[leaf]);
                const vec2 point(x + look.leafDirection.x * leafSide * t + 7.07f * g * t / maxSize,
                                 y + look.leafDirection.y * t + 9.07f * leafSide * g * t / maxSize);
                const float u = length > 0.0f ? t / length : 0.0f;
                PathLineToEx(drawList, ToImVec2(state.worldToScreen(point)), LeafProfile(u, widest) * scale,
                             packed, packed);
            }
            PathStrokeEx(drawList);
        }
        return;
    }

    vec4 stem = EvaluateGradient(colors.stem, r.uniform(0.0f, 1.0f));
    if (highlighted) stem = Lighten(stem, 0.6f);
    const ImU32 stemColor = ColorToU32(stem);
    for (float m = 0.0f; m < size + look.stemStep; m += look.stemStep) {
        PathLineToEx(drawList, ToImVec2(state.worldToScreen(stemPoint(std::min(m, size), n))),
                     StemWidth(m, maxSize) * scale, stemColor, stemColor);
    }
    PathStrokeEx(drawList);

    const float v = x >= stemPoint(plant.maxSize, n).x ? -1.0f : 1.0f;
    for (float h = plant.maxSize - look.firstFlowerBelowTop; h < size + 0.1f; h += look.flowerSpacing) {
        vec4 flower = EvaluateGradient(colors.flower, r.uniform(0.0f, 1.0f));
        if (highlighted) flower = HalfwayToWhite(flower);
        const vec2 p = stemPoint(h, n);
        const float dy = r.uniformIn(look.flowerDySpan);
        const float dx = r.uniformIn(look.flowerDxSpan);
        const vec2 b(p.x + v * dx, p.y + dy);
        drawList->AddLine(ToImVec2(state.worldToScreen(p)), ToImVec2(state.worldToScreen(b)), stemColor,
                          scale);
        if (look.triangleFlowers) {
            const vec2 d = glm::length(b - p) > 0.0f ? glm::normalize(b - p) : vec2(0.0f, 1.0f);
            const vec2 across(d.y, -d.x);
            drawList->AddTriangleFilled(
                ToImVec2(state.worldToScreen(b)), ToImVec2(state.worldToScreen(b + 4.0f * d + 2.0f * across)),
                ToImVec2(state.worldToScreen(b + 4.0f * d - 2.0f * across)), ColorToU32(flower));
        } else {
            drawList->AddCircleFilled(ToImVec2(state.worldToScreen(vec2(b.x, b.y + 1.0f))), 2.0f * scale,
                                      ColorToU32(flower));
        }
    }
}

const RecordDescription<LilyLikeFlower>& StemFlowerRecord() {
    static const auto record = RecordDescription<LilyLikeFlower>(EntityRecord())
                                   .value("randomSeed", &LilyLikeFlower::randomSeed)
                                   .value("size", &LilyLikeFlower::size)
                                   .value("maxSize", &LilyLikeFlower::maxSize)
                                   .value("flowerHeadId", &LilyLikeFlower::flowerHeadId);
    return record;
}

// ---------------------------------------------------------------------------------------------------
// The lily and the orchid
// ---------------------------------------------------------------------------------------------------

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

template <class T> bool SpawnLilyFamily(TreeGameState& state, const vec2& point, float groundOffset) {
    T& plant = state.world.container<T>(T::kKind.type).template addEntity<T>();
    SpawnStemFlower(state, plant, point, groundOffset, T::kKind.maxSizeSpan);
    return true;
}

} // namespace

const LilyFamilyKind Lily::kKind{EntityType::Lily,
                                 vec2(70.0f, 90.0f),
                                 24.0f,
                                 20.0f,
                                 10.0f,
                                 70.0f,
                                 StemFlowerLook{},
                                 [](const GameParameters& parameters) -> StemFlowerColors {
                                     const LilyParameters& p = parameters.plants.lily;
                                     return {p.color, p.leafColor, p.flowerColor};
                                 }};

const LilyFamilyKind Orchid::kKind{EntityType::Orchid,
                                   vec2(30.0f, 40.0f),
                                   8.0f,
                                   5.0f,
                                   30.0f,
                                   40.0f,
                                   OrchidLook(),
                                   [](const GameParameters& parameters) -> StemFlowerColors {
                                       const OrchidParameters& p = parameters.plants.orchid;
                                       return {p.color, p.leafColor, p.flowerColor};
                                   }};

bool SpawnLily(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    return SpawnLilyFamily<Lily>(state, point, groundOffset);
}

bool SpawnOrchid(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    return SpawnLilyFamily<Orchid>(state, point, groundOffset);
}

template <class Self> uint64_t LilyFamilyFlower<Self>::ownId(GameWorld& world) const {
    return world.container<Self>(Self::kKind.type).idOfEntity(static_cast<const Self&>(*this));
}

template <class Self> vec2 LilyFamilyFlower<Self>::stemPoint(float h, float n) const {
    const float lean = std::clamp(2.0f * h / std::max(maxSize, 1e-3f), 0.0f, 1.0f);
    return vec2(position.x + SimplexNoise1D(0.011f * h + n) * lean * Self::kKind.leanWidth, position.y - h);
}

template <class Self> void LilyFamilyFlower<Self>::update(TreeGameState& state) {
    const LilyFamilyKind& k = Self::kKind;
    UpdateStemFlower(state, *this, k.type, ownId(state.world), k.pointMultiplier, k.halfWidth,
                     [this, &k](float n) { return stemPoint(maxSize - k.headBelowTop, n); });
}

template <class Self>
void LilyFamilyFlower<Self>::draw(const DrawState& state, ImDrawList* drawList, bool leavesPass,
                                  bool highlighted) const {
    DrawStemFlower(state, drawList, *this, highlighted, leavesPass, Self::kKind.look,
                   Self::kKind.colors(state.parameters),
                   [this](float h, float n) { return stemPoint(h, n); });
}

template <class Self> void LilyFamilyFlower<Self>::render(const DrawState& state, ImDrawList* drawList) {
    const bool highlighted = IsSelected(state, Self::kKind.type, ownId(state.world));
    draw(state, drawList, true, highlighted);
    draw(state, drawList, false, highlighted);
}

template <class Self>
JSONValue LilyFamilyFlower<Self>::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return StemFlowerRecord().write(*this, allocator);
}

template <class Self> void LilyFamilyFlower<Self>::setupFromJSON(const JSONValue& value, TreeGameState&) {
    StemFlowerRecord().read(value, *this);
}

template class LilyFamilyFlower<Lily>;
template class LilyFamilyFlower<Orchid>;

} // namespace Process
