/*
 * Gives a fire's sparks their birth values, moves them and removes the spent ones. Birth draws
 * every random value once from the world's generator and ends with a first step, so the pass over
 * the container and a new spark share the same motion code. The step reports expiry, and only the
 * pass acts on it.
 */
#include "entities/terrain/FireParticle.h"

#include "TreeGameState.h"
#include "entities/terrain/Fire.h"
#include "view/RendererLayers.h"

#include <cmath>

namespace Process {

namespace {

EntityVectorV2& Particles(GameWorld& world) {
    return world.container<FireParticle>(EntityType::FireParticle);
}

} // namespace

void EmitFireParticle(TreeGameState& state, const Fire& fire) {
    const FireParameters& p = state.parameters.tools.fire;
    Random& random = state.world.random;
    FireParticle& particle = Particles(state.world).addEntity<FireParticle>();
    // Separate statements fix the order of the draws, which C++ leaves open between the arguments
    // of one call; swapping them changes the sparks a given random state yields.
    const float oy = random.uniform(-10.0f, 10.0f);
    const float ox = random.uniform(-10.0f, 10.0f);
    particle.position = fire.position + vec2(ox, oy);
    particle.age = 0.0f;
    const float phi = random.uniform(0.0f, 6.2831853f);
    particle.direction = vec2(std::cos(phi), std::sin(phi));
    particle.size = random.uniformIn(p.sizeRange);
    particle.baseColor = EvaluateGradient(p.startColor, random.uniform(0.0f, 1.0f));
    particle.color = particle.baseColor;
    particle.lifetime = random.uniformIn(p.lifetimeRange) * fire.lifetimeScale;
    particle.sizeSpeed = random.uniformIn(p.sizeSpeedRange);
    // The span is in radians per second, unlike angleRange below, which is in degrees. The turn is
    // fixed for the step length at birth.
    const float spin = random.uniformIn(p.rotationSpeedSpan) * state.stepLength;
    particle.rotationStep = vec2(std::cos(spin), std::sin(spin));
    const float speed = random.uniformIn(p.velocityRange);
    const float angle = glm::radians(random.uniformIn(p.angleRange));
    particle.velocity = speed * vec2(std::cos(angle), std::sin(angle));
    particle.step(state);
}

bool FireParticle::step(const TreeGameState& state) {
    const float dt = state.stepLength;
    const float c = rotationStep.x;
    const float s = rotationStep.y;
    direction = vec2(direction.x * c - direction.y * s, direction.x * s + direction.y * c);
    position += velocity * dt;
    age += dt;
    size += sizeSpeed * dt;
    // A lifetime of zero counts as finished instead of dividing by zero. On the last step progress
    // passes 1, as with age 1.02 of 1.
    const float progress = lifetime > 0.0f ? age / lifetime : 1.0f;
    color = baseColor * EvaluateGradient(state.parameters.tools.fire.colorOverTime, progress);
    return age > lifetime;
}

void StepFireParticles(TreeGameState& state) {
    EntityVectorV2& particles = Particles(state.world);
    for (int i = 0; i < particles.size(); ++i) {
        // Marking leaves the removal until after the loop, so the indices still to be visited
        // hold.
        if (particles.at<FireParticle>(i).step(state)) particles.markEntityForDeletion(i);
    }
    particles.processPendingDeletions<FireParticle>();
}

} // namespace Process
