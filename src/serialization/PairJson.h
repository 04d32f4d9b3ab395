#pragma once
// Maps keyed by an enumeration travel as arrays of two-element arrays, [name, value]. These helpers
// build such pairs and take them apart without ever reading outside the element they are given.
#include "base/JSONTypes.h"
#include "serialization/JsonValues.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace Process {

struct NamedPair {
    std::string_view name;
    const JSONValue* value = nullptr;
};

// [name, value]; `name` must outlive the document (the enumeration tables' constant names do).
JSONValue MakeNamedPair(const char* name, JSONValue&& value, JSONAllocator& allocator);

// The pair when `element` is an array of at least two elements whose first is a text; else nothing.
std::optional<NamedPair> ReadNamedPair(const JSONValue& element);

// The array under `key` when present and an array, else null.
const JSONValue* FindArray(const JSONValue& object, std::string_view key);

// Lists of enumeration values as arrays of names. Reading resizes the list to the array's length;
// appended entries start as value 0, and an element that is no text keeps its entry.
template <class Enum, class ToName>
JSONValue EnumListToJSON(const std::vector<Enum>& list, ToName toName, JSONAllocator& allocator) {
    JSONValue array(rapidjson::kArrayType);
    array.Reserve(static_cast<rapidjson::SizeType>(list.size()), allocator);
    for (Enum value : list)
        array.PushBack(rapidjson::StringRef(toName(value)), allocator);
    return array;
}

template <class Enum, class FromName>
void EnumListFromJSON(const JSONValue& array, std::vector<Enum>& list, FromName fromName) {
    list.resize(array.Size(), Enum{});
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const JSONValue& element = array[i];
        if (element.IsString())
            list[i] = fromName(std::string_view(element.GetString(), element.GetStringLength()));
    }
}

// A map's entries in key order, so one map always gives the same text.
template <class Map> std::vector<typename Map::const_pointer> SortedEntries(const Map& map) {
    std::vector<typename Map::const_pointer> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a->first < b->first; });
    return entries;
}

// Adds `map` under `key` as [keyName(key), writeValue(value)] pairs in key order; nothing when empty.
template <class Map, class KeyName, class WriteValue>
void AddNamedPairs(JSONValue& object, const char* key, const Map& map, KeyName keyName, WriteValue writeValue,
                   JSONAllocator& allocator) {
    if (map.empty()) return;
    JSONValue pairs(rapidjson::kArrayType);
    pairs.Reserve(static_cast<rapidjson::SizeType>(map.size()), allocator);
    for (const auto* entry : SortedEntries(map))
        pairs.PushBack(MakeNamedPair(keyName(entry->first), writeValue(entry->second), allocator), allocator);
    object.AddMember(rapidjson::StringRef(key), pairs, allocator);
}

// Calls visit(name, value) for each well-formed pair of the array under `key`, in order; elements
// that are no [name, value] pair are passed over.
template <class Visit> void ForEachNamedPair(const JSONValue& object, std::string_view key, Visit visit) {
    const JSONValue* pairs = FindArray(object, key);
    if (!pairs) return;
    for (const JSONValue& element : pairs->GetArray()) {
        if (const auto pair = ReadNamedPair(element)) visit(pair->name, *pair->value);
    }
}

// The text of a string value as a view (for the name-to-value functions).
inline std::string_view TextOf(const JSONValue& value) {
    return std::string_view(value.GetString(), value.GetStringLength());
}

} // namespace Process
