#pragma once
// What the birds that never land share: where a new one is set loose in the air (a little above the
// ground near the view when bought, anywhere in its kind's range otherwise), and its own copy of the
// kind's mesh with the root joint its pose hangs from. A mesh without a root joint cannot be posed, so
// such a bird is refused rather than flown with a joint index of -1.
#include "base/MathTypes.h"

#include <cstdint>

namespace Process {

class Mesh;
struct EntityInfo;
struct TreeGameState;

// The point a new bird starts from: near the view's centre (x held inside the unlocked world) when bought
// from the animal list, else anywhere between its kind's habitat edges; then the ground's nearest point
// there, lifted 200 to 500 and moved up to 100 to either side. Draws from the world's generator in the
// order the kinds rely on.
vec2 AloftSpawnPoint(TreeGameState& state, bool fromAnimalList, const EntityInfo& kind);

// The index of the last joint without a parent, or -1 when there is none.
int32_t LastRootJoint(const Mesh& mesh);
// Whether `rootJointI` names a joint of the mesh that has no parent (a saved index may not).
bool IsRootJoint(const Mesh& mesh, int32_t rootJointI);

// The bird's own copy of the kind's mesh at `scale`, and its root joint. False, with an error logged
// (naming `kindName`) and the mesh left empty, when the mesh has no root joint or fewer than
// `animations` animations (`CheckBirdMesh`).
bool DressAloftMesh(TreeGameState& state, const char* meshFile, float scale, const char* kindName,
                    int32_t animations, Mesh& mesh, int32_t& rootJointI);

} // namespace Process
