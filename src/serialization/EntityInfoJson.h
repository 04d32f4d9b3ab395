#pragma once
// The saved forms of entity descriptions: the description itself with its habitat requirement (the
// entity-info map document), and the part that changes while a world runs, which every world saves
// for every type.
//
// Writers put enumerations in as their names and leave empty lists and maps out. Readers take each
// member only when it is present with a usable value and keep the field otherwise; lists take the
// array's length, maps are merged into and never cleared.
#include "base/JSONTypes.h"
#include "model/EntityInfo.h"

#include <rapidjson/document.h>

#include <string>
#include <unordered_map>

namespace Process {

// The description of every type, as the entity-info map document holds it.
using EntityInfoMap = std::unordered_map<EntityType, EntityInfo>;

inline constexpr const char* kEntityInfoMapFileName = "entity_infos.json";

// {"type": name, "countRatio": [needed, per]}
JSONValue SpeciesRatioToJSON(const SpeciesRatio& ratio, JSONAllocator& allocator);
JSONValue AttributeRatioToJSON(const AttributeRatio& ratio, JSONAllocator& allocator);
JSONValue StatisticRatioToJSON(const StatisticRatio& ratio, JSONAllocator& allocator);
void SpeciesRatioFromJSON(const JSONValue& value, SpeciesRatio& ratio);
void AttributeRatioFromJSON(const JSONValue& value, AttributeRatio& ratio);
void StatisticRatioFromJSON(const JSONValue& value, StatisticRatio& ratio);

JSONValue HabitatRequirementToJSON(const HabitatRequirement& requirement, JSONAllocator& allocator);
void HabitatRequirementFromJSON(const JSONValue& value, HabitatRequirement& requirement);

JSONValue EntityInfoToJSON(const EntityInfo& info, JSONAllocator& allocator);
void EntityInfoFromJSON(const JSONValue& value, EntityInfo& info);

// {"autoTriggersEachYear", "timesTriggeredThisYear"}
JSONValue AutoAbilityCounterToJSON(const AutoAbilityCounter& counter, JSONAllocator& allocator);
void AutoAbilityCounterFromJSON(const JSONValue& value, AutoAbilityCounter& counter);

// "autoActivityState" holds [activity name, counter] pairs in activity order.
JSONValue DynamicEntityInfoToJSON(const DynamicEntityInfo& info, JSONAllocator& allocator);
void DynamicEntityInfoFromJSON(const JSONValue& value, DynamicEntityInfo& info);

// {"entityInfos": [[type name, description], ...]} in type order; {} for an empty map.
JSONValue WriteEntityInfosJSON(const EntityInfoMap& map, JSONAllocator& allocator);
// Each pair's description is read into the map's entry for its type, made when missing.
void ReadEntityInfosJSON(EntityInfoMap& map, const JSONValue& value);

// The entity-info map document: {"entityInfoMap": {...}}. Both return an empty text on success,
// otherwise the reason; a failed load leaves the map as it was.
std::string SaveEntityInfoMapToFile(const std::string& path, const EntityInfoMap& map);
std::string LoadEntityInfoMapFromFile(const std::string& path, EntityInfoMap& map);

} // namespace Process
