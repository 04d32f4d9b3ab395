#pragma once
// Bounds on what the ground path's searches can answer, for callers that need only one side of the
// answer and would rather not pay for the search.
namespace Process {

class Path;

// A bound under the y of every point path.findClosestPointNearX can give for a query at x, whatever the
// query's y: a query whose y does not exceed it never has a larger y than the point found, so a caller
// asking only that can leave the search out. Infinity when the search looks at no segment there, minus
// infinity when the segments there hold a y that is not a number.
float LeastClosestYNearX(const Path& path, float x);

// A bound under LeastClosestYNearX(path, x) for every x from west to east, for a small body whose
// points would each ask: one search for them all. Minus infinity when it cannot tell (bounds that are
// not numbers, keys that do not step eastward), infinity when no x there finds a segment.
float LeastClosestYNearXs(const Path& path, float west, float east);

// Bounds on both sides of the y of every point Path::closestPointNearX can give for a query at any x
// from west to east, whatever the query's y (its answer when it finds no segment, (0, 0), included):
// one walk over the segments there for both. `least` under every one, `greatest` over every one.
struct ClosestYRange {
    float least;
    float greatest;
};

// Minus infinity and infinity when it cannot tell (bounds that are not numbers, keys that do not step
// eastward, a y that is not a number, no x there finding a segment).
ClosestYRange ClosestYRangeNearXs(const Path& path, float west, float east);

} // namespace Process
