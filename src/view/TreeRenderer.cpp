// The passes that walk the trees: branches above the ground and roots below it. Both walk a tree's
// subtree lists, so a branch whose box (covering everything that grows from it) is off screen is
// skipped with all its descendants in one step.
#include "view/TreeRenderer.h"

#include "entities/Tree.h"
#include "parameters/TreeParameters.h"
#include "view/TreeDrawingShared.h"

#include <algorithm>

namespace Process {

using namespace TreeDrawing;

namespace {

constexpr float kHighlightWhiteness = 0.3f;
// A picked-out birch branch is darkened less by shade, so it stands out against the white stem.
constexpr float kHighlightedBirchDarkening = 0.1f;

// Calls `draw` for every record of the container whose subtree box overlaps the view, in subtree
// order from the first record.
template <class Draw>
void ForBranchesInView(const TreeGameState& state, const EntityVector<Branch>& branches, Draw&& draw) {
    if (branches.empty()) return;
    const std::vector<int32_t>& order = branches[0].ancestorIndices;
    for (std::size_t i = 0; i < order.size();) {
        const Branch& branch = branches[order[i]];
        if (!IsRectOnScreen(state, branch.boundsMin, branch.boundsMax)) {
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
    return highlight.type == tree.treeEntityType && highlight.id == tree.treeId && highlight.branchIndex != -1 &&
           highlight.branchIsRoot == roots;
}

} // namespace

void TreeRenderer::drawTreeBranches(TreeGameState& state, ImDrawList* drawList) {
    const TreeHighlight highlight = CurrentHighlight(state);
    for (Tree& tree : AllTrees(state.world)) {
        const TreeParameters& species = tree.parameters(state);
        const bool highlightedTree = IsHighlightedTree(highlight, tree, false);
        const bool whiteBark = tree.treeEntityType == EntityType::Birch || tree.treeEntityType == EntityType::MountainBirch;
        const bool noSway = tree.health <= 0.0f;
        // The parent's length only matters to the sway of a branch's base; looking it up costs a visit
        // to the parent's record, so it is skipped while nothing sways.
        const bool swaying = !noSway && SwayIsVisible(state);
        ForBranchesInView(state, tree.treeBranches, [&](const Branch& branch) {
            const float parentLength = swaying && !branch.parentIndices.empty()
                                           ? tree.treeBranches[branch.parentIndices.back()].length
                                           : 0.0f;
            if (highlightedTree && IsOnHighlightedLimb(branch, highlight.branchIndex)) {
                TreeBranchParameters values = species.branch;
                if (whiteBark) values.darkenAmount = kHighlightedBirchDarkening;
                drawBranch(branch, parentLength, drawList, state, values,
                           LerpToWhite(species.branch.color, kHighlightWhiteness), 1.0f, noSway, true, tree.cutByBeaver);
                return;
            }
            drawBranch(branch, parentLength, drawList, state, species.branch, species.branch.color, 1.0f, noSway,
                       true, tree.cutByBeaver);
        });
    }
}

void TreeRenderer::drawRoots(TreeGameState& state, ImDrawList* drawList, bool undergroundView) {
    const auto& picked = state.highlightedEntities;
    if (!undergroundView && picked.empty()) return;
    const TreeHighlight highlight = CurrentHighlight(state);
    for (Tree& tree : AllTrees(state.world)) {
        if (!undergroundView && !picked.contains({tree.treeEntityType, tree.treeId})) continue;
        const TreeParameters& species = tree.parameters(state);
        const bool highlightedTree = undergroundView && IsHighlightedTree(highlight, tree, true);
        const vec4 highlightColor = LerpToWhite(species.rootColor, kHighlightWhiteness);
        ForBranchesInView(state, tree.rootBranches, [&](const Branch& root) {
            const bool lit = highlightedTree && IsOnHighlightedLimb(root, highlight.branchIndex);
            drawBranch(root, 0.0f, drawList, state, species.branch, lit ? highlightColor : species.rootColor, 1.0f,
                       false, false, false);
        });
    }
}

} // namespace Process
