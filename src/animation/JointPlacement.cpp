#include "animation/JointPlacement.h"

#include "animation/Mesh.h"

#include <algorithm>
#include <cmath>

namespace Process {

void PlaceJoint(const std::vector<Joint>& list, int32_t i, std::vector<mat3>& transforms,
                std::vector<float>& angles, std::vector<bool>& visited) {
    if (visited[static_cast<std::size_t>(i)]) return;
    const Joint& joint = list[static_cast<std::size_t>(i)];
    const int32_t p = joint.parentI;
    if (p == -1) {
        angles[static_cast<std::size_t>(i)] = 0.0f;
        mat3 m(1.0f);
        m[2] = vec3(joint.position, 1.0f);
        transforms[static_cast<std::size_t>(i)] = m;
    } else {
        PlaceJoint(list, p, transforms, angles, visited);
        const vec2 point = list[static_cast<std::size_t>(p)].position;
        const vec2 d = joint.position - point;
        const float theta = std::atan2(d.y, d.x);
        const float e = angles[static_cast<std::size_t>(p)];
        const float length = glm::length(d);
        const float a = theta - e;
        const float c = std::cos(a);
        const float s = std::sin(a);
        const float lx = length * std::cos(e);
        const float ly = length * std::sin(e);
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
        angles[static_cast<std::size_t>(i)] = theta;
        transforms[static_cast<std::size_t>(i)] = m * transforms[static_cast<std::size_t>(p)];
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
    for (std::size_t i = 0; i < n; ++i) {
        if (tame)
            PlaceJoint(list, static_cast<int32_t>(i), transforms, angles, visited);
        else
            Mesh::computeJointTransform(list, static_cast<int32_t>(i), transforms, angles, visited);
    }
}

} // namespace Process
