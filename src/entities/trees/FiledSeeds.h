#pragma once
// What the seed files share (the strips along x, the lists by tree): an entry of a seed as it was
// filed, found again by id when its index holds another seed, and the rules for when a file is taken
// up to date by filing the seeds added since and when it is filed anew.
#include "container/ContainerResets.h"
#include "container/EntityVectorV2.h"
#include "model/EntityType.h"

#include <cstddef>
#include <cstdint>

namespace Process {

struct FiledSeed {
    uint64_t id = 0;
    // Where the seed stood when last found; found again by id when that index holds another.
    int32_t index = -1;
    EntityType species = EntityType::None;
};

// The index of the entry's seed now, its entry mended; -1 when the seed is gone.
inline int32_t FiledSeedIndexNow(const EntityVectorV2& seeds, FiledSeed& entry) {
    if (seeds.idAtIndexOrZero(entry.index) == entry.id) return entry.index;
    const EntityIdToIndexMap& indices = seeds.entityIdToIndexMap();
    const auto found = indices.find(entry.id);
    entry.index = found != indices.end() ? found->second : -1;
    return entry.index;
}

// What a file of seeds was made from: entries of seeds that are gone are dropped when a look meets
// them, and entries no look reads are kept until the file holds `slack` more than twice the seeds.
struct SeedFiling {
    const EntityVectorV2* seeds = nullptr;
    uint64_t resets = 0;
    // Every seed with a lower id was filed when it was first met (or is gone).
    uint64_t filedBelowId = 0;
    std::size_t entries = 0;

    // Whether the file must be made anew for `now`: another container, a reset since, ids that went
    // back, or too many entries of seeds that are gone.
    bool staleFor(const EntityVectorV2& now, std::size_t slack) const {
        return seeds != &now || resets != ContainerResetCount() || now.nextEntityId() < filedBelowId ||
               entries > 2 * static_cast<std::size_t>(now.size()) + slack;
    }

    // Marks the file as made from every seed `now` holds.
    void filedAll(const EntityVectorV2& now) {
        seeds = &now;
        resets = ContainerResetCount();
        filedBelowId = now.nextEntityId();
    }

    // Calls file(id, index) for each seed added since the file was last brought up to date.
    template <class File> void fileAddedSince(const EntityVectorV2& now, File&& file) {
        const EntityIdToIndexMap& indices = now.entityIdToIndexMap();
        for (uint64_t id = filedBelowId; id < now.nextEntityId(); ++id)
            if (const auto found = indices.find(id); found != indices.end()) file(id, found->second);
        filedBelowId = now.nextEntityId();
    }
};

} // namespace Process
