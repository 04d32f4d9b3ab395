#pragma once
// Which indices of a container hold a deletion mark: one bit per index, so that marking, unmarking and
// asking neither allocate nor hash. Only the handful of operations the container uses, with the
// meaning a set of indices would give them.
#include "base/Assert.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Process {

class MarkedIndices {
  public:
    // True when the index was not marked yet.
    bool insert(int index) {
        GAME_ASSERT(index >= 0);
        const auto word = static_cast<std::size_t>(index) / 64;
        if (word >= _words.size()) _words.resize(word + 1, 0);
        const uint64_t bit = uint64_t{1} << (static_cast<unsigned>(index) % 64);
        if ((_words[word] & bit) != 0) return false;
        _words[word] |= bit;
        ++_count;
        return true;
    }
    // 1 when the index was marked (and is no longer), else 0.
    std::size_t erase(int index) {
        if (count(index) == 0) return 0;
        _words[static_cast<std::size_t>(index) / 64] &= ~(uint64_t{1} << (static_cast<unsigned>(index) % 64));
        --_count;
        return 1;
    }
    std::size_t count(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) / 64 >= _words.size()) return 0;
        return (_words[static_cast<std::size_t>(index) / 64] >> (static_cast<unsigned>(index) % 64)) & 1u;
    }
    bool empty() const { return _count == 0; }
    std::size_t size() const { return _count; }
    // The room stays for the next marks.
    void clear() {
        if (_count == 0) return;
        std::fill(_words.begin(), _words.end(), uint64_t{0});
        _count = 0;
    }
    // Visits the marked indices largest first, as they were when the walk began; the marks stay.
    template <class Visit> void forEachLargestFirst(Visit&& visit) const {
        for (std::size_t word = _words.size(); word-- > 0;)
            for (uint64_t bits = _words[word]; bits != 0;) {
                const int top = 63 - std::countl_zero(bits);
                bits &= ~(uint64_t{1} << static_cast<unsigned>(top));
                visit(static_cast<int>(word * 64) + top);
            }
    }
    // The marked indices, smallest first.
    std::vector<int> indices() const {
        std::vector<int> all;
        for (std::size_t word = 0; word < _words.size(); ++word)
            for (uint64_t bits = _words[word]; bits != 0; bits &= bits - 1)
                all.push_back(static_cast<int>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
        return all;
    }

  private:
    std::vector<uint64_t> _words;
    std::size_t _count = 0;
};

} // namespace Process
