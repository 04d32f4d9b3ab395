#pragma once
// A cheap box around a posed mesh, so a walker out of view is never posed only to be skipped.
#include "base/MathTypes.h"

namespace Process {

class Mesh;

// A box that holds every vertex Mesh::updatePosedVertices() would place, found from the posed joints
// alone and so far cheaper than posing: each joint carries its vertices rigidly, so a vertex stays
// within its rest distance of the joints it hangs on. False when no such box can be vouched for (no
// joints, a negative weight, a decal pinned outside its triangle).
// What it takes from the rest mesh (its vertices, rest joints and decals) the mesh keeps between calls
// (Mesh::restReach) and works out again when those change by a bit.
bool PosedMeshBounds(const Mesh& mesh, vec2& minCorner, vec2& maxCorner);

} // namespace Process
