#pragma once
// A swimmer's proof, kept from step to step, that the ground search near x (Path::closestPointNearX)
// cannot answer a point above it: mid-water the closest point of the bed lies below, and the banks,
// which rise above, lie farther off than a point of the bed it already knows of.
#include "base/MathTypes.h"
#include "parameters/Path.h"
#include "parameters/PathNearX.h"

#include <cstdint>

namespace Process {

// A stretch of x from west to east on the ground's cache with the stamp `stamp` (0: none), and a bound
// `least` under every point the search through the kept segments [first, last) could answer there: their
// samples whose x lies in the stretch, the parts over it of the edges from each to its neighbours at
// another place, and every foot on such a part, with room for the foot's rounding. Minus infinity when
// it cannot tell (a y that is not a number, or a point so near the ground's end that the search may
// answer the end instead). Not saved: a new or loaded swimmer takes it anew.
struct KeptBedWindow {
    uint64_t stamp = 0;
    float west = 0.0f;
    float east = 0.0f;
    float least = 0.0f;
    uint32_t first = 0; // the kept segments it was taken for
    uint32_t last = 0;

    // Whether the search near x from `query` answers a point whose y is not less than query.y (y grows
    // downward: the bed cannot hold the swimmer back), proven without the search; false when it cannot
    // tell. `segments` are the swimmer's kept segments of its last search near x: the closest sample they
    // hold, which the search looks at again for query.x, bounds how far off the answer may lie, and the
    // stretch within that reach of query.x bounds its y. The stretch is taken anew when the ground's
    // cache or the kept segments changed, or the reach leaves it.
    bool provesNothingAbove(const Path& ground, vec2 query, const KeptSegmentsNearX& segments);

  private:
    void retake(const Path& ground, float x, float reach, const KeptSegmentsNearX& kept);
};

} // namespace Process
