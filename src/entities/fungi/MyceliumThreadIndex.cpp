// The grid of a mycelium's thread boxes and the box of them all.
#include "entities/fungi/MyceliumThreadIndex.h"

#include "entities/fungi/Mycelium.h"
#include "parameters/Geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <emmintrin.h>

namespace Process {

namespace {

constexpr float kIndexMaxFloat = std::numeric_limits<float>::max();
// Sides farther out than this are not put on the grid (their cells would not fit the integers).
constexpr float kFar = 1.0e8f;
constexpr float kPerCell = 1.0f / MyceliumThreadIndex::kCellSize; // a power of two: exact

// Whether every lane lies within `kFar` (not a number does not).
bool AllNear(__m128 sides) {
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), sides);
    return _mm_movemask_ps(_mm_cmple_ps(magnitude, _mm_set1_ps(kFar))) == 0xF;
}

// The cells of sides within `kFar`, least x and y, then greatest: the floor of each over the cell size.
// It rises with the side (a product by a power of two and the floor both keep the order), so two spans
// that meet have cell spans that meet. The floor is the truncation, one less where a negative quotient
// is not whole (without the processor's rounding instructions, which the build does not assume).
struct Cells {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};
Cells CellsOf(__m128 sides) {
    const __m128 quotients = _mm_mul_ps(sides, _mm_set1_ps(kPerCell));
    const __m128i truncated = _mm_cvttps_epi32(quotients);
    // Minus one where the truncation rose above the quotient.
    const __m128i above = _mm_castps_si128(_mm_cmplt_ps(quotients, _mm_cvtepi32_ps(truncated)));
    alignas(16) std::array<int32_t, 4> cells;
    _mm_store_si128(reinterpret_cast<__m128i*>(cells.data()), _mm_add_epi32(truncated, above));
    return {cells[0], cells[1], cells[2], cells[3]};
}

std::size_t BucketOf(int32_t x, int32_t y) {
    constexpr int32_t kMask = MyceliumThreadIndex::kBuckets - 1;
    static_assert((MyceliumThreadIndex::kBuckets & kMask) == 0, "a power of two");
    return static_cast<std::size_t>((x & kMask) + MyceliumThreadIndex::kBuckets * (y & kMask));
}

// The least sides of a box, then its greatest (each pair moved whole, as the pair of floats it is).
__m128 SidesOf(vec2 lo, vec2 hi) {
    static_assert(sizeof(vec2) == sizeof(double));
    return _mm_castpd_ps(_mm_setr_pd(std::bit_cast<double>(lo), std::bit_cast<double>(hi)));
}

// Whether a grown box's side, taken into the box of every thread after the others, may leave it other
// bits than taking the threads in order would: only when it ties the side without being it (zeros of
// two signs), as it would have been taken first. A side that grew past the box's is taken either way.
bool TieOfOtherBits(__m128 sides, __m128 boxSides) {
    const __m128 sameBits =
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(sides), _mm_castps_si128(boxSides)));
    return _mm_movemask_ps(_mm_andnot_ps(sameBits, _mm_cmpeq_ps(sides, boxSides))) != 0;
}

} // namespace

void MyceliumThreadIndex::build(const std::vector<MyceliumThread>& threads) {
    _boxMin = vec2(kIndexMaxFloat);
    _boxMax = vec2(-kIndexMaxFloat);
    for (const MyceliumThread& thread : threads)
        takeIntoBox(thread);
    _gridded = false;
    if (threads.size() >= kGridFrom) makeGrid(threads);
    _for = threads.size();
}

void MyceliumThreadIndex::makeGrid(const std::vector<MyceliumThread>& threads) {
    _heads.assign(static_cast<std::size_t>(kBuckets * kBuckets), -1);
    _entries.clear();
    _entries.reserve(4 * threads.size()); // a thread's box covers about two cells by two
    _everywhere.clear();
    _placed.assign(threads.size(), CellRange{});
    _boxes.resize(threads.size());
    for (std::size_t k = 0; k < threads.size(); ++k)
        place(k, threads[k].boundsMin, threads[k].boundsMax);
    _gridded = true;
}

void MyceliumThreadIndex::noteGrown(const std::vector<MyceliumThread>& threads, std::size_t k) {
    // A thread just appended is taken in only by an index built for the threads before it.
    if (k + 1 == threads.size() && _for == k) {
        _for = threads.size();
        if (_gridded) {
            _placed.emplace_back();
            _boxes.emplace_back();
        } else if (threads.size() >= kGridFrom) {
            makeGrid(threads);
        }
    }
    if (_for != threads.size()) return;
    const MyceliumThread& thread = threads[k];
    if (_gridded) place(k, thread.boundsMin, thread.boundsMax);
    // A lay only grows a thread's box: a side moves out, or keeps its bits.
    if (TieOfOtherBits(SidesOf(thread.boundsMin, thread.boundsMax), SidesOf(_boxMin, _boxMax))) {
        _boxMin = vec2(kIndexMaxFloat);
        _boxMax = vec2(-kIndexMaxFloat);
        for (const MyceliumThread& each : threads)
            takeIntoBox(each);
    } else {
        takeIntoBox(thread);
    }
}

// As glm::min and glm::max take sides: one that passes the box's, never one that ties it or is not a
// number (the comparisons of both are false on the box's side).
void MyceliumThreadIndex::takeIntoBox(const MyceliumThread& thread) {
    const __m128 box = SidesOf(_boxMin, _boxMax);
    const __m128 sides = SidesOf(thread.boundsMin, thread.boundsMax);
    const __m128 taken =
        _mm_shuffle_ps(_mm_min_ps(sides, box), _mm_max_ps(sides, box), _MM_SHUFFLE(3, 2, 1, 0));
    alignas(16) std::array<float, 4> lanes;
    _mm_store_ps(lanes.data(), taken);
    _boxMin = vec2(lanes[0], lanes[1]);
    _boxMax = vec2(lanes[2], lanes[3]);
}

// Lists thread `k` under the cells of its box it is not listed under yet. A box overlaps another only
// where the spans of both axes meet, whichever way round its sides lie, so it is listed under the cells
// from its lesser side to its greater; one with a side that is not a number overlaps none and is listed
// nowhere. Cells it was listed under before and its box left (a box that shrank, which a lay never
// makes) keep it: an answer may hold more than the threads that overlap.
void MyceliumThreadIndex::place(std::size_t k, vec2 lo, vec2 hi) {
    const __m128 sides = SidesOf(lo, hi);
    _mm_storeu_ps(&_boxes[k].x, _mm_xor_ps(sides, _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f)));
    CellRange& placed = _placed[k];
    if (placed.everywhere) return;
    if (_mm_movemask_ps(_mm_cmpunord_ps(sides, sides)) != 0) return;
    // The lesser sides, then the greater.
    const __m128 across = _mm_shuffle_ps(sides, sides, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 ordered = _mm_movelh_ps(_mm_min_ps(sides, across), _mm_max_ps(sides, across));
    const bool near = AllNear(ordered);
    const Cells cells = near ? CellsOf(ordered) : Cells{};
    // Too far out, or so wide that its cells would fold onto a bucket twice.
    if (!near || cells.x1 - cells.x0 >= kBuckets || cells.y1 - cells.y0 >= kBuckets) {
        placed.everywhere = true;
        _everywhere.push_back(static_cast<int32_t>(k));
        return;
    }
    if (cells.x0 == placed.x0 && cells.y0 == placed.y0 && cells.x1 == placed.x1 && cells.y1 == placed.y1)
        return;
    for (int32_t y = cells.y0; y <= cells.y1; ++y) {
        for (int32_t x = cells.x0; x <= cells.x1; ++x) {
            if (x >= placed.x0 && x <= placed.x1 && y >= placed.y0 && y <= placed.y1) continue;
            int32_t& head = _heads[BucketOf(x, y)];
            _entries.push_back({static_cast<int32_t>(k), head});
            head = static_cast<int32_t>(_entries.size()) - 1;
        }
    }
    placed.x0 = cells.x0;
    placed.y0 = cells.y0;
    placed.x1 = cells.x1;
    placed.y1 = cells.y1;
}

bool MyceliumThreadIndex::gather(vec2 lo, vec2 hi, Candidates& out) const {
    out.count = 0;
    if (!_gridded) return false;
    const __m128 sides = SidesOf(lo, hi);
    // Within reach, and the right way round (not a number is neither).
    if (!AllNear(sides) || (_mm_movemask_ps(_mm_cmple_ps(sides, _mm_movehl_ps(sides, sides))) & 3) != 3)
        return false;
    const Cells cells = CellsOf(sides);
    if (cells.x1 - cells.x0 >= kBuckets || cells.y1 - cells.y0 >= kBuckets) return false;
    // A box overlaps this one when its least sides lie below the greatest here and its greatest above
    // the least (BoxesOverlap): as the boxes are kept, below in all four lanes, the sides that must lie
    // above negated on both hands (negation is exact and turns the order round).
    const __m128 query = _mm_xor_ps(_mm_shuffle_ps(sides, sides, _MM_SHUFFLE(1, 0, 3, 2)),
                                    _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f));
    const vec4* const boxes = _boxes.data();
    const Entry* const entries = _entries.data();
    int32_t* const listed = out.at.data();
    int count = 0;
    // Few meet the box: each is put in its place in thread order as it is found.
    const auto take = [&](int32_t k) {
        if (_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(&boxes[k].x), query)) != 0xF) return true;
        for (int n = count - 1; n >= 0 && listed[n] >= k; --n)
            if (listed[n] == k) return true; // met in another cell
        if (count == Candidates::kMost) return false;
        int at = count++;
        for (; at > 0 && listed[at - 1] > k; --at)
            listed[at] = listed[at - 1];
        listed[at] = k;
        return true;
    };
    for (const int32_t k : _everywhere)
        if (!take(k)) return false;
    for (int32_t y = cells.y0; y <= cells.y1; ++y) {
        for (int32_t x = cells.x0; x <= cells.x1; ++x) {
            for (int32_t e = _heads[BucketOf(x, y)]; e != -1; e = entries[e].next)
                if (!take(entries[e].thread)) return false;
        }
    }
    out.count = count;
    return true;
}

} // namespace Process
