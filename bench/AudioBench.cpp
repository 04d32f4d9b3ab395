// The audio's per-frame update: fades, the music queue and the ambience searches. A quiet world; one
// with 2000 walkers, 200 fires and 500 insects, none of them in view, so every recount visits them
// all; and the silent fallback that also mixes the frame's output on the loopback device.
#include "TestPaths.h"
#include "TestWorld.h"
#include "audio/AudioManager.h"
#include "registry/MakeEntityTypeRecord.h"

#include <benchmark/benchmark.h>

#include <string>

namespace Process {
namespace {

void Bind(GameWorld& world, EntityType type) {
    world.entities[ToInt(type)].setupForTypeWithoutJSON<Entity>();
    world.entityTypeRecords()[ToInt(type)] =
        MakeEntityTypeRecord<Entity>(world, type, world.entityTypeRecords()[ToInt(type)].info, {});
}

void Crowd(GameWorld& world, EntityType type, int count) {
    Bind(world, type);
    EntityVectorV2& list = world.entities[ToInt(type)];
    for (int i = 0; i < count; ++i) {
        Entity& e = list.addEntity<Entity>();
        e.position = vec2(100000.0f + static_cast<float>(i) * 10.0f, 0.0f);
        e.boundsMin = e.position - vec2(20.0f);
        e.boundsMax = e.position + vec2(20.0f);
        e.speed = 30.0f;
    }
}

void RunUpdates(benchmark::State& bench, testing::TestWorld& world, AudioOutput output) {
    TreeGameState& game = world.game();
    AudioManager audio;
    audio.output = output;
    audio.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets/";
    audio.setup(game);
    game.rainAmount = 0.7f;
    for (auto _ : bench) {
        game.time += 1.0f / 60.0f;
        audio.update(game);
    }
    bench.SetItemsProcessed(bench.iterations());
}

void BM_AudioUpdateQuietWorld(benchmark::State& bench) {
    testing::TestWorld world;
    world.setView();
    RunUpdates(bench, world, AudioOutput::Loopback);
}
BENCHMARK(BM_AudioUpdateQuietWorld)->Unit(benchmark::kMicrosecond);

void BM_AudioUpdateCrowdOutOfView(benchmark::State& bench) {
    testing::TestWorld world;
    world.setView();
    GameWorld& w = world.game().world;
    Crowd(w, EntityType::Deer, 1000);
    Crowd(w, EntityType::Hedgehog, 1000);
    Crowd(w, EntityType::Fire, 200);
    Crowd(w, EntityType::Bumblebee, 500);
    world.addWater(-300.0f, 300.0f, 0.0f, 200.0f);
    RunUpdates(bench, world, AudioOutput::Loopback);
}
BENCHMARK(BM_AudioUpdateCrowdOutOfView)->Unit(benchmark::kMicrosecond);

// Without a sound card the update also mixes a frame's worth of the silent output.
void BM_AudioUpdateSilentFallback(benchmark::State& bench) {
    testing::TestWorld world;
    world.setView();
    RunUpdates(bench, world, AudioOutput::Default);
}
BENCHMARK(BM_AudioUpdateSilentFallback)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Process
