/*
 * Picks where an airborne bird starts and gives it a mesh it can be posed with. Dressing works on
 * a copy of the loaded mesh and reports failure through an empty mesh and a root index of -1,
 * which the root check rejects.
 */
#include "entities/birds/BirdAloft.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "base/Log.h"
#include "entities/birds/FlyingBird.h"
#include "entities/terrain/Ground.h"
#include "model/EntityInfo.h"
#include "parameters/Path.h"
#include "parameters/Random.h"

#include <string>

namespace Process {

vec2 AloftSpawnPoint(TreeGameState& state, bool fromAnimalList, const EntityInfo& kind) {
    Random& random = state.world.random;
    vec2 base;
    if (fromAnimalList) {
        // Two statements fix the order of the draws: the first becomes the y offset, the second
        // the x.
        const float a = random.range(-100.0f, 100.0f);
        const float b = random.range(-100.0f, 100.0f);
        base = state.clampToWorldX() + vec2(b, a);
    } else {
        base = vec2(random.uniform(kind.dynamicInfo.habitatEdgeWest, kind.dynamicInfo.habitatEdgeEast), 0.0f);
    }
    const vec2 ground = state.world.ground().path.closestPointNearX(base);
    // Y grows downwards, so a negative height lifts: ground at y 40 with -300 gives -260. The
    // sideways shift comes after the ground lookup, so the height is not measured from the ground
    // under the final x.
    const float height = random.uniform(-500.0f, -200.0f);
    const float aside = random.uniform(-100.0f, 100.0f);
    return vec2(ground.x + aside, ground.y + height);
}

int32_t LastRootJoint(const Mesh& mesh) {
    // Counts from size down to 1 and reads i - 1, since an unsigned index cannot drop below zero.
    for (std::size_t i = mesh.joints.size(); i > 0; --i)
        if (mesh.joints[i - 1].parentI == -1) return static_cast<int32_t>(i - 1);
    return -1;
}

bool IsRootJoint(const Mesh& mesh, int32_t rootJointI) {
    // The sign is tested before the casts, which would turn -1 into a huge index.
    return rootJointI >= 0 && static_cast<std::size_t>(rootJointI) < mesh.joints.size() &&
           static_cast<std::size_t>(rootJointI) < mesh.pose.size() &&
           mesh.joints[static_cast<std::size_t>(rootJointI)].parentI == -1;
}

bool DressAloftMesh(TreeGameState& state, const char* meshFile, float scale, const char* kindName,
                    int32_t animations, Mesh& mesh, int32_t& rootJointI) {
    const Mesh& cached = state.loadMesh(meshFile, 1.0f);
    const int32_t root = LastRootJoint(cached);
    BirdMeshNeeds needs;
    needs.animations = animations;
    const std::string lacks = CheckBirdMesh(cached, needs);
    if (root < 0 || !lacks.empty()) {
        LOG_ERROR("The {:s} mesh '{:s}' cannot be posed ({:s}); no {:s} can fly with it", kindName, meshFile,
                  lacks.empty() ? std::string("it has no root joint") : lacks, kindName);
        mesh = Mesh();
        rootJointI = -1;
        return false;
    }
    mesh = cached;
    if (scale != 1.0f) mesh.scaleUniform(scale);
    // A pose of another length would leave joints without a posed counterpart, so it restarts from
    // the rest joints, already scaled.
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
    rootJointI = root;
    return true;
}

} // namespace Process
