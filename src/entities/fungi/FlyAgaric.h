#pragma once
// The fly agaric: a mushroom whose stem and cap its behaviour-tree script grows node by node (node 0
// the foot, node 1 the top of the stem and the centre of the cap, the further nodes the rim of the cap
// around it). It owns a mycelium that spreads underground from its foot and dies with it; pointing at
// it highlights the whole network that mycelium belongs to.
#include "behavior/ScriptGrowth.h"
#include "behavior/Stem.h"
#include "model/Entity.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Process {

class TreeGameState;

class FlyAgaric : public Entity {
  public:
    static constexpr const char* kScriptFile = "fly_agaric.json";
    static constexpr float kMyceliumLength = 600.0f;

    int32_t stemSeed = 0; // seeds the drawing's own random numbers
    Stem stem;
    ScriptGrowth growth; // the running script; empty once it is done
    uint64_t myceliumId = 0;
    float scale = 0.4f; // multiplies every node distance
    // Not saved: what the node positions were last worked out from. The stem changes only when its
    // script ticks, so an update works them out again only then, after a move or a rescale.
    vec2 _shapeAt{std::numeric_limits<float>::quiet_NaN()};
    float _shapeScale = 0.0f;
    std::size_t _shapeNodes = 0;

    // A new mushroom at the point: its script, size, drawing seed and mycelium.
    void setup(TreeGameState& state, vec2 at, float atGroundOffset);
    // Node positions from the foot up, and bounds 5 units around every node (empty without nodes).
    void recalculatePositionsAndBounds();

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Adds a fly agaric standing at the point. Always true; the flag is not used.
bool SpawnFlyAgaric(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
