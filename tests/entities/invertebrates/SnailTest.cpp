// The snail as a player meets it, stepped through the game's own simulation step: where a bought snail
// goes, how it creeps and turns, its meals of tall grass and fallen wood, its curl on a click, and a
// save that reads back the same and goes on the same.
#include "entities/GroundLifeTestWorld.h"

#include "base/ProcessReset.h"

#include "entities/invertebrates/Snail.h"
#include "entities/mammals/Hunting.h"
#include "entities/smallplants/TallGrass.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <rapidjson/document.h>

namespace Process {
namespace {

using testing::GroundLifeTestWorld;
using T = EntityType;
using Action = Snail::Action;

// The ground life world with the snail free to roam between -3000 and 3000.
struct SnailWorld : GroundLifeTestWorld {
    SnailWorld() {
        DynamicEntityInfo& range = info(T::Snail).dynamicInfo;
        range.habitatEdgeWest = -3000.0f;
        range.habitatEdgeEast = 3000.0f;
    }
    Snail& snail(int i = 0) { return at<Snail>(T::Snail, i); }
    // A creeping snail on the ground at x, facing `facing`, with its first look for food far ahead.
    Snail& put(float x, float facing) {
        Snail& s = buy<Snail>(T::Snail, x);
        s.setPosition(state(), vec2(x, 0.0f));
        if (s.directionX != facing) {
            s.directionX = facing;
            s.mesh.mirrorX();
        }
        s.nextEatT = state().world.t + 1000.0f;
        return s;
    }
    void addBlade(float x) {
        TallGrassLeaf& blade = container(T::TallGrass).addEntity<TallGrassLeaf>();
        blade.position = vec2(x, 0.0f);
        blade.size = blade.maxSize = 40.0f;
    }
    // An oak trunk lying along the ground from x0 to x1, 20 thick at its foot, at full health.
    FallingBranch& addTrunk(float x0, float x1) {
        Branch wood;
        wood.widthToLength = 20.0f / (x1 - x0);
        testing::TreeTestWorld::SetPath(wood,
                                        {vec2(x0, -10.0f), vec2(0.5f * (x0 + x1), -10.0f), vec2(x1, -10.0f)});
        EntityVectorV2& pieces = container(T::FallingBranch);
        FallingBranch& piece = pieces.addEntity<FallingBranch>(state().world.random, wood, T::Oak);
        piece.health = 1.0f;
        FallenTrunk& trunk = container(T::FallenTrunk).addEntity<FallenTrunk>();
        trunk.fallingBranchId = pieces.lastEntityId();
        trunk.boundsMin = vec2(x0, -40.0f);
        trunk.boundsMax = vec2(x1, 0.0f);
        return piece;
    }
    int32_t gained(Activity activity, T target) {
        return state()
            .world.entityStats[T::Snail]
            .entries[BPHistoryType::BPGained]
            .entries[activity]
            .entries[target];
    }
};

TEST(SnailTest, IsBoughtNearTheViewNeverInWaterAndFacesTheWayItCreeps) {
    SnailWorld world;
    TreeGameState& state = world.state();
    // No snail yet: placed from the level anywhere in the unlocked world.
    ASSERT_TRUE(state.entityTypeRecord(T::Snail).spawn(state, false, vec2(0.0f), 0.0f));
    EXPECT_GE(world.snail().position.x, state.unlockedWorldWest());
    EXPECT_LE(world.snail().position.x, state.unlockedWorldEast());

    const Snail& near = world.buy<Snail>(T::Snail, 500.0f);
    EXPECT_GE(near.position.x, 400.0f);
    EXPECT_LE(near.position.x, 600.0f);
    EXPECT_NEAR(near.position.y, 0.0f, 1e-3f) << "on the ground line";
    EXPECT_EQ(near.action, Action::Walking);
    EXPECT_FLOAT_EQ(near.scale, Snail::kScale);
    ASSERT_FALSE(near.mesh.joints.empty());
    // The mesh is modelled facing west: its head lies west of its root unless it faces east.
    const int32_t head = near.mesh.jointIndex("Head");
    ASSERT_GE(head, 0);
    EXPECT_EQ(near.mesh.joints[static_cast<std::size_t>(head)].position.x < 0.0f, near.directionX < 0.0f);

    // A pond 2000 … 2400 (middle 2200): bought over it, a snail lands on the nearer bank.
    world.addWater(2000.0f, 2400.0f, -20.0f, 0.0f);
    for (const float view : {2050.0f, 2350.0f}) {
        SCOPED_TRACE(view);
        const Snail& s = world.buy<Snail>(T::Snail, view);
        EXPECT_TRUE(s.position.x <= 2000.0f || s.position.x >= 2400.0f) << s.position.x;
    }
}

TEST(SnailTest, CreepsTwentyASecondAndTurnsAtItsHabitatEdgeAtMostEveryHalfSecond) {
    SnailWorld world;
    TreeGameState& state = world.state();
    world.put(0.0f, 1.0f);
    world.step();
    const float x0 = world.snail().position.x;
    world.run(60);
    EXPECT_NEAR(world.snail().position.x - x0, 20.0f * 60.0f * state.stepLength, 0.5f);
    EXPECT_FLOAT_EQ(world.snail().speed, 20.0f);

    // Its habitat ends just behind it: it turns at once, and again only after half a second, however
    // long it stands beyond the edge.
    world.info(T::Snail).dynamicInfo.habitatEdgeEast = world.snail().position.x - 1.0f;
    world.info(T::Snail).dynamicInfo.habitatEdgeWest = world.snail().position.x + 1.0f;
    world.step();
    EXPECT_EQ(world.snail().directionX, -1.0f);
    const float turnedAt = state.world.t;
    const int steps = world.stepUntil(200, [&] { return world.snail().directionX > 0.0f; });
    ASSERT_GT(steps, 0);
    EXPECT_GT(state.world.t - turnedAt, 0.5f);
    EXPECT_LT(state.world.t - turnedAt, 0.5f + 2.0f * state.stepLength);

    // Water ahead: held at the bank, then turned back.
    world.info(T::Snail).dynamicInfo.habitatEdgeWest = -3000.0f;
    world.info(T::Snail).dynamicInfo.habitatEdgeEast = 3000.0f;
    world.addWater(-300.0f, -50.0f, -20.0f, 0.0f);
    Snail& s = world.put(-45.0f, -1.0f);
    s.lastDirectionSwitchT = state.world.t;
    const int index = world.count(T::Snail) - 1;
    ASSERT_GE(world.stepUntil(300, [&] { return world.snail(index).directionX > 0.0f; }), 0);
    EXPECT_NEAR(world.snail(index).position.x, -50.0f, 0.5f) << "on the bank";
    world.run(30);
    EXPECT_GT(world.snail(index).position.x, -50.0f);
}

// The body eases a tenth of the way to the ground's slope at its offset at every step. The snail keeps
// the edge of the ground it read the slope on: over a rolling ground, across key frames, after the
// ground is reshaped under it and after a move by hand, the lean is the one the ground's own read of
// the direction there gives, bit for bit.
TEST(SnailTest, ItsBodyLeansWithTheGroundsDirectionWhereItCreeps) {
    SnailWorld world;
    TreeGameState& state = world.state();
    const auto rolling = [&](float wave) {
        std::vector<float> heights;
        for (int i = 0; i < 41; ++i)
            heights.push_back(wave * std::sin(0.7f * static_cast<float>(i)));
        world.setProfile(-2000.0f, heights, 100.0f);
    };
    rolling(60.0f);
    world.put(-130.0f, 1.0f);
    const auto creep = [&](int steps, const char* after) {
        for (int i = 0; i < steps; ++i) {
            const float before = world.snail().rotation;
            world.step();
            const Snail& snail = world.snail();
            ASSERT_EQ(snail.action, Action::Walking);
            const vec2 along = state.world.ground().path.directionAtDistance(snail.groundOffset);
            const float slope = std::atan2(along.y, along.x);
            const float expected = std::isfinite(slope) ? before - 0.1f * (before - slope) : before;
            EXPECT_EQ(std::bit_cast<uint32_t>(snail.rotation), std::bit_cast<uint32_t>(expected))
                << after << ", step " << i;
        }
    };
    creep(400, "creeping"); // across a key frame and many edges
    rolling(-35.0f);
    creep(20, "reshaped");
    world.snail().setPosition(state, vec2(world.snail().position.x - 333.0f, 0.0f));
    creep(20, "moved");
}

TEST(SnailTest, EatsTallGrassWhereItStandsForAMomentAndIsPaidForIt) {
    SnailWorld world;
    TreeGameState& state = world.state();
    world.addBlade(5.0f);
    world.put(0.0f, 1.0f).nextEatT = 0.0f;
    const int32_t before = state.world.balancePoints;
    world.step();
    EXPECT_EQ(world.snail().action, Action::Eating);
    EXPECT_EQ(state.world.balancePoints - before, 10);
    EXPECT_EQ(world.gained(Activity::Eat, T::TallGrass), 10);
    EXPECT_TRUE(world.snail().blocksAttacks()) << "a frog's tongue is turned away while it eats";
    EXPECT_FALSE(world.snail().isCurled());
    EXPECT_TRUE(PreyKindOf(T::Snail).fendsOff(state, world.snail()));
    const float next = world.snail().nextEatT - state.world.t;
    EXPECT_GE(next, 5.0f - state.stepLength);
    EXPECT_LT(next, 6.0f);

    // It stands still while it eats, a little over 1.5 s, then creeps on.
    const float x = world.snail().position.x;
    const int steps = world.stepUntil(400, [&] { return world.snail().action == Action::Walking; });
    EXPECT_NEAR(static_cast<float>(steps) * state.stepLength, 1.5f, 3.0f * state.stepLength);
    EXPECT_FLOAT_EQ(world.snail().position.x, x);
    world.run(30);
    EXPECT_GT(world.snail().position.x, x + 5.0f);
    EXPECT_EQ(state.world.balancePoints - before, 10) << "one meal until the next look";

    // A blade 10 or more away is out of reach.
    SnailWorld far;
    far.addBlade(10.5f);
    far.put(0.0f, 1.0f).nextEatT = 0.0f;
    far.step();
    EXPECT_EQ(far.snail().action, Action::Walking);
}

TEST(SnailTest, PrefersTheWoodOfAFallenTrunkItReachesAndRotsIt) {
    struct Case {
        float x;
        bool grass;
        bool eats;
    };
    // The trunk lies from 100 to 400 along the ground, its upper middle line at about -10 - w/2.
    const Case cases[] = {{250.0f, true, true}, {250.0f, false, true}, {-40.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << (c.grass ? " with grass" : ""));
        SnailWorld world;
        TreeGameState& state = world.state();
        FallingBranch& wood = world.addTrunk(100.0f, 400.0f);
        if (c.grass) world.addBlade(c.x);
        world.put(c.x, 1.0f);
        world.step(); // its box, which must overlap the trunk's
        world.snail().nextEatT = 0.0f;
        const int32_t before = state.world.balancePoints;
        world.step();
        EXPECT_EQ(world.snail().action == Action::Eating, c.eats);
        EXPECT_EQ(state.world.balancePoints - before, c.eats ? 10 : 0);
        EXPECT_EQ(world.gained(Activity::DecomposeWood, T::Oak), c.eats ? 10 : 0);
        EXPECT_EQ(world.gained(Activity::Eat, T::TallGrass), 0) << "the wood is the meal";
        EXPECT_NEAR(1.0f - wood.health, c.eats ? 0.0015f : 0.0f, 1e-6f);
    }
    // Its box overlaps the trunk's, but the wood's points (at 100, 250 and 400) are more than 30 away.
    SnailWorld world;
    world.addTrunk(100.0f, 400.0f);
    world.put(175.0f, 1.0f);
    world.step();
    world.snail().nextEatT = 0.0f;
    world.step();
    EXPECT_EQ(world.snail().action, Action::Walking);
    EXPECT_LT(world.snail().boundsMin.x, world.at<FallenTrunk>(T::FallenTrunk).boundsMax.x);
    EXPECT_GT(world.snail().boundsMax.x, world.at<FallenTrunk>(T::FallenTrunk).boundsMin.x);
}

TEST(SnailTest, AClickCurlsItForTenSecondsOnceForThirtyPointsThenItComesOutAndCreepsOn) {
    SnailWorld world;
    TreeGameState& state = world.state();
    world.put(0.0f, -1.0f);
    world.run(10);
    Snail& snail = world.snail();
    const vec2 middle = (snail.boundsMin + snail.boundsMax) * 0.5f;
    EXPECT_FALSE(snail.onClick(state, snail.boundsMax + vec2(1.0f, 0.0f), false)) << "a miss";
    EXPECT_TRUE(snail.onClick(state, snail.boundsMax, true)) << "the box's edge hits";
    EXPECT_FALSE(snail.blocksAttacks());
    EXPECT_FALSE(PreyKindOf(T::Snail).fendsOff(state, snail));

    int32_t before = state.world.balancePoints;
    ASSERT_TRUE(snail.onClick(state, middle, false));
    EXPECT_EQ(state.world.balancePoints - before, 30);
    EXPECT_EQ(snail.action, Action::Contracting);
    EXPECT_TRUE(snail.isCurled());
    EXPECT_TRUE(snail.blocksAttacks());
    EXPECT_FLOAT_EQ(PreyKindOf(T::Snail).fendPoints(state), 30.0f);

    const float curledAt = snail.position.x;
    struct Seen {
        Action action;
        float seconds = 0.0f;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 60 * 20 && snail.action != Action::Walking; ++i) {
        if (seen.empty() || seen.back().action != snail.action) seen.push_back({snail.action});
        seen.back().seconds += state.stepLength;
        before = state.world.balancePoints;
        EXPECT_TRUE(snail.onClick(state, snail.position - vec2(0.0f, 5.0f), false)) << "taken while curled";
        EXPECT_EQ(state.world.balancePoints, before) << "but it pays nothing";
        world.step();
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].action, Action::Contracting);
    EXPECT_EQ(seen[1].action, Action::Contracted);
    EXPECT_EQ(seen[2].action, Action::Expanding);
    const float curl = snail.mesh.animationDuration(1);
    ASSERT_GT(curl, 0.0f);
    EXPECT_NEAR(seen[0].seconds, curl / 1.5f, 2.0f * state.stepLength);
    EXPECT_NEAR(seen[1].seconds, 10.0f, 3.0f * state.stepLength);
    EXPECT_NEAR(seen[2].seconds, curl, 2.0f * state.stepLength);
    EXPECT_FLOAT_EQ(snail.position.x, curledAt) << "still in its shell";
    world.run(30);
    EXPECT_LT(snail.position.x, curledAt - 5.0f) << "creeps on west";
}

// A snail creeping or curling east is the mirror image of one doing the same west: its animations are
// played as made whichever way it faces, so its mesh only lengthens and shortens its bones.
TEST(SnailTest, ASnailFacingEastCreepsAndCurlsAsTheMirrorImageOfOneFacingWest) {
    SnailWorld world;
    TreeGameState& state = world.state();
    world.put(-500.0f, -1.0f);
    world.put(500.0f, 1.0f);
    const auto compare = [&](const char* when) {
        Mesh& west = world.snail(0).posedMesh();
        const vec2 westAt = world.snail(0).position;
        Mesh& east = world.snail(1).posedMesh();
        const vec2 eastAt = world.snail(1).position;
        ASSERT_EQ(west.pose.size(), east.pose.size());
        for (std::size_t j = 0; j < west.pose.size(); ++j) {
            const vec2 w = west.pose[j].position - westAt;
            const vec2 e = east.pose[j].position - eastAt;
            EXPECT_NEAR(e.x, -w.x, 1e-2f) << when << ", joint " << west.joints[j].name;
            EXPECT_NEAR(e.y, w.y, 1e-2f) << when << ", joint " << west.joints[j].name;
        }
    };
    for (int i = 0; i < 20; ++i) {
        world.step();
        compare("creeping");
    }
    for (int k = 0; k < 2; ++k)
        ASSERT_TRUE(world.snail(k).onClick(state, world.snail(k).position - vec2(0.0f, 5.0f), false));
    for (int i = 0; i < 60 * 14 && world.snail(0).action != Action::Walking; ++i) {
        world.step();
        compare(SnailActionToString(world.snail(0).action));
    }
    EXPECT_EQ(world.snail(1).action, Action::Walking) << "both came out together";
}

TEST(SnailTest, TheEraserTakesItAndAMovedSnailCreepsOnTheGroundWhereItIsPut) {
    SnailWorld world;
    TreeGameState& state = world.state();
    Snail& snail = world.put(0.0f, 1.0f);
    world.step();
    ASSERT_TRUE(snail.onClick(state, snail.position - vec2(0.0f, 5.0f), false));
    snail.setPosition(state, vec2(700.0f, -80.0f));
    EXPECT_NEAR(snail.position.x, 700.0f, 1e-3f);
    EXPECT_NEAR(snail.position.y, 0.0f, 1e-3f);
    EXPECT_EQ(snail.action, Action::Walking);

    world.hold(T::Eraser);
    world.step();
    ASSERT_TRUE(world.snail().onClick(state, world.snail().position - vec2(0.0f, 5.0f), false));
    EXPECT_EQ(world.snail().action, Action::Walking) << "the eraser's click does not curl it";
    world.step();
    EXPECT_EQ(world.count(T::Snail), 0);
}

TEST(SnailTest, SnailsReadBackTheSameAndGoOnTheSame) {
    SnailWorld first;
    first.addBlade(285.0f);
    first.addTrunk(-600.0f, -300.0f);
    first.put(280.0f, 1.0f).nextEatT = 0.0f;
    first.put(-450.0f, -1.0f).nextEatT = 0.5f;
    first.put(1000.0f, 1.0f);
    first.run(5);
    first.snail(2).onClick(first.state(), first.snail(2).position - vec2(0.0f, 5.0f), false);
    first.run(40);
    ASSERT_EQ(first.snail(0).action, Action::Eating);
    ASSERT_TRUE(first.snail(2).isCurled());
    const std::string saved = testing::SavedContainerText(first, T::Snail);

    SnailWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, first.savedText()), "");
    EXPECT_EQ(testing::SavedContainerText(second, T::Snail), saved);
    EXPECT_TRUE(second.snail(1).posedMesh() == first.snail(1).posedMesh());
    first.run(120);
    second.run(120);
    EXPECT_EQ(testing::SavedContainerText(second, T::Snail), testing::SavedContainerText(first, T::Snail));
}

// A step only notes what the body is posed from; the mesh is posed when read. Read after every step or
// only at the save, through a meal, a curl and a turn at the habitat's edge, the saved snails are the
// same. (The two runs go one after the other from the process's starting values.)
TEST(SnailTest, ItsMeshIsPosedAsItsLastStepLeftItWheneverItIsRead) {
    const auto run = [](bool readEveryStep) {
        ResetProcessWideValues();
        SnailWorld world;
        world.addBlade(285.0f);
        world.put(280.0f, 1.0f).nextEatT = 0.0f;
        world.put(-450.0f, -1.0f);
        world.put(1000.0f, 1.0f);
        world.info(T::Snail).dynamicInfo.habitatEdgeEast = 1010.0f;
        for (int i = 0; i < 240; ++i) {
            world.step();
            if (i == 5)
                world.snail(1).onClick(world.state(), world.snail(1).position - vec2(0.0f, 5.0f), false);
            if (!readEveryStep) continue;
            for (int k = 0; k < 3; ++k) {
                Snail& snail = world.snail(k);
                const Mesh& mesh = snail.posedMesh();
                const vec2 root = mesh.pose[static_cast<std::size_t>(mesh.rootJointIndex())].position;
                if (glm::length(root - snail.position) > 1e-3f)
                    ADD_FAILURE() << "the body is not on the snail";
            }
        }
        return testing::SavedContainerText(world, T::Snail);
    };
    const std::string everyStep = run(true);
    EXPECT_EQ(run(false), everyStep);
}

TEST(SnailTest, ARecordWithAnUnknownActionOrNoMeshComesBackCreeping) {
    SnailWorld world;
    TreeGameState& state = world.state();
    Snail& snail = world.put(0.0f, 1.0f);
    snail.action = static_cast<Action>(6);
    EXPECT_STREQ(SnailActionToString(snail.action), "Unknown");
    rapidjson::Document document;
    JSONValue record = snail.JSONRepresentation(document.GetAllocator(), state);
    record.RemoveMember("mesh");

    Snail& back = world.container(T::Snail).addEntity<Snail>();
    back.setupFromJSON(record, state);
    EXPECT_EQ(back.action, Action::None);
    EXPECT_FALSE(back.mesh.joints.empty()) << "dressed afresh from the kind's file";
    EXPECT_FLOAT_EQ(back.scale, Snail::kScale);
    const vec2 at = back.position;
    world.run(30);
    EXPECT_EQ(world.snail(1).action, Action::Walking) << "it does not stay frozen";
    EXPECT_GT(world.snail(1).position.x, at.x + 5.0f);

    // A mesh saved from an older file, whose animations turned its bones, is dressed afresh too, facing
    // the saved way.
    Snail& older = world.snail(0);
    older.mesh.animations[1].rotations.assign(older.mesh.joints.size(), Curve{});
    older.mesh.animations[1].rotations.back() = Curve{KeyFrame{vec2(0.0f, 0.0f)}, KeyFrame{vec2(30.0f, 1.2f)}};
    const JSONValue oldRecord = older.JSONRepresentation(document.GetAllocator(), state);
    Snail& dressed = world.container(T::Snail).addEntity<Snail>();
    dressed.setupFromJSON(oldRecord, state);
    for (const MeshAnimation& animation : dressed.mesh.animations)
        for (const Curve& curve : animation.rotations)
            EXPECT_TRUE(curve.empty());
    EXPECT_EQ(dressed.directionX, 1.0f);
    EXPECT_GT(dressed.mesh.joints[2].position.x, dressed.mesh.joints[0].position.x) << "its head to the east";
}

} // namespace
} // namespace Process
