#include "serialization/WorldJson.h"

#include "entities/trees/Tree.h"
#include "entities/trees/TreeJson.h"

#include "TreeGameState.h"
#include "serialization/EntityInfoJson.h"
#include "serialization/EntityNames.h"
#include "serialization/EntityStatsJson.h"
#include "container/EntityVectorJson.h"
#include "serialization/JsonValues.h"
#include "serialization/NameTable.h"
#include "serialization/PairJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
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

using MemberPointer = std::variant<bool GameWorld::*, int32_t GameWorld::*, uint64_t GameWorld::*,
                                   float GameWorld::*, vec2 GameWorld::*>;

struct PlainMember {
    const char* key;
    MemberPointer member;
};

// Between "settings" and "entityStats".
const PlainMember kPlayerMembers[] = {
    {"hasClickedOnAnimalOrPlant", &GameWorld::hasClickedOnAnimalOrPlant},
};

// Between "entityStats" and "statistics".
const PlainMember kGenerationMembers[] = {
    {"stonesWest", &GameWorld::stonesWest},
    {"stonesEast", &GameWorld::stonesEast},
    {"maxGeneratedWaterEdge", &GameWorld::maxGeneratedWaterEdge},
    {"minGeneratedWaterEdge", &GameWorld::minGeneratedWaterEdge},
    {"mountainsBaseNoiseOffset1", &GameWorld::mountainsBaseNoiseOffset1},
    {"mountainsBaseNoiseOffset2", &GameWorld::mountainsBaseNoiseOffset2},
    {"hasShownWelcomeMessage", &GameWorld::hasShownWelcomeMessage},
};

// Between "statistics" and "_dynamicEntityInfo".
const PlainMember kRunningMembers[] = {
    {"disableTutorial", &GameWorld::disableTutorial},
    {"unlockedChunksWest", &GameWorld::unlockedChunksWest},
    {"unlockedChunksEast", &GameWorld::unlockedChunksEast},
    {"balancePoints", &GameWorld::balancePoints},
    {"targetT", &GameWorld::targetT},
    {"t", &GameWorld::t},
    {"hasShownVictoryPopup", &GameWorld::hasShownVictoryPopup},
    {"frameNumber", &GameWorld::frameNumber},
    {"cameraCenter", &GameWorld::cameraCenter},
    {"rawCameraScale", &GameWorld::rawCameraScale},
    {"cameraScale", &GameWorld::cameraScale},
    {"perceivedCameraScale", &GameWorld::perceivedCameraScale},
    {"windVelocity", &GameWorld::windVelocity},
    {"windVelocityNoiseOffset", &GameWorld::windVelocityNoiseOffset},
    {"windAmount", &GameWorld::windAmount},
    {"precipicationNoiseOffset", &GameWorld::precipicationNoiseOffset},
    {"precipitation", &GameWorld::precipitation},
    {"lastRainDropT", &GameWorld::lastRainDropT},
    {"lastSnowflakeT", &GameWorld::lastSnowflakeT},
    {"stormStartT", &GameWorld::stormStartT},
    {"stormEndT", &GameWorld::stormEndT},
};

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

template <std::size_t N>
void WritePlainMembers(const PlainMember (&members)[N], const GameWorld& world, JSONValue& object,
                       JSONAllocator& allocator) {
    for (const PlainMember& m : members) {
        std::visit(Overloaded{
                       [&](bool GameWorld::*p) { AddBoolMember(object, m.key, world.*p, allocator); },
                       [&](int32_t GameWorld::*p) { AddIntMember(object, m.key, world.*p, allocator); },
                       [&](uint64_t GameWorld::*p) { AddUInt64Member(object, m.key, world.*p, allocator); },
                       [&](float GameWorld::*p) { AddFloatMember(object, m.key, world.*p, allocator); },
                       [&](vec2 GameWorld::*p) { AddVec2Member(object, m.key, world.*p, allocator); },
                   },
                   m.member);
    }
}

template <std::size_t N>
void ReadPlainMembers(const PlainMember (&members)[N], const JSONValue& object, GameWorld& world) {
    for (const PlainMember& m : members) {
        std::visit(Overloaded{
                       [&](bool GameWorld::*p) { ReadBool(object, m.key, world.*p); },
                       [&](int32_t GameWorld::*p) { ReadInt(object, m.key, world.*p); },
                       [&](uint64_t GameWorld::*p) { ReadUInt64(object, m.key, world.*p); },
                       [&](float GameWorld::*p) { ReadFloat(object, m.key, world.*p); },
                       [&](vec2 GameWorld::*p) { ReadVec2(object, m.key, world.*p); },
                   },
                   m.member);
    }
}

// ---------------------------------------------------------------------------------------------------
// Checking a record before anything is read from it
// ---------------------------------------------------------------------------------------------------

// A number that reads as a finite float. The float limits themselves are written as their shortest
// text, which reads back a little beyond them; anything below 2^128 - 2^103 still rounds to a finite
// float, so those count too (a fresh world keeps its water edges at the limits).
bool IsFloat(const JSONValue& value) {
    if (!value.IsNumber()) return false;
    const double number = value.GetDouble();
    const double firstOverflowing = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    return std::isfinite(number) && std::fabs(number) < firstOverflowing;
}

template <std::size_t N>
std::string CheckPlainMembers(const PlainMember (&members)[N], const JSONValue& object) {
    for (const PlainMember& m : members) {
        const JSONValue* value = FindMember(object, m.key);
        if (!value) continue;
        const char* expected =
            std::visit(Overloaded{
                           // Any value is a boolean's value: only JSON true reads as true.
                           [&](bool GameWorld::*) -> const char* { return nullptr; },
                           [&](int32_t GameWorld::*) -> const char* {
                               return value->IsInt() ? nullptr : "a 32-bit whole number";
                           },
                           [&](uint64_t GameWorld::*) -> const char* {
                               return value->IsUint64() ? nullptr : "a whole number from 0";
                           },
                           [&](float GameWorld::*) -> const char* {
                               return IsFloat(*value) ? nullptr : "a number within float range";
                           },
                           [&](vec2 GameWorld::*) -> const char* {
                               const bool ok = value->IsArray() && value->Size() >= 2 &&
                                               IsFloat((*value)[0]) && IsFloat((*value)[1]);
                               return ok ? nullptr : "a pair of numbers [x, y]";
                           },
                       },
                       m.member);
        if (expected) return fmt::format("\"{}\" is not {}", m.key, expected);
    }
    return {};
}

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
    JSONValue object(rapidjson::kObjectType);
    auto addName = [&](const char* key, const char* name) {
        AddMember(object, key, JSONValue(rapidjson::StringRef(name)), allocator);
    };
    addName("bgType", BackgroundTypeToString(settings.bgType));
    AddFloatMember(object, "bgOffset", settings.bgOffset, allocator);
    AddMember(object, "groundNoise", settings.groundNoise.JSONRepresentation(allocator), allocator);
    AddBoolMember(object, "hasWaterLevel", settings.hasWaterLevel, allocator);
    AddBoolMember(object, "treesNeverDieOfOldAge", settings.treesNeverDieOfOldAge, allocator);
    AddBoolMember(object, "infiniteBp", settings.infiniteBp, allocator);
    AddBoolMember(object, "ignoreHabitatNeeds", settings.ignoreHabitatNeeds, allocator);
    addName("surfaceStoneAmount", ResourceAmountToString(settings.surfaceStoneAmount));
    addName("undergroundStoneAmount", ResourceAmountToString(settings.undergroundStoneAmount));
    addName("groundwaterAmount", ResourceAmountToString(settings.groundwaterAmount));
    return object;
}

void GameWorldSettingsFromJSON(const JSONValue& value, GameWorldSettings& settings) {
    auto readAmount = [&value](const char* key, ResourceAmount& amount) {
        if (const JSONValue* name = FindMember(value, key); name && name->IsString())
            amount = ResourceAmountFromString(TextOf(*name));
    };
    if (const JSONValue* name = FindMember(value, "bgType"); name && name->IsString())
        settings.bgType = BackgroundTypeFromString(TextOf(*name));
    ReadFloat(value, "bgOffset", settings.bgOffset);
    if (const JSONValue* terrain = FindMember(value, "groundNoise"); terrain && terrain->IsObject())
        settings.groundNoise.setupFromJSON(*terrain);
    ReadBool(value, "hasWaterLevel", settings.hasWaterLevel);
    ReadBool(value, "treesNeverDieOfOldAge", settings.treesNeverDieOfOldAge);
    ReadBool(value, "infiniteBp", settings.infiniteBp);
    ReadBool(value, "ignoreHabitatNeeds", settings.ignoreHabitatNeeds);
    readAmount("surfaceStoneAmount", settings.surfaceStoneAmount);
    readAmount("undergroundStoneAmount", settings.undergroundStoneAmount);
    readAmount("groundwaterAmount", settings.groundwaterAmount);
}

// ---------------------------------------------------------------------------------------------------
// The world record
// ---------------------------------------------------------------------------------------------------

JSONValue GameWorldToJSON(GameWorld& world, JSONAllocator& allocator, TreeGameState& state) {
    // A save between marking and the end of a step must not keep entities that are already gone;
    // the type records apply the marks the way the step does, kind by kind in type order.
    for (EntityTypeRecord& record : world.entityTypeRecords()) {
        if (record.processPendingDeletions) record.processPendingDeletions();
    }
    world.saveEntityInfoStatistics(state);

    JSONValue object(rapidjson::kObjectType);
    AddMember(object, "random", RandomToJSON(world.random, allocator), allocator);
    AddMember(object, "settings", GameWorldSettingsToJSON(world.settings, allocator), allocator);
    WritePlainMembers(kPlayerMembers, world, object, allocator);
    AddNamedPairs(
        object, "entityStats", world.entityStats, EntityTypeToString,
        [&](const EntityStats& stats) { return EntityStatsToJSON(stats, allocator); }, allocator);
    WritePlainMembers(kGenerationMembers, world, object, allocator);
    AddNamedPairs(
        object, "statistics", world.statistics, StatisticTypeToString,
        [](int32_t count) { return JSONValue(count); }, allocator);
    WritePlainMembers(kRunningMembers, world, object, allocator);
    AddNamedPairs(
        object, "_dynamicEntityInfo", world._dynamicEntityInfo, EntityTypeToString,
        [&](const DynamicEntityInfo& info) { return DynamicEntityInfoToJSON(info, allocator); }, allocator);

    JSONValue containers(rapidjson::kArrayType);
    for (std::size_t i = 0; i < world.entities.size(); ++i) {
        const EntityVectorV2& container = world.untypedContainer(static_cast<EntityType>(i));
        if (container.empty()) continue;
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
        CheckPlainMembers(kPlayerMembers, value),
        CheckPairs(value, "entityStats", "balance-point history object", isObject),
        CheckPlainMembers(kGenerationMembers, value),
        CheckPairs(value, "statistics", "32-bit whole number", isInt),
        CheckPlainMembers(kRunningMembers, value),
        CheckPairs(value, "_dynamicEntityInfo", "description object", isObject),
        CheckContainers(world, value),
    };
    for (const std::string& error : checks) {
        if (!error.empty()) return error;
    }
    return {};
}

std::string GameWorldFromJSON(GameWorld& world, const JSONValue& value, TreeGameState& state) {
    if (std::string error = CheckGameWorldJSON(world, value); !error.empty()) return error;

    if (const JSONValue* random = FindMember(value, "random"))
        world.random = RandomFromJSON(*random, world.random);
    if (const JSONValue* settings = FindMember(value, "settings"))
        GameWorldSettingsFromJSON(*settings, world.settings);
    ReadPlainMembers(kPlayerMembers, value, world);
    if (const JSONValue* pairs = FindArray(value, "entityStats"))
        world.entityStats.reserve(world.entityStats.size() + pairs->Size());
    ForEachNamedPair(value, "entityStats", [&world](std::string_view name, const JSONValue& stats) {
        EntityStatsFromJSON(stats, world.entityStats[EntityTypeFromString(name)]);
    });
    ReadPlainMembers(kGenerationMembers, value, world);
    ForEachNamedPair(value, "statistics", [&world](std::string_view name, const JSONValue& count) {
        world.statistics[StatisticTypeFromString(name)] = count.GetInt();
    });
    ReadPlainMembers(kRunningMembers, value, world);
    ForEachNamedPair(value, "_dynamicEntityInfo", [&world](std::string_view name, const JSONValue& info) {
        DynamicEntityInfoFromJSON(info, world._dynamicEntityInfo[EntityTypeFromString(name)]);
    });

    // Containers in file order, each record already checked against its container above; a record
    // that names no saved container is passed over (a container without hooks ignores it).
    ForEachNamedPair(value, "entities", [&](std::string_view name, const JSONValue& record) {
        const int32_t index = ToInt(EntityTypeFromString(name));
        if (index <= 0 || index >= static_cast<int32_t>(world.entities.size())) return;
        world.untypedContainer(static_cast<EntityType>(index)).setupFromJSON(record, state);
    });

    world.restoreEntityInfoStatistics(state);
    return {};
}

} // namespace Process
