#pragma once
// The orchid: a short curved stem with two leaves near the ground and up to four purple flowers at its
// top. It grows beside fallen trunks on the richest soil.
#include "entities/smallplants/StemFlower.h"

namespace Process {

class Orchid : public LilyLikeFlower {
  public:
    // The stem at height h above the foot, for the stem noise offset n; it does not move.
    vec2 stemPoint(float h, float n) const;
    void update(TreeGameState& state) override;
    // Both passes, leaves first.
    void render(TreeGameState& state, ImDrawList* drawList) override;
    // The leaves (leavesPass) or the stem and its flowers.
    void draw(TreeGameState& state, ImDrawList* drawList, bool leavesPass, bool highlighted) const;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Adds a orchid at the point; always true.
bool SpawnOrchid(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
