#pragma once
// The saved form of one entity container: whether it gives ids, every entity's record in index order
// and, with ids, the id of every index plus the id the container hands out next:
//
//     {"_usesEntityIDs": true, "_entities": [{...}, {...}], "_indexToEntityId": [3, 2], "_nextEntityId": 4}
//
// Element i of "_entities" and of "_indexToEntityId" describe the same entity, so ids come back with
// their entities and (type, id) links between entities stay valid across a save. The next id is saved
// so that ids of entities deleted before the save are never handed out again after a load.
//
// A file is outside input: a container record is checked whole before anything is read from it, and a
// record that fails the check leaves the container exactly as it was.
#include "container/ContainerSnapshot.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "container/PendingDeletions.h"
#include "serialization/JsonTextWriter.h"
#include "serialization/JsonValues.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Process {

inline constexpr const char* kUsesEntityIdsKey = "_usesEntityIDs";
inline constexpr const char* kEntitiesKey = "_entities";
inline constexpr const char* kIndexToEntityIdKey = "_indexToEntityId";
inline constexpr const char* kNextEntityIdKey = "_nextEntityId";

// Checks a container record against a container that gives ids (`containerUsesIds`) or not. Returns
// an empty text when the record can be read, otherwise what is wrong with it: a value of the wrong
// kind, an "_entities" element that is no object, a "_usesEntityIDs" that disagrees with the
// container, ids that are missing, fewer or more than the entities, repeated, 0 or the largest
// 64-bit value, or a next id that cannot be handed out.
std::string CheckContainerJSON(const JSONValue& value, bool containerUsesIds);

// The id a container that gives ids resumes with after reading a checked record: the larger of the
// id it would have handed out next (`currentNextId`), the saved next id and the largest id read + 1.
uint64_t NextEntityIdAfterReading(const JSONValue& value, uint64_t currentNextId);

// Checks `value` for `container` and, when it passes, replaces the container's content through its
// read hook. Returns the check's error text (the container is then unchanged). A container without a
// read hook is never saved, so its record is passed over with an empty text.
std::string ReadContainerJSON(EntityVectorV2& container, const JSONValue& value, TreeGameState& state);

// Checks every entity record of a container record with the strict check the container's class
// registered (WILDMERE_RECORD_CHECK): a value of the wrong kind or out of its range. Empty when every
// record passes or the class registered no check; run after CheckContainerJSON.
std::string CheckContainerRecords(const EntityVectorV2& container, const JSONValue& value);

// CheckContainerJSON, with a failed check logged as leaving the container unchanged. True when the
// record can be read. (Keeps the logging library out of every binder's translation unit.)
bool CheckContainerJSONOrLog(const JSONValue& value, bool containerUsesIds);

template <class T> void EntityVectorV2::setupForType() {
    setEntityByteSize(sizeof(T));
    _classOperations = OperationsOfClass<T>();
    _JSONRepresentationFunction = [this](JSONAllocator& allocator, TreeGameState& state) {
        return templatedJSONRepresentation<T>(allocator, state);
    };
    _setupFromJSONFunction = [this](const JSONValue& value, TreeGameState& state) {
        templatedSetupFromJSON<T>(value, state);
    };
    _snapshotFunction = [this](TreeGameState& state) { return templatedSnapshot<T>(state); };
}

// The copy of an entity that a snapshot keeps: the kind's own savedCopy when it has one (a record
// that depends on the world, settled now), else the entity as it is.
template <class T> T SavedCopyOf(T& entity, TreeGameState& state) {
    if constexpr (requires { entity.savedCopy(state); })
        return entity.savedCopy(state);
    else
        return entity;
}

// Writes the record of such a copy without the world: straight into the text when the kind can
// (writeSavedRecord), else through its record writer and the writer's scratch memory.
template <class T> void WriteSavedRecord(const T& copy, JsonTextWriter& out, TreeGameState& state) {
    if constexpr (requires { copy.writeSavedRecord(out); })
        copy.writeSavedRecord(out);
    else
        out.value(copy.JSONRepresentation(out.scratch(), state));
    out.releaseScratch();
}

// The snapshot of a container of T: copies of the entities in index order with their ids.
template <class T> class TypedContainerSnapshot final : public ContainerSnapshot {
  public:
    bool usesIds = false;
    uint64_t nextId = 0;
    std::vector<uint64_t> ids;
    std::vector<T> entities;

    void writeAroundRecords(JsonTextWriter& out, const std::function<void()>& records) const override {
        out.startObject();
        out.key(kUsesEntityIdsKey);
        out.boolean(usesIds);
        out.key(kEntitiesKey);
        out.startArray();
        records();
        out.endArray();
        if (usesIds) {
            out.key(kIndexToEntityIdKey);
            out.startArray();
            for (const uint64_t id : ids)
                out.uint64(id);
            out.endArray();
            out.key(kNextEntityIdKey);
            out.uint64(nextId);
        }
        out.endObject();
    }
    std::size_t recordCount() const override { return entities.size(); }
    void writeRecord(std::size_t i, JsonTextWriter& out, TreeGameState& state) const override {
        WriteSavedRecord(entities[i], out, state);
    }
};

template <class T>
std::unique_ptr<ContainerSnapshot> EntityVectorV2::templatedSnapshot(TreeGameState& state) {
    static_assert(std::is_copy_constructible_v<T>, "a saved kind must be copyable to be saved aside");
    // The same marks the writer applies, so the snapshot is what the next step sees.
    if (!_pendingDeletionSet.empty() || !_pendingDeletions.empty() || !_pendingInsertions.empty()) {
        processPendingDeletions<T>();
        processPendingInsertions();
    }
    auto snapshot = std::make_unique<TypedContainerSnapshot<T>>();
    const int count = size();
    snapshot->usesIds = _usesEntityIDs;
    snapshot->nextId = _nextEntityId;
    snapshot->entities.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        snapshot->entities.push_back(SavedCopyOf(at<T>(i), state));
    if (_usesEntityIDs) {
        GAME_ASSERT_IN(_indexToEntityId.size() == (std::size_t)size(),
                       "Process::EntityVectorV2::templatedSnapshot");
        snapshot->ids.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            snapshot->ids.push_back(idOfEntityAtIndex(i));
    }
    return snapshot;
}

template <class T>
JSONValue EntityVectorV2::templatedJSONRepresentation(JSONAllocator& allocator, TreeGameState& state) {
    // A save taken between the marking of entities and the end of the step would otherwise write
    // entities that are already gone; applying the marks here keeps the save what the next step sees.
    if (!_pendingDeletionSet.empty() || !_pendingDeletions.empty() || !_pendingInsertions.empty()) {
        processPendingDeletions<T>();
        processPendingInsertions();
    }

    const int count = size();
    JSONValue object(rapidjson::kObjectType);
    AddBoolMember(object, kUsesEntityIdsKey, _usesEntityIDs, allocator);

    JSONValue entities(rapidjson::kArrayType);
    entities.Reserve(static_cast<rapidjson::SizeType>(count), allocator);
    for (int i = 0; i < count; ++i) {
        JSONValue record = at<T>(i).JSONRepresentation(allocator, state);
        entities.PushBack(record, allocator);
    }
    AddMember(object, kEntitiesKey, std::move(entities), allocator);
    if (!_usesEntityIDs) return object;

    GAME_ASSERT_IN(_indexToEntityId.size() == (std::size_t)size(),
                   "Process::EntityVectorV2::templatedJSONRepresentation");
    JSONValue ids(rapidjson::kArrayType);
    ids.Reserve(static_cast<rapidjson::SizeType>(count), allocator);
    for (int i = 0; i < count; ++i)
        ids.PushBack(JSONValue(static_cast<uint64_t>(idOfEntityAtIndex(i))), allocator);
    AddMember(object, kIndexToEntityIdKey, std::move(ids), allocator);
    AddUInt64Member(object, kNextEntityIdKey, _nextEntityId, allocator);
    return object;
}

template <class T> void EntityVectorV2::templatedSetupFromJSON(const JSONValue& value, TreeGameState& state) {
    // Callers that want the reason call ReadContainerJSON; a record that reaches the hook unchecked
    // is still never read half-way.
    if (!CheckContainerJSONOrLog(value, _usesEntityIDs)) return;

    clear<T>();
    const JSONValue* records = FindMember(value, kEntitiesKey);
    const int count = records ? static_cast<int>(records->Size()) : 0;
    // The entities get room for half as many again, as growing one at a time would have left them: the
    // first additions after a load then find room, where a container filled to the brim would move
    // every entity it read on its first. The storage is empty here, so nothing moves; the id maps get
    // the room for what is read, and grow as they would have.
    const std::size_t room = (static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 2) * sizeof(T);
    GAME_ASSERT_IN(_buffer.empty(), "Process::EntityVectorV2::templatedSetupFromJSON");
    if (room > _buffer.capacity()) _buffer = EntityBuffer::withCapacity(room);
    reserve(count);

    if (_usesEntityIDs) {
        // The check guarantees one id per entity (the array may be absent only when there are none).
        const JSONValue* ids = FindMember(value, kIndexToEntityIdKey);
        for (int i = 0; i < count; ++i) {
            const uint64_t id = (*ids)[static_cast<rapidjson::SizeType>(i)].GetUint64();
            _indexToEntityId.set(i, id);
            _entityIdToIndex[id] = i;
        }
        _nextEntityId = NextEntityIdAfterReading(value, _nextEntityId);
    }

    // Ids stay off while the entities are appended: their ids are already mapped, and an addition
    // with ids on would draw a fresh one.
    struct IdsOffWhileAppending {
        bool& flag;
        bool saved;
        ~IdsOffWhileAppending() { flag = saved; }
    } idsOff{_usesEntityIDs, _usesEntityIDs};
    _usesEntityIDs = false;
    for (int i = 0; i < count; ++i) {
        addEntity<T>();
        at<T>(i).setupFromJSON((*records)[static_cast<rapidjson::SizeType>(i)], state);
    }
    _usesEntityIDs = idsOff.saved;
    if (_usesEntityIDs) {
        GAME_ASSERT_IN(_indexToEntityId.size() == (std::size_t)size(),
                       "Process::EntityVectorV2::templatedSetupFromJSON");
    }
}

} // namespace Process
