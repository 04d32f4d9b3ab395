/*
 * Checks the JSON of an entity's point history: sections by kind, activities within a section,
 * targets within an activity, and a separate list of timed gains with its total. The nested maps
 * are written as arrays of name and value pairs and merged by name on reading, whereas the timed
 * gains are matched by position and take the array's length. Tests cover the exact text, a full
 * round trip, merging into existing data and malformed input.
 */
#include "serialization/EntityStatsJson.h"

#include "serialization/SaveDocument.h"

#include "serialization/JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace Process {
namespace {

using testing::FileText;
using testing::Parsed;

TEST(EntityStatsJsonTest, SectionsComeOutInKindOrderWhateverOrderTheyWereMadeIn) {
    // A deer that earned 4 points once by pooping, at world time 12.5.
    EntityStats deer;
    deer.entries[BPHistoryType::NumberOf].entries[Activity::Poop].value = 1;
    // Indexing alone creates the section, which is why the text below holds BPSpent with value 0.
    deer.entries[BPHistoryType::BPSpent];
    deer.entries[BPHistoryType::BPGained].value = 4;
    deer.entries[BPHistoryType::BPGained].entries[Activity::Poop].value = 4;
    deer.entries[BPHistoryType::BPProfit].value = 4;
    deer.bpLastYearEntries.push_back({4, 12.5f});
    deer.bpLastYear = 4;
    rapidjson::Document document;

    // The sections were made in nearly the reverse of this order. NumberOf shows 0 although its
    // Poop entry is 1: the writer puts out the stored values and does not add them up.
    EXPECT_EQ(
        FileText(EntityStatsToJSON(deer, document.GetAllocator())),
        R"({"entries":[["BPProfit",{"value":4}],["BPGained",{"value":4,"entries":[["Poop",{"value":4}]]}],)"
        R"(["BPSpent",{"value":0}],["NumberOf",{"value":0,"entries":[["Poop",{"value":1}]]}]],)"
        R"("bpLastYearEntries":[{"value":4,"t":12.5}],"bpLastYear":4})");
    EXPECT_EQ(FileText(EntityStatsToJSON(EntityStats{}, document.GetAllocator())), R"({"bpLastYear":0})");
}

TEST(EntityStatsJsonTest, AHistoryWithTargetsComesBackExactly) {
    EntityStats stats;
    BPHistoryEntry& gained = stats.entries[BPHistoryType::BPGained];
    gained.value = 31;
    // The numbers agree at each level, as in a real history: 13 + 8 = 21 for hunting, 21 + 10 = 31
    // for the section, and 3 + 7 + 21 = 31 for the timed gains.
    gained.entries[Activity::Hunt] = {21, {{EntityType::Hare, 13}, {EntityType::Vole, 8}}};
    gained.entries[Activity::EatNectar] = {10, {{EntityType::Click, 10}}};
    // A negative value, and an activity with no targets, whose empty map must come back empty.
    stats.entries[BPHistoryType::BPSpent] = {-250, {{Activity::Purchase, {-250, {}}}}};
    stats.bpLastYearEntries = {{3, 0.1f}, {7, 1.0f / 3.0f}, {21, 7777.77f}};
    stats.bpLastYear = 31;
    rapidjson::Document document;

    EntityStats read;
    EntityStatsFromJSON(Parsed(FileText(EntityStatsToJSON(stats, document.GetAllocator()))), read);

    EXPECT_EQ(read, stats);
}

TEST(EntityStatsJsonTest, ReadingMergesIntoWhatIsThereAndResizesTheGains) {
    EntityStats stats;
    stats.entries[BPHistoryType::BPGained].entries[Activity::Poop] = {
        5, {{EntityType::Deer, 2}, {EntityType::Click, 3}}};
    // Five gains that the three-element array below cuts to three. The slots that remain keep
    // whatever their element leaves out: {"value": 10} keeps time 1, {"t": 20} keeps value 2, and
    // the bare 3 changes nothing.
    stats.bpLastYearEntries = {{1, 1.0f}, {2, 2.0f}, {3, 3.0f}, {4, 4.0f}, {5, 5.0f}};
    stats.bpLastYear = 15;

    EntityStatsFromJSON(Parsed(R"({"entries": [["BPGained", {"value": 9, "entries":
                                        [["Poop", {"value": 6, "entries": [["Deer", 4], ["Deer", 6]]}]]}],
                                      ["Nonsense", {"value": 2}], ["Unknown", {"value": 3}]],
                                  "bpLastYearEntries": [{"value": 10}, {"t": 20}, 3]})"),
                        stats);

    const ActivityEntry& poop = stats.entries[BPHistoryType::BPGained].entries[Activity::Poop];
    EXPECT_EQ(stats.entries[BPHistoryType::BPGained].value, 9);
    EXPECT_EQ(poop.value, 6);
    EXPECT_EQ(poop.entries.at(EntityType::Deer), 6);        // the later of two pairs wins
    EXPECT_EQ(poop.entries.at(EntityType::Click), 3);       // not named: kept
    EXPECT_EQ(stats.entries[BPHistoryType::None].value, 3); // unknown names both land in None, in order
    EXPECT_EQ(stats.bpLastYearEntries, (std::deque<BPGainEntry>{{10, 1.0f}, {2, 20.0f}, {3, 3.0f}}));
    EXPECT_EQ(stats.bpLastYear, 15); // absent: kept, not recomputed
}

TEST(EntityStatsJsonTest, MalformedPairsAndValuesArePassedOver) {
    EntityStats stats;
    stats.bpLastYear = 8;
    // The four BPSpent-like elements lack a body, are no pair, have a number for a name or a
    // number for a body. None may create a section, so one section is left.
    EntityStatsFromJSON(Parsed(R"({"entries": [["BPSpent"], "BPSpent", [4, {}], ["BPSpent", 7],
                                      ["BPGained", {"value": "x", "entries": [["Hunt", {"entries": [["Hare", "1"], [2, 3]]}]]}]],
                                  "bpLastYearEntries": {"value": 1}, "bpLastYear": 2.5})"),
                        stats);
    EXPECT_EQ(stats.entries.size(), 1u);
    // Looks up with at(), which throws when the key is missing; indexing would create the section
    // and hide that it was never read.
    const BPHistoryEntry& gained = stats.entries.at(BPHistoryType::BPGained);
    EXPECT_EQ(gained.value, 0);
    // Hunt itself is well formed and is created, but both its targets are dropped: "1" is a string
    // where a number belongs, and 2 is no name.
    EXPECT_TRUE(gained.entries.at(Activity::Hunt).entries.empty());
    EXPECT_TRUE(stats.bpLastYearEntries.empty());
    // 2.5 is not an integer, so the earlier total stays.
    EXPECT_EQ(stats.bpLastYear, 8);

    EXPECT_STREQ(BPHistoryTypeToString(static_cast<BPHistoryType>(5)), "Unknown");
    EXPECT_EQ(BPHistoryTypeFromString("Unknown"), BPHistoryType::None);
    EXPECT_EQ(BPHistoryTypeFromString("NumberOf"), BPHistoryType::NumberOf);
}

} // namespace
} // namespace Process
