#pragma once
// The small picture of an entity type (a species, a tool, an interface action) in a box of 40 × 40
// interface units: every list row, pointer picture and statistics row draws its kind through here.
// It changes nothing that outlives the call: the camera, clock, wind, highlight and render quality it
// overrides while drawing are put back before it returns. Every picture stays inside its box: one
// drawn larger (a tree, a mesh) is shrunk to fit.
#include "base/MathTypes.h"
#include "model/EntityType.h"

struct ImDrawList;

namespace Process {

struct TreeGameState;

// Draws the kind's picture with the box's top-left corner at `topLeft` (screen pixels). A kind
// without a picture (animals and insects until their kinds come) draws nothing.
void DrawEntityPreview(const vec2& topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state);

// Whether the kind has a picture of its own (the rest draw nothing).
bool HasEntityPreview(EntityType type);

} // namespace Process
