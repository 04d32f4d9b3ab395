#include "entities/trees/Tree.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Assert.h"
#include "entities/trees/TreeLight.h"
#include "model/Achievement.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"

#include <algorithm>
#include <vector>

namespace Process {

namespace {

// The five child roots of a new tree spread sideways by these amounts below the base.
constexpr float kChildRootOffsets[] = {-50.0f, -25.0f, 0.0f, 25.0f, 50.0f};
constexpr float kStemStartHeight = 10.0f;
constexpr float kRootStartDepth = 30.0f;
// Sprouts of one colony that earn the aspen achievement.
constexpr int kAspenColonyForAchievement = 15;

void StartPath(Branch& branch, vec2 from, vec2 to, float smoothness) {
    branch.targetPath.editKeyFrames().clear();
    branch.targetPath.editKeyFrames().push_back(KeyFrame{from, vec2(0.0f), vec2(0.0f)});
    branch.targetPath.editKeyFrames().push_back(KeyFrame{to, vec2(0.0f), vec2(0.0f)});
    Path::smoothLastKeyFrames(branch.targetPath.editKeyFrames(), smoothness);
    branch.targetPath.updateSegmentsIfNeeded();
}

// The largest colony grown from one aspen seed, kept in the aspen's statistics.
void RecordAspenColony(TreeGameState& state, int colony) {
    if (colony <= 1) return;
    ActivityEntry& sprouts = state.world.entityStats[EntityType::Aspen]
                                 .entries[BPHistoryType::NumberOf]
                                 .entries[Activity::SproutsFromSingleSeed];
    sprouts.value = std::max(sprouts.value, colony);
}

} // namespace

TreeParameters& Tree::parameters(GameParameters& values) const {
    const int block = ToInt(treeEntityType) - ToInt(EntityType::Birch);
    GAME_ASSERT(block >= 0 && block < kTreeSpeciesCount);
    return *values.treeParameters()[static_cast<std::size_t>(block)];
}

void Tree::setup(GameWorld& world, uint64_t id, vec2 point, TreeGameState& state, EntityType species,
                 float offsetOnGround, bool buildPathAutomatically) {
    setup(world.random, id, point, state, species, offsetOnGround, buildPathAutomatically);
}

void Tree::setup(Random& random, uint64_t id, vec2 point, TreeGameState& state, EntityType species,
                 float offsetOnGround, bool buildPathAutomatically) {
    GAME_ASSERT(isTreeType(species));
    treeId = id;
    treeEntityType = species;
    const TreeParameters& species_ = parameters(state);
    autoBuildPath = buildPathAutomatically;

    const int years =
        random.intRange(static_cast<int32_t>(species_.ageSpan.x), static_cast<int32_t>(species_.ageSpan.y));
    maxAgeAtMaxLength = (static_cast<float>(years) + 0.25f) * state.parameters.game.yearDuration;

    groundOffset = offsetOnGround;
    nextRecalculateBoundsT = state.world.t + state.world.random.uniform(0.01f, 0.02f);
    position = point;

    const float smoothness = species_.branch.smoothness;
    {
        Branch& stem = treeBranches.addEntity();
        stem.index = 0;
        stem.isRoot = false;
        stem.autoBuildPath = autoBuildPath;
        StartPath(stem, point, point - vec2(0.0f, kStemStartHeight), smoothness);
        stem.ancestorIndices = {0};
    }
    treeBranches[0].calcSunshine(*this, state);

    {
        Branch& root = rootBranches.addEntity();
        root.index = 0;
        root.isRoot = true;
        root.autoBuildPath = false;
        StartPath(root, point, point + vec2(0.0f, kRootStartDepth), smoothness);
        root.ancestorIndices = {0};
    }
    for (const float offset : kChildRootOffsets) {
        Branch& child = rootBranches.addEntity();
        const int32_t index = rootBranches.size() - 1;
        child.index = index;
        child.autoBuildPath = true;
        child.isRoot = true;
        StartPath(child, point, point + vec2(offset, kRootStartDepth), smoothness);
        child.ancestorIndices = {index};
        child.parentIndices = {0};
        Branch& root = rootBranches[0];
        root.childIndices.push_back(index);
        root.ancestorIndices.push_back(index);
    }

    for (Branch& root : rootBranches.entities())
        root.calcSunshine(*this, state);

    // Hit and ray tests skip whole subtrees by their boxes, so a new tree gets its boxes at once.
    treeBranches[0].recalculateSubtreeBounds(treeBranches);
    rootBranches[0].recalculateSubtreeBounds(rootBranches);
    boundsMin = glm::min(treeBranches[0].boundsMin, rootBranches[0].boundsMin);
    boundsMax = glm::max(treeBranches[0].boundsMax, rootBranches[0].boundsMax);
    state.treeGrid.noteTreeBoxes(state, *this);
}

void Tree::setParentTreeId(TreeGameState& state, uint64_t id) {
    parentTreeId = id;
    if (treeEntityType != EntityType::Aspen || id == 0) return;
    if (state.world.hasAchievement(ACH_ASPEN_SPROUTS_15)) return;
    const uint64_t founder = rootParentTreeId(state, *this);
    if (founder == 0) return;

    int colony = 1; // the founder has no parent and is not counted below
    for (Tree& aspen : state.world.entityVector<Tree>(EntityType::Aspen)) {
        if (rootParentTreeId(state, aspen) == founder) ++colony;
    }
    RecordAspenColony(state, colony);
    if (colony >= kAspenColonyForAchievement)
        state.world.registerAchievement(state, ACH_ASPEN_SPROUTS_15, false);
}

uint64_t Tree::rootParentTreeId(TreeGameState& state, const Tree& tree) {
    EntityVectorV2& sameSpecies = state.world.container<Tree>(tree.treeEntityType);
    uint64_t reached = tree.parentTreeId;
    if (reached == 0) return 0;
    // A chain of parents is a chain of older trees; the bound only guards against a damaged save
    // whose parents form a loop.
    for (int steps = 0; steps < sameSpecies.size(); ++steps) {
        const Tree* next = sameSpecies.findEntity<Tree>(reached);
        if (next == nullptr || next->parentTreeId == 0) break;
        reached = next->parentTreeId;
    }
    return reached;
}

bool Tree::isMostlyBurnt() const {
    const Branch& first = stem();
    return static_cast<float>(first.totalBurntBranchCount) >
           static_cast<float>(first.totalChildBranchCount) * 0.5f;
}

bool Tree::isTapRoot(const Branch& branch) const {
    if (treeEntityType != EntityType::Oak || !branch.isRoot || branch.parentIndices.size() != 1) return false;
    const Branch& root = mainRoot();
    return root.childIndices.size() > 4 && root.childIndices[2] == branch.index;
}

int Tree::forestIndex(TreeGameState& state) const {
    // Every tree asks this every step. The checked look-up of its own species' container also vouches
    // for the types before it, whose containers are then read directly.
    const int index = state.world.container<Tree>(treeEntityType).indexOfEntity<Tree>(*this);
    int before = 0;
    for (int type = ToInt(EntityType::Birch); type < ToInt(treeEntityType); ++type)
        before += state.world.entities[static_cast<std::size_t>(type)].size();
    return before + index;
}

TreeRange AllTrees(GameWorld& world) {
    return TreeRange::fromContainersByType(world.entities);
}

int CountTrees(GameWorld& world) {
    int count = 0;
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
        count += world.untypedContainer(static_cast<EntityType>(type)).size();
    return count;
}

bool HoldsTrees(const EntityVectorV2& container) {
    return container.holdsClass<Tree>();
}

void RefreshTreesAfterLoading(TreeGameState& state) {
    std::vector<Tree*> trees;
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        EntityVectorV2& species = state.world.untypedContainer(static_cast<EntityType>(type));
        if (!HoldsTrees(species)) continue;
        for (Tree& tree : EntityRange<Tree>(species))
            if (!tree.treeBranches.empty() && !tree.rootBranches.empty()) trees.push_back(&tree);
    }
    for (Tree* tree : trees) {
        tree->stem().recalculateSubtreeBounds(tree->treeBranches);
        tree->mainRoot().recalculateSubtreeBounds(tree->rootBranches);
    }
    // Light once every box is right, since the rays pass through the other trees (and the grid that
    // finds them is built from the boxes read now).
    state.treeGrid.invalidate();
    MeasureLightOfTrees(trees, state);
    // Laid out with the paths as the light left them, for the full updates to come.
    for (Tree* tree : trees) {
        tree->branchShape.refresh(tree->treeBranches);
        tree->rootShape.refresh(tree->rootBranches);
    }
}

Tree* FindTree(GameWorld& world, EntityType species, uint64_t id) {
    if (!isTreeType(species)) return nullptr;
    EntityVectorV2& trees = world.untypedContainer(species);
    if (!trees.holdsClass<Tree>()) return nullptr;
    return trees.findEntity<Tree>(id);
}

} // namespace Process
