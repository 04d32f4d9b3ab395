#pragma once
// A world for the tree drawing tests: the shipped parameters, a flat ground line at y = 0, a
// 1280 × 800 view, and helpers that plant and grow trees, set the time of year and draw one frame of
// the tree layers into a draw list.
#include "entities/trees/TreeDrawingShared.h"
#include "entities/trees/TreeRenderer.h"
#include "entities/trees/TreeTestWorld.h"
#include "view/SeasonColors.h"

#include <algorithm>

namespace Process::testing {

class TreeDrawTestWorld : public TreeTestWorld {
  public:
    explicit TreeDrawTestWorld(float groundHalfWidth = 24000.0f) {
        flatGround(0.0f, -groundHalfWidth, groundHalfWidth);
        setView();
        setSeason(0.5f, 0.0f);
    }

    // Lets every tree live through `years` simulated years, step by step as the game runs them.
    void growYears(float years) { runYears(years); }

    // The time of year and how far winter has come (0 in summer, 1 in deep winter), with the season
    // colours blended for it.
    void setSeason(float yearPhase, float winterAmount) {
        TreeGameState& state = game();
        state.yearPhase = yearPhase;
        state.winterAmount = winterAmount;
        UpdateSeasonColors(state);
    }

    // What the piece drawing functions read of the state in this frame.
    TreeDrawContext drawContext() { return TreeDrawContextOf(game()); }

    // The tree layers of one frame, in the world view's order.
    void drawTrees(ImDrawList* drawList, bool undergroundView = false) {
        TreeGameState& state = game();
        TreeRenderer::drawFoliage(state, drawList);
        TreeRenderer::drawTreeBranches(state, drawList);
        TreeRenderer::drawRoots(state, drawList, undergroundView);
    }
};

} // namespace Process::testing
