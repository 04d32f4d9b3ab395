// Fire: the player's price and the lightning that comes with it, the refusals of spread fires, a
// fire's life and end (the target consumed, the soil enriched, the ground blackened), the ways it goes
// out, the spreading to branches, animals and plants, the smouldering of leafy branches, the sparks,
// the bolt, and a burning world saved and loaded.
#include "entities/trees/TreeTestWorld.h"

#include "SimulationStep.h"

#include "container/TestEntities.h"
#include "entities/terrain/Fire.h"
#include "entities/terrain/FireParticle.h"
#include "entities/terrain/Lightning.h"
#include "entities/terrain/PlacingWorld.h"
#include "model/Achievement.h"
#include "registry/MakeEntityTypeRecord.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"
#include "view/CameraInput.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Process::testing {
namespace {

using T = EntityType;

// Turns the level into a number that can be checked against a fertiliser count: the soil test
// expects 2 for one fertiliser, 3 for two and 4 for three or more.
int ToIntLevel(SoilNutrientLevel level) {
    return static_cast<int>(level);
}

// Gives each test flat ground with its surface at y = 0 and a large balance. Y grows downwards, so
// points above the ground have negative y, and the lower edge of a box is its larger y. Spawning
// only queues a fire, so tests call settle() before they look at it in the container.
class FireTest : public ::testing::Test {
  protected:
    // Must stay the first field: state and w below are references into it, and fields are built in
    // the order of their declaration.
    TreeTestWorld world;
    TreeGameState& state = world.game();
    GameWorld& w = state.world;

    void SetUp() override {
        world.flatGround(0.0f, -2000.0f, 2000.0f);
        // Enough for 200 player fires at 5000 each, so a refusal in a test comes from the rule
        // under test and not from the price, unless the test lowers the balance itself.
        w.balancePoints = 1000000;
    }

    // Holds only the fires that have joined the world; one just queued by Fire::Spawn is missing
    // until settle() or a step lets it in.
    EntityVectorV2& fires() { return world.container(T::Fire); }
    // Takes a place in the container, not an id. Use findEntity with an id to follow one fire
    // through a run in which others may come and go.
    Fire& fire(int i) { return fires().at<Fire>(i); }
    // Lets queued fires in, as the step's pending deletions do.
    void settle() { ProcessAllPendingDeletions(state); }

    // A stand-in kind for animals and plants that are not built yet: plain entities behind a record.
    void bindStandIn(EntityType type) {
        // The container has to be set up for PlainEntity before addStandIn can add to it, so a
        // test binds a type first and adds entities after.
        w.untypedContainer(type).setupForTypeWithoutJSON<PlainEntity>();
        // Makes a new record around PlainEntity but keeps the info already registered for the
        // type.
        w.entityTypeRecords()[ToInt(type)] =
            MakeEntityTypeRecord<PlainEntity>(w, type, w.entityTypeRecords()[ToInt(type)].info, {});
    }
    // Takes the upper left and lower right corners. The position is put at the middle of the lower
    // edge, where an animal's feet are: corners (400, −150) and (500, 0) give (450, 0).
    Entity& addStandIn(EntityType type, vec2 lo, vec2 hi) {
        PlainEntity& e = w.container<PlainEntity>(type).addEntity<PlainEntity>();
        e.boundsMin = lo;
        e.boundsMax = hi;
        e.position = vec2((lo.x + hi.x) * 0.5f, hi.y);
        return e;
    }
    // Read it straight after adding the entity it is meant for; the next one added to the same
    // type changes the answer.
    uint64_t lastId(EntityType type) { return w.untypedContainer(type).lastEntityId(); }

    // A stem 300 tall at x with a branch to the east from 100 up, key frames 20 apart.
    Tree& plantForked(float x) {
        // The stem is branch 0 and the east branch is branch 1, and the tests rely on these
        // indices.
        Tree& tree = world.plant(T::Birch, vec2(x, 0.0f));
        TreeTestWorld::SetPath(tree.stem(), {vec2(x, 0.0f), vec2(x, -150.0f), vec2(x, -300.0f)});
        tree.stem().widthToLength = 0.02f;
        std::vector<vec2> points;
        // Eleven points from x to x + 200, all at y = −100, so segment i starts 20 × i along the
        // branch.
        for (int i = 0; i <= 10; ++i)
            points.push_back(vec2(x + 20.0f * static_cast<float>(i), -100.0f));
        Branch& east = TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, points);
        // Distance up the stem at which the branch leaves it. It has to agree with the first point
        // of the path, which lies 100 above the foot of the stem.
        east.parentOffset = 100.0f;
        return tree;
    }
};

// ---------------------------------------------------------------------------------------------------
// The player's fire
// ---------------------------------------------------------------------------------------------------

TEST_F(FireTest, APlayerFireCostsFiveThousandIsCountedAndBringsALightningBolt) {
    world.useTextTable();
    // The refusal rises over the point the player pressed, on the screen.
    world.setView();
    world.lookAt(vec2(0.0f, -50.0f), 1.0f);
    // One point short of the price. The refusal must come before anything is charged, queued or
    // drawn, which the checks below go through one by one.
    w.balancePoints = 4999;
    EXPECT_FALSE(Fire::Spawn(state, vec2(0.0f, -50.0f), T::Birch, 1, 1, vec2(10.0f, 0.0f), true));
    EXPECT_TRUE(state.placementRefused) << "a refused click sounds low";
    EXPECT_EQ(w.balancePoints, 4999) << "nothing is charged";
    EXPECT_EQ(world.count(T::HoveringText), 1) << "the red message shows";
    EXPECT_EQ(world.count(T::Lightning), 0);
    settle();
    EXPECT_EQ(fires().size(), 0);

    // Exactly the price, to show that the limit is inclusive and the balance may drop to 0.
    w.balancePoints = 5000;
    const vec2 point(100.0f, -50.0f);
    EXPECT_TRUE(Fire::Spawn(state, point, T::Birch, 1, 1, vec2(10.0f, 0.0f), true));
    EXPECT_EQ(w.balancePoints, 0);
    EXPECT_EQ(w.statistics[StatisticType::FiresStarted], 1);
    // The spending is booked under the fire's own type, once as a total and once under the Use
    // activity, and it lowers the profit by the same amount.
    EntityStats& stats = w.entityStats[T::Fire];
    EXPECT_EQ(stats.entries[BPHistoryType::BPSpent].value, 5000);
    EXPECT_EQ(stats.entries[BPHistoryType::BPSpent].entries[Activity::Use].value, 5000);
    EXPECT_EQ(stats.entries[BPHistoryType::BPProfit].value, -5000);
    EXPECT_EQ(stats.entries[BPHistoryType::NumberOf].entries[Activity::Use].value, 1);
    ASSERT_EQ(world.count(T::Lightning), 1);
    const Lightning& bolt = world.container(T::Lightning).at<Lightning>(0);
    EXPECT_EQ(bolt.position, point);
    EXPECT_FLOAT_EQ(bolt.origin.y, point.y - 2000.0f);
    // The start of the bolt varies sideways, so only its range can be checked; the absolute value
    // lets it lie on either side of the target.
    EXPECT_GE(std::abs(bolt.origin.x - point.x), 300.0f);
    EXPECT_LE(std::abs(bolt.origin.x - point.x), 600.0f);
    EXPECT_EQ(fires().size(), 0) << "the fire joins after the pending deletions";
    settle();
    ASSERT_EQ(fires().size(), 1);
    EXPECT_EQ(fire(0).position, point);
    EXPECT_EQ(fire(0).glowAlpha, 0.0f);
    // The scale differs from fire to fire. The same two limits, 0.7 and 1.3, serve as the extreme
    // cases in the test of spark lifetimes.
    EXPECT_GE(fire(0).lifetimeScale, 0.7f);
    EXPECT_LE(fire(0).lifetimeScale, 1.3f);
}

// Sends clicks through HitTestWorld, as the player's are, and checks what target the fire stores.
// The offset has two meanings: on a branch its x is the distance along the branch, on an animal it
// is a fraction of the bounds in each direction.
TEST_F(FireTest, TheFireToolLightsTheBranchOrTheAnimalUnderThePointerAndNothingElse) {
    Tree& tree = plantForked(0.0f);
    bindStandIn(T::Deer);
    addStandIn(T::Deer, vec2(400.0f, -150.0f), vec2(500.0f, 0.0f));
    const int32_t before = w.balancePoints;
    Arm(state, T::Fire);
    auto click = [&](vec2 point) {
        // Clears the highlight first so that a target found by the previous click cannot decide
        // this one.
        ResetHighlight(state);
        ClickSound sound = ClickSound::None;
        const bool taken = HitTestWorld(point, state, false, sound);
        settle();
        return taken;
    };

    EXPECT_FALSE(click(vec2(-600.0f, -300.0f))) << "nothing there";
    EXPECT_EQ(w.balancePoints, before) << "and nothing paid";
    // The branch runs at y = −100, so this click is 10 above it. The fire moves onto the nearest
    // point of the branch, (120, −100), which is 120 along it.
    ASSERT_TRUE(click(vec2(120.0f, -110.0f)));
    ASSERT_EQ(fires().size(), 1);
    EXPECT_EQ(fire(0).targetEntityType, T::Birch);
    EXPECT_EQ(fire(0).targetEntityId, tree.treeId);
    // The target is stored as the branch's id, not its index. It is signed because −1 stands for
    // no branch.
    EXPECT_EQ(fire(0).targetBranchId, static_cast<int64_t>(tree.treeBranches.idOfEntityAtIndex(1)));
    EXPECT_NEAR(fire(0).offset.x, 120.0f, 0.01f);
    EXPECT_NEAR(fire(0).position.y, -100.0f, 0.01f) << "on the branch itself";
    EXPECT_EQ(world.count(T::Lightning), 1);

    ASSERT_TRUE(click(vec2(425.0f, -120.0f)));
    ASSERT_EQ(fires().size(), 2);
    EXPECT_EQ(fire(1).targetEntityType, T::Deer);
    EXPECT_EQ(fire(1).targetBranchId, -1);
    // The bounds are 100 wide and 150 high from (400, −150): (425 − 400) / 100 = 0.25 and (−120 +
    // 150) / 150 = 0.2.
    EXPECT_NEAR(fire(1).offset.x, 0.25f, 1e-5f);
    EXPECT_NEAR(fire(1).offset.y, 0.2f, 1e-5f);
    EXPECT_EQ(w.balancePoints, before - 10000);

    // The same without the tool armed lights nothing; the entry point for scripted runs does.
    state.world.selectedToolIndex = -1;
    EXPECT_FALSE(click(vec2(150.0f, -105.0f)));
    EXPECT_TRUE(LightFireAt(state, vec2(150.0f, -105.0f)));
    EXPECT_FALSE(LightFireAt(state, vec2(-600.0f, -300.0f)));
    // LightFireAt charges the same 5000 as a click, and its miss charges nothing: three fires lit,
    // 15000 paid.
    EXPECT_EQ(w.balancePoints, before - 15000);
}

// The fires are never settled, which shows that the count rises when the fire is asked for, not
// when it joins. The 51st checks that the achievement is kept after it was earned. All 51 share
// one point, which is allowed because the player's fires are exempt from the distance rule.
TEST_F(FireTest, TheFiftiethPlayerFireEarnsTheManyStrikesAchievementOnce) {
    for (int i = 1; i <= 51; ++i) {
        ASSERT_TRUE(Fire::Spawn(state, vec2(0.0f, -50.0f), T::None, 0, -1, vec2(0.0f), true));
        EXPECT_EQ(w.hasAchievement(ACH_MANY_LIGHTNING_STRIKES), i >= 50) << i;
    }
    EXPECT_EQ(w.statistics[StatisticType::FiresStarted], 51);
}

TEST_F(FireTest, SpreadFiresAreRefusedInWaterNearOtherFiresAndOnWhatAlreadyBurns) {
    bindStandIn(T::Deer);
    addStandIn(T::Deer, vec2(400.0f, -150.0f), vec2(500.0f, 0.0f));
    const uint64_t deer = lastId(T::Deer);
    // The surface is at y = −10, so the pond cases at y = 0 lie 10 under water.
    world.addWater(-900.0f, -700.0f, -10.0f, 100.0f);
    // No birch has been planted: Spawn accepts the target's type and id as given, so made-up tree
    // ids will do for these checks.
    ASSERT_TRUE(Fire::Spawn(state, vec2(0.0f, -50.0f), T::Birch, 1, 1, vec2(0.0f), false));
    ASSERT_TRUE(Fire::Spawn(state, vec2(450.0f, -100.0f), T::Deer, deer, 0, vec2(0.5f), false));
    settle();
    // Both fires must be in the container before the cases run, since a fire still in the queue
    // refuses nothing.
    ASSERT_EQ(fires().size(), 2);

    // Water refuses everyone, while the distance and already-burning rules bind only spread fires.
    // The smallest distance is inclusive: 89 fails and 90 passes. The last row aims at birch 1,
    // which already has a fire, and passes: a burning animal refuses a second spread fire, a
    // burning tree does not.
    struct Case {
        const char* name;
        vec2 point;
        EntityType type;
        uint64_t id;
        bool byPlayer;
        bool accepted;
    } cases[] = {
        {"in a pond", vec2(-800.0f, 0.0f), T::Birch, 2, false, false},
        {"in a pond, by the player", vec2(-800.0f, 0.0f), T::Birch, 2, true, false},
        {"89 from a fire", vec2(89.0f, -50.0f), T::Birch, 2, false, false},
        {"90 from a fire", vec2(90.0f, -50.0f), T::Birch, 2, false, true},
        {"close, by the player", vec2(10.0f, -50.0f), T::Birch, 2, true, true},
        {"on the burning deer, far from its fire", vec2(1000.0f, -100.0f), T::Deer, deer, false, false},
        {"on the burning deer, by the player", vec2(450.0f, -100.0f), T::Deer, deer, true, true},
        {"on another tree's branch where one burns", vec2(1000.0f, -100.0f), T::Birch, 1, false, true},
    };
    // Accepted cases are left in the queue on purpose, so none of them can refuse a later row by
    // its distance.
    for (const Case& c : cases)
        EXPECT_EQ(Fire::Spawn(state, c.point, c.type, c.id, 0, vec2(0.5f), c.byPlayer), c.accepted) << c.name;
    // Requests queued in one step do not see each other.
    EXPECT_TRUE(Fire::Spawn(state, vec2(1500.0f, -50.0f), T::Birch, 3, 1, vec2(0.0f), false));
    EXPECT_TRUE(Fire::Spawn(state, vec2(1500.0f, -50.0f), T::Birch, 3, 1, vec2(0.0f), false));
}

// ---------------------------------------------------------------------------------------------------
// Life and end
// ---------------------------------------------------------------------------------------------------

TEST_F(FireTest, AFireOnAPlantBurnsAboutNineSecondsThenTakesItsNeighboursEnrichesAndBlackensTheGround) {
    bindStandIn(T::Poppy);
    bindStandIn(T::Daisy);
    addStandIn(T::Poppy, vec2(-20.0f, -60.0f), vec2(20.0f, 0.0f));
    const uint64_t poppy = lastId(T::Poppy);
    addStandIn(T::Daisy, vec2(5.0f, -40.0f), vec2(25.0f, 0.0f));  // within 10 of the fire's point
    addStandIn(T::Daisy, vec2(60.0f, -40.0f), vec2(80.0f, 0.0f)); // farther
    ASSERT_TRUE(Fire::Spawn(state, vec2(0.0f, -30.0f), T::Poppy, poppy, 0, vec2(0.5f), false));
    settle();
    // The fire is followed by id, as it may have spread by the time it is looked up and its end
    // must be told from that of the others.
    const uint64_t id = fires().lastEntityId();
    const std::vector<float> burntBefore = world.ground().burntAmounts;

    // At 60 steps a second the three runs end after 470, 530 and 550 steps, about 7.8, 8.8 and 9.2
    // seconds: in full glow, nearly faded, and gone.
    world.run(470);
    ASSERT_NE(fires().findEntity<Fire>(id), nullptr);
    EXPECT_EQ(fires().findEntity<Fire>(id)->glowAlpha, 1.0f);
    EXPECT_GT(world.count(T::FireParticle), 20) << "it throws sparks while it burns";
    world.run(60);
    ASSERT_NE(fires().findEntity<Fire>(id), nullptr) << "fading";
    EXPECT_LT(fires().findEntity<Fire>(id)->glowAlpha, 0.2f);
    world.run(20);
    EXPECT_EQ(fires().findEntity<Fire>(id), nullptr) << "out about 9 seconds after its start";
    EXPECT_EQ(world.count(T::Poppy), 0);
    EXPECT_EQ(world.count(T::Daisy), 1) << "the neighbour within 10 burnt with it";

    const Ground& ground = world.ground();
    // Key frames 200 apart: the reach is 250 on each side of x = 0.
    for (size_t i = 0; i < ground.burntAmounts.size(); ++i) {
        const float x = ground.path.getKeyFrames()[i].value.x;
        // The fire adds 0.2 to whatever was there before, so the difference is checked and not the
        // amount itself.
        EXPECT_NEAR(ground.burntAmounts[i] - burntBefore[i], std::abs(x) <= 250.0f ? 0.2f : 0.0f, 1e-5f) << x;
    }
    // Soil ranges are measured along the ground's path, not in x, so the fire's x is converted
    // before the search.
    const float s = ground.path.distanceAtX(0.0f);
    const SoilRange* fed = nullptr;
    for (const SoilRange& range : ground.soil)
        if (range.start <= s - 49.0f && range.end >= s + 49.0f && range.fertilizers.count(T::Fire) == 1)
            fed = &range;
    // The range may carry other fertilisers besides the fire, so the expected level is worked out
    // from the size of its set and not fixed.
    ASSERT_NE(fed, nullptr) << "the soil under the fire is fertilised by it";
    // One fertiliser makes normal soil, two rich, three or more very rich.
    const int level = std::min(static_cast<int>(fed->fertilizers.size()), 3) + 1;
    EXPECT_EQ(ToIntLevel(fed->type), level);
}

// Two reasons for leaving the ground alone. The poppy's fire is 50 above the ground, where the
// fire of the test before, at 30, did blacken it. The deer's fire is at 30 as well, so there it is
// the kind of target that makes the difference.
TEST_F(FireTest, HighFiresAndFiresOnAnimalsLeaveTheGroundUnburnt) {
    bindStandIn(T::Poppy);
    bindStandIn(T::Deer);
    addStandIn(T::Poppy, vec2(-20.0f, -100.0f), vec2(20.0f, -40.0f));
    ASSERT_TRUE(Fire::Spawn(state, vec2(0.0f, -50.0f), T::Poppy, lastId(T::Poppy), 0, vec2(0.5f), false));
    addStandIn(T::Deer, vec2(600.0f, -60.0f), vec2(700.0f, 0.0f));
    ASSERT_TRUE(Fire::Spawn(state, vec2(650.0f, -30.0f), T::Deer, lastId(T::Deer), 0, vec2(0.5f), false));
    settle();
    const std::vector<float> before = world.ground().burntAmounts;
    // A little longer than the 550 steps after which a fire was gone in the test above, so both
    // have burnt out and taken their targets.
    world.run(560);
    EXPECT_EQ(fires().size(), 0);
    EXPECT_EQ(world.ground().burntAmounts, before);
    EXPECT_EQ(world.count(T::Deer), 0) << "the animal is consumed";
    EXPECT_EQ(world.count(T::Poppy), 0);
}

TEST_F(FireTest, AFireOnAnAnimalFollowsItAndGoesOutWhenItWadesIntoWater) {
    bindStandIn(T::Deer);
    Entity& deer = addStandIn(T::Deer, vec2(0.0f, -100.0f), vec2(100.0f, 0.0f));
    const uint64_t id = lastId(T::Deer);
    ASSERT_TRUE(Fire::Spawn(state, vec2(50.0f, -70.0f), T::Deer, id, -1, vec2(0.5f, 0.3f), false));
    settle();
    // Only the bounds are moved; the deer's position stays at x = 50. The fire must therefore take
    // its place from the bounds: 300 + 0.5 × 100 = 350 across and −100 + 0.3 × 100 = −70 down.
    deer.boundsMin += vec2(300.0f, 0.0f);
    deer.boundsMax += vec2(300.0f, 0.0f);
    world.step();
    EXPECT_NEAR(fire(0).position.x, 350.0f, 1e-3f);
    EXPECT_NEAR(fire(0).position.y, -70.0f, 1e-3f);
    // The water is tested at the animal's feet: a pond surface 20 above them puts the fire out.
    world.addWater(250.0f, 450.0f, -20.0f, 100.0f);
    // Far fewer steps than a fire's full life, so it cannot have burnt out by itself. Its own
    // point at y = −70 is above the pond's surface at −20; only the feet are under water.
    world.run(100);
    EXPECT_EQ(fires().size(), 0);
    EXPECT_EQ(world.count(T::Deer), 1) << "a fire put out by water consumes nothing";
}

// Takes away the targets of three fires in three ways: none from the start, a branch cut short,
// and a plant without size. Then a fourth fire is put out with a tool.
TEST_F(FireTest, AFireGoesOutWhenItsTargetIsLostOrItIsPutOutByHand) {
    Tree& tree = plantForked(0.0f);
    const uint64_t branchId = tree.treeBranches.idOfEntityAtIndex(1);
    const uint64_t treeId = tree.treeId;
    bindStandIn(T::Poppy);
    Entity& poppy = addStandIn(T::Poppy, vec2(800.0f, -40.0f), vec2(820.0f, 0.0f));
    ASSERT_TRUE(
        Fire::Spawn(state, vec2(100.0f, -100.0f), T::Birch, treeId, branchId, vec2(100.0f, 0.0f), false));
    ASSERT_TRUE(Fire::Spawn(state, vec2(810.0f, -20.0f), T::Poppy, lastId(T::Poppy), 0, vec2(0.5f), false));
    ASSERT_TRUE(Fire::Spawn(state, vec2(-800.0f, -20.0f), T::None, 0, 0, vec2(0.0f), false));
    settle();
    ASSERT_EQ(fires().size(), 3);
    EXPECT_TRUE(tree.treeBranches[1].hasBurnt) << "the branch burns from the fire on";
    world.step();
    EXPECT_EQ(fires().size(), 2) << "a fire without a target goes at once";

    // The fire sits 100 along the branch, so a length of 90 leaves nothing under it.
    world.tree(T::Birch, 0).treeBranches[1].length = 90.0f; // broken below the fire
    poppy.boundsMax = poppy.boundsMin;                      // a plant with empty bounds
    world.step();
    EXPECT_EQ(fires().size(), 0);
    EXPECT_EQ(world.count(T::Poppy), 1) << "nothing is consumed";

    // The eraser and the water tool put a fire out within 100 of the glow's lower part.
    ASSERT_TRUE(Fire::Spawn(state, vec2(-500.0f, -20.0f), T::Poppy, lastId(T::Poppy), 0, vec2(0.5f), true));
    settle();
    Fire& f = fire(0);
    EXPECT_FALSE(f.onClick(state, vec2(-500.0f, -80.0f), true)) << "no tool armed";
    Arm(state, T::Eraser);
    // The distance is measured from a point 60 above the fire, here (−500, −80): the click at −181
    // is 101 away and misses, the one at −179 is 99 away and hits.
    EXPECT_FALSE(f.onClick(state, vec2(-500.0f, -181.0f), true));
    EXPECT_TRUE(f.onClick(state, vec2(-500.0f, -179.0f), true));
    EXPECT_TRUE(f.onClick(state, vec2(-500.0f, -80.0f), false));
    settle();
    EXPECT_EQ(fires().size(), 0);
}

TEST_F(FireTest, StormsPutFiresOutAtRandom) {
    // The fires stand 190 apart, more than the 90 that spread fires must keep from each other, so
    // all twenty are accepted.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Fire::Spawn(state, vec2(-1900.0f + 190.0f * static_cast<float>(i), -30.0f), T::None, 0, 0,
                                vec2(0.0f), false));
    settle();
    // No target: every fire would go on its first update anyway, so give them a plant each.
    bindStandIn(T::Poppy);
    // Each plant is 100 wide and centred on its fire. The targets are written into the fires after
    // they joined but before the first step, which would otherwise remove them.
    for (int i = 0; i < 20; ++i) {
        addStandIn(T::Poppy, vec2(-1950.0f + 190.0f * static_cast<float>(i), -60.0f),
                   vec2(-1850.0f + 190.0f * static_cast<float>(i), 0.0f));
        fire(i).targetEntityType = T::Poppy;
        fire(i).targetEntityId = lastId(T::Poppy);
    }
    world.forceStorm(30.0f);
    world.run(60);
    // 1.6 % a step: about 38 % survive a second.
    EXPECT_GT(fires().size(), 2);
    // About 38 % of 20 is 7 or 8 fires; the limits lie well to both sides because the outcome is
    // random.
    EXPECT_LT(fires().size(), 16);
}

// ---------------------------------------------------------------------------------------------------
// Spreading
// ---------------------------------------------------------------------------------------------------

TEST_F(FireTest, AJumpToABranchNeedsABranchWithinReachUnburntAboveGroundAndHighEnoughOnTheStem) {
    // The probe lands on the fire's own point, so each case places it.
    state.parameters.tools.fire.spreadDistanceRange = vec2(0.0f);
    // Without this, the fires made by earlier cases would refuse later ones nearby, and a case
    // could fail to catch for the wrong reason.
    state.parameters.tools.fire.minDistance = 0.0f;
    // The stem is 300 tall, so fire catches on it only from 150 up. The last two cases lie just
    // below and just above that height, at 140 and 160.
    world.species(T::Birch).lowBranchFraction = 0.5f;
    Tree& tree = plantForked(0.0f);
    struct Case {
        const char* name;
        vec2 point;
        bool burnSegments; // every segment of the east branch already burns
        bool catches;
        int branch;
    } cases[] = {
        {"on the east branch", vec2(150.0f, -90.0f), false, true, 1},
        {"30 from every branch", vec2(150.0f, -130.0f), false, false, -1},
        {"where the branch already burns", vec2(150.0f, -90.0f), true, false, -1},
        {"on the stem below half its length", vec2(10.0f, -140.0f), false, false, -1},
        {"on the stem above half its length", vec2(10.0f, -160.0f), false, true, 0},
    };
    for (const Case& c : cases) {
        // Set in every case and not only in the burning one, so that the amounts of one case do
        // not carry over into the next.
        for (BranchSegmentData& data : world.tree(T::Birch, 0).treeBranches[1].perSegmentData)
            data.burntAmount = c.burnSegments ? 0.5f : 0.0f;
        // The probe never joins the world; it needs only a position, and what it queues goes into
        // the world's own container.
        Fire probe;
        probe.position = c.point;
        const int before = static_cast<int>(fires().pendingInsertionCount());
        EXPECT_EQ(probe.trySpreadToTree(state), c.catches) << c.name;
        if (!c.catches) continue;
        settle();
        const Fire& made = fire(fires().size() - 1);
        EXPECT_EQ(made.targetEntityType, T::Birch) << c.name;
        EXPECT_EQ(made.targetBranchId, static_cast<int64_t>(tree.treeBranches.idOfEntityAtIndex(c.branch)))
            << c.name;
        // settle() has let the new fire in, so the queue is back to its length before the jump.
        EXPECT_EQ(static_cast<int>(fires().pendingInsertionCount()), before);
    }

    // A branch below the ground surface does not catch.
    TreeTestWorld::SetPath(world.tree(T::Birch, 0).treeBranches[1], {vec2(0.0f, 40.0f), vec2(200.0f, 40.0f)});
    TreeTestWorld::Refresh(world.tree(T::Birch, 0).treeBranches);
    Fire probe;
    // On the buried branch itself, so the distance cannot be what stops the jump, and the stem is
    // 100 away.
    probe.position = vec2(100.0f, 40.0f);
    EXPECT_FALSE(probe.trySpreadToTree(state));
}

TEST_F(FireTest, OnlyTheLeafySunlitPartsWithinReachStartToSmoulder) {
    Tree& tree = plantForked(0.0f);
    Branch& east = tree.treeBranches[1];
    east.widthToLength = 0.02f;
    // The branch is 200 long: thinner than 2.1 from 95 on.
    world.species(T::Birch).leaf.maxBranchWidth = 2.1f;
    for (BranchSegmentData& data : east.perSegmentData)
        data.smoothSunshine = vec2(1.0f);
    // One of the two sunshine values is left at full, which shows that a single low one is enough
    // to keep a segment from smouldering.
    east.perSegmentData[6].smoothSunshine = vec2(1.0f, 0.05f); // the segment from x = 120 is in shade
    Fire f;
    f.position = vec2(50.0f, -40.0f); // reaches from (50, −100)
    f.smoulderNearbyBranches(state);
    const Branch& after = world.tree(T::Birch, 0).treeBranches[1];
    // Segment 4 starts at 80, where the branch is still 2.4 wide, too thick. Segment 6 is shaded.
    // Segment 7 starts 90 from the fire's place on the branch and is within reach, segment 8
    // starts 110 away and is not.
    std::vector<bool> expected(after.perSegmentData.size(), false);
    expected[5] = true; // starts at 100: thin enough and within 100
    expected[7] = true; // starts at 140
    for (size_t i = 0; i < after.perSegmentData.size(); ++i)
        EXPECT_EQ(after.perSegmentData[i].burntAmount > 0.0f, expected[i]) << "segment " << i;
    EXPECT_TRUE(after.hasBurnt);
    EXPECT_FALSE(world.tree(T::Birch, 0).stem().hasBurnt);
}

TEST_F(FireTest, JumpsToAnimalsAndPlantsThatOverlapItSkippingInsectsSwiftsAndStones) {
    for (EntityType type : {T::Deer, T::Bumblebee, T::BeeHive, T::SwiftBird, T::Poppy})
        bindStandIn(type);
    Fire f;
    // Set by hand, because this fire is never stepped and so has no bounds of its own yet.
    f.position = vec2(0.0f, 0.0f);
    f.boundsMin = vec2(-120.0f, -190.0f); // the shipped glow: 120 around a point 70 up
    f.boundsMax = vec2(120.0f, 50.0f);
    f.targetEntityType = T::Poppy;

    // The poppy starting at x = 90 overlaps the full bounds, which reach to 120, yet must not
    // catch: the overlap is tested with smaller bounds. The fire's own poppy and the last one have
    // the same box, so only the id tells them apart.
    struct Case {
        const char* name;
        EntityType type;
        vec2 lo, hi;
        bool catches;
    } cases[] = {
        {"a bumblebee", T::Bumblebee, vec2(-20.0f), vec2(20.0f), false},
        {"a swift", T::SwiftBird, vec2(-20.0f), vec2(20.0f), false},
        {"a poppy touching the shrunk bounds", T::Poppy, vec2(90.0f, -20.0f), vec2(120.0f, 0.0f), false},
        {"the fire's own poppy", T::Poppy, vec2(-20.0f), vec2(20.0f), false},
        {"a bee hive", T::BeeHive, vec2(-20.0f), vec2(20.0f), true},
        {"a deer", T::Deer, vec2(-50.0f, -100.0f), vec2(50.0f, 0.0f), true},
        {"a poppy", T::Poppy, vec2(-20.0f), vec2(20.0f), true},
    };
    for (const Case& c : cases) {
        addStandIn(c.type, c.lo, c.hi);
        // The row is picked out by its text, so renaming it in the table alone would turn it into
        // an ordinary poppy.
        const bool own = std::string(c.name) == "the fire's own poppy";
        f.targetEntityId = own ? lastId(T::Poppy) : 0;
        EXPECT_EQ(f.trySpreadToAnimalOrPlant(state), c.catches) << c.name;
        settle();
        // Leaves the next case with its own entity as the only candidate.
        w.container<PlainEntity>(c.type).clear<PlainEntity>();
        if (!c.catches) {
            EXPECT_EQ(fires().size(), 0) << c.name;
            continue;
        }
        const Fire& made = fire(fires().size() - 1);
        EXPECT_EQ(made.targetEntityType, c.type) << c.name;
        // Spread fires store 0 here, while the player's fire on an animal stores −1.
        EXPECT_EQ(made.targetBranchId, 0) << c.name;
        // An animal catches 20 % to 50 % of its height below its top, a plant within 20 % to 80 %.
        EXPECT_GE(made.offset.x, 0.2f) << c.name;
        EXPECT_LE(made.offset.x, 0.8f) << c.name;
        EXPECT_GE(made.offset.y, 0.2f) << c.name;
        EXPECT_LE(made.offset.y, isAnimalType(c.type) ? 0.5f : 0.8f) << c.name;
        // The offset is a fraction of the box from its top: for the deer, 0.2 to 0.5 of 100 puts
        // the fire between y = −80 and −50.
        EXPECT_NEAR(made.position.y, c.lo.y + (c.hi.y - c.lo.y) * made.offset.y, 1e-3f) << c.name;
        // A fire left over would break the check for none in a refused case, and would refuse new
        // fires close to it.
        fires().clear<Fire>();
    }
}

TEST_F(FireTest, AFireJumpsFromBranchToBranchAndTreeToTree) {
    // The trees are 150 apart and their branches 200 long, so each branch reaches 50 past the stem
    // of the next tree and the fire has a way across.
    for (int i = 0; i < 4; ++i)
        plantForked(150.0f * static_cast<float>(i));
    ASSERT_TRUE(LightFireAt(state, vec2(100.0f, -100.0f)));
    settle();
    ASSERT_EQ(fires().size(), 1);
    // Counts trees with at least one burnt branch. Smouldering sets hasBurnt as well as a fire
    // does, so a tree can count without a fire of its own.
    const auto burningTrees = [&] {
        int burning = 0;
        for (Tree& tree : AllTrees(w)) {
            const auto& branches = tree.treeBranches.entities();
            burning +=
                std::any_of(branches.begin(), branches.end(), [](const Branch& b) { return b.hasBurnt; });
        }
        return burning;
    };
    // Counted over the whole run, not at its end: what is left of a burnt branch by then depends on
    // where in the 60 update slots its tree's full updates fall, which is not what this is about.
    int most = 0;
    int mostBurningTrees = 0;
    // Eight seconds, which is within the life of the first fire.
    for (int s = 0; s < 60 * 8; ++s) {
        world.step();
        most = std::max(most, fires().size());
        mostBurningTrees = std::max(mostBurningTrees, burningTrees());
    }
    EXPECT_GT(most, 1) << "the fire jumped";
    EXPECT_GE(mostBurningTrees, 2);
}

// ---------------------------------------------------------------------------------------------------
// Sparks and the bolt
// ---------------------------------------------------------------------------------------------------

TEST_F(FireTest, SparksLiveTheirScaledLifetimeAndKeepTheirTurnWithoutSpin) {
    FireParameters& p = state.parameters.tools.fire;
    p.lifetimeRange = vec2(1.0f, 1.4f);
    // The shortest draw at the smallest scale, and the longest at the largest.
    struct Case {
        // The life of a spark is its drawn lifetime times the scale of its fire: 1.0 × 0.7 = 0.7
        // and 1.4 × 1.3 = 1.82 seconds.
        float scale;
        float drawn;
        float lives;
    } cases[] = {{0.7f, 1.0f, 0.7f}, {1.3f, 1.4f, 1.82f}};
    for (const Case& c : cases) {
        // Equal ends leave the draw only one possible result, which makes the lifetime exact.
        p.lifetimeRange = vec2(c.drawn);
        p.rotationSpeedSpan = vec2(0.0f);
        Fire f;
        f.position = vec2(10.0f, 20.0f);
        f.lifetimeScale = c.scale;
        EmitFireParticle(state, f);
        EntityVectorV2& sparks = world.container(T::FireParticle);
        // A copy, not a reference, because the spark itself is removed in the loop below and its
        // first direction is still needed there.
        const FireParticle born = sparks.last<FireParticle>();
        EXPECT_NEAR(born.lifetime, c.lives, 1e-5f);
        EXPECT_NEAR(born.age, state.stepLength, 1e-6f) << "stepped once at birth";
        // Starts at 1 to count the step the spark took at birth.
        int steps = 1;
        // The limit only keeps a spark that never dies from hanging the test; the longest life
        // here is about 110 steps.
        while (sparks.size() > 0 && steps < 1000) {
            StepFireParticles(state);
            ++steps;
            if (sparks.size() > 0) {
                EXPECT_EQ(sparks.last<FireParticle>().direction, born.direction);
            }
        }
        EXPECT_NEAR(static_cast<float>(steps) * state.stepLength, c.lives, 1.5f * state.stepLength);
    }
}

TEST_F(FireTest, ABoltLeavesInTheFirstStepPastItsLifetime) {
    // Repeated because the sideways start is drawn anew for each bolt, and one draw would say
    // little about the range.
    for (int i = 0; i < 20; ++i) {
        SpawnLightningBolt(state, vec2(100.0f, -50.0f), T::None, 0, 0, vec2(0.0f));
        const Lightning& bolt = world.container(T::Lightning).last<Lightning>();
        EXPECT_FLOAT_EQ(bolt.origin.y, -2050.0f);
        const float side = std::abs(bolt.origin.x - 100.0f);
        EXPECT_TRUE(side >= 300.0f && side <= 600.0f) << side;
    }
    world.container(T::Lightning).clear<Lightning>();
    SpawnLightningBolt(state, vec2(0.0f), T::None, 0, 0, vec2(0.0f));
    world.setView();
    const float lifetime = state.parameters.tools.lightning.lifetime;
    // The small addition keeps rounding from losing a step, when the quotient comes out just under
    // a whole number such as 29.9999.
    const int steps = static_cast<int>(std::floor(lifetime / state.stepLength + 1e-3f));
    // One step short of the lifetime the bolt must still be there; two more steps take it one past
    // the end, and it must be gone.
    world.run(steps - 1);
    ASSERT_EQ(world.count(T::Lightning), 1);
    const Lightning& bolt = world.container(T::Lightning).at<Lightning>(0);
    // The bolt's bounds are the whole view and not its own line, since its flash covers the
    // screen.
    EXPECT_EQ(bolt.boundsMin, state.screenToWorld(vec2(0.0f)));
    EXPECT_EQ(bolt.boundsMax, state.screenToWorld(state.viewSize));
    world.run(2);
    EXPECT_EQ(world.count(T::Lightning), 0);
}

TEST_F(FireTest, ABoltOfFewerThanTwoPointsDrawsOnlyItsFlashAndAGlowSpacingBelowOneCountsAsOne) {
    HeadlessGui gui;
    ImDrawList* drawList = gui.DrawList();
    world.setView();
    SpawnLightningBolt(state, vec2(0.0f, -50.0f), T::None, 0, 0, vec2(0.0f));
    Lightning& bolt = world.container(T::Lightning).last<Lightning>();
    LightningParameters& p = state.parameters.tools.lightning;
    // The flash is one rectangle (4 vertices), a glow dot 17, a polyline of n points 4 × (n + 2).
    struct Case {
        // With 10 points and a spacing of 3 the glow dots fall on points 0, 3, 6 and 9: 4 for the
        // flash, 4 × 17 = 68 for the dots and 4 × 12 = 48 for the line make 120 vertices. Spacings
        // of 0 and −5 count as 1 and put a dot on each of the 10 points.
        float segments;
        float spacing;
        int vertices;
    } cases[] = {
        {1.0f, 2.0f, 4},
        {0.0f, 2.0f, 4},
        {-3.0f, 0.0f, 4},
        {10.0f, 3.0f, 4 + 4 * 17 + 4 * 12},
        {10.0f, 0.0f, 4 + 10 * 17 + 4 * 12},
        {10.0f, -5.0f, 4 + 10 * 17 + 4 * 12},
    };
    for (const Case& c : cases) {
        p.segmentCount = c.segments;
        p.glowSpacing = c.spacing;
        // The draw list keeps growing from case to case, so each is measured by its increase.
        const int before = drawList->VtxBuffer.Size;
        bolt.render(state, drawList);
        EXPECT_EQ(drawList->VtxBuffer.Size - before, c.vertices) << c.segments << ", " << c.spacing;
        // Points left in the path would be joined to whatever shape is drawn next.
        EXPECT_EQ(drawList->_Path.Size, 0);
    }
}

// ---------------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------------

TEST_F(FireTest, ABurningTreeIsSavedAndLoadedAndKeepsBurning) {
    Tree& tree = plantForked(0.0f);
    const uint64_t branchId = tree.treeBranches.idOfEntityAtIndex(1);
    ASSERT_TRUE(Fire::Spawn(state, vec2(100.0f, -100.0f), T::Birch, tree.treeId,
                            static_cast<int64_t>(branchId), vec2(100.0f, 0.0f), true));
    settle();
    const uint64_t id = fires().lastEntityId();
    world.run(120);
    ASSERT_NE(fires().findEntity<Fire>(id), nullptr);
    // A copy of the fire as it was when saved, for comparison with the loaded one.
    const Fire burning = *fires().findEntity<Fire>(id);
    w.maxGeneratedWaterEdge = 3000.0f;
    w.minGeneratedWaterEdge = -3000.0f;
    rapidjson::Document out;
    const std::string text = JsonToText(GameWorldToJSON(w, out.GetAllocator(), state));

    TreeTestWorld loaded;
    rapidjson::Document in;
    ASSERT_EQ(ParseJsonText(text, in), "");
    ASSERT_EQ(GameWorldFromJSON(loaded.game().world, in, loaded.game()), "");
    EntityVectorV2& loadedFires = loaded.container(T::Fire);
    ASSERT_EQ(loadedFires.size(), fires().size());
    ASSERT_NE(loadedFires.findEntity<Fire>(id), nullptr);
    const Fire back = *loadedFires.findEntity<Fire>(id);
    EXPECT_EQ(back.targetEntityType, burning.targetEntityType);
    EXPECT_EQ(back.targetEntityId, burning.targetEntityId);
    EXPECT_EQ(back.targetBranchId, burning.targetBranchId);
    // Compared exactly, so the saved text has to carry the floating point values without loss.
    EXPECT_EQ(back.glowAlpha, burning.glowAlpha);
    EXPECT_EQ(back.lifetimeScale, burning.lifetimeScale);
    EXPECT_EQ(back.nextSpreadT, burning.nextSpreadT);
    EXPECT_EQ(back.age, burning.age);
    EXPECT_EQ(back.offset, burning.offset);
    // −1 marks the particle clock as not set. The first update after loading only sets it, so
    // sparks appear from the second on.
    EXPECT_EQ(back.nextParticleT, -1.0f) << "no particle time is saved";
    EXPECT_EQ(loaded.count(T::FireParticle), 0);
    EXPECT_EQ(loaded.count(T::Lightning), 0) << "the bolt is not saved";

    loaded.step();
    EXPECT_EQ(loaded.count(T::FireParticle), 0) << "the first update sets the particle clock";
    loaded.step();
    EXPECT_GT(loaded.count(T::FireParticle), 0) << "and sparks follow";
    loaded.run(60);
    EXPECT_GE(loaded.count(T::Fire), 1) << "still burning";

    // A player's fire on an animal keeps its branch id of −1.
    Fire player;
    // Differs from the 0 that spread fires carry, so it shows that a negative id survives the way
    // to JSON and back.
    player.targetBranchId = -1;
    rapidjson::Document doc;
    const JSONValue record = player.JSONRepresentation(doc.GetAllocator(), state);
    Fire read;
    read.setupFromJSON(record, state);
    EXPECT_EQ(read.targetBranchId, -1);
    // This fire was never spawned, so it has no drawn scale and keeps the starting value of 1
    // through saving and loading.
    EXPECT_EQ(read.lifetimeScale, 1.0f);
}

} // namespace
} // namespace Process::testing
