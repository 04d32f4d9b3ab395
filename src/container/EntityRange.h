#pragma once
// Light views for walking entities without touching a container's storage: EntityRange walks one
// container as its class, BasicTreeRange walks the twelve tree-species containers as one sequence.
// Nothing may be added to or removed at once from a container while an EntityRange walks it; mark
// instead. A tree walk reads sizes as it goes, so trees appended to the species being walked, or to a
// later one, are still visited.
#include "base/Assert.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "container/PendingDeletions.h"
#include "model/EntityType.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace Process {

template <class T> class EntityRange {
  public:
    explicit EntityRange(EntityVectorV2& vector) : _vector(&vector) {}

    T* begin() const { return _vector->begin<T>(); }
    T* end() const { return _vector->end<T>(); }
    int size() const { return _vector->size(); }
    EntityVectorV2& vector() const { return *_vector; }

    T& operator[](int i) const { return _vector->operator[]<T>(i); }
    T& last() const { return _vector->last<T>(); }
    T& entityWithId(uint64_t id) const { return _vector->entityWithId<T>(id); }
    T* findEntity(uint64_t id) const { return _vector->findEntity<T>(id); }
    uint64_t idOfEntity(const T& entity) const { return _vector->idOfEntity(entity); }
    int indexOfEntityWithId(uint64_t id) const { return _vector->indexOfEntityWithId(id); }
    bool markEntityForDeletion(T& entity) const { return _vector->markEntityForDeletion(entity); }
    template <class... Args> T& addEntity(Args&&... args) const {
        return _vector->addEntity<T>(std::forward<Args>(args)...);
    }
    void processPendingDeletions(EntityIndexChanges* indexChanges = nullptr) const {
        _vector->processPendingDeletions<T>(indexChanges);
    }

  private:
    EntityVectorV2* _vector;
};

inline constexpr int kTreeSpeciesCount =
    ToInt(EntityType::TreeTypeEnd) - ToInt(EntityType::TreeTypeStart) - 1;

// The tree class is the one class of every species container (TreeRange names it once it exists).
template <class T> class BasicTreeRange {
  public:
    using Containers = std::array<EntityVectorV2*, kTreeSpeciesCount>;

    class Iterator {
      public:
        Iterator(const Containers& vectors, int vectorIndex, int entityIndex)
            : vectors(vectors), vectorIndex(vectorIndex), entityIndex(entityIndex) {}

        T& operator*() const {
            GAME_ASSERT_IN(vectorIndex < kTreeSpeciesCount, "Process::TreeRange::Iterator::operator*");
            return vectors[static_cast<std::size_t>(vectorIndex)]->template operator[]<T>(entityIndex);
        }
        T* operator->() const { return &**this; }
        Iterator& operator++() {
            GAME_ASSERT_IN(vectorIndex < kTreeSpeciesCount, "Process::TreeRange::Iterator::operator++");
            ++entityIndex;
            advance();
            return *this;
        }
        bool operator==(const Iterator& other) const {
            return vectorIndex == other.vectorIndex && entityIndex == other.entityIndex;
        }

        // Moves past exhausted species containers, skipping empty ones without touching them.
        void advance() {
            if (entityIndex < vectors[static_cast<std::size_t>(vectorIndex)]->size()) return;
            entityIndex = 0;
            ++vectorIndex;
            while (vectorIndex < kTreeSpeciesCount && vectors[static_cast<std::size_t>(vectorIndex)]->empty())
                ++vectorIndex;
        }

        Containers vectors;
        // The species container being walked; kTreeSpeciesCount is past the end.
        int vectorIndex;
        int entityIndex;
    };

    // The containers of Birch … MountainBirch, in that order.
    explicit BasicTreeRange(const Containers& vectors) : vectors(vectors) {}

    // Picks the species containers out of a table that holds one container per EntityType value.
    static BasicTreeRange fromContainersByType(std::span<EntityVectorV2> containersByType) {
        GAME_ASSERT_IN(containersByType.size() > static_cast<std::size_t>(ToInt(EntityType::MountainBirch)),
                       "Process::TreeRange::fromContainersByType");
        Containers vectors{};
        for (int i = 0; i < kTreeSpeciesCount; ++i)
            vectors[static_cast<std::size_t>(i)] =
                &containersByType[static_cast<std::size_t>(ToInt(EntityType::Birch) + i)];
        return BasicTreeRange(vectors);
    }

    Iterator begin() const {
        Iterator first(vectors, 0, 0);
        first.advance();
        return first;
    }
    Iterator end() const { return Iterator(vectors, kTreeSpeciesCount, 0); }

    Containers vectors;
};

} // namespace Process
