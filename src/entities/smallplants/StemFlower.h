#pragma once
// What the lily, the orchid and the bellflower share: a curved stem regenerated from the plant's seed
// wherever it is needed (nothing of its shape is stored), growth while neither winter nor autumn has
// begun, size 0 as soon as the winter amount rises, a new seed (a new stem) every winter start, and a
// flower head made the first time the plant is full grown on a winterless step.
//
// The lily (small white bells hanging to the side its top leans to, under trees beside moss) and the
// orchid (a short stem with up to four purple flowers, beside fallen trunks on the richest soil) are
// one design that differs only in the numbers of its kind table.
#include "base/FloatBits.h"
#include "entities/smallplants/FlowerHeadLink.h"
#include "model/Entity.h"
#include "serialization/RecordDescription.h"

#include <cstdint>
#include <functional>
#include <vector>

struct ImDrawList;

namespace Process {

struct DrawPass;
class EntityVectorV2;
struct GameParameters;
class GameWorld;
struct TreeGameState;
struct ColorStop;

class LilyLikeFlower : public Entity {
  public:
    float randomSeed = 0.0f;
    float size = 0.0f;
    float maxSize = 0.0f;
    uint64_t flowerHeadId = 0;
    FlowerHeadLink flowerHeadLink; // where the head stood and was put last; never saved
    // Never saved: StemNoiseOffset of the seed it was worked out for.
    bool _noiseOffsetKnown = false;
    float _noiseOffsetFor = 0.0f;
    float _noiseOffset = 0.0f;

    // StemNoiseOffset(randomSeed), worked out again only for a seed other than the last one (bit for bit).
    // Inline: every plant's step asks, and all but the first find it kept.
    float stemNoiseOffset() {
        if (_noiseOffsetKnown && SameFloatBits(_noiseOffsetFor, randomSeed)) return _noiseOffset;
        return stemNoiseOffsetAnew();
    }

  private:
    float stemNoiseOffsetAnew();
};

// The first draw of the plant's generator, the phase of its stem's noise.
float StemNoiseOffset(float randomSeed);

// (height above the foot, stem noise offset) -> the world point of the stem there.
using StemPointFunction = std::function<vec2(float h, float n)>;

// One step of the shared growth: the season rule, the head (made with the kind's multiplier, then
// moved to headPoint(n) every step) and the bounds, `halfWidth` to each side.
// The plant's own id is looked up (through its type's record) only when it makes its head.
void UpdateStemFlower(TreeGameState& state, LilyLikeFlower& plant, EntityType type, float pointMultiplier,
                      float halfWidth, const std::function<vec2(float n)>& headPoint);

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
void DrawStemFlower(const DrawState& state, ImDrawList* drawList, const LilyLikeFlower& plant,
                    bool highlighted, bool leavesPass, const StemFlowerLook& look,
                    const StemFlowerColors& colors, const StemPointFunction& stemPoint);

// The width of a stem at m along it: 3 at the foot, thinning to 1.
float StemWidth(float m, float maxSize);

const RecordDescription<LilyLikeFlower>& StemFlowerRecord();

// The numbers that tell the lily from the orchid.
struct LilyFamilyKind {
    EntityType type;
    vec2 maxSizeSpan;
    float leanWidth;    // how far the stem wanders sideways from its foot
    float headBelowTop; // where the flower head sits on the full-grown stem
    float pointMultiplier;
    float halfWidth; // of the bounds box
    StemFlowerLook look;
    StemFlowerColors (*colors)(const GameParameters& parameters);
};

// The lily and the orchid: Self names the kind, whose kKind holds its numbers.
template <class Self> class LilyFamilyFlower : public LilyLikeFlower {
  public:
    // The stem at height h above the foot, for the stem noise offset n; it does not move.
    vec2 stemPoint(float h, float n) const;
    void update(TreeGameState& state) override;
    // The step's pass over every plant of the kind, in container order, as the per-entity updates
    // would run. Left out while a look holds that found that it would change nothing (StillPlants.h).
    static void updateContainer(TreeGameState& state, EntityVectorV2& plants);
    // Both passes, leaves first.
    void render(const DrawState& state, ImDrawList* drawList) override;
    // The leaves (leavesPass) or the stem and its flowers.
    void draw(const DrawState& state, ImDrawList* drawList, bool leavesPass, bool highlighted) const;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

  private:
    uint64_t ownId(GameWorld& world) const;
    // Whether a step of every plant of the container would leave each as it is, bit for bit.
    static bool stepsChangeNone(EntityVectorV2& plants, const TreeGameState& state);
    // Where the head goes: the stem near its top, which stands still while the foot, the full height
    // and the noise offset do; worked out again only when one of them has changed (bit for bit).
    // Inline, as stemNoiseOffset.
    vec2 headPoint(float n) {
        if (_headKnown && SameFloatBits(_headFoot.x, position.x) && SameFloatBits(_headFoot.y, position.y) &&
            SameFloatBits(_headMaxSize, maxSize) && SameFloatBits(_headNoise, n))
            return _headPoint;
        return headPointAnew(n);
    }
    vec2 headPointAnew(float n);

    // Never saved.
    bool _headKnown = false;
    vec2 _headFoot{0.0f, 0.0f};
    float _headMaxSize = 0.0f;
    float _headNoise = 0.0f;
    vec2 _headPoint{0.0f, 0.0f};
};

class Lily final : public LilyFamilyFlower<Lily> {
  public:
    static const LilyFamilyKind kKind;
};

class Orchid final : public LilyFamilyFlower<Orchid> {
  public:
    static const LilyFamilyKind kKind;
};

// The members are defined and instantiated for Lily and Orchid in StemFlower.cpp (update, record) and
// StemFlowerDrawing.cpp (drawing); the class itself is not instantiated as a whole anywhere.

// The draw hooks of the two kinds: every plant's leaves, then every stem with its flowers, each pass in
// container order, so no plant's leaves cover a neighbour's stem.
void DrawLilies(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
void DrawOrchids(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

// Add a lily or an orchid at the point; always true.
bool SpawnLily(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);
bool SpawnOrchid(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
