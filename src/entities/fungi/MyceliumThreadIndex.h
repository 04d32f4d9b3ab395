#pragma once
// Where a mycelium's threads lie, for the look for the thread a new segment (or a root's tip) crosses,
// and the box of all of them, which is the mycelium's box.
#include "base/MathTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Process {

struct MyceliumThread;

// The threads' boxes on a grid of square cells, each listed under every cell its box covers. The
// cells are folded onto a fixed table of buckets (cells a table's width apart share one), so the grid
// needs no bounds and grows with the mycelium; a bucket lists the threads of all its cells, which the
// look tells apart by their boxes. The box of every thread is taken in thread order as the mycelium's
// box is from its threads: the least and greatest sides, each keeping the first of equal sides and
// passing over a side that is not a number.
// A mycelium of few threads has no grid: a walk over its threads costs less than a look at the grid,
// and a young one would pay for a grid it seldom asks.
// Between builds a thread's box only grows (a lay adds a vertex) and threads are only appended (a
// fork); the owner tells the index of each (`noteGrown`). Anything else (a read, a cut, a move) wants a
// build, which the owner asks for when the thread count is not the one the index holds (`covers`) or
// after `forget`.
class MyceliumThreadIndex {
  public:
    // About a thread's box (a thread has three segments or so of 25 to 35) and a segment's length.
    static constexpr float kCellSize = 32.0f;
    // Along each axis: cells 1,024 apart share a bucket, about a grown mycelium's width.
    static constexpr int32_t kBuckets = 32;
    // The fewest threads the grid is made for.
    static constexpr std::size_t kGridFrom = 24;

    // The threads an answer lists: in thread order, each once.
    struct Candidates {
        static constexpr int kMost = 64;
        int count = 0;
        std::array<int32_t, kMost> at;
    };

    // Takes the threads' box as they stand, and lists them when there are enough.
    void build(const std::vector<MyceliumThread>& threads);
    // Built for this many threads (and told of every change since).
    bool covers(std::size_t count) const { return _for == count; }
    void forget() { _for = kNone; }
    // Thread `k`'s box has grown, or `k` is a thread just appended.
    void noteGrown(const std::vector<MyceliumThread>& threads, std::size_t k);
    // Every thread whose box overlaps the box from `lo` to `hi` (BoxesOverlap), by the boxes it was
    // told of. False when the index cannot tell (no grid, a box not a number, the wrong way round, too
    // far out or as wide as the table, or too many threads): every thread must then be tried.
    bool gather(vec2 lo, vec2 hi, Candidates& out) const;
    // Whether `gather` may answer: the mycelium has enough threads for a grid.
    bool hasGrid() const { return _gridded; }
    vec2 boxMin() const { return _boxMin; }
    vec2 boxMax() const { return _boxMax; }

  private:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    // The cells a thread is listed under, from the first to the last along each axis; none when the
    // first passes the last, every bucket (the thread is in `_everywhere`) when `everywhere`.
    struct CellRange {
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t x1 = -1;
        int32_t y1 = -1;
        bool everywhere = false;
    };
    struct Entry {
        int32_t thread;
        int32_t next; // the bucket's next entry, -1 for none
    };

    void makeGrid(const std::vector<MyceliumThread>& threads);
    void place(std::size_t k, vec2 lo, vec2 hi);
    void takeIntoBox(const MyceliumThread& thread);

    std::size_t _for = kNone;
    bool _gridded = false;       // the members below hold the grid
    std::vector<int32_t> _heads; // each bucket's first entry, -1 for none
    std::vector<Entry> _entries;
    std::vector<CellRange> _placed; // by thread
    // By thread, as last told: the least sides, then the greatest negated (see `gather`).
    std::vector<vec4> _boxes;
    std::vector<int32_t> _everywhere; // in every answer: boxes too wide or too far out for the table
    vec2 _boxMin{0.0f};
    vec2 _boxMax{0.0f};
};

} // namespace Process
