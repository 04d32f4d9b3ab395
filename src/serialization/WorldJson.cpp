#include "serialization/WorldJson.h"

#include "entities/trees/Tree.h"
#include "entities/trees/TreeJson.h"

#include "SimulationStep.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "container/EntityVectorJson.h"
#include "serialization/EntityInfoJson.h"
#include "serialization/EntityNames.h"
#include "serialization/EntityStatsJson.h"
#include "serialization/JsonValues.h"
#include "serialization/NameTable.h"
#include "serialization/PairJson.h"
#include "serialization/RecordDescription.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Process {

namespace {

// ---------------------------------------------------------------------------------------------------
// Name tables of the world settings
// ---------------------------------------------------------------------------------------------------

const NameTable<4>& BackgroundTypeTable() {
    static const NameTable<4> table({"None", "Trees", "Mountains", "Count"});
    return table;
}

const NameTable<5>& ResourceAmountTable() {
    static const NameTable<5> table({"None", "Few", "Several", "Lots", "Count"});
    return table;
}

// ---------------------------------------------------------------------------------------------------
// The plain members of the world, in the order the record holds them
// ---------------------------------------------------------------------------------------------------

// Between "settings" and "entityStats".
const RecordDescription<GameWorld>& PlayerMembers() {
    static const auto record = RecordDescription<GameWorld>().value("hasClickedOnAnimalOrPlant",
                                                                    &GameWorld::hasClickedOnAnimalOrPlant);
    return record;
}

// Between "entityStats" and "statistics".
const RecordDescription<GameWorld>& GenerationMembers() {
    static const auto record = RecordDescription<GameWorld>()
                                   .value("stonesWest", &GameWorld::stonesWest)
                                   .value("stonesEast", &GameWorld::stonesEast)
                                   .value("maxGeneratedWaterEdge", &GameWorld::maxGeneratedWaterEdge)
                                   .value("minGeneratedWaterEdge", &GameWorld::minGeneratedWaterEdge)
                                   .value("mountainsBaseNoiseOffset1", &GameWorld::mountainsBaseNoiseOffset1)
                                   .value("mountainsBaseNoiseOffset2", &GameWorld::mountainsBaseNoiseOffset2)
                                   .value("hasShownWelcomeMessage", &GameWorld::hasShownWelcomeMessage);
    return record;
}

// Between "statistics" and "_dynamicEntityInfo".
const RecordDescription<GameWorld>& RunningMembers() {
    static const auto record = RecordDescription<GameWorld>()
                                   .value("disableTutorial", &GameWorld::disableTutorial)
                                   .value("unlockedChunksWest", &GameWorld::unlockedChunksWest)
                                   .value("unlockedChunksEast", &GameWorld::unlockedChunksEast)
                                   .value("balancePoints", &GameWorld::balancePoints)
                                   .value("targetT", &GameWorld::targetT)
                                   .value("t", &GameWorld::t)
                                   .value("hasShownVictoryPopup", &GameWorld::hasShownVictoryPopup)
                                   .value("frameNumber", &GameWorld::frameNumber)
                                   .value("cameraCenter", &GameWorld::cameraCenter)
                                   .value("rawCameraScale", &GameWorld::rawCameraScale)
                                   .value("cameraScale", &GameWorld::cameraScale)
                                   .value("perceivedCameraScale", &GameWorld::perceivedCameraScale)
                                   .value("windVelocity", &GameWorld::windVelocity)
                                   .value("windVelocityNoiseOffset", &GameWorld::windVelocityNoiseOffset)
                                   .value("windAmount", &GameWorld::windAmount)
                                   .value("precipicationNoiseOffset", &GameWorld::precipicationNoiseOffset)
                                   .value("precipitation", &GameWorld::precipitation)
                                   .value("lastRainDropT", &GameWorld::lastRainDropT)
                                   .value("lastSnowflakeT", &GameWorld::lastSnowflakeT)
                                   .value("stormStartT", &GameWorld::stormStartT)
                                   .value("stormEndT", &GameWorld::stormEndT);
    return record;
}

const RecordDescription<GameWorldSettings>& SettingsRecord() {
    static const auto record =
        RecordDescription<GameWorldSettings>()
            .name("bgType", &GameWorldSettings::bgType, BackgroundTypeToString, BackgroundTypeFromString)
            .value("bgOffset", &GameWorldSettings::bgOffset)
            .object("groundNoise", &GameWorldSettings::groundNoise)
            .value("hasWaterLevel", &GameWorldSettings::hasWaterLevel)
            .value("treesNeverDieOfOldAge", &GameWorldSettings::treesNeverDieOfOldAge)
            .value("infiniteBp", &GameWorldSettings::infiniteBp)
            .value("ignoreHabitatNeeds", &GameWorldSettings::ignoreHabitatNeeds)
            .name("surfaceStoneAmount", &GameWorldSettings::surfaceStoneAmount, ResourceAmountToString,
                  ResourceAmountFromString)
            .name("undergroundStoneAmount", &GameWorldSettings::undergroundStoneAmount,
                  ResourceAmountToString, ResourceAmountFromString)
            .name("groundwaterAmount", &GameWorldSettings::groundwaterAmount, ResourceAmountToString,
                  ResourceAmountFromString);
    return record;
}

// ---------------------------------------------------------------------------------------------------
// Checking a record before anything is read from it
// ---------------------------------------------------------------------------------------------------

// Every element of the array under `key` must be [name, value] with a value that `valueIsUsable`
// accepts (`valueKind` names it in the error).
template <class Check>
std::string CheckPairs(const JSONValue& object, const char* key, const char* valueKind, Check valueIsUsable) {
    const JSONValue* array = FindMember(object, key);
    if (!array) return {};
    if (!array->IsArray()) return fmt::format("\"{}\" is not an array", key);
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const auto pair = ReadNamedPair((*array)[i]);
        if (!pair) return fmt::format("element {} of \"{}\" is not a [name, value] pair", i, key);
        if (!valueIsUsable(*pair->value)) {
            return fmt::format("element {} of \"{}\" ({}) holds no {}", i, key, pair->name, valueKind);
        }
    }
    return {};
}

std::string CheckRandom(const JSONValue& object) {
    const JSONValue* random = FindMember(object, "random");
    if (!random) return {};
    if (!random->IsObject()) return "\"random\" is not an object";
    for (const char* key : {"_seed", "_state"}) {
        const JSONValue* number = FindMember(*random, key);
        if (number && !number->IsUint64())
            return fmt::format("\"random\" member \"{}\" is not a whole number from 0", key);
    }
    return {};
}

// The container named by a pair of "entities", or null when that name has no saved container.
const EntityVectorV2* SavedContainerNamed(const GameWorld& world, std::string_view name) {
    const int32_t index = ToInt(EntityTypeFromString(name));
    if (index <= 0 || index >= static_cast<int32_t>(world.entities.size())) return nullptr;
    const EntityVectorV2& container = world.untypedContainer(static_cast<EntityType>(index));
    return container.hasJSONHooks() ? &container : nullptr;
}

std::string CheckContainers(const GameWorld& world, const JSONValue& object) {
    std::string error =
        CheckPairs(object, "entities", "container record", [](const JSONValue&) { return true; });
    if (!error.empty()) return error;
    const JSONValue* pairs = FindMember(object, "entities");
    if (!pairs) return {};
    for (const JSONValue& element : pairs->GetArray()) {
        const NamedPair pair = *ReadNamedPair(element);
        const EntityVectorV2* container = SavedContainerNamed(world, pair.name);
        if (!container) continue; // names no saved container: passed over when read
        error = CheckContainerJSON(*pair.value, container->usesEntityIds());
        if (error.empty()) error = CheckContainerRecords(*container, *pair.value);
        if (!error.empty()) return fmt::format("container \"{}\": {}", pair.name, error);
        if (HoldsTrees(*container)) error = CheckTreeContainerJSON(*pair.value);
        if (!error.empty()) return fmt::format("container \"{}\": {}", pair.name, error);
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// World settings
// ---------------------------------------------------------------------------------------------------

const char* BackgroundTypeToString(BackgroundType type) {
    return BackgroundTypeTable().name(static_cast<int32_t>(type));
}
BackgroundType BackgroundTypeFromString(std::string_view name) {
    return static_cast<BackgroundType>(BackgroundTypeTable().value(name));
}
const char* ResourceAmountToString(ResourceAmount amount) {
    return ResourceAmountTable().name(static_cast<int32_t>(amount));
}
ResourceAmount ResourceAmountFromString(std::string_view name) {
    return static_cast<ResourceAmount>(ResourceAmountTable().value(name));
}

JSONValue GameWorldSettingsToJSON(const GameWorldSettings& settings, JSONAllocator& allocator) {
    return SettingsRecord().write(settings, allocator);
}

void GameWorldSettingsFromJSON(const JSONValue& value, GameWorldSettings& settings) {
    SettingsRecord().read(value, settings);
}

// ---------------------------------------------------------------------------------------------------
// The world record
// ---------------------------------------------------------------------------------------------------

JSONValue GameWorldMembersToJSON(GameWorld& world, JSONAllocator& allocator, TreeGameState& state) {
    // A save between marking and the end of a step must not keep entities that are already gone;
    // the type records apply the marks the way the step does, kind by kind in type order.
    for (EntityTypeRecord& record : world.entityTypeRecords()) {
        if (record.processPendingDeletions) record.processPendingDeletions();
    }
    world.saveEntityInfoStatistics(state);

    JSONValue object(rapidjson::kObjectType);
    AddMember(object, "random", RandomToJSON(world.random, allocator), allocator);
    AddMember(object, "settings", GameWorldSettingsToJSON(world.settings, allocator), allocator);
    PlayerMembers().writeInto(world, object, allocator);
    AddNamedPairs(
        object, "entityStats", world.entityStats, EntityTypeToString,
        [&](const EntityStats& stats) { return EntityStatsToJSON(stats, allocator); }, allocator);
    GenerationMembers().writeInto(world, object, allocator);
    AddNamedPairs(
        object, "statistics", world.statistics, StatisticTypeToString,
        [](int32_t count) { return JSONValue(count); }, allocator);
    RunningMembers().writeInto(world, object, allocator);
    AddNamedPairs(
        object, "_dynamicEntityInfo", world._dynamicEntityInfo, EntityTypeToString,
        [&](const DynamicEntityInfo& info) { return DynamicEntityInfoToJSON(info, allocator); }, allocator);
    return object;
}

bool IsContainerSaved(const EntityVectorV2& container) {
    return !container.empty() || (container.usesEntityIds() && container.nextEntityId() > 1);
}

JSONValue GameWorldToJSON(GameWorld& world, JSONAllocator& allocator, TreeGameState& state) {
    JSONValue object = GameWorldMembersToJSON(world, allocator, state);
    JSONValue containers(rapidjson::kArrayType);
    for (std::size_t i = 0; i < world.entities.size(); ++i) {
        const EntityVectorV2& container = world.untypedContainer(static_cast<EntityType>(i));
        if (!IsContainerSaved(container)) continue;
        JSONValue record = container.JSONRepresentation(allocator, state);
        if (record.IsNull()) continue; // never saved
        containers.PushBack(MakeNamedPair(EntityTypeToString(ToEntityType(static_cast<int32_t>(i))),
                                          std::move(record), allocator),
                            allocator);
    }
    AddMember(object, "entities", std::move(containers), allocator);
    return object;
}

std::string CheckGameWorldJSON(const GameWorld& world, const JSONValue& value) {
    if (!value.IsObject()) return "the world record is not an object";
    auto isObject = [](const JSONValue& v) { return v.IsObject(); };
    auto isInt = [](const JSONValue& v) { return v.IsInt(); };
    const std::string checks[] = {
        CheckRandom(value),
        FindMember(value, "settings") && !FindMember(value, "settings")->IsObject()
            ? "\"settings\" is not an object"
            : std::string(),
        PlayerMembers().check(value),
        CheckPairs(value, "entityStats", "balance-point history object", isObject),
        GenerationMembers().check(value),
        CheckPairs(value, "statistics", "32-bit whole number", isInt),
        RunningMembers().check(value),
        CheckPairs(value, "_dynamicEntityInfo", "description object", isObject),
        CheckContainers(world, value),
    };
    for (const std::string& error : checks) {
        if (!error.empty()) return error;
    }
    return {};
}

namespace {

// A world's clock, camera and storm as a file gives them, brought back where the game can run on:
// a clock that never runs backwards nor owes more than a frame, a camera over the unlocked world at
// a zoom the wheel can reach, a storm that ends within its longest span.
void BringClockAndCameraIntoRange(GameWorld& world, const TreeGameState& state) {
    // What bounds it: nothing in the game stops its clock, so the limit lies far past any play (1e9 s is
    // 1.8 years without a pause at speed 18; the clock runs on coarser past 2^23 s, but runs), and below
    // where the calendar's whole years (time over a year of at least a second) leave a 32-bit count.
    constexpr float kMaxWorldTime = 1.0e9f;
    const float step = state.stepLength;
    auto warn = [](const char* what, double was, double now) {
        LOG_WARN("The saved world's {} was {}; using {}", what, was, now);
    };
    if (!(world.t >= 0.0f && world.t <= kMaxWorldTime)) {
        const double fromSteps = static_cast<double>(world.frameNumber) * step;
        const float t = fromSteps <= kMaxWorldTime ? static_cast<float>(fromSteps) : 0.0f;
        warn("time", world.t, t);
        world.t = t;
    }
    // Each step sets the time from the step count: a count that disagrees with the time would make the
    // next step jump the clock (and the frame owe every step in between). The time is what the calendar
    // and every record's times go by, so the count follows it.
    // The step writes the time as the float product of the two, which far into a game rounds by more
    // than a step: that product is the count's own time too.
    const bool countGivesTime = static_cast<float>(world.frameNumber) * step == world.t ||
                                std::fabs(static_cast<double>(world.frameNumber) * step - world.t) <= step;
    if (step > 0.0f && !countGivesTime) {
        const auto frames = static_cast<uint64_t>(std::llround(static_cast<double>(world.t) / step));
        warn("step count", static_cast<double>(world.frameNumber), static_cast<double>(frames));
        world.frameNumber = frames;
    }
    // A save is made between frames, after their steps ran: the time still owed is less than a step.
    const float latestTarget = world.t + step;
    if (!(world.targetT >= world.t - step && world.targetT <= latestTarget)) {
        const float target =
            std::isnan(world.targetT) ? world.t : std::clamp(world.targetT, world.t, latestTarget);
        warn("target time", world.targetT, target);
        world.targetT = target;
    }
    if (world.stormEndT != -1.0f) {
        const float longest = std::max(state.parameters.game.storm.durationSpan.y, 0.0f) + 60.0f;
        if (!(world.stormEndT >= world.t - longest && world.stormEndT <= world.t + longest &&
              world.stormStartT <= world.stormEndT && world.stormStartT >= world.stormEndT - longest)) {
            warn("storm end", world.stormEndT, -1.0);
            world.stormEndT = -1.0f;
            world.stormStartT = 0.0f;
        }
    }

    // Above what the game buys (MostChunksPerSide: 1,125 a side of the standard 800-unit chunks).
    constexpr int32_t kMaxUnlockedChunks = 10000;
    world.unlockedChunksWest = std::clamp(world.unlockedChunksWest, 0, kMaxUnlockedChunks);
    world.unlockedChunksEast = std::clamp(world.unlockedChunksEast, 0, kMaxUnlockedChunks);
    const float chunk = state.parameters.game.chunkWidth;
    const vec2 lo(-static_cast<float>(world.unlockedChunksWest + 1) * chunk, -1.0e5f);
    const vec2 hi(static_cast<float>(world.unlockedChunksEast + 1) * chunk, 1.0e5f);
    if (!(glm::all(glm::greaterThanEqual(world.cameraCenter, lo)) &&
          glm::all(glm::lessThanEqual(world.cameraCenter, hi)))) {
        const vec2 was = world.cameraCenter;
        world.cameraCenter = glm::isnan(was) != glm::bvec2(false) ? vec2(0.0f) : glm::clamp(was, lo, hi);
        LOG_WARN("The saved world's camera was at ({}, {}); moved to ({}, {})", was.x, was.y,
                 world.cameraCenter.x, world.cameraCenter.y);
    }
    const float minScale = 1.0f / (16.0f * state.settings.uiScale);
    const float maxScale = 16.0f / state.settings.uiScale;
    if (!(world.rawCameraScale >= minScale && world.rawCameraScale <= maxScale)) {
        const float scale =
            std::isnan(world.rawCameraScale) ? 1.0f : std::clamp(world.rawCameraScale, minScale, maxScale);
        warn("camera scale", world.rawCameraScale, scale);
        world.rawCameraScale = scale;
    }
}

} // namespace

std::string GameWorldFromJSON(GameWorld& world, const JSONValue& value, TreeGameState& state) {
    // The branches a tree's check reads aside are the ones its read would make again.
    const CheckedBranchesKept branchesKept;
    if (std::string error = CheckGameWorldJSON(world, value); !error.empty()) return error;
    ReadCheckedGameWorldJSON(world, value, state);
    return {};
}

void ReadCheckedGameWorldJSON(GameWorld& world, const JSONValue& value, TreeGameState& state) {

    if (const JSONValue* random = FindMember(value, "random"))
        world.random = RandomFromJSON(*random, world.random);
    if (const JSONValue* settings = FindMember(value, "settings"))
        GameWorldSettingsFromJSON(*settings, world.settings);
    PlayerMembers().read(value, world);
    if (const JSONValue* pairs = FindArray(value, "entityStats"))
        world.entityStats.reserve(world.entityStats.size() + pairs->Size());
    ForEachNamedPair(value, "entityStats", [&world](std::string_view name, const JSONValue& stats) {
        EntityStatsFromJSON(stats, world.entityStats[EntityTypeFromString(name)]);
    });
    // The gains read may be of any age.
    world.bpWindowOldestGain = -std::numeric_limits<float>::infinity();
    GenerationMembers().read(value, world);
    ForEachNamedPair(value, "statistics", [&world](std::string_view name, const JSONValue& count) {
        if (int32_t value = 0; NumberAsInt(count, value))
            world.statistics[StatisticTypeFromString(name)] = value;
    });
    RunningMembers().read(value, world);
    BringClockAndCameraIntoRange(world, state);
    // The state's clocks go by the one just read: the first step starts no year the world is already in.
    SetStepClocksFromWorld(state, world);
    ForEachNamedPair(value, "_dynamicEntityInfo", [&world](std::string_view name, const JSONValue& info) {
        DynamicEntityInfoFromJSON(info, world._dynamicEntityInfo[EntityTypeFromString(name)]);
    });

    // Containers in file order, each record already checked against its container above; a record
    // that names no saved container is passed over (a container without hooks ignores it).
    const TreeRecordsChecked treesChecked;
    ForEachNamedPair(value, "entities", [&](std::string_view name, const JSONValue& record) {
        const int32_t index = ToInt(EntityTypeFromString(name));
        if (index <= 0 || index >= static_cast<int32_t>(world.entities.size())) return;
        world.untypedContainer(static_cast<EntityType>(index)).setupFromJSON(record, state);
    });

    world.restoreEntityInfoStatistics(state);
}

} // namespace Process
