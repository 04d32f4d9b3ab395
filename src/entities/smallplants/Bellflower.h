#pragma once
// The bellflower: a tall curved stem whose upper part sways in the wind, with up to six blue bells
// hanging from short stalks on alternating sides. It grows among tall grass.
#include "entities/smallplants/StemFlower.h"

namespace Process {

class Bellflower : public LilyLikeFlower {
  public:
    // The stem at height h above the foot, for the stem noise offset n, swayed by the wind.
    vec2 stemPoint(const GameWorld& world, float h, float n) const;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Adds a bellflower at the point; always true.
bool SpawnBellflower(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
