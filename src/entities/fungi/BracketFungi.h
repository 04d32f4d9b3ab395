#pragma once
// A shelf fungus on the side of a tree branch or of a fallen trunk, at a fixed arc length along it.
// It grows to a random size, rots its host a little every year or so (the player earns points each
// time), spreads to wood nearby, and falls off when its host goes, when the part it sits on breaks
// off, when a trunk still on the move carries it into the ground or water, and now and then in a
// storm.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class EntityVectorV2;

class BracketFungi : public Entity {
  public:
    // A tree species, or FallenTrunk.
    EntityType targetEntityType = EntityType::None;
    uint64_t targetEntityId = 0;
    // The branch in the tree's `treeBranches`; 0 on a fallen trunk.
    uint64_t targetBranchId = 0;
    // Arc length along the host branch's path.
    float offset = 0.0f;
    // Its integer part seeds the drawing's colours.
    float randomSeed = 0.0f;
    float size = 0.0f;
    float maxSize = 0.0f;
    // From the branch's centre line (0) out to its surface (1).
    float outProgress = 0.0f;
    float nextDecomposeT = 0.0f;
    // Sits on the west side of the branch.
    bool isWest = false;
    // Not saved: the indices its host tree and branch stood at when last found, tried first (see
    // FindByHint), and the point and direction last read at `offset` on the host branch's path, taken
    // again while the path's cache has the stamp it had then and the offset is the same.
    int32_t _hostTreeHint = -1;
    int32_t _hostBranchHint = -1;
    uint64_t _pathReadStamp = 0;
    float _pathReadOffset = 0.0f;
    vec2 _pathReadPoint{0.0f};
    vec2 _pathReadDirection{0.0f};

    void update(TreeGameState& state) override;
    // The kind's pass, each fungus as its update steps it, with two swaying fungi's noises asked at once.
    static void updateContainer(TreeGameState& state, EntityVectorV2& fungi);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

class Branch;
class GameWorld;
struct BracketFungiParameters;

// The kind's tunables.
BracketFungiParameters& BracketFungiValues(TreeGameState& state);

// The branch the fungus sits on, or null when its host is gone.
const Branch* HostBranchOf(GameWorld& world, const BracketFungi& fungus);

// Checks and grows a fungus on the host branch at the point and offset. Refusals, in the order
// checked, the last failing one deciding the message: too close to another fungus, in water, on a
// branch thinner than 10 there. With `pay` the kind's price is charged and shown (or the refusal,
// or the missing balance points, in red); without it a refusal only sets the click's refused flag.
// True when a fungus was made.
bool PlaceBracketFungi(TreeGameState& state, const vec2& point, EntityType targetType, uint64_t targetId,
                       uint64_t branchId, float offset, bool pay);
// One spread attempt to a random point near `parent`: the nearest branch or trunk within 29 of it,
// above the ground, gets a fungus if it may. True when one was made.
bool TrySpreadBracketFungi(TreeGameState& state, const BracketFungi& parent);
// A stem broke at `breakOffset` along its branch and left the trunk: the fungi on the part that fell
// go with the trunk, at their offsets along it.
void MoveBracketFungiOntoTrunk(TreeGameState& state, EntityType treeType, uint64_t treeId, uint64_t branchId,
                               float breakOffset, uint64_t trunkId);
struct BranchClick;
// The player's click on a tree's branch with bracket fungi in hand: a paid placement at the press.
bool PlaceBracketFungiOnBranch(TreeGameState& state, const BranchClick& click);
// The kind's spawn: with `nearby` set, one spread attempt from the fungus standing at the point (the
// forest's own reproduction); the player places fungi by clicking wood, never through this.
bool SpawnBracketFungi(TreeGameState& state, bool nearby, const vec2& point, float groundOffset);

} // namespace Process
