#include "animation/JointPlacement.h"

#include "animation/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Process {

namespace {

// The joints a one-pass placing holds its parents' headings for; the meshes we ship have under 30.
constexpr std::size_t kOnePassJoints = 64;

// Joint i's transform from its parent's, placed already: the turn about the parent and the step along
// the parent's heading `e`, whose cosine and sine are given, put together as the general products make
// them. Returns the joint's own heading.
[[gnu::always_inline]] inline float PlaceOnParent(const Joint& joint, const Joint& parent, float e,
                                                  float cosE, float sinE, const mat3& parentTransform,
                                                  mat3& transform) {
    const vec2 point = parent.position;
    const vec2 d = joint.position - point;
    const float theta = std::atan2(d.y, d.x);
    const float length = glm::length(d);
    const float a = theta - e;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float lx = length * cosE;
    const float ly = length * sinE;
    // The product turn about the parent, then the step along the parent's heading, as the general
    // products make it: the identity's ones multiply exactly, and its zeros only add zeros, which
    // leave a number as it is and a zero +0 (c is never zero, and s only at a = ±0, where c = 1).
    const float sPlus = s + 0.0f;
    const float nPlus = -s + 0.0f;
    const float qx = -point.x;
    const float qy = -point.y;
    const float ux = (c * qx + nPlus * qy) + (point.x + 0.0f);
    const float uy = (sPlus * qx + c * qy) + (point.y + 0.0f);
    mat3 m(1.0f);
    m[0] = vec3(c, sPlus, 0.0f);
    m[1] = vec3(nPlus, c, 0.0f);
    m[2] = vec3((c * lx + nPlus * ly) + ux, (sPlus * lx + c * ly) + uy, 1.0f);
    transform = m * parentTransform;
    return theta;
}

mat3 RootTransform(const Joint& joint) {
    mat3 m(1.0f);
    m[2] = vec3(joint.position, 1.0f);
    return m;
}

} // namespace

void PlaceJoint(const std::vector<Joint>& list, int32_t i, std::vector<mat3>& transforms,
                std::vector<float>& angles, std::vector<bool>& visited) {
    if (visited[static_cast<std::size_t>(i)]) return;
    const Joint& joint = list[static_cast<std::size_t>(i)];
    const int32_t p = joint.parentI;
    if (p == -1) {
        angles[static_cast<std::size_t>(i)] = 0.0f;
        transforms[static_cast<std::size_t>(i)] = RootTransform(joint);
    } else {
        PlaceJoint(list, p, transforms, angles, visited);
        const float e = angles[static_cast<std::size_t>(p)];
        angles[static_cast<std::size_t>(i)] =
            PlaceOnParent(joint, list[static_cast<std::size_t>(p)], e, std::cos(e), std::sin(e),
                          transforms[static_cast<std::size_t>(p)], transforms[static_cast<std::size_t>(i)]);
    }
    visited[static_cast<std::size_t>(i)] = true;
}

void PlaceJoints(const std::vector<Joint>& list, std::vector<mat3>& transforms, std::vector<float>& angles,
                 std::vector<bool>& visited) {
    const std::size_t n = list.size();
    transforms.resize(n);
    visited.assign(n, false);
    angles.assign(n, 0.0f);
    // The shortened products hold for numbers whose squares and sums stay numbers; anything else takes
    // the mesh's own step.
    const bool tame = std::all_of(list.begin(), list.end(), [](const Joint& joint) {
        return std::abs(joint.position.x) < kPlacedJointReach &&
               std::abs(joint.position.y) < kPlacedJointReach;
    });
    if (tame && n <= kOnePassJoints) {
        // A list naming every joint after its parent (every mesh we ship) is placed in one pass, without
        // the walk up to each parent, and a parent's heading's cosine and sine are worked out once for all
        // its children: a bird's box places its joints every step, and its body has five.
        bool parentsFirst = true;
        for (std::size_t i = 0; i < n && parentsFirst; ++i) {
            const int32_t p = list[i].parentI;
            parentsFirst = p == -1 || (p >= 0 && static_cast<std::size_t>(p) < i);
        }
        if (parentsFirst) {
            std::array<bool, kOnePassJoints> headed{};
            std::array<float, kOnePassJoints> cosines;
            std::array<float, kOnePassJoints> sines;
            for (std::size_t i = 0; i < n; ++i) {
                const Joint& joint = list[i];
                const int32_t p = joint.parentI;
                if (p == -1) {
                    angles[i] = 0.0f;
                    transforms[i] = RootTransform(joint);
                    continue;
                }
                const auto q = static_cast<std::size_t>(p);
                const float e = angles[q];
                if (!headed[q]) {
                    headed[q] = true;
                    cosines[q] = std::cos(e);
                    sines[q] = std::sin(e);
                }
                angles[i] =
                    PlaceOnParent(joint, list[q], e, cosines[q], sines[q], transforms[q], transforms[i]);
            }
            visited.assign(n, true);
            return;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (tame)
            PlaceJoint(list, static_cast<int32_t>(i), transforms, angles, visited);
        else
            Mesh::computeJointTransform(list, static_cast<int32_t>(i), transforms, angles, visited);
    }
}

} // namespace Process
