// Moss's drawing: a patch of twelve small triangles, each turned a little further, in the season's
// greens (darker on a stone or a trunk).
#include "entities/smallplants/Moss.h"

#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/PlantKindParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/TextHelpers.h"

#include <cmath>

namespace Process {

namespace {

// Rotates r by the angle whose cosine and sine are c and s, which the caller works out once for
// all its triangles; with c = 0 and s = 1, (1, 0) becomes (0, 1).
vec2 Turned(vec2 r, float c, float s) {
    return vec2(r.x * c - r.y * s, r.y * c + r.x * s);
}

} // namespace

void Moss::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const MossParameters& parameters = state.parameters.plants.moss;
    // The generator starts again from the patch's seed in every frame, so the order of the draws
    // below fixes the look: for each triangle the winter colour, the usual colour, the place
    // across and the place along up. Adding or moving a draw would change how existing patches
    // look.
    Random r = PlantRandom(randomSeed);
    vec2 extent(-5.0f, 23.0f);
    float shade = 1.0f;
    if (surfaceEntityType == EntityType::Stone) {
        extent = vec2(-20.0f, 7.0f);
        shade = 0.77f;
    } else if (surfaceEntityType == EntityType::FallenTrunk) {
        extent = vec2(-15.0f, 0.0f);
        shade = 0.77f;
    }
    const bool selected =
        IsSelected(state, EntityType::Moss, state.world.container<Moss>(EntityType::Moss).idOfEntity(*this));
    const float winter = state.winterAmount;
    const vec2 across(-up.y, up.x);
    const float c30 = std::cos(glm::radians(30.0f));
    const float s30 = std::sin(glm::radians(30.0f));
    const float c120 = std::cos(glm::radians(120.0f));
    const float s120 = std::sin(glm::radians(120.0f));
    vec2 turn = up;
    for (int i = 0; i < 12; ++i) {
        const vec4 a = EvaluateGradient(parameters.winterColor, r.uniform(0.0f, 1.0f));
        const vec4 b = EvaluateGradient(parameters.color, r.uniform(0.0f, 1.0f));
        // The shade darkens the three colour channels only; alpha is 1 whatever the gradients
        // hold.
        vec4 color(vec3(b * (1.0f - winter) + a * winter) * shade, 1.0f);
        if (selected) color = Lighten(color, 0.7f);
        const float v = r.uniform(-6.0f, 6.0f);
        const float w = r.uniformIn(extent);
        const vec2 m = position + w * up + v * across;
        // Three corners 7 units from the middle and 120 degrees apart make an equilateral
        // triangle.
        const vec2 p1 = 7.0f * turn;
        const vec2 p2 = Turned(p1, c120, s120);
        const vec2 p3 = Turned(p2, c120, s120);
        drawList->AddTriangleFilled(ToImVec2(state.worldToScreen(m + p1)),
                                    ToImVec2(state.worldToScreen(m + p2)),
                                    ToImVec2(state.worldToScreen(m + p3)), ColorToU32(color));
        // Such a triangle looks the same after 120 degrees, so steps of 30 give four different
        // orientations, each used three times.
        turn = Turned(turn, c30, s30);
    }
}

} // namespace Process
