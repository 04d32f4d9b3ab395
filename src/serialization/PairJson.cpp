/*
 * Builds and takes apart [name, value] arrays without copying: the name is held by reference and
 * the value is moved in.
 */
#include "serialization/PairJson.h"

namespace Process {

JSONValue MakeNamedPair(const char* name, JSONValue&& value, JSONAllocator& allocator) {
    JSONValue pair(rapidjson::kArrayType);
    pair.Reserve(2, allocator);
    pair.PushBack(rapidjson::StringRef(name), allocator);
    pair.PushBack(value, allocator);
    return pair;
}

std::optional<NamedPair> ReadNamedPair(const JSONValue& element) {
    if (!element.IsArray() || element.Size() < 2 || !element[0].IsString()) return std::nullopt;
    // Both parts point into the element, so the pair is usable only while the document lives
    // unchanged.
    return NamedPair{TextOf(element[0]), &element[1]};
}

const JSONValue* FindArray(const JSONValue& object, std::string_view key) {
    const JSONValue* member = FindMember(object, key);
    return member && member->IsArray() ? member : nullptr;
}

} // namespace Process
