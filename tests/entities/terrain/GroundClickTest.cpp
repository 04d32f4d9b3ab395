#include "entities/terrain/PlacingWorld.h"

#include "entities/smallplants/TallGrass.h"
#include "entities/trees/Tree.h"
#include "registry/RegistryTestClasses.h"

namespace Process {
namespace {

using T = EntityType;
using GroundClickTest = testing::PlacingWorld;

const std::vector<SoilNutrientLevel> kAnySoil = {
    SoilNutrientLevel::NutrientPoor, SoilNutrientLevel::NutrientNormal, SoilNutrientLevel::NutrientRich,
    SoilNutrientLevel::VeryNutrientRich};

TEST_F(GroundClickTest, AClickPlacesATreeOfEachSpeciesAtItsPriceAndRecordsThePurchase) {
    int species = 0;
    for (EntityInfo* listed : state.parameters.plantParameters()) {
        if (!isTreeType(listed->type)) continue;
        ++species;
        const T type = listed->type;
        EntityInfo& info = arm(type);
        // The habitat is another test's business: here every species may stand anywhere.
        info.requirements = {};
        info.requirements.soilTypes = kAnySoil;
        state.world.balancePoints = 100000;
        const int32_t price = info.nextCost(state.settings.evolutions);
        const float x = -1500.0f + 120.0f * static_cast<float>(species);
        // The player presses where they look: the price rises over a point on the screen.
        world.lookAt(vec2(x, 0.0f), 1.0f);

        EXPECT_TRUE(press(vec2(x, -10.0f))) << ToInt(type);
        ASSERT_EQ(world.count(type), 1) << ToInt(type);
        EXPECT_NEAR(world.tree(type, 0).position.x, x, 0.5f);
        EXPECT_EQ(state.world.balancePoints, 100000 - price);
        EXPECT_EQ(recorded(type, BPHistoryType::BPSpent, Activity::Purchase).value, price);
        EXPECT_EQ(recorded(type, BPHistoryType::NumberOf, Activity::Purchase).value, 1);
        EXPECT_EQ(state.world.entityStats[type].entries[BPHistoryType::BPProfit].value, -price);
        EXPECT_EQ(lastText(), "-" + std::to_string(price) + " BP");
        // The first of a kind opens its habitat over the unlocked world.
        EXPECT_EQ(info.dynamicInfo.habitatEdgeWest, state.unlockedWorldWest());
        EXPECT_EQ(info.dynamicInfo.habitatEdgeEast, state.unlockedWorldEast());
    }
    EXPECT_GE(species, 9);
    EXPECT_TRUE(state.placementSucceeded);
}

TEST_F(GroundClickTest, WithoutEnoughPointsTheClickIsRefusedWithItsTextAndChangesNothing) {
    EntityInfo& info = arm(T::Birch);
    info.requirements = {};
    info.requirements.soilTypes = kAnySoil;
    const int32_t price = info.nextCost(state.settings.evolutions);
    state.world.balancePoints = price - 1;
    EXPECT_TRUE(press(vec2(0.0f, 0.0f)));
    EXPECT_EQ(world.count(T::Birch), 0);
    EXPECT_EQ(state.world.balancePoints, price - 1);
    EXPECT_TRUE(state.placementRefused);
    EXPECT_EQ(state.world.entityStats.count(T::Birch), 0u);
    EXPECT_EQ(lastText(), "Not enough balance points (" + std::to_string(price) + " needed)");

    // The budget's text is the one shown even where the habitat refuses too.
    info.requirements.soilTypes = {};
    EXPECT_TRUE(press(vec2(0.0f, 0.0f)));
    EXPECT_EQ(lastText(), "Not enough balance points (" + std::to_string(price) + " needed)");
    state.world.balancePoints = price;
    EXPECT_TRUE(press(vec2(0.0f, 0.0f)));
    EXPECT_EQ(lastText(), "Wrong kind of soil");
    EXPECT_EQ(world.count(T::Birch), 0);
}

TEST_F(GroundClickTest, APressCountsAsOnTheGroundWithin29PixelsAndNeverLessThan29WorldUnits) {
    struct Case {
        float cameraScale, distance;
        bool taken;
    } cases[] = {{2.0f, 28.0f, true},  {2.0f, 30.0f, false}, {1.0f, 28.9f, true},
                 {1.0f, 29.5f, false}, {0.5f, 57.0f, true},  {0.5f, 59.0f, false}};
    arm(T::Birch);
    for (const Case& c : cases) {
        state.world.cameraScale = c.cameraScale;
        EXPECT_EQ(press(vec2(0.0f, -c.distance), true), c.taken) << c.cameraScale << " " << c.distance;
        EXPECT_EQ(press(vec2(0.0f, c.distance), true), c.taken) << "below the line too";
    }
}

TEST_F(GroundClickTest, NothingArmedOrAKindForTreesLeavesTheGroundAlone) {
    EXPECT_FALSE(press(vec2(0.0f, 0.0f)));
    for (T kind : {T::CutBranch, T::CreateBranch, T::Lichen}) {
        arm(kind);
        EXPECT_FALSE(press(vec2(0.0f, 0.0f))) << ToInt(kind);
    }
}

TEST_F(GroundClickTest, HoldingStillPlacesOnce) {
    EntityInfo& birch = arm(T::Birch);
    birch.requirements.soilTypes = kAnySoil;
    state.world.balancePoints = 10000;
    state.actionMoved = false;
    EXPECT_TRUE(press(vec2(0.0f, 0.0f)));
    EXPECT_EQ(world.count(T::Birch), 0);
    EXPECT_EQ(state.world.balancePoints, 10000);
}

// Tall grass plants a row of ten blades 30 wide, none within 3 of another blade. A row whose every
// blade would crowd one already there plants nothing: the player is told and nothing is taken. A row
// that plants seven of its ten blades pays seven tenths of the price.
TEST_F(GroundClickTest, AGroupPlacementPaysOnlyForWhatItPlanted) {
    EntityInfo& grass = arm(T::TallGrass);
    grass.requirements = {};
    grass.requirements.soilTypes = kAnySoil;
    grass.cost = 10.0f;
    grass.fixedCost = true;
    state.parameters.plants.tallGrass.spawnWidth = 30.0f;
    state.world.balancePoints = 10000;
    auto blade = [&](float x) {
        world.container(T::TallGrass).addEntity<TallGrassLeaf>().position = vec2(x, 0.0f);
    };

    // Blades 3 apart on both sides leave the middle free but take every place of the row.
    for (float x : {-15.0f, -12.0f, -9.0f, -6.0f, -3.0f, 3.0f, 6.0f, 9.0f, 12.0f, 15.0f})
        blade(x);
    EXPECT_TRUE(press(vec2(0.0f, 0.0f)));
    EXPECT_EQ(world.count(T::TallGrass), 10);
    EXPECT_EQ(state.world.balancePoints, 10000) << "nothing planted, nothing taken";
    EXPECT_TRUE(state.placementRefused);
    EXPECT_EQ(lastText(), "Not enough space");

    // Three blades west of 500 take the three westmost places of a row there.
    for (float x : {485.0f, 488.0f, 491.0f})
        blade(x);
    state.placementRefused = false;
    EXPECT_TRUE(press(vec2(500.0f, 0.0f)));
    EXPECT_FALSE(state.placementRefused);
    EXPECT_EQ(world.count(T::TallGrass), 20);
    EXPECT_EQ(state.world.balancePoints, 10000 - 7);
    EXPECT_EQ(recorded(T::TallGrass, BPHistoryType::NumberOf, Activity::Purchase).value, 7);
}

TEST_F(GroundClickTest, AGroupKindIsRefusedWhenOneSideOfItStandsInWater) {
    EntityInfo& daisy = arm(T::Daisy);
    daisy.requirements = {};
    daisy.requirements.soilTypes = kAnySoil;
    daisy.countPerPlacement = 3;
    state.entityTypeRecord(T::Daisy).spawn = [](TreeGameState&, bool, const vec2&, float) { return true; };
    state.world.balancePoints = 10000;
    world.addWater(0.0f, 400.0f, -50.0f);
    EXPECT_TRUE(press(vec2(410.0f, 0.0f)));
    EXPECT_TRUE(state.placementRefused);
    EXPECT_EQ(lastText(), "Can't grow under water");
    EXPECT_EQ(state.world.balancePoints, 10000);
    const int32_t price = daisy.nextCost(state.settings.evolutions);
    EXPECT_TRUE(press(vec2(-300.0f, 0.0f)));
    EXPECT_EQ(state.world.balancePoints, 10000 - price) << "on dry land the group is placed";
    EXPECT_EQ(recorded(T::Daisy, BPHistoryType::NumberOf, Activity::Purchase).value, 3);
}

// A lake over a basin whose bed lies flat 250 under the surface, its banks rising to the shores: a water
// plant pressed into the open water, far above the bed, goes to the bed straight under the press, where
// its depth is checked (2.5 m: too deep for the reed, which takes the shallow water by the bank); the
// price or the reason floats up where the player pressed, not at a bed that may lie below the view.
// Under the bed, in the soil, and over the water the ground takes no such press.
TEST_F(GroundClickTest, AWaterPlantPressedIntoOpenWaterGoesToTheBedUnderThePress) {
    world.setProfile(-1000.0f, {0.0f, 100.0f, 200.0f, 300.0f, 300.0f, 300.0f, 300.0f, 300.0f, 200.0f, 100.0f,
                                0.0f});
    normalSoil();
    world.addWater(-900.0f, 900.0f, 50.0f, 250.0f);
    state.world.balancePoints = 100000;
    struct Case {
        T kind;
        vec2 press;
        const char* refusal; // none: placed on the bed under the press
    };
    const Case cases[] = {
        {T::GreenAlgae, vec2(0.0f, 120.0f), nullptr},
        {T::PondWeed, vec2(100.0f, 100.0f), nullptr}, // beside the algae it needs
        {T::WaterLily, vec2(-100.0f, 60.0f), nullptr}, // beside the pond weed
        {T::Reed, vec2(200.0f, 120.0f), "The water is too deep"},
        {T::Reed, vec2(-750.0f, 70.0f), nullptr}, // over the bank, the bed some 0.75 m deep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToInt(c.kind));
        arm(c.kind);
        world.lookAt(c.press, 1.0f);
        const int before = world.count(c.kind);
        const int32_t points = state.world.balancePoints;
        state.placementTarget.found = false;
        EXPECT_TRUE(press(c.press, true)) << "the probe takes it: a press there is no pan";
        ASSERT_TRUE(state.placementTarget.found);
        EXPECT_NEAR(state.placementTarget.point.x, c.press.x, 0.01f) << "straight under the press";
        EXPECT_GT(state.placementTarget.point.y, c.press.y + 40.0f) << "on the bed, far under it";
        EXPECT_TRUE(press(c.press));
        const HoveringText& said = world.container(T::HoveringText).at<HoveringText>(
            world.container(T::HoveringText).size() - 1);
        EXPECT_FLOAT_EQ(said.anchor.y, c.press.y - 20.0f) << "the text rises from the press";
        if (c.refusal != nullptr) {
            EXPECT_EQ(lastText(), c.refusal);
            EXPECT_EQ(world.count(c.kind), before);
            EXPECT_EQ(state.world.balancePoints, points) << "nothing charged";
            continue;
        }
        ASSERT_GT(world.count(c.kind), before) << lastText();
        const EntityTypeRecord& record = state.entityTypeRecord(c.kind);
        const Entity& placed = *record.begin().entityAt(record.end().index - 1);
        EXPECT_NEAR(placed.position.x, c.press.x, 16.0f);
        EXPECT_NEAR(placed.position.y, ground().path.pointAtX(placed.position.x).y, 0.5f) << "on the bed";
        EXPECT_LT(state.world.balancePoints, points);
        EXPECT_EQ(lastText(), "-" + std::to_string(points - state.world.balancePoints) + " BP");
    }

    // Under the bed the press reaches no ground; over the water, neither.
    arm(T::GreenAlgae);
    EXPECT_FALSE(press(vec2(0.0f, 360.0f), true));
    EXPECT_FALSE(press(vec2(0.0f, 10.0f), true));
    // A land kind pressed into the water does not sink to the bed.
    EntityInfo& birch = arm(T::Birch);
    birch.requirements = {};
    birch.requirements.soilTypes = kAnySoil;
    EXPECT_FALSE(press(vec2(0.0f, 120.0f), true));
}

TEST_F(GroundClickTest, TheEraserTakesOnlyPressesNearSomethingRemovable) {
    EntityInfo& daisies = *state.entityInfo(T::Daisy);
    daisies.canBeRemovedOnGround = true;
    testing::BindForTest<testing::PlainEntity>(state.world, T::Daisy, &daisies);
    arm(T::Eraser);
    EXPECT_FALSE(press(vec2(0.0f, 0.0f), true)) << "nothing to erase";
    world.container(T::Daisy).addEntity<testing::PlainEntity>().position = vec2(20.0f, 0.0f);
    world.container(T::Daisy).addEntity<testing::PlainEntity>().position = vec2(100.0f, 0.0f);
    EXPECT_TRUE(press(vec2(0.0f, 0.0f), true));
    EXPECT_EQ(world.count(T::Daisy), 2) << "a probe removes nothing";
    EXPECT_TRUE(press(vec2(0.0f, 0.0f)));
    EXPECT_EQ(world.count(T::Daisy), 1) << "the one within 30 is gone at once, the other stays";
}

TEST_F(GroundClickTest, TheGroundToolsShowTheirPointerAtAKeyFrameAndDoNothingAtTheEnds) {
    arm(T::RaiseGround);
    state.world.balancePoints = 1000;
    EXPECT_TRUE(press(vec2(-2000.0f, 0.0f)));
    EXPECT_EQ(state.placementTarget.point, vec2(-2000.0f + 200.0f, 0.0f))
        << "the first key frame from the second";
    EXPECT_EQ(state.world.balancePoints, 900) << "key frame 1 is an inner one: it is raised";
    EXPECT_FLOAT_EQ(ground().path.getKeyFrames()[1].value.y, -50.0f);
    EXPECT_TRUE(press(vec2(1990.0f, 0.0f))) << "taken, at the last key frame";
    EXPECT_EQ(state.world.balancePoints, 900) << "which is never moved";
    EXPECT_FLOAT_EQ(ground().path.getKeyFrames().back().value.y, 0.0f);
}

} // namespace
} // namespace Process
