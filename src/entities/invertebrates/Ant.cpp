#include "entities/invertebrates/Ant.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "container/ContainerResets.h"
#include "container/EntityVector.h"
#include "container/EntityVectorAccess.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/AntHill.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/KeptIndicesSeen.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeWorldQueries.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/PathCursor.h"
#include "parameters/TreeParameters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Process {

// Three cache lines to the record, laid out as Ant.h describes.
static_assert(sizeof(Ant) == 192, "an ant's record fills three cache lines");

// The ids of a list's entities by index as one plain array, taken once for a pass: what the list's
// idAtIndexOrZero answers, read without going through the list. The list keeps its ids by index in
// one plain array (IndexToEntityIdMap), slot 0 first; a list whose slot 0 holds no id is asked itself.
struct AntIdList {
    const IndexToEntityIdMap* map = nullptr;
    const uint64_t* ids = nullptr;
    uint32_t count = 0;

    AntIdList() = default;
    explicit AntIdList(const IndexToEntityIdMap& list) : map(&list) {
        ids = list.find(0);
        if (ids != nullptr) count = static_cast<uint32_t>(list.slotCount());
    }
    // The id at an index, or 0.
    uint64_t at(int32_t index) const {
        if (static_cast<uint32_t>(index) < count) return ids[index];
        return ids == nullptr && map != nullptr ? map->idOrZero(index) : 0;
    }
};

// A container an ant looks its tree or hill up in, found once for a pass over the ants: null when the
// world has no container of that type or it does not hold E. Nothing an ant does in its step adds or
// takes away trees or hills, so the container, its first element and its ids stay put for the pass.
template <class E> struct AntLookup {
    EntityVectorV2* container = nullptr;
    E* first = nullptr;
    AntIdList ids;

    AntLookup() = default;
    AntLookup(GameWorld& world, EntityType type) {
        if (ToInt(type) <= 0 || ToInt(type) >= static_cast<int>(world.entities.size())) return;
        EntityVectorV2& found = world.untypedContainer(type);
        if (found.entityByteSize() == 0 || !found.holdsClass<E>()) return;
        container = &found;
        first = found.begin<E>();
        ids = AntIdList(found.indexToEntityIdMap());
    }

    // What FindLivingAs finds, through the index the entity stood at when last found: tried first, and
    // taken while it still holds the id; otherwise the id is looked up and `hint` takes the index found
    // (-1 for none).
    E* find(uint64_t id, int32_t& hint) const {
        // The usual case first: an index within the plain array that holds the id (never 0). A list
        // that was not found has none.
        if (static_cast<uint32_t>(hint) < ids.count && ids.ids[hint] == id && id != 0) return first + hint;
        if (container == nullptr || id == 0) return nullptr;
        if (ids.at(hint) == id) return first + hint;
        E* found = container->findEntity<E>(id);
        hint = found != nullptr ? static_cast<int32_t>(found - first) : -1;
        return found;
    }
};

constexpr int kAntTreeSpecies = ToInt(EntityType::TreeTypeEnd) - ToInt(EntityType::TreeTypeStart) - 1;

// What every ant of a pass looks up or works out alike: the ground, the hills, each species' trees,
// how far an ant walks in the step and whether none can stay (a storm, or no ground to walk on). The
// ground's cache is brought up to date once for the pass: no ant's step changes the ground, so the
// ants on it read it without asking again whether it is stale.
struct AntPass {
    const Path* ground = nullptr;
    AntLookup<AntHill> hills;
    std::array<AntLookup<Tree>, kAntTreeSpecies> trees;
    // Each tree species' first tree by the species' type, as `trees` holds it: an ant's step reads its
    // tree's place from its type without working out the species.
    std::array<Tree*, ToInt(EntityType::TreeTypeEnd)> firstTreeOfType{};
    float stride = 0.0f;
    // The winter as it stands for the pass: nothing an ant does in its step changes it.
    float winter = 0.0f;
    bool noneStays = false;
    // Nothing has left the hills, the trees or any tree's branches since the last pass over these
    // ants (see AntWorldSeen): an ant that found its hill, tree and branch at its hints then, and
    // could read its place in its chain, finds them all as it found them.
    bool asLastSeen = false;

    explicit AntPass(TreeGameState& state)
        : ground(GroundPathOf(state)), hills(state.world, EntityType::AntHill),
          stride(state.parameters.animals.ant.antSpeed * state.stepLength), winter(state.winterAmount),
          noneStays(ground == nullptr || state.world.stormEndT != -1.0f) {
        if (ground != nullptr) ground->updateSegmentsIfNeeded();
        for (int s = 0; s < kAntTreeSpecies; ++s) {
            trees[static_cast<std::size_t>(s)] =
                AntLookup<Tree>(state.world, ToEntityType(ToInt(EntityType::Birch) + s));
            firstTreeOfType[static_cast<std::size_t>(ToInt(EntityType::Birch) + s)] =
                trees[static_cast<std::size_t>(s)].first;
        }
    }
    Tree* tree(EntityType type, uint64_t id, int32_t& hint) const {
        const auto species = static_cast<uint32_t>(ToInt(type) - ToInt(EntityType::Birch));
        if (species >= static_cast<uint32_t>(kAntTreeSpecies)) return nullptr; // not a tree type
        return trees[species].find(id, hint);
    }
    // The tree at the index of its species' container that an ant found it at.
    Tree* treeAt(EntityType type, int32_t index) const {
        return firstTreeOfType[static_cast<std::size_t>(ToInt(type))] + index;
    }
};

namespace {

// What the last pass over a container of ants saw of the world: its hills', then each species' trees'
// containers (KeptIndicesSeen). While it holds, every hill, tree and branch an ant found stands at the
// index it found it at, and an ant's chain of branches is as it was.
using AntWorldSeen = KeptIndicesSeen<1 + kAntTreeSpecies>;

AntWorldSeen AntWorldNow(const EntityVectorV2& ants, const AntPass& pass) {
    AntWorldSeen seen = AntWorldSeen::Now(ants);
    seen.containers[0] = AntWorldSeen::Of(pass.hills.container);
    for (std::size_t s = 0; s < pass.trees.size(); ++s)
        seen.containers[s + 1] = AntWorldSeen::Of(pass.trees[s].container);
    return seen;
}

AntWorldSeen lastWorldSeen;
WILDMERE_PROCESS_RESET("the ants' last look at the world", [] { lastWorldSeen = AntWorldSeen(); });

} // namespace

namespace {

using T = EntityType;

// The arc length of the ground path's point nearest the point, looked for near the point's x.
float AntGroundOffsetOf(const Path& ground, vec2 point) {
    vec2 closest = point;
    float offset = 0.0f;
    ground.closestPointAndDistanceNearX(point, closest, offset);
    return offset;
}

// The foot of the tree's stem: the first key frame of its planned path.
vec2 AntTreeBase(const Tree& tree) {
    const auto& keys = tree.treeBranches[0].targetPath.getKeyFrames();
    return keys.empty() ? tree.position : keys.front().value;
}

// A tree's branch records as one plain array and its length, what every ant's step reads of its tree.
// Nothing an ant does in its step adds or takes away branches.
struct AntBranchList {
    const Branch* data = nullptr;
    uint32_t count = 0;

    explicit AntBranchList(const Tree& tree)
        : data(tree.treeBranches.entities().data()),
          count(static_cast<uint32_t>(tree.treeBranches.entities().size())) {}
};

// Whether the ant's place in its branch chain can be read: the index names the ground, an entry of the
// chain or the target branch, and every entry of the chain is a branch of the tree. A saved ant whose
// tree has changed shape since may fail this.
// Every ant asks this at every step, so it is kept inline there.
[[gnu::always_inline]] inline bool AntChainIntact(const AntBranchList& branches, const Branch& target,
                                                  int32_t index) {
    const auto n = static_cast<int32_t>(target.parentIndices.size());
    if (index < Ant::kOnGround || index > n) return false;
    // An entry is a branch when it lies in [0, branches): as unsigned, a negative one lies beyond.
    return std::all_of(
        target.parentIndices.begin(), target.parentIndices.end(),
        [count = branches.count](int32_t entry) { return static_cast<uint32_t>(entry) < count; });
}

// The branch of the chain at an index that AntChainIntact allows (not the ground).
inline const Branch& AntChainBranch(const AntBranchList& branches, const Branch& target, int32_t index) {
    const auto n = static_cast<int32_t>(target.parentIndices.size());
    if (index >= n) return target;
    return branches.data[target.parentIndices[static_cast<std::size_t>(index)]];
}

// Where the path of the branch at a place that AntChainIntact allows (target being one of the list's
// records) lies in the tree's branch storage, in bytes from its start; -1 for the ground.
inline int32_t AntWalkedPathByte(const AntBranchList& branches, const Branch& target, int32_t index) {
    if (index == Ant::kOnGround) return -1;
    return static_cast<int32_t>(
        reinterpret_cast<const char*>(&AntChainBranch(branches, target, index).targetPath) -
        reinterpret_cast<const char*>(branches.data));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

// Back when it lies beyond the leg's end, else forth (the sign of a stride flipped is exact, so taking
// it away is adding it flipped).
[[gnu::always_inline]] inline bool Ant::advance(float stride) {
    if (currentPathOffset > targetPathOffset) {
        currentPathOffset -= stride;
        return currentPathOffset <= targetPathOffset;
    }
    currentPathOffset += stride;
    return currentPathOffset >= targetPathOffset;
}

// Inline in the pass over every ant, where it is most of the loop.
[[gnu::always_inline]] inline void Ant::place(const AntPass& pass, const Tree* tree) {
    if (walkedPathByte >= 0) {
        // Up its tree the ant's place is readable (`referencesChecked`), so the branch it walks is the
        // one whose path lies where its kept offset says: neither its target branch nor its chain is read.
        const auto* storage = reinterpret_cast<const char*>(tree->treeBranches.entities().data());
        position = PathPointKept(*reinterpret_cast<const Path*>(storage + walkedPathByte), currentPathOffset,
                                 pathCursor, pathEdge, position);
    } else if (isOnAntHill) {
        const vec2 from = hasReachedTarget ? hillGroundPoint : spawnPoint;
        const vec2 to = hasReachedTarget ? spawnPoint : hillGroundPoint;
        position = from + SafeNormalize(to - from) * currentPathOffset;
    } else {
        position = PathPointKeptCurrent(*pass.ground, currentPathOffset, pathCursor, pathEdge, position);
    }
    if (position != lastPos) forwardUnNormalized = position - lastPos;
}

void Ant::step(TreeGameState& state, const AntPass& pass) {
    Tree* tree = nullptr;
    const Branch* target = nullptr;
    if (!lookUp(state, pass, tree, target)) return;
    // A finished leg hands over to the next one at that leg's own start; what was left over of the
    // step is not carried on.
    if (advance(pass.stride) && !startNextLeg(state, *tree, *target)) {
        MarkForRemoval(state, T::Ant, *this);
        return;
    }
    place(pass, tree);
}

bool Ant::finishLegAsLastSeen(TreeGameState& state, const AntPass& pass) {
    // Found where it was found: nothing has left the tree's branches since.
    Tree& tree = *pass.treeAt(targetTreeEntityType, treeIndexHint);
    if (startNextLeg(state, tree, *tree.treeBranches.findEntity(targetBranchId))) return true;
    MarkForRemoval(state, T::Ant, *this);
    return false;
}

// Inline in the pass over every ant, where it is most of the loop.
[[gnu::always_inline]] inline void Ant::stepAsLastSeen(TreeGameState& state, const AntPass& pass) {
    // Its hill, tree and branch stand where it found them, and its chain reads as it did: the tree is
    // taken from its hint, and the branch it walks by its kept index, when the step reads them.
    lastPos = position;
    if (pass.winter > maxWinterAmount) MarkForRemoval(state, T::Ant, *this);
    if (advance(pass.stride) && !finishLegAsLastSeen(state, pass)) return;
    place(pass, walkedPathByte >= 0 ? pass.treeAt(targetTreeEntityType, treeIndexHint) : nullptr);
}

bool Ant::lookUp(TreeGameState& state, const AntPass& pass, Tree*& tree, const Branch*& target) {
    referencesChecked = false;
    tree = pass.tree(targetTreeEntityType, targetTreeId, treeIndexHint);
    if (tree == nullptr) {
        MarkForRemoval(state, T::Ant, *this);
        return false;
    }
    const AntBranchList branches(*tree);
    // Asked again only when something may have left since its last step: no hint is kept.
    target = tree->treeBranches.findEntity(targetBranchId);
    if (target == nullptr || pass.hills.find(hillId, hillIndexHint) == nullptr) {
        MarkForRemoval(state, T::Ant, *this);
        return false;
    }
    lastPos = position;
    if (pass.winter > maxWinterAmount) MarkForRemoval(state, T::Ant, *this);
    referencesChecked = AntChainIntact(branches, *target, currentBranchParentIndex);
    if (referencesChecked)
        walkedPathByte = isOnAntHill ? -1 : AntWalkedPathByte(branches, *target, currentBranchParentIndex);
    if (!referencesChecked) {
        LOG_DEBUG("An ant lost its way up its tree and turns home");
        headHomeFromTree(state, *tree);
    }
    return true;
}

void Ant::update(TreeGameState& state) {
    const AntPass pass(state);
    if (pass.noneStays) {
        referencesChecked = false;
        MarkForRemoval(state, T::Ant, *this);
        return;
    }
    step(state, pass);
}

void Ant::updateContainer(TreeGameState& state, EntityVectorV2& ants) {
    if (!ants.holdsClass<Ant>()) return;
    // Nothing an ant does in its step adds or takes away ants, trees, branches, hills or the ground.
    AntPass pass(state);
    const AntWorldSeen now = AntWorldNow(ants, pass);
    pass.asLastSeen = now == lastWorldSeen;
    lastWorldSeen = now;
    Ant* const first = ants.begin<Ant>();
    const int count = ants.size();
    if (pass.noneStays) {
        for (int i = 0; i < count; ++i) {
            first[i].referencesChecked = false;
            MarkForRemoval(state, T::Ant, first[i]);
        }
        return;
    }
    if (!pass.asLastSeen) {
        for (int i = 0; i < count; ++i)
            first[i].step(state, pass);
        return;
    }
    for (int i = 0; i < count; ++i) {
        Ant& ant = first[i];
        if (ant.referencesChecked)
            ant.stepAsLastSeen(state, pass);
        else
            ant.step(state, pass);
    }
}

bool Ant::startNextLeg(TreeGameState& state, const Tree& tree, const Branch& target) {
    const Path& ground = state.world.ground().path;
    const auto n = static_cast<int32_t>(target.parentIndices.size());
    const int32_t k = currentBranchParentIndex;
    // Where the ant climbs to on the path at `index`: the start of the next branch of the chain, or a
    // leafy spot on the target branch itself (between where it is thin enough for leaves and its tip).
    const auto climbTarget = [&](int32_t index) {
        if (index + 1 < n) return AntChainBranch(AntBranchList(tree), target, index + 1).parentOffset;
        if (index + 1 == n) return target.parentOffset;
        const TreeParameters& species =
            *state.parameters
                 .treeParameters()[static_cast<std::size_t>(ToInt(targetTreeEntityType) - ToInt(T::Birch))];
        float leafy = target.offsetForWidth(species.leaf.maxBranchWidth);
        if (!std::isfinite(leafy)) leafy = 0.0f;
        const float lo = std::max(0.0f, std::min(leafy, target.length));
        return state.world.random.range(lo, target.length);
    };

    if (isOnAntHill) {
        if (hasReachedTarget) return false; // back in the hill
        currentPathOffset = AntGroundOffsetOf(ground, hillGroundPoint);
        targetPathOffset = AntGroundOffsetOf(ground, AntTreeBase(tree));
        isOnAntHill = false;
        // Off the mound, on the ground its place names (always, but for a record read that says more).
        walkedPathByte = AntWalkedPathByte(AntBranchList(tree), target, k);
    } else if (!hasReachedTarget) {
        if (k < n) {
            // Onto the stem from the ground, or onto the next branch of the chain.
            currentBranchParentIndex = k + 1;
            walkedPathByte = AntWalkedPathByte(AntBranchList(tree), target, k + 1);
            currentPathOffset = 0.0f;
            targetPathOffset = climbTarget(k + 1);
        } else {
            hasReachedTarget = true;
            targetPathOffset = 0.0f;
            const int points = static_cast<int>(state.parameters.animals.ant.leafPoints);
            state.registerBPGainedFromActivity(points, T::AntHill, Activity::LeafNeedle, targetTreeEntityType,
                                               false, position, 1.5f, Activity::LeafNeedle, points);
        }
    } else if (k >= 1) {
        // Down at the foot of this branch: on along its parent from where it starts.
        currentPathOffset = AntChainBranch(AntBranchList(tree), target, k).parentOffset;
        currentBranchParentIndex = k - 1;
        walkedPathByte = AntWalkedPathByte(AntBranchList(tree), target, k - 1);
        targetPathOffset = 0.0f;
    } else if (k == 0) {
        headHomeFromTree(state, tree);
    } else {
        currentPathOffset = 0.0f;
        isOnAntHill = true;
        targetPathOffset = glm::distance(hillGroundPoint, spawnPoint);
    }
    return true;
}

void Ant::headHomeFromTree(TreeGameState& state, const Tree& tree) {
    const Path& ground = state.world.ground().path;
    hasReachedTarget = true;
    isOnAntHill = false;
    currentBranchParentIndex = kOnGround;
    walkedPathByte = -1;
    currentPathOffset = AntGroundOffsetOf(ground, AntTreeBase(tree));
    targetPathOffset = AntGroundOffsetOf(ground, hillGroundPoint);
}

void Ant::shiftGroundOffsets(float delta, float from) {
    if (isOnAntHill || currentBranchParentIndex != kOnGround) return;
    if (currentPathOffset >= from) currentPathOffset += delta;
    if (targetPathOffset >= from) targetPathOffset += delta;
}

const Branch* Ant::walkedBranch(GameWorld& world, const Tree** treeOut) const {
    if (isOnAntHill || currentBranchParentIndex == kOnGround || !isTreeType(targetTreeEntityType))
        return nullptr;
    Tree* tree = FindLivingAs<Tree>(world, targetTreeEntityType, targetTreeId);
    if (tree == nullptr) return nullptr;
    const Branch* target = tree->treeBranches.findEntity(targetBranchId);
    const AntBranchList branches(*tree);
    if (target == nullptr || !AntChainIntact(branches, *target, currentBranchParentIndex)) return nullptr;
    if (treeOut != nullptr) *treeOut = tree;
    return &AntChainBranch(branches, *target, currentBranchParentIndex);
}

void ShiftAntGroundOffsets(TreeGameState& state, float delta, float from) {
    EntityVectorV2& ants = state.world.untypedContainer(T::Ant);
    if (!ants.holdsClass<Ant>()) return;
    for (int i = 0; i < ants.size(); ++i)
        ants.at<Ant>(i).shiftGroundOffsets(delta, from);
}

} // namespace Process
