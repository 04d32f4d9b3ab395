#pragma once
// A turn of points about a pivot, for the walkers' joint-subtree turns.
#include "base/MathTypes.h"

namespace Process {

// A turn by `angle` about `pivot`, applied to points: bit for bit what the matrix
// RotationAboutPoint(mat3(1), pivot, angle) does to a point with finite coordinates, without its three
// matrix products. The walkers turn a few joints about their parents several times a step.
struct PivotRotation {
    PivotRotation(vec2 pivot, float angle);
    vec2 apply(vec2 p) const {
        return vec2((cosine * p.x + negatedSine * p.y) + offset.x, (sine * p.x + cosine * p.y) + offset.y);
    }

    float cosine = 1.0f;
    float sine = 0.0f;
    float negatedSine = 0.0f;
    vec2 offset{0.0f};
};

} // namespace Process
