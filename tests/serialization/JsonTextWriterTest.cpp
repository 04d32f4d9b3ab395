// The save text's numbers read back as the floats that were written, a save taken in as pieces of
// text is the file the whole text makes, and records written on helper threads are the same text.
#include "serialization/JsonTextWriter.h"

#include "TempFolder.h"
#include "TestFiles.h"
#include "serialization/SaveDocument.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Process {
namespace {

// How every save reader takes a float: the text as a double, narrowed.
float ReadBackAsSavesDo(std::string_view text) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<float>(value);
}

TEST(JsonTextWriterTest, FloatsReadBackExactlyFromTheirShortText) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.1"},
        {3.0f, "3.0"},
        {-2.5f, "-2.5"},
        {1.0f / 3.0f, "0.33333334"},
        {FLT_MAX, "3.4028235e+38"},
        {FLT_TRUE_MIN, "1e-45"},
        // The one float whose shortest text lands on its neighbour when read as a double and narrowed
        // keeps the double's longer text.
        {std::bit_cast<float>(0x15ae43fdu), "7.038531e-26"},
        {-std::bit_cast<float>(0x15ae43fdu), "-7.038531e-26"},
    };
    for (const Case& c : cases) {
        JsonTextWriter out;
        out.number(c.value);
        const std::string text(out.text());
        EXPECT_EQ(ReadBackAsSavesDo(text), c.value) << text;
        if (std::bit_cast<uint32_t>(c.value) << 1 == 0x15ae43fdu << 1) {
            EXPECT_NE(text, c.text) << "the short text would read back as another float";
            EXPECT_NE(ReadBackAsSavesDo(c.text), c.value);
        } else {
            EXPECT_EQ(text, c.text);
        }
    }
    // The same through a document, which holds floats as doubles.
    rapidjson::Document document;
    document.SetDouble(static_cast<double>(std::bit_cast<float>(0x15ae43fdu)));
    JsonTextWriter out;
    out.value(document);
    EXPECT_EQ(ReadBackAsSavesDo(out.text()), std::bit_cast<float>(0x15ae43fdu)) << out.text();

    JsonTextWriter notFinite;
    notFinite.number(NAN, "speed");
    EXPECT_EQ(notFinite.text(), "0.0");
}

TEST(JsonTextWriterTest, ASaveTakenInPiecesIsTheFileOfTheWholeText) {
    // A few megabytes of varied numbers: many pieces, and many rounds of deflate output.
    JsonTextWriter text;
    text.startArray();
    for (int i = 0; i < 300000; ++i)
        text.number(static_cast<float>(i) * 0.37f - 1000.0f);
    text.endArray();
    const std::string whole(text.text());
    const Testing::TempFolder folder;

    for (const char* name : {"pieces.zip", "pieces.json"}) {
        const std::string path = folder.path() + "/" + name;
        SaveFileStream file(path);
        for (std::size_t at = 0; at < whole.size(); at += 4099)
            file.add(std::string_view(whole).substr(at, 4099));
        ASSERT_EQ(file.finish(), "") << name;

        rapidjson::Document read;
        ASSERT_EQ(LoadDocumentFromFile(path, read), "") << name;
        rapidjson::Document expected;
        expected.Parse(whole.data(), whole.size());
        EXPECT_TRUE(read == expected) << name;
    }
}

// Values written apart on helper threads come out as one writer writing them in turn gives them: the
// same text, handed on in the same pieces (so the same archive), whatever the tasks and helpers, with
// records of very different sizes, records built in scratch memory, tasks that write nothing and
// tasks whose one value holds records released inside it (as a container's record holds its
// entities').
TEST(JsonTextWriterTest, ValuesWrittenApartAreTheTextAndPiecesOfOneWriter) {
    auto writeRecord = [](std::size_t i, JsonTextWriter& out) {
        if (i % 7 == 3) {
            // Built as a value in the writer's scratch memory, as kinds without a streamed record are.
            JSONValue value(rapidjson::kObjectType);
            value.AddMember("scratch", JSONValue(static_cast<uint64_t>(i)), out.scratch());
            out.value(value);
        } else {
            out.startObject();
            out.key("index");
            out.uint64(i);
            out.key("points");
            out.startArray();
            // Some records a hundred times larger than others.
            for (std::size_t p = 0; p < (i % 11 == 0 ? 400 : 3); ++p)
                out.number(static_cast<float>(i * 31 + p) * 0.013f);
            out.endArray();
            out.endObject();
        }
        out.releaseScratch();
    };
    // Task t writes the records from bounds[t] to bounds[t + 1]; every fifth inside one object.
    auto taskWriter = [&writeRecord](const std::vector<std::size_t>& bounds) {
        return [&writeRecord, &bounds](std::size_t t, JsonTextWriter& out) {
            const bool framed = t % 5 == 4;
            if (framed) {
                out.startObject();
                out.key("inner");
                out.startArray();
            }
            for (std::size_t i = bounds[t]; i < bounds[t + 1]; ++i)
                writeRecord(i, out);
            if (framed) {
                out.endArray();
                out.endObject();
            }
        };
    };
    // The pieces handed on, each as text.
    auto written = [](const std::function<void(JsonTextWriter&)>& writeAll) {
        std::vector<std::string> pieces;
        JsonTextWriter out;
        out.drainInto([&pieces](std::string_view piece) { pieces.emplace_back(piece); }, 2000);
        out.startObject();
        out.key("records");
        out.startArray();
        writeAll(out);
        out.endArray();
        out.endObject();
        EXPECT_TRUE(out.ok());
        out.flush();
        return pieces;
    };
    std::vector<std::size_t> many;
    for (std::size_t i = 0; i <= 1000; i += 1 + i % 13)
        many.push_back(i);
    const std::vector<std::vector<std::size_t>> taskBounds = {{0}, {0, 0}, {0, 1}, {0, 3, 3, 10, 10, 11}, many};
    for (const std::vector<std::size_t>& bounds : taskBounds) {
        const std::size_t tasks = bounds.size() - 1;
        const auto writeTask = taskWriter(bounds);
        const std::vector<std::string> inTurn = written([&](JsonTextWriter& out) {
            for (std::size_t t = 0; t < tasks; ++t)
                writeTask(t, out);
        });
        for (const int helpers : {0, 1, 3}) {
            const std::vector<std::string> apart = written([&](JsonTextWriter& out) {
                ValuesWrittenApart values(tasks, writeTask, helpers);
                for (std::size_t t = 0; t < tasks; ++t)
                    values.takeNext(out);
            });
            EXPECT_EQ(apart, inTurn) << tasks << " tasks, " << helpers << " helpers";
        }
    }
}

// Loading makes numbers from their text itself; every kind and value must be the full-precision
// parser's, from the integer limits to reals that need all seventeen digits.
TEST(JsonTextWriterTest, NumbersLoadAsTheFullPrecisionParserReadsThem) {
    const std::string text =
        R"([0,-0,1,4294967295,4294967296,-2147483648,-2147483649,18446744073709551615,-9223372036854775808,)"
        R"(0.1,-0.0,1e-45,3.4028235e+38,7.038531e-26,0.30000000000000004,2.2250738585072014e-308,)"
        R"(1.7976931348623157e308,123456789012345678,1E3,5e-324])";
    const Testing::TempFolder folder;
    const std::string path = folder.path() + "/numbers.json";
    Testing::WriteTextFile(path, text);
    rapidjson::Document loaded;
    ASSERT_EQ(LoadDocumentFromFile(path, loaded), "");
    rapidjson::Document expected;
    expected.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str());
    ASSERT_TRUE(loaded.IsArray() && expected.IsArray());
    ASSERT_EQ(loaded.Size(), expected.Size());
    for (rapidjson::SizeType i = 0; i < loaded.Size(); ++i) {
        const JSONValue& a = loaded[i];
        const JSONValue& b = expected[i];
        EXPECT_EQ(a.IsInt(), b.IsInt()) << i;
        EXPECT_EQ(a.IsUint(), b.IsUint()) << i;
        EXPECT_EQ(a.IsInt64(), b.IsInt64()) << i;
        EXPECT_EQ(a.IsUint64(), b.IsUint64()) << i;
        EXPECT_EQ(a.IsDouble(), b.IsDouble()) << i;
        EXPECT_EQ(std::bit_cast<uint64_t>(a.GetDouble()), std::bit_cast<uint64_t>(b.GetDouble())) << i;
    }
}

} // namespace
} // namespace Process
