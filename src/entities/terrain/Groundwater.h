#pragma once
// A pocket of water inside the ground, drawn as an irregular blob. Only the terrain generation makes
// them. Roots and mycelium threads that reach a pocket link to it through both neighbour lists; the
// pocket keeps its own list clean and shows an outline while anything is linked.
#include <vector>

#include "container/NeighborList.h"
#include "model/Entity.h"

namespace Process {

class TreeGameState;

class Groundwater : public Entity {
  public:
    static constexpr int kOutlinePointCount = 60;

    float radius = 0.0f;
    float colorProgress = 0.0f;
    float scale = 1.0f;
    float groundDepth = 0.0f;         // scratch of the terrain editing, not saved
    std::vector<vec2> outlineOffsets; // relative to position; not saved, rebuilt after loading
    // The pocket's own extent around its outline. They hide the entity's bounds on purpose: a pocket
    // leaves those at zero, so the hit test and the renderer's culling never pick it.
    vec2 boundsMin{0.0f};
    vec2 boundsMax{0.0f};
    NeighborList neighbors;

    // Appends the outline (two draws from the world's generator) and recomputes the own bounds.
    void buildOutline(TreeGameState& state);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override { return false; }
    void update(TreeGameState& state) override;
    // A filled blob in the pocket's colour, outlined while anything is linked to it.
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Creates a pocket centred at the point; the flag and the number are not used. Always true.
bool SpawnGroundwater(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
