#pragma once
// What the plants grown by their behaviour trees share: the wind that sways their stems, the rule for
// when drawing recomputes a stem's positions, the visibility test of their bounds box, and the one
// design of the cow parsley and the cranesbill (one stem, its tree, one flower head per umbel, growth
// in spring and summer only).
#include "behavior/ScriptGrowth.h"
#include "behavior/Stem.h"
#include "entities/smallplants/FlowerHeadLink.h"
#include "model/Entity.h"
#include "serialization/RecordDescription.h"

#include <cstdint>
#include <vector>

struct ImDrawList;

namespace Process {

struct DrawState;
struct TreeGameState;

// The world's time and the wind blowing now (the storm wind while a storm blows), from the game state
// or a drawing state (both hold the world, the parameters and the wind's noise offset).
template <class State> StemSway CurrentStemSway(const State& state) {
    const auto& wind = state.parameters.game.currentWind;
    StemSway sway;
    sway.time = state.world.t;
    sway.noiseFrequency = wind.noiseFrequency;
    sway.noiseIntensity = wind.noiseIntensity;
    sway.noiseSpeed = wind.noiseSpeed;
    sway.yOffset = state.windNoiseOffset;
    return sway;
}

// Whether drawing should recompute a stem plant's positions: while it grows, in a storm, when seen
// close up, or when the plant has moved away from its first stem's root.
bool StemPositionsStale(const DrawState& state, bool growing, vec2 position, const Stem& firstStem);

// Whether the bounds box shows in the view.
bool StemPlantOnScreen(const DrawState& state, vec2 boundsMin, vec2 boundsMax);

// The screen point of a node's world position.
vec2 StemNodeOnScreen(const DrawState& state, const StemNode& node);

// Walks the stem from its root, depth first, handing each node and its parent (null for a node without
// one) to `visit`.
template <class Visit> void ForEachDrawnNode(Stem& stem, Visit&& visit) {
    stem.forEachNode(
        0,
        [&](StemNode& node, const ParentData&, ParentData&) {
            visit(node, stem.isValidIndex(node.parentI) ? &stem.nodes[node.parentI] : nullptr);
        },
        ParentData{});
}

// The middle child of every node with a flower child, in node order, into `heads` (cleared first): the
// nodes a plant's flower heads sit on. A stem without a single flower node has none, which is found
// from the nodes' types alone without a look at any child list: a growing plant's stem has no flower
// until its last stage, and it is looked at after every tick.
void FindStemHeadNodes(const Stem& stem, std::vector<int32_t>& heads);

// The kind facts that tell the cow parsley from the cranesbill.
struct UmbelPlantKind {
    EntityType type;
    const char* treeFile; // in "behavior_trees/"
    vec2 scaleSpan;       // [low, high)
    vec2 boundsMinOffset; // the bounds box relative to the foot
    vec2 boundsMaxOffset;
    float pointMultiplier;
};

// The three colours a cow parsley or a cranesbill draws with in the current season.
struct UmbelPlantColors {
    vec4 leaf;
    vec4 stalk;
    vec4 blossom;
};

// A flowering plant with one stem grown by its tree. It grows in spring and summer only, offers one
// flower head per node that has a flower child (at its middle child, the umbel's centre), drops its
// heads in winter and makes new ones when winter is over.
class UmbelPlant : public Entity {
  public:
    Stem stem;
    ScriptGrowth growth; // the running tree; empty once done or when it could not be read
    std::vector<uint64_t> flowerHeadIds;
    // Where each head stood in the heads' container when last found and was put last, beside its id
    // (never saved).
    std::vector<FlowerHeadLink> flowerHeadLinks;
    float scale = 0.4f;
    // Never saved: the middle child of every node with a flower child, in node order, as the stem
    // stood when it held `_headNodesFor` nodes (-1: not yet found). The stem changes only when the
    // script ticks or a record is read, so the heads follow this list instead of every node's
    // children each step.
    std::vector<int32_t> _headNodes;
    int32_t _headNodesFor = -1;
    // Never saved: the stem's count of shape changes (Stem::KeptShape) when `_headNodes` were found: a
    // tick that leaves it as it was leaves them and their paths as they were.
    uint32_t _headNodesShape = 0;
    // Never saved: a growing plant's nodes sway with the wind every step, but only the heads, a record
    // and drawing read their positions. A step keeps its sway, foot and scale here, and the positions
    // are worked out from them when one of those comes, as that step would have worked them out;
    // drawing works them out itself. The script's next tick changes what they are worked out from, so
    // they are worked out before it (on a kept copy of the stem, and only when the tick finishes its
    // growth or leaves heads to place that the nodes on the paths to the heads it had, worked out
    // before the tick on the stem itself, do not serve).
    bool _positionsOwed = false;
    // Never saved: every head stands where the node it sits on puts it, as found by a walk over the
    // heads while the count of container resets was `_headsPlacedResets`; the next steps leave the walk
    // out. Cleared whenever the nodes may move or the heads change: the plant's own position workings,
    // a tick of its script, its head nodes found again, its heads dropped, a record read. Code that
    // moves a plant's nodes or changes its head ids in place any other way clears it too.
    bool _headsPlaced = false;
    uint64_t _headsPlacedResets = 0;
    StemSway _owedSway;
    vec2 _owedAt{0.0f, 0.0f};
    float _owedScale = 0.0f;
    // Never saved: the nodes on the paths from the root to the heads (StemPathsTo), found with
    // `_headNodes`; false when the stem's links give none to trust. A step that places the heads works
    // these nodes out alone and leaves the rest owed: whatever reads them works the whole stem out from
    // the same sway first, and gives the path nodes the same bits again.
    std::vector<int32_t> _headPaths;
    bool _headPathsTrusted = false;
    // Never saved: what the workings of `_headPaths` read of the stem, from one edit of it to the next.
    KeptStemPaths _headPathsKept;

    // Positions of every reachable node from the foot, with the wind (of the game state or a drawing
    // state).
    void recalculatePositionsAndBounds(const StemSway& sway);
    // The positions the last step owes, if it owes any.
    void settlePositions();
    // Those of the nodes the heads stand on and the nodes leading to them, if the last step owes them:
    // the rest stay owed.
    void settleHeadPositions();
    template <class State> void recalculatePositionsAndBounds(const State& state) {
        recalculatePositionsAndBounds(CurrentStemSway(state));
    }

  protected:
    void setupKind(TreeGameState& state, const UmbelPlantKind& kind, vec2 at, float atGroundOffset);
    void updateKind(TreeGameState& state, const UmbelPlantKind& kind);
    // The first three steps of drawing: nothing for an empty stem or off screen; positions refreshed
    // when stale. False when nothing is to be drawn.
    bool prepareToDraw(const DrawState& state);
    // Reads a saved plant and points its tree at the kind's file again.
    void readKind(const JSONValue& value, TreeGameState& state, const UmbelPlantKind& kind);
    // The record of both kinds, with the positions the last step owes.
    JSONValue writeKind(JSONAllocator& allocator) const;

  private:
    // Fills `_headNodes` from the stem as it stands.
    void findHeadNodes();
    // The positions the last step owed, worked out on the stem as it stood before this step's tick
    // (kept by updateKind).
    void settlePositionsBeforeTick();
};

// The record of both kinds: the entity keys, "stem", "behaviorTree" while growing, "flowerHeadIds"
// when it holds any, and "scale".
const RecordDescription<UmbelPlant>& UmbelPlantRecord();

// p × (1 − t) + q × t.
inline float Mix(float p, float q, float t) {
    return p * (1.0f - t) + q * t;
}

} // namespace Process
