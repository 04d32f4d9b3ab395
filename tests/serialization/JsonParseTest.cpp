// The one parse every reader goes through: numbers read exactly without the JSON library's own
// full-precision reader, whose zeros with large exponents or many decimals are undefined behaviour.
#include "serialization/JsonParse.h"

#include "TestFiles.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace Process {
namespace {

// Returns the result instead of asserting success, because several tests below hand it text that
// must fail and then look at the code, the nesting flag and the document.
JsonParseResult Parsed(const std::string& text, rapidjson::Document& document,
                       JsonParseOptions options = {}) {
    return ParseJson(text, document, options);
}

TEST(JsonParse, ZerosOfEverySpellingReadAsZeroWithTheirSign) {
    // Each spelling has a fraction or an exponent, which makes it a real even though its value is
    // whole. That is why the loop asks for IsDouble; a bare 0 would be an integer.
    const char* zeros[] = {"0e300",
                           "-0e300",
                           "0E-400",
                           "0.00000000000000000000000",
                           "-0.0000000000000000000000000",
                           "0.000e5",
                           "0e0",
                           "0.00000000000000000000000000000001e-350"};
    for (const char* zero : zeros) {
        rapidjson::Document document;
        ASSERT_TRUE(Parsed(std::string("[") + zero + "]", document).ok()) << zero;
        ASSERT_TRUE(document[0].IsDouble()) << zero;
        EXPECT_EQ(document[0].GetDouble(), 0.0) << zero;
        // -0.0 == 0.0 holds, so the comparison above cannot see a lost minus. The sign bit is
        // checked on its own, against the first character of the spelling.
        EXPECT_EQ(std::signbit(document[0].GetDouble()), zero[0] == '-') << zero;
    }
    // The old path fell back to the full-precision reader for any text it could not finish: a zero
    // before a syntax error still reaches no undefined behaviour, and the error is named.
    rapidjson::Document damaged;
    // The zero has 23 decimals and is itself well formed. The error comes from the x, which stands
    // where a value must begin.
    const JsonParseResult result = Parsed("[0.00000000000000000000000,x", damaged);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.code, rapidjson::kParseErrorValueInvalid);
}

TEST(JsonParse, NumbersKeepTheLibrarysKindsAndTheNearestDouble) {
    rapidjson::Document document;
    // The checks below go by position in this array, 0 to 13, so a number added anywhere but at
    // the end shifts them.
    ASSERT_TRUE(Parsed("[4294967295, 4294967296, -2147483648, -2147483649, 18446744073709551615,"
                       " 18446744073709551616, -9223372036854775809, 0.1, 2.2250738585072014e-308,"
                       " 1e-400, 4e-320, 1.7976931348623157e308, -0, 7]",
                       document)
                    .ok());
    // The library lets one number answer to several kinds: 7 is both Int and Uint. The negated
    // half of each check therefore proves that the number lies past the narrower range, as
    // 4294967295 does for int.
    EXPECT_TRUE(document[0].IsUint() && !document[0].IsInt());
    EXPECT_TRUE(document[1].IsUint64() && !document[1].IsUint());
    EXPECT_TRUE(document[2].IsInt());
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal with a
    // minus would have a wider type.
    EXPECT_EQ(document[2].GetInt(), -2147483647 - 1);
    EXPECT_TRUE(document[3].IsInt64() && !document[3].IsInt());
    EXPECT_EQ(document[4].GetUint64(), UINT64_MAX);
    // Beyond 64 bits a whole number is a real, as the library makes it.
    EXPECT_TRUE(document[5].IsDouble());
    // This is 2 to the power 64, which a double holds exactly, so plain equality is a fair check.
    EXPECT_EQ(document[5].GetDouble(), 18446744073709551616.0);
    // One below the smallest signed 64-bit integer, so it turns into a real just as the number
    // past the unsigned end does.
    EXPECT_TRUE(document[6].IsDouble());
    EXPECT_EQ(document[7].GetDouble(), 0.1);
    EXPECT_EQ(document[8].GetDouble(), 2.2250738585072014e-308);
    EXPECT_EQ(document[9].GetDouble(), 0.0) << "below the smallest double";
    EXPECT_EQ(document[10].GetDouble(), 4e-320) << "subnormals are kept";
    EXPECT_EQ(document[11].GetDouble(), 1.7976931348623157e308);
    // With neither fraction nor exponent, -0 stays an integer and so carries no sign, unlike the
    // -0e300 of the test above.
    EXPECT_TRUE(document[12].IsInt());
    EXPECT_TRUE(document[13].IsUint());
}

TEST(JsonParse, TooLargeNumbersAndForeignWordsAreRefusedAndTheRootStays) {
    struct Case {
        const char* text;
        rapidjson::ParseErrorCode code;
    };
    // 99e307 is 9.9e308 and -0.5e309 is -5e308, both beyond the largest double of about 1.8e308.
    // In -0.0e+999 the size of the exponent alone brings the refusal, although the digits are
    // zero.
    const Case cases[] = {
        {"[1e400]", rapidjson::kParseErrorNumberTooBig},
        {"[99e307]", rapidjson::kParseErrorNumberTooBig},
        {"[-0.5e309]", rapidjson::kParseErrorNumberTooBig},
        {"[-0.0e+999]", rapidjson::kParseErrorNumberTooBig},
        {"[NaN]", rapidjson::kParseErrorValueInvalid},
        {"[-Infinity]", rapidjson::kParseErrorValueInvalid},
        {"{\"a\": 1.}", rapidjson::kParseErrorNumberMissFraction},
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        // Gives the document a root to lose. A failed parse must leave it in place, where the
        // library's own Parse sets the root to null before it starts reading.
        document.Parse("{\"before\": 1}");
        const JsonParseResult result = Parsed(c.text, document);
        EXPECT_EQ(result.code, c.code) << c.text;
        EXPECT_TRUE(document.IsObject() && document.HasMember("before")) << c.text;
    }
    // The words refused above are accepted only when this option is switched on.
    JsonParseOptions words;
    words.nanAndInfinity = true;
    rapidjson::Document document;
    ASSERT_TRUE(Parsed("[NaN, Infinity, -Infinity]", document, words).ok());
    // NaN is unequal even to itself, so it needs isnan; the infinities can be compared directly.
    EXPECT_TRUE(std::isnan(document[0].GetDouble()));
    EXPECT_EQ(document[1].GetDouble(), HUGE_VAL);
    EXPECT_EQ(document[2].GetDouble(), -HUGE_VAL);
}

TEST(JsonParse, ANestingLimitIsCheckedBeforeParsingAndStringsDoNotCount) {
    JsonParseOptions limited;
    limited.maxNesting = 3;
    rapidjson::Document document;
    // Three real levels meet the limit exactly. The string holds seven more opening brackets, so
    // counting them would give ten and refuse the text.
    EXPECT_TRUE(Parsed(R"([[["[[[[{{{"]]])", document, limited).ok());
    // Valid JSON one level over the limit, so nothing but the limit can refuse it.
    const JsonParseResult deep = Parsed("[[[[]]]]", document, limited);
    EXPECT_TRUE(deep.nestsTooDeep);
    EXPECT_FALSE(deep.ok());
}

// Short reals take a quicker road than the standard library's reader; every one must still give the
// same double, bit for bit, in a copied and in an in-place parse.
TEST(JsonParse, RealsReadAsTheStandardLibraryReadsThem) {
    // Picked around the edges of what short arithmetic can do exactly: 1e22 is the largest power
    // of ten a double holds exactly and 1e23 is the next, while 9007199254740993.5 lies just past
    // 2 to the power 53, where doubles stop holding every whole number.
    std::vector<std::string> texts = {"0.1",
                                      "1e22",
                                      "1e23",
                                      "9007199254740993.5",
                                      "123456789012345.6",
                                      "1.5e-22",
                                      "1.5e-23",
                                      "2.5E+3",
                                      "0.000001",
                                      "123.456e-5",
                                      "1234567890.12345",
                                      "1234567890.123456",
                                      "100.0",
                                      "5e-324",
                                      "0.30000000000000004",
                                      "8.589973e9",
                                      "1.7976931348623157e308"};
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(71);
    for (int i = 0; i < 20000; ++i) {
        char buffer[64];
        // Without their signs, which the check below adds.
        const uint64_t bits = random() & ~(uint64_t(1) << 63);
        float single;
        // The cast keeps the low 32 bits, whose top bit is not the one cleared above, so the
        // float's sign needs a mask of its own.
        const uint32_t singleBits = static_cast<uint32_t>(bits) & 0x7fffffffu;
        std::memcpy(&single, &singleBits, sizeof single);
        // Infinity and NaN are left out because their text is no JSON number. to_chars writes no
        // terminating zero, so the string is built from the start of the buffer and the returned
        // end.
        if (std::isfinite(single)) texts.emplace_back(buffer, std::to_chars(buffer, buffer + 64, single).ptr);
        double twice;
        std::memcpy(&twice, &bits, sizeof twice);
        if (std::isfinite(twice)) texts.emplace_back(buffer, std::to_chars(buffer, buffer + 64, twice).ptr);
        // Saves' own kind: a few decimals of a modest number.
        const double modest = std::ldexp(static_cast<double>(bits >> 40), -static_cast<int>(bits % 30));
        // For example, top bits of 5 with bits % 30 == 2 make 5 / 4 = 1.25, and bits % 9 == 2
        // writes it as "1.25". With no decimals the text has no point, is read as an integer and
        // is passed over in the comparison below.
        texts.emplace_back(buffer, std::to_chars(buffer, buffer + 64, modest, std::chars_format::fixed,
                                                 static_cast<int>(bits % 9))
                                       .ptr);
    }
    std::string array = "[";
    for (const std::string& text : texts)
        array += text + ",";
    // The loop leaves a comma after the last number; overwriting it closes the array, so
    // "[0.1,1e22," becomes "[0.1,1e22]".
    array.back() = ']';
    rapidjson::Document copied;
    ASSERT_TRUE(Parsed(array, copied).ok());
    // The in-place parse works on a writable copy with a zero byte after the text, and the length
    // passed to it leaves that byte out.
    std::string inPlace = array + '\0';
    rapidjson::Document parsedInPlace;
    ASSERT_TRUE(ParseJsonInPlace(inPlace.data(), array.size(), parsedInPlace).ok());
    // The loop pairs each parsed value with its text by index, which holds only if the counts
    // agree.
    ASSERT_EQ(copied.Size(), texts.size());
    for (rapidjson::SizeType i = 0; i < copied.Size(); ++i) {
        const std::string& text = texts[i];
        if (!copied[i].IsDouble()) continue; // a whole number, read by its own rules
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        // Comparing bits is stricter than ==, which would let a zero of the wrong sign through.
        EXPECT_EQ(std::bit_cast<uint64_t>(copied[i].GetDouble()), std::bit_cast<uint64_t>(expected)) << text;
        EXPECT_EQ(std::bit_cast<uint64_t>(parsedInPlace[i].GetDouble()), std::bit_cast<uint64_t>(expected))
            << text;
        rapidjson::Document negative;
        ASSERT_TRUE(Parsed("[-" + text + "]", negative).ok());
        EXPECT_EQ(negative[0].GetDouble(), -expected) << text;
    }
}

// The in-place parse decodes strings where they stand and keeps every guard of the copying one.
TEST(JsonParse, AnInPlaceParseReadsWhatACopyingParseReads) {
    const std::string text = "\xEF\xBB\xBF{\"a\\\"b\": [\"x\\u00e9y\", 1.25, -3, true, null], \"c\": {}}";
    // The buffer is declared before the documents and so outlives them, as it must while a
    // document's strings may lie inside it. The text itself stays untouched for the copying parse.
    std::string buffer = text + '\0';
    rapidjson::Document inPlace, copied;
    ASSERT_TRUE(ParseJsonInPlace(buffer.data(), text.size(), inPlace).ok());
    ASSERT_TRUE(Parsed(text, copied).ok());
    EXPECT_TRUE(inPlace == copied);
    EXPECT_EQ(std::string(inPlace["a\"b"][0].GetString()), "x\xC3\xA9y");

    struct Case {
        std::string text;
        bool nestsTooDeep;
        rapidjson::ParseErrorCode code;
        std::size_t offset;
    };
    // Offsets count from the first byte given, mark included: the x of "[1, x]" is at 4, and at 7
    // behind the three-byte mark. Text that nests too deep reports the termination code along with
    // its own flag.
    const Case cases[] = {
        {"[[[[]]]]", true, rapidjson::kParseErrorTermination, 0},
        {"[[[\"[[[[\"]]]", false, rapidjson::kParseErrorNone, 0},
        {"[1, x]", false, rapidjson::kParseErrorValueInvalid, 4},
        {"\xEF\xBB\xBF[1, x]", false, rapidjson::kParseErrorValueInvalid, 7},
        {"[\"open", false, rapidjson::kParseErrorStringMissQuotationMark, 0},
    };
    JsonParseOptions limited;
    limited.maxNesting = 3;
    for (const Case& c : cases) {
        for (const bool place : {false, true}) {
            rapidjson::Document document;
            document.Parse("{\"before\": 1}");
            // Made anew in each round, since an in-place parse may overwrite what it reads.
            std::string copy = c.text + '\0';
            const JsonParseResult result =
                place ? ParseJsonInPlace(copy.data(), c.text.size(), document, limited)
                      : Parsed(c.text, document, limited);
            EXPECT_EQ(result.nestsTooDeep, c.nestsTooDeep) << c.text << (place ? " in place" : "");
            EXPECT_EQ(result.code, c.code) << c.text << (place ? " in place" : "");
            // Only these cases have their offset compared; the zeros given for the others are not
            // checked.
            if (c.code == rapidjson::kParseErrorValueInvalid) {
                EXPECT_EQ(result.offset, c.offset) << c.text;
            }
            if (!result.ok()) {
                EXPECT_TRUE(document.IsObject() && document.HasMember("before")) << c.text;
            }
        }
    }
}

// Every reader must come through ParseJson: a parse of the library's own anywhere else would bring
// the full-precision reader back.
TEST(JsonParse, NoSourceParsesJsonAroundTheGuardedParse) {
    namespace fs = std::filesystem;
    const fs::path sources = fs::path(WILDMERE_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        // The guarded parse itself has to call the library, so its file is exempt, by name and in
        // whatever folder it lies.
        if (!entry.is_regular_file() || entry.path().filename() == "JsonParse.cpp") continue;
        const std::string text = Testing::ReadTextFile(entry.path().string());
        // A plain text search, so even a comment in the sources that spells one of these fails the
        // test. The leading dot keeps calls to ParseJson from matching, and the tests, outside
        // src, may call the library directly.
        for (const char* parse : {".Parse(", ".Parse<", "ParseStream", "ParseInsitu",
                                  "kParseFullPrecisionFlag", "rapidjson::Reader"})
            EXPECT_EQ(text.find(parse), std::string::npos)
                << entry.path().lexically_relative(sources).string() << " uses " << parse;
    }
}

} // namespace
} // namespace Process
