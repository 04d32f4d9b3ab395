#include "model/WeatherParticles.h"

#include "TreeGameState.h"
#include "container/EntityVectorV2.h"
#include "entities/terrain/Ground.h"
#include "parameters/Path.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// A gap in the creation clock longer than this (or than one and a half frames' advance, when that is
// longer) is a pause or a jump: the clock restarts instead of releasing a burst.
constexpr double kLongestCreationGap = 0.2;

// How many particles this frame makes, restarting the creation clock after a gap.
int DueParticleCount(float t, float& lastT, float rate, float worldTimeAdvance) {
    const double gapLimit = std::max(kLongestCreationGap, 1.5 * double(worldTimeAdvance));
    if (double(t) - double(lastT) > gapLimit) lastT = t;
    const int n = static_cast<int>((t - lastT) * rate);
    return std::min(n, kMaxPrecipitationParticlesPerFrame);
}

// Adds the frame's new drops or flakes at random x across the span, up to 3000 above the ground or
// water surface there; `fill` draws the rest of each one, after its position, from the same generator.
struct Spawner {
    TreeGameState& state;
    float left = 0.0f;
    float right = 0.0f;
    int count = 0;

    template <class Particle, class Fill> void spawn(EntityVectorV2& container, Fill&& fill) const {
        if (count < 1) return;
        Random& random = state.world.random;
        const Ground& ground = state.world.ground();
        container.reserve(container.size() + count);
        for (int i = 0; i < count; ++i) {
            Particle& particle = container.addEntity<Particle>();
            const float x = random.uniform(left, right);
            const float height = ground.surfaceHeightAt(state, x);
            particle.position = vec2(x, height - random.range(0.0f, 3000.0f));
            fill(particle);
            particle.age = 0.0f;
        }
    }
};

template <class Particle> void MoveParticles(EntityVectorV2& container, float worldTimeAdvance) {
    const int count = container.size();
    for (int i = 0; i < count; ++i) {
        Particle& particle = container.operator[]<Particle>(i);
        particle.position += particle.velocity * worldTimeAdvance;
        particle.age += worldTimeAdvance;
        if (particle.age > particle.lifetime) container.markEntityForDeletion(i);
    }
    container.processPendingDeletions<Particle>();
}

} // namespace

void UpdateWeatherParticles(TreeGameState& state, float worldTimeAdvance) {
    GameWorld& world = state.world;
    const bool storm = world.stormEndT != -1.0f;
    const bool snow = state.winterAmount == 1.0f && !storm;
    const vec2 fall = vec2(world.windVelocity.x, 2.0f) * 400.0f;

    // Drops start beside the view too, so that wind blows them into it.
    const float margin = std::fabs(fall.x) + 300.0f;
    const float left = state.screenToWorld(vec2(0.0f, 0.0f)).x - margin;
    const float right = state.screenToWorld(state.viewSize).x + margin;
    float rate = (right - left) * world.precipitation * 0.3f;
    if (storm) rate *= 2.0f;

    EntityVectorV2& raindrops = world.container<Raindrop>(EntityType::Raindrop);
    EntityVectorV2& snowflakes = world.container<Snowflake>(EntityType::Snowflake);
    Random& random = world.random;
    float& lastT = snow ? world.lastSnowflakeT : world.lastRainDropT;
    const int count = DueParticleCount(world.t, lastT, rate, worldTimeAdvance);
    if (count >= 1) lastT = world.t;
    const Spawner spawner{state, left, right, count};
    if (!snow) {
        spawner.spawn<Raindrop>(raindrops, [&](Raindrop& drop) {
            drop.velocity = fall * random.uniform(0.7f, 1.0f);
            drop.color = EvaluateGradient(state.parameters.game.colors.rain, random.unit());
            drop.lifetime = random.uniform(2.2f, 2.6f);
        });
    } else {
        spawner.spawn<Snowflake>(snowflakes, [&](Snowflake& flake) {
            flake.velocity = fall * random.uniform(0.7f, 1.0f) * 0.3f;
            flake.lifetime = random.uniform(3.25f, 4.65f);
        });
    }

    MoveParticles<Raindrop>(raindrops, worldTimeAdvance);
    MoveParticles<Snowflake>(snowflakes, worldTimeAdvance);
}

} // namespace Process
