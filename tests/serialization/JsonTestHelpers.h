#pragma once
// Documents as the save code meets them: parsed from text, and records turned into the compact text a
// file holds and parsed back, so a test sees exactly what a load would see.
#include "base/JSONTypes.h"
#include "serialization/SaveDocument.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace Process::testing {

inline rapidjson::Document Parsed(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

inline std::string FileText(const JSONValue& value) {
    std::string text;
    std::string error;
    EXPECT_TRUE(WriteCompactJson(value, text, error)) << error;
    return text;
}

inline rapidjson::Document ThroughText(const JSONValue& value) {
    return Parsed(FileText(value));
}

inline std::vector<std::string> Keys(const JSONValue& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.GetObject())
        keys.emplace_back(member.name.GetString());
    return keys;
}

} // namespace Process::testing
