#pragma once
// The raindrops and snowflakes that show the precipitation. They are plain records, not entities:
// once per frame new ones appear across the view and a margin beside it, and all of them fall by the
// world time the frame advanced, so they stand still while the game is paused.
#include "base/MathTypes.h"

namespace Process {

struct TreeGameState;

struct Raindrop {
    vec2 position{0.0f};
    vec2 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 0.0f;
    vec4 color{1.0f};
};

struct Snowflake {
    vec2 position{0.0f};
    vec2 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 0.0f;
};

// No more drops or flakes than this appear in one frame.
inline constexpr int kMaxPrecipitationParticlesPerFrame = 1000;

// Creates this frame's raindrops or snowflakes and moves every one by `worldTimeAdvance` (the frame's
// change of the target time), removing those that outlived their lifetime.
void UpdateWeatherParticles(TreeGameState& state, float worldTimeAdvance);

} // namespace Process
