#pragma once
// Looking an entity up by id through the index it stood at when last found. Whatever follows the same
// entity step after step (a seed its tree and branch, an ant its tree, branch and hill) keeps that index
// and tries it first: it is taken while it still holds the id; otherwise the id is looked up and `hint`
// takes the index found (-1 for none). Hints are never saved: a stale one only costs the lookup.
#include "container/EntityVector.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"

#include <cstdint>

namespace Process {

// In a container of one class (T must be the class it holds).
template <class T> T* FindByHint(EntityVectorV2& container, uint64_t id, int32_t& hint) {
    if (id != 0 && container.idAtIndexOrZero(hint) == id) return &container.at<T>(hint);
    T* found = container.findEntity<T>(id);
    hint = found != nullptr ? container.indexOfEntity<T>(*found) : -1;
    return found;
}

// In a typed vector (a tree's branches).
template <class T> T* FindByHint(EntityVector<T>& vector, uint64_t id, int32_t& hint) {
    if (id != 0 && vector.idAtIndexOrZero(hint) == id) return &vector[hint];
    T* found = vector.findEntity(id);
    hint = found != nullptr ? vector.indexOfEntity(*found) : -1;
    return found;
}

} // namespace Process
