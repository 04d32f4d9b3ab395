/*
 * Builds, moves and queries the type-erased records through which callers reach one kind of entity
 * without its class. A default record has empty ranges and takes its count from its description; a
 * class record answers from its container's range. Both kinds of move run through one assignment
 * that empties the source's callables, so a moved-from record's operations no longer reach a
 * world.
 */
#include "registry/EntityTypeRecord.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/ProcessReset.h"
#include "model/EntityInfo.h"
#include "registry/TreeAndFireRecordOperations.h"

#include <utility>

namespace Process {

EntityTypeRecord::EntityTypeRecord(EntityRangeOperation begin, EntityRangeOperation end,
                                   const std::function<void()>& processPendingDeletions,
                                   const std::function<bool(Entity*, bool)>& removeEntity, EntityInfo* info,
                                   const SpawnFunction& spawn, bool hasNoContainer)
    : hasNoContainer(hasNoContainer), info(info), begin(std::move(begin)),
      processPendingDeletions(processPendingDeletions), spawn(spawn), end(std::move(end)),
      removeEntity(removeEntity) {}

namespace {
// Moves one callable over and leaves the source empty, whatever the library does with moved-from
// functions.
template <class F> void TakeCallable(F& target, F& source) {
    target = std::move(source);
    // For a range operation, null builds a fresh one around an empty callable, so the source also
    // drops its container pointer and its bool test turns false.
    source = nullptr;
}
} // namespace

EntityTypeRecord::EntityTypeRecord(EntityTypeRecord&& other) noexcept {
    *this = std::move(other);
}

EntityTypeRecord& EntityTypeRecord::operator=(EntityTypeRecord&& other) noexcept {
    if (this == &other) return *this;
    type = other.type;
    TakeCallable(idOfEntity, other.idOfEntity);
    TakeCallable(findEntity, other.findEntity);
    TakeCallable(spareOperation, other.spareOperation);
    TakeCallable(removeEntity, other.removeEntity);
    TakeCallable(processPendingDeletions, other.processPendingDeletions);
    TakeCallable(spawn, other.spawn);
    info = other.info;
    TakeCallable(begin, other.begin);
    TakeCallable(end, other.end);
    TakeCallable(updateAll, other.updateAll);
    updateEach = other.updateEach;
    other.updateEach = nullptr;
    hasNoContainer = other.hasNoContainer;
    return *this;
}

int32_t EntityTypeRecord::entityCount() const {
    if (hasNoContainer) return info->maxEntityCount;
    return static_cast<int32_t>(begin().count);
}

uint64_t EntityTypeRecord::lastEntityId(const TreeGameState&) const {
    // Has to come before entityCount(), which reads info without a test when the record has no
    // container.
    if (info == nullptr) return 0;
    if (entityCount() == 0) return 0;
    EntityIterator last = end();
    EntityIterator first = begin();
    // A default record can have a nonzero maxEntityCount while both its ranges are empty, so the
    // count alone does not rule out reading through a null base.
    if (last.index == first.index) return 0;
    // The end position lies one past the last entity: with three entities last.index is 3, and the
    // one at position 2 is read.
    return idOfEntity(*last.entityAt(last.index - 1));
}

namespace {
EntityTypeRecord DefaultRecordWith(EntityInfo* info) {
    // Nothing stands behind these: every walk is empty and every removal refuses.
    auto refuseRemoval = [](Entity*, bool) { return false; };
    auto nothingPending = [] {};
    return EntityTypeRecord(EntityRangeOperation::Empty(), EntityRangeOperation::Empty(), nothingPending,
                            refuseRemoval, info, SpawnFunction{}, true);
}
} // namespace

EntityTypeRecord MakeDefaultEntityTypeRecord() {
    static EntityInfo defaultInfo;
    WILDMERE_PROCESS_RESET("the default description", [] { defaultInfo = EntityInfo(); });
    return DefaultRecordWith(&defaultInfo);
}

EntityTypeRecord MakeDefaultEntityTypeRecord(EntityInfo* info) {
    static EntityInfo defaultInfo;
    WILDMERE_PROCESS_RESET("the default description of a record", [] { defaultInfo = EntityInfo(); });
    return DefaultRecordWith(info != nullptr ? info : &defaultInfo);
}

void PlayTreeSpawnSound(TreeGameState& state) {
    if (state.audio != nullptr) state.audio->playTree();
}

} // namespace Process
