#pragma once
// What a pass that keeps indices into other containers saw of them at its last look, so that its next
// look can tell whether every entity and branch it found still stands at the index it was found at.
// Between resets of containers (ContainerResets.h) an entity leaves a container only by a removal, which
// raises the count of the container's entities that ever left it (its next id less its size), and a
// branch leaves a tree's list only by a removal or with the whole list (EntityVector::RemovalCount);
// additions only append. While none of these moved, every index found holds, and so do the indices a
// tree's branches keep of each other. Process-wide, as the counts it compares are.
#include "container/ContainerResets.h"
#include "container/EntityVector.h"
#include "container/EntityVectorV2.h"
#include "entities/trees/Branch.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Process {

// `Count`: the containers looked into besides the pass's own.
template <std::size_t Count> struct KeptIndicesSeen {
    struct Container {
        const EntityVectorV2* container = nullptr;
        uint64_t left = 0;
        bool operator==(const Container&) const = default;
    };
    const EntityVectorV2* own = nullptr; // the container the pass walks
    uint64_t resets = ~uint64_t{0};
    uint64_t branchRemovals = ~uint64_t{0};
    std::array<Container, Count> containers{};

    // The counts as they stand, for a pass over `own`; the caller sets each container it looks into.
    static KeptIndicesSeen Now(const EntityVectorV2& own) {
        return {&own, ContainerResetCount(), EntityVector<Branch>::RemovalCount(), {}};
    }
    // None where there is no container.
    static Container Of(const EntityVectorV2* container) {
        if (container == nullptr) return {};
        return {container, container->nextEntityId() - static_cast<uint64_t>(container->size())};
    }
    bool operator==(const KeptIndicesSeen&) const = default;
};

} // namespace Process
