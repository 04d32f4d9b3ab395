#include "parameters/Noise.h"
#include "parameters/GroundNoise.h"
#include "parameters/NoiseFar.h"
#include "parameters/NoiseLanes.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Process;

TEST(Noise, OneDimensionalValuesUseTheFloorCell) {
    EXPECT_NEAR(SimplexNoise1D(0.5f), 0.43743164f, 1e-6f);
    EXPECT_NEAR(SimplexNoise1D(-0.5f), -0.18747070f, 1e-6f); // cell -1, not 0
    EXPECT_EQ(SimplexNoise1D(3.0f), 0.0f);
    for (int i = -300; i <= 300; i += 7)
        EXPECT_EQ(SimplexNoise1D(static_cast<float>(i)), 0.0f);
    // Just below zero, and half a cell off whole values where a float still has halves.
    const struct {
        float x;
        float expected;
    } edges[] = {
        {-1e-7f, -3.76701365e-07f},
        {-2.5f, -0.062490236f},
        {8388607.5f, -0.187470704f},
        {-8388607.5f, 0.437431663f},
    };
    for (const auto& e : edges)
        EXPECT_FLOAT_EQ(SimplexNoise1D(e.x), e.expected) << e.x;
    EXPECT_FALSE(std::signbit(SimplexNoise1D(-0.0f)));
}

// Coordinates inside the int range take a shorter way to their cell than the rest: on either side of
// the edge between the two ways and of the int range's own, at signed zeros, the smallest magnitudes,
// where a float loses its halves and over sweeps of both signs, both ways must give the same bits.
TEST(Noise, OneDimensionalShortWayGivesTheGeneralWaysBits) {
    std::vector<float> xs;
    for (const float edge : {2.0e9f, 2147483648.0f, 8388608.0f, 16777216.0f, 1.0f, 0.5f})
        for (const float sign : {1.0f, -1.0f}) {
            float x = sign * edge;
            for (int k = 0; k < 4; ++k)
                x = std::nextafter(x, 0.0f);
            for (int k = 0; k < 9; ++k, x = std::nextafter(x, sign * INFINITY))
                xs.push_back(x);
        }
    for (const float x : {0.0f, -0.0f, 1e-45f, -1e-45f, FLT_MIN, -FLT_MIN, 1e-7f, -1e-7f, 2147483520.0f,
                          -2147483648.0f, FLT_MAX, -FLT_MAX, INFINITY, -INFINITY})
        xs.push_back(x);
    for (float magnitude = 1e-6f; magnitude < 4e9f; magnitude *= 1.37f)
        for (const float x : {magnitude, -magnitude, magnitude + 0.5f, -magnitude - 0.5f})
            xs.push_back(x);
    for (const float x : xs)
        EXPECT_EQ(std::bit_cast<uint32_t>(SimplexNoise1D(x)),
                  std::bit_cast<uint32_t>(noise_detail::SimplexNoise1DFar(x)))
            << std::hexfloat << x;
    EXPECT_TRUE(std::isnan(SimplexNoise1D(NAN)));
}

// Four points at once give each point's own bits, in every lane: on cell edges and either side of them,
// at signed zeros and the smallest magnitudes, near the short way's bounds, over sweeps of both signs
// and cells, and beside a lane that sends the four the one-point way (beyond the bounds, not a number).
TEST(Noise, FourPointsAtOnceGiveEachPointsBits) {
    std::vector<float> xs;
    for (const float edge : {2.0e9f, 8388608.0f, 256.0f, 255.0f, 1.0f, 0.5f})
        for (const float sign : {1.0f, -1.0f}) {
            float x = sign * edge;
            for (int k = 0; k < 3; ++k)
                x = std::nextafter(x, 0.0f);
            for (int k = 0; k < 7; ++k, x = std::nextafter(x, sign * INFINITY))
                xs.push_back(x);
        }
    for (const float x : {0.0f, -0.0f, 1e-45f, -1e-45f, FLT_MIN, -FLT_MIN, 1e-7f, -1e-7f, -2147483648.0f})
        xs.push_back(x);
    for (float magnitude = 1e-6f; magnitude < 2e9f; magnitude *= 1.37f)
        for (const float x : {magnitude, -magnitude, magnitude + 0.5f, -magnitude - 0.5f})
            xs.push_back(x);
    for (float x = -300.0f; x < 300.0f; x += 0.37f)
        xs.push_back(x);
    const std::size_t inside = xs.size();
    for (const float x : {3.0e9f, -3.0e9f, FLT_MAX, INFINITY, -INFINITY, NAN})
        xs.push_back(x);
    int fourWays = 0;
    for (std::size_t first = 0; first + 3 < xs.size(); ++first) {
        // Every point in each lane, and each point past the bounds beside points inside them.
        const std::array<float, 4> four{xs[first], xs[first + 1], xs[first + 2],
                                        first + 3 < inside ? xs[first + 3] : xs[first % inside]};
        fourWays += first + 3 < inside ? 1 : 0;
        const std::array<float, 4> noise = SimplexNoise1DFour(four);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(std::bit_cast<uint32_t>(noise[static_cast<std::size_t>(lane)]),
                      std::bit_cast<uint32_t>(SimplexNoise1D(four[static_cast<std::size_t>(lane)])))
                << std::hexfloat << four[static_cast<std::size_t>(lane)] << " in lane " << lane;
    }
    EXPECT_GT(fourWays, 1000);
}

namespace {

// Coordinates where the two-dimensional noise's ways part: signed zeros and the smallest magnitudes,
// cell edges and either side of them, both sides of the short way's bounds, sweeps of both signs,
// values far out and not a number.
std::vector<float> TwoDimensionalEdgeValues() {
    std::vector<float> values = {0.0f,       -0.0f,       1e-45f,     -1e-45f,    FLT_MIN,     -FLT_MIN,
                                 1e-7f,      -1e-7f,      0.5f,       -0.5f,      1.0f,        -1.0f,
                                 0.2113249f, -0.2113249f, 0.3660254f, 8388607.5f, -8388607.5f, FLT_MAX,
                                 -FLT_MAX,   INFINITY,    -INFINITY,  NAN};
    // Where the skewed coordinate x + (x + y) * F2 crosses the short way's bound on the diagonal.
    for (const float edge : {2.0e9f / 1.7320508f, 1.0f, 3.0f})
        for (const float sign : {1.0f, -1.0f}) {
            float x = sign * edge;
            for (int k = 0; k < 3; ++k)
                x = std::nextafter(x, 0.0f);
            for (int k = 0; k < 7; ++k, x = std::nextafter(x, sign * INFINITY))
                values.push_back(x);
        }
    for (float magnitude = 1e-6f; magnitude < 4e9f; magnitude *= 3.1f)
        for (const float v : {magnitude, -magnitude, magnitude + 0.5f, -magnitude - 0.25f})
            values.push_back(v);
    return values;
}

bool SameNoiseBits(float a, float b) {
    return std::isnan(a) ? std::isnan(b) : std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

} // namespace

// The two-dimensional noise finds its cells the short way and reads its gradients from a table
// where its skewed coordinates lie inside the int range: at signed zeros and the smallest magnitudes,
// on cell edges and either side of them, on both sides of the short way's bounds, over sweeps of both
// signs and every gradient, it must give the general way's bits.
TEST(Noise, TwoDimensionalShortWayGivesTheGeneralWaysBits) {
    const std::vector<float> values = TwoDimensionalEdgeValues();
    int compared = 0;
    const auto expectSame = [&](float x, float y) {
        ++compared;
        const float shortWay = SimplexNoise2D(x, y);
        const float general = noise_detail::SimplexNoise2DFar(x, y);
        if (std::isnan(general)) {
            EXPECT_TRUE(std::isnan(shortWay)) << std::hexfloat << x << ", " << y;
            return;
        }
        EXPECT_EQ(std::bit_cast<uint32_t>(shortWay), std::bit_cast<uint32_t>(general))
            << std::hexfloat << x << ", " << y;
    };
    for (const float x : values)
        for (const float y : values)
            expectSame(x, y);
    // A fine sweep over a few hundred cells reaches every gradient at every corner.
    for (int i = -400; i <= 400; ++i)
        for (int j = -60; j <= 60; ++j)
            expectSame(static_cast<float>(i) * 0.0731f, static_cast<float>(j) * 0.1173f + 0.01f);
    EXPECT_GT(compared, 90000);
}

// Two points at once give each point's own bits: every pair of the edge values (a point far out or
// not a number beside one that is not, too), the sway's pair of one height at x and x plus an offset,
// and a fine sweep over many cells, where the middle corner falls on either side in either point.
TEST(Noise, TwoPointsAtOnceGiveEachPointsBits) {
    const std::vector<float> values = TwoDimensionalEdgeValues();
    int compared = 0;
    const auto expectSame = [&](float xa, float ya, float xb, float yb) {
        ++compared;
        const NoisePair pair = SimplexNoise2DPair(xa, ya, xb, yb);
        EXPECT_TRUE(SameNoiseBits(SimplexNoise2D(xa, ya), pair.a))
            << std::hexfloat << xa << ", " << ya << " beside " << xb << ", " << yb;
        EXPECT_TRUE(SameNoiseBits(SimplexNoise2D(xb, yb), pair.b))
            << std::hexfloat << xb << ", " << yb << " beside " << xa << ", " << ya;
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = 0; j < values.size(); ++j) {
            const float x = values[i], y = values[j];
            expectSame(x, y, x + 57.432f, y);
            expectSame(x, y, values[(i * 7 + j) % values.size()], values[(j * 3 + i + 1) % values.size()]);
        }
    for (int i = -400; i <= 400; ++i)
        for (int j = -60; j <= 60; ++j) {
            const float x = static_cast<float>(i) * 0.0731f, y = static_cast<float>(j) * 0.1173f + 0.01f;
            expectSame(x, y, x * 1.37f - 3.1f, -y * 0.61f + 0.3f);
        }
    EXPECT_GT(compared, 100000);
}

// Four points at once give each point's own bits in every lane: two swaying points' pairs of one height
// at x and x plus an offset, over every pair of the edge values (a point far out or not a number in
// any lane beside points that are not), and a fine sweep over many cells, where the middle corner
// falls on either side in each lane.
TEST(Noise, FourTwoDimensionalPointsAtOnceGiveEachPointsBits) {
    const std::vector<float> values = TwoDimensionalEdgeValues();
    int compared = 0;
    const auto expectSame = [&](const std::array<float, 4>& x, const std::array<float, 4>& y) {
        ++compared;
        const std::array<float, 4> four = SimplexNoise2DFour(x, y);
        for (std::size_t lane = 0; lane < 4; ++lane)
            EXPECT_TRUE(SameNoiseBits(SimplexNoise2D(x[lane], y[lane]), four[lane]))
                << std::hexfloat << x[lane] << ", " << y[lane] << " in lane " << lane;
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = 0; j < values.size(); ++j) {
            const float x = values[i], y = values[j];
            const float u = values[(i * 7 + j) % values.size()], v = values[(j * 3 + i + 1) % values.size()];
            expectSame({x, x + 57.432f, u, u + 57.432f}, {y, y, v, v});
            expectSame({u, v, x, y}, {v, y, u, x});
        }
    for (int i = -400; i <= 400; ++i)
        for (int j = -60; j <= 60; ++j) {
            const float x = static_cast<float>(i) * 0.0731f, y = static_cast<float>(j) * 0.1173f + 0.01f;
            expectSame({x, x + 57.432f, x * 1.37f - 3.1f, -y}, {y, y, -y * 0.61f + 0.3f, x * 0.83f});
        }
    EXPECT_GT(compared, 100000);
}

// Noise shapes the ground, the plants' sway and the insects' flight, so a saved world only plays on
// the same way while every value keeps its bits: a hash of the bits over sweeps of many cells, both
// signs, cell edges and values far out, against the hash the values have always had.
TEST(Noise, ValuesKeepTheirBitsOverSweepsOfCells) {
    const auto hashOf = [](auto sweep) {
        uint64_t hash = 1469598103934665603ull;
        sweep([&](float value) {
            hash ^= std::bit_cast<uint32_t>(value);
            hash *= 1099511628211ull;
        });
        return hash;
    };
    const uint64_t oneDimensional = hashOf([](auto take) {
        for (int i = -20000; i <= 20000; ++i) {
            const float x = static_cast<float>(i) * 0.0137f;
            take(SimplexNoise1D(x));
            take(SimplexNoise1D(x * 311.7f + 0.5f));
        }
        for (const float x :
             {0.0f, -0.0f, 1e-7f, -1e-7f, 3e9f, -3e9f, 8388607.5f, -8388607.5f, 1e30f, -1e30f})
            take(SimplexNoise1D(x));
    });
    EXPECT_EQ(oneDimensional, 4336923430051856145ull);
    const uint64_t twoDimensional = hashOf([](auto take) {
        for (int i = -300; i <= 300; ++i)
            for (int j = -40; j <= 40; ++j)
                take(SimplexNoise2D(static_cast<float>(i) * 0.173f, static_cast<float>(j) * 0.291f - 3.0f));
        for (const float x : {0.0f, -0.0f, 1e-7f, -1e-7f, 3e9f, -3e9f})
            for (const float y : {0.0f, -0.0f, 0.5f, -7.25f})
                take(SimplexNoise2D(x, y));
    });
    EXPECT_EQ(twoDimensional, 8273258583130689889ull);
}

TEST(Noise, StaysNearUnitRangeAndIsZeroAtTheOrigin) {
    EXPECT_EQ(SimplexNoise2D(0, 0), 0.0f);
    EXPECT_EQ(SimplexNoise3D(0, 0, 0), 0.0f);
    float lo = 0, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        const float x = i * 0.173f - 400.0f, y = i * 0.0917f - 200.0f, z = i * 0.051f;
        for (float v : {SimplexNoise1D(x), SimplexNoise2D(x, y), SimplexNoise3D(x, y, z)}) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    EXPECT_GT(hi, 0.5f);
    EXPECT_LT(lo, -0.5f);
    EXPECT_LE(hi, 1.1f);
    EXPECT_GE(lo, -1.1f);
    EXPECT_NE(SimplexNoise2D(0.3f, 0.7f), SimplexNoise2D(0.7f, 0.3f));
    EXPECT_TRUE(std::isfinite(SimplexNoise1D(3e9f)));
}

TEST(Noise, FractalIsAWeightedMeanOfOctaves) {
    const FractalNoise noise;
    EXPECT_EQ(noise.sample1D(1, 0.37f), SimplexNoise1D(0.37f));
    EXPECT_FLOAT_EQ(noise.sample2D(2, 0.3f, 0.6f),
                    (SimplexNoise2D(0.3f, 0.6f) + 0.5f * SimplexNoise2D(0.6f, 1.2f)) / 1.5f);
    EXPECT_TRUE(std::isnan(noise.sample3D(0, 1, 2, 3)));
}

TEST(GroundNoise, HeightComesFromClampedLayers) {
    GroundNoise flat;
    flat.globalOffsetY = 0.3f;
    flat.originY = 0.1f;
    EXPECT_FLOAT_EQ(flat.heightAt(1234.0f), (0.3f - 0.1f) * 2000.0f * -0.5f);

    GroundNoise terrain;
    terrain.noiseFunctions.resize(1);
    terrain.noiseFunctions[0].minY = -10.0f;
    terrain.noiseFunctions[0].maxY = 10.0f;
    const NoiseFunction& f = terrain.noiseFunctions[0];
    const float u = 0.4f;
    const float expected = FractalNoise{}.sample1D(2, f.frequency * u + f.offsetX) * f.height;
    EXPECT_FLOAT_EQ(terrain.layeredNoise(u), expected);
    EXPECT_FLOAT_EQ(terrain.heightAt(u * 2000.0f), expected * 2000.0f * -0.5f);

    terrain.noiseFunctions[0].maxY = expected - 0.01f; // clamped from above
    EXPECT_FLOAT_EQ(terrain.layeredNoise(u), expected - 0.01f);
    terrain.noiseFunctions[0].complexity = 0.5f; // no octave: min(minY, maxY)
    EXPECT_FLOAT_EQ(terrain.layeredNoise(u), -10.0f);
}

TEST(GroundNoise, PlacementFollowsTheAmount) {
    EXPECT_EQ(ResourceAmountFactor(ResourceAmount::None), 0.0f);
    EXPECT_EQ(ResourceAmountFactor(ResourceAmount::Few), 0.32f);
    EXPECT_EQ(ResourceAmountFactor(ResourceAmount::Several), 0.4f);
    EXPECT_EQ(ResourceAmountFactor(ResourceAmount::Lots), 1.0f);
    EXPECT_EQ(ResourceAmountFactor(ResourceAmount::Count), 0.0f);

    const GroundNoise terrain;
    int placedLots = 0, placedSeveral = 0;
    float deepestLots = 0.0f;
    for (float x = -20000.0f; x < 20000.0f; x += 37.0f) {
        EXPECT_EQ(terrain.groundwaterPlacementAt(x, 0.0f).x, GroundNoise::kNothing);
        EXPECT_EQ(terrain.surfaceStonePlacementAt(x, 0.0f).x, GroundNoise::kNothing);
        const vec2 lots = terrain.groundwaterPlacementAt(x, 1.0f);
        if (lots.x != GroundNoise::kNothing) {
            ++placedLots;
            deepestLots = std::max(deepestLots, lots.y);
            EXPECT_GE(lots.y, 150.0f);
            EXPECT_LE(lots.y, 1200.0f);
            EXPECT_LE(std::fabs(lots.x), 20.0f);
        }
        const vec2 several = terrain.groundwaterPlacementAt(x, 0.4f);
        if (several.x != GroundNoise::kNothing) {
            ++placedSeveral;
            EXPECT_LE(several.y, 500.0f);
        }
        const vec2 stone = terrain.undergroundStonePlacementAt(x, 1.0f);
        if (stone.x != GroundNoise::kNothing) {
            EXPECT_GE(stone.y, 120.0f);
            EXPECT_LE(stone.y, 500.0f);
        }
    }
    EXPECT_GT(placedLots, placedSeveral);
    EXPECT_GT(placedSeveral, 0);
    EXPECT_GT(deepestLots, 500.0f);
}

TEST(GroundNoise, JsonKeepsLayersAndFillsNewOnesWithDefaults) {
    rapidjson::Document document;
    GroundNoise source;
    source.name = "Hills";
    source.noiseFunctions = {NoiseFunction{"a", 1, 2, 3, 4, 5, 6},
                             NoiseFunction{"b", 0.1f, 0.2f, 1, 0, -1, 1},
                             NoiseFunction{"c", 7, 8, 9, 10, 11, 12}};
    source.worldHeight = 1500;
    source.hasWaterLevel = true;
    GroundNoise read;
    read.setupFromJSON(source.JSONRepresentation(document.GetAllocator()));
    EXPECT_EQ(read, source);

    // Three layers over five: exactly three remain.
    GroundNoise five;
    five.noiseFunctions.resize(5);
    five.setupFromJSON(source.JSONRepresentation(document.GetAllocator()));
    EXPECT_EQ(five.noiseFunctions, source.noiseFunctions);

    // New layers take the new-layer values for keys their element lacks.
    document.Parse(R"({"noiseFunctions": [{"name": "x"}, {}], "worldHeight": "tall"})");
    GroundNoise sparse;
    sparse.setupFromJSON(document);
    ASSERT_EQ(sparse.noiseFunctions.size(), 2u);
    EXPECT_EQ(sparse.noiseFunctions[0].name, "x");
    EXPECT_EQ(sparse.noiseFunctions[1], NoiseFunction{});
    EXPECT_EQ(sparse.noiseFunctions[1].frequency, 2.68f);
    EXPECT_EQ(sparse.worldHeight, 2000.0f); // wrong kind: kept

    // No layers: the key is left out and reading keeps the layers already there.
    const JsonValue bare = GroundNoise{}.JSONRepresentation(document.GetAllocator());
    EXPECT_FALSE(bare.HasMember("noiseFunctions"));
    five.setupFromJSON(bare);
    EXPECT_EQ(five.noiseFunctions.size(), 3u);
}
