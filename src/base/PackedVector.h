#pragma once
// A vector without ids or order: removing an element moves the last one into its place, so a
// removal costs one move and the others never shift. Appending, counting and emptying go through
// `_entities` directly.
#include "base/Assert.h"

#include <utility>
#include <vector>

namespace Process {

template <typename T> class PackedVector {
  public:
    std::vector<T> _entities;

    T& operator[](int i) {
        GAME_ASSERT(i >= 0 && i < (int)_entities.size());
        return _entities[i];
    }

    const T& operator[](int i) const {
        GAME_ASSERT(i >= 0 && i < (int)_entities.size());
        return _entities[i];
    }

    void deleteEntityAtIndex(int deleteI) {
        GAME_ASSERT(deleteI >= 0 && deleteI < (int)_entities.size());
        const int lastI = (int)_entities.size() - 1;
        if (deleteI != lastI) _entities[deleteI] = std::move(_entities[lastI]);
        _entities.pop_back();
    }
};

} // namespace Process
