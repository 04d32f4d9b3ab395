#pragma once
// Drawing of trees and of what grows on or falls from them: tapering, swaying branches and roots,
// leaves in the species' shape and season colours, hanging seeds, seeds in flight and root sprouts,
// falling branches and falling leaves.
//
// The world renderer calls the passes below through the kinds' draw hooks (the last functions here),
// at the layers their registration rows name; each pass walks
// the world's containers itself, culls against the view and hands every visible piece to one of the
// piece functions. The piece functions are also what the interface uses for its tree pictures; they
// read nothing of the game state but the frame's drawing context (TreeDrawingShared.h).
//
// All of it runs on the main thread inside the frame and draws in screen pixels into the draw list
// it is given. Only the foliage pass changes the world: it keeps every branch's leaf records
// (created the first time they come into view, from the tree's position and the branch's index, so
// they look the same after a reload) and turns leaves that have just been lost on screen into
// falling leaves.
#include "base/MathTypes.h"
#include "parameters/KeyFrame.h"

#include <vector>

struct ImDrawList;

namespace Process {

class Branch;
struct DrawPass;
class Seed;
class Tree;
struct TreeBranchParameters;
struct TreeDrawContext;
struct DrawState;
struct TreeLeaf;
struct TreeLeafParameters;
struct TreeSeedParameters;
struct ViewTransform;

class TreeRenderer {
  public:
    // ----- Passes, in frame order

    // Every falling branch, darkening with age and fading out (the look of fallen trunks too).
    static void drawFallingBranches(const DrawState& state, ImDrawList* drawList);
    // The leaves of all trees; keeps the leaf records and drops lost leaves as falling leaves.
    static void drawFoliage(const DrawState& state, ImDrawList* drawList);
    // Every falling leaf that is still large enough and on screen, fading over its last stretch.
    static void drawFallingLeaves(const DrawState& state, ImDrawList* drawList);
    // The branches of all trees above the ground, species by species.
    static void drawTreeBranches(const DrawState& state, ImDrawList* drawList);
    // Every seed hanging on a branch of a tree that still has it.
    static void drawSeeds(const DrawState& state, ImDrawList* drawList);
    // Roots: of every tree in the underground view (with the branch highlight), otherwise only of
    // the trees in the state's highlighted set (without it).
    static void drawRoots(const DrawState& state, ImDrawList* drawList, bool undergroundView);
    // Seeds in flight, and root sprouts with their stalk (linked to their root in the underground
    // view).
    static void drawFlyingSeeds(const DrawState& state, ImDrawList* drawList, bool undergroundView);

    // ----- Pieces

    // One branch or root as one thick stroke that tapers to nothing at its length, shaded on its two
    // sides by the light it gets, darkened by rain (not roots) and burning, swaying in the wind
    // unless `noSway`. `parentLength` is the length of the branch's parent (0 without one): the base
    // of a child moves with the point of the parent it grows from. The colour's alpha only switches
    // the drawing off (0); `opacity` is the alpha of the stroke. `extendStemBase` reaches a stem 200
    // units deeper to hide its seam with the ground; `drawTip` caps a broken end with a point.
    static void drawBranch(const Branch& branch, float parentLength, ImDrawList* drawList,
                           const TreeDrawContext& context, const TreeBranchParameters& values, vec4 color,
                           float opacity, bool noSway, bool extendStemBase, bool drawTip);

    // One leaf in the species' shape (a plain triangle when zoomed out), at its place on the edge of
    // a branch `branchWidth` wide, swaying by `swayShare` of the wind. Its colour is taken from the
    // colour list at the leaf's mix factor and darkened by shade; `opacity` is its alpha.
    static void drawLeaf(const TreeLeaf& leaf, float swayShare, float branchWidth, ImDrawList* drawList,
                         const TreeDrawContext& context, const TreeLeafParameters& values,
                         const std::vector<ColorStop>& colors, float opacity);

    // One seed hanging from a branch of its tree, swaying with the branch (not on a dead tree), growing
    // with its energy to the species' seed values (nothing while it is shorter than a pixel).
    static void drawSeed(const Branch& branch, ImDrawList* drawList, const Seed& seed,
                         const TreeDrawContext& context, const Tree& tree, const TreeSeedParameters& values);
};

// A seed's shape at a screen point, along the unit axis `along` and across the unit axis `side`:
// kind 0 a pod, 1 a winged pair, 2 a cluster of berries (whose dots come from `randomSeed`, so it
// looks the same every frame). `size` is its length and `width` its width, in pixels. Nothing is
// drawn far off screen or for an unknown kind.
void DrawSeedShape(const ViewTransform& view, ImDrawList* drawList, vec2 along, vec2 side, vec2 screenPoint,
                   vec4 color, float size, float width, int shapeKind, float randomSeed);

// The draw hooks of the trees' rows (leaves, branches and roots, one layer each, all species at once) and
// of what grows on and falls from them.
void DrawTrees(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
void DrawFallingBranches(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
void DrawFallingLeaves(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
void DrawHangingSeeds(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
void DrawFlyingSeeds(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
