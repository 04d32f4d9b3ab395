#pragma once
// What the meadow plants share: floats compared bit for bit, their private generator, the
// normalised lean of a stem, the lightening of a selected plant, the leaf outline, the cull of plants
// drawn from their foot, and the straight stem with its leaves of the poppy and the daisy.
#include "base/FloatBits.h"
#include "base/MathTypes.h"
#include "model/EntityType.h"
#include "parameters/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

struct ImDrawList;

namespace Process {

struct DrawState;
struct TreeGameState;

// Whether two floats are the same bit for bit: what a plant keeps worked out from a float is still
// right for it when it is -0 or not a number.
inline bool SameBits(float a, float b) {
    return SameFloatBits(a, b);
}

// A plant's own generator: seed and state are both the whole part of its float seed, so its shape and
// colours come out the same in every frame. A seed below 0 or NaN (only a damaged save holds one) gives
// 0; one beyond the unsigned range gives the largest value.
inline Random PlantRandom(float randomSeed) {
    uint64_t value = 0;
    if (randomSeed >= 18446744073709551615.0f) {
        value = UINT64_MAX;
    } else if (randomSeed >= 1.0f) {
        value = static_cast<uint64_t>(randomSeed);
    }
    return Random(value, value);
}

// (a, -1) made a unit vector: a stem that leans by a against straight up.
inline vec2 LeanUp(float a) {
    const float length = std::sqrt(a * a + 1.0f);
    return vec2(a / length, -1.0f / length);
}

// Every channel c becomes c × k + (1 − k): towards white, the less so the larger k.
inline vec4 Lighten(vec4 color, float k) {
    return color * k + vec4(1.0f - k);
}
// Halfway to white.
inline vec4 HalfwayToWhite(vec4 color) {
    return (color + vec4(1.0f)) * 0.5f;
}

// A stem colour turned towards a dry green by the autumn amount.
inline vec4 AutumnTinted(vec4 color, float autumn) {
    return color * (1.0f - autumn) + vec4(100.0f / 255.0f, 130.0f / 255.0f, 100.0f / 255.0f, 1.0f) * autumn;
}

// A leaf's width at u (0 base, 1 tip) for a widest width w: 2 at the base, w at the middle, 0 at the tip.
inline float LeafProfile(float u, float w) {
    return std::clamp(2.0f + 2.0f * u * (w - 2.0f), 2.0f, std::max(w, 2.0f)) -
           std::clamp((2.0f * u - 1.0f) * w, 0.0f, std::max(w, 0.0f));
}

// The offset along a placement's row of the i-th of n plants: evenly over 30 units centred on the
// point (-15, -7.5, 0, 7.5, 15 for five); a single plant stands on the point itself.
inline float GroupOffset(int i, int n) {
    return n > 1 ? 30.0f * (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f) : 0.0f;
}

// A stem that wanders sideways with noise: points from the foot (0, 0) upwards every `step` units of
// height while above -length, each moved by 2 × noise(y × 0.03 + phase) from the one before. Always at
// least the foot.
std::vector<vec2> WanderingStem(float length, float step, float phase);

// Whether the selection (of the game state or a drawing state) names this entity.
template <class State> bool IsSelected(const State& state, EntityType type, uint64_t id) {
    return state.selectedType == type && state.selectedId == id;
}

// Whether a plant whose foot shows at the screen point may be off screen: more than 40 units sideways
// or 150 up or down (in pixels at the camera's scale) beyond the view.
bool FootOffScreen(const DrawState& state, vec2 screenFoot);

// A straight stem drawn from its foot's screen point along `up` for `size` world units, its top swayed
// `sway` units sideways; 3 wide at the foot, 2 at the top. Returns the top's screen point.
vec2 DrawStraightStem(ImDrawList* drawList, vec2 foot, vec2 up, float size, float sway, float cameraScale,
                      uint32_t color);

// The leaves of a straight stem: one every 20 units from 20 up to `size − stopBelowTop`, on alternating
// sides, each a quad from the stem out to a tip `tipLength` away with its two side points scaled by
// `sideScale`; the sway bends them with the stem.
struct StemLeafShape {
    float stopBelowTop;
    float tipLength;
    float sideScale;
};
void DrawStraightStemLeaves(ImDrawList* drawList, vec2 foot, vec2 up, float size, float sway,
                            float cameraScale, const StemLeafShape& shape, uint32_t color);

} // namespace Process
