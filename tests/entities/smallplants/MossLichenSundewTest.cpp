// The plants that grow on surfaces and branches, and the sundew's trap: moss on the ground, stones and
// trunks under trees at their prices; lichen's paid placement, its spreading and its end; the sundew
// closing on a test insect near its tip.
#include "entities/trees/TreeTestWorld.h"

#include "UserSettings.h"
#include "base/FloatBits.h"
#include "container/ContainerResets.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"
#include "entities/smallplants/BerryBushes.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/Heather.h"
#include "entities/smallplants/Lichen.h"
#include "entities/smallplants/Moss.h"
#include "entities/smallplants/Sundew.h"
#include "entities/smallplants/WaterPlants.h"
#include "entities/terrain/PlacingWorld.h"
#include "model/Evolution.h"
#include "parameters/PlantKindParameters.h"
#include "registry/BindClass.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;

// Flat ground, an oak whose crown spans x from -100 to 200: a stem up to 600 and a branch at 300 that
// reaches 200 to the east, the English texts and a view.
class SurfacePlantsTest : public ::testing::Test {
  protected:
    SurfacePlantsTest() {
        Tree::nextUpdateBucket = 0;
        world.flatGround(0.0f, -4000.0f, 4000.0f);
        world.useTextTable();
        world.setView();
        Tree& oak = world.plant(T::Oak, vec2(0.0f));
        TreeTestWorld::SetPath(oak.stem(),
                               {vec2(0.0f), vec2(0.0f, -200.0f), vec2(0.0f, -400.0f), vec2(0.0f, -600.0f)});
        oak.stem().widthToLength = 0.1f;
        TreeTestWorld::AddBranch(oak, oak.treeBranches, 0,
                                 {vec2(0.0f, -300.0f), vec2(100.0f, -300.0f), vec2(200.0f, -300.0f)});
        TreeTestWorld::AddBranch(oak, oak.treeBranches, 0, {vec2(0.0f, -350.0f), vec2(-100.0f, -350.0f)});
        oakId = oak.treeId;
        branchId = oak.treeBranches.idOfEntityAtIndex(1);
    }

    TreeGameState& state() { return world.game(); }
    Tree& oak() { return world.tree(T::Oak, 0); }
    std::string lastText() {
        EntityVectorV2& texts = world.container(T::HoveringText);
        return texts.size() == 0 ? std::string() : std::string(texts.last<HoveringText>().text.data());
    }
    template <class E> E& at(EntityType type, int i) { return world.container(type).at<E>(i); }

    TreeTestWorld world;
    uint64_t oakId = 0;
    uint64_t branchId = 0;
};

// ---------------------------------------------------------------------------------------------------
// Moss
// ---------------------------------------------------------------------------------------------------

TEST_F(SurfacePlantsTest, MossGrowsUnderTreesOnTheGroundAStoneAndATrunkAtItsPrices) {
    TreeGameState& s = state();
    GameWorld& w = s.world;
    const uint64_t groundId = world.container(T::Ground).lastEntityId();
    w.balancePoints = 0;

    // Out in the open: refused with its reason (over the point the player looks at), nothing placed.
    s.placementRefused = false;
    const vec2 centre = w.cameraCenter;
    const float rawScale = w.rawCameraScale;
    world.lookAt(vec2(1000.0f, 0.0f), 1.0f);
    EXPECT_FALSE(PlaceMossOnSurface(s, vec2(1000.0f, 0.0f), T::Ground, groundId));
    world.lookAt(centre, rawScale);
    EXPECT_TRUE(s.placementRefused);
    EXPECT_EQ(lastText(), s.localization.text("must_be_under_tree"));
    EXPECT_EQ(world.count(T::Moss), 0);

    // On the ground the ground's click pays: five patches, no points taken here.
    EXPECT_TRUE(SpawnMoss(s, false, vec2(50.0f, 0.0f), 0.0f));
    EXPECT_EQ(world.count(T::Moss), 5);
    EXPECT_EQ(w.balancePoints, 0);
    for (int i = 0; i < 5; ++i) {
        const Moss& moss = at<Moss>(T::Moss, i);
        EXPECT_EQ(moss.surfaceEntityType, T::Ground);
        EXPECT_EQ(moss.size, 9.0f);
        EXPECT_NEAR(moss.position.x, 35.0f + 7.5f * static_cast<float>(i), 1e-3f);
    }
    // The same place again plants nothing, so the ground's click charges nothing.
    EXPECT_FALSE(SpawnMoss(s, false, vec2(50.0f, 0.0f), 0.0f));
    EXPECT_EQ(world.count(T::Moss), 5);

    // A stone: its own price, refused without the points, then paid once; a second row there fits
    // nowhere and costs nothing.
    Stone& stone = world.addStone(vec2(-60.0f, -10.0f), 15.0f, false);
    const uint64_t stoneId = world.container(T::Stone).lastEntityId();
    const vec2 onStone(-60.0f, -25.0f);
    const int32_t price = s.parameters.plants.moss.info.nextCost(s.settings.evolutions);
    s.placementRefused = false;
    EXPECT_FALSE(PlaceMossOnSurface(s, onStone, T::Stone, stoneId));
    EXPECT_TRUE(s.placementRefused);
    EXPECT_EQ(lastText(), FormatWithNumber(s.localization.text("not_enough_bp"), price));
    EXPECT_EQ(world.count(T::Moss), 5);

    w.balancePoints = 100;
    EXPECT_TRUE(PlaceMossOnSurface(s, onStone, T::Stone, stoneId));
    EXPECT_EQ(w.balancePoints, 100 - price);
    const int onStoneCount = world.count(T::Moss) - 5;
    EXPECT_GE(onStoneCount, 1);
    const Moss& first = at<Moss>(T::Moss, 5);
    EXPECT_EQ(first.surfaceEntityType, T::Stone);
    EXPECT_NEAR(glm::length(first.up), 1.0f, 1e-4f);
    s.placementRefused = false;
    EXPECT_FALSE(PlaceMossOnSurface(s, onStone, T::Stone, stoneId));
    EXPECT_TRUE(s.placementRefused);
    EXPECT_EQ(lastText(), s.localization.text("not_enough_space"));
    EXPECT_EQ(w.balancePoints, 100 - price);

    // With moss armed the ground leaves a press on the stone to the stone.
    Arm(s, T::Moss);
    EXPECT_FALSE(world.ground().onClick(s, vec2(-60.0f, -20.0f), true));
    EXPECT_TRUE(stone.onClick(s, vec2(-60.0f, -20.0f), true));

    // The stone goes: its moss leaves after the next step, the ground's stays.
    world.container(T::Stone).markEntityForDeletion(world.container(T::Stone).size() - 1);
    world.container(T::Stone).processPendingDeletions<Stone>();
    world.step();
    EXPECT_EQ(world.count(T::Moss), 5);
}

// ---------------------------------------------------------------------------------------------------
// Lichen
// ---------------------------------------------------------------------------------------------------

TEST_F(SurfacePlantsTest, APaidLichenPlacementShowsItsPriceOrItsRefusal) {
    TreeGameState& s = state();
    GameWorld& w = s.world;
    LichenParameters& lichen = s.parameters.plants.lichen;
    lichen.minDistance = 12.0f;
    const int32_t price = lichen.info.nextCost(s.settings.evolutions);
    const auto place = [&](vec2 at, float offset) {
        s.placementRefused = false;
        return PlaceLichenOnTree(s, at, T::Oak, oakId, branchId, offset, true);
    };
    w.balancePoints = price - 1;
    EXPECT_FALSE(place(vec2(100.0f, -300.0f), 100.0f));
    EXPECT_TRUE(s.placementRefused);
    EXPECT_EQ(lastText(), FormatWithNumber(s.localization.text("not_enough_bp"), price));

    w.balancePoints = 1000;
    EXPECT_TRUE(place(vec2(100.0f, -300.0f), 100.0f));
    EXPECT_FALSE(s.placementRefused);
    EXPECT_EQ(lastText(), "-" + std::to_string(price) + s.localization.text("bp_suffix"));
    EXPECT_EQ(w.balancePoints, 1000 - price);
    EXPECT_EQ(world.count(T::Lichen), 1);

    // Too close to the first: refused, nothing taken; with too few points as well the points say so.
    const int32_t next = lichen.info.nextCost(s.settings.evolutions);
    EXPECT_FALSE(place(vec2(105.0f, -300.0f), 105.0f));
    EXPECT_EQ(lastText(), s.localization.text("not_enough_space"));
    EXPECT_EQ(w.balancePoints, 1000 - price);
    w.balancePoints = 0;
    EXPECT_FALSE(place(vec2(105.0f, -300.0f), 105.0f));
    EXPECT_EQ(lastText(), FormatWithNumber(s.localization.text("not_enough_bp"), next));

    // Under water.
    world.addWater(150.0f, 250.0f, -350.0f, 350.0f);
    w.balancePoints = 1000;
    EXPECT_FALSE(place(vec2(180.0f, -300.0f), 180.0f));
    EXPECT_EQ(lastText(), s.localization.text("cant_be_under_water"));
    EXPECT_EQ(world.count(T::Lichen), 1);
}

// The Russian refusal is longer than 63 bytes: the floating text still shows it whole, price included.
TEST_F(SurfacePlantsTest, InRussianTheRefusalsForWantOfPointsKeepTheirPrice) {
    TreeGameState& s = state();
    s.localization.setLanguage(static_cast<int>(Language::Russian));
    s.world.balancePoints = 0;
    const std::string format = s.localization.text("not_enough_bp");
    ASSERT_GT(format.size(), 63u) << "the case that lost its number";

    const int32_t lichenPrice = s.parameters.plants.lichen.info.nextCost(s.settings.evolutions);
    EXPECT_FALSE(PlaceLichenOnTree(s, vec2(100.0f, -300.0f), T::Oak, oakId, branchId, 100.0f, true));
    EXPECT_EQ(lastText(), FormatWithNumber(format, lichenPrice));
    EXPECT_NE(lastText().find(std::to_string(lichenPrice) + ")"), std::string::npos) << lastText();

    world.addStone(vec2(-60.0f, -10.0f), 15.0f, false);
    const uint64_t stoneId = world.container(T::Stone).lastEntityId();
    const int32_t mossPrice = s.parameters.plants.moss.info.nextCost(s.settings.evolutions);
    EXPECT_FALSE(PlaceMossOnSurface(s, vec2(-60.0f, -25.0f), T::Stone, stoneId));
    EXPECT_NE(lastText().find(std::to_string(mossPrice) + ")"), std::string::npos) << lastText();
}

TEST_F(SurfacePlantsTest, LichenFollowsItsBranchSpreadsToTheNearestAndEndsWithIt) {
    TreeGameState& s = state();
    LichenParameters& parameters = s.parameters.plants.lichen;
    parameters.minDistance = 0.0f;
    parameters.spreadDistanceRange = vec2(0.0f, 0.0f);
    ASSERT_TRUE(PlaceLichenOnTree(s, vec2(90.0f, -290.0f), T::Oak, oakId, branchId, 100.0f, false));
    Lichen& first = at<Lichen>(T::Lichen, 0);
    first.update(s);
    EXPECT_NEAR(first.position.x, 100.0f, 1e-3f) << "on its branch at its offset";
    EXPECT_NEAR(first.position.y, -300.0f, 1e-3f);
    EXPECT_GT(first.length, 0.0f);
    EXPECT_EQ(first.boundsMax.y, first.position.y + first.maxLength);
    // A branch whose path moves carries the lichen along at the next update.
    oak().treeBranches.findEntity(branchId)->targetPath.translate(vec2(5.0f, 0.0f));
    first.update(s);
    EXPECT_NEAR(first.position.x, 105.0f, 1e-3f) << "it moves with its branch";
    oak().treeBranches.findEntity(branchId)->targetPath.translate(vec2(-5.0f, 0.0f));
    first.update(s);
    EXPECT_NEAR(first.position.x, 100.0f, 1e-3f);

    // A spread with no distance aims at the parent's own point: the nearest branch is its own.
    ASSERT_TRUE(ReproduceLichen(s, Lichen(at<Lichen>(T::Lichen, 0))));
    const Lichen& child = at<Lichen>(T::Lichen, 1);
    EXPECT_EQ(child.targetBranchId, branchId);
    EXPECT_NEAR(child.offset, 100.0f, 1e-2f);

    // No branch within reach of the target: the spread fails.
    Lichen lonely;
    lonely.position = vec2(1000.0f, -300.0f);
    EXPECT_FALSE(ReproduceLichen(s, lonely));

    // Without a storm lichen stays; a branch cut shorter than its offset takes it at the next step.
    for (int i = 0; i < 120; ++i)
        world.step();
    EXPECT_EQ(world.count(T::Lichen), 2);
    oak().treeBranches.findEntity(branchId)->length = 50.0f;
    world.step();
    EXPECT_EQ(world.count(T::Lichen), 0);
}

// The lichens' pass looks each species' trees up once and tries the kept indices of a lichen's tree
// and branch inline: it must step every lichen as the lichen's own update does, wherever its host
// went. Two worlds alike, one stepped by the pass and one lichen by lichen, meet the same changes.
TEST(LichenPassTest, ThePassStepsEveryLichenAsItsOwnUpdateDoesWhateverBecameOfItsHost) {
    TreeTestWorld pass;
    TreeTestWorld own;
    for (TreeTestWorld* w : {&pass, &own}) {
        w->flatGround(0.0f, -4000.0f, 4000.0f);
        for (const auto& [type, x] :
             {std::pair(T::Oak, 0.0f), std::pair(T::Birch, 800.0f), std::pair(T::Oak, 1600.0f)}) {
            Tree& tree = w->plant(type, vec2(x, 0.0f));
            TreeTestWorld::SetPath(tree.stem(), {vec2(x, 0.0f), vec2(x, -300.0f), vec2(x, -600.0f)});
            TreeTestWorld::AddBranch(tree, tree.treeBranches, 0,
                                     {vec2(x, -300.0f), vec2(x + 200.0f, -300.0f)});
            TreeTestWorld::AddBranch(tree, tree.treeBranches, 0,
                                     {vec2(x, -350.0f), vec2(x - 100.0f, -350.0f)});
        }
        GameWorld& world = w->game().world;
        const auto place = [&](T type, int tree, int branch, float offset) {
            const Tree& host = w->tree(type, tree);
            ASSERT_TRUE(PlaceLichenOnTree(w->game(), vec2(0.0f, -300.0f), type, host.treeId,
                                          host.treeBranches.idOfEntityAtIndex(branch), offset, false));
        };
        w->game().parameters.plants.lichen.minDistance = 0.0f;
        place(T::Oak, 0, 1, 50.0f);
        place(T::Oak, 1, 1, 150.0f);
        place(T::Birch, 0, 2, 60.0f);
        place(T::Oak, 0, 2, 90.0f);
        place(T::Oak, 1, 2, 20.0f);
        place(T::Birch, 0, 1, 120.0f);
        // One names a kind that is no tree, one a tree that never was, one a branch its tree lacks.
        place(T::Oak, 0, 1, 10.0f);
        world.container<Lichen>(T::Lichen).last<Lichen>().targetEntityType = T::Stone;
        place(T::Oak, 0, 1, 30.0f);
        world.container<Lichen>(T::Lichen).last<Lichen>().targetEntityId = 999;
        place(T::Birch, 0, 1, 40.0f);
        world.container<Lichen>(T::Lichen).last<Lichen>().targetBranchId = 999;
    }
    const std::function<void(TreeTestWorld&)> changes[] = {
        [](TreeTestWorld&) {},
        // A branch's path moves, then it is cut shorter than a lichen's offset.
        [](TreeTestWorld& w) { w.tree(T::Oak, 1).treeBranches[1].targetPath.translate(vec2(5.0f, -2.0f)); },
        [](TreeTestWorld& w) { w.tree(T::Oak, 1).treeBranches[1].length = 100.0f; },
        // The first oak goes: the second stands at its index, which the lichens kept for it.
        [](TreeTestWorld& w) {
            EntityTypeRecord& oaks = w.game().entityTypeRecord(T::Oak);
            ASSERT_TRUE(oaks.removeEntity(&w.tree(T::Oak, 0), false));
            oaks.processPendingDeletions();
        },
        // The birch's first branch goes: the second stands at its index.
        [](TreeTestWorld& w) {
            EntityVector<Branch>& branches = w.tree(T::Birch, 0).treeBranches;
            branches.deleteEntityWithIdAndIndex(branches.idOfEntityAtIndex(1), 1);
        },
        [](TreeTestWorld&) {},
    };
    int phase = 0;
    for (const auto& change : changes) {
        change(pass);
        change(own);
        for (int step = 0; step < 3 && !::testing::Test::HasFailure(); ++step) {
            Lichen::updateContainer(pass.game(), pass.container(T::Lichen));
            for (int i = 0; i < own.container(T::Lichen).size(); ++i)
                own.container(T::Lichen).at<Lichen>(i).update(own.game());
            for (TreeTestWorld* w : {&pass, &own})
                w->game().entityTypeRecord(T::Lichen).processPendingDeletions();
            ASSERT_EQ(SavedContainerText(pass, T::Lichen), SavedContainerText(own, T::Lichen))
                << "change " << phase << ", step " << step;
        }
        ++phase;
    }
    EXPECT_EQ(own.count(T::Lichen), 2) << "the lichens whose hosts are left";
}

TEST_F(SurfacePlantsTest, ALichenDrawsTheSameStrandsEveryFrameAndLighterWhenSelected) {
    TreeGameState& s = state();
    world.lookAt(vec2(100.0f, -280.0f), 2.0f);
    HeadlessGui gui;
    s.parameters.plants.lichen.color = {ColorStop{vec4(0.7f, 0.8f, 0.6f, 1.0f), 0.0f}};
    ASSERT_TRUE(PlaceLichenOnTree(s, vec2(100.0f, -300.0f), T::Oak, oakId, branchId, 100.0f, false));
    Lichen& lichen = at<Lichen>(T::Lichen, 0);
    for (int i = 0; i < 600; ++i)
        lichen.update(s);
    s.world.windAmount = 0.0f;
    const auto draw = [&] {
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        lichen.render(s, list);
        std::vector<std::pair<float, ImU32>> out;
        for (int i = first; i < list->VtxBuffer.Size; ++i)
            out.emplace_back(list->VtxBuffer[i].pos.y, list->VtxBuffer[i].col);
        return out;
    };
    const auto once = draw();
    EXPECT_GT(once.size(), 40u);
    EXPECT_EQ(once, draw());
    s.selectedType = T::Lichen;
    s.selectedId = world.container(T::Lichen).lastEntityId();
    EXPECT_NE(once, draw());
}

// ---------------------------------------------------------------------------------------------------
// Sundew
// ---------------------------------------------------------------------------------------------------

// An insect that only stands where it is put: enough for the trap.
class TestInsect : public Entity {};

EntityInfo* MosquitoInfo(TreeGameState& state, EntityType) {
    return &state.parameters.animals.mosquito.info;
}

class SundewTest : public SurfacePlantsTest {
  protected:
    SundewTest() {
        TypeRegistration row;
        row.type = T::Mosquito;
        row.record = RecordKind::Class;
        row.storage = Storage::Bound;
        row.info = &MosquitoInfo;
        RegistrationContext context{state(), state().world};
        BindSavedClass<TestInsect>(context, row);
        state().world.t = 10.0f;
        SpawnSundew(state(), false, vec2(300.0f, 0.0f), 0.0f);
        sundew().update(state());
    }

    Sundew& sundew() { return world.container(T::Sundew).last<Sundew>(); }
    uint64_t addInsect(vec2 at, bool emptyBounds = false) {
        TestInsect& insect = world.container(T::Mosquito).addEntity<TestInsect>();
        insect.position = at;
        insect.boundsMin = at - (emptyBounds ? vec2(0.0f) : vec2(1.0f));
        insect.boundsMax = at + (emptyBounds ? vec2(0.0f) : vec2(1.0f));
        return world.container(T::Mosquito).lastEntityId();
    }
    DynamicEntityInfo& counts() { return state().entityInfo(T::Sundew)->dynamicInfo; }
    // Steps the sundew alone, then lets marked insects leave.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            state().world.t += state().stepLength;
            sundew().update(state());
            world.container(T::Mosquito).processPendingDeletions<TestInsect>();
        }
    }
};

TEST_F(SundewTest, ItFindsOnlyInsectsWithinReachOfItsTip) {
    Sundew& plant = sundew();
    const vec2 tip = plant.tip();
    struct Case {
        vec2 offset;
        bool emptyBounds;
        bool found;
    };
    for (const Case& c : {Case{vec2(19.9f, 0.0f), false, true}, Case{vec2(0.0f, 20.0f), false, false},
                          Case{vec2(5.0f, 0.0f), true, false}}) {
        const uint64_t id = addInsect(tip + c.offset, c.emptyBounds);
        plant.targetEntityId = 0;
        plant.targetEntityType = T::None;
        plant.findPrey(state());
        EXPECT_EQ(plant.targetEntityId == id, c.found) << c.offset.x << ", " << c.offset.y;
        world.container(T::Mosquito).markEntityForDeletion(0);
        world.container(T::Mosquito).processPendingDeletions<TestInsect>();
    }
}

TEST_F(SundewTest, AnAutomaticHuntShutsOnTheInsectAndPaysItsPricePlusTheBonus) {
    TreeGameState& s = state();
    struct Case {
        bool evolution;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        if (c.evolution) s.settings.evolutions.insert(Evolution::MorePointsFromHunting);
        EntityInfo& mosquito = *s.entityInfo(T::Mosquito);
        const int32_t expected =
            static_cast<int32_t>(static_cast<float>(mosquito.currentCost(s.settings.evolutions)) +
                                 s.parameters.plants.sundew.extraHuntingPoints) *
            (c.evolution ? 2 : 1);
        counts().autoAbilitiesPerYear = 1;
        counts().autoAbilitiesTriggeredThisYear = 0;
        steps(200); // fully open again after the previous case
        sundew().lastHuntT = s.world.t - 2.0f;
        addInsect(sundew().tip() + vec2(3.0f, 0.0f));
        const int32_t before = s.world.balancePoints;
        steps(1);
        EXPECT_TRUE(sundew().isClosing);
        EXPECT_EQ(counts().autoAbilitiesTriggeredThisYear, 1);
        steps(15);
        EXPECT_EQ(sundew().openAmount, 0.0f);
        EXPECT_FALSE(sundew().isClosing);
        EXPECT_EQ(world.count(T::Mosquito), 0) << "caught";
        EXPECT_EQ(s.world.balancePoints - before, expected);
        // The budget is spent: another insect is left alone.
        addInsect(sundew().tip() + vec2(3.0f, 0.0f));
        steps(200);
        EXPECT_EQ(world.count(T::Mosquito), 1);
        world.container(T::Mosquito).markEntityForDeletion(0);
        world.container(T::Mosquito).processPendingDeletions<TestInsect>();
    }
}

TEST_F(SundewTest, AClickClosesTheTrapButCatchesOnlyWhatIsThereWhenItShuts) {
    TreeGameState& s = state();
    counts().autoAbilitiesPerYear = 0;
    s.winterAmount = 0.0f;
    addInsect(sundew().tip() + vec2(3.0f, 0.0f));
    steps(120);
    EXPECT_FALSE(sundew().isClosing) << "without a budget it never closes by itself";
    EXPECT_EQ(world.count(T::Mosquito), 1);

    const int32_t before = s.world.balancePoints;
    EXPECT_TRUE(sundew().onClick(s, sundew().position + vec2(0.0f, -5.0f), false));
    EXPECT_TRUE(sundew().isClosing);
    // The insect leaves before the trap shuts: nothing is caught or paid.
    world.container(T::Mosquito).markEntityForDeletion(0);
    steps(15);
    EXPECT_EQ(sundew().openAmount, 0.0f);
    EXPECT_EQ(s.world.balancePoints, before);
    EXPECT_EQ(sundew().targetEntityId, 0u);

    // In winter a click does not close it.
    steps(120);
    s.winterAmount = 0.5f;
    EXPECT_TRUE(sundew().onClick(s, sundew().position + vec2(0.0f, -5.0f), false));
    EXPECT_FALSE(sundew().isClosing);
}

// A step leaves the head alone while it stands at the tip it was put at; whatever befell the sundew or
// its head since, the step ends with the head at the tip, and a catch frees the claim on it.
TEST_F(SundewTest, EveryStepEndsWithItsHeadAtTheTipWhateverBefellItSince) {
    TreeGameState& s = state();
    counts().autoAbilitiesPerYear = 0;
    const auto head = [&]() -> FlowerHead& { return *FindFlowerHead(s, sundew().flowerHeadEntityId); };
    struct Case {
        const char* what;
        std::function<void(FlowerHead&)> befall;
        bool claimFreed;
    };
    const Case cases[] = {
        {"nothing", [](FlowerHead&) {}, false},
        {"the sundew moved", [&](FlowerHead&) { sundew().position.x += 5.0f; }, false},
        {"the heads read afresh",
         [](FlowerHead& h) {
             h.position = vec2(0.0f);
             CountContainerReset();
         },
         false},
        {"another head named",
         [&](FlowerHead&) {
             sundew().flowerHeadEntityId = AddFlowerHead(s, T::Sundew, 0, 10.0f, vec2(0.0f));
         },
         false},
        {"a catch of the insect that claimed the head",
         [&](FlowerHead& h) {
             h.targetedByEntityType = T::Mosquito;
             h.targetedByEntityId = addInsect(sundew().tip() + vec2(3.0f, 0.0f));
             sundew().isClosing = true;
             sundew().openAmount = 0.05f;
         },
         true},
    };
    for (const Case& c : cases) {
        steps(2);
        ASSERT_TRUE(SameFloatBits(head().position, sundew().tip())) << c.what;
        c.befall(head());
        steps(1);
        EXPECT_TRUE(SameFloatBits(head().position, sundew().tip())) << c.what;
        if (c.claimFreed) {
            EXPECT_EQ(world.count(T::Mosquito), 0) << c.what << ": caught";
            EXPECT_EQ(head().targetedByEntityType, T::None) << c.what;
            EXPECT_EQ(head().targetedByEntityId, 0u) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Save and load
// ---------------------------------------------------------------------------------------------------

std::string ContainerText(TestWorld& world, EntityType type) {
    rapidjson::Document document;
    return JsonToText(world.container(type).JSONRepresentation(document.GetAllocator(), world.game()));
}

TEST_F(SurfacePlantsTest, EveryKindComparesEqualAfterASaveAndALoad) {
    TreeGameState& s = state();
    world.startAt(0.6f); // berries ripe
    world.addWater(600.0f, 900.0f, -100.0f, 100.0f);
    SpawnBlueberryBush(s, false, vec2(-300.0f, 0.0f), 1.0f);
    SpawnLingonberryBush(s, false, vec2(-250.0f, 0.0f), 2.0f);
    SpawnHeather(s, false, vec2(-200.0f, 0.0f), 0.0f);
    SpawnSundew(s, false, vec2(-150.0f, 0.0f), 3.0f);
    SpawnMoss(s, false, vec2(50.0f, 0.0f), 0.0f);
    world.addStone(vec2(-60.0f, -10.0f), 15.0f, false);
    s.world.balancePoints = 100;
    PlaceMossOnSurface(s, vec2(-60.0f, -25.0f), T::Stone, world.container(T::Stone).lastEntityId());
    PlaceLichenOnTree(s, vec2(100.0f, -300.0f), T::Oak, oakId, branchId, 100.0f, false);
    SpawnGreenAlgae(s, false, vec2(650.0f, 0.0f), 0.0f);
    SpawnPondWeed(s, false, vec2(700.0f, 0.0f), 0.0f);
    SpawnReed(s, false, vec2(750.0f, 0.0f), 0.0f);
    SpawnWaterLily(s, false, vec2(850.0f, 0.0f), 0.0f);
    world.container(T::WaterLily).last<WaterLily>().sizePerSecond = 50.0f; // full grown within the run
    for (int i = 0; i < 60 * 10; ++i)
        world.step();
    ASSERT_EQ(world.container(T::WaterLily).last<WaterLily>().topSize, 1.0f);
    world.container(T::Sundew).last<Sundew>().isClosing = true;

    // Lake edges start at the float range's ends until terrain is generated; give them real ones.
    s.world.maxGeneratedWaterEdge = 3000.0f;
    s.world.minGeneratedWaterEdge = -3000.0f;
    rapidjson::Document saved;
    const std::string text = JsonToText(GameWorldToJSON(s.world, saved.GetAllocator(), s));
    TreeTestWorld loading;
    loading.flatGround(0.0f, -4000.0f, 4000.0f);
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(text, document), "");
    ASSERT_EQ(GameWorldFromJSON(loading.game().world, document, loading.game()), "");
    const EntityType kinds[] = {T::BlueberryBush, T::LingonberryBush, T::Heather,    T::Sundew,
                                T::Moss,          T::Lichen,          T::GreenAlgae, T::PondWeed,
                                T::Reed,          T::WaterLily,       T::FlowerHead};
    for (EntityType type : kinds) {
        EXPECT_GT(world.count(type), 0) << ToInt(type);
        EXPECT_EQ(loading.count(type), world.count(type)) << ToInt(type);
        EXPECT_EQ(ContainerText(loading, type), ContainerText(world, type)) << ToInt(type);
    }
    // A bush always carries three stems of eight segments, grown or not.
    rapidjson::Document bushDocument;
    const JSONValue bush = world.container(T::BlueberryBush)
                               .last<BlueberryBush>()
                               .JSONRepresentation(bushDocument.GetAllocator(), s);
    ASSERT_EQ(bush["stems"].Size(), 3u);
    for (const JSONValue& stem : bush["stems"].GetArray())
        EXPECT_EQ(stem["segments"].Size(), 8u);
}

} // namespace
} // namespace Process::testing
