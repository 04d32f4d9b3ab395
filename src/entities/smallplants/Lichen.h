#pragma once
// Lichen: a tuft of four to six thin strands hanging from one point of a tree branch, lengthening to
// a maximum. The player places it by clicking a branch, at a price; it spreads by itself to branches
// nearby, follows its branch as the tree grows and sways, and disappears when its tree or branch is
// gone and now and then in a storm.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class EntityVectorV2;
struct TreeGameState;
struct BranchClick;

class Lichen : public Entity {
  public:
    EntityType targetEntityType = EntityType::None; // the tree it grows on
    uint64_t targetEntityId = 0;
    uint64_t targetBranchId = 0; // in the tree's above-ground branches
    float offset = 0.0f;         // arc length along the branch where it hangs
    float randomSeed = 0.0f;     // shape and colours of its strands
    float length = 0.0f;         // of its longest strand
    float maxLength = 0.0f;
    // Never saved: where its tree and branch stood when last found, and its last read of the branch's
    // path (the path's cache stamp, the offset and the point handed in, and the point read), taken
    // again while all of them are what they were, bit for bit.
    int32_t _treeHint = -1;
    int32_t _branchHint = -1;
    // Whether its last step found its tree and branch at those indices: while nothing has left the
    // trees or any tree's branches since, the pass takes them from there without reading their ids.
    bool _hostAtHints = false;
    uint64_t _readStamp = 0;
    float _readOffset = 0.0f;
    vec2 _readFrom{0.0f, 0.0f};
    vec2 _readPoint{0.0f, 0.0f};

    void update(TreeGameState& state) override;
    // The step's pass over every lichen, in container order, as the per-entity updates would run.
    static void updateContainer(TreeGameState& state, EntityVectorV2& lichens);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Adds a lichen at the point of the branch. With `pay` it is the player's placement: it shows the price
// or the reason for a refusal over the point and takes the price on success. A refusal (too close to
// another lichen, under water, or too few points) sets the state's refusal flag and adds nothing.
bool PlaceLichenOnTree(TreeGameState& state, const vec2& point, EntityType treeType, uint64_t treeId,
                       uint64_t branchId, float offset, bool pay);
// One spreading attempt from the lichen: to the nearest branch point of any tree within 29 of a target
// drawn around it, unless that point lies below the ground.
bool ReproduceLichen(TreeGameState& state, const Lichen& parent);
// The tree's click with lichen armed: the paid placement at the branch point nearest the click.
bool PlaceLichenOnBranch(TreeGameState& state, const BranchClick& click);
// The registry's spawn: with the flag set, a spreading attempt from the lichen standing at the point;
// without it nothing (lichen is never placed on the ground).
bool SpawnLichen(TreeGameState& state, bool nearby, const vec2& point, float groundOffset);

} // namespace Process
