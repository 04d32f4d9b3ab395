#pragma once
// The JSON forms of the small values every record shares (vectors, colour stops, curve key frames, the
// random generator) and member helpers for record writers and readers.
//
// Writing: floats go in as numbers whose shortest text reads back as the same float, so a saved value
// loads exactly; a float that is not finite is written as 0 with a logged warning naming its key.
// Keys are added by reference: pass string literals (or texts that outlive the document).
// Reading: a reader never reads outside the value it is given. A value of the wrong kind or an array
// that is too short leaves the caller's value as it was (the readers take it as the fallback).
#include "base/JSONTypes.h"
#include "base/MathTypes.h"
#include "parameters/KeyFrame.h"
#include "parameters/Random.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Process {

// The same types as JSONValue and JSONAllocator, under the names the value helpers use.
using JsonValue = JSONValue;
using JsonAllocator = JSONAllocator;

// ----- Numbers

// The double whose shortest decimal text is the float's shortest text, so any double writer prints
// the float as briefly as it can and reading the text back gives the same float.
double FloatAsShortestDouble(float value);
JsonValue FloatToJSON(float value, const char* keyForLog = nullptr);
// Appends the float to a JSON array.
void PushFloat(JsonValue& array, float value, JsonAllocator& allocator, const char* keyForLog = nullptr);

// ----- Value records

JsonValue Vec2ToJSON(vec2 v, JsonAllocator& allocator, const char* keyForLog = nullptr);
JsonValue Vec3ToJSON(vec3 v, JsonAllocator& allocator, const char* keyForLog = nullptr);
JsonValue Vec4ToJSON(vec4 v, JsonAllocator& allocator, const char* keyForLog = nullptr);
// An array of at least as many elements as components; a non-number element keeps that component of
// the fallback, anything else gives the whole fallback.
vec2 Vec2FromJSON(const JsonValue& value, vec2 fallback = vec2(0.0f));
vec3 Vec3FromJSON(const JsonValue& value, vec3 fallback = vec3(0.0f));
vec4 Vec4FromJSON(const JsonValue& value, vec4 fallback = vec4(0.0f));

// {"color": [r, g, b, a], "x": n}
JsonValue ColorStopToJSON(const ColorStop& stop, JsonAllocator& allocator);
ColorStop ColorStopFromJSON(const JsonValue& value, const ColorStop& fallback = {});
// {"value": [x, y], "inDir": [x, y], "outDir": [x, y]}
JsonValue CurveKeyToJSON(const KeyFrame& key, JsonAllocator& allocator);
KeyFrame CurveKeyFromJSON(const JsonValue& value, const KeyFrame& fallback = {});
// {"_seed": n, "_state": n}, unsigned 64-bit in full. A missing member reads as 0 (the fallback's
// default), so an object without "_state" gives state 0; the generator is neither reseeded nor advanced.
JsonValue RandomToJSON(const Random& random, JsonAllocator& allocator);
Random RandomFromJSON(const JsonValue& value, const Random& fallback = Random(0, 0));

// ----- Members

// The member's value, or null when the value is not an object or has no such key. When a key occurs
// twice the first occurrence is found.
const JsonValue* FindMember(const JsonValue& object, std::string_view key);

// A number that fits a float (finite, the float limits included) sets `out`; anything else, a number
// beyond the float range included, leaves it and answers false. Every float read from a file goes
// through here: converting a larger double to float is undefined.
bool NumberAsFloat(const JsonValue& value, float& out);

// The integer reads of every reader; nothing converts a file's number to an integer another way.
// A whole number within the 32-bit range sets `out`; anything else (a real, a text, a whole number
// beyond the range such as 2^64) leaves it and answers false.
bool NumberAsInt(const JsonValue& value, int32_t& out);
// A whole number from 0 to 2^64 - 1, or a negative 64-bit one standing for its 64 bits (a random
// generator's state), sets `out`; anything else leaves it and answers false.
bool NumberAsUInt64Bits(const JsonValue& value, uint64_t& out);
// Any finite number cut toward zero and brought into the 32-bit range (documents people edit may
// hold 3.0 for 3); `fallback` for anything else.
int32_t NumberAsClampedInt(const JsonValue& value, int32_t fallback);

// Each reader sets `out` and returns true only when the key is present with a usable value.
bool ReadFloat(const JsonValue& object, std::string_view key, float& out); // any number kind
// ReadFloat for a value with a plausible range: one outside [lo, hi] is brought to the nearer end
// with a logged warning.
bool ReadFloatInRange(const JsonValue& object, std::string_view key, float& out, float lo, float hi);
bool ReadInt(const JsonValue& object, std::string_view key, int32_t& out);     // integer in range
bool ReadUInt64(const JsonValue& object, std::string_view key, uint64_t& out); // the 64 bits as stored
// True only from JSON true; any other present value reads as false.
bool ReadBool(const JsonValue& object, std::string_view key, bool& out);
bool ReadString(const JsonValue& object, std::string_view key, std::string& out);
bool ReadVec2(const JsonValue& object, std::string_view key, vec2& out);
bool ReadVec3(const JsonValue& object, std::string_view key, vec3& out);
bool ReadVec4(const JsonValue& object, std::string_view key, vec4& out);

// Writers of members; the object must be a JSON object. Texts are copied into the document.
void AddFloatMember(JsonValue& object, const char* key, float value, JsonAllocator& allocator);
void AddIntMember(JsonValue& object, const char* key, int32_t value, JsonAllocator& allocator);
void AddUInt64Member(JsonValue& object, const char* key, uint64_t value, JsonAllocator& allocator);
void AddBoolMember(JsonValue& object, const char* key, bool value, JsonAllocator& allocator);
void AddStringMember(JsonValue& object, const char* key, std::string_view value, JsonAllocator& allocator);
void AddVec2Member(JsonValue& object, const char* key, vec2 value, JsonAllocator& allocator);
void AddVec3Member(JsonValue& object, const char* key, vec3 value, JsonAllocator& allocator);
void AddVec4Member(JsonValue& object, const char* key, vec4 value, JsonAllocator& allocator);
void AddMember(JsonValue& object, const char* key, JsonValue&& value, JsonAllocator& allocator);

// ----- Text

// Compact text with every object's keys in sorted order (a stable order for files people edit).
std::string JsonToSortedText(const JsonValue& value);
// Compact text with members in document order.
std::string JsonToText(const JsonValue& value);
// Parses standard JSON through ParseJson (JsonParse.h): without recursion, numbers read exactly.
// Returns an empty text on success, else the parser's message with its offset.
std::string ParseJsonText(std::string_view text, rapidjson::Document& document);

} // namespace Process
