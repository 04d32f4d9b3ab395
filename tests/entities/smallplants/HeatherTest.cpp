/*
 * Spawns heather groups in a test world and checks where the plants stand, how they grow, what
 * they draw in winter, what their records hold and what a placement costs. The first three tests
 * use the meadow fixture and call the spawn function directly, while the last one goes through a
 * placing world, with a tool armed and the pointer pressed. Spawning reports whether anything was
 * planted, and the placement test relies on the same distinction to decide whether balance points
 * are taken.
 */
#include "entities/smallplants/Heather.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/Sundew.h"
#include "entities/terrain/PlacingWorld.h"
#include "serialization/JsonValues.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

using T = EntityType;
using HeatherTest = MeadowFixture;

TEST_F(HeatherTest, AGroupStandsInARowWithItsStemsAndFlowerHeads) {
    TreeGameState& s = state();
    ASSERT_TRUE(SpawnHeather(s, false, vec2(100.0f, -5.0f), 0.0f));
    ASSERT_EQ(count(T::Heather), 5);
    // The group is centred on the requested x with 7.5 between neighbours: 100 - 2 * 7.5 = 85 on
    // the left and 100 + 2 * 7.5 = 115 on the right.
    const float xs[] = {85.0f, 92.5f, 100.0f, 107.5f, 115.0f};
    for (int i = 0; i < 5; ++i) {
        const Heather& heather = plant<Heather>(T::Heather, i);
        EXPECT_NEAR(heather.position.x, xs[i], 1e-3f);
        EXPECT_NEAR(heather.position.y, 0.0f, 1e-3f) << "on the ground line";
        EXPECT_EQ(heather.size, 9.0f);
        // A point every 3 units of height up to just below the full length.
        ASSERT_FALSE(heather.stemOffsets.empty());
        EXPECT_EQ(heather.stemOffsets.front(), vec2(0.0f));
        // Points sit at 0, 3, 6 and so on, strictly below the full length. A length of 10 gives
        // ceil(3.33) = 4 points (0, 3, 6, 9), and a length of exactly 12 also gives 4, because 12
        // itself is left out.
        EXPECT_EQ(heather.stemOffsets.size(), static_cast<size_t>(std::ceil(heather.maxSize / 3.0f)));
        const FlowerHead* head = this->head(heather.flowerHeadEntityId);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->flowerType, T::Heather);
        EXPECT_EQ(head->flowerId, idOf(T::Heather, heather));
        EXPECT_EQ(head->position, heather.position + heather.stemOffsets.back());
    }
    // A second group at the same place would crowd every plant: nothing is placed and the spawn says so.
    EXPECT_FALSE(SpawnHeather(s, false, vec2(100.0f, -5.0f), 0.0f));
    EXPECT_EQ(count(T::Heather), 5);

    // A group at the edge of the unlocked world keeps only the plants inside it.
    const float east = s.unlockedWorldEast();
    // With the centre 1 inside the edge the five places lie at -16, -8.5, -1, +6.5 and +14 from
    // it, so three are inside and two are dropped.
    ASSERT_TRUE(SpawnHeather(s, false, vec2(east - 1.0f, 0.0f), 0.0f));
    EXPECT_EQ(count(T::Heather), 5 + 3);

    run(600);
    const Heather& grown = plant<Heather>(T::Heather, 0);
    EXPECT_EQ(grown.size, grown.maxSize);
    // One head for each of the 5 + 3 plants: growing to full height neither loses a head nor makes
    // a second one.
    EXPECT_EQ(count(T::FlowerHead), 8);
}

TEST_F(HeatherTest, WinterFadesLeavesAndFlowersUntilOnlyTheStemShows) {
    TreeGameState& s = state();
    setView();
    lookAt(vec2(0.0f, -20.0f), 2.0f);
    HeadlessGui gui;
    SpawnHeather(s, false, vec2(0.0f), 0.0f);
    Heather& heather = plant<Heather>(T::Heather, 0);
    heather.update(s);
    // The draw list keeps what earlier calls put in it, so the vertices of one drawing are counted
    // as the growth of its buffer.
    const auto draw = [&](float winter) {
        season(winter, 0.0f);
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        heather.render(s, list);
        return list->VtxBuffer.Size - first;
    };
    const int summer = draw(0.0f);
    const int half = draw(0.5f);
    const int winter = draw(1.0f);
    EXPECT_EQ(half, summer) << "faded, not gone";
    EXPECT_GT(winter, 0) << "the stem stays";
    EXPECT_LT(winter, summer / 2) << "only the stem";
}

// A record without stem points leaves the key out, as every other record with a list does; one with
// points carries them all.
TEST_F(HeatherTest, HeatherAndSundewWriteTheirStemOnlyWhenTheyHaveOne) {
    TreeGameState& s = state();
    ASSERT_TRUE(SpawnHeather(s, false, vec2(0.0f), 0.0f));
    ASSERT_TRUE(SpawnSundew(s, false, vec2(300.0f, 0.0f), 0.0f));
    const auto record = [&](Entity& plant) {
        rapidjson::Document document;
        // The value is turned into text while the document still lives, since its memory comes
        // from that document's allocator.
        return JsonToText(plant.JSONRepresentation(document.GetAllocator(), s));
    };
    Heather& heather = plant<Heather>(T::Heather, 0);
    Sundew& sundew = plant<Sundew>(T::Sundew, 0);
    ASSERT_FALSE(heather.stemOffsets.empty());
    ASSERT_FALSE(sundew.stemOffsets.empty());
    EXPECT_NE(record(heather).find("\"stemOffsets\""), std::string::npos);
    EXPECT_NE(record(sundew).find("\"stemOffsets\""), std::string::npos);
    heather.stemOffsets.clear();
    sundew.stemOffsets.clear();
    // Searched without quotes, so the name may not turn up anywhere in the text, as a key or
    // otherwise.
    EXPECT_EQ(record(heather).find("stemOffsets"), std::string::npos) << record(heather);
    EXPECT_EQ(record(sundew).find("stemOffsets"), std::string::npos) << record(sundew);
}

using HeatherPlacementTest = PlacingWorld;

TEST_F(HeatherPlacementTest, APlacementThatPlantsNothingCostsNothing) {
    EntityInfo& info = arm(EntityType::Heather);
    info.requirements.species.clear(); // no juniper needed for this test
    state.world.balancePoints = 1000;
    press(vec2(0.0f, -2.0f));
    ASSERT_EQ(world.count(EntityType::Heather), 5);
    // The price is not written into the test; the balance after the first planting is the mark the
    // second press is measured against.
    const int32_t afterFirst = state.world.balancePoints;
    EXPECT_LT(afterFirst, 1000);
    // Cleared by hand so that the flag seen at the end can only come from the second press.
    state.placementRefused = false;
    press(vec2(0.0f, -2.0f));
    EXPECT_EQ(world.count(EntityType::Heather), 5);
    EXPECT_EQ(state.world.balancePoints, afterFirst) << "an empty placement is not charged";
    EXPECT_TRUE(state.placementRefused);
}

} // namespace
} // namespace Process::testing
