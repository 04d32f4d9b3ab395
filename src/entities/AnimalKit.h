#pragma once
// What every animal family shares, whatever it walks, swims or flies on: safe vector helpers, the one
// checked lookup of a (type, id) reference and its after-load check, the eraser's and the hunters'
// removal with its counters, the balance-point awards with the player's evolutions, the yearly allowance
// of automatic activities, the turning rule of ground walkers, and the small drawing rules (the move
// tool's preview, the hover tint, culling, hidden animals). A kind calls these instead of repeating them,
// so a rule mended here is mended for every animal.
//
// Entities refer to each other by (EntityType, id) only. A reference of type None or id 0 names no
// entity; it is never looked up.
#include "base/MathTypes.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "model/EntityInfo.h"
#include "model/EntityType.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace Process {

class Entity;
class GameWorld;
struct DrawState;
struct TreeGameState;
struct UserSettings;

// ---------------------------------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------------------------------

// These and the small rules below are inline: every animal asks them at every step, several times, and
// a call costs more than the answer.

inline constexpr float kNormalizeEpsilon = 1e-6f;
// The unit vector along v; (0, 0) when v is shorter than `epsilon` (or not finite), never NaN.
inline vec2 SafeNormalize(vec2 v, float epsilon = kNormalizeEpsilon) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A NaN length fails the comparison too, so a vector with a NaN in it gives (0, 0) as well.
    if (!(length >= epsilon) || !std::isfinite(length)) return vec2(0.0f, 0.0f);
    return v / length;
}
// The heading of an animal that steers by its last movement: the unit step from `lastPos` to `position`
// becomes `forward`, but a step too small to give a direction keeps the old one; `lastPos` then takes
// the position.
inline void FollowHeading(vec2& forward, vec2& lastPos, vec2 position) {
    if (position != lastPos) {
        const vec2 heading = SafeNormalize(position - lastPos);
        if (heading != vec2(0.0f, 0.0f)) forward = heading;
    }
    lastPos = position;
}

// ---------------------------------------------------------------------------------------------------
// (type, id) references
// ---------------------------------------------------------------------------------------------------

// Whether the pair can name an entity at all: a type with a slot in the table, not None, and an id.
bool CanNameEntity(EntityType type, uint64_t id);

// The living entity the pair names, through its kind's type record; null for None, id 0, a value
// outside the table, a kind without a container, or an id no longer in use. An entity marked for
// deletion is still found until the pending deletions run.
Entity* FindLiving(TreeGameState& state, EntityType type, uint64_t id);
Entity* FindLiving(GameWorld& world, EntityType type, uint64_t id);

// The container the pair's type stands for, when the pair can name an entity and the world has it.
EntityVectorV2* ReferencedContainer(GameWorld& world, EntityType type, uint64_t id);

// The same lookup as class T: also null when the kind's container does not hold T (a saved reference
// may name any kind), so the result is always safe to use as a T.
template <class T> T* FindLivingAs(GameWorld& world, EntityType type, uint64_t id) {
    EntityVectorV2* container = ReferencedContainer(world, type, id);
    if (container == nullptr || !container->holdsClass<T>()) return nullptr;
    return container->findEntity<T>(id);
}

// The after-load check of a saved reference: keeps it, and answers true, when it names a living entity
// of one of `kinds` (any kind when the list is empty). Otherwise the pair becomes (None, 0): a reference
// to no living entity, or to a kind that is not expected there, is dropped and logged (`what` names the
// reference in the log line), never followed. A pair that named nothing stays (None, 0) silently.
bool KeepLivingReference(TreeGameState& state, EntityType& type, uint64_t& id,
                         std::initializer_list<EntityType> kinds, const char* what);

// ---------------------------------------------------------------------------------------------------
// Removal: the eraser, hunters, anything that takes an animal away
// ---------------------------------------------------------------------------------------------------

// Marks the entity, of kind `type`, for deferred deletion through its kind's record. Only a new mark
// lowers the kind's unlocked count and its count of living entities by one, and only a new mark answers
// true: whoever removes pays or is paid only then, so an entity marked twice in one step (by the eraser
// and a hunter, or two hunters) is counted and paid once.
bool MarkForRemoval(TreeGameState& state, EntityType type, Entity& entity);

enum class EraserClick {
    NotHeld,       // the eraser is not the tool in hand: the kind's own click action follows
    Removed,       // marked now, the kind's counters lowered
    AlreadyMarked, // marked before: counted off no second time (whether its own click follows is the kind's)
};
// The eraser's part of an animal's click, once its hit test passed and the click is not a test.
EraserClick ClickWithEraser(TreeGameState& state, EntityType type, Entity& entity);

// The whole click of a kind that only the eraser acts on, once its hit test passed: false (the click
// goes on to what lies below) while the eraser is not held; else true, removing the entity unless
// `testOnly`.
bool EraserOnlyClick(TreeGameState& state, EntityType type, Entity& entity, bool testOnly);

// ---------------------------------------------------------------------------------------------------
// Awards
// ---------------------------------------------------------------------------------------------------

// A reward earned by a click: ×4 with MoreBPPerClickLevel2, else ×2 with MoreBPPerClick.
int32_t ClickAward(int32_t base, const UserSettings& settings);
// A hunt: the prey's worth plus the hunter's extra points, truncated, doubled with MorePointsFromHunting.
int32_t HuntingAward(int32_t preyWorth, float extraPoints, const UserSettings& settings);
// Eggs doubled with MorePointsFromEggs, nectar with MorePointsFromNectar.
int32_t EggAward(int32_t base, const UserSettings& settings);
int32_t NectarAward(int32_t base, const UserSettings& settings);

// A prey taken by a hunter: its kind's current price is read before the counters fall, then the prey is
// marked for removal. A prey that carries something lets it go first (a squirrel's seed flies). `taken`
// is false (and the award 0) when someone marked it first.
struct PreyTaken {
    bool taken = false;
    int32_t award = 0;
};
PreyTaken TakePrey(TreeGameState& state, EntityType preyType, Entity& prey, float extraPoints);

// ---------------------------------------------------------------------------------------------------
// Automatic activities: a yearly allowance the player buys per kind
// ---------------------------------------------------------------------------------------------------

inline bool HasAutoActivityLeft(const EntityInfo& info) {
    return info.dynamicInfo.autoAbilitiesTriggeredThisYear < info.dynamicInfo.autoAbilitiesPerYear;
}
// Takes one act of the allowance: true (and counted) while some is left, false otherwise.
inline bool UseAutoActivity(EntityInfo& info) {
    if (!HasAutoActivityLeft(info)) return false;
    info.dynamicInfo.autoAbilitiesTriggeredThisYear += 1;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Ground walkers: turning
// ---------------------------------------------------------------------------------------------------

// Turns come at most this often (world seconds).
inline constexpr float kMinTurnInterval = 0.5f;

// Past the kind's habitat edge on the side it faces (east while facing east, west while facing west).
inline bool BeyondHabitatEdge(const EntityInfo& info, float facing, float x) {
    return (facing > 0.0f && x > info.dynamicInfo.habitatEdgeEast) ||
           (facing < 0.0f && x < info.dynamicInfo.habitatEdgeWest);
}
// Whether the walker meets a steep step in this step that it was not on in the previous one; keeps
// `steepNow` in `wasOnSteep` for the next step. Call it every step, also when no turn may come.
inline bool NewlySteep(bool steepNow, bool& wasOnSteep) {
    const bool newly = steepNow && !wasOnSteep;
    wasOnSteep = steepNow;
    return newly;
}
// A wanted turn happens only when more than kMinTurnInterval passed since the last one; then the time
// is taken. A turn wanted sooner is dropped, not delayed.
inline bool TakeTurnSlot(float t, float& lastTurnT) {
    if (!(t - lastTurnT > kMinTurnInterval)) return false;
    lastTurnT = t;
    return true;
}
// The whole rule: beyond the edge it faces, or a steep step newly met, and the slot is free.
inline bool GroundWalkerTurns(const EntityInfo& info, float facing, float x, bool newlySteep, float t,
                              float& lastTurnT) {
    if (!BeyondHabitatEdge(info, facing, x) && !newlySteep) return false;
    return TakeTurnSlot(t, lastTurnT);
}

// ---------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------

// The translucent white a hovered animal is drawn over with once more.
inline constexpr uint32_t kHoverTint = 0x14FFFFFF;

// Whether `address` is one of the container's entities (a free-standing specimen, such as the
// interface's picture of a kind, is not).
bool ContainerHolds(const EntityVectorV2& container, const void* address);

// The id of the entity in the container of its kind, or 0 when it is not one of the container's.
template <class T> uint64_t IdIfContained(EntityVectorV2& container, const T& entity) {
    if (!container.holdsClass<T>() || !ContainerHolds(container, &entity)) return 0;
    return container.idOfEntity<T>(entity);
}

// How this frame draws an entity: its id (0 for one outside any container, which then is never hovered
// nor moved), the offset of the move tool's preview and whether it is hovered.
struct DrawnEntity {
    uint64_t id = 0;
    vec2 moveOffset{0.0f, 0.0f};
    bool hovered = false;
};
DrawnEntity DrawnEntityOf(const DrawState& state, EntityType type, uint64_t id, vec2 position);
// The drawn world's container of the kind.
EntityVectorV2& DrawnContainer(const DrawState& state, EntityType type);
template <class T> DrawnEntity DrawnEntityOf(const DrawState& state, EntityType type, const T& entity) {
    return DrawnEntityOf(state, type, IdIfContained<T>(DrawnContainer(state, type), entity), entity.position);
}

// While the move tool drags the entity (type and id), it is drawn at the pointer: the offset from its
// position; (0, 0) otherwise and for id 0.
vec2 MovePreviewOffset(const DrawState& state, EntityType type, uint64_t id, vec2 position);
bool IsHovered(const DrawState& state, EntityType type, uint64_t id);
// Culling by bounds: drawn only when the bounds overlap the view.
bool BoundsOnScreen(const DrawState& state, vec2 boundsMin, vec2 boundsMax);

// A hidden animal (underground, away for the season) has both bounds at its position: it is not drawn
// and no click hits it.
bool IsHidden(const Entity& entity);
void Hide(Entity& entity);

// ---------------------------------------------------------------------------------------------------
// Parameter blocks
// ---------------------------------------------------------------------------------------------------

// The description an animal block starts from: every common default, the kind's type, attributes and
// price, and whether the move tool may carry it. Requirements and automatic activities follow in the
// block's constructor.
EntityInfo AnimalInfo(EntityType type, std::initializer_list<EntityAttribute> attributes, float cost,
                      bool movable = true);

} // namespace Process
