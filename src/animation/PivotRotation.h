#pragma once
// A turn of points about a pivot, for the walkers' joint-subtree turns.
#include "base/MathTypes.h"

#include <cmath>

namespace Process {

// A turn by `angle` about `pivot`, applied to points: bit for bit what the matrix
// RotationAboutPoint(mat3(1), pivot, angle) does to a point with finite coordinates, without its three
// matrix products. The walkers turn a few joints about their parents several times a step, so it is
// built inline where they turn.
struct PivotRotation {
    // The products of RotationAboutPoint(mat3(1), pivot, angle) written out with the identity's ones and
    // zeros in place: what is left are the terms that can change a bit of the result. A sum with a zero
    // term stays as `+ 0.0f` where the product would turn a negative zero into a positive one.
    PivotRotation(vec2 pivot, float angle) : PivotRotation(pivot, std::cos(angle), std::sin(angle)) {}
    // The same turn from the angle's cosine c and sine s, for a caller that keeps them.
    PivotRotation(vec2 pivot, float c, float s) {
        const vec2 q(pivot.x + 0.0f, pivot.y + 0.0f);
        const vec2 r = -pivot;
        cosine = c;
        sine = s + 0.0f;
        negatedSine = -s + 0.0f;
        offset = vec2((c * r.x + negatedSine * r.y) + q.x, (sine * r.x + c * r.y) + q.y);
    }
    vec2 apply(vec2 p) const {
        return vec2((cosine * p.x + negatedSine * p.y) + offset.x, (sine * p.x + cosine * p.y) + offset.y);
    }

    float cosine = 1.0f;
    float sine = 0.0f;
    float negatedSine = 0.0f;
    vec2 offset{0.0f};
};

} // namespace Process
