// One description drives a record's writer, reader and check: a small record with every member kind
// is written in its order, read back exactly, and damaged copies are refused (check) or read around
// (reader) the way every saved record is.
#include "serialization/RecordDescription.h"

#include "parameters/Path.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonTextWriter.h"

#include "serialization/JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::FileText;
using testing::Parsed;

// Nested record used both alone and as a list element. LeafRecord() makes "count" required and
// leaves "size" optional, so {"count":1} passes the check while {"size":1} is refused.
struct Leaf {
    float size = 0.0f;
    int32_t count = 0;
};

// Apart from readCount, each field is described by one member of SampleRecord(). The defaults
// matter: tests write Sample{} to see which empty lists are left out, and read into a default
// Sample so that any value found there must have come from the text.
struct Sample {
    float f = 0.0f;
    int32_t i = 0;
    uint64_t u = 0;
    bool b = false;
    vec2 v2 = vec2(0.0f);
    vec4 v4 = vec4(0.0f);
    std::string text;
    EntityType kind = EntityType::None;
    std::vector<int32_t> ints;
    std::vector<vec2> points;
    std::set<EntityType> kinds;
    Leaf leaf;
    std::vector<Leaf> leaves;
    int32_t hidden = 0; // through a getter and a setter, saved as "shown"
    int32_t readCount = 0;
};

// Built on first use and kept for the whole run, so SampleRecord() can hand the same description
// to its "leaf" and "leaves" members without depending on the order in which globals are set up.
const RecordDescription<Leaf>& LeafRecord() {
    static const auto record =
        RecordDescription<Leaf>().value("size", &Leaf::size).value("count", &Leaf::count, kRequired);
    return record;
}

// The order of the calls is the order of the members in the text, so moving or adding one means
// changing kFilledText too. "points" goes without kOmitWhenEmpty on purpose of contrast: an empty
// "ints" vanishes while an empty "points" is written as []. "shown" converts on the way, so hidden
// 21 is saved as 42 and halved again by the setter.
const RecordDescription<Sample>& SampleRecord() {
    static const auto record =
        RecordDescription<Sample>()
            .value("f", &Sample::f)
            .value("i", &Sample::i)
            .value("u", &Sample::u)
            .value("b", &Sample::b)
            .value("v2", &Sample::v2)
            .value("v4", &Sample::v4)
            .value("text", &Sample::text)
            .name("kind", &Sample::kind, EntityTypeToString, EntityTypeFromString)
            .list("ints", &Sample::ints, kOmitWhenEmpty)
            .list("points", &Sample::points)
            .names("kinds", &Sample::kinds, EntityTypeToString, EntityTypeFromString, kOmitWhenEmpty)
            .record("leaf", &Sample::leaf, LeafRecord())
            .records("leaves", &Sample::leaves, LeafRecord(), kOmitWhenEmpty)
            .value<int32_t>(
                "shown", +[](const Sample& s) { return s.hidden * 2; },
                +[](Sample& s, int32_t v) { s.hidden = v / 2; })
            .afterReading([](Sample& s) { ++s.readCount; });
    return record;
}

// Gives each described field a value other than its default, so a member that is skipped in
// writing or reading shows up as a difference. The largest 64-bit number would lose digits if it
// passed through a double, and ints is left unsorted to show that its order is kept. readCount
// stays 0 for the reader's hook to raise.
Sample Filled() {
    Sample s;
    s.f = 1.0f / 3.0f;
    s.i = -7;
    s.u = 18446744073709551615u;
    s.b = true;
    s.v2 = {0.5f, -2.0f};
    s.v4 = {1.0f, 0.25f, 0.0f, 1.0f};
    s.text = "Old oak";
    s.kind = EntityType::Oak;
    s.ints = {3, 1, 2};
    s.points = {{1.0f, 2.0f}, {-3.0f, 4.5f}};
    s.kinds = {EntityType::Birch, EntityType::Pine};
    s.leaf = {2.5f, 4};
    s.leaves = {{1.0f, 1}, {0.5f, 2}};
    s.hidden = 21;
    return s;
}

// The exact text for Filled(), compared with both write() and stream(). One third appears with the
// shortest digits that give the same float, "kinds" follows the order of the set rather than of
// insertion, and "shown" is twice hidden.
const char* const kFilledText =
    R"({"f":0.33333334,"i":-7,"u":18446744073709551615,"b":true,"v2":[0.5,-2.0],"v4":[1.0,0.25,0.0,1.0],)"
    R"("text":"Old oak","kind":"Oak","ints":[3,1,2],"points":[[1.0,2.0],[-3.0,4.5]],"kinds":["Birch","Pine"],)"
    R"("leaf":{"size":2.5,"count":4},"leaves":[{"size":1.0,"count":1},{"size":0.5,"count":2}],"shown":42})";

// Follows one record through write, check and read. An empty answer from check() means that the
// record is accepted.
TEST(RecordDescriptionTest, WritesEveryKindInOrderAndReadsItBackExactly) {
    rapidjson::Document document;
    const std::string text = FileText(SampleRecord().write(Filled(), document.GetAllocator()));
    EXPECT_EQ(text, kFilledText);
    EXPECT_EQ(SampleRecord().check(Parsed(text)), "");

    // Starts from defaults, not from Filled(), so that a member the reader missed can't pass the
    // comparisons below.
    Sample read;
    SampleRecord().read(Parsed(text), read);
    const Sample want = Filled();
    EXPECT_EQ(read.f, want.f);
    EXPECT_EQ(read.i, want.i);
    EXPECT_EQ(read.u, want.u);
    EXPECT_EQ(read.b, want.b);
    EXPECT_EQ(read.v2, want.v2);
    EXPECT_EQ(read.v4, want.v4);
    EXPECT_EQ(read.text, want.text);
    EXPECT_EQ(read.kind, want.kind);
    EXPECT_EQ(read.ints, want.ints);
    EXPECT_EQ(read.points, want.points);
    EXPECT_EQ(read.kinds, want.kinds);
    EXPECT_EQ(read.leaf.size, want.leaf.size);
    EXPECT_EQ(read.leaf.count, want.leaf.count);
    ASSERT_EQ(read.leaves.size(), 2u);
    EXPECT_EQ(read.leaves[1].size, 0.5f);
    // The text holds 42; only the setter's halving gives 21.
    EXPECT_EQ(read.hidden, 21);
    // The hook given to afterReading runs once for a read of the whole record, not once per
    // member.
    EXPECT_EQ(read.readCount, 1);

    // Empty lists marked to be left out are; others stay as [].
    const std::string empty = FileText(SampleRecord().write(Sample{}, document.GetAllocator()));
    // The quotes are part of the search, so only the member's key can match, not some other text
    // containing the word.
    EXPECT_EQ(empty.find("\"ints\""), std::string::npos) << empty;
    EXPECT_EQ(empty.find("\"leaves\""), std::string::npos) << empty;
    EXPECT_NE(empty.find(R"("points":[])"), std::string::npos) << empty;
}

// A nested problem is reported with the way to it: in "leaves" the elements count from 0, so the 7
// after a good leaf is element 1. Range counts as well as type: 4294967296 is whole but too large
// for int32_t, and 1e300 is too large for a float.
TEST(RecordDescriptionTest, DamagedMembersAreNamedByTheCheckAndKeptByTheReader) {
    struct Case {
        const char* record;
        const char* reason; // what the check says
    } cases[] = {
        {R"({"f": "x"})", R"("f" is not a number within float range)"},
        {R"({"f": 1e300})", R"("f" is not a number within float range)"},
        {R"({"i": 2.5})", R"("i" is not a whole number)"},
        {R"({"i": 4294967296})", R"("i" is not a whole number)"},
        {R"({"u": -1})", R"("u" is not a whole number from 0)"},
        {R"({"v2": [1]})", R"("v2" is not a pair of numbers [x, y])"},
        {R"({"v4": [1, 2, "z", 4]})", R"("v4" is not four numbers [x, y, z, w])"},
        {R"({"text": 5})", R"("text" is not a text)"},
        {R"({"kind": 3})", R"("kind" is not a name)"},
        {R"({"ints": {}})", R"("ints" is not an array)"},
        {R"({"ints": [1, "two"]})", R"("ints" holds something other than a whole number)"},
        {R"({"points": [[1, 2], [3]]})", R"("points" holds something other than a pair of numbers [x, y])"},
        {R"({"kinds": ["Oak", 2]})", R"("kinds" holds something other than a name)"},
        {R"({"leaf": []})", R"("leaf" is not an object)"},
        {R"({"leaf": {"size": 1}})", R"("leaf": it has no "count")"},
        {R"({"leaves": [{"count": 1}, 7]})", R"(element 1 of "leaves": the record is not an object)"},
        {R"({"shown": true})", R"("shown" is not a whole number)"},
        {R"([1, 2])", "the record is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(SampleRecord().check(Parsed(c.record)), c.reason);
        // The reader never fails: a member of the wrong kind keeps the field.
        Sample read = Filled();
        // Reads over a filled record, so a kept field still has its old value. {"i": 2.5} leaves
        // -7, a pair with one number leaves both halves of v2, and {"leaf": {"size": 1}} leaves
        // the count at 4 because a missing member changes nothing.
        SampleRecord().read(Parsed(c.record), read);
        EXPECT_EQ(read.i, Filled().i);
        EXPECT_EQ(read.text, Filled().text);
        EXPECT_EQ(read.v2, Filled().v2);
        EXPECT_EQ(read.leaf.count, Filled().leaf.count);
    }

    // Any value is a boolean's value; only true reads as true. Unknown names read as 0.
    EXPECT_EQ(SampleRecord().check(Parsed(R"({"b": "yes", "kind": "Oakk"})")), "");
    // b starts as true and kind as Oak, so the results below show that both were overwritten. This
    // differs from {"kind": 3}, which is not a name at all and is refused by the check.
    Sample read = Filled();
    SampleRecord().read(Parsed(R"({"b": "yes", "kind": "Oakk"})"), read);
    EXPECT_FALSE(read.b);
    EXPECT_EQ(read.kind, EntityType{0});
}

// Reads over existing lists to show how old entries and new ones mix. Lists go by position, while
// the set has no positions to keep.
TEST(RecordDescriptionTest, ListsTakeTheArrayLengthAndElementsOfAnotherKindKeepTheirEntry) {
    Sample read = Filled();
    SampleRecord().read(Parsed(R"({"ints": [9, "x", 8, 7], "points": [[5, 6], 1], "kinds": ["Oak", 3],)"
                               R"( "leaves": [{"size": 4}, 2, {}]})"),
                        read);
    // The old list {3,1,2} grows to four entries; "x" at index 1 can't be read, so the old 1 stays
    // there.
    EXPECT_EQ(read.ints, (std::vector<int32_t>{9, 1, 8, 7}));
    EXPECT_EQ(read.points, (std::vector<vec2>{{5.0f, 6.0f}, {-3.0f, 4.5f}}));
    // Names are added to what the set already holds: Birch and Pine stay, Oak joins them and the 3
    // is passed over.
    EXPECT_EQ(read.kinds, (std::set<EntityType>{EntityType::Birch, EntityType::Pine, EntityType::Oak}));
    ASSERT_EQ(read.leaves.size(), 3u);
    EXPECT_EQ(read.leaves[0].size, 4.0f);
    // Element 0 gives only a size, so its old count 1 stays, and element 1 is no object, so it
    // keeps count 2. Element 2 is new and starts from Leaf's defaults, hence count 0.
    EXPECT_EQ(read.leaves[0].count, 1);
    EXPECT_EQ(read.leaves[1].count, 2);
    EXPECT_EQ(read.leaves[2].count, 0);

    // An array of length 0 empties the list, whereas a member that is absent would leave it alone.
    SampleRecord().read(Parsed(R"({"ints": []})"), read);
    EXPECT_TRUE(read.ints.empty());
}

// Saves write large records straight into text; the text must be the one the document gives.
TEST(RecordDescriptionTest, StreamingWritesTheTextOfTheWrittenRecord) {
    struct Holder {
        Path path;
        int32_t n = 0;
    };
    // "twice" gives no streaming function while "thrice" gives one of its own, so both ways of
    // streaming a custom member are compared with write(). A streaming function has to produce the
    // same text as the value its partner returns.
    static const auto holder =
        RecordDescription<Holder>()
            .object("path", &Holder::path)
            .custom(
                "twice", [](const Holder& h, JSONAllocator&) { return JSONValue(2 * h.n); },
                [](const JSONValue&, Holder&) {})
            .custom(
                "thrice", [](const Holder& h, JSONAllocator&) { return JSONValue(3 * h.n); },
                [](const JSONValue&, Holder&) {}, nullptr, kRecordDefault, nullptr,
                [](const Holder& h, JsonTextWriter& out) { out.int32(3 * h.n); });
    Holder h;
    h.path.editKeyFrames() = {KeyFrame{vec2(0.1f, 2.0f), vec2(0.0f), vec2(1.0f / 3.0f, 0.0f)}};
    h.n = 5;

    rapidjson::Document document;
    // Runs one streaming call on a new writer and copies the text out, since the writer is gone
    // when the lambda returns.
    auto streamed = [](auto&& write) {
        JsonTextWriter out;
        write(out);
        return std::string(out.text());
    };
    EXPECT_EQ(streamed([](JsonTextWriter& out) { SampleRecord().stream(Filled(), out); }), kFilledText);
    // An empty record checks that streaming leaves out the same empty lists as write() does.
    EXPECT_EQ(streamed([](JsonTextWriter& out) { SampleRecord().stream(Sample{}, out); }),
              FileText(SampleRecord().write(Sample{}, document.GetAllocator())));
    EXPECT_EQ(streamed([&h](JsonTextWriter& out) { holder.stream(h, out); }),
              FileText(holder.write(h, document.GetAllocator())));
}

// Passing the base description to the constructor puts its members ahead of those added
// afterwards, for write, read and check alike.
TEST(RecordDescriptionTest, ADerivedRecordStartsWithItsBaseMembers) {
    struct Base {
        float a = 0.0f;
    };
    struct Derived : Base {
        int32_t b = 0;
    };
    static const auto base = RecordDescription<Base>().value("a", &Base::a);
    static const auto derived = RecordDescription<Derived>(base).value("b", &Derived::b);
    Derived d;
    d.a = 1.5f;
    d.b = 3;
    rapidjson::Document document;
    EXPECT_EQ(FileText(derived.write(d, document.GetAllocator())), R"({"a":1.5,"b":3})");
    Derived read;
    // The whole number 2 is accepted for the float member "a".
    derived.read(Parsed(R"({"a": 2, "b": 4})"), read);
    EXPECT_EQ(read.a, 2.0f);
    EXPECT_EQ(read.b, 4);
    EXPECT_EQ(derived.check(Parsed(R"({"a": "x"})")), R"("a" is not a number within float range)");
}

} // namespace
} // namespace Process
