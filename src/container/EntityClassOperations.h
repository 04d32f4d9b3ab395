#pragma once
// What an untyped entity container needs to know about the one class it holds, captured when the
// container is bound to that class: how to relocate, copy and destroy a run of entities. Entities
// own strings, vectors, maps and meshes, so they are never moved or copied as raw bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Process {

// Entity storage is aligned for every class a container may hold.
inline constexpr std::size_t kEntityStorageAlignment = 64;

struct EntityClassOperations {
    std::size_t byteSize = 0;
    // Builds count entities at `to` from those at `from` (moved when that cannot fail, else copied),
    // then destroys the originals. The ranges do not overlap.
    void (*relocate)(std::byte* from, std::byte* to, std::size_t count) = nullptr;
    // Copy-builds count entities at `to` from those at `from`; null when the class cannot be copied.
    void (*copy)(const std::byte* from, std::byte* to, std::size_t count) = nullptr;
    // Destroys count entities starting at `first`, in index order.
    void (*destroy)(std::byte* first, std::size_t count) = nullptr;
};

namespace detail {

template <class T> T* EntityAt(std::byte* base, std::size_t index) {
    return std::launder(reinterpret_cast<T*>(base + index * sizeof(T)));
}

template <class T> void RelocateEntities(std::byte* from, std::byte* to, std::size_t count) {
    std::size_t built = 0;
    try {
        for (; built < count; ++built)
            ::new (static_cast<void*>(to + built * sizeof(T)))
                T(std::move_if_noexcept(*EntityAt<T>(from, built)));
    } catch (...) {
        for (std::size_t i = 0; i < built; ++i)
            EntityAt<T>(to, i)->~T();
        throw;
    }
    for (std::size_t i = 0; i < count; ++i)
        EntityAt<T>(from, i)->~T();
}

template <class T> void CopyEntities(const std::byte* from, std::byte* to, std::size_t count) {
    std::size_t built = 0;
    try {
        for (; built < count; ++built)
            ::new (static_cast<void*>(to + built * sizeof(T)))
                T(*std::launder(reinterpret_cast<const T*>(from + built * sizeof(T))));
    } catch (...) {
        for (std::size_t i = 0; i < built; ++i)
            EntityAt<T>(to, i)->~T();
        throw;
    }
}

template <class T> void DestroyEntities(std::byte* first, std::size_t count) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (std::size_t i = 0; i < count; ++i)
            EntityAt<T>(first, i)->~T();
    }
}

} // namespace detail

// One shared, immutable record per class.
template <class T> const EntityClassOperations* OperationsOfClass() {
    static_assert(alignof(T) <= kEntityStorageAlignment,
                  "entity class needs more alignment than storage has");
    static_assert(std::is_move_constructible_v<T> || std::is_copy_constructible_v<T>,
                  "a container must be able to relocate its entities");
    static const EntityClassOperations operations{
        sizeof(T),
        &detail::RelocateEntities<T>,
        std::is_copy_constructible_v<T> ? &detail::CopyEntities<T> : nullptr,
        &detail::DestroyEntities<T>,
    };
    return &operations;
}

} // namespace Process
