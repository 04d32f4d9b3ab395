// The fire's drawing: the glow over each fire, and its sparks, each a small triangle in its colour of
// the moment, both in the additive light layer.
#include "entities/terrain/Fire.h"

#include "GameWorld.h"
#include "entities/terrain/FireParticle.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"

namespace Process {

namespace {

// (x, y) turned by 120 degrees.
vec2 TurnedByThird(vec2 v) {
    // The factors are the cosine and sine of 120 degrees, so (1, 0) becomes (-0.5, 0.866) and the
    // length is kept.
    return vec2(-0.5f * v.x - 0.8660254f * v.y, 0.8660254f * v.x - 0.5f * v.y);
}

} // namespace

void Fire::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const FireParameters& p = state.parameters.tools.fire;
    // The colour is multiplied by its strength here, and glowiness lowers only the alpha. With
    // bgColor.a 0.5, glowAlpha 0.5 and bgGlowiness 0.8, e is 0.25 and the alpha 0.05; at glowiness
    // 1 the alpha is 0 while the colour stays.
    const float e = p.bgColor.a * glowAlpha;
    const vec4 color(p.bgColor.r * e, p.bgColor.g * e, p.bgColor.b * e, (1.0f - p.bgGlowiness) * e);
    // World y grows downwards, so subtracting lifts the glow above the fire's point.
    const vec2 centre = state.worldToScreen(vec2(position.x, position.y - kGlowHeight));
    // The centre is already in screen units, so the world radius must be scaled by the camera to
    // match.
    AddGlowDisc(drawList, ToImVec2(centre), p.bgRadius * state.world.cameraScale, PackColor(color));
}

void FireParticle::draw(const DrawState& state, ImDrawList* drawList) const {
    const float a = color.a;
    const float glowiness = state.parameters.tools.fire.particleGlowiness;
    const ImU32 packed = PackColor(vec4(color.r * a, color.g * a, color.b * a, (1.0f - glowiness) * a));
    // Each corner lies `size` from the centre, a third of a turn apart, which keeps the triangle
    // equilateral as it spins and grows.
    const vec2 c = position + size * direction;
    const vec2 b = position + size * TurnedByThird(direction);
    const vec2 corner = position + size * TurnedByThird(TurnedByThird(direction));
    drawList->AddTriangleFilled(ToImVec2(state.worldToScreen(c)), ToImVec2(state.worldToScreen(b)),
                                ToImVec2(state.worldToScreen(corner)), packed);
}

void DrawFireParticles(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& particles = state.world.container<FireParticle>(EntityType::FireParticle);
    for (int i = 0; i < particles.size(); ++i)
        particles.at<FireParticle>(i).draw(state, drawList);
}

} // namespace Process
