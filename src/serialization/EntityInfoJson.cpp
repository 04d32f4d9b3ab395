/*
 * Converts entity descriptions, their habitat requirements and their changing counters to and from
 * JSON, and the whole description map to and from a file. The writers build nested values
 * bottom-up, all from the one allocator passed down to them. The readers lay what they find over
 * an object the caller already holds, so what that object contained beforehand matters.
 * Enumerations travel as names, through a pair of conversion functions per enumeration. Each key
 * is spelled once in a writer and once in its reader, and the two spellings must stay equal for a
 * value to survive the round trip.
 */
#include "serialization/EntityInfoJson.h"

#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/PairJson.h"
#include "serialization/SaveDocument.h"

#include <algorithm>
#include <vector>

namespace Process {

namespace {

// ---- Requirement ratios: one shape, three enumerations ------------------------------------------

template <class Enum, class ToName>
JSONValue RatioToJSON(const RequirementRatio<Enum>& ratio, ToName toName, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    // StringRef stores a pointer to the name and copies nothing, so toName must return text that
    // outlives the JSON value, such as a string literal.
    AddMember(object, "type", JSONValue(rapidjson::StringRef(toName(ratio.type))), allocator);
    JSONValue countRatio(rapidjson::kArrayType);
    countRatio.PushBack(ratio.countRatio.x, allocator);
    countRatio.PushBack(ratio.countRatio.y, allocator);
    AddMember(object, "countRatio", std::move(countRatio), allocator);
    return object;
}

// The type and the pair of numbers are taken independently: a ratio whose "countRatio" is [3]
// still gets its new type but keeps its old numbers.
template <class Enum, class FromName>
void RatioFromJSON(const JSONValue& value, RequirementRatio<Enum>& ratio, FromName fromName) {
    if (const JSONValue* type = FindMember(value, "type"); type && type->IsString())
        ratio.type = fromName(TextOf(*type));
    // Both numbers or neither: half a ratio would pair a new count with an old one.
    int32_t first = 0, second = 0;
    // The tests run left to right, so the size is known to be at least 2 before either element is
    // touched. The numbers land in locals first, which leaves the ratio unchanged when the second
    // one fails after the first has converted. Further elements are ignored: [2, 5, 9] gives {2,
    // 5}.
    if (const JSONValue* counts = FindArray(value, "countRatio"); counts && counts->Size() >= 2 &&
                                                                  NumberAsInt((*counts)[0], first) &&
                                                                  NumberAsInt((*counts)[1], second)) {
        ratio.countRatio = {first, second};
    }
}

template <class Ratio, class Write>
void AddRatioList(JSONValue& object, const char* key, const std::vector<Ratio>& list, Write write,
                  JSONAllocator& allocator) {
    // An empty list writes no member at all. ReadRatioList then leaves its target's list alone, so
    // an empty list reads back as empty when the target's list was empty to begin with.
    if (list.empty()) return;
    JSONValue array(rapidjson::kArrayType);
    // The final size is known, so one reservation spares the array from growing while elements are
    // pushed.
    array.Reserve(static_cast<rapidjson::SizeType>(list.size()), allocator);
    for (const Ratio& ratio : list)
        array.PushBack(write(ratio, allocator), allocator);
    AddMember(object, key, std::move(array), allocator);
}

// Replaces the length of the list but overlays its elements. Without an array under the key the
// list stays as it is, while an empty array clears it.
template <class Ratio, class Read>
void ReadRatioList(const JSONValue& object, const char* key, std::vector<Ratio>& list, Read read) {
    const JSONValue* array = FindArray(object, key);
    if (!array) return;
    // resize keeps the elements that still fit, and each is then read in place. With 2 ratios held
    // and 3 in the array, the first two are overlaid and the third starts from its defaults; an
    // element without a "type" therefore keeps the type its slot already had.
    list.resize(array->Size());
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i)
        read((*array)[i], list[i]);
}

template <class Enum, class ToName>
void AddEnumList(JSONValue& object, const char* key, const std::vector<Enum>& list, ToName toName,
                 JSONAllocator& allocator) {
    // Leaves the member out for an empty list, the same convention as AddRatioList.
    if (!list.empty()) AddMember(object, key, EnumListToJSON(list, toName, allocator), allocator);
}

template <class Enum, class FromName>
void ReadEnumList(const JSONValue& object, const char* key, std::vector<Enum>& list, FromName fromName) {
    // A member that is absent or not an array leaves the list untouched.
    if (const JSONValue* array = FindArray(object, key)) EnumListFromJSON(*array, list, fromName);
}

} // namespace

// These named wrappers fix the enumeration and its name function, which gives each ratio kind the
// plain two-argument form that AddRatioList calls for every element.
JSONValue SpeciesRatioToJSON(const SpeciesRatio& ratio, JSONAllocator& allocator) {
    return RatioToJSON(ratio, EntityTypeToString, allocator);
}
JSONValue AttributeRatioToJSON(const AttributeRatio& ratio, JSONAllocator& allocator) {
    return RatioToJSON(ratio, EntityAttributeToString, allocator);
}
JSONValue StatisticRatioToJSON(const StatisticRatio& ratio, JSONAllocator& allocator) {
    return RatioToJSON(ratio, StatisticTypeToString, allocator);
}
// The reading wrappers do the same for ReadRatioList, which passes one array element and the slot
// it fills. Each must use the inverse of the name function its writer uses, or the stored names
// would resolve in the wrong enumeration.
void SpeciesRatioFromJSON(const JSONValue& value, SpeciesRatio& ratio) {
    RatioFromJSON(value, ratio, EntityTypeFromString);
}
void AttributeRatioFromJSON(const JSONValue& value, AttributeRatio& ratio) {
    RatioFromJSON(value, ratio, EntityAttributeFromString);
}
void StatisticRatioFromJSON(const JSONValue& value, StatisticRatio& ratio) {
    RatioFromJSON(value, ratio, StatisticTypeFromString);
}

// ---- Habitat requirement ---------------------------------------------------------------------------

JSONValue HabitatRequirementToJSON(const HabitatRequirement& requirement, JSONAllocator& allocator) {
    // The four lists appear only when they have entries, so the object's set of members varies
    // with the requirement. A field added here needs its counterpart in HabitatRequirementFromJSON
    // under the same key.
    JSONValue object(rapidjson::kObjectType);
    AddRatioList(object, "species", requirement.species, SpeciesRatioToJSON, allocator);
    AddRatioList(object, "attributes", requirement.attributes, AttributeRatioToJSON, allocator);
    AddRatioList(object, "statistics", requirement.statistics, StatisticRatioToJSON, allocator);
    AddEnumList(object, "soilTypes", requirement.soilTypes, SoilNutrientLevelToString, allocator);
    AddFloatMember(object, "minWaterDepth", requirement.minWaterDepth, allocator);
    AddFloatMember(object, "maxWaterDepth", requirement.maxWaterDepth, allocator);
    AddBoolMember(object, "underTree", requirement.underTree, allocator);
    AddBoolMember(object, "notUnderTree", requirement.notUnderTree, allocator);
    AddBoolMember(object, "burntGround", requirement.burntGround, allocator);
    AddBoolMember(object, "onTree", requirement.onTree, allocator);
    AddFloatMember(object, "minAltitude", requirement.minAltitude, allocator);
    AddBoolMember(object, "nearRock", requirement.nearRock, allocator);
    return object;
}

// Fills the requirement in place without resetting it first, so a caller that wants nothing
// carried over must pass a fresh one.
void HabitatRequirementFromJSON(const JSONValue& value, HabitatRequirement& requirement) {
    ReadRatioList(value, "species", requirement.species, SpeciesRatioFromJSON);
    ReadRatioList(value, "attributes", requirement.attributes, AttributeRatioFromJSON);
    ReadRatioList(value, "statistics", requirement.statistics, StatisticRatioFromJSON);
    ReadEnumList(value, "soilTypes", requirement.soilTypes, SoilNutrientLevelFromString);
    ReadFloat(value, "minWaterDepth", requirement.minWaterDepth);
    ReadFloat(value, "maxWaterDepth", requirement.maxWaterDepth);
    ReadBool(value, "underTree", requirement.underTree);
    ReadBool(value, "notUnderTree", requirement.notUnderTree);
    ReadBool(value, "burntGround", requirement.burntGround);
    ReadBool(value, "onTree", requirement.onTree);
    ReadFloat(value, "minAltitude", requirement.minAltitude);
    ReadBool(value, "nearRock", requirement.nearRock);
}

// ---- Description -----------------------------------------------------------------------------------

JSONValue EntityInfoToJSON(const EntityInfo& info, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddBoolMember(object, "plantsAsSeed", info.plantsAsSeed, allocator);
    AddBoolMember(object, "fixedCost", info.fixedCost, allocator);
    AddBoolMember(object, "costIsPerM3", info.costIsPerM3, allocator);
    AddBoolMember(object, "useEntityInfoForCount", info.useEntityInfoForCount, allocator);
    AddBoolMember(object, "canBeMoved", info.canBeMoved, allocator);
    AddBoolMember(object, "canBePlantedOver", info.canBePlantedOver, allocator);
    AddEnumList(object, "attributes", info.attributes, EntityAttributeToString, allocator);
    // The requirements are added even when all their lists are empty, unlike the lists themselves.
    // They must come from the same allocator as the enclosing object, because adding a member
    // moves the value in rather than copying it.
    AddMember(object, "requirements", HabitatRequirementToJSON(info.requirements, allocator), allocator);
    AddMember(object, "type", JSONValue(rapidjson::StringRef(EntityTypeToString(info.type))), allocator);
    AddFloatMember(object, "cost", info.cost, allocator);
    AddIntMember(object, "countPerPlacement", info.countPerPlacement, allocator);
    AddIntMember(object, "gotoEntityIndex", info.gotoEntityIndex, allocator);
    AddBoolMember(object, "canBeUnderwater", info.canBeUnderwater, allocator);
    AddBoolMember(object, "canBeOnLand", info.canBeOnLand, allocator);
    AddBoolMember(object, "canBePlacedOnRock", info.canBePlacedOnRock, allocator);
    AddFloatMember(object, "minSpacing", info.minSpacing, allocator);
    AddBoolMember(object, "showInPlantMenu", info.showInPlantMenu, allocator);
    AddBoolMember(object, "showInAnimalMenu", info.showInAnimalMenu, allocator);
    AddBoolMember(object, "canBeRemovedOnGround", info.canBeRemovedOnGround, allocator);
    return object;
}

// Updates an existing description, which lets a caller start from one that is already filled and
// change what the JSON carries. The order of the reads does not matter, since each one touches a
// different field.
void EntityInfoFromJSON(const JSONValue& value, EntityInfo& info) {
    ReadBool(value, "plantsAsSeed", info.plantsAsSeed);
    ReadBool(value, "fixedCost", info.fixedCost);
    ReadBool(value, "costIsPerM3", info.costIsPerM3);
    ReadBool(value, "useEntityInfoForCount", info.useEntityInfoForCount);
    ReadBool(value, "canBeMoved", info.canBeMoved);
    ReadBool(value, "canBePlantedOver", info.canBePlantedOver);
    ReadEnumList(value, "attributes", info.attributes, EntityAttributeFromString);
    // Descends only into an object; under any other kind of value the requirements keep their
    // present contents.
    if (const JSONValue* requirements = FindMember(value, "requirements");
        requirements && requirements->IsObject())
        HabitatRequirementFromJSON(*requirements, info.requirements);
    // This name sets the description's own type field. It is independent of the key under which
    // the description is stored in the map, and ReadEntityInfosJSON does not compare the two.
    if (const JSONValue* type = FindMember(value, "type"); type && type->IsString())
        info.type = EntityTypeFromString(TextOf(*type));
    ReadFloat(value, "cost", info.cost);
    ReadInt(value, "countPerPlacement", info.countPerPlacement);
    ReadInt(value, "gotoEntityIndex", info.gotoEntityIndex);
    ReadBool(value, "canBeUnderwater", info.canBeUnderwater);
    ReadBool(value, "canBeOnLand", info.canBeOnLand);
    ReadBool(value, "canBePlacedOnRock", info.canBePlacedOnRock);
    ReadFloat(value, "minSpacing", info.minSpacing);
    ReadBool(value, "showInPlantMenu", info.showInPlantMenu);
    ReadBool(value, "showInAnimalMenu", info.showInAnimalMenu);
    ReadBool(value, "canBeRemovedOnGround", info.canBeRemovedOnGround);
}

// ---- The changing part -----------------------------------------------------------------------------

JSONValue AutoAbilityCounterToJSON(const AutoAbilityCounter& counter, JSONAllocator& allocator) {
    // Both the yearly allowance and the number already used are stored, so a world read back in
    // mid-year can continue its count.
    JSONValue object(rapidjson::kObjectType);
    AddIntMember(object, "autoTriggersEachYear", counter.autoTriggersEachYear, allocator);
    AddIntMember(object, "timesTriggeredThisYear", counter.timesTriggeredThisYear, allocator);
    return object;
}

void AutoAbilityCounterFromJSON(const JSONValue& value, AutoAbilityCounter& counter) {
    ReadInt(value, "autoTriggersEachYear", counter.autoTriggersEachYear);
    ReadInt(value, "timesTriggeredThisYear", counter.timesTriggeredThisYear);
}

JSONValue DynamicEntityInfoToJSON(const DynamicEntityInfo& info, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddIntMember(object, "unlockedCount", info.unlockedCount, allocator);
    AddIntMember(object, "reproductionPerYear", info.reproductionPerYear, allocator);
    AddIntMember(object, "autoReproductionsTriggeredThisYear", info.autoReproductionsTriggeredThisYear,
                 allocator);
    AddIntMember(object, "autoAbilitiesPerYear", info.autoAbilitiesPerYear, allocator);
    AddIntMember(object, "autoAbilitiesTriggeredThisYear", info.autoAbilitiesTriggeredThisYear, allocator);
    AddFloatMember(object, "habitatEdgeWest", info.habitatEdgeWest, allocator);
    AddFloatMember(object, "habitatEdgeEast", info.habitatEdgeEast, allocator);
    // The map is stored as pairs of an activity name and a counter object. The lambda captures the
    // allocator by reference so that each counter is built from the same one as the object that
    // will hold it.
    AddNamedPairs(
        object, "autoActivityState", info.autoActivityState, ActivityToString,
        [&](const AutoAbilityCounter& counter) { return AutoAbilityCounterToJSON(counter, allocator); },
        allocator);
    return object;
}

void DynamicEntityInfoFromJSON(const JSONValue& value, DynamicEntityInfo& info) {
    ReadInt(value, "unlockedCount", info.unlockedCount);
    ReadInt(value, "reproductionPerYear", info.reproductionPerYear);
    ReadInt(value, "autoReproductionsTriggeredThisYear", info.autoReproductionsTriggeredThisYear);
    ReadInt(value, "autoAbilitiesPerYear", info.autoAbilitiesPerYear);
    ReadInt(value, "autoAbilitiesTriggeredThisYear", info.autoAbilitiesTriggeredThisYear);
    ReadFloat(value, "habitatEdgeWest", info.habitatEdgeWest);
    ReadFloat(value, "habitatEdgeEast", info.habitatEdgeEast);
    // Makes room for the case where every pair names a new activity: 2 counters held and 3 pairs
    // read reserve 5. Names that are already present just leave some of that room unused.
    if (const JSONValue* pairs = FindArray(value, "autoActivityState"))
        info.autoActivityState.reserve(info.autoActivityState.size() + pairs->Size());
    // The object test comes before the lookup because operator[] inserts a missing activity; a
    // pair with another kind of value thus adds no empty counter. Pairs that resolve to the same
    // activity are read into one counter, one after the other.
    ForEachNamedPair(value, "autoActivityState", [&info](std::string_view name, const JSONValue& counter) {
        if (counter.IsObject())
            AutoAbilityCounterFromJSON(counter, info.autoActivityState[ActivityFromString(name)]);
    });
}

// ---- The entity-info map ---------------------------------------------------------------------------

JSONValue WriteEntityInfosJSON(const EntityInfoMap& map, JSONAllocator& allocator) {
    // The pairs sit under a key of their own inside this object, and ReadEntityInfosJSON expects
    // to be handed the same enclosing object, not the bare list.
    JSONValue object(rapidjson::kObjectType);
    AddNamedPairs(
        object, "entityInfos", map, EntityTypeToString,
        [&](const EntityInfo& info) { return EntityInfoToJSON(info, allocator); }, allocator);
    return object;
}

// Merges into the map: types the JSON does not name keep their descriptions, and nothing is
// erased. Clear the map beforehand if it should hold nothing but what is read.
void ReadEntityInfosJSON(EntityInfoMap& map, const JSONValue& value) {
    if (const JSONValue* pairs = FindArray(value, "entityInfos")) map.reserve(map.size() + pairs->Size());
    ForEachNamedPair(value, "entityInfos", [&map](std::string_view name, const JSONValue& info) {
        // operator[] finds the existing description or inserts a default one, and the JSON is laid
        // over it. A newly inserted entry whose JSON has no "type" keeps the default type field,
        // whatever its key in the map.
        if (info.IsObject()) EntityInfoFromJSON(info, map[EntityTypeFromString(name)]);
    });
}

std::string SaveEntityInfoMapToFile(const std::string& path, const EntityInfoMap& map) {
    rapidjson::Document document(rapidjson::kObjectType);
    // Uses the document's own allocator, so all nested values live exactly as long as the
    // document, which lasts until the save has returned. The file's shape is an "entityInfoMap"
    // object that in turn holds "entityInfos".
    AddMember(document, "entityInfoMap", WriteEntityInfosJSON(map, document.GetAllocator()),
              document.GetAllocator());
    return SaveDocumentToFile(path, document);
}

// Returns an error text, or an empty string on success. The file is parsed into a local document
// and its outer member checked before the map is touched, so a failure at either step leaves the
// caller's map as it was.
std::string LoadEntityInfoMapFromFile(const std::string& path, EntityInfoMap& map) {
    rapidjson::Document document;
    if (std::string error = LoadDocumentFromFile(path, document); !error.empty()) return error;
    const JSONValue* content = FindMember(document, "entityInfoMap");
    if (!content || !content->IsObject()) return "the file holds no entity-info map: " + path;
    ReadEntityInfosJSON(map, *content);
    return {};
}

} // namespace Process
