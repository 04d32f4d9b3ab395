/*
 * Writes and reads a balance-point history made of nested maps: history type to activity to entity
 * type, with a whole number at the bottom and a total beside each inner map. Writers pass a
 * callback down for the next level; readers hand the next level a reference to the map entry it
 * should fill. The totals are stored and read as they are, not added up from the entries, so
 * nothing here notices when they disagree.
 */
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
    AddNamedPairs(object, "entries", entries, keyName, writeValue, allocator);
    return object;
}

} // namespace

const char* BPHistoryTypeToString(BPHistoryType type) {
    return BPHistoryTypeTable().name(static_cast<int32_t>(type));
}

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
    // The innermost level: each share is a bare number, so the callback needs no allocator, unlike
    // the ones above it.
    return ValueWithEntries(
        entry.value, entry.entries, EntityTypeToString, [](int32_t share) { return JSONValue(share); },
        allocator);
}

void ActivityEntryFromJSON(const JSONValue& value, ActivityEntry& entry) {
    ReadInt(value, "value", entry.value);
    ForEachNamedPair(value, "entries", [&entry](std::string_view name, const JSONValue& share) {
        // The number is checked before the key is touched, so an unusable share creates no entry.
        // Names that are not found share the key Unknown, and the later one wins: ["Elm", 3] and
        // then ["Ash", 4] leave 4.
        if (int32_t value = 0; NumberAsInt(share, value)) entry.entries[EntityTypeFromString(name)] = value;
    });
}

JSONValue BPHistoryEntryToJSON(const BPHistoryEntry& entry, JSONAllocator& allocator) {
    return ValueWithEntries(
        entry.value, entry.entries, ActivityToString,
        [&](const ActivityEntry& activity) { return ActivityEntryToJSON(activity, allocator); }, allocator);
}

void BPHistoryEntryFromJSON(const JSONValue& value, BPHistoryEntry& entry) {
    ReadInt(value, "value", entry.value);
    ForEachNamedPair(value, "entries", [&entry](std::string_view name, const JSONValue& record) {
        // Indexing creates a missing activity, so the object check has to come first. Records that
        // fall on the same key are merged into one entry.
        if (record.IsObject()) ActivityEntryFromJSON(record, entry.entries[ActivityFromString(name)]);
    });
}

JSONValue EntityStatsToJSON(const EntityStats& stats, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddNamedPairs(
        object, "entries", stats.entries, BPHistoryTypeToString,
        [&](const BPHistoryEntry& entry) { return BPHistoryEntryToJSON(entry, allocator); }, allocator);
    // With no gains the key is left out, and a reader then keeps the gains it already has; only a
    // fresh EntityStats ends up with an empty list.
    if (!stats.bpLastYearEntries.empty()) {
        JSONValue gains(rapidjson::kArrayType);
        gains.Reserve(static_cast<rapidjson::SizeType>(stats.bpLastYearEntries.size()), allocator);
        for (const BPGainEntry& gain : stats.bpLastYearEntries)
            gains.PushBack(BPGainEntryToJSON(gain, allocator), allocator);
        AddMember(object, "bpLastYearEntries", std::move(gains), allocator);
    }
    AddIntMember(object, "bpLastYear", stats.bpLastYear, allocator);
    return object;
}

void EntityStatsFromJSON(const JSONValue& value, EntityStats& stats) {
    ForEachNamedPair(value, "entries", [&stats](std::string_view name, const JSONValue& record) {
        if (record.IsObject()) BPHistoryEntryFromJSON(record, stats.entries[BPHistoryTypeFromString(name)]);
    });
    if (const JSONValue* gains = FindArray(value, "bpLastYearEntries")) {
        // The array's length wins: with three gains held and two in the file, the third is
        // dropped. The first two stay in place, so a gain without "t" keeps its earlier t.
        stats.bpLastYearEntries.resize(gains->Size());
        for (rapidjson::SizeType i = 0; i < gains->Size(); ++i)
            BPGainEntryFromJSON((*gains)[i], stats.bpLastYearEntries[i]);
    }
    ReadInt(value, "bpLastYear", stats.bpLastYear);
}

} // namespace Process
