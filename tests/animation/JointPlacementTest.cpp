// The joints' transforms in closed form, as the mesh's skinning and the kept posed boxes place them.
#include "animation/JointPlacement.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace Process {
namespace {

Joint ListedJoint(vec2 p, int32_t parent) {
    return Joint{"", p, parent};
}

uint32_t PlacedBits(float v) {
    return std::bit_cast<uint32_t>(v);
}

// The joints' transforms put together in closed form against the mesh's own step, bit for bit (every
// entry and every angle), over lists whose parents come before or after their children: joints on their
// parent, on either zero, straight along the parent's heading (a turn of zero), at every quarter, at
// small, large and tiny coordinates, and past the reach where the mesh's own step takes over (not a
// number and the infinities included).
TEST(JointPlacement, JointsArePlacedAsTheMeshPlacesThemBitForBit) {
    const float z = -0.0f;
    std::vector<std::vector<Joint>> lists = {
        {ListedJoint({0, 0}, -1), ListedJoint({0, 0}, 0), ListedJoint({z, z}, 1), ListedJoint({z, 0}, 0),
         ListedJoint({0, z}, 3)},
        {ListedJoint({z, z}, -1), ListedJoint({10, 0}, 0), ListedJoint({20, 0}, 1), ListedJoint({20, 0}, 2),
         ListedJoint({30, z}, 3), ListedJoint({z, 5}, 0)},
        {ListedJoint({5, 5}, 2), ListedJoint({0, 0}, -1), ListedJoint({5, 0}, 1), ListedJoint({5, -5}, 0),
         ListedJoint({0, -5}, 3), ListedJoint({-5, -5}, 4)},
        {ListedJoint({0, 0}, -1), ListedJoint({0, -10}, 0), ListedJoint({0, -20}, 1),
         ListedJoint({-10, -20}, 2), ListedJoint({-10, -10}, 3), ListedJoint({-20, 10}, 4)},
        {ListedJoint({1e-30f, -1e-30f}, -1), ListedJoint({1e-45f, 0}, 0), ListedJoint({-1e-45f, 2e-45f}, 1),
         ListedJoint({3e-38f, z}, 2)},
        {ListedJoint({4.0e6f, -3.5e6f}, -1), ListedJoint({4.0e6f + 0.5f, -3.5e6f}, 0),
         ListedJoint({-9.0e11f, 9.0e11f}, 1)},
        {ListedJoint({0, 0}, -1), ListedJoint({2e12f, 0}, 0), ListedJoint({1, 1}, 1)},
        {ListedJoint({0, 0}, -1), ListedJoint({INFINITY, 0}, 0), ListedJoint({1, 1}, 1)},
        {ListedJoint({0, 0}, -1), ListedJoint({1, NAN}, 0), ListedJoint({1, 1}, 1)},
    };
    // Random trees of a few dozen joints, each joint's parent anywhere before it or (reached through the
    // mesh's recursion) after it, never itself; the last third list every parent before its children, as
    // the meshes we ship do, which are placed in one pass, some past the pass's 64 joints.
    uint32_t seed = 12345u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int t = 0; t < 60; ++t) {
        const int n = 2 + static_cast<int>(next() % (t < 40 ? 40 : 70));
        std::vector<int32_t> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            order[static_cast<std::size_t>(i)] = i;
        if (t < 40)
            for (int i = n - 1; i > 0; --i)
                std::swap(order[static_cast<std::size_t>(i)], order[next() % static_cast<uint32_t>(i + 1)]);
        std::vector<Joint> list(static_cast<std::size_t>(n));
        const float span = t % 3 == 0 ? 40.0f : t % 3 == 1 ? 3000.0f : 0.02f;
        for (int k = 0; k < n; ++k) {
            const float x = (static_cast<float>(next() % 2001) - 1000.0f) / 1000.0f * span;
            const float y = (static_cast<float>(next() % 2001) - 1000.0f) / 1000.0f * span;
            Joint& joint = list[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
            joint.position =
                next() % 7 == 0 && k > 0 ? list[static_cast<std::size_t>(order[0])].position : vec2(x, y);
            joint.parentI = k == 0 ? -1 : order[next() % static_cast<uint32_t>(k)];
        }
        lists.push_back(list);
    }
    for (std::size_t l = 0; l < lists.size(); ++l) {
        SCOPED_TRACE(l);
        const std::vector<Joint>& list = lists[l];
        const std::size_t n = list.size();
        std::vector<mat3> own(n);
        std::vector<float> ownAngles(n, 0.0f);
        std::vector<bool> ownVisited(n, false);
        for (std::size_t i = 0; i < n; ++i)
            Mesh::computeJointTransform(list, static_cast<int32_t>(i), own, ownAngles, ownVisited);
        std::vector<mat3> placed;
        std::vector<float> angles;
        std::vector<bool> visited;
        PlaceJoints(list, placed, angles, visited);
        ASSERT_EQ(placed.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(PlacedBits(angles[i]), PlacedBits(ownAngles[i])) << "joint " << i;
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    ASSERT_EQ(PlacedBits(placed[i][c][r]), PlacedBits(own[i][c][r]))
                        << "joint " << i << " [" << c << "][" << r << "]";
        }
    }
}

} // namespace
} // namespace Process
