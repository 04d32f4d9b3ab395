/*
 * Shared helpers for entity kinds: they turn (type, id) pairs into entities or containers, mark
 * entities for removal, work out awards, and answer questions asked while drawing. Lookups pass
 * the same range test before a type is used as an index, so a bad pair gives null. Removal by
 * eraser and by predator both run through one marking function, which also adjusts the kind's
 * counters. A prey's price must therefore be read before it is marked. The drawing helpers only
 * read the draw state, while hiding an entity is encoded in its bounds.
 */
#include "entities/AnimalKit.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "UserSettings.h"
#include "base/Log.h"
#include "entities/mammals/Squirrel.h"
#include "model/Entity.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityNames.h"
#include "view/DrawState.h"

#include <algorithm>
#include <cmath>

namespace Process {

// ---------------------------------------------------------------------------------------------------
// (type, id) references
// ---------------------------------------------------------------------------------------------------

bool CanNameEntity(EntityType type, uint64_t id) {
    // Ids start above 0 here, and the lower bound on the value keeps callers from indexing with a
    // negative number.
    const int value = ToInt(type);
    return id != 0 && type != EntityType::None && value > 0 && value < kEntityTypeSlotCount;
}

namespace {

// The record that stands behind the pair, when it can name an entity and the world has a container for
// its kind.
EntityTypeRecord* ReferencedRecord(GameWorld& world, EntityType type, uint64_t id) {
    if (!CanNameEntity(type, id)) return nullptr;
    std::vector<EntityTypeRecord>& records = world.entityTypeRecords();
    // The slot count limits the enum, not this table, which may be shorter: with 10 records, type
    // value 10 must stop here.
    if (ToInt(type) >= static_cast<int>(records.size())) return nullptr;
    EntityTypeRecord& record = records[static_cast<std::size_t>(ToInt(type))];
    // Testing the lookup function here lets FindLiving call it without a check of its own.
    if (record.hasNoContainer || !record.findEntity) return nullptr;
    return &record;
}

} // namespace

Entity* FindLiving(GameWorld& world, EntityType type, uint64_t id) {
    EntityTypeRecord* record = ReferencedRecord(world, type, id);
    return record != nullptr ? record->findEntity(id) : nullptr;
}

Entity* FindLiving(TreeGameState& state, EntityType type, uint64_t id) {
    return FindLiving(state.world, type, id);
}

// The id is only tested for being non-zero, never looked up, so a container coming back does not
// mean the entity still lives in it.
EntityVectorV2* ReferencedContainer(GameWorld& world, EntityType type, uint64_t id) {
    if (!CanNameEntity(type, id) || ToInt(type) >= static_cast<int>(world.entities.size())) return nullptr;
    EntityVectorV2& container = world.untypedContainer(type);
    return container.entityByteSize() > 0 ? &container : nullptr;
}

// Both halves of the pair are the caller's own variables and are cleared together on failure. An
// entirely empty pair returns false silently; a half-empty one, such as None with id 5, fails the
// lookup, is logged and is cleared.
bool KeepLivingReference(TreeGameState& state, EntityType& type, uint64_t& id,
                         std::initializer_list<EntityType> kinds, const char* what) {
    if (type == EntityType::None && id == 0) return false;
    // An empty list of kinds accepts every kind.
    const bool expectedKind =
        kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), type) != kinds.end();
    if (expectedKind && FindLiving(state, type, id) != nullptr) return true;
    // Logged before the clearing below, since the message prints the old type and id.
    LOG_ERROR("Dropped the saved {:s} ({:s}, id {:d}): {:s}", what, EntityTypeToString(type), id,
              expectedKind ? "no such entity lives in the world" : "that kind cannot be one");
    type = EntityType::None;
    id = 0;
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Removal
// ---------------------------------------------------------------------------------------------------

bool MarkForRemoval(TreeGameState& state, EntityType type, Entity& entity) {
    EntityTypeRecord& record = state.entityTypeRecord(type);
    // A refused removal returns before the counters, so an entity that was not newly marked does
    // not lower them.
    if (!record.removeEntity || !record.removeEntity(&entity, false)) return false;
    if (record.info != nullptr) {
        record.info->dynamicInfo.unlockedCount -= 1;
        record.info->maxEntityCount -= 1;
        LOG_DEBUG("Removed a {:s}; {:d} introduced now", EntityTypeToString(type),
                  record.info->dynamicInfo.unlockedCount);
    }
    return true;
}

EraserClick ClickWithEraser(TreeGameState& state, EntityType type, Entity& entity) {
    if (!state.isEraserSelected()) return EraserClick::NotHeld;
    return MarkForRemoval(state, type, entity) ? EraserClick::Removed : EraserClick::AlreadyMarked;
}

// The result tells whether the eraser takes the click, not whether anything was marked; with
// testOnly the entity is left untouched.
bool EraserOnlyClick(TreeGameState& state, EntityType type, Entity& entity, bool testOnly) {
    if (!state.isEraserSelected()) return false;
    if (!testOnly) MarkForRemoval(state, type, entity);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Awards
// ---------------------------------------------------------------------------------------------------

int32_t ClickAward(int32_t base, const UserSettings& settings) {
    // The higher level is tested first because the two do not stack: with both, a base of 3 gives
    // 12, not 6 or 24.
    if (settings.hasEvolution(Evolution::MoreBPPerClickLevel2)) return base * 4;
    if (settings.hasEvolution(Evolution::MoreBPPerClick)) return base * 2;
    return base;
}

int32_t HuntingAward(int32_t preyWorth, float extraPoints, const UserSettings& settings) {
    // The fraction is cut off before doubling: worth 10 plus 2.7 becomes 12, then 24, where
    // doubling first would give 25.
    const auto award = static_cast<int32_t>(static_cast<float>(preyWorth) + extraPoints);
    return settings.hasEvolution(Evolution::MorePointsFromHunting) ? award * 2 : award;
}

int32_t EggAward(int32_t base, const UserSettings& settings) {
    return settings.hasEvolution(Evolution::MorePointsFromEggs) ? base * 2 : base;
}

int32_t NectarAward(int32_t base, const UserSettings& settings) {
    return settings.hasEvolution(Evolution::MorePointsFromNectar) ? base * 2 : base;
}

PreyTaken TakePrey(TreeGameState& state, EntityType preyType, Entity& prey, float extraPoints) {
    // A kind without info has worth 0, leaving the extra points as the whole basis of the award.
    const EntityInfo* info = state.entityTypeRecord(preyType).info;
    // The worth is the price before this prey's counters fall.
    const int32_t worth = info != nullptr ? info->currentCost(state.settings.evolutions) : 0;
    PreyTaken result;
    // A squirrel lets its seed fly before it goes, whoever took it.
    if (preyType == EntityType::Squirrel && state.world.untypedContainer(preyType).holdsClass<Squirrel>())
        static_cast<Squirrel&>(prey).taken(state);
    result.taken = MarkForRemoval(state, preyType, prey);
    // The award is worked out only once the mark succeeded, so a refused prey earns nothing
    // through this line.
    if (result.taken) result.award = HuntingAward(worth, extraPoints, state.settings);
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------

bool ContainerHolds(const EntityVectorV2& container, const void* address) {
    const uint64_t stride = container.entityByteSize();
    // A zero stride would also divide by zero in the remainder below.
    if (stride == 0) return false;
    auto& buffer = const_cast<EntityVectorV2&>(container);
    const auto* begin = reinterpret_cast<const std::byte*>(buffer.rawBegin());
    const auto* end = begin + static_cast<uint64_t>(container.size()) * stride;
    const auto* at = static_cast<const std::byte*>(address);
    // Compared as integers: pointers into different objects have no order of their own.
    const auto a = reinterpret_cast<std::uintptr_t>(at);
    const auto b = reinterpret_cast<std::uintptr_t>(begin);
    const auto e = reinterpret_cast<std::uintptr_t>(end);
    // The address must be the start of an element, and the end is excluded. With begin 1000,
    // stride 48 and 3 entities, 1048 passes, 1060 lies inside an entity and 1144 is one past the
    // last. Testing a >= b first keeps the unsigned subtraction from wrapping.
    return a >= b && a < e && (a - b) % stride == 0;
}

EntityVectorV2& DrawnContainer(const DrawState& state, EntityType type) {
    return state.world.untypedContainer(type);
}

vec2 MovePreviewOffset(const DrawState& state, EntityType type, uint64_t id, vec2 position) {
    // Id 0 is ruled out first, otherwise it would match a moving id of 0.
    if (id == 0 || state.movingEntityId != id || state.movingEntityType != type) return vec2(0.0f, 0.0f);
    // Added to the position, this lands on the pointer: position (3, 4) with the pointer at (10,
    // 6) gives (7, 2).
    return state.pointerWorldPosition - position;
}

bool IsHovered(const DrawState& state, EntityType type, uint64_t id) {
    return id != 0 && state.hoveredType == type && state.hoveredId == id;
}

DrawnEntity DrawnEntityOf(const DrawState& state, EntityType type, uint64_t id, vec2 position) {
    DrawnEntity drawn;
    drawn.id = id;
    drawn.moveOffset = MovePreviewOffset(state, type, id, position);
    drawn.hovered = IsHovered(state, type, id);
    return drawn;
}

bool BoundsOnScreen(const DrawState& state, vec2 boundsMin, vec2 boundsMax) {
    return state.isRectOnScreen(boundsMin, boundsMax);
}

bool IsHidden(const Entity& entity) {
    // Exact float comparison works because Hide copies the position itself. Moving the entity
    // afterwards without its bounds makes it count as shown again.
    return entity.boundsMin == entity.position && entity.boundsMax == entity.position;
}

void Hide(Entity& entity) {
    entity.boundsMin = entity.position;
    entity.boundsMax = entity.position;
}

// ---------------------------------------------------------------------------------------------------
// Parameter blocks
// ---------------------------------------------------------------------------------------------------

EntityInfo AnimalInfo(EntityType type, std::initializer_list<EntityAttribute> attributes, float cost,
                      bool movable) {
    EntityInfo info;
    info.type = type;
    // Copied into the info, because the initializer list's storage does not outlive the caller's
    // expression.
    info.attributes.assign(attributes.begin(), attributes.end());
    info.cost = cost;
    info.canBeMoved = movable;
    return info;
}

} // namespace Process
