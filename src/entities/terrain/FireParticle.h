#pragma once
// The sparks of a burning fire: small spinning triangles that fly straight off at their birth
// velocity, grow and change colour until their lifetime is over. Plain records in the FireParticle
// container (no ids, never saved), stepped by the simulation step before the entities' updates and
// drawn by the world renderer under the glow blend.
#include "base/MathTypes.h"

struct ImDrawList;

namespace Process {

struct DrawState;
struct TreeGameState;
class Fire;
struct DrawPass;

struct FireParticle {
    vec2 position{0.0f, 0.0f};
    vec2 velocity{0.0f, 0.0f};     // world units per second
    vec4 baseColor{0.0f};          // drawn from the start gradient at birth
    vec4 color{0.0f};              // the base colour times the colour over its life
    vec2 direction{0.0f, 0.0f};    // unit vector towards the triangle's first corner
    vec2 rotationStep{0.0f, 0.0f}; // (cos, sin) of the turn of `direction` per step
    float size = 0.0f;             // centre to each corner
    float age = 0.0f;
    float lifetime = 0.0f;
    float sizeSpeed = 0.0f; // growth per second

    // One step; true once the particle has outlived its lifetime.
    bool step(const TreeGameState& state);
    void draw(const DrawState& state, ImDrawList* drawList) const;
};

// A new particle of the fire, already stepped once.
void EmitFireParticle(TreeGameState& state, const Fire& fire);
// The step's particle pass: every particle steps once, and the spent ones leave at once.
void StepFireParticles(TreeGameState& state);
// Every particle, in container order.
void DrawFireParticles(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
