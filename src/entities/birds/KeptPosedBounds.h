#pragma once
// The box around a bird's posed mesh, as Mesh::posedVertexBounds gives it, worked out for less. A bird
// that asks every step keeps here (none of it saved):
//   - its vertices sorted for the box: those weighted to one joint alone, grouped by that joint, so a
//     group is placed four at a time by its joint's transform. Made again whenever the mesh's vertices
//     differ by a byte from the ones it was made from.
//   - the inverted transforms of the rest joints, with the rest joints (places and parents) they were
//     worked out from, as the mesh keeps its own.
//   - the last box, with the pose, the point and the side it was worked out for: a bird that holds
//     still (a woodpecker resting between bouts, posed afresh to the same bits every step) takes it
//     again while those, the rest joints and the vertices keep their bits.
// The joints' transforms are worked out by the mesh's own steps, in its own order, so every vertex
// lands on the bits posing gives it. A mesh with decals or without joints takes posedVertexBounds
// itself.
#include "animation/Mesh.h"
#include "base/MathTypes.h"

#include <cstdint>
#include <vector>

namespace Process {

struct KeptPosedBounds {
    // ----- The vertices sorted for the box
    struct Group {
        int32_t jointI = 0;
        int32_t first = 0; // first lane in the lane arrays
        int32_t lanes = 0; // a multiple of four: the last vertex of the group fills the rest
    };
    std::vector<Vertex> sortedFrom; // the vertices the sorting was made from
    std::vector<Group> groups;
    std::vector<float> laneX, laneY, laneWeight;
    std::vector<int32_t> others; // vertices of several weights, or none, placed one by one

    // ----- The rest joints' inverted transforms
    struct JointPlace {
        vec2 position{0.0f};
        int32_t parentI = -1;
    };
    std::vector<JointPlace> restFrom;
    std::vector<mat3> restInverses;

    // ----- The last box
    bool boxKept = false;
    vec2 boxAround{0.0f};
    bool boxMirrored = false;
    std::vector<JointPlace> boxPose;
    vec2 boxLow{0.0f}, boxHigh{0.0f};

    // ----- Working storage of one call
    std::vector<mat3> transforms;
    std::vector<float> angles;
    std::vector<bool> visited;
    std::vector<mat3> skins;
};

// What `mesh.posedVertexBounds(around, mirrored, low, high)` gives, bit for bit, with `kept` held by the
// caller from one call to the next.
void KeptPosedVertexBounds(Mesh& mesh, vec2 around, bool mirrored, KeptPosedBounds& kept, vec2& low,
                           vec2& high);

} // namespace Process
