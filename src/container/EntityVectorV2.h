#pragma once
// The container of every entity of one EntityType: the entities of one class lie by value, back to
// back, in one aligned buffer. The container itself does not know that class; every operation that
// needs it is a member template over it, and binding captures the few class operations (relocate,
// copy, destroy) the untyped parts need. Entities get ids from 1 that are never handed out again, and
// both id maps follow every move, so (type, id) links between entities stay valid while indices and
// addresses change.
//
// Removal closes the hole with the last entity. While a container is walked nothing is added to it or
// removed from it at once: entities are marked and the marks are applied afterwards in one pass.
//
// This header only declares. The member templates live in container/EntityVectorAccess.h (access and
// additions), container/EntityVectorDeletion.h and container/PendingDeletions.h (removal), and
// container/EntityVectorJson.h (binding with the save hooks), which only the binders and the save
// code include.
#include "base/Assert.h"
#include "base/JSONTypes.h"
#include "container/EntityBuffer.h"
#include "container/EntityClassOperations.h"
#include "container/EntityIdMaps.h"
#include "container/MarkedIndices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Process {

class TreeGameState;
class ContainerSnapshot;

class EntityVectorV2 {
  public:
    using JSONWriteHook = std::function<JSONValue(JSONAllocator&, TreeGameState&)>;
    using JSONReadHook = std::function<void(const JSONValue&, TreeGameState&)>;
    using SnapshotHook = std::function<std::unique_ptr<ContainerSnapshot>(TreeGameState&)>;
    using Insertion = std::function<void()>;

    EntityVectorV2();
    // Copies every entity through its class. The JSON hooks are copied as they are, so they still
    // write and read the source: a copy is a short-lived snapshot, never saved or loaded.
    EntityVectorV2(const EntityVectorV2& other);
    EntityVectorV2& operator=(const EntityVectorV2&) = delete;
    // A bound container lives where it was bound (its hooks hold its address), so it never moves.
    EntityVectorV2(EntityVectorV2&&) = delete;
    EntityVectorV2& operator=(EntityVectorV2&&) = delete;
    // Destroys the entities still in it.
    ~EntityVectorV2();

    // ---- Binding (only while empty) ------------------------------------------------------------
    // Binds to T and installs the hooks that save and load the whole container (defined with the
    // save templates in container/EntityVectorJson.h, included only where classes are bound).
    template <class T> void setupForType();
    // Binds to T for a container that is never saved.
    template <class T> void setupForTypeWithoutJSON();
    // Sets the element size alone; the class is then learnt from the first addition.
    void setEntityByteSize(uint64_t byteSize);
    void turnOffEntityIds();
    // Makes room for `count` entities in the buffer and, with ids, in both id maps.
    void reserve(int count);

    // ---- Size and state ------------------------------------------------------------------------
    // Inline: the step asks for sizes thousands of times, so the count is kept beside the storage
    // rather than divided out of its byte count each time. That the two agree (and that the storage
    // holds whole entities only) is an invariant the checker verifies, not something to test on every
    // call.
    int size() const {
        GAME_ASSERT_IN(_entityByteSize > 0, "Process::EntityVectorV2::size");
        return _entityCount;
    }
    bool empty() const { return _buffer.empty(); }
    // The last entity's bytes when the container is bound to the class of `operations` and holds one,
    // else null: a single look for a caller that cannot name the class where it asks.
    std::byte* lastBytesIfClass(const EntityClassOperations* operations) {
        return _classOperations == operations && !_buffer.empty()
                   ? _buffer.data() + _buffer.size() - _entityByteSize
                   : nullptr;
    }
    // Whole entities the current storage holds; 0 while unbound.
    int capacity() const;
    bool usesEntityIds() const { return _usesEntityIDs; }
    uint64_t entityByteSize() const { return _entityByteSize; }
    uint64_t nextEntityId() const { return _nextEntityId; }
    bool hasJSONHooks() const { return static_cast<bool>(_JSONRepresentationFunction); }
    const IndexToEntityIdMap& indexToEntityIdMap() const { return _indexToEntityId; }
    const EntityIdToIndexMap& entityIdToIndexMap() const { return _entityIdToIndex; }
    // The id at an index, or 0 (no entity's id) outside the entities or without ids: one read, for
    // holders of an index that check it still names the entity they mean.
    uint64_t idAtIndexOrZero(int index) const { return _indexToEntityId.idOrZero(index); }
    const std::unordered_set<uint64_t>& pendingDeletionIds() const { return _pendingDeletions; }
    const MarkedIndices& pendingDeletionIndexSet() const { return _pendingDeletionSet; }
    std::size_t pendingInsertionCount() const { return _pendingInsertions.size(); }

    // ---- Typed access (T must be the bound class itself: another class of the same size is fatal) --
    // Whether T is the class the container holds. A container bound by size alone holds its class
    // from the first addition on; before that any class of that size passes. Unbound: none.
    template <class T> bool holdsClass() const;
    // The operations of the class the container holds; null before it holds one.
    const EntityClassOperations* classOperations() const { return _classOperations; }
    // The storage's first byte, for class-free walks that step by entityByteSize().
    std::byte* rawBegin() { return _buffer.data(); }
    template <class T> T& operator[](int i);
    template <class T> T& at(int i);
    template <class T> T* begin();
    template <class T> T* end();
    template <class T> T& last();
    template <class T> int indexOfEntity(const T& entity) const;
    template <class T> uint64_t idOfEntity(const T& entity) const;
    // For ids known to be in use; a missing id is fatal.
    template <class T> T& entityWithId(uint64_t id);
    // For stored links: null once the entity is gone.
    template <class T> T* findEntity(uint64_t id);
    template <class T> int CountEntitiesInXRange(float minX, float maxX);

    // ---- Wake keys -----------------------------------------------------------------------------
    // Numbers per entity that move with it (0 for an entity just added), for a kind whose update
    // pass reads these compact lists to pass over the entities with nothing to do yet instead of
    // touching each one (the step it wakes in, say). There are kWakeKeyLanes of them per entity, each
    // lane a list of its own, so a pass reads only the lanes it needs. What the numbers mean is the
    // kind's own; the container only keeps them beside their entity through additions, removals,
    // clearing and loading. Off until asked for.
    static constexpr int kWakeKeyLanes = 2;
    void keepWakeKeys();
    bool keepsWakeKeys() const { return _keepsWakeKeys; }
    // One entry per entity while kept; valid until the next addition or removal.
    const uint32_t* wakeKeys(int lane = 0) const { return _wakeKeys[static_cast<std::size_t>(lane)].data(); }
    // Does nothing while the keys are not kept.
    void setWakeKey(int index, uint32_t key, int lane = 0) {
        if (!_keepsWakeKeys) return;
        std::vector<uint32_t>& keys = _wakeKeys[static_cast<std::size_t>(lane)];
        GAME_ASSERT_IN(index >= 0 && static_cast<std::size_t>(index) < keys.size(),
                       "Process::EntityVectorV2::setWakeKey");
        keys[static_cast<std::size_t>(index)] = key;
    }

    // ---- Adding --------------------------------------------------------------------------------
    // Builds a T from the arguments at the end. May move every entity of the container.
    template <class T, class... Args> T& addEntity(Args&&... args);
    // Defers an addition until processPendingInsertions (for containers walked while they spawn).
    void queueInsertion(Insertion insertion);
    // Reserves once for the whole queue, then runs it in queuing order and empties it.
    void processPendingInsertions();

    // ---- Ids and marks -------------------------------------------------------------------------
    uint64_t idOfEntityAtIndex(int index) const;
    int indexOfEntityWithId(uint64_t id) const;
    uint64_t lastEntityId() const;
    // True when the mark is new. The entity stays fully present until the marks are applied.
    bool markEntityForDeletion(int index);
    template <class T> bool markEntityForDeletion(T& entity);
    void markEntityIDForDeletion(uint64_t entityId);
    bool entityIsMarkedForDeletion(uint64_t entityId) const;

    // ---- Removal -------------------------------------------------------------------------------
    // Removes at once; the last entity moves into the hole and keeps its id (and its marks).
    template <class T> void deleteEntityWithIdAndIndex(uint64_t entityId, int deleteI);
    template <class T> void deleteEntityAtIndex(int index);
    template <class T> void deleteEntity(T* entity);
    template <class T> void deleteEntityWithId(uint64_t entityId);
    // Destroys the last entity; nothing else moves and the capacity stays.
    template <class T> void popBack();
    // Destroys every entity and drops every id, mark and queued insertion. The id counter, the
    // binding and the storage stay.
    template <class T> void clear();
    // Applies every mark in one pass: by id in the id set's order, or without ids from the largest
    // marked index down. Survivors keep their ids; `indexChanges` (optional) records the moves.
    template <class T> void processPendingDeletions(EntityIndexChanges* indexChanges = nullptr);

    // ---- Saving and loading --------------------------------------------------------------------
    // A null value for a container without hooks, which is then left out of a save.
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const;
    // Does nothing for a container without hooks.
    void setupFromJSON(const JSONValue& value, TreeGameState& state);
    // A copy of what the record would hold now, which writes that record later on any thread while
    // the container goes on changing (container/ContainerSnapshot.h). Applies the marks first, like
    // the writer. Null for a container without hooks.
    std::unique_ptr<ContainerSnapshot> snapshot(TreeGameState& state);
    // The class-typed writer and reader the hooks call; they live with the save code.
    template <class T> JSONValue templatedJSONRepresentation(JSONAllocator& allocator, TreeGameState& state);
    template <class T> void templatedSetupFromJSON(const JSONValue& value, TreeGameState& state);
    template <class T> std::unique_ptr<ContainerSnapshot> templatedSnapshot(TreeGameState& state);

  private:
    friend std::string VerifyEntityVectorInvariants(const EntityVectorV2& vector);

    // Fatal unless holdsClass<T>(); `function` names the caller in the report.
    template <class T> void checkClass(const char* function) const;
    template <class T> T& element(int i) {
        return *detail::EntityAt<T>(_buffer.data(), static_cast<std::size_t>(i));
    }
    // Moves the last entity into deleteI (unless deleteI is the last) and destroys the last slot.
    template <class T> void swapRemove(int deleteI, int lastIndex);
    // Keeps the marks exact across an immediate removal: the removed entity's mark goes, the moved
    // entity's mark follows it into the hole.
    void moveMarksForImmediateRemoval(int deleteI, int lastIndex);

    bool _usesEntityIDs = true;
    uint64_t _entityByteSize = 0;
    EntityBuffer _buffer;
    // The entities in _buffer: its byte count over the entity size, kept with every change of it.
    int _entityCount = 0;
    uint64_t _nextEntityId = 1;
    std::unordered_set<uint64_t> _pendingDeletions;
    std::vector<Insertion> _pendingInsertions;
    MarkedIndices _pendingDeletionSet;
    IndexToEntityIdMap _indexToEntityId;
    EntityIdToIndexMap _entityIdToIndex;
    bool _keepsWakeKeys = false;
    std::array<std::vector<uint32_t>, kWakeKeyLanes> _wakeKeys;
    JSONWriteHook _JSONRepresentationFunction;
    JSONReadHook _setupFromJSONFunction;
    SnapshotHook _snapshotFunction;
    // How to relocate, copy and destroy the bound class; null until the class is known.
    const EntityClassOperations* _classOperations = nullptr;
};

} // namespace Process
