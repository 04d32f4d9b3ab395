#pragma once
// The pictures of the kinds that DrawEntityPreview hands on, in a 40 × 40 unit box:
// - drawn stroke by stroke: the small flowers, grasses, mosses, lichens and fungi (PlantPreviews.cpp),
//   and the water plants, the water, the stone, the fire and bark-beetle tools and the spider
//   (ShapePreviews.cpp).
//   Where strokes vary they come from a generator with a fixed seed made anew on every call, so a
//   picture is the same in every frame and every list. Colours come from the parameter document.
// - drawn by the kind's own routine (StaticPreviews.cpp): the berry bushes, the plants grown by their
//   scripts, the lily, the orchid, the ant hill and the water louse, each one fixed specimen built on first
//   use and kept, drawn through the world view moved onto the box in a calm summer.
// - drawn from the kind's mesh (MeshPreviews.cpp): the animals, each a row of a table.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <vector>

struct ImDrawList;

namespace Process {

struct TreeGameState;

// Each draws the kind's picture with the box's top-left corner at `topLeft`, one unit being `s`
// pixels, and returns true; false, with nothing drawn, for a kind it has no picture of.
bool DrawPlantPreview(vec2 topLeft, ImDrawList* drawList, EntityType type, const TreeGameState& state,
                      float s);
bool DrawShapePreview(vec2 topLeft, ImDrawList* drawList, EntityType type, const TreeGameState& state,
                      float s);
// The animals drawn from their meshes (MeshPreviews.cpp): the rest pose over a ground or water strip.
bool HasMeshPreview(EntityType type);
bool DrawMeshPreview(vec2 topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state, float s);
// Where a mesh picture's triangles land in its box (box units), and whether the mesh's "Head" joint
// ends up west of the picture's middle; `drawn` false for a kind without a mesh picture, or whose mesh
// holds no triangles.
struct MeshPreviewPlacement {
    bool drawn = false;
    vec2 low{0.0f};
    vec2 high{0.0f};
    bool hasHead = false;
    bool facesWest = false;
};
MeshPreviewPlacement MeshPreviewPlacementOf(EntityType type, TreeGameState& state);
// Puts back every value of the state it changes before it returns.
bool DrawStaticEntityPreview(vec2 topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state,
                             float s);

// The wandering stems of the heather's, the chanterelle's and the sundew's pictures, relative to the
// foot: sampled from noise at scaled heights, so built once per interface scale and kept until the
// scale changes. `builds` counts how often the list was built.
struct PreviewStemPoints {
    float builtFor = -1.0f;
    std::vector<vec2> points;
    int builds = 0;
};
enum class PreviewStem { Heather, Chanterelle, Sundew };
const PreviewStemPoints& PreviewStemPointsFor(PreviewStem which, float s);

} // namespace Process
