#include "entities/smallplants/Bellflower.h"

#include "TreeGameState.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Process {

namespace {

EntityVectorV2& Bellflowers(TreeGameState& state) {
    return state.world.container<Bellflower>(EntityType::Bellflower);
}

// The width of a bell along its length, from the stalk (0.221) to the mouth (0.666).
const std::array<float, 8>& BellOutline() {
    static const std::array<float, 8> outline = [] {
        std::array<float, 8> b{};
        for (int k = 0; k < 8; ++k)
            b[static_cast<std::size_t>(k)] =
                0.25f * std::sin(static_cast<float>(k) / 7.0f * 2.199114820062152f - 1.0471975511965976f) +
                0.4375f;
        return b;
    }();
    return outline;
}

} // namespace

bool SpawnBellflower(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    SpawnStemFlower(state, Bellflowers(state).addEntity<Bellflower>(), point, groundOffset,
                    vec2(90.0f, 120.0f));
    return true;
}

vec2 Bellflower::stemPoint(const TreeGameState& state, float h, float n) const {
    const float full = std::max(maxSize, 1e-3f);
    const float lean = std::clamp(2.0f * h / full, 0.0f, 1.0f);
    const float swayShare = std::clamp(h / full, 0.0f, 1.0f);
    return vec2(position.x + SimplexNoise1D(0.01f * h + n) * lean * 19.0f +
                    swayShare * 1.5f * SimplexNoise1D(32.123f * n + state.world.t) * state.world.windAmount,
                position.y - h);
}

void Bellflower::update(TreeGameState& state) {
    UpdateStemFlower(state, *this, EntityType::Bellflower, Bellflowers(state).idOfEntity(*this), 10.0f, 25.0f,
                     [this, &state](float n) {
                         const vec2 p = stemPoint(state, maxSize - 8.0f, n);
                         return vec2(n > 15.0f ? p.x - 5.0f : p.x + 5.0f, p.y + 2.0f);
                     });
}

void Bellflower::render(TreeGameState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const BellflowerParameters& parameters = state.parameters.plants.bellflower;
    const bool highlighted = IsSelected(state, EntityType::Bellflower, Bellflowers(state).idOfEntity(*this));
    const float scale = state.world.cameraScale;
    Random r = PlantRandom(randomSeed);
    const float n = r.uniform(0.0f, 30.0f);
    vec4 stem = AutumnTinted(EvaluateGradient(parameters.color, r.uniform(0.0f, 1.0f)), state.autumnAmount);
    if (highlighted) stem = Lighten(stem, 0.6f);
    const ImU32 stemColor = ColorToU32(stem);
    auto screen = [&](vec2 p) { return ToImVec2(state.worldToScreen(p)); };

    for (float m = 0.0f; m < size + 6.0f; m += 6.0f)
        PathLineToEx(drawList, screen(stemPoint(state, std::min(m, size), n)), StemWidth(m, maxSize) * scale,
                     stemColor, stemColor);
    PathStrokeEx(drawList);

    const std::array<float, 8>& outline = BellOutline();
    float side = n > 15.0f ? 1.0f : -1.0f;
    for (float h = maxSize - 60.0f; h < size + 0.1f; h += 12.0f, side = -side) {
        vec4 bell = EvaluateGradient(parameters.flowerColor, r.uniform(0.0f, 1.0f));
        if (highlighted) bell = HalfwayToWhite(bell);
        const ImU32 bellColor = ColorToU32(bell);
        const vec2 p = stemPoint(state, h, n);
        const float e = r.uniform(1.0f, 4.0f);
        const float f = r.uniform(3.0f, 4.5f);
        const vec2 d = glm::normalize(vec2(side * f, e));
        const vec2 q = p + d * r.uniform(4.0f, 6.0f);
        drawList->AddLine(screen(p), screen(q), stemColor, 1.5f * scale);
        const float length = r.uniform(8.0f, 9.0f);
        const float width = r.uniform(10.0f, 11.0f);
        for (int k = 0; k < 8; ++k)
            PathLineToEx(drawList, screen(q + d * (length * static_cast<float>(k) / 7.0f)),
                         width * outline[static_cast<std::size_t>(k)] * scale, bellColor, bellColor);
        PathStrokeEx(drawList);
    }
}

namespace {

const RecordDescription<Bellflower>& BellflowerRecord() {
    static const auto record = RecordDescription<Bellflower>(StemFlowerRecord());
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Bellflower, BellflowerRecord)

} // namespace Process
