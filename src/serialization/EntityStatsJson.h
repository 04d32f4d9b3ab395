#pragma once
// The saved form of the balance-point history (one EntityStats per entity type):
//
//     {"entries": [["BPGained", {"value": 4, "entries": [["Poop", {"value": 4, "entries": [["Click",
//     4]]}]]}]],
//      "bpLastYearEntries": [{"value": 4, "t": 12.5}], "bpLastYear": 4}
//
// Maps are written in ascending key order and left out when empty. Readers merge into what is there:
// every key only when present with a usable value, pairs that are not [name, value] are passed over,
// names outside their table read as value 0.
#include "base/JSONTypes.h"
#include "model/EntityStats.h"

#include <rapidjson/document.h>

#include <string_view>

namespace Process {

const char* BPHistoryTypeToString(BPHistoryType type);
BPHistoryType BPHistoryTypeFromString(std::string_view name);

JSONValue BPGainEntryToJSON(const BPGainEntry& gain, JSONAllocator& allocator);
void BPGainEntryFromJSON(const JSONValue& value, BPGainEntry& gain);

JSONValue ActivityEntryToJSON(const ActivityEntry& entry, JSONAllocator& allocator);
void ActivityEntryFromJSON(const JSONValue& value, ActivityEntry& entry);

JSONValue BPHistoryEntryToJSON(const BPHistoryEntry& entry, JSONAllocator& allocator);
void BPHistoryEntryFromJSON(const JSONValue& value, BPHistoryEntry& entry);

JSONValue EntityStatsToJSON(const EntityStats& stats, JSONAllocator& allocator);
// "bpLastYear" is taken as saved, not recomputed from the gains.
void EntityStatsFromJSON(const JSONValue& value, EntityStats& stats);

} // namespace Process
