#pragma once
// A world for the tree drawing tests: the shipped parameters, a flat ground line at y = 0, a
// 1280 × 800 view, and helpers that plant and grow trees, set the time of year and draw one frame of
// the tree layers into a draw list.
#include "entities/TreeTestWorld.h"
#include "view/Camera.h"
#include "view/SeasonColors.h"
#include "view/TreeRenderer.h"

#include <algorithm>

namespace Process::testing {

class TreeDrawTestWorld : public TreeTestWorld {
  public:
    explicit TreeDrawTestWorld(float groundHalfWidth = 12000.0f) {
        flatGround(0.0f, -groundHalfWidth, groundHalfWidth);
        TreeGameState& state = game();
        state.viewSize = vec2(1280.0f, 800.0f);
        state.frameRate = 60.0f;
        RefreshCameraScale(state);
        setSeason(0.5f, 0.0f);
    }

    // Grows every tree's shape for `cycles` growth cycles at its species' speed, all trees in step so
    // that neighbours compete for room, then gives them what the tree update keeps for drawing:
    // branch widths, fully grown leaves and measured sunshine.
    void growForest(int cycles) {
        for (int i = 0; i < cycles; ++i) {
            for (Tree& tree : AllTrees(game().world))
                growShape(tree, species(tree.treeEntityType).branch.growthSpeed);
        }
        for (Tree& tree : AllTrees(game().world))
            finishGrowth(tree);
    }

    void finishGrowth(Tree& tree) {
        const TreeBranchParameters& values = species(tree.treeEntityType).branch;
        for (EntityVector<Branch>* branches : {&tree.treeBranches, &tree.rootBranches}) {
            for (Branch& branch : branches->entities()) {
                const bool stem = branch.parentIndices.empty();
                branch.widthToLength =
                    stem && values.stemWidthToLength != -1.0f ? values.stemWidthToLength : values.widthToLength;
                branch.trailingLength = branch.length;
            }
            Refresh(*branches);
        }
        for (Branch& branch : tree.treeBranches.entities()) {
            branch.calcSunshine(tree, game());
            for (BranchSegmentData& data : branch.perSegmentData)
                data.smoothSunshine = data.sunshine;
        }
        tree.boundsMin = glm::min(tree.stem().boundsMin, tree.mainRoot().boundsMin);
        tree.boundsMax = glm::max(tree.stem().boundsMax, tree.mainRoot().boundsMax);
    }

    // The time of year and how far winter has come (0 in summer, 1 in deep winter), with the season
    // colours blended for it.
    void setSeason(float yearPhase, float winterAmount) {
        TreeGameState& state = game();
        state.yearPhase = yearPhase;
        state.winterAmount = winterAmount;
        UpdateSeasonColors(state);
    }

    void lookAt(vec2 centre, float rawScale) {
        TreeGameState& state = game();
        state.world.cameraCenter = centre;
        state.world.rawCameraScale = rawScale;
        RefreshCameraScale(state);
    }

    // The tree layers of one frame, in the world view's order.
    void drawTrees(ImDrawList* drawList, bool undergroundView = false) {
        TreeGameState& state = game();
        TreeRenderer::drawFoliage(state, drawList);
        TreeRenderer::drawTreeBranches(state, drawList);
        TreeRenderer::drawRoots(state, drawList, undergroundView);
    }
};

} // namespace Process::testing
