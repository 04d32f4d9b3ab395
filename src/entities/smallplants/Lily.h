#pragma once
// The lily: a gently curved stem with two long leaves and up to seven small white bells hanging to the
// side its top leans to. It grows under trees beside moss.
#include "entities/smallplants/StemFlower.h"

namespace Process {

class Lily : public LilyLikeFlower {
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

// Adds a lily at the point; always true.
bool SpawnLily(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
