// The lines beside the armed plant's or tool's picture at the pointer: water depth and altitude against
// the plant's limits, the health of the tree or trunk under the pointer for bracket fungi, the water
// tool's price and size, the bark beetles' price on a tree.
#include "gui/PointerPictures.h"
#include "TestWorld.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/Tree.h"
#include "gui/PanelColors.h"

#include <gtest/gtest.h>

#include <limits>

namespace Process {
namespace {

using testing::TestWorld;

class PointerPicturesTest : public ::testing::Test {
  protected:
    PointerPicturesTest() {
        world.flatGround(0.0f);
        world.normalSoil();
        world.setView();
        world.useTextTable();
    }
    TreeGameState& state() { return world.game(); }
    // The one line of a plant at the pointer, or "" for none.
    std::string plantLine(const EntityInfo& plant, ImU32* color = nullptr) {
        const std::vector<PointerLine> lines = PlantPointerLines(state(), plant);
        EXPECT_LE(lines.size(), 1u);
        if (lines.empty()) return "";
        if (color) *color = lines[0].color;
        return lines[0].text;
    }
    TestWorld world;
};

// A water plant's depth is the depth where a press would put it: pressed into open water, the bed under
// the pointer, so the line tells what the placement will find wherever in the water the pointer is.
TEST_F(PointerPicturesTest, DepthAndAltitudeAreMeasuredAgainstThePlantsLimits) {
    world.flatGround(300.0f);
    world.normalSoil();
    WaterBody& pond = world.addWater(-500.0f, 500.0f, 150.0f, 150.0f);
    EntityInfo waterPlant(EntityType::Reed, EntityAttribute::Underwater);
    waterPlant.canBeUnderwater = true;
    waterPlant.canBeOnLand = false;
    waterPlant.requirements.minWaterDepth = 0.5f;
    waterPlant.requirements.maxWaterDepth = 2.0f;
    ImU32 color = 0;
    for (const float y : {160.0f, 220.0f, 290.0f}) {
        state().pointerWorldPosition = vec2(0.0f, y);
        EXPECT_EQ(plantLine(waterPlant, &color), "1.5 m deep") << y << ": the bed lies 150 under the surface";
        EXPECT_EQ(color, IM_COL32_WHITE);
    }
    pond.surfaceY = pond.positionWest.y = pond.positionEast.y = 50.0f;
    state().pointerWorldPosition = vec2(0.0f, 100.0f); // 0.5 m under the surface, 2 m over the bed
    EXPECT_EQ(plantLine(waterPlant, &color), "2.5 m deep");
    EXPECT_EQ(color, kRed);
    // Outside every pond there is no line, even for a plant that also has an altitude limit; nor over
    // the water, nor under the bed.
    waterPlant.requirements.minAltitude = 3.0f;
    for (const vec2 p : {vec2(900.0f, 250.0f), vec2(0.0f, 20.0f), vec2(0.0f, 380.0f)}) {
        state().pointerWorldPosition = p;
        EXPECT_EQ(plantLine(waterPlant), "") << p.x << " " << p.y;
    }

    EntityInfo mountainPlant(EntityType::Heather, EntityAttribute::Flower);
    mountainPlant.requirements.minAltitude = 3.0f;
    state().pointerWorldPosition = vec2(900.0f, -250.0f);
    EXPECT_EQ(plantLine(mountainPlant, &color), "Altitude 2");
    EXPECT_EQ(color, kRed) << "250 is below 300";
    state().pointerWorldPosition = vec2(900.0f, -350.0f);
    EXPECT_EQ(plantLine(mountainPlant, &color), "Altitude 3");
    EXPECT_EQ(color, IM_COL32_WHITE);
}

// Tall grass grows only where the soil has been fertilised: beside the pointer a line tells whether the
// soil where a press would plant it is rich enough, and it says what the placement's own check says.
TEST_F(PointerPicturesTest, APlantThatNeedsFertilisedSoilReadsTheSoilWhereAPressWouldPlantIt) {
    const EntityInfo& grass = *state().entityInfo(EntityType::TallGrass);
    // Poor soil but for a fertilised stretch from x = 0 to 100 (arc lengths from the west end at −2000).
    world.ground().soil = {SoilRange{{}, SoilNutrientLevel::NutrientPoor, 0.0f, 2000.0f},
                           SoilRange{{}, SoilNutrientLevel::NutrientNormal, 2000.0f, 2100.0f},
                           SoilRange{{}, SoilNutrientLevel::NutrientPoor, 2100.0f, 5000.0f}};
    ImU32 color = 0;
    for (const float x : {-200.0f, -5.0f, 50.0f, 95.0f, 300.0f}) {
        SCOPED_TRACE(x);
        state().pointerWorldPosition = vec2(x, -10.0f);
        const bool grows = CheckPlacementRequirements(state(), EntityType::TallGrass, vec2(x, 0.0f)).empty();
        EXPECT_EQ(plantLine(grass, &color), grows ? "Rich enough soil here" : "Soil too poor here");
        EXPECT_EQ(color, grows ? IM_COL32_WHITE : kRed);
        EXPECT_EQ(grows, 0.0f < x && x < 100.0f);
    }
    state().pointerWorldPosition = vec2(50.0f, -200.0f);
    EXPECT_EQ(plantLine(grass), "") << "high over the ground a press plants nothing";
}

TEST_F(PointerPicturesTest, BracketFungiReadTheHealthOfTheTreeOrTheDecayOfTheTrunkUnderThePointer) {
    const EntityInfo& fungi = state().parameters.plants.bracketFungi.info;
    Tree& birch = world.plant(EntityType::Birch, vec2(0.0f, 0.0f));
    const uint64_t birchId = world.container(EntityType::Birch).idOfEntity(birch);
    EntityVectorV2& pieces = world.container(EntityType::FallingBranch);
    pieces.addEntity<FallingBranch>();
    const uint64_t pieceId = pieces.lastEntityId();
    EntityVectorV2& trunks = world.container(EntityType::FallenTrunk);
    trunks.addEntity<FallenTrunk>().fallingBranchId = pieceId;
    const uint64_t trunkId = trunks.lastEntityId();
    const auto wood = [&]() -> FallingBranch& { return pieces.entityWithId<FallingBranch>(pieceId); };

    struct Case {
        EntityType hovered;
        uint64_t id;
        float treeHealth;
        float woodHealth;
        const char* line;
    };
    const float unknown = std::numeric_limits<float>::max();
    const Case cases[] = {
        {EntityType::Birch, birchId, 0.8f, 0.0f, "Health 80%"},
        {EntityType::Birch, birchId, unknown, 0.0f, ""},
        {EntityType::Birch, birchId + 100, 0.8f, 0.0f, ""}, // gone
        {EntityType::FallenTrunk, trunkId, 1.0f, -0.3f, "Decayed 30%"},
        {EntityType::FallenTrunk, trunkId, 1.0f, -2.0f, "Decayed 100%"},
        {EntityType::FallenTrunk, trunkId + 100, 1.0f, -0.3f, ""},
        {EntityType::Ground, 1, 1.0f, 0.0f, ""},
    };
    for (const Case& c : cases) {
        world.tree(EntityType::Birch, 0).health = c.treeHealth;
        wood().health = c.woodHealth;
        state().hoveredType = c.hovered;
        state().hoveredId = c.id;
        EXPECT_EQ(plantLine(fungi), c.line) << ToInt(c.hovered) << " " << c.treeHealth << " " << c.woodHealth;
    }
}

TEST_F(PointerPicturesTest, TheWaterToolShowsThePriceAndSizeOfTheLakeItWouldDig) {
    EntityInfo water(EntityType::WaterBody, EntityAttribute::Tool);
    state().hoveredType = EntityType::Ground;
    WaterBody& lake = WaterBodyPreview(state());
    lake.isInvalid = false;
    lake.cost = 120;
    lake.width = 1250.0f;
    lake.depth = 340.0f;
    state().world.balancePoints = 500;
    std::vector<PointerLine> lines = ToolPointerLines(state(), water);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "120 BP");
    EXPECT_EQ(lines[0].color, 0xFF21F85Du);
    EXPECT_EQ(lines[1].text, "12.5 m wide");
    EXPECT_EQ(lines[2].text, "3.4 m deep");
    EXPECT_LT(lines[0].top, lines[1].top);
    EXPECT_LT(lines[1].top, lines[2].top);
    state().world.balancePoints = 100;
    EXPECT_EQ(ToolPointerLines(state(), water)[0].color, 0xFF3F3FFFu) << "out of reach";
    lake.isInvalid = true;
    EXPECT_TRUE(ToolPointerLines(state(), water).empty());
    lake.isInvalid = false;
    state().hoveredType = EntityType::Birch;
    EXPECT_TRUE(ToolPointerLines(state(), water).empty()) << "only over the ground";
}

TEST_F(PointerPicturesTest, BarkBeetlesArePricedByTheHealthOfTheTreeUnderThePointer) {
    EntityInfo beetles(EntityType::BarkBeetleSwarm, EntityAttribute::Tool);
    beetles.cost = 75.0f;
    Tree& pine = world.plant(EntityType::Pine, vec2(0.0f, 0.0f));
    state().hoveredType = EntityType::Pine;
    state().hoveredId = world.container(EntityType::Pine).idOfEntity(pine);
    state().world.balancePoints = 1000;

    pine.health = 0.5f;
    std::vector<PointerLine> lines = ToolPointerLines(state(), beetles);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "37 BP") << "75 × 0.5, truncated";
    EXPECT_EQ(lines[0].color, 0xFF53F853u);
    EXPECT_EQ(lines[1].text, "Health 50%");
    state().world.balancePoints = 30;
    EXPECT_EQ(ToolPointerLines(state(), beetles)[0].color, 0xFF3F3FFFu);

    pine.health = -0.2f;
    lines = ToolPointerLines(state(), beetles);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "The tree must be alive");

    state().hoveredType = EntityType::Ground;
    EXPECT_TRUE(ToolPointerLines(state(), beetles).empty());
}

} // namespace
} // namespace Process
