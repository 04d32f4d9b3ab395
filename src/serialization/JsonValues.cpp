/*
 * Moves plain values (floats, integers, strings, vectors and small records) into and out of JSON
 * values, and JSON values into and out of text. Reading a member goes through FindMember and then
 * a type check or number conversion; where that finds or accepts nothing, the caller's variable
 * keeps what it held, so the default belongs there beforehand. Writing turns floats into doubles
 * with short text in FloatToJSON, and AddMember hangs the results on an object. No state is kept
 * between calls, and what is built takes its memory from the allocator passed in.
 */
#include "serialization/JsonValues.h"

#include "base/Log.h"
#include "serialization/JsonParse.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Process {

namespace {

// Refers to the characters without copying them, so `key` must outlive every value it names. A
// string literal suits; a temporary buffer does not.
rapidjson::GenericStringRef<char> KeyRef(const char* key) {
    return rapidjson::StringRef(key);
}

// An array shorter than N gives the whole fallback, and elements beyond N are ignored. A refused
// element keeps only its own fallback component: [1, "x", 3] over (7, 8, 9) gives (1, 8, 3).
template <int N> glm::vec<N, float> VecFromJSON(const JsonValue& value, glm::vec<N, float> fallback) {
    if (!value.IsArray() || value.Size() < static_cast<rapidjson::SizeType>(N)) return fallback;
    glm::vec<N, float> result = fallback;
    for (int i = 0; i < N; ++i) {
        const JsonValue& element = value[static_cast<rapidjson::SizeType>(i)];
        NumberAsFloat(element, result[i]);
    }
    return result;
}

template <int N> JsonValue VecToJSON(glm::vec<N, float> v, JsonAllocator& allocator, const char* keyForLog) {
    JsonValue array(rapidjson::kArrayType);
    array.Reserve(N, allocator);
    for (int i = 0; i < N; ++i)
        PushFloat(array, v[i], allocator, keyForLog);
    return array;
}

// True means that a long enough array was found, not that each element was a number: `out` is also
// the fallback, so refused elements leave their component as it was.
template <int N> bool ReadVec(const JsonValue& object, std::string_view key, glm::vec<N, float>& out) {
    const JsonValue* member = FindMember(object, key);
    if (!member || !member->IsArray() || member->Size() < static_cast<rapidjson::SizeType>(N)) return false;
    out = VecFromJSON<N>(*member, out);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Numbers

double FloatAsShortestDouble(float value) {
    // Goes through the float's shortest text. Widened directly, 0.1f is 0.10000000149011612 and
    // would be written with all those digits; its text "0.1" read as a double gives 0.1, which is
    // written short and still narrows to the same float.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double result = static_cast<double>(value);
    // to_chars writes no terminating zero, so `written.ptr` is what ends the text.
    std::from_chars(text, written.ptr, result);
    // Read back as a double first and then narrowed, the short text lands on another float for a
    // handful of values (two of all floats); those keep their exact, longer form.
    if (static_cast<float>(result) != value) return static_cast<double>(value);
    return result;
}

JsonValue FloatToJSON(float value, const char* keyForLog) {
    if (!std::isfinite(value)) {
        LOG_WARN("Writing 0 in place of the non-finite value {} of '{:s}'", value,
                 keyForLog ? keyForLog : "?");
        // A double zero, not an integer one, so the member is still written as a real.
        return JsonValue(0.0);
    }
    return JsonValue(FloatAsShortestDouble(value));
}

// `array` must already be of the array kind, and the allocator the one its memory came from, since
// the push may have to grow it.
void PushFloat(JsonValue& array, float value, JsonAllocator& allocator, const char* keyForLog) {
    array.PushBack(FloatToJSON(value, keyForLog), allocator);
}

// ---------------------------------------------------------------------------------------------------
// Value records

JsonValue Vec2ToJSON(vec2 v, JsonAllocator& allocator, const char* keyForLog) {
    return VecToJSON<2>(v, allocator, keyForLog);
}
JsonValue Vec3ToJSON(vec3 v, JsonAllocator& allocator, const char* keyForLog) {
    return VecToJSON<3>(v, allocator, keyForLog);
}
JsonValue Vec4ToJSON(vec4 v, JsonAllocator& allocator, const char* keyForLog) {
    return VecToJSON<4>(v, allocator, keyForLog);
}

vec2 Vec2FromJSON(const JsonValue& value, vec2 fallback) {
    return VecFromJSON<2>(value, fallback);
}
vec3 Vec3FromJSON(const JsonValue& value, vec3 fallback) {
    return VecFromJSON<3>(value, fallback);
}
vec4 Vec4FromJSON(const JsonValue& value, vec4 fallback) {
    return VecFromJSON<4>(value, fallback);
}

JsonValue ColorStopToJSON(const ColorStop& stop, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    object.AddMember(KeyRef("color"), Vec4ToJSON(stop.color, allocator, "color"), allocator);
    object.AddMember(KeyRef("x"), FloatToJSON(stop.x, "x"), allocator);
    return object;
}

// Reads over a copy of the fallback: a missing or refused member keeps the fallback's value, and a
// value that is no object gives the fallback unchanged.
ColorStop ColorStopFromJSON(const JsonValue& value, const ColorStop& fallback) {
    ColorStop stop = fallback;
    ReadVec4(value, "color", stop.color);
    ReadFloat(value, "x", stop.x);
    return stop;
}

JsonValue CurveKeyToJSON(const KeyFrame& key, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    object.AddMember(KeyRef("value"), Vec2ToJSON(key.value, allocator, "value"), allocator);
    object.AddMember(KeyRef("inDir"), Vec2ToJSON(key.inDir, allocator, "inDir"), allocator);
    object.AddMember(KeyRef("outDir"), Vec2ToJSON(key.outDir, allocator, "outDir"), allocator);
    return object;
}

KeyFrame CurveKeyFromJSON(const JsonValue& value, const KeyFrame& fallback) {
    KeyFrame key = fallback;
    ReadVec2(value, "value", key.value);
    ReadVec2(value, "inDir", key.inDir);
    ReadVec2(value, "outDir", key.outDir);
    return key;
}

// Both numbers are stored as 64-bit whole numbers because a double holds every whole number
// exactly only up to 2^53 and would alter larger ones.
JsonValue RandomToJSON(const Random& random, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    object.AddMember(KeyRef("_seed"), JsonValue(static_cast<uint64_t>(random.getSeed())), allocator);
    object.AddMember(KeyRef("_state"), JsonValue(static_cast<uint64_t>(random.getState())), allocator);
    return object;
}

// Seed and state fall back separately, so a record holding just one of them is combined with the
// other from `fallback`.
Random RandomFromJSON(const JsonValue& value, const Random& fallback) {
    uint64_t seed = fallback.getSeed();
    uint64_t state = fallback.getState();
    ReadUInt64(value, "_seed", seed);
    ReadUInt64(value, "_state", state);
    return Random(seed, state);
}

// ---------------------------------------------------------------------------------------------------
// Members

const JsonValue* FindMember(const JsonValue& object, std::string_view key) {
    if (!object.IsObject()) return nullptr;
    // Carries its length, so `key` needs no terminating zero, and it refers to the characters for
    // this lookup only.
    const JsonValue name(rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    const auto it = object.FindMember(name);
    // The pointer leads into `object` and holds only until its members change, as adding one may
    // move them all. Of repeated keys the first is found.
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool NumberAsFloat(const JsonValue& value, float& out) {
    if (!value.IsNumber()) return false;
    const double number = value.GetDouble();
    // The first double that rounds to infinity as a float.
    const double firstOverflowing = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    // The limit lies above the largest float on purpose: that float's shortest text, 3.4028235e38,
    // is as a double slightly larger than the float itself, yet rounds back to it. 1e39 is
    // refused.
    if (!std::isfinite(number) || std::fabs(number) >= firstOverflowing) return false;
    out = static_cast<float>(number);
    return true;
}

bool ReadFloat(const JsonValue& object, std::string_view key, float& out) {
    const JsonValue* member = FindMember(object, key);
    return member != nullptr && NumberAsFloat(*member, out);
}

// Works on a copy, so `out` changes only on success. A value outside the range still counts as
// read: 1.5 in [0, 1] stores 1 and returns true. `lo` must not exceed `hi`, as std::clamp
// requires.
bool ReadFloatInRange(const JsonValue& object, std::string_view key, float& out, float lo, float hi) {
    float value = out;
    if (!ReadFloat(object, key, value)) return false;
    if (value < lo || value > hi) {
        LOG_WARN("\"{}\" is {} but must lie in [{}, {}]; using the nearer end", key, value, lo, hi);
        value = std::clamp(value, lo, hi);
    }
    out = value;
    return true;
}

// The real 5.0 and the whole number 2147483648 are both refused, leaving `out` as it was.
bool NumberAsInt(const JsonValue& value, int32_t& out) {
    // The parser gives a whole number the int kind exactly when it fits; reals and larger whole
    // numbers are never converted.
    if (!value.IsInt()) return false;
    out = value.GetInt();
    return true;
}

// Keeps the 64-bit pattern instead of the sign: the first branch takes whole numbers from zero up,
// the second negative ones, so -1 gives 18446744073709551615. Reals are refused.
bool NumberAsUInt64Bits(const JsonValue& value, uint64_t& out) {
    if (value.IsUint64()) {
        out = value.GetUint64();
        return true;
    }
    if (value.IsInt64()) {
        out = static_cast<uint64_t>(value.GetInt64());
        return true;
    }
    return false;
}

// Unlike NumberAsInt, this takes reals and large whole numbers too: 3.9 gives 3, -3.9 gives -3 and
// 3000000000 gives INT32_MAX.
int32_t NumberAsClampedInt(const JsonValue& value, int32_t fallback) {
    if (value.IsInt()) return value.GetInt();
    if (!value.IsNumber()) return fallback;
    const double number = value.GetDouble();
    // NaN would fail both comparisons below and reach the cast, which is undefined for NaN and for
    // numbers outside the int range.
    if (std::isnan(number)) return fallback;
    if (number >= 2147483647.0) return INT32_MAX;
    if (number <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(number);
}

bool ReadInt(const JsonValue& object, std::string_view key, int32_t& out) {
    const JsonValue* member = FindMember(object, key);
    return member != nullptr && NumberAsInt(*member, out);
}

bool ReadUInt64(const JsonValue& object, std::string_view key, uint64_t& out) {
    const JsonValue* member = FindMember(object, key);
    return member != nullptr && NumberAsUInt64Bits(*member, out);
}

// Returns false only for a missing member. A present one counts as read, and anything but the
// literal true, such as 1 or "true", stores false.
bool ReadBool(const JsonValue& object, std::string_view key, bool& out) {
    const JsonValue* member = FindMember(object, key);
    if (!member) return false;
    out = member->IsTrue();
    return true;
}

bool ReadString(const JsonValue& object, std::string_view key, std::string& out) {
    const JsonValue* member = FindMember(object, key);
    if (!member || !member->IsString()) return false;
    // The explicit length keeps a string whole even when it contains a zero character.
    out.assign(member->GetString(), member->GetStringLength());
    return true;
}

bool ReadVec2(const JsonValue& object, std::string_view key, vec2& out) {
    return ReadVec<2>(object, key, out);
}
bool ReadVec3(const JsonValue& object, std::string_view key, vec3& out) {
    return ReadVec<3>(object, key, out);
}
bool ReadVec4(const JsonValue& object, std::string_view key, vec4& out) {
    return ReadVec<4>(object, key, out);
}

// The library moves `value` into the object and leaves a null behind. It does not look for an
// existing member of that name, so adding a key twice makes two members.
void AddMember(JsonValue& object, const char* key, JsonValue&& value, JsonAllocator& allocator) {
    object.AddMember(KeyRef(key), value, allocator);
}

// `key` serves both as the member's name and as the name in the warning about a non-finite number.
void AddFloatMember(JsonValue& object, const char* key, float value, JsonAllocator& allocator) {
    AddMember(object, key, FloatToJSON(value, key), allocator);
}

void AddIntMember(JsonValue& object, const char* key, int32_t value, JsonAllocator& allocator) {
    AddMember(object, key, JsonValue(value), allocator);
}

void AddUInt64Member(JsonValue& object, const char* key, uint64_t value, JsonAllocator& allocator) {
    AddMember(object, key, JsonValue(static_cast<uint64_t>(value)), allocator);
}

void AddBoolMember(JsonValue& object, const char* key, bool value, JsonAllocator& allocator) {
    AddMember(object, key, JsonValue(value), allocator);
}

void AddStringMember(JsonValue& object, const char* key, std::string_view value, JsonAllocator& allocator) {
    // Passing the allocator copies the characters, so `value` may go away after the call, unlike
    // `key`.
    JsonValue text(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    AddMember(object, key, std::move(text), allocator);
}

void AddVec2Member(JsonValue& object, const char* key, vec2 value, JsonAllocator& allocator) {
    AddMember(object, key, Vec2ToJSON(value, allocator, key), allocator);
}

void AddVec3Member(JsonValue& object, const char* key, vec3 value, JsonAllocator& allocator) {
    AddMember(object, key, Vec3ToJSON(value, allocator, key), allocator);
}

void AddVec4Member(JsonValue& object, const char* key, vec4 value, JsonAllocator& allocator) {
    AddMember(object, key, Vec4ToJSON(value, allocator, key), allocator);
}

// ---------------------------------------------------------------------------------------------------
// Text

namespace {

using TextWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Iterative, so a deeply nested value cannot overflow the stack while it is written.
void WriteValue(const JsonValue& root, TextWriter& writer, bool sortKeys) {
    // One object or array whose end mark is still to be written; `next` is the index of its next
    // child. `members` points into the value being written, which must not change meanwhile, and
    // stays empty for arrays.
    struct Frame {
        const JsonValue* value;
        std::vector<const JsonValue::Member*> members; // objects: sorted members
        rapidjson::SizeType next = 0;
    };
    // Writes a scalar at once. For an object or array it writes only the start mark and pushes a
    // frame, leaving the children to the loop below.
    auto open = [&writer, sortKeys](const JsonValue* value, std::vector<Frame>& stack) {
        if (value->IsObject()) {
            Frame frame{value, {}, 0};
            for (auto it = value->MemberBegin(); it != value->MemberEnd(); ++it)
                frame.members.push_back(&*it);
            if (sortKeys) {
                // Names compare by bytes, so "Z" comes before "a" and "a10" before "a2". The sort
                // is stable, so repeated keys keep their document order.
                std::stable_sort(frame.members.begin(), frame.members.end(),
                                 [](const auto* a, const auto* b) {
                                     return std::string_view(a->name.GetString(), a->name.GetStringLength()) <
                                            std::string_view(b->name.GetString(), b->name.GetStringLength());
                                 });
            }
            writer.StartObject();
            stack.push_back(std::move(frame));
        } else if (value->IsArray()) {
            writer.StartArray();
            stack.push_back(Frame{value, {}, 0});
        } else {
            value->Accept(writer);
        }
    };
    std::vector<Frame> stack;
    open(&root, stack);
    // Each round writes one child of the innermost open container or closes it. Sorted,
    // {"b":[1],"a":2} comes out as {"a":2,"b":[1]}, with the array's frame on top of the object's
    // while 1 is written.
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.value->IsObject()) {
            if (top.next == top.members.size()) {
                writer.EndObject();
                stack.pop_back();
                continue;
            }
            // `next` must advance before open(), which may grow the stack and leave `top`
            // dangling. `member` points into the document, so it stays valid.
            const JsonValue::Member* member = top.members[top.next++];
            writer.Key(member->name.GetString(), member->name.GetStringLength());
            open(&member->value, stack);
        } else {
            if (top.next == top.value->Size()) {
                writer.EndArray();
                stack.pop_back();
                continue;
            }
            const JsonValue* element = &(*top.value)[top.next++];
            open(element, stack);
        }
    }
}

} // namespace

// Values that differ only in the order of object members give the same text, as long as no key is
// repeated. Array elements keep their order.
std::string JsonToSortedText(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    TextWriter writer(buffer);
    WriteValue(value, writer, true);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string JsonToText(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    TextWriter writer(buffer);
    WriteValue(value, writer, false);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// An empty result means success; otherwise it is a message for the reader, and the document's root
// keeps its earlier value.
std::string ParseJsonText(std::string_view text, rapidjson::Document& document) {
    const JsonParseResult result = ParseJson(text, document);
    if (result.ok()) return {};
    // The default options set no nesting limit, so a failure here has an error code to describe.
    return fmt::format("{:s} (at offset {:d})", rapidjson::GetParseError_En(result.code), result.offset);
}

} // namespace Process
