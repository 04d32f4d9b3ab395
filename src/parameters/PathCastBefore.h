#pragma once
// The segment ray cast over the part of a path up to a distance along it: what a growing thing's grown
// part stands in the way of. Apart from Path.h, which most of the code reads, as only the casts that
// look for such a part need it.
#include "base/MathTypes.h"
#include "parameters/Path.h"

#include <cstddef>

namespace Process {

// The nearest hit within the ray's window on the chords of the path's cache as it is (no staleness
// test) that start before `limit` along the path, counting only hits that lie before it: their path
// distance, or -1 when there is none (outPoint is then left as it was). The same answer, bit for bit,
// as the whole cast when that finds a hit before the limit, and as the chords before it each tested
// otherwise, with one pass over the chords.
float RaycastSegmentsBefore(const Path& path, const PathRay& ray, float limit, vec2& outPoint);
// The same answer over the chords from start `from` to start `end` (the starts past the path's last
// are none), when the chords left out hold no hit it keeps and every start before `from` lies before
// the limit.
float RaycastSegmentsBeforeAmong(const Path& path, const PathRay& ray, float limit, std::size_t from,
                                 std::size_t end, vec2& outPoint);

} // namespace Process
