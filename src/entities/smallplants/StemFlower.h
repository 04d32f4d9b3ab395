#pragma once
// What the lily, the orchid and the bellflower share: a curved stem regenerated from the plant's seed
// wherever it is needed (nothing of its shape is stored), growth while neither winter nor autumn has
// begun, size 0 as soon as the winter amount rises, a new seed (a new stem) every winter start, and a
// flower head made the first time the plant is full grown on a winterless step.
#include "model/Entity.h"
#include "serialization/RecordDescription.h"

#include <cstdint>
#include <functional>
#include <vector>

struct ImDrawList;

namespace Process {

struct TreeGameState;
struct ColorStop;

class LilyLikeFlower : public Entity {
  public:
    float randomSeed = 0.0f;
    float size = 0.0f;
    float maxSize = 0.0f;
    uint64_t flowerHeadId = 0;
};

// The first draw of the plant's generator, the phase of its stem's noise.
float StemNoiseOffset(float randomSeed);

// (height above the foot, stem noise offset) -> the world point of the stem there.
using StemPointFunction = std::function<vec2(float h, float n)>;

// One step of the shared growth: the season rule, the head (made with the kind's multiplier, then
// moved to headPoint(n) every step) and the bounds, `halfWidth` to each side.
void UpdateStemFlower(TreeGameState& state, LilyLikeFlower& plant, EntityType type, uint64_t id,
                      float pointMultiplier, float halfWidth, const std::function<vec2(float n)>& headPoint);

// Spawn draws: ground offset, position, a seed in [10, 10000) and a full height in maxSpan.
void SpawnStemFlower(TreeGameState& state, LilyLikeFlower& plant, vec2 point, float groundOffset,
                     vec2 maxSpan);

// How one kind of the lily family draws: the lily and the orchid differ only in these numbers.
struct StemFlowerLook {
    float leafLengthFactor = 1.0f; // leaves run up to size × this
    float leafStep = 6.0f;
    vec2 leafDirection{0.707f, -0.907f}; // per unit of leaf length; x is turned by the leaf's side
    vec2 leafWidthSpan{15.0f, 25.0f};
    float stemStep = 6.0f;
    float firstFlowerBelowTop = 42.0f;
    float flowerSpacing = 7.0f;
    vec2 flowerDySpan{1.0f, 4.0f};
    vec2 flowerDxSpan{3.0f, 4.5f};
    bool triangleFlowers = false; // else a dot hanging from a short stalk
};

struct StemFlowerColors {
    const std::vector<ColorStop>& stem;
    const std::vector<ColorStop>& leaf;
    const std::vector<ColorStop>& flower;
};

// The leaves pass (two leaves) or the stem-and-flowers pass of a lily-like plant.
void DrawStemFlower(TreeGameState& state, ImDrawList* drawList, const LilyLikeFlower& plant, bool highlighted,
                    bool leavesPass, const StemFlowerLook& look, const StemFlowerColors& colors,
                    const StemPointFunction& stemPoint);

// The width of a stem at m along it: 3 at the foot, thinning to 1.
float StemWidth(float m, float maxSize);

const RecordDescription<LilyLikeFlower>& StemFlowerRecord();

} // namespace Process
