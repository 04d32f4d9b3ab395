// The maths the step calls most: noise for weather and sway, and the ground path's queries.
#include "parameters/GroundNoise.h"
#include "parameters/Noise.h"
#include "parameters/NoiseLanes.h"
#include "parameters/ParameterSet.h"
#include "parameters/Path.h"

#include <benchmark/benchmark.h>

using namespace Process;

namespace {

Path GroundLikePath(int keyFrames) {
    GroundNoise terrain;
    terrain.noiseFunctions.resize(3);
    Path path;
    for (int i = 0; i < keyFrames; ++i) {
        const float x = static_cast<float>(i) * 200.0f;
        path.editKeyFrames().push_back(KeyFrame{vec2(x, terrain.heightAt(x)), vec2(-60, 0), vec2(60, 0)});
    }
    path.rebuild();
    return path;
}

void BM_SimplexNoise1D(benchmark::State& state) {
    float x = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(SimplexNoise1D(x += 0.013f));
}
BENCHMARK(BM_SimplexNoise1D);

// The wind's sway asks for points all over its branches: a new cell, and a new side of its corners'
// falloff, from one call to the next.
void BM_SimplexNoise2D(benchmark::State& state) {
    float x = 0.0f, y = 0.0f;
    for (auto _ : state) {
        x = x < 400.0f ? x + 0.7071f : -400.0f;
        y = y < 300.0f ? y + 0.4142f : -300.0f;
        benchmark::DoNotOptimize(SimplexNoise2D(x, y));
    }
}
BENCHMARK(BM_SimplexNoise2D);

// A sway's two directions: one height, at x and at x plus the wind's offset, one call at a time and
// both at once. Each point follows the last one's answer, as a stem's nodes each hang from the swayed
// node before, so the time is the chain's and not the throughput alone.
template <typename Sway> void SwayChain(benchmark::State& state, Sway sway) {
    float x = 0.0f, y = 0.0f;
    for (auto _ : state) {
        x = x < 400.0f ? x + 0.7071f : -400.0f;
        y = y < 300.0f ? y + 0.4142f : -300.0f;
        const NoisePair n = sway(x, y);
        x += n.a * 1e-3f;
        y += n.b * 1e-3f;
    }
    benchmark::DoNotOptimize(x + y);
}

void BM_SimplexNoise2DSwayOneByOne(benchmark::State& state) {
    SwayChain(state, [](float x, float y) {
        return NoisePair{SimplexNoise2D(x, y), SimplexNoise2D(x + 57.432f, y)};
    });
}
BENCHMARK(BM_SimplexNoise2DSwayOneByOne);

void BM_SimplexNoise2DSwayPair(benchmark::State& state) {
    SwayChain(state, [](float x, float y) { return SimplexNoise2DPair(x, y, x + 57.432f, y); });
}
BENCHMARK(BM_SimplexNoise2DSwayPair);

void BM_SimplexNoise3D(benchmark::State& state) {
    float x = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(SimplexNoise3D(x += 0.013f, 0.5f, 1.7f));
}
BENCHMARK(BM_SimplexNoise3D);

void BM_TerrainHeight(benchmark::State& state) {
    GroundNoise terrain;
    terrain.noiseFunctions.resize(4);
    float x = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(terrain.heightAt(x += 3.0f));
}
BENCHMARK(BM_TerrainHeight);

// Runs a query at x positions walking along a ground-like path of state.range(0) key frames.
template <typename Query> void WalkAlongGround(benchmark::State& state, Query query) {
    const Path path = GroundLikePath(static_cast<int>(state.range(0)));
    const float width = static_cast<float>(state.range(0) - 1) * 200.0f;
    float x = 0.0f;
    for (auto _ : state) {
        x += 37.0f;
        if (x > width) x -= width;
        benchmark::DoNotOptimize(query(path, x));
    }
}

void BM_PathPointAtX(benchmark::State& state) {
    WalkAlongGround(state, [](const Path& path, float x) { return path.pointAtX(x); });
}
BENCHMARK(BM_PathPointAtX)->Arg(50)->Arg(500);

void BM_PathClosestPointNearX(benchmark::State& state) {
    WalkAlongGround(state, [](const Path& path, float x) { return path.closestPointNearX(vec2(x, -30.0f)); });
}
BENCHMARK(BM_PathClosestPointNearX)->Arg(50)->Arg(500);

void BM_PathRebuild(benchmark::State& state) {
    const Path path = GroundLikePath(static_cast<int>(state.range(0)));
    for (auto _ : state)
        path.rebuild();
}
BENCHMARK(BM_PathRebuild)->Arg(50);

// A game parameter lookup once the name index is warm.
void BM_IndexedParameterLookup(benchmark::State& state) {
    ParameterSet set;
    set.createMissing = true;
    set.useNameIndex = true;
    for (int i = 0; i < 2000; ++i)
        set.getFloat("animals.kind" + std::to_string(i) + ".speed", 1.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(set.getFloat("animals.kind1234.speed", 1.0f));
}
BENCHMARK(BM_IndexedParameterLookup);

} // namespace
