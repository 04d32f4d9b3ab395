/*
 * Gives each speck of dirt a random throw at construction, then advances it by simple steps until
 * its age passes its lifetime. The particles sit in one container of the world, which the move
 * pass and the draw pass both walk. Moving changes and removes particles; drawing only reads them
 * and works out the fade from age and lifetime.
 */
#include "entities/mammals/DirtParticle.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/Random.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// A factor on the age in seconds: at 0.01 s the particle has half its colour, from 0.02 s all of
// it.
constexpr float kDirtFadeIn = 50.0f;   // full colour after 1/50 s
constexpr float kDirtFadeOut = 0.1f;   // gone over its last tenth of a second
constexpr float kDirtDegrees = 3.14159265f / 180.0f;

EntityVectorV2& DirtOf(GameWorld& world) {
    return world.untypedContainer(EntityType::DirtParticle);
}

} // namespace

DirtParticle::DirtParticle(vec2 at, TreeGameState& state, bool flipY, bool turn) : position(at) {
    const DirtParameters& dirt = state.parameters.animals.vole.dirt;
    // The draws come from the world's shared generator in a fixed order: colour, lifetime, angle,
    // speed, size. Reordering them changes the result for the same random state.
    Random& random = state.world.random;
    color = EvaluateGradient(dirt.color, random.uniform(0.0f, 1.0f));
    lifetime = random.uniformIn(dirt.ageSpan);
    const float angle = random.uniformIn(dirt.angleSpan) * kDirtDegrees;
    const float speed = random.uniformIn(dirt.speedSpan);
    velocity = vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    // The flip comes before the turn, and the order matters: (3, 4) flips to (3, -4) and turns to
    // (4, 3), while turning first would end at (-4, -3).
    if (flipY) velocity.y = -velocity.y;
    if (turn) velocity = vec2(-velocity.y, velocity.x);
    size = random.uniformIn(dirt.sizeSpan);
}

bool DirtParticle::update(TreeGameState& state, float dt) {
    // The position moves with the velocity from before this step's gravity.
    position += velocity * dt;
    velocity.y += state.parameters.animals.vole.dirt.gravity * dt;
    age += dt;
    return age > lifetime;
}

void DirtParticle::render(const DrawState& state, ImDrawList* drawList) const {
    const float fadeIn = std::clamp(age * kDirtFadeIn, 0.0f, 1.0f);
    const float fadeStart = lifetime - kDirtFadeOut;
    // With a lifetime of 1 s the fade starts at 0.9 s; at 0.95 s it is 0.5, which leaves half the
    // alpha.
    const float fadeOut = std::clamp((age - fadeStart) / (lifetime - fadeStart), 0.0f, 1.0f);
    vec4 c = color;
    c.a *= fadeIn - fadeOut;
    const vec2 at = state.worldToScreen(position);
    drawList->AddCircleFilled(ToImVec2(at), size * 0.5f * state.view.scale, PackColor(c), 0);
}

void MoveDirtParticles(TreeGameState& state, float worldTimeAdvance) {
    EntityVectorV2& dirt = DirtOf(state.world);
    if (!dirt.holdsClass<DirtParticle>()) return;
    // Spent particles are only marked inside the loop and removed after it, so the indices stay
    // valid while it runs.
    for (int i = 0; i < dirt.size(); ++i)
        if (dirt.at<DirtParticle>(i).update(state, worldTimeAdvance)) dirt.markEntityForDeletion(i);
    dirt.processPendingDeletions<DirtParticle>();
}

void DrawDirtParticles(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& dirt = DirtOf(state.world);
    if (!dirt.holdsClass<DirtParticle>()) return;
    for (int i = 0; i < dirt.size(); ++i)
        dirt.at<DirtParticle>(i).render(state, drawList);
}

} // namespace Process
