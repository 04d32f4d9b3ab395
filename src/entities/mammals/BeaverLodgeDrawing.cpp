// A lodge is a mound of 160 wood chips, each a small triangle turned a little further than the last,
// heaped towards the middle. Its own generator is seeded from the lodge's seed every frame, so the
// chips never move; their colours lie between the lodge gradient's ends times the felled species' bark.
#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/BeaverLodge.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/Random.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// The bark under a lodge whose species is not a tree's (a lodge placed without a beaver, or a damaged
// save): a plain grey-brown wood.
const vec4 kLodgeNeutralBark(0.46f, 0.38f, 0.30f, 1.0f);
const vec4 kLodgeWhite(1.0f, 1.0f, 1.0f, 1.0f);

vec4 LodgeBark(const DrawState& state, EntityType species) {
    if (!isTreeType(species)) return kLodgeNeutralBark;
    const auto index = static_cast<std::size_t>(ToInt(species) - ToInt(EntityType::Birch));
    const std::vector<TreeParameters*>& trees = state.parameters.treeParameters();
    if (index >= trees.size()) return kLodgeNeutralBark;
    return trees[index]->branch.color;
}

} // namespace

void BeaverLodge::render(const DrawState& state, ImDrawList* drawList) {
    if (!BoundsOnScreen(state, boundsMin, boundsMax)) return;
    Random random;
    // A damaged save's seed (negative, huge, not a number) draws the heap of seed 0.
    random.setSeed(randomSeed > 0.0f && randomSeed < 1.0e18f ? static_cast<uint64_t>(randomSeed) : 0);
    const vec4 bark = LodgeBark(state, treeEntityType);
    const std::vector<ColorStop>& gradient = state.parameters.animals.beaver.lodgeColor;
    const vec4 c0 = EvaluateGradientOr(gradient, 0.0f, kLodgeWhite) * bark;
    const vec4 c1 = EvaluateGradientOr(gradient, 1.0f, kLodgeWhite) * bark;
    const uint64_t id = IdIfContained<BeaverLodge>(DrawnContainer(state, EntityType::BeaverLodge), *this);
    const bool highlighted = IsHovered(state, EntityType::BeaverLodge, id);
    auto screen = [&](vec2 p) { return ToImVec2(WorldToScreen(state, p)); };

    vec2 up(0.0f, -1.0f);
    for (int i = 0; i < kChips; ++i) {
        const float u = random.range(0.0f, 1.0f);
        vec4 colour = c1 * u + c0 * (1.0f - u);
        if (highlighted) colour = colour * 0.8f + vec4(0.2f);
        const float a = random.range(-1.0f, 1.0f);
        const float b = random.range(0.0f, 1.0f);
        if (std::abs(a) <= 1.0f - b) {
            const vec2 centre(position.x + 150.0f * a, position.y + std::clamp(20.0f - 170.0f * b, -150.0f, 20.0f));
            const float s = random.range(30.0f, 40.0f);
            const vec2 v = s * up;
            const vec2 v1(-0.5f * v.x - 0.8660254f * v.y, 0.8660254f * v.x - 0.5f * v.y);
            const vec2 v2(-0.5f * v1.x - 0.8660254f * v1.y, 0.8660254f * v1.x - 0.5f * v1.y);
            drawList->AddTriangleFilled(screen(centre + v), screen(centre + v1), screen(centre + v2), PackColor(colour));
        }
        up = vec2(up.x * 0.999229f - up.y * 0.039259817f, up.y * 0.999229f + up.x * 0.039259817f);
    }
}

} // namespace Process
