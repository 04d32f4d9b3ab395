// Buying forest: the price rule with the two evolutions, buying up to ten while the balance lasts,
// the spending record and the habitats that follow the world's edge.
#include "gui/ChunkPurchase.h"
#include "TestWorld.h"
#include "entities/interface/InfoPopup.h"
#include "gui/ControlsColumn.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::TestWorld;

TEST(ChunkPurchase, PriceGrowsWithTheForestAndEvolutionsCutIt) {
    struct Case {
        int west, east;
        float chunkCost;
        std::vector<Evolution> evolutions;
        int price;
    };
    const std::vector<Case> cases = {
        {1, 1, 100.0f, {}, 100},
        {2, 1, 100.0f, {}, 200},
        {1, 1, 100.0f, {Evolution::CheaperExpandForest}, 50},
        {2, 1, 100.0f, {Evolution::CheaperExpandForest}, 100},
        {1, 1, 100.0f, {Evolution::CheaperExpandForestLevel2}, 25},
        {2, 1, 100.0f, {Evolution::CheaperExpandForestLevel2}, 50},
        // 75 / 4 truncates; the second level wins over the first.
        {2, 2, 25.0f, {Evolution::CheaperExpandForest, Evolution::CheaperExpandForestLevel2}, 18},
        // The cost is truncated before it is multiplied.
        {1, 2, 10.9f, {}, 20},
    };
    for (const Case& c : cases) {
        TestWorld world;
        TreeGameState& state = world.game();
        state.world.unlockedChunksWest = c.west;
        state.world.unlockedChunksEast = c.east;
        state.parameters.game.chunkCost = c.chunkCost;
        state.settings.evolutions.insert(c.evolutions.begin(), c.evolutions.end());
        EXPECT_EQ(ChunkPrice(state), c.price) << c.west << "+" << c.east << " at " << c.chunkCost;
    }
}

TEST(ChunkPurchase, AModifierBuysUpToTenAndStopsAtTheBalanceRecordingTheSpending) {
    TestWorld world;
    TreeGameState& state = world.game();
    state.parameters.game.chunkCost = 100.0f;
    state.world.balancePoints = 350;
    EXPECT_EQ(BuyChunks(state, ChunkSide::West, 10), 2) << "100, then 200; 300 is more than the 50 left";
    EXPECT_EQ(state.world.balancePoints, 50);
    EXPECT_EQ(state.world.unlockedChunksWest, 3);
    EXPECT_EQ(state.world.unlockedChunksEast, 1);

    EntityStats& stats = state.world.entityStats[EntityType::ExpandForest];
    EXPECT_EQ(stats.entries[BPHistoryType::BPSpent].value, 300);
    EXPECT_EQ(stats.entries[BPHistoryType::BPSpent].entries[Activity::Use].value, 300);
    EXPECT_EQ(stats.entries[BPHistoryType::NumberOf].entries[Activity::Use].value, 2);
    EXPECT_EQ(stats.entries[BPHistoryType::BPProfit].value, -300);

    state.world.balancePoints = 10000;
    EXPECT_EQ(BuyChunks(state, ChunkSide::East, 10), 10) << "never more than ten at once";
    EXPECT_EQ(state.world.unlockedChunksEast, 11);
    state.world.balancePoints = 0;
    EXPECT_EQ(BuyChunks(state, ChunkSide::East, 1), 0) << "nothing is bought, nothing is charged";
    EXPECT_EQ(state.world.balancePoints, 0);

    // A side is bought no farther than a save holds places, with room beyond its edge; what is not bought
    // is not charged.
    const int32_t most = MostChunksPerSide(state);
    EXPECT_LE(static_cast<float>(most + 1) * state.parameters.game.chunkWidth, Path::kLargestCoordinate);
    state.world.unlockedChunksEast = most - 1;
    state.world.balancePoints = 1000000000;
    const int32_t lastPrice = ChunkPrice(state);
    EXPECT_EQ(BuyChunks(state, ChunkSide::East, 10), 1);
    EXPECT_EQ(state.world.unlockedChunksEast, most);
    EXPECT_EQ(state.world.balancePoints, 1000000000 - lastPrice);
}

TEST(ChunkPurchase, HabitatsAtTheOldEdgeFollowTheWorldsEdge) {
    TestWorld world;
    TreeGameState& state = world.game();
    state.world.balancePoints = 1000000;
    const float west = state.unlockedWorldWest();
    EntityInfo& atEdge = *state.entityInfo(EntityType::Birch);
    EntityInfo& inside = *state.entityInfo(EntityType::Pine);
    atEdge.dynamicInfo.habitatEdgeWest = west;
    inside.dynamicInfo.habitatEdgeWest = west + 1.0f;
    ASSERT_EQ(BuyChunks(state, ChunkSide::West, 1), 1);
    EXPECT_EQ(atEdge.dynamicInfo.habitatEdgeWest, state.unlockedWorldWest());
    EXPECT_LT(state.unlockedWorldWest(), west);
    EXPECT_EQ(inside.dynamicInfo.habitatEdgeWest, west + 1.0f);
}

TEST(ChunkPurchase, TheMountainLevelTellsOnceAboutTheSteepSlopesWhereTheyAreReached) {
    struct Case {
        const char* level;
        ChunkSide side;
        int chunks;
        bool tutorialOff;
        bool alreadyShown;
        bool notice;
        float x; // where it stands
    };
    const Case cases[] = {
        {"level_mountain_winds", ChunkSide::West, 1, false, false, false, 0.0f},
        {"level_mountain_winds", ChunkSide::West, 2, false, false, true, -3.0f * 800.0f + 800.0f},
        {"level_mountain_winds", ChunkSide::East, 1, false, false, true, 2.0f * 800.0f - 600.0f},
        {"level_mountain_winds", ChunkSide::West, 2, true, false, false, 0.0f},
        {"level_mountain_winds", ChunkSide::East, 1, false, true, false, 0.0f},
        {"level_a_new_seed", ChunkSide::West, 2, false, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.side == ChunkSide::West ? " west " : " east ") +
                     std::to_string(c.chunks));
        TestWorld world;
        world.flatGround(100.0f, -6000.0f, 6000.0f);
        world.playLevel(c.level);
        TreeGameState& state = world.game();
        state.parameters.game.chunkWidth = 800.0f;
        state.parameters.game.chunkCost = 100.0f;
        state.world.balancePoints = 100000;
        state.world.disableTutorial = c.tutorialOff;
        state.settings.hasShownMoveAnimalToNewAreaInfo = c.alreadyShown;
        EXPECT_EQ(BuyChunks(state, c.side, c.chunks), c.chunks);
        ASSERT_EQ(world.count(EntityType::InfoPopup), c.notice ? 1 : 0);
        EXPECT_EQ(state.settings.hasShownMoveAnimalToNewAreaInfo, c.notice || c.alreadyShown);
        if (!c.notice) continue;
        const InfoPopup& popup = world.container(EntityType::InfoPopup).at<InfoPopup>(0);
        EXPECT_EQ(popup.textKey, "steep_slopes_info");
        EXPECT_EQ(popup.targetId, 0u);
        EXPECT_FLOAT_EQ(popup.position.x, c.x);
        EXPECT_FLOAT_EQ(popup.position.y, 250.0f) << "150 below the surface line";
        // Buying on never brings it again.
        BuyChunks(state, c.side, 3);
        EXPECT_EQ(world.count(EntityType::InfoPopup), 1);
    }
}

// With the forest's west edge near the view's left edge, the west window came down over the column of
// panel buttons (drawn after it, so half the purchase button lay under them). It rises above the column
// there; elsewhere, and on the east side, it keeps its place beside the edge.
TEST(ChunkPurchase, TheWestButtonRisesAboveThePanelButtons) {
    TestWorld world;
    TreeGameState& state = world.game();
    state.viewSize = vec2(1280.0f, 800.0f);
    state.world.cameraScale = 1.0f;
    for (const bool tools : {false, true}) {
        state.ui.toolRows.clear();
        if (tools) state.ui.toolRows.push_back(state.parameters.toolParameters().front());
        const float columnTop = ControlsColumnTop(state, 800.0f);
        // The edge low on the left of the view: the window would reach 700, the column starts above.
        const ChunkButtonPlace low = PlaceChunkButton(state, ChunkSide::West, vec2(120.0f, 760.0f));
        ASSERT_TRUE(low.shown);
        EXPECT_LT(low.left, kControlsColumnWidth) << "over the column's width";
        EXPECT_LE(low.top + low.height, columnTop) << "above the column, tools " << tools;
        // High on the left, or on the east side, nothing moves.
        const ChunkButtonPlace high = PlaceChunkButton(state, ChunkSide::West, vec2(120.0f, 300.0f));
        EXPECT_EQ(high.top, 300.0f);
        const ChunkButtonPlace east = PlaceChunkButton(state, ChunkSide::East, vec2(120.0f, 760.0f));
        EXPECT_EQ(east.top, 800.0f - 68.0f - 100.0f) << "kept 100 above the view's bottom";
        const ChunkButtonPlace away = PlaceChunkButton(state, ChunkSide::West, vec2(900.0f, 760.0f));
        EXPECT_EQ(away.top, 800.0f - 68.0f - 100.0f) << "clear of the column already";
    }
}

} // namespace
} // namespace Process
