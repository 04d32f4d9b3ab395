#pragma once
// Where a joint stands once a body's tilt left due on its mesh is made, worked out alone.
#include "animation/Mesh.h"
#include "animation/PivotRotation.h"

#include <cstddef>
#include <cstdint>

namespace Process {

// Joint `joint`, one the tilt moves, as making the tilt places it: its rest offset from `root`, stood at
// where the root is posed, turned about where `pivot` is posed by the angle whose cosine and sine are
// given (std::cos and std::sin of the tilt's angle). While the tilt is the one turn due it is what
// Mesh::posedPosition answers, without the read's search of the due turns and its sine: the walker's
// carry reads a hip so when a foot is about to step.
[[gnu::always_inline]] inline vec2 DueTiltPlace(const Mesh& mesh, int32_t joint, int32_t pivot, int32_t root,
                                                float cosine, float sine) {
    const PivotRotation turn(mesh.pose[static_cast<std::size_t>(pivot)].position, cosine, sine);
    return turn.apply(mesh.joints[static_cast<std::size_t>(joint)].position -
                      mesh.joints[static_cast<std::size_t>(root)].position +
                      mesh.pose[static_cast<std::size_t>(root)].position);
}

} // namespace Process
