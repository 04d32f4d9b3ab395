#pragma once
// A bound under the ground an animal keeps from step to step, so that a step which only asks whether the
// ground lies low enough (a flier kept above it, a fish held off the bed, an aim not too deep under it)
// leaves out the ground's search while the bound alone answers.
#include "base/MathTypes.h"
#include "parameters/Path.h"

#include <cmath>

#include <cstdint>

namespace Process {

// A bound under the ground search's answers (Path::closestPointNearX's y) for every x from west to east
// (see LeastClosestYNearXs), taken on the ground's cache with the stamp `stamp` (0: none). Not saved: a
// new or loaded animal takes it anew.
struct KeptGroundBound {
    uint64_t stamp = 0;
    float west = 0.0f;
    float east = 0.0f;
    float y = 0.0f;

    // Whether `y` bounds every y the search could answer for x (whatever the query's y), a number, on
    // the kept bound, which is taken anew `reach` either side of x when the ground's cache changed or x
    // left its stretch. False when it cannot tell.
    // Its usual answer, from the kept stretch, is inline: most steps ask where the last one did.
    bool holds(const Path& ground, float x, float reach) {
        if (ground.readsCacheStamped(stamp) && x >= west && x <= east) return std::isfinite(y);
        return retake(ground, x, reach);
    }

    // Whether point.y lies at least `clearance` above (not under) every y the search could answer for
    // point.x. False when it cannot tell.
    bool keepsAbove(const Path& ground, vec2 point, float clearance, float reach) {
        return holds(ground, point.x, reach) && point.y <= y - clearance;
    }
    // Whether point.y lies at most `depth` under every y the search could answer for point.x, in the
    // form `point.y - groundY > depth` is asked: when true, that question answers false for every y the
    // search could give. False when it cannot tell.
    bool keepsWithinDepth(const Path& ground, vec2 point, float depth, float reach) {
        return holds(ground, point.x, reach) && point.y - y <= depth;
    }

  private:
    bool retake(const Path& ground, float x, float reach);
};

// Bounds on both sides of the ground search's answers (Path::closestPointNearX's y) for every x from
// west to east, as ClosestYRangeNearXs gives them (minus infinity and infinity when it cannot tell),
// taken on the ground's cache with the stamp `stamp` (0: none). Not saved: a new or loaded animal
// takes them anew.
struct KeptGroundRange {
    uint64_t stamp = 0;
    float west = 0.0f;
    float east = 0.0f;
    float least = 0.0f;
    float greatest = 0.0f;

    // Whether the kept bounds answer for x, taken anew `reach` either side of x when the ground's cache
    // changed or x left their stretch. False when x is not a number.
    // Its usual answer, from the kept stretch, is inline: most steps ask where the last one did.
    bool holds(const Path& ground, float x, float reach) {
        if (ground.readsCacheStamped(stamp) && x >= west && x <= east) return true;
        return retake(ground, x, reach);
    }

  private:
    bool retake(const Path& ground, float x, float reach);
};

} // namespace Process
