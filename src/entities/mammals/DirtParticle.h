#pragma once
// The dirt a burrowing animal throws up: small coloured discs that fly, fall and fade. Plain records in
// the DirtParticle container (no ids, never saved), moved once a frame by the frame's advance of world
// time and drawn over the ground.
#include "base/MathTypes.h"

struct ImDrawList;

namespace Process {

struct DrawPass;
struct DrawState;
struct TreeGameState;

struct DirtParticle {
    vec2 position{0.0f, 0.0f};
    vec2 velocity{0.0f, 0.0f}; // world units per second
    float age = 0.0f;
    float lifetime = 0.0f;
    vec4 color{0.0f};
    float size = 0.0f; // diameter

    DirtParticle() = default;
    // A particle thrown from the point with the dirt values of the vole's block; `flipY` throws it the
    // other way up, `turn` turns its throw a quarter round.
    DirtParticle(vec2 at, TreeGameState& state, bool flipY, bool turn = false);

    // Moves and ages it; true once it has outlived its lifetime.
    bool update(TreeGameState& state, float dt);
    void render(const DrawState& state, ImDrawList* drawList) const;
};

// The frame's pass: every particle moves by the world time the frame advanced; the spent ones leave.
void MoveDirtParticles(TreeGameState& state, float worldTimeAdvance);
void DrawDirtParticles(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
