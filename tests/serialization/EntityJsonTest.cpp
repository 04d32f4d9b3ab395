/*
 * Checks the JSON of the record that entities share and of the neighbor lists that link them by
 * type, id and branch. Some checks compare the exact text, which fixes key order and number
 * format, and others read into objects already filled, to show what a partial document leaves in
 * place. Lists are read by position: the array sets the length, and an element changes just the
 * fields it states properly.
 */
#include "serialization/EntityJson.h"

#include "container/TestEntities.h"
#include "model/Entity.h"
#include "serialization/SaveDocument.h"

#include "serialization/JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace Process {
namespace {

using testing::FileText;
using testing::Parsed;

using testing::UnusedState;

TEST(EntityBaseRecordTest, TheSixSharedMembersComeBackExactlyAndAbsentOnesStay) {
    Entity written;
    written.position = {1.0f / 3.0f, -1e-7f};
    written.groundOffset = 0.1f;
    written.directionX = -1.0f;
    written.speed = 123.456789f;
    // The lowest finite float, which must come back as itself and not as infinity.
    written.boundsMin = {-3.4028235e38f, 2.0f};
    written.boundsMax = {5e-6f, 7.25f};
    written.warningCircleId = 77; // not saved
    rapidjson::Document document;
    const std::string text = FileText(written.JSONRepresentation(document.GetAllocator(), UnusedState()));
    // Searching backwards from position 0 tests for a prefix. The text shows floats in their short
    // form: 0.1f is written as 0.1, not with the long tail its value has as a double.
    EXPECT_EQ(text.rfind(R"({"position":[0.33333334,-1e-07],"groundOffset":0.1,"directionX":-1.0,)", 0), 0u)
        << text;

    Entity read;
    read.setupFromJSON(Parsed(text), UnusedState());
    EXPECT_EQ(read.position, written.position);
    EXPECT_EQ(read.groundOffset, written.groundOffset);
    EXPECT_EQ(read.directionX, written.directionX);
    EXPECT_EQ(read.speed, written.speed);
    EXPECT_EQ(read.boundsMin, written.boundsMin);
    EXPECT_EQ(read.boundsMax, written.boundsMax);
    EXPECT_EQ(read.warningCircleId, 0u);

    // Reads a second time into the filled entity, so the members missing from this document have
    // values to lose.
    read.setupFromJSON(Parsed(R"({"position": [9, 8]})"), UnusedState());
    EXPECT_EQ(read.position, vec2(9.0f, 8.0f));
    EXPECT_EQ(read.speed, written.speed);
    EXPECT_EQ(read.boundsMax, written.boundsMax);
}

TEST(NeighborListJsonTest, LinksRoundTripAndAnEmptyListIsAnEmptyObject) {
    rapidjson::Document document;
    NeighborList list;
    EXPECT_EQ(FileText(NeighborListToJSON(list, document.GetAllocator())), "{}");

    list.add(EntityType::Birch, 17, 0);
    // Ids use all 64 bits. The largest one would be rounded if it passed through a double, and
    // 9223372036854775808 is one more than a signed 64-bit integer holds.
    list.add(EntityType::Mycelium, std::numeric_limits<uint64_t>::max(), 9223372036854775808u);
    const std::string text = FileText(NeighborListToJSON(list, document.GetAllocator()));
    EXPECT_EQ(
        text,
        R"({"entries":[{"entityType":"Birch","entityId":17,"branchId":0},)"
        R"({"entityType":"Mycelium","entityId":18446744073709551615,"branchId":9223372036854775808}]})");
    NeighborList read;
    NeighborListFromJSON(Parsed(text), read);
    EXPECT_EQ(read.entries, list.entries);
}

TEST(NeighborListJsonTest, ReadingTakesTheArrayLengthAndKeepsWhatIsNotSaid) {
    NeighborList list;
    for (uint64_t id = 1; id <= 5; ++id)
        list.add(EntityType::Oak, id, 0);

    NeighborListFromJSON(Parsed("{}"), list);
    EXPECT_EQ(list.size(), 5u);
    NeighborListFromJSON(Parsed(R"({"entries": "none"})"), list);
    EXPECT_EQ(list.size(), 5u);

    // Five links shrink to two. The second element has no id, so its slot keeps the 2 it was
    // filled with, while its unknown type name overwrites Oak.
    NeighborListFromJSON(
        Parsed(R"({"entries": [{"entityType": "Pine", "entityId": 3}, {"entityType": "Pineapple"}]})"), list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.entries[0], (EntityNeighbor{EntityType::Pine, 3, 0}));
    EXPECT_EQ(list.entries[1], (EntityNeighbor{EntityType{0}, 2, 0})); // unknown name: type 0, id kept

    // The list grows from two to five, and the added slots start from defaults: the third has id
    // 0, not the 3 it held before the list shrank. Elements that are no objects still count
    // towards the length.
    NeighborListFromJSON(Parsed(R"({"entries": [{}, 4, {"branchId": 6}, {"entityId": "x"}, []]})"), list);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.entries[2], (EntityNeighbor{EntityType::None, 0, 6}));
    EXPECT_EQ(list.entries[4], EntityNeighbor{});
}

} // namespace
} // namespace Process
