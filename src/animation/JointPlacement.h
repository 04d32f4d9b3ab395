#pragma once
// The joints' transforms of a mesh, each a turn about its parent and a step along the parent's heading,
// put together in closed form: the mesh's skinning and the kept posed boxes both place their joints here.
#include "animation/Mesh.h"

#include <vector>

namespace Process {

// Beyond this many units from the origin a joint's place takes the mesh's own step (PlaceJoints).
inline constexpr float kPlacedJointReach = 1.0e12f;

// What Mesh::computeJointTransform gives joint i of `list` (its parents first), bit for bit, in fewer
// operations: the turn about the parent and the step along its heading are put together in closed form
// rather than as four general products of three-by-three matrices.
void PlaceJoint(const std::vector<Joint>& list, int32_t i, std::vector<mat3>& transforms,
                std::vector<float>& angles, std::vector<bool>& visited);
// Every joint's transform in `list` as the mesh works them out, each from scratch in index order: by
// PlaceJoint while every joint lies within kPlacedJointReach of the origin (not a number lies nowhere),
// by the mesh's own step otherwise.
void PlaceJoints(const std::vector<Joint>& list, std::vector<mat3>& transforms, std::vector<float>& angles,
                 std::vector<bool>& visited);

} // namespace Process
