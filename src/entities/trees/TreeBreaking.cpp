// Branches leaving a tree: breaking cuts a branch at one of its segments and lets the part beyond
// fall, with everything attached to it; deleting removes a branch with its subtree. Both only mark
// records; the pruning pass removes them (TreeIndices.cpp).
#include "GameWorld.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "entities/fungi/BracketFungi.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"
#include "view/ViewMapping.h"

#include <unordered_map>

namespace Process {

namespace {

// A falling stem longer than this leaves a trunk that stays on the ground for good.
constexpr float kLastingTrunkLength = 300.0f;
// Leaves drawn within this much world time fall with their branch; the others were never seen.
constexpr float kRecentlyDrawn = 0.5f;

// The leaves of the branch from `offset` on that were drawn lately drop as falling leaves.
void DropLeaves(TreeGameState& state, const Tree& tree, const Branch& branch, float offset) {
    EntityVectorV2& falling = state.world.container<FallingLeaf>(EntityType::FallingLeaf);
    for (const TreeLeaf& leaf : branch.leaves) {
        if (leaf.branchOffset < offset || !(state.world.t - leaf.lastRenderT < kRecentlyDrawn)) continue;
        falling.addEntity<FallingLeaf>(state.world.random, tree, branch, leaf);
    }
}

// The branch's path from the start of segment k on, its distances measured from there.
Path PathFromSegment(const Path& path, int32_t k) {
    Path cut;
    cut._tolerance = path._tolerance;
    cut.editKeyFrames().assign(path.getKeyFrames().begin() + k, path.getKeyFrames().end());
    cut.rebuild();
    return cut;
}

vec2 FallVelocity(TreeGameState& state) {
    // A storm throws the pieces along its wind.
    if (state.world.stormEndT == -1.0f) return vec2(0.0f);
    return vec2(150.0f * state.world.windVelocity.x, 50.0f * state.world.windVelocity.y);
}

} // namespace

uint64_t Tree::breakBranch(TreeGameState& state, Branch& branch, int32_t breakAt, bool byBeaver) {
    const int32_t branchIndex = branch.index;
    const bool isStem = branchIndex == 0 && &branch == &treeBranches[0];
    LOG_DEBUG("Breaking a branch of tree type {:s}, id: {}, is main branch: {:d}, break index: {:d}",
              EntityTypeToString(treeEntityType), treeId, isStem, breakAt);

    int32_t k = breakAt;
    if (k == 0) {
        if (isStem) {
            // Cut at the ground: the tree goes, and what stood above the first segment falls.
            state.world.container<Tree>(treeEntityType).markEntityForDeletion<Tree>(*this);
            cutByBeaver = byBeaver;
            k = 1;
        } else {
            deleteBranch(state, branch);
        }
    } else if (isStem) {
        cutByBeaver = byBeaver;
    }

    Branch& b = treeBranches[branchIndex];
    b.targetPath.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = b.targetPath.getSegments();
    GAME_ASSERT(k < (int)segments.size());
    GAME_ASSERT(segments.size() == b.targetPath.getKeyFrames().size());
    const float d = segments[static_cast<std::size_t>(k)].points.front().distance;

    // The falling part's lengths; the branch keeps the length it had before its first break.
    Branch cutTip;
    const int32_t previousBreak = b.breakIndex;
    if (previousBreak != 0) {
        cutTip.length = segments[static_cast<std::size_t>(previousBreak)].points.front().distance - d;
        cutTip.lengthBeforeBreaking = b.lengthBeforeBreaking - d;
        cutTip.breakIndex = previousBreak - k;
    } else {
        cutTip.length = b.length - d;
        cutTip.lengthBeforeBreaking = b.lengthBeforeBreaking - d;
        cutTip.breakIndex = 0;
        b.lengthBeforeBreaking = b.length;
    }
    b.breakIndex = k;
    b.length = std::min(d, b.length);
    b.trailingLength = std::min(d, b.trailingLength);
    WakeHangingSeeds(state.world, b);

    cutTip.index = -1;
    cutTip.widthToLength = b.widthToLength;
    cutTip.targetPath = PathFromSegment(b.targetPath, k);
    // The fallen segments keep their records (how burnt they are goes with them).
    if (b.perSegmentData.size() > static_cast<std::size_t>(k))
        cutTip.perSegmentData.assign(b.perSegmentData.begin() + k, b.perSegmentData.end());
    cutTip.perSegmentData.resize(cutTip.targetPath.getSegments().size());
    GAME_ASSERT(cutTip.breakIndex >= 0);
    GAME_ASSERT(cutTip.breakIndex == 0 || cutTip.breakIndex < (int)cutTip.targetPath.getSegments().size());

    DropLeaves(state, *this, b, d);
    const vec2 velocity = FallVelocity(state);
    EntityVectorV2& fallingBranches = state.world.container<FallingBranch>(EntityType::FallingBranch);
    uint64_t fallingId = 0;
    {
        FallingBranch& piece =
            fallingBranches.addEntity<FallingBranch>(state.world.random, cutTip, treeEntityType);
        piece.position = piece.oldPosition = cutTip.targetPath.getKeyFrames().front().value;
        piece.health = std::min(health, 0.0f);
        piece.velocity = velocity;
        fallingId = fallingBranches.lastEntityId();
    }
    uint64_t result = 0;
    if (isStem) {
        EntityVectorV2& trunks = state.world.container<FallenTrunk>(EntityType::FallenTrunk);
        FallenTrunk& trunk = trunks.addEntity<FallenTrunk>();
        trunk.fallingBranchId = fallingId;
        trunk.cutByBeaver = byBeaver;
        result = trunks.lastEntityId();
        MoveBracketFungiOntoTrunk(state, treeEntityType, treeId, treeBranches.idOfEntityAtIndex(branchIndex),
                                  d, result);
    }
    // A long fallen stem never rots away; everything else fades once it has rested a while.
    const float minHealth = isStem && cutTip.length > kLastingTrunkLength ? -1.0f : 0.0f;
    if (minHealth == 0.0f) result = 0;
    fallingBranches.last<FallingBranch>().minHealth = minHealth;

    // Children attached at or beyond the cut fall with their whole subtrees, one piece per branch.
    static std::unordered_map<int32_t, float> drawnMinHealth;
    const std::vector<int32_t> children = treeBranches[branchIndex].childIndices;
    for (const int32_t childIndex : children) {
        if (treeBranches[childIndex].parentOffset < d) continue;
        drawnMinHealth.clear();
        const std::vector<int32_t> subtree = treeBranches[childIndex].ancestorIndices;
        for (const int32_t r : subtree) {
            treeBranches.markEntityForDeletion(r);
            const Branch& record = treeBranches[r];
            const float low = r == childIndex ? minHealth : drawnMinHealth[record.parentIndices.back()];
            FallingBranch& piece =
                fallingBranches.addEntity<FallingBranch>(state.world.random, record, treeEntityType);
            piece.branch.parentOffset -= d;
            piece.rootFallingBranchId = fallingId;
            piece.velocity = velocity;
            piece.minHealth = state.world.random.range(low, -0.0f);
            drawnMinHealth[r] = piece.minHealth;
            DropLeaves(state, *this, record, 0.0f);
        }
    }

    if (isStem) {
        // A falling tree is heard only when it is in view.
        if (state.audio != nullptr && state.isRectOnScreen(boundsMin, boundsMax)) state.audio->playTree();
        pruneAndUpdateInternalIndices(state, treeBranches);
    }
    LOG_DEBUG("Done breaking branch");
    return result;
}

void Tree::deleteBranch(TreeGameState&, Branch& branch) {
    EntityVector<Branch>& branches = containerOf(branch);
    const std::vector<int32_t> subtree = branch.ancestorIndices;
    for (const int32_t i : subtree)
        branches.markEntityForDeletion(i);
}

void Tree::verifyBranchIntegrity(TreeGameState& state) {
    struct Side {
        EntityVector<Branch>* branches;
        const char* message;
    };
    for (const Side side : {Side{&treeBranches, "stem.ancestorIndices.size() != treeBranches.size()"},
                            Side{&rootBranches, "mainRoot.ancestorIndices.size() != rootBranches.size()"}}) {
        EntityVector<Branch>& branches = *side.branches;
        const std::vector<int32_t>& reachable = branches[0].ancestorIndices;
        if (reachable.size() == static_cast<std::size_t>(branches.size())) continue;
        LOG_DEBUG("{:s}", side.message);
        std::vector<char> kept(static_cast<std::size_t>(branches.size()), 0);
        for (const int32_t i : reachable)
            if (i >= 0 && i < branches.size()) kept[static_cast<std::size_t>(i)] = 1;
        for (int i = 0; i < branches.size(); ++i)
            if (!kept[static_cast<std::size_t>(i)]) branches.markEntityForDeletion(i);
        pruneAndUpdateInternalIndices(state, branches);
        GAME_ASSERT(branches[0].ancestorIndices.size() == static_cast<std::size_t>(branches.size()));
    }
}

} // namespace Process
