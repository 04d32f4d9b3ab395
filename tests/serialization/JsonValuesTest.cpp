/*
 * Checks that floats, vectors, colour stops, curve keys and random generators turn into JSON and
 * come back unchanged, and that the readers behave predictably on input that does not fit. Float
 * round trips go through text, as in a file: TextOf writes a value and FloatFromText parses and
 * narrows it. Where a test builds JSON, its own document lends the allocator and must outlive the
 * values made with it. The reader tests start from parsed text and look at both the returned
 * success and what is left in the target. The last tests cover key order, very deep nesting and
 * error messages.
 */
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Process;

namespace {

std::string TextOf(const JsonValue& value) {
    return JsonToText(value);
}

// The number is read as a double and then narrowed, so it is rounded twice; a text that is right
// for a direct float read can still land on a neighbour here. EXPECT is used because ASSERT cannot
// return from a function with a result.
float FloatFromText(const std::string& text) {
    rapidjson::Document document;
    EXPECT_EQ(ParseJsonText(text, document), "");
    return static_cast<float>(document.GetDouble());
}

} // namespace

TEST(JsonValues, FloatsAreWrittenShortAndReadBackExactly) {
    rapidjson::Document document;
    auto& allocator = document.GetAllocator();
    // Whole floats keep a ".0", so they read back as reals and not as integers.
    EXPECT_EQ(TextOf(Vec2ToJSON(vec2(0.5f, -2.0f), allocator)), "[0.5,-2.0]");
    EXPECT_EQ(TextOf(FloatToJSON(0.1f)), "0.1");
    EXPECT_EQ(TextOf(FloatToJSON(1e-7f)), "1e-7");
    EXPECT_EQ(TextOf(FloatToJSON(123456.79f)), "123456.79");

    // A spread of bit patterns, subnormals and extremes included, survives text exactly: over a hundred
    // patterns for each of the 256 exponents of either sign (the hard cases are named below).
    uint32_t bits = 0x9E3779B9u;
    for (int i = 0; i < 60000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so this steps through the same scattered patterns
        // on each run.
        bits = bits * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) continue;
        // Stops at the first failure and prints the bit pattern, from which the float can be
        // rebuilt.
        ASSERT_EQ(FloatFromText(TextOf(FloatToJSON(f))), f) << bits;
    }
    // Values whose shortest text narrows to a neighbour when read as a double first.
    for (uint32_t hard : {0x15ae43fdu, 0x95ae43fdu}) {
        // The second pattern is the first with the sign bit set.
        float f;
        std::memcpy(&f, &hard, sizeof f);
        EXPECT_EQ(FloatFromText(TextOf(FloatToJSON(f))), f);
    }
    // 16777217 is 2 to the power 24 plus one, which no float holds; the literal is already rounded
    // to 16777216 before it is written.
    for (float f : {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::min(), -0.0f, 16777217.0f, 3.4028235e38f}) {
        EXPECT_EQ(FloatFromText(TextOf(FloatToJSON(f))), f);
    }
}

TEST(JsonValues, NonFiniteFloatsAreWrittenAsZero) {
    rapidjson::Document document;
    auto& allocator = document.GetAllocator();
    JsonValue object(rapidjson::kObjectType);
    AddFloatMember(object, "speed", std::numeric_limits<float>::quiet_NaN(), allocator);
    // JSON has no spelling for infinity or NaN. The replacement works per component, so the finite
    // 1.0 beside the infinity survives.
    AddVec2Member(object, "position", vec2(1.0f, std::numeric_limits<float>::infinity()), allocator);
    EXPECT_EQ(TextOf(object), R"({"speed":0.0,"position":[1.0,0.0]})");
}

TEST(JsonValues, ValueRecordsRoundTrip) {
    rapidjson::Document document;
    auto& allocator = document.GetAllocator();
    const ColorStop stop{vec4(0.1f, 0.2f, 0.3f, 0.4f), 0.75f};
    EXPECT_EQ(ColorStopFromJSON(ColorStopToJSON(stop, allocator)), stop);
    EXPECT_EQ(TextOf(ColorStopToJSON(stop, allocator)), R"({"color":[0.1,0.2,0.3,0.4],"x":0.75})");
    const KeyFrame key{vec2(1, 2), vec2(-3.5f, 0), vec2(3.5f, 0.25f)};
    EXPECT_EQ(CurveKeyFromJSON(CurveKeyToJSON(key, allocator)), key);
    EXPECT_EQ(Vec3FromJSON(Vec3ToJSON(vec3(1, 2, 3), allocator)), vec3(1, 2, 3));
    EXPECT_EQ(Vec4FromJSON(Vec4ToJSON(vec4(1, 2, 3, 4), allocator)), vec4(1, 2, 3, 4));

    // Both numbers lie above the signed 64-bit range, and the first would be rounded if it passed
    // through a double, so this holds only while they are written and read as unsigned integers.
    const Random random(std::numeric_limits<uint64_t>::max(), 1ULL << 63);
    const JsonValue json = RandomToJSON(random, allocator);
    EXPECT_EQ(TextOf(json), R"({"_seed":18446744073709551615,"_state":9223372036854775808})");
    EXPECT_EQ(RandomFromJSON(json), random);
}

TEST(JsonValues, ReadersKeepTheOldValueForWrongKindsAndShortArrays) {
    rapidjson::Document document;
    document.Parse(R"({
        "ints": [1, 2], "long": [1, 2, 3, 4], "short": [1], "mixed": [1, "a", 3], "text": "x",
        "flag": 1, "yes": true, "count": 2.5, "whole": 7, "big": 5000000000, "negative": -1,
        "seedOnly": {"_seed": 5}, "stopNoX": {"color": [1, 1, 1, 1]}, "keyBad": {"value": [1], "inDir": [2, 3]}
    })");
    EXPECT_EQ(Vec2FromJSON(document["ints"]), vec2(1, 2));
    // Extra elements are ignored, but an array that is too short gives up the whole fallback
    // vector and not just its missing part.
    EXPECT_EQ(Vec2FromJSON(document["long"]), vec2(1, 2));
    EXPECT_EQ(Vec2FromJSON(document["short"], vec2(8, 9)), vec2(8, 9));
    // With enough elements each one is judged alone: the "a" keeps the fallback's 8 while 1 and 3
    // are taken.
    EXPECT_EQ(Vec3FromJSON(document["mixed"], vec3(8)), vec3(1, 8, 3));
    EXPECT_EQ(Vec2FromJSON(document["text"], vec2(8, 9)), vec2(8, 9));

    vec2 v(4, 4);
    EXPECT_FALSE(ReadVec2(document, "short", v));
    EXPECT_FALSE(ReadVec2(document, "missing", v));
    EXPECT_EQ(v, vec2(4, 4));
    // Starts as true so that the number 1, read as false, visibly changes it. The read still
    // reports success, because the member exists.
    bool flag = true;
    EXPECT_TRUE(ReadBool(document, "flag", flag));
    EXPECT_FALSE(flag); // only JSON true is true
    EXPECT_TRUE(ReadBool(document, "yes", flag));
    EXPECT_TRUE(flag);
    int32_t count = 3;
    // Neither a fraction nor 5000000000, which is past the 32-bit range, is rounded or cut to fit;
    // count keeps its 3.
    EXPECT_FALSE(ReadInt(document, "count", count));
    EXPECT_FALSE(ReadInt(document, "big", count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(ReadInt(document, "whole", count));
    EXPECT_EQ(count, 7);
    float f = 1.5f;
    EXPECT_FALSE(ReadFloat(document, "text", f));
    EXPECT_TRUE(ReadFloat(document, "whole", f));
    EXPECT_EQ(f, 7.0f);
    uint64_t id = 0;
    // A negative number is accepted and wraps, so -1 becomes the largest unsigned value.
    EXPECT_TRUE(ReadUInt64(document, "negative", id));
    EXPECT_EQ(id, std::numeric_limits<uint64_t>::max());
    std::string text = "old";
    EXPECT_FALSE(ReadString(document, "flag", text));
    EXPECT_EQ(text, "old");
    EXPECT_EQ(FindMember(document["ints"], "x"), nullptr);

    const Random seedOnly = RandomFromJSON(document["seedOnly"]);
    EXPECT_EQ(seedOnly.getSeed(), 5u);
    EXPECT_EQ(seedOnly.getState(), 0u);
    EXPECT_EQ(ColorStopFromJSON(document["stopNoX"]).x, 0.0f);
    // The fallback applies field by field: value is too short and outDir is absent, so both stay
    // 7, while inDir is read.
    const KeyFrame bad = CurveKeyFromJSON(document["keyBad"], KeyFrame{vec2(7), vec2(7), vec2(7)});
    EXPECT_EQ(bad.value, vec2(7));
    EXPECT_EQ(bad.inDir, vec2(2, 3));
    EXPECT_EQ(bad.outDir, vec2(7));
}

// A file's number never reaches an integer by a conversion out of range: the exact read refuses what
// does not fit, the clamped read (for documents people edit) brings it to the nearer end.
TEST(JsonValues, IntegersFromFilesAreRefusedOrClampedNeverConvertedOutOfRange) {
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText("[7, -7, 2147483648, 18446744073709551616, 9.3e18, -1e300, 2.7, -2.7, \"5\"]",
                            document),
              "");
    struct Case {
        int index;
        bool exact;
        int32_t clamped;
    };
    // Index 2 is one past the largest int32. Fractions fail the exact read, but the clamped one
    // drops them toward zero, so -2.7 gives -2. The last entry is a string, not a number, and
    // yields the fallback -1.
    const Case cases[] = {{0, true, 7},          {1, true, -7},         {2, false, INT32_MAX},
                          {3, false, INT32_MAX}, {4, false, INT32_MAX}, {5, false, INT32_MIN},
                          {6, false, 2},         {7, false, -2},        {8, false, -1}};
    for (const Case& c : cases) {
        const JsonValue& value = document[static_cast<rapidjson::SizeType>(c.index)];
        int32_t read = -1;
        EXPECT_EQ(NumberAsInt(value, read), c.exact) << c.index;
        // A refused read must leave the -1 set above as it was.
        EXPECT_EQ(read, c.exact ? c.clamped : -1) << c.index;
        EXPECT_EQ(NumberAsClampedInt(value, -1), c.clamped) << c.index;
    }
}

TEST(JsonValues, SortedTextOrdersKeysAtEveryLevel) {
    rapidjson::Document document;
    document.Parse(R"({"b": 1, "a": {"z": [ {"y": 1, "x": 2} ], "c": null}, "B": "t"})");
    // Keys sort by character code, which puts "B" before "a". Array elements keep their order, and
    // only the keys inside them are sorted.
    EXPECT_EQ(JsonToSortedText(document), R"({"B":"t","a":{"c":null,"z":[{"x":2,"y":1}]},"b":1})");
    EXPECT_EQ(JsonToText(document), R"({"b":1,"a":{"z":[{"y":1,"x":2}],"c":null},"B":"t"})");
}

TEST(JsonValues, DeepNestingNeitherOverflowsParsingNorWriting) {
    // Deep enough that one call per level would be likely to exhaust the stack.
    const int depth = 200000;
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(text, document), "");
    EXPECT_EQ(JsonToSortedText(document).size(), text.size());
    // The same depth left unclosed must also end in an ordinary error message.
    EXPECT_NE(ParseJsonText(std::string(depth, '['), document), "");
}

TEST(JsonValues, ParseErrorsNameTheProblemAndPlace) {
    rapidjson::Document document;
    // Messages are compared whole, so a change of wording or of the offset's form fails here.
    // Offset 1 is the end of the text, where a name was expected.
    EXPECT_EQ(ParseJsonText("{", document), "Missing a name for object member. (at offset 1)");
    EXPECT_EQ(ParseJsonText("", document), "The document is empty. (at offset 0)");
    EXPECT_EQ(ParseJsonText("[NaN]", document), "Invalid value. (at offset 1)");
}
