#include "parameters/PathEdge.h"

#include <cmath>
#include <vector>

namespace Process {

void KeptPathEdge::take(const Path& path, float distance, const PathCursor& cursor) {
    stamp = 0;
    // Whatever read moved the cursor (or none did), the edge it names is taken only when the distance
    // lies strictly inside it: that alone makes it the edge every read of the distance lands on.
    const std::vector<PathSegment>& segments = path.getSegments();
    if (segments.empty() || cursor.segment >= segments.size()) return;
    // A length that is a number says no point's distance is infinite or not a number, so the
    // distances never fall and every one strictly inside the edge lies inside the path.
    const std::vector<PathPoint>& last = segments.back().points;
    if (last.empty() || !std::isfinite(last.back().distance)) return;
    const std::vector<PathPoint>& points = segments[cursor.segment].points;
    const std::size_t j = cursor.point;
    if (j == 0 || j >= points.size()) return;
    if (!(points[j - 1].distance < distance && distance < points[j].distance)) return;
    fromDistance = points[j - 1].distance;
    span = points[j].distance - points[j - 1].distance;
    fromPosition = points[j - 1].position;
    delta = points[j].position - points[j - 1].position;
    stamp = path.cacheStamp();
}

} // namespace Process
