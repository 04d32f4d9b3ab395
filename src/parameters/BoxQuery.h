#pragma once
// The strict box test (BoxesOverlap) of many boxes against one, each in one packed compare: a walk over
// kept boxes (a tree's roots, as a mycelium's segment is cast) asks it of box after box.
//
// A box overlaps the query's when its lows lie below the query's highs and its highs above the query's
// lows, the latter asked as its negated highs below the query's negated lows. Negating (flipping the
// sign bit) is exact for every value, not-a-number and zeros included, so the four lanes answer as the
// four comparisons of BoxesOverlap one by one, for any box.
#include "base/MathTypes.h"

#include <xmmintrin.h>

namespace Process {

class BoxQuery {
  public:
    BoxQuery(vec2 boxMin, vec2 boxMax)
        : _highsAndNegatedLows(_mm_setr_ps(boxMax.x, boxMax.y, -boxMin.x, -boxMin.y)) {}

    // BoxesOverlap(boxMin, boxMax, corners[0], corners[1]) for a box kept as its low corner followed
    // by its high corner.
    bool overlaps(const vec2* corners) const {
        const __m128 box = _mm_loadu_ps(&corners[0].x);
        const __m128 lowsAndNegatedHighs = _mm_xor_ps(box, _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f));
        return _mm_movemask_ps(_mm_cmplt_ps(lowsAndNegatedHighs, _highsAndNegatedLows)) == 0xF;
    }

  private:
    __m128 _highsAndNegatedLows;
};

} // namespace Process
