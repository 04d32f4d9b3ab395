#pragma once
// A stand-in for a walking animal: one of our meshes, scaled and turned to face +x like a spawned
// animal, its walk animator set up on a ground path, and the water level the animal sets each step.
#include "TestFiles.h"
#include "TestPaths.h"
#include "animation/DeerWalkAnimator.h"
#include "animation/Mesh.h"
#include "animation/MeshJson.h"
#include "parameters/Path.h"
#include "serialization/SaveDocument.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace Process::Testing {

inline Mesh LoadAnimalMesh(const std::string& name) {
    Mesh mesh;
    const std::string text =
        Testing::ReadTextFile(std::string(WILDMERE_SOURCE_DIR) + "/assets/meshes/" + name + ".json");
    const std::string error = MeshFromJSONText(text, mesh);
    EXPECT_EQ(error, "") << name;
    return mesh;
}

// Every member of the shared record, compared one by one so a failure names the member.
inline void ExpectSameAnimator(const WalkAnimator& a, const WalkAnimator& b) {
    EXPECT_EQ(&a.traits(), &b.traits());
    EXPECT_EQ(a.waterSurfaceY, b.waterSurfaceY);
    EXPECT_EQ(a.stepLength, b.stepLength);
    EXPECT_EQ(a.stepDuration, b.stepDuration);
    EXPECT_EQ(a.stepHeight, b.stepHeight);
    EXPECT_EQ(a.forwardsEdge, b.forwardsEdge);
    EXPECT_EQ(a.backwardsEdge, b.backwardsEdge);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.loopWalk, b.loopWalk);
    EXPECT_EQ(a.allowBackwardsLegMomement, b.allowBackwardsLegMomement);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a._rootJointI, b._rootJointI);
    EXPECT_EQ(a._headJointI, b._headJointI);
    EXPECT_EQ(a._neckJointI, b._neckJointI);
    EXPECT_EQ(a._earJointI, b._earJointI);
    EXPECT_EQ(a._noseJointI, b._noseJointI);
    EXPECT_EQ(a._bodyCenterJointI, b._bodyCenterJointI);
    EXPECT_EQ(a._lowPassedBodyRotation, b._lowPassedBodyRotation);
    EXPECT_EQ(a._headToNoseTargetRotation, b._headToNoseTargetRotation);
    EXPECT_EQ(a._action, b._action);
    EXPECT_EQ(a._lowPassedSpeed, b._lowPassedSpeed);
    EXPECT_EQ(a._bobFactor, b._bobFactor);
    EXPECT_EQ(a._legMovements, b._legMovements);
    EXPECT_EQ(a._ankleJointIndices, b._ankleJointIndices);
    EXPECT_EQ(a._kneeDescendantJointIndices, b._kneeDescendantJointIndices);
    EXPECT_EQ(a._ankleDescendantJoints, b._ankleDescendantJoints);
    EXPECT_EQ(a._noseTargetPosition, b._noseTargetPosition);
    EXPECT_EQ(a._targetNosePathOffset, b._targetNosePathOffset);
    EXPECT_EQ(a._startNosePathOffset, b._startNosePathOffset);
    EXPECT_EQ(a._actionT, b._actionT);
    EXPECT_EQ(a._pathOffset, b._pathOffset);
}

// A ground path through the heights at x0, x0 + spacing, ...; smooth handles unless `sharp`.
inline Path GroundPath(float x0, const std::vector<float>& heights, float spacing = 200.0f,
                       bool sharp = false) {
    Path path;
    const size_t n = heights.size();
    for (size_t i = 0; i < n; ++i) {
        KeyFrame key;
        key.value = vec2(x0 + spacing * static_cast<float>(i), heights[i]);
        if (!sharp && i > 0 && i + 1 < n) {
            const vec2 along(2.0f * spacing, heights[i + 1] - heights[i - 1]);
            key.outDir = along / 6.0f;
            key.inDir = -along / 6.0f;
        }
        path.editKeyFrames().push_back(key);
    }
    path.rebuild();
    return path;
}

inline Path FlatGround(float y = 0.0f) {
    return GroundPath(-1000.0f, std::vector<float>(31, y), 200.0f, true);
}

// A steady slope going down to the right by `drop` per 200 units.
inline Path SlopedGround(float drop) {
    std::vector<float> heights;
    for (int i = 0; i < 31; ++i)
        heights.push_back(static_cast<float>(i) * drop);
    return GroundPath(-1000.0f, heights, 200.0f, true);
}

struct Walker {
    Mesh mesh;
    DeerFamilyWalkAnimator animator;
    const Path* ground = nullptr;
    float lakeWest = FLT_MAX;
    float lakeSurface = FLT_MAX;

    // `scale` as the animal's spawn draws it; faces +x unless `facingLeft`.
    Walker(const std::string& meshName, const WalkTraits& traits, const Path& path, float pathOffset,
           float scale, bool facingLeft = false)
        : mesh(LoadAnimalMesh(meshName)), animator(traits), ground(&path) {
        mesh.scaleUniform(scale);
        if (!facingLeft) mesh.mirrorX();
        animator.setup(mesh, path, pathOffset);
    }

    void startWalking(float speed) {
        animator.speed = speed;
        animator.startMoving();
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i)
            step();
    }

    // One simulation step as the animal runs it: the water under it, then the animator.
    void step(float dt = 1.0f / 60.0f) {
        const vec2 root = mesh.pose[animator._rootJointI].position;
        animator.waterSurfaceY = root.x >= lakeWest ? lakeSurface : FLT_MAX;
        animator.update(mesh, *ground, dt);
    }

    vec2 joint(int32_t i) const { return mesh.posedPosition(i); } // as a reader sees it: legs solved
    vec2 root() const { return joint(animator._rootJointI); }
    vec2 restOffset(int32_t i) const {
        return mesh.joints[static_cast<size_t>(i)].position -
               mesh.joints[static_cast<size_t>(animator._rootJointI)].position;
    }
};

} // namespace Process::Testing
