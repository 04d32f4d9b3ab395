#pragma once
// One row of the registration table: everything a world's set-up decides for one EntityType value.
// The table itself (RegisterEntityTypes.cpp) has one row per value, in value order.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <vector>

namespace Process {

struct EntityInfo;
struct TreeGameState;
class GameWorld;
struct TypeRegistration;

// What makes the value's record: its class's builder, or the do-nothing builder.
enum class RecordKind : uint8_t { Class, Default };
// How the value's container is bound: not at all, to a class with its save hooks, or by size alone
// (such a container is never saved).
enum class Storage : uint8_t { Unbound, Bound, SizeOnly };
// The second registration pass runs right after the first, on the same world.
enum class Pass : uint8_t { First, Second };

// The places in a frame where the renderer draws whole kinds, in frame order (back to front). The
// steps between them (sky, water, trees, the ground's fill and face, the storm's light) are the
// renderer's own.
enum class DrawLayer : uint8_t {
    None,             // the renderer draws the kind itself, or nothing draws it
    OverWaterBack,    // over the back of the water, under the water-body preview
    OnBranches,       // on the tree branches, under the tree seeds
    BehindWaterFront, // in front of the trees, behind the water's front and the ground
    Underground,      // under the ground's face, shown with the underground view (else only highlighted)
    Soil,             // in the soil layer, shown with it (else only highlighted)
    OnGround,         // on the ground's face, behind the flying seeds
    Foreground,       // in front of the flying seeds
    Glow,             // additive light, each kind in its own blend section while it has entities
    OverWorld,        // marks over the world, after the floating messages
};
inline constexpr int kDrawLayerCount = static_cast<int>(DrawLayer::OverWorld) + 1;

// How TreeGameState::countEntitiesInRange counts a kind in a stretch of the world.
enum class HabitatCount : uint8_t {
    Unlocked,       // the unlocked count wherever they are (for plants, the number alive)
    ByPosition,     // one by one where they stand
    ByWaterOverlap, // the water bodies that overlap the stretch
    ByHabitatRange, // the unlocked count when the kind's habitat overlaps the stretch, else none
};

using InfoSource = EntityInfo* (*)(TreeGameState&, EntityType);
using SpawnPointer = bool (*)(TreeGameState&, bool, const vec2&, float);
// Work a kind needs once a world has been read, after the descriptions' counters are back. Rows that
// share a hook (the tree species) have it called once per load.
using AfterLoadHook = void (*)(TreeGameState&);

// Where a tree tool's click lands: the species, the tree and the branch (ids in their containers), the
// offset along the branch, the nearest point on it and the pressed point.
struct BranchClick {
    EntityType species = EntityType::None;
    uint64_t treeId = 0;
    uint64_t branchId = 0;
    float offset = 0.0f;
    vec2 pointOnBranch{0.0f, 0.0f};
    vec2 pressPoint{0.0f, 0.0f};
};
// What a kind or tool does when the player uses it on a branch (light it, set beetles on it, grow on
// it); each pays and refuses for itself. True when something was done.
using BranchClickHook = bool (*)(TreeGameState&, const BranchClick&);
// Raises or lowers the terrain at an inner key frame of the ground, pressed at a world point; the
// tool's own price and texts.
using TerrainEditHook = void (*)(TreeGameState&, EntityType tool, int32_t keyFrame, vec2 pressPoint);

struct RegistrationContext {
    TreeGameState& state;
    GameWorld& world;
};
// Binds the row's container to its class and builds the class record; an instance of a template over
// the class (registry/BindClass.h). Null while the kind's class is not built yet.
using ClassBinder = void (*)(RegistrationContext&, const TypeRegistration&);

struct TypeRegistration {
    EntityType type = EntityType{0};
    RecordKind record = RecordKind::Default;
    Storage storage = Storage::Unbound;
    bool idsOff = false;
    // The ground and the water-body preview: every new world starts with one of each.
    bool startsWithOne = false;
    Pass pass = Pass::First;
    // Null: the builder's own default description.
    InfoSource info = nullptr;
    // Null: the type has no spawn operation.
    SpawnPointer spawn = nullptr;
    ClassBinder bind = nullptr;
    DrawLayer drawLayer = DrawLayer::None;
    // Kinds of one layer are drawn by rising order.
    int16_t drawOrder = 0;
    // Drawn with anti-aliased fill off (flat shapes whose seams would otherwise show).
    bool plainFillOn = false;
    // The hit test offers a point to kinds by falling priority; 0 is never offered one.
    int16_t hitPriority = 0;
    HabitatCount habitatCount = HabitatCount::Unlocked;
    // The statistic that reports the kind's reproduction per year (None: no statistic does).
    StatisticType reproductionStatistic = StatisticType::None;
    AfterLoadHook afterLoad = nullptr;
    // The kind's or tool's action on a branch of a tree (null: the tree does not offer it the click).
    BranchClickHook branchClick = nullptr;
    // The ground tool's edit of the terrain (null: the tool shows its pointer and does nothing).
    TerrainEditHook terrainEdit = nullptr;

    constexpr TypeRegistration sizeOnly() const {
        TypeRegistration row = *this;
        row.storage = Storage::SizeOnly;
        return row;
    }
    constexpr TypeRegistration withoutIds() const {
        TypeRegistration row = *this;
        row.idsOff = true;
        return row;
    }
    constexpr TypeRegistration withOneAtStart() const {
        TypeRegistration row = *this;
        row.startsWithOne = true;
        return row;
    }
    constexpr TypeRegistration inSecondPass() const {
        TypeRegistration row = *this;
        row.pass = Pass::Second;
        return row;
    }
    constexpr TypeRegistration drawn(DrawLayer layer, int order) const {
        TypeRegistration row = *this;
        row.drawLayer = layer;
        row.drawOrder = static_cast<int16_t>(order);
        return row;
    }
    constexpr TypeRegistration plainFill() const {
        TypeRegistration row = *this;
        row.plainFillOn = true;
        return row;
    }
    constexpr TypeRegistration hitTested(int priority) const {
        TypeRegistration row = *this;
        row.hitPriority = static_cast<int16_t>(priority);
        return row;
    }
    constexpr TypeRegistration counted(HabitatCount how) const {
        TypeRegistration row = *this;
        row.habitatCount = how;
        return row;
    }
    constexpr TypeRegistration reproductionIn(StatisticType statistic) const {
        TypeRegistration row = *this;
        row.reproductionStatistic = statistic;
        return row;
    }
    constexpr TypeRegistration afterLoading(AfterLoadHook hook) const {
        TypeRegistration row = *this;
        row.afterLoad = hook;
        return row;
    }
    constexpr TypeRegistration actsOnBranches(BranchClickHook hook) const {
        TypeRegistration row = *this;
        row.branchClick = hook;
        return row;
    }
    constexpr TypeRegistration editsTerrain(TerrainEditHook hook) const {
        TypeRegistration row = *this;
        row.terrainEdit = hook;
        return row;
    }
    // The row wants a class that is not bound yet.
    constexpr bool awaitsClass() const {
        return bind == nullptr && (record == RecordKind::Class || storage != Storage::Unbound);
    }
};

// The table, one row per value 0 … 133 in value order.
const std::vector<TypeRegistration>& RegistrationTable();

// The values whose class is not bound yet: they keep a do-nothing record (carrying their own
// description where they have one) and an unbound container until their class is registered.
std::vector<EntityType> UnboundEntityTypes();

// Views of the table, each built once on first use (the table never changes during a run).
// The rows drawn in a layer, by rising order (ties by value).
const std::vector<const TypeRegistration*>& RowsDrawnIn(DrawLayer layer);
// Every hit-tested value, by falling priority (ties by value).
const std::vector<EntityType>& HitTestOrder();
// Unlocked for values outside the table.
HabitatCount HabitatCountOf(EntityType type);
// The kind whose reproduction per year the statistic reports, or None.
EntityType KindReproducingIn(StatisticType statistic);
// The row's click hooks; null for values outside the table.
BranchClickHook BranchClickHookOf(EntityType type);
TerrainEditHook TerrainEditHookOf(EntityType type);
// The distinct after-load hooks in table order.
const std::vector<AfterLoadHook>& AfterLoadHooks();

} // namespace Process
