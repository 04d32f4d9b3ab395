#pragma once
// The world a save holds: its random generator and settings, its clock, weather and camera, the
// player's balance points, the world statistics and achievement bits, and every entity, in one
// container per EntityType value beside one type record and one description pointer per value.
//
// The type records that set-up builds hold the world's address, so a world is set up in its final
// place (the game state's `world`, replaced by move assignment first) and never moved or copied after:
// moving a set-up world is fatal.
// The containers sit in one array made with the world; moving the world hands the array over without
// moving the containers, whose save hooks hold their own addresses.
#include "GameWorldSettings.h"
#include "base/Assert.h"
#include "base/MathTypes.h"
#include "container/EntityRange.h"
#include "container/EntityVectorV2.h"
#include "model/Achievement.h"
#include "model/EntityInfo.h"
#include "model/EntityStats.h"
#include "model/EntityType.h"
#include "parameters/Random.h"
#include "registry/EntityTypeRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace Process {

struct TreeGameState;
class Ground;

class GameWorld {
    // Set by setup. Declared first so that a move checks it before any other member moves; the world
    // moved into is fresh again, whatever it was before.
    struct SetUpMark {
        bool value = false;
        SetUpMark() = default;
        SetUpMark(const SetUpMark&) = delete;
        SetUpMark& operator=(const SetUpMark&) = delete;
        SetUpMark(SetUpMark&& other) noexcept { other.checkMovable(); }
        SetUpMark& operator=(SetUpMark&& other) noexcept {
            other.checkMovable();
            value = false;
            return *this;
        }
        void checkMovable() const;
    };
    SetUpMark _setUp;

  public:
    Random random;
    GameWorldSettings settings;
    bool hasClickedOnAnimalOrPlant = false;
    // Balance-point history per type; an entry is made on first use.
    std::unordered_map<EntityType, EntityStats> entityStats;
    // No kind's year window of gains starts with a gain older than this (−infinity: not known), so the
    // step's trim of the windows reads the kinds' histories, scattered over the heap, only when a gain
    // may have turned a year old. Taken by every walk of the trim, lowered by every gain recorded
    // (AddToYearWindow), and put back to unknown when the history is read; code that adds to a window
    // another way puts it back too. Not saved.
    float bpWindowOldestGain = -std::numeric_limits<float>::infinity();
    int32_t stonesWest = 0;
    int32_t stonesEast = 0;
    float maxGeneratedWaterEdge = std::numeric_limits<float>::lowest();
    float minGeneratedWaterEdge = std::numeric_limits<float>::max();
    // −1 until the background is first drawn, which then chooses both.
    float mountainsBaseNoiseOffset1 = -1.0f;
    float mountainsBaseNoiseOffset2 = -1.0f;
    bool hasShownWelcomeMessage = false;
    std::unordered_map<StatisticType, int32_t> statistics;
    bool disableTutorial = false;
    // Not saved: the species being placed and the tool in use, as indices into the parameter lists.
    int32_t selectedSpeciesIndex = -1;
    int32_t selectedToolIndex = -1;
    int32_t unlockedChunksWest = 1;
    int32_t unlockedChunksEast = 1;
    int32_t balancePoints = 0;
    float targetT = 0.0f;
    // Not saved: what the frames' advances added to targetT has lost to rounding. Far into a game the
    // clock's floats are coarser than a frame's advance at speed 1 (past about 2^19 s, a sixtieth of a
    // second rounds to nothing), and without the carry the target would stand still and the world with
    // it; with it, the target keeps the speed on average.
    float targetTCarry = 0.0f;
    float t = 0.0f;
    bool hasShownVictoryPopup = false;
    uint64_t frameNumber = 0;
    vec2 cameraCenter{0.0f, 0.0f};
    float rawCameraScale = 1.0f;
    float cameraScale = 1.0f;
    float perceivedCameraScale = 1.0f;
    vec2 windVelocity{0.0f, 0.0f};
    vec2 windVelocityNoiseOffset{0.0f, 0.0f};
    float windAmount = 0.0f;
    float precipicationNoiseOffset = 0.0f;
    float precipitation = 0.0f;
    float lastRainDropT = 0.0f;
    float lastSnowflakeT = 0.0f;
    // −1: no storm has run yet / none is under way.
    float stormStartT = -1.0f;
    float stormEndT = -1.0f;
    // The changing part of every description, copied in before the world is written and back after
    // it is read: the descriptions themselves belong to the parameters and outlive every world.
    std::unordered_map<EntityType, DynamicEntityInfo> _dynamicEntityInfo;
    std::vector<EntityTypeRecord> _entityTypeRecords;
    // One container per type value, made with the world and never resized.
    std::vector<EntityVectorV2> entities;
    // The ground's class, for ground()'s look without the class's declaration.
    const EntityClassOperations* _groundOperations = nullptr;
    Ground& checkedGround();
    std::vector<EntityInfo*> _entityInfos;
    std::array<bool, ACH_COUNT> _achievements{};

    GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;
    GameWorld(GameWorld&&) = default;
    GameWorld& operator=(GameWorld&&) = default;
    ~GameWorld() = default;

    // Prepares the world in its final place: starting balance points, a fresh weather pattern, the
    // registration of every entity type, and the description table with its per-world counters reset.
    void setup(TreeGameState& state);
    bool isSetUp() const { return _setUp.value; }

    // Sets the bit and reports it to the platform, except in a world with unlimited balance points
    // unless `force` is set. Reports every time it is called.
    void registerAchievement(const TreeGameState& state, int achievement, bool force);
    bool hasAchievement(int achievement) const { return _achievements[achievement]; }
    // Every bit but the three that the main menu's background world can still earn.
    void unlockAllAchievements();

    int32_t statisticValue(const TreeGameState& state, StatisticType type) const;

    // Copies every description's changing part into `_dynamicEntityInfo` before the world is written.
    void saveEntityInfoStatistics(TreeGameState& state);
    // The fix-up after a read: every description saved with the world gets its changing part back.
    void restoreEntityInfoStatistics(TreeGameState& state);

    // The world's one ground: the last entity of the Ground container (set-up adds it). Inline with one
    // look at the container, since the step asks hundreds of times; the checked way, fatal when the
    // container holds no ground, is taken only when that look fails.
    Ground& ground() {
        if (std::byte* bytes = untypedContainer(EntityType::Ground).lastBytesIfClass(_groundOperations))
            return *reinterpret_cast<Ground*>(bytes);
        return checkedGround();
    }
    const Ground& ground() const { return const_cast<GameWorld*>(this)->ground(); }

    std::vector<EntityInfo*>& entityInfos() { return _entityInfos; }
    const std::vector<EntityInfo*>& entityInfos() const { return _entityInfos; }
    std::vector<EntityTypeRecord>& entityTypeRecords() { return _entityTypeRecords; }

    // ---- Entities by type value ----------------------------------------------------------------
    // The container of a type value, for what needs no class: sizes, ids, marks, binding, saving.
    // Inline: the step asks for containers tens of thousands of times.
    EntityVectorV2& untypedContainer(EntityType type) {
        // The value's place in bytes against the array's length in bytes: the same check as the value
        // against the count (a negative value is out of range as an unsigned one), without dividing.
        const std::size_t offset =
            static_cast<std::size_t>(static_cast<uint32_t>(ToInt(type))) * sizeof(EntityVectorV2);
        auto* const first = reinterpret_cast<std::byte*>(entities.data());
        GAME_ASSERT(offset < static_cast<std::size_t>(
                                 reinterpret_cast<std::byte*>(entities.data() + entities.size()) - first));
        return *reinterpret_cast<EntityVectorV2*>(first + offset);
    }
    const EntityVectorV2& untypedContainer(EntityType type) const {
        return const_cast<GameWorld*>(this)->untypedContainer(type);
    }
    // The container of a type value read as T. T must be the very class the value holds (another
    // class of the same size is fatal too). An unbound container passes; using it is fatal anyway.
    template <class T> [[gnu::always_inline]] inline EntityVectorV2& container(EntityType type);
    template <class T> const EntityVectorV2& container(EntityType type) const {
        return const_cast<GameWorld*>(this)->container<T>(type);
    }
    // A typed view over the same container, with the same check.
    template <class T> EntityRange<T> entityVector(EntityType type) {
        return EntityRange<T>(container<T>(type));
    }
    // The entity of a type value with the id, read as T (checked as above); null once it is gone.
    template <class T> T* find(EntityType type, uint64_t id) {
        return container<T>(type).template findEntity<T>(id);
    }
    template <class T> const T* find(EntityType type, uint64_t id) const {
        return const_cast<GameWorld*>(this)->find<T>(type, id);
    }
    // The same for an id known to be in use: a missing entity is fatal.
    template <class T> T& get(EntityType type, uint64_t id) {
        return container<T>(type).template entityWithId<T>(id);
    }
    template <class T> const T& get(EntityType type, uint64_t id) const {
        return const_cast<GameWorld*>(this)->get<T>(type, id);
    }
    const std::vector<EntityTypeRecord>& entityTypeRecords() const { return _entityTypeRecords; }
};

// Inline in every caller: a call would cost more than the two checks.
template <class T> [[gnu::always_inline]] inline EntityVectorV2& GameWorld::container(EntityType type) {
    EntityVectorV2& vector = untypedContainer(type);
    GAME_ASSERT(vector.entityByteSize() == 0 || vector.holdsClass<T>());
    return vector;
}

} // namespace Process
