/*
 * Checks a saved container record in stages before the container's content may be replaced.
 * ReadContainerJSON first has the shape and ids checked, then each entity record by its class's
 * own check, and calls the read hook only if both return an empty text; the first error ends the
 * sequence. The hook itself uses CheckContainerJSONOrLog as its guard and NextEntityIdAfterReading
 * to resume the id counter.
 */
#include "container/EntityVectorJson.h"

#include "base/Log.h"
#include "serialization/RecordDescription.h"

#include <fmt/format.h>

#include <limits>
#include <unordered_set>

namespace Process {

namespace {

// Refused as an id because the counter must stand one above every id in use, and this value + 1
// wraps to 0.
constexpr uint64_t kLargestId = std::numeric_limits<uint64_t>::max();

// The words are chosen to fit after "is" in the error texts. RapidJSON has separate types for
// false and true, which share one word here.
const char* KindName(const JSONValue& value) {
    switch (value.GetType()) {
    case rapidjson::kNullType:
        return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return "a boolean";
    case rapidjson::kObjectType:
        return "an object";
    case rapidjson::kArrayType:
        return "an array";
    case rapidjson::kStringType:
        return "a text";
    case rapidjson::kNumberType:
        return "a number";
    }
    return "unknown";
}

std::string CheckIds(const JSONValue& value, rapidjson::SizeType entityCount) {
    const JSONValue* ids = FindMember(value, kIndexToEntityIdKey);
    if (!ids) {
        if (entityCount == 0) return {};
        return fmt::format("\"{}\" is missing for {} entities", kIndexToEntityIdKey, entityCount);
    }
    if (!ids->IsArray())
        return fmt::format("\"{}\" is {}, not an array", kIndexToEntityIdKey, KindName(*ids));
    // Equal lengths keep the indexing below in range, and likewise in the read hook, which takes
    // one id per entity without asking again.
    if (ids->Size() != entityCount) {
        return fmt::format("\"{}\" holds {} ids for {} entities", kIndexToEntityIdKey, ids->Size(),
                           entityCount);
    }
    std::unordered_set<uint64_t> seen;
    seen.reserve(entityCount);
    for (rapidjson::SizeType i = 0; i < entityCount; ++i) {
        const JSONValue& element = (*ids)[i];
        // This turns away negative numbers, fractions and texts, and must come before GetUint64,
        // which requires the type to match.
        if (!element.IsUint64()) {
            return fmt::format("element {} of \"{}\" is not an id (a whole number from 1)", i,
                               kIndexToEntityIdKey);
        }
        const uint64_t id = element.GetUint64();
        if (id == 0 || id == kLargestId) {
            return fmt::format("element {} of \"{}\" is the id {}, which no entity can have", i,
                               kIndexToEntityIdKey, id);
        }
        // With ids [3, 3] the second entry would overwrite the first in the id-to-index map, and
        // the entity at index 0 could no longer be found by its id.
        if (!seen.insert(id).second) {
            return fmt::format("element {} of \"{}\" repeats the id {}", i, kIndexToEntityIdKey, id);
        }
    }
    // The saved next id may be absent: NextEntityIdAfterReading then works from the ids and the
    // container's own counter.
    if (const JSONValue* next = FindMember(value, kNextEntityIdKey)) {
        if (!next->IsUint64() || next->GetUint64() == kLargestId) {
            return fmt::format("\"{}\" is not an id that can be handed out", kNextEntityIdKey);
        }
    }
    return {};
}

} // namespace

std::string CheckContainerJSON(const JSONValue& value, bool containerUsesIds) {
    if (!value.IsObject()) return fmt::format("the container record is {}, not an object", KindName(value));

    if (const JSONValue* usesIds = FindMember(value, kUsesEntityIdsKey)) {
        if (!usesIds->IsBool())
            return fmt::format("\"{}\" is {}, not true or false", kUsesEntityIdsKey, KindName(*usesIds));
        if (usesIds->GetBool() != containerUsesIds) {
            return fmt::format("\"{}\" is {}, but this kind of entity {} ids", kUsesEntityIdsKey,
                               usesIds->GetBool() ? "true" : "false", containerUsesIds ? "has" : "has no");
        }
    }

    // Stays 0 when "_entities" is absent, so such a record counts as an empty container and any id
    // listed in it is an error.
    rapidjson::SizeType entityCount = 0;
    if (const JSONValue* entities = FindMember(value, kEntitiesKey)) {
        if (!entities->IsArray())
            return fmt::format("\"{}\" is {}, not an array", kEntitiesKey, KindName(*entities));
        entityCount = entities->Size();
        // Indices are int throughout the container, and the read hook casts this size to int.
        if (entityCount > static_cast<rapidjson::SizeType>(std::numeric_limits<int>::max())) {
            return fmt::format("\"{}\" holds more entities than a container can", kEntitiesKey);
        }
        for (rapidjson::SizeType i = 0; i < entityCount; ++i) {
            const JSONValue& record = (*entities)[i];
            if (!record.IsObject()) {
                return fmt::format("element {} of \"{}\" is {}, not an object", i, kEntitiesKey,
                                   KindName(record));
            }
        }
    }

    return containerUsesIds ? CheckIds(value, entityCount) : std::string();
}

// With a current next id of 2, a saved one of 4 and ids [3, 2], the result is 4; a container
// already at 10 stays at 10, so reading never moves the counter back.
uint64_t NextEntityIdAfterReading(const JSONValue& value, uint64_t currentNextId) {
    uint64_t next = currentNextId;
    if (const JSONValue* saved = FindMember(value, kNextEntityIdKey); saved && saved->IsUint64()) {
        next = std::max(next, saved->GetUint64());
    }
    if (const JSONValue* ids = FindMember(value, kIndexToEntityIdKey); ids && ids->IsArray()) {
        for (const JSONValue& id : ids->GetArray()) {
            // The bound keeps the addition from wrapping to 0.
            if (id.IsUint64() && id.GetUint64() < kLargestId) next = std::max(next, id.GetUint64() + 1);
        }
    }
    return next;
}

std::string CheckContainerRecords(const EntityVectorV2& container, const JSONValue& value) {
    const SavedRecordCheck check = SavedRecordCheckOf(container.classOperations());
    const JSONValue* entities = FindMember(value, kEntitiesKey);
    // A class without a registered check passes, as does a record without an entity array, since
    // there is nothing to examine.
    if (!check || !entities || !entities->IsArray()) return {};
    for (rapidjson::SizeType i = 0; i < entities->Size(); ++i)
        if (std::string error = check((*entities)[i]); !error.empty())
            return "record " + std::to_string(i) + ": " + error;
    return {};
}

std::string ReadContainerJSON(EntityVectorV2& container, const JSONValue& value, TreeGameState& state) {
    if (!container.hasJSONHooks()) return {};
    std::string error = CheckContainerJSON(value, container.usesEntityIds());
    // The class's check runs only on a record whose shape has passed, so each element it is given
    // is known to be an object.
    if (error.empty()) error = CheckContainerRecords(container, value);
    if (error.empty()) container.setupFromJSON(value, state);
    return error;
}

} // namespace Process

namespace Process {

// The read hook calls this before it clears anything, so on false the old entities and ids are
// still in place.
bool CheckContainerJSONOrLog(const JSONValue& value, bool containerUsesIds) {
    const std::string error = CheckContainerJSON(value, containerUsesIds);
    if (error.empty()) return true;
    LOG_ERROR("Entity container left unchanged: {:s}", error);
    return false;
}

} // namespace Process
