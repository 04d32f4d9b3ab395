/*
 * Sorts the gathered xs only when they differ from the last sorted gathering: start() empties the
 * fresh list, add() fills it, and finish() compares, swaps and sorts.
 */
#include "entities/AnimalKitKeptXs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Process {

void KeptSortedXs::start() {
    _fresh.clear();
}

void KeptSortedXs::finish() {
    // Bit for bit, so that the sorted xs are the very values gathered (0 and -0 compare equal).
    const bool same =
        _fresh.size() == _gathered.size() &&
        (_fresh.empty() || std::memcmp(_fresh.data(), _gathered.data(), _fresh.size() * sizeof(float)) == 0);
    if (same) return;
    _gathered.swap(_fresh);
    ++_sorts;
    _places.clear();
    // A NaN would break the strict ordering std::sort needs.
    for (std::size_t place = 0; place < _gathered.size(); ++place)
        if (!std::isnan(_gathered[place])) _places.push_back(static_cast<int32_t>(place));
    const std::vector<float>& xs = _gathered;
    std::sort(_places.begin(), _places.end(), [&xs](int32_t a, int32_t b) {
        const float xa = xs[static_cast<std::size_t>(a)];
        const float xb = xs[static_cast<std::size_t>(b)];
        // Equal xs compare by place, since std::sort is not stable: 3, 1, 3 gives places 1, 0, 2.
        return xa < xb || (!(xb < xa) && a < b);
    });
    _sorted.clear();
    for (const int32_t place : _places)
        _sorted.push_back(xs[static_cast<std::size_t>(place)]);
}

} // namespace Process
