// The passes that walk the trees: branches above the ground and roots below it. Both walk a tree's
// subtree lists, so a branch whose box (covering everything that grows from it) is off screen is
// skipped with all its descendants in one step.
#include "entities/trees/TreeRenderer.h"

#include "GameWorld.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeDrawingShared.h"
#include "parameters/GameParameters.h"
#include "parameters/TreeParameters.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"

#include <algorithm>

namespace Process {

using namespace TreeDrawing;

namespace {

constexpr float kHighlightWhiteness = 0.3f;
constexpr float kFallenWoodWhiteness = 0.25f;
// Fallen wood darkens by this much per unit of world time, up to its darkest.
constexpr float kWoodDarkeningRate = 0.2f;
constexpr float kDarkestWood = 0.4f;
// Falling leaves smaller than this are not drawn; the last stretch of a fall fades them out.
constexpr float kSmallestFallingLeaf = 2.0f;
constexpr float kFallLength = 200.0f;
constexpr float kFadingStretch = 70.0f;
// A picked-out birch branch is darkened less by shade, so it stands out against the white stem.
constexpr float kHighlightedBirchDarkening = 0.1f;

// What the player has picked out on a tree.
struct TreeHighlight {
    EntityType type = EntityType::None;
    uint64_t id = 0;
    int32_t branchIndex = -1;
    bool branchIsRoot = false;
    // A marked point (on a seed or the ground) is shown.
    bool pointVisible = false;
};

// The hover probe of the hit test names the entity under the pointer and, on a tree, the branch it
// would act on (a root unless the pointer is on a branch).
TreeHighlight CurrentHighlight(const DrawState& state) {
    TreeHighlight highlight;
    highlight.type = state.hoveredType;
    highlight.id = state.hoveredId;
    highlight.branchIndex = state.placementTarget.branchIndex;
    highlight.branchIsRoot = !state.placementTarget.onBranch;
    highlight.pointVisible = state.placementTarget.found;
    return highlight;
}

// Calls `draw` for every record of the container whose subtree box overlaps the view, in subtree
// order from the first record.
template <class Draw>
void ForBranchesInView(const ViewTransform& view, const EntityVector<Branch>& branches, Draw&& draw) {
    if (branches.empty()) return;
    const std::vector<int32_t>& order = branches[0].ancestorIndices;
    for (std::size_t i = 0; i < order.size();) {
        const Branch& branch = branches[order[i]];
        if (!IsRectOnScreen(view, branch.boundsMin, branch.boundsMax)) {
            i += std::max<std::size_t>(branch.ancestorIndices.size(), 1);
            continue;
        }
        ++i;
        draw(branch);
    }
}

bool IsOnHighlightedLimb(const Branch& branch, int32_t highlightedIndex) {
    return branch.index == highlightedIndex ||
           std::find(branch.parentIndices.begin(), branch.parentIndices.end(), highlightedIndex) !=
               branch.parentIndices.end();
}

bool IsHighlightedTree(const TreeHighlight& highlight, const Tree& tree, bool roots) {
    return highlight.type == tree.treeEntityType && highlight.id == tree.treeId &&
           highlight.branchIndex != -1 && highlight.branchIsRoot == roots;
}

TreeParameters* SpeciesOf(const DrawState& state, EntityType type) {
    if (!isTreeType(type)) return nullptr;
    return &SeedParametersOf(state.parameters, type);
}

} // namespace

void TreeRenderer::drawFallingBranches(const DrawState& state, ImDrawList* drawList) {
    EntityVectorV2& pieces = state.world.container<FallingBranch>(EntityType::FallingBranch);
    if (pieces.size() == 0) return;
    const TreeDrawContext context = TreeDrawContextOf(state);

    // A highlighted fallen trunk lights up the pieces of the stem it came from.
    const TreeHighlight highlight = CurrentHighlight(state);
    const FallingBranch* litPiece = nullptr;
    uint64_t litRootId = 0;
    if (highlight.type == EntityType::FallenTrunk && !highlight.pointVisible) {
        const FallenTrunk* trunk = state.world.find<FallenTrunk>(EntityType::FallenTrunk, highlight.id);
        if (trunk != nullptr) {
            litPiece = pieces.findEntity<FallingBranch>(trunk->fallingBranchId);
            if (litPiece != nullptr) litRootId = trunk->fallingBranchId;
        }
    }

    // Pieces the step leaves alone show the age a save would give them.
    const uint64_t counted = FallingBranch::countedUntil(pieces, state.world.frameNumber);
    for (const FallingBranch& piece : EntityRange<FallingBranch>(pieces)) {
        const TreeParameters* species = SpeciesOf(state, piece.treeEntityType);
        if (species == nullptr) continue;
        const float d =
            std::clamp(piece.ageAt(state.stepLength, counted) * kWoodDarkeningRate, 0.0f, kDarkestWood);
        const vec4 bark = species->branch.color;
        vec4 color(vec3(bark) * (1.0f - d), bark.a * (1.0f - d) + d);
        if (litPiece != nullptr && (&piece == litPiece || piece.rootFallingBranchId == litRootId))
            color = LerpToWhite(color, kFallenWoodWhiteness);
        drawBranch(piece.branch, 0.0f, drawList, context, species->branch, color, piece.alpha, true, false,
                   false);
    }
}

void TreeRenderer::drawFallingLeaves(const DrawState& state, ImDrawList* drawList) {
    const TreeDrawContext context = TreeDrawContextOf(state);
    const ViewTransform& view = context.view;
    for (const FallingLeaf& falling : state.world.entityVector<FallingLeaf>(EntityType::FallingLeaf)) {
        const TreeLeaf& leaf = falling.leaf;
        if (leaf.size < kSmallestFallingLeaf) continue;
        TreeParameters* species = SpeciesOf(state, falling.treeEntityType);
        if (species == nullptr) continue;
        const vec2 p = WorldToScreen(view, leaf.position);
        const float margin = species->leaf.maxSize * view.scale;
        if (p.x < -margin || p.y < -margin || p.x > view.viewSize.x + margin ||
            p.y > view.viewSize.y + margin)
            continue;
        if (!IsRectOnScreen(view, leaf.position - vec2(leaf.size), leaf.position + vec2(leaf.size))) continue;
        const float opacity = std::clamp((kFallLength - falling.fallenDistance) / kFadingStretch, 0.0f, 1.0f);
        drawLeaf(leaf, falling.windFactor, falling.width, drawList, context, species->leaf,
                 species->leaf.colors.current, opacity);
    }
}

void TreeRenderer::drawTreeBranches(const DrawState& state, ImDrawList* drawList) {
    const TreeDrawContext context = TreeDrawContextOf(state);
    const TreeHighlight highlight = CurrentHighlight(state);
    for (Tree& tree : AllTrees(state.world)) {
        const TreeParameters& species = tree.parameters(state);
        // While bracket fungi are being placed, the picked branch is where they go, not a highlight.
        const bool highlightedTree = IsHighlightedTree(highlight, tree, false) &&
                                     !state.isEntityTypeSelected(EntityType::BracketFungi);
        const bool whiteBark =
            tree.treeEntityType == EntityType::Birch || tree.treeEntityType == EntityType::MountainBirch;
        const bool noSway = tree.health <= 0.0f;
        // The parent's length only matters to the sway of a branch's base; looking it up costs a visit
        // to the parent's record, so it is skipped while nothing sways.
        const bool swaying = !noSway && SwayIsVisible(context);
        ForBranchesInView(context.view, tree.treeBranches, [&](const Branch& branch) {
            const float parentLength = swaying && !branch.parentIndices.empty()
                                           ? tree.treeBranches[branch.parentIndices.back()].length
                                           : 0.0f;
            if (highlightedTree && IsOnHighlightedLimb(branch, highlight.branchIndex)) {
                TreeBranchParameters values = species.branch;
                if (whiteBark) values.darkenAmount = kHighlightedBirchDarkening;
                drawBranch(branch, parentLength, drawList, context, values,
                           LerpToWhite(species.branch.color, kHighlightWhiteness), 1.0f, noSway, true,
                           tree.cutByBeaver);
                return;
            }
            drawBranch(branch, parentLength, drawList, context, species.branch, species.branch.color, 1.0f,
                       noSway, true, tree.cutByBeaver);
        });
    }
}

void TreeRenderer::drawRoots(const DrawState& state, ImDrawList* drawList, bool undergroundView) {
    const auto& picked = state.highlightedEntities;
    if (!undergroundView && picked.empty()) return;
    const TreeDrawContext context = TreeDrawContextOf(state);
    const TreeHighlight highlight = CurrentHighlight(state);
    for (Tree& tree : AllTrees(state.world)) {
        if (!undergroundView && !picked.contains({tree.treeEntityType, tree.treeId})) continue;
        const TreeParameters& species = tree.parameters(state);
        const bool highlightedTree = undergroundView && IsHighlightedTree(highlight, tree, true);
        const vec4 highlightColor = LerpToWhite(species.rootColor, kHighlightWhiteness);
        ForBranchesInView(context.view, tree.rootBranches, [&](const Branch& root) {
            const bool lit = highlightedTree && IsOnHighlightedLimb(root, highlight.branchIndex);
            drawBranch(root, 0.0f, drawList, context, species.branch,
                       lit ? highlightColor : species.rootColor, 1.0f, false, false, false);
        });
    }
}

void DrawTrees(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    switch (pass.layer) {
    case DrawLayer::Foliage:
        TreeRenderer::drawFoliage(state, drawList);
        break;
    case DrawLayer::Branches:
        TreeRenderer::drawTreeBranches(state, drawList);
        break;
    case DrawLayer::Underground:
        TreeRenderer::drawRoots(state, drawList, pass.undergroundView);
        break;
    default:
        break;
    }
}

void DrawFallingBranches(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    TreeRenderer::drawFallingBranches(state, drawList);
}

void DrawFallingLeaves(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    TreeRenderer::drawFallingLeaves(state, drawList);
}

void DrawHangingSeeds(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    TreeRenderer::drawSeeds(state, drawList);
}

void DrawFlyingSeeds(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    TreeRenderer::drawFlyingSeeds(state, drawList, pass.undergroundView);
}

} // namespace Process
