#include "serialization/EntityStatsJson.h"

#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/NameTable.h"
#include "serialization/PairJson.h"

namespace Process {

namespace {

const NameTable<5>& BPHistoryTypeTable() {
    static const NameTable<5> table({"None", "BPProfit", "BPGained", "BPSpent", "NumberOf"});
    return table;
}

// {"value", "entries": [[name, record], ...]} for the two nested levels of the history.
template <class Map, class KeyName, class WriteValue>
JSONValue ValueWithEntries(int32_t value, const Map& entries, KeyName keyName, WriteValue writeValue,
                           JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddIntMember(object, "value", value, allocator);
    if (!entries.empty()) {
        JSONValue pairs(rapidjson::kArrayType);
        for (const auto& [key, entry] : entries)
            pairs.PushBack(MakeNamedPair(keyName(key), writeValue(entry, allocator), allocator), allocator);
        AddMember(object, "entries", std::move(pairs), allocator);
    }
    return object;
}

// Each well-formed pair of "entries", in order, with its name turned into the map's key.
template <class KeyFromName, class Visit>
void ForEachEntry(const JSONValue& object, KeyFromName keyFromName, Visit visit) {
    const JSONValue* pairs = FindArray(object, "entries");
    if (!pairs) return;
    for (const JSONValue& element : pairs->GetArray()) {
        if (const auto pair = ReadNamedPair(element)) visit(keyFromName(pair->name), *pair->value);
    }
}

} // namespace

const char* BPHistoryTypeToString(BPHistoryType type) { return BPHistoryTypeTable().name(static_cast<int32_t>(type)); }

BPHistoryType BPHistoryTypeFromString(std::string_view name) {
    return static_cast<BPHistoryType>(BPHistoryTypeTable().value(name));
}

JSONValue BPGainEntryToJSON(const BPGainEntry& gain, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddIntMember(object, "value", gain.value, allocator);
    AddFloatMember(object, "t", gain.t, allocator);
    return object;
}

void BPGainEntryFromJSON(const JSONValue& value, BPGainEntry& gain) {
    ReadInt(value, "value", gain.value);
    ReadFloat(value, "t", gain.t);
}

JSONValue ActivityEntryToJSON(const ActivityEntry& entry, JSONAllocator& allocator) {
    return ValueWithEntries(
        entry.value, entry.entries, EntityTypeToString,
        [](int32_t share, JSONAllocator&) { return JSONValue(share); }, allocator);
}

void ActivityEntryFromJSON(const JSONValue& value, ActivityEntry& entry) {
    ReadInt(value, "value", entry.value);
    ForEachEntry(value, EntityTypeFromString, [&entry](EntityType type, const JSONValue& share) {
        if (share.IsInt()) entry.entries[type] = share.GetInt();
    });
}

JSONValue BPHistoryEntryToJSON(const BPHistoryEntry& entry, JSONAllocator& allocator) {
    return ValueWithEntries(entry.value, entry.entries, ActivityToString, ActivityEntryToJSON, allocator);
}

void BPHistoryEntryFromJSON(const JSONValue& value, BPHistoryEntry& entry) {
    ReadInt(value, "value", entry.value);
    ForEachEntry(value, ActivityFromString, [&entry](Activity activity, const JSONValue& record) {
        if (record.IsObject()) ActivityEntryFromJSON(record, entry.entries[activity]);
    });
}

JSONValue EntityStatsToJSON(const EntityStats& stats, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    if (!stats.entries.empty()) {
        JSONValue pairs(rapidjson::kArrayType);
        for (const auto& [type, entry] : stats.entries) {
            pairs.PushBack(MakeNamedPair(BPHistoryTypeToString(type), BPHistoryEntryToJSON(entry, allocator), allocator),
                           allocator);
        }
        AddMember(object, "entries", std::move(pairs), allocator);
    }
    if (!stats.bpLastYearEntries.empty()) {
        JSONValue gains(rapidjson::kArrayType);
        gains.Reserve(static_cast<rapidjson::SizeType>(stats.bpLastYearEntries.size()), allocator);
        for (const BPGainEntry& gain : stats.bpLastYearEntries) gains.PushBack(BPGainEntryToJSON(gain, allocator), allocator);
        AddMember(object, "bpLastYearEntries", std::move(gains), allocator);
    }
    AddIntMember(object, "bpLastYear", stats.bpLastYear, allocator);
    return object;
}

void EntityStatsFromJSON(const JSONValue& value, EntityStats& stats) {
    ForEachEntry(value, BPHistoryTypeFromString, [&stats](BPHistoryType type, const JSONValue& record) {
        if (record.IsObject()) BPHistoryEntryFromJSON(record, stats.entries[type]);
    });
    if (const JSONValue* gains = FindArray(value, "bpLastYearEntries")) {
        stats.bpLastYearEntries.resize(gains->Size());
        for (rapidjson::SizeType i = 0; i < gains->Size(); ++i) BPGainEntryFromJSON((*gains)[i], stats.bpLastYearEntries[i]);
    }
    ReadInt(value, "bpLastYear", stats.bpLastYear);
}

} // namespace Process
