/*
 * Implements the class-free half of an entity container: storage growth, id lookup, deletion
 * marks, queued additions and the calls into the save hooks. Entities are handled as raw bytes
 * with a stride of _entityByteSize, and work that needs their class goes through _classOperations.
 * Buffer, entity count, id maps, marks and wake keys describe the same entities by index, so a
 * change to one has to be matched in the others. The entity size must be set before size() is
 * asked for. Additions and removals wanted during a walk are recorded here and applied later,
 * additions by processPendingInsertions.
 */
#include "container/EntityVectorV2.h"

#include "container/ContainerResets.h"
#include "container/ContainerSnapshot.h"
#include "container/PendingWorkQueued.h"

#include <rapidjson/document.h>

#include <algorithm>

namespace Process {

namespace {

// The marked ids and both id maps of a new container start with room for eight entries.
constexpr std::size_t kInitialBuckets = 8;

// Room for `count` ids (for the index list, the indices below it), never shrunk.
template <class IdMap> void MakeRoomFor(IdMap& map, int count) {
    // A negative count becomes 0; cast directly, -1 would turn into the largest std::size_t.
    map.reserve(static_cast<std::size_t>(std::max(count, 0)));
}

} // namespace

EntityVectorV2::EntityVectorV2()
    : _pendingDeletions(kInitialBuckets), _indexToEntityId(kInitialBuckets),
      _entityIdToIndex(kInitialBuckets) {}

EntityVectorV2::EntityVectorV2(const EntityVectorV2& other)
    : _usesEntityIDs(other._usesEntityIDs), _entityByteSize(other._entityByteSize),
      _entityCount(other._entityCount), _nextEntityId(other._nextEntityId),
      _pendingDeletions(other._pendingDeletions), _pendingInsertions(other._pendingInsertions),
      _pendingDeletionSet(other._pendingDeletionSet), _indexToEntityId(other._indexToEntityId),
      _entityIdToIndex(other._entityIdToIndex), _keepsWakeKeys(other._keepsWakeKeys),
      _wakeKeys(other._wakeKeys), _JSONRepresentationFunction(other._JSONRepresentationFunction),
      _setupFromJSONFunction(other._setupFromJSONFunction), _snapshotFunction(other._snapshotFunction),
      _classOperations(other._classOperations) {
    CountPendingWorkQueued();
    // Sized by the bytes in use, so spare capacity in the source is not carried over.
    _buffer = EntityBuffer::withCapacity(other._buffer.size());
    if (!other._buffer.empty()) {
        // Only a source that holds entities needs a known class; an empty one may still be
        // unbound.
        GAME_ASSERT(_classOperations && _classOperations->copy);
        _classOperations->copy(other._buffer.data(), _buffer.data(), other._buffer.size() / _entityByteSize);
        _buffer.setSize(other._buffer.size());
    }
}

EntityVectorV2::~EntityVectorV2() {
    CountContainerReset();
    // setEntityByteSize, which drops the class, insists on an empty buffer, so entities already
    // stored keep the operations needed to destroy them here.
    if (!_buffer.empty() && _classOperations)
        _classOperations->destroy(_buffer.data(), _buffer.size() / _classOperations->byteSize);
}

void EntityVectorV2::setEntityByteSize(uint64_t byteSize) {
    // Stored entities are found by multiples of this size, so changing it under them would
    // misplace all but the first.
    GAME_ASSERT_IN(_buffer.empty(), "Process::EntityVectorV2::setEntityByteSize");
    _entityByteSize = byteSize;
    // Whatever class was bound before no longer applies.
    _classOperations = nullptr;
}

void EntityVectorV2::turnOffEntityIds() {
    GAME_ASSERT_IN(_buffer.empty(), "Process::EntityVectorV2::turnOffEntityIds");
    _usesEntityIDs = false;
}

void EntityVectorV2::reserve(int count) {
    GAME_ASSERT_IN(count >= 0, "Process::EntityVectorV2::reserve");
    // Widened before multiplying, so 100,000 entities of 50,000 bytes give 5,000,000,000 instead
    // of overflowing an int. An unbound container gives 0 bytes and leaves the buffer alone.
    const uint64_t bytes = static_cast<uint64_t>(count) * _entityByteSize;
    if (bytes > _buffer.capacity()) {
        EntityBuffer grown = EntityBuffer::withCapacity(bytes);
        if (!_buffer.empty()) {
            GAME_ASSERT_IN(_classOperations != nullptr, "Process::EntityVectorV2::reserve");
            _classOperations->relocate(_buffer.data(), grown.data(), _buffer.size() / _entityByteSize);
            grown.setSize(_buffer.size());
        }
        // From here on, pointers and references into the old storage are invalid; indices and ids
        // still hold.
        _buffer = std::move(grown);
    }
    if (_keepsWakeKeys)
        for (std::vector<uint32_t>& keys : _wakeKeys)
            keys.reserve(static_cast<std::size_t>(count));
    if (!_usesEntityIDs) return;
    MakeRoomFor(_indexToEntityId, count);
    MakeRoomFor(_entityIdToIndex, count);
}

// Calling this again puts every key back to 0. The zero-size test comes first because size()
// asserts on an unbound container.
void EntityVectorV2::keepWakeKeys() {
    _keepsWakeKeys = true;
    // Every entity is due: nothing is known of them yet.
    for (std::vector<uint32_t>& keys : _wakeKeys)
        keys.assign(_entityByteSize == 0 ? 0 : static_cast<std::size_t>(size()), 0);
}

int EntityVectorV2::capacity() const {
    // Rounds down to whole entities: 100 bytes at 32 bytes each give 3.
    return _entityByteSize == 0 ? 0 : static_cast<int>(_buffer.capacity() / _entityByteSize);
}

void EntityVectorV2::queueInsertion(Insertion insertion) {
    // Whatever the insertion captures must stay valid until the queue is run.
    _pendingInsertions.push_back(std::move(insertion));
    CountPendingWorkQueued();
}

void EntityVectorV2::processPendingInsertions() {
    if (_pendingInsertions.empty()) return;
    // Must precede the swap, which empties the queue being counted. With 10 entities and 3
    // insertions it makes room for 13, so insertions that add one entity each need no further
    // growth.
    reserve(size() + static_cast<int>(_pendingInsertions.size()));
    // Taken out first: an insertion that queues another leaves it for the next pass instead of
    // invalidating the queue being run.
    std::vector<Insertion> queue;
    queue.swap(_pendingInsertions);
    for (Insertion& insertion : queue)
        insertion();
    queue.clear();
    // Hands the emptied vector's storage back for later queuing. If an insertion queued another,
    // the swap is skipped, since it would discard that new entry along with the local vector.
    if (_pendingInsertions.empty()) _pendingInsertions.swap(queue);
}

uint64_t EntityVectorV2::idOfEntityAtIndex(int index) const {
    GAME_ASSERT_IN(_usesEntityIDs, "Process::EntityVectorV2::idOfEntityAtIndex");
    const auto it = _indexToEntityId.find(index);
    GAME_ASSERT_IN(it != _indexToEntityId.end(), "Process::EntityVectorV2::idOfEntityAtIndex");
    return *it;
}

int EntityVectorV2::indexOfEntityWithId(uint64_t id) const {
    GAME_ASSERT_IN(_usesEntityIDs, "Process::EntityVectorV2::indexOfEntityWithId");
    const auto it = _entityIdToIndex.find(id);
    GAME_ASSERT_IN(it != _entityIdToIndex.end(), "Process::EntityVectorV2::indexOfEntityWithId");
    // Good only until a removal moves the entity to another index; keep the id for longer-lived
    // links.
    return it->second;
}

uint64_t EntityVectorV2::lastEntityId() const {
    GAME_ASSERT_IN(_usesEntityIDs, "Process::EntityVectorV2::lastEntityId");
    // Needs at least one entity. The result is not necessarily the highest id: with ids 1, 2, 3,
    // removing the first moves 3 into its place and leaves 2 last.
    const auto it = _indexToEntityId.find(size() - 1);
    GAME_ASSERT_IN(it != _indexToEntityId.end(), "Process::EntityVectorV2::lastEntityId");
    return *it;
}

bool EntityVectorV2::markEntityForDeletion(int index) {
    GAME_ASSERT_IN(index >= 0 && index < (int)size(), "Process::EntityVectorV2::markEntityForDeletion");
    // Without ids the bit is the whole mark.
    if (!_pendingDeletionSet.insert(index)) return false;
    // The id is recorded as well because marks are applied by id when ids are in use, and an id
    // stays right when the entity changes index.
    if (_usesEntityIDs) _pendingDeletions.insert(idOfEntityAtIndex(index));
    CountPendingWorkQueued();
    return true;
}

void EntityVectorV2::markEntityIDForDeletion(uint64_t entityId) {
    GAME_ASSERT_IN(_usesEntityIDs, "Process::EntityVectorV2::markEntityIDForDeletion");
    GAME_ASSERT_IN(_entityIdToIndex.find(entityId) != _entityIdToIndex.end(),
                   "Process::EntityVectorV2::markEntityIDForDeletion");
    // Only the id set takes this mark; the index bit is left as it was.
    _pendingDeletions.insert(entityId);
    CountPendingWorkQueued();
}

bool EntityVectorV2::entityIsMarkedForDeletion(uint64_t entityId) const {
    GAME_ASSERT_IN(_usesEntityIDs, "Process::EntityVectorV2::entityIsMarkedForDeletion");
    GAME_ASSERT_IN(_entityIdToIndex.find(entityId) != _entityIdToIndex.end(),
                   "Process::EntityVectorV2::entityIsMarkedForDeletion");
    // Sees marks made by index as well as by id, since both ways record the id.
    return _pendingDeletions.count(entityId) > 0;
}

void EntityVectorV2::moveMarksForImmediateRemoval(int deleteI, int lastIndex) {
    // Has to come first: cleared afterwards, it would wipe out the mark just moved into the hole.
    _pendingDeletionSet.erase(deleteI);
    // Removing index 2 of 10 entities moves index 9 into it, so a mark on 9 becomes a mark on 2.
    // Id marks need no such step, as the moved entity keeps its id.
    if (deleteI != lastIndex && _pendingDeletionSet.erase(lastIndex) > 0) _pendingDeletionSet.insert(deleteI);
}

JSONValue EntityVectorV2::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    if (!_JSONRepresentationFunction) return JSONValue();
    // Although this method is const, the writer behind the hook applies pending marks first, so
    // indices may differ afterwards.
    return _JSONRepresentationFunction(allocator, state);
}

void EntityVectorV2::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    // The entities read replace those there were.
    CountContainerReset();
    if (_setupFromJSONFunction) _setupFromJSONFunction(value, state);
}

std::unique_ptr<ContainerSnapshot> EntityVectorV2::snapshot(TreeGameState& state) {
    if (!_snapshotFunction) return nullptr;
    return _snapshotFunction(state);
}

} // namespace Process
