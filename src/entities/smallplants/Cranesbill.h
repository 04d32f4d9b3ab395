#pragma once
// Cranesbill: a low plant with round, five-lobed leaves whose behaviour tree opens a fan of petals in
// spring and summer. In winter its leaves and petals fade and the petals whiten.
#include "entities/smallplants/ScriptedPlant.h"

#include <array>

namespace Process {

class Cranesbill : public UmbelPlant {
  public:
    static const UmbelPlantKind kKind;

    // The leaf shape, built once: 60 points round five rippled lobes (y > 0) and a small stub (y < 0),
    // then the first point again. A leaf maps y along its stalk and x across it.
    static const std::array<vec2, 61>& leafOutline();

    void setup(vec2 at, float atGroundOffset, TreeGameState& state);
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    // The plant as it stands (positions as last computed, no culling), lightened when `selected`.
    void draw(const DrawState& state, ImDrawList* drawList, bool selected);
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// The cranesbill's colours from its parameter block: the leaves fade in winter, the blossom whitens
// and fades faster, the stalk keeps its colour; a selected plant is drawn lighter.
struct CranesbillParameters;
UmbelPlantColors CranesbillColorsFor(const CranesbillParameters& parameters, float winterAmount,
                                     bool selected);

// Adds a cranesbill at the point; always true.
bool SpawnCranesbill(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
