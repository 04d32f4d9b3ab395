#pragma once
// A rock lying on or in the ground: an irregular outline of 80 points around a centre. Stones come
// with the terrain and can be placed by the player; moss grows on them. One whose centre lies more
// than 50 below the surface counts as underground: it is drawn, but blocks no placement.
#include <vector>

#include "model/Entity.h"

namespace Process {

class TreeGameState;
struct DrawPass;

class Stone : public Entity {
  public:
    static constexpr int kOutlinePointCount = 80;
    // A centre deeper than this below the surface makes the stone underground.
    static constexpr float kUndergroundDepth = 50.0f;

    float colorProgress = 0.0f;
    float radius = 0.0f;
    std::vector<vec2> offsets; // the outline relative to position; point i at angle i × 4.5°
    float minOffsetX = 0.0f;
    float maxOffsetX = 0.0f;
    float nextUndergroundCheckT = 0.0f;
    float groundDepth = 0.0f; // scratch of the terrain editing, not saved
    bool isUnderground = false;

    vec2 outlinePointToward(const vec2& target) const;

    // With moss armed, a click within the radius + 29 of the centre places moss on the outline point
    // that faces it.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Creates a stone centred at the point; the flag and the number are not used. Always true.
bool SpawnStone(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

// The stones of one part of the frame: those on the ground, or in the soil layer the buried ones.
void DrawStones(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
