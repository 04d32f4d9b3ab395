#include "entities/AnimalKitGroundBound.h"

#include "parameters/Path.h"
#include "parameters/PathBounds.h"

#include <cmath>

namespace Process {

bool KeptGroundBound::retake(const Path& ground, float x, float reach) {
    west = x - reach;
    east = x + reach;
    // The least of the range counts the (0, 0) a search answers where it finds no segment (past the
    // ground's ends), which a stretch reaching past an end may hold. Minus infinity when it cannot tell.
    y = ClosestYRangeNearXs(ground, west, east).least;
    stamp = ground.cacheStamp();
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
