#pragma once
// The xs of a kind's neighbours (the trees a squirrel runs past, the grass a vole nibbles), sorted, for
// a pass over the animals that asks about stretches of x: a stretch is then two searches instead of a
// look at every neighbour. Every pass gathers the xs again in its own fixed order, which costs little;
// they are sorted again only when they differ, bit for bit, from the ones sorted last. So the sorted
// xs always hold what the last gathering held, whatever changed in between and whichever world
// gathered them, and a kind may keep one for good.
#include <cstdint>
#include <vector>

namespace Process {

class KeptSortedXs {
  public:
    // A new gathering; the sorted xs keep the last one's until finish().
    void start();
    void add(float x) { _fresh.push_back(x); }
    // Ends the gathering: the sorted xs now hold it.
    void finish();

    // The gathered xs that are numbers, rising; equal ones in the order they were gathered. An x that
    // is not a number passes no test against another, so it is left out.
    const std::vector<float>& sorted() const { return _sorted; }
    // For each of sorted(), its place in the gathering (0 for the first x added).
    const std::vector<int32_t>& places() const { return _places; }
    // How often the xs were sorted, for tests.
    int64_t sortCount() const { return _sorts; }

  private:
    std::vector<float> _fresh;
    std::vector<float> _gathered;
    std::vector<float> _sorted;
    std::vector<int32_t> _places;
    int64_t _sorts = 0;
};

} // namespace Process
