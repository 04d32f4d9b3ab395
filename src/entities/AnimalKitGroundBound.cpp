#include "entities/AnimalKitGroundBound.h"

#include "parameters/Path.h"
#include "parameters/PathBounds.h"

#include <cmath>

namespace Process {

bool KeptGroundBound::retake(const Path& ground, float x, float reach) {
    west = x - reach;
    east = x + reach;
    y = LeastClosestYNearXs(ground, west, east);
    stamp = ground.cacheStamp();
    // Infinity says the search finds nothing there, and then answers a y of its own.
    return x >= west && x <= east && std::isfinite(y);
}

bool KeptGroundRange::retake(const Path& ground, float x, float reach) {
    west = x - reach;
    east = x + reach;
    const ClosestYRange range = ClosestYRangeNearXs(ground, west, east);
    least = range.least;
    greatest = range.greatest;
    stamp = ground.cacheStamp();
    return x >= west && x <= east;
}

} // namespace Process
