// A bracket fungus: a shelf reaching out from the branch's side, its pale underside below, and a dark
// band along its top. Its colours come from its own random seed, so it looks the same every frame.
#include "GameWorld.h"
#include "entities/fungi/BracketFungi.h"
#include "entities/trees/Branch.h"
#include "parameters/FungusParameters.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/Random.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"

#include <cmath>

namespace Process {

namespace {

constexpr int kRimSteps = 15;
// How far the cap reaches along the branch, and the underside's bulge, as shares of the size.
constexpr float kCapReach = 1.0f / 3.0f;
constexpr float kUndersideBulge = 0.2f;
constexpr float kHoverWhiteness = 0.3f;

} // namespace

void BracketFungi::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const Branch* branch = HostBranchOf(state.world, *this);
    if (branch == nullptr) return;
    const BracketFungiParameters& values = state.parameters.plants.bracketFungi;

    const auto seed = static_cast<uint64_t>(randomSeed);
    Random random(seed, seed);
    // The first draw of the sequence is passed over: the colours are its second and third values.
    random.intRange(4, 6);
    const float t1 = random.uniform(0.0f, 1.0f);
    const float t2 = random.uniform(0.0f, 1.0f);
    vec4 cap = EvaluateGradient(values.color, t1);
    vec4 underside = EvaluateGradient(values.bottomColor, t2);
    vec4 stripe = values.stripeColor;
    const uint64_t id = state.world.container<BracketFungi>(EntityType::BracketFungi).idOfEntity(*this);
    if (state.hoveredType == EntityType::BracketFungi && state.hoveredId == id) {
        for (vec4* c : {&cap, &underside, &stripe})
            *c = *c * (1.0f - kHoverWhiteness) + vec4(kHoverWhiteness);
    }

    const vec2 d = branch->targetPath.directionAtDistance(offset);
    const vec2 s = isWest ? vec2(d.y, -d.x) : vec2(-d.y, d.x);
    const vec2 p = position;
    const float length = size;
    const auto screen = [&state](vec2 world) { return ToImVec2(state.worldToScreen(world)); };

    for (int i = 0; i <= kRimSteps; ++i) {
        const float u = static_cast<float>(i) / kRimSteps;
        drawList->PathLineTo(screen(p + d * length * kCapReach * (1.0f - u * u) + s * length * u));
    }
    drawList->PathLineTo(screen(p));
    drawList->PathLineTo(screen(p + d * length * kCapReach));
    PathFillTriangleFan(drawList, PackColor(cap));

    drawList->PathLineTo(screen(p));
    for (int i = 0; i <= kRimSteps; ++i) {
        const float u = static_cast<float>(i) / kRimSteps;
        drawList->PathLineTo(
            screen(p - d * length * kUndersideBulge * std::sqrt(u) + s * length * (1.0f - u)));
    }
    drawList->PathLineTo(screen(p));
    PathFillTriangleFan(drawList, PackColor(underside));

    const ImU32 band = PackColor(stripe);
    const float thickness = maxSize > 0.0f ? 2.0f * state.world.cameraScale * size / maxSize : 0.0f;
    PathLineToEx(drawList, screen(p), thickness, band, band);
    PathLineToEx(drawList, screen(p + s * length), 0.0f, band, band);
    PathStrokeEx(drawList, kFadeMask);
}

} // namespace Process
