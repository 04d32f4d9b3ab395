#pragma once
// What a container held when a caller last found entities in it. Between resets (ContainerResets.h)
// entities leave a container one at a time and new ones are appended, so while the container has
// grown by as many entities as ids it handed out, every entity found then is still there, where it
// stood. Only compared: never saved.
#include "container/ContainerResets.h"
#include "container/EntityVectorV2.h"

#include <cstdint>

namespace Process {

struct ContainerMark {
    const EntityVectorV2* container = nullptr;
    int size = 0;
    uint64_t nextId = 0;
    uint64_t resets = 0;

    static ContainerMark Of(const EntityVectorV2& container) {
        return {&container, container.size(), container.nextEntityId(), ContainerResetCount()};
    }

    // Whether `now` is the container marked and has lost no entity since.
    bool lostNoneSince(const EntityVectorV2& now) const {
        const int grown = now.size() - size;
        return &now == container && resets == ContainerResetCount() && grown >= 0 &&
               static_cast<uint64_t>(grown) == now.nextEntityId() - nextId;
    }
};

} // namespace Process
