#include "serialization/RecordDescription.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

namespace Process {

// The float limits themselves are written as their shortest text, which reads back a little beyond
// them; anything below 2^128 - 2^103 still rounds to a finite float, so those count too (a fresh
// world keeps its water edges at the limits).
bool IsFiniteFloatValue(const JSONValue& value) {
    float ignored = 0.0f;
    return NumberAsFloat(value, ignored);
}

std::string RecordKindError(const char* key, const char* what) {
    return fmt::format("\"{}\" is not {}", key, what);
}

std::string RecordElementError(const char* key, const char* what) {
    return fmt::format("\"{}\" holds something other than {}", key, what);
}

namespace {

std::map<const EntityClassOperations*, SavedRecordCheck>& SavedRecordChecks() {
    static std::map<const EntityClassOperations*, SavedRecordCheck> checks;
    return checks;
}

} // namespace

bool RegisterSavedRecordCheck(const EntityClassOperations* classOperations, SavedRecordCheck check) {
    SavedRecordChecks()[classOperations] = check;
    return true;
}

SavedRecordCheck SavedRecordCheckOf(const EntityClassOperations* classOperations) {
    const auto found = SavedRecordChecks().find(classOperations);
    return found == SavedRecordChecks().end() ? nullptr : found->second;
}

std::string CheckNumbersWithin(const char* key, const JSONValue& value, float lo, float hi) {
    auto within = [lo, hi](const JSONValue& number) {
        float read = 0.0f;
        return !number.IsNumber() || (NumberAsFloat(number, read) && read >= lo && read <= hi);
    };
    bool all = within(value);
    if (value.IsArray())
        for (const JSONValue& element : value.GetArray())
            all = all && within(element);
    return all ? std::string() : fmt::format("\"{}\" lies outside [{}, {}]", key, lo, hi);
}

} // namespace Process
