#include "entities/terrain/FireParticle.h"

#include "TreeGameState.h"
#include "entities/terrain/Fire.h"
#include "view/RendererLayers.h"

#include <cmath>

namespace Process {

namespace {

EntityVectorV2& Particles(TreeGameState& state) {
    return state.world.container<FireParticle>(EntityType::FireParticle);
}

// (x, y) turned by 120 degrees.
vec2 TurnedByThird(vec2 v) {
    return vec2(-0.5f * v.x - 0.8660254f * v.y, 0.8660254f * v.x - 0.5f * v.y);
}

} // namespace

void EmitFireParticle(TreeGameState& state, const Fire& fire) {
    const FireParameters& p = state.parameters.tools.fire;
    Random& random = state.world.random;
    FireParticle& particle = Particles(state).addEntity<FireParticle>();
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
    const float progress = lifetime > 0.0f ? age / lifetime : 1.0f;
    color = baseColor * EvaluateGradient(state.parameters.tools.fire.colorOverTime, progress);
    return age > lifetime;
}

void StepFireParticles(TreeGameState& state) {
    EntityVectorV2& particles = Particles(state);
    for (int i = 0; i < particles.size(); ++i) {
        if (particles.at<FireParticle>(i).step(state)) particles.markEntityForDeletion(i);
    }
    particles.processPendingDeletions<FireParticle>();
}

void FireParticle::draw(const TreeGameState& state, ImDrawList* drawList) const {
    const float a = color.a;
    const float glowiness = state.parameters.tools.fire.particleGlowiness;
    const ImU32 packed = PackColor(vec4(color.r * a, color.g * a, color.b * a, (1.0f - glowiness) * a));
    const vec2 c = position + size * direction;
    const vec2 b = position + size * TurnedByThird(direction);
    const vec2 corner = position + size * TurnedByThird(TurnedByThird(direction));
    drawList->AddTriangleFilled(ToImVec2(state.worldToScreen(c)), ToImVec2(state.worldToScreen(b)),
                                ToImVec2(state.worldToScreen(corner)), packed);
}

void DrawFireParticles(TreeGameState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& particles = Particles(state);
    for (int i = 0; i < particles.size(); ++i)
        particles.at<FireParticle>(i).draw(state, drawList);
}

} // namespace Process
