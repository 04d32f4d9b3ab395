#pragma once
// The bellflower: a tall curved stem whose upper part sways in the wind, with up to six blue bells
// hanging from short stalks on alternating sides. It grows among tall grass.
#include "entities/smallplants/StemFlower.h"

namespace Process {

class Bellflower : public LilyLikeFlower {
  public:
    // Never saved: the parts of stemPoint at the head's height that do not sway, for the full height
    // and the stem noise offset they were worked out for (bit for bit).
    bool _headLeanKnown = false;
    float _headLeanMaxSize = 0.0f;
    float _headLeanNoise = 0.0f;
    float _headLean = 0.0f;      // the lean's offset in x
    float _headSwayShare = 0.0f; // the share of the sway

    // The stem at height h above the foot, for the stem noise offset n, swayed by the wind.
    vec2 stemPoint(const GameWorld& world, float h, float n) const;
    // stemPoint at the head's height, maxSize - 8, bit for bit: the lean's noise is worked out again only
    // for another full height or noise offset.
    vec2 headStemPoint(const GameWorld& world, float n);
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Adds a bellflower at the point; always true.
bool SpawnBellflower(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
