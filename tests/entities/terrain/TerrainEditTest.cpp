// The ground tools: a press raises or lowers one key frame by 50 at its price, and what rests on the
// stretch follows; lakes are reshaped, split or removed; an edit that cannot be paid changes nothing.
#include "entities/terrain/PlacingWorld.h"

#include "entities/terrain/PooBall.h"
#include "entities/terrain/TerrainEdit.h"
#include "entities/trees/Seed.h"
#include "entities/trees/TreeTestWorld.h"

namespace Process {
namespace {

using T = EntityType;
using TerrainEditTest = testing::PlacingWorld;

// The flat test ground has key frames every 200 from x = −2000: key frame 10 stands at x = 0.
constexpr int kMiddle = 10;

using testing::Valley; // its bottom is key frame 4

WaterBody& Lake(testing::TestWorld& world, TreeGameState& state, float west, float east, float surface) {
    WaterBody& lake = world.addWater(west, east, surface, 0.0f);
    lake.measure(state);
    return lake;
}

std::vector<vec2> KeyPoints(const Path& path) {
    std::vector<vec2> points;
    for (const KeyFrame& key : path.getKeyFrames())
        points.push_back(key.value);
    return points;
}

TEST_F(TerrainEditTest, RaisingLiftsTheKeyFrameAndTheTreeOnItForItsPriceAndTheForestEastKeepsItsPlace) {
    arm(T::RaiseGround);
    state.world.balancePoints = 1000;
    Tree& onTop = world.plant(T::Birch, vec2(0.0f, 0.0f), 2000.0f);
    const vec2 stemTop = onTop.stem().targetPath.getKeyFrames().back().value;
    world.plant(T::Birch, vec2(600.0f, 0.0f), 2600.0f);
    const float lengthBefore = ground().path.distanceAtX(200.0f);

    EXPECT_TRUE(press(vec2(-10.0f, -5.0f)));
    EXPECT_FLOAT_EQ(ground().path.getKeyFrames()[kMiddle].value.y, -50.0f);
    EXPECT_EQ(state.world.balancePoints, 900);
    EXPECT_EQ(recorded(T::RaiseGround, BPHistoryType::BPSpent, Activity::Use).value, 100);
    EXPECT_EQ(lastText(), "-100 BP");

    Tree& lifted = world.tree(T::Birch, 0);
    EXPECT_NEAR(lifted.position.y, -50.0f, 0.01f);
    EXPECT_NEAR(lifted.stem().targetPath.getKeyFrames().back().value.y, stemTop.y - 50.0f, 0.01f)
        << "the stem goes up with it";
    const float grown = ground().path.distanceAtX(200.0f) - lengthBefore;
    EXPECT_GT(grown, 1.0f) << "a bump is longer than flat ground";
    EXPECT_FLOAT_EQ(world.tree(T::Birch, 1).position.x, 600.0f);
    EXPECT_NEAR(world.tree(T::Birch, 1).groundOffset, 2600.0f + grown, 0.05f)
        << "east of the stretch the arc lengths follow the longer ground";

    arm(T::LowerGround);
    EXPECT_TRUE(press(vec2(-10.0f, -45.0f)));
    EXPECT_NEAR(ground().path.getKeyFrames()[kMiddle].value.y, 0.0f, 1e-4f) << "lowering undoes it";
    EXPECT_EQ(state.world.balancePoints, 800);
    EXPECT_NEAR(world.tree(T::Birch, 1).groundOffset, 2600.0f, 0.05f);
}

TEST_F(TerrainEditTest, OnlyTheSeedsOfALiftedTreeRiseWithItNotThoseOfATreeOfAnotherSpeciesWithItsId) {
    arm(T::RaiseGround);
    state.world.balancePoints = 1000;
    Tree& lifted = world.plant(T::Birch, vec2(0.0f, 0.0f), 2000.0f);
    Tree& apart = world.plant(T::Oak, vec2(1200.0f, 0.0f), 3200.0f);
    // Each species counts its own ids: the first tree of each has the same one.
    ASSERT_EQ(lifted.treeId, apart.treeId);
    EntityVectorV2& seeds = world.container(T::Seed);
    for (Tree* tree : {&lifted, &apart}) {
        Seed& seed = seeds.addEntity<Seed>();
        seed.treeEntityType = tree->treeEntityType;
        seed.treeId = tree->treeId;
        seed.branchId = tree->treeBranches.idOfEntityAtIndex(0);
        seed.branchOffset = 20.0f;
        seed.position = tree->stem().targetPath.pointAtDistance(20.0f);
        tree->stem().seedIds.push_back(seeds.lastEntityId());
    }
    const vec2 liftedSeed = seeds.at<Seed>(0).position;
    const vec2 apartSeed = seeds.at<Seed>(1).position;

    EXPECT_TRUE(press(vec2(-10.0f, -5.0f)));
    EXPECT_NEAR(seeds.at<Seed>(0).position.y, liftedSeed.y - 50.0f, 0.01f);
    EXPECT_EQ(seeds.at<Seed>(1).position, apartSeed) << "the oak stands outside the stretch";
}

TEST_F(TerrainEditTest, AnEditThatCannotBePaidOrTheEdgeKeyFramesChangeNothing) {
    arm(T::RaiseGround);
    world.plant(T::Birch, vec2(0.0f, 0.0f), 2000.0f);
    const std::vector<vec2> before = KeyPoints(ground().path);
    state.world.balancePoints = 99;
    EXPECT_TRUE(press(vec2(-10.0f, -5.0f)));
    EXPECT_TRUE(state.placementRefused);
    EXPECT_EQ(lastText(), "Not enough balance points (100 needed)");
    EXPECT_EQ(KeyPoints(ground().path), before);
    EXPECT_EQ(state.world.balancePoints, 99);
    EXPECT_FLOAT_EQ(world.tree(T::Birch, 0).position.y, 0.0f);
    EXPECT_EQ(recorded(T::RaiseGround, BPHistoryType::BPSpent, Activity::Use).value, 0);

    // The first and last key frames stay where they are.
    state.world.balancePoints = 1000;
    EditTerrainAtKeyFrame(state, T::RaiseGround, 0, vec2(-2000.0f, 0.0f));
    EditTerrainAtKeyFrame(state, T::RaiseGround, 20, vec2(2000.0f, 0.0f));
    EXPECT_EQ(KeyPoints(ground().path), before);
    EXPECT_EQ(state.world.balancePoints, 1000);
}

TEST_F(TerrainEditTest, RaisingTheBasinOfASmallLakeRemovesItForTheBasePrice) {
    Valley(world);
    // Surface at 80: the shores at x = ±160 lie within the stretch of key frame 4, [−200, 200].
    Lake(world, state, -160.0f, 160.0f, 80.0f);
    ASSERT_FALSE(state.world.container<WaterBody>(T::WaterBody).at<WaterBody>(0).isInvalid);
    arm(T::RaiseGround);
    state.world.balancePoints = 1000;
    EditTerrainAtKeyFrame(state, T::RaiseGround, 4, vec2(0.0f, 90.0f));
    EXPECT_EQ(world.count(T::WaterBody), 0);
    EXPECT_EQ(state.world.balancePoints, 900);
}

TEST_F(TerrainEditTest, LoweringUnderALakeDeepensItAndCostsTheAddedWaterRaisingToTheSurfaceSplitsIt) {
    Valley(world);
    // Surface at 30: the shores at x = ±560, well beyond the stretch of key frame 4.
    const int32_t before = Lake(world, state, -560.0f, 560.0f, 30.0f).cost;
    state.world.balancePoints = 100000;
    EditTerrainAtKeyFrame(state, T::LowerGround, 4, vec2(0.0f, 20.0f));
    ASSERT_EQ(world.count(T::WaterBody), 1);
    const int32_t deeper = state.world.container<WaterBody>(T::WaterBody).at<WaterBody>(0).cost;
    EXPECT_GT(deeper, before);
    EXPECT_EQ(state.world.balancePoints, 100000 - (deeper - before + 100)) << "100 plus the added water";

    // Back up (less water: the base price), then twice more: at y = 0 the ground stands above the
    // surface and the lake parts in two.
    for (int press = 0; press < 3; ++press)
        EditTerrainAtKeyFrame(state, T::RaiseGround, 4, vec2(0.0f, 20.0f));
    ASSERT_EQ(world.count(T::WaterBody), 2);
    EntityVectorV2& lakes = state.world.container<WaterBody>(T::WaterBody);
    const WaterBody& west = lakes.at<WaterBody>(0).positionWest.x < 0.0f ? lakes.at<WaterBody>(0) : lakes.at<WaterBody>(1);
    const WaterBody& east = &west == &lakes.at<WaterBody>(0) ? lakes.at<WaterBody>(1) : lakes.at<WaterBody>(0);
    EXPECT_NEAR(west.positionWest.x, -560.0f, 1.0f);
    EXPECT_NEAR(west.positionEast.x, -80.0f, 1.0f);
    EXPECT_NEAR(east.positionWest.x, 80.0f, 1.0f);
    EXPECT_NEAR(east.positionEast.x, 560.0f, 1.0f);
    EXPECT_FALSE(west.isInvalid);
    EXPECT_FALSE(east.isInvalid);
}

TEST_F(TerrainEditTest, RaisedGroundCutsTheBranchItBuriesAndLoweredGroundTheRootItBares) {
    state.world.balancePoints = 1000;
    Tree& tree = world.plant(T::Birch, vec2(-300.0f, 0.0f), 1700.0f);
    // A branch lying just over the ground across the stretch, and a shallow root under it.
    testing::TreeTestWorld::AddBranch(tree, tree.treeBranches, 0,
                                      {vec2(-300.0f, -10.0f), vec2(-100.0f, -10.0f), vec2(0.0f, -10.0f)});
    testing::TreeTestWorld::AddBranch(tree, tree.rootBranches, 0,
                                      {vec2(-300.0f, 5.0f), vec2(-100.0f, 30.0f), vec2(0.0f, 30.0f)});
    const int branches = tree.treeBranches.size();
    const int roots = tree.rootBranches.size();

    EditTerrainAtKeyFrame(state, T::RaiseGround, kMiddle, vec2(0.0f, -10.0f));
    Tree& after = world.tree(T::Birch, 0);
    EXPECT_EQ(after.treeBranches.size(), branches - 1) << "the buried branch is cut, the stem stays";
    EXPECT_EQ(after.rootBranches.size(), roots) << "raising covers roots deeper";

    EditTerrainAtKeyFrame(state, T::LowerGround, kMiddle, vec2(0.0f, -40.0f));
    EditTerrainAtKeyFrame(state, T::LowerGround, kMiddle, vec2(0.0f, 10.0f));
    EXPECT_FLOAT_EQ(ground().path.getKeyFrames()[kMiddle].value.y, 50.0f);
    EXPECT_EQ(world.tree(T::Birch, 0).rootBranches.size(), roots - 1) << "the bared root is cut";
    EXPECT_EQ(state.world.balancePoints, 700);
}

TEST_F(TerrainEditTest, AStoneInTheStretchKeepsItsDepthUnderTheGround) {
    state.world.balancePoints = 1000;
    world.addStone(vec2(50.0f, 40.0f), 20.0f, false);
    EditTerrainAtKeyFrame(state, T::RaiseGround, kMiddle, vec2(0.0f, -10.0f));
    const Stone& moved = state.world.container<Stone>(T::Stone).at<Stone>(0);
    const float groundY = ground().path.pointAtX(50.0f).y;
    EXPECT_NEAR(moved.position.y - groundY, 40.0f, 0.01f) << "40 under the ground, as before";
    EXPECT_FLOAT_EQ(moved.position.x, 50.0f);
}

// A dropping lying on the stretch is drawn and stepped from its points: they go up with the ground as
// its position does, the shape kept. One still falling is left where it is, to land on the new ground.
TEST_F(TerrainEditTest, ADroppingOnTheStretchRisesWithTheGroundWithItsWholeShape) {
    state.world.balancePoints = 1000;
    EntityVectorV2& droppings = world.container(T::PooBall);
    for (const vec2 at : {vec2(20.0f, -6.0f), vec2(-60.0f, -300.0f)})
        droppings.addEntity<PooBall>(at, vec2(0.0f), 12.0f, PooBall::kDungColor, T::Deer, state);
    PooBall& lying = droppings.at<PooBall>(0);
    lying.hasLanded = true;
    lying.age = 5.0f;
    for (PooBallSpring& point : lying.editSprings())
        point.hasLanded = true;
    std::vector<vec2> shape;
    for (const PooBallSpring& point : lying.springs())
        shape.push_back(point.position - lying.position);
    ASSERT_EQ(shape.size(), 11u);
    const std::vector<PooBallSpring> falling = droppings.at<PooBall>(1).springs();

    EditTerrainAtKeyFrame(state, T::RaiseGround, kMiddle, vec2(0.0f, -10.0f));
    const PooBall& lifted = droppings.at<PooBall>(0);
    EXPECT_NEAR(lifted.position.y, ground().path.pointAtX(20.0f).y, 0.01f);
    EXPECT_LT(lifted.position.y, -40.0f);
    for (std::size_t p = 0; p < shape.size(); ++p) {
        EXPECT_NEAR(lifted.springs()[p].position.x - lifted.position.x, shape[p].x, 1e-3f) << p;
        EXPECT_NEAR(lifted.springs()[p].position.y - lifted.position.y, shape[p].y, 1e-3f) << p;
    }
    EXPECT_EQ(droppings.at<PooBall>(1).springs(), falling) << "a falling one is left to land";
    EXPECT_EQ(droppings.at<PooBall>(1).position, vec2(-60.0f, -300.0f));
}

} // namespace
} // namespace Process
