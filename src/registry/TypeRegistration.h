#pragma once
// One row of the registration table: everything a world's set-up decides for one EntityType value.
// The table itself (RegisterEntityTypes.cpp) has one row per value, in value order.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <array>
#include <stdexcept>
#include <vector>

struct ImDrawList;

namespace Process {

class Entity;
struct EntityInfo;
struct DrawState;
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

// The places in a frame where the renderer draws kinds, in frame order (back to front); kinds of one
// layer are drawn by rising order. The renderer's own steps (the sky and background before the first
// layer, the storm's light after the glow, the floating messages before the marks over the world) are
// not kinds. A kind drawn in several parts (water behind and in front of the plants, stones above and
// in the soil, the trees' leaves, branches and roots) names one layer per part and draws each part
// through its row's draw hook.
enum class DrawLayer : uint8_t {
    None,             // nothing draws the kind
    Weather,          // rain and snow, in front of the background
    WaterBack,        // the back of the water bodies
    OverWaterBack,    // over the back of the water
    WaterPreview,     // the water tool's preview of a new pond
    BehindTrees,      // stones above the ground and falling branches, behind the trees
    Foliage,          // the trees' leaves and the leaves falling from them
    Branches,         // the trees' branches
    OnBranches,       // on the tree branches
    HangingSeeds,     // the seeds hanging on the branches
    BehindWaterFront, // in front of the trees, behind the water's front and the ground
    WaterFront,       // the front of the water bodies
    GroundFill,       // the ground's body
    Underground,      // under the ground's face, shown with the underground view (else only highlighted)
    Soil,             // in the soil layer, shown with it (else only highlighted)
    SoilBands,        // the soil's bands over what lives in it
    GroundFace,       // the ground's steep faces, edge and grass
    OnGround,         // on the ground's face
    InFlight,         // seeds in flight and root sprouts
    Foreground,       // in front of the flying seeds
    Glow,             // additive light, each kind in its own blend section while it has entities
    OverWorld,        // marks over the world, after the floating messages
    Popups,           // the info popups' markers and boxes, over the marks
};
inline constexpr int kDrawLayerCount = static_cast<int>(DrawLayer::Popups) + 1;

// What the renderer tells a kind's own drawing about the part it is asked for.
struct DrawPass {
    DrawLayer layer = DrawLayer::None;
    // The player looks under the surface: the underground layer shows whole.
    bool undergroundView = false;
    // The soil and what lives in it show (the underground view, or a moment after the ground changed).
    bool soilShown = false;
};
// A kind's drawing of its part in `pass.layer`, for every entity of the kind at once. Called whether or
// not the layer shows; the hook reads the pass. Rows that share a hook (the tree species) have it
// called once per layer.
using DrawHook = void (*)(const DrawState&, ImDrawList*, const DrawPass&);
// A kind whose part in its layer is an interactive window over the world (the info popups' boxes,
// which answer clicks and write the interface's hover flags) rather than a drawing: it is handed the
// game state instead. Called in the same place of the layer a draw hook would be.
using WindowHook = void (*)(TreeGameState&, ImDrawList*, const DrawPass&);

// One layer a kind is drawn in, and its order among the layer's kinds.
struct DrawPart {
    DrawLayer layer = DrawLayer::None;
    int16_t order = 0;
};
// The most parts one kind is drawn in.
inline constexpr int kMaxDrawParts = 3;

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
// A fact of one entity of the kind, asked by parts of the game that cannot know its class.
using EntityTest = bool (*)(const Entity&);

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
    // The layers the kind is drawn in (the first drawPartCount), each with its order in the layer.
    std::array<DrawPart, kMaxDrawParts> drawParts{};
    int8_t drawPartCount = 0;
    // Null: each entity's own render, in index order (in the underground and soil layers while they
    // show, else only the highlighted ones). Kinds drawn in several parts have one.
    DrawHook drawHook = nullptr;
    WindowHook windowHook = nullptr;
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
    // The eraser takes it wherever the pointer hits its bounds; other kinds answer the eraser's click
    // themselves or let it pass.
    bool erasedWhereHit = false;
    // A click on it is not the player's click on an animal or a plant (the ground, trees, stones,
    // markers): it keeps the achievement for a level won without one.
    bool notAnimalOrPlant = false;
    // One of its entities at work below the surface (a digging vole or badger) opens the underground
    // view while its bounds are in view. Null: none ever does.
    EntityTest worksUnderground = nullptr;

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
    // Drawn in the layer at the order; a second call adds a second part (with `drawnBy`).
    constexpr TypeRegistration drawn(DrawLayer layer, int order) const {
        TypeRegistration row = *this;
        if (row.drawPartCount == kMaxDrawParts) throw std::logic_error("a kind is drawn in too many layers");
        row.drawParts[static_cast<std::size_t>(row.drawPartCount++)] =
            DrawPart{layer, static_cast<int16_t>(order)};
        return row;
    }
    constexpr TypeRegistration drawnBy(DrawHook hook) const {
        TypeRegistration row = *this;
        row.drawHook = hook;
        return row;
    }
    constexpr TypeRegistration shownBy(WindowHook hook) const {
        TypeRegistration row = *this;
        row.windowHook = hook;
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
    constexpr TypeRegistration erasedOnHit() const {
        TypeRegistration row = *this;
        row.erasedWhereHit = true;
        return row;
    }
    constexpr TypeRegistration notAnimalOrPlantClick() const {
        TypeRegistration row = *this;
        row.notAnimalOrPlant = true;
        return row;
    }
    constexpr TypeRegistration opensGroundWhen(EntityTest atWorkBelow) const {
        TypeRegistration row = *this;
        row.worksUnderground = atWorkBelow;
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
// The rows drawn in a layer, by rising order (ties by value); of rows sharing a draw hook only the
// first.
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
// The row's click facts; false for values outside the table.
bool ErasedWhereHit(EntityType type);
bool IsAnimalOrPlantClick(EntityType type);
// The rows whose entities can open the underground view, in value order.
const std::vector<const TypeRegistration*>& RowsWorkingUnderground();
// The distinct after-load hooks in table order.
const std::vector<AfterLoadHook>& AfterLoadHooks();

} // namespace Process
