// The squirrel through the real step: it climbs a seed-bearing birch, takes the seed, leaps onto another
// tree's branch and comes down with it; a click lets the seed fly; a branch breaking under it drops it to
// the ground; a jump kept going by clicks turns it golden once. A fall lands on a branch's grown wood
// only. A seed it meant to take is never kept from the others once it lets go of it, a save holds every
// state, and references a save names that are gone are dropped.
#include "entities/mammals/SquirrelTestWorld.h"

#include "animation/Mesh.h"
#include "entities/mammals/Squirrel.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "model/Achievement.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::SquirrelWorld;
using T = EntityType;
using State = Squirrel::State;

TEST(SquirrelTest, ItClimbsASeedingTreeTakesTheSeedLeapsToAnotherTreeAndLetsTheSeedFlyWhenClicked) {
    SquirrelWorld world;
    TreeGameState& state = world.game();
    Tree& first = world.birchWithBranch(300.0f, -300.0f, 200.0f);
    const uint64_t firstId = first.treeId;
    const uint64_t seedId = world.hangSeed(first, 1, 150.0f);
    // (Planting the second birch may move the first in its container: it is looked up again below.)
    // A second birch east of the first, its branch low and long where the leap comes down.
    const uint64_t secondId = world.birchWithBranch(560.0f, -150.0f, 900.0f).treeId;
    world.putSquirrel(0.0f, 1.0f);
    ASSERT_GT(world.releasePoints(), 0);

    ASSERT_TRUE(world.stepUntil([&] { return world.squirrel().state == State::ClimbingTree; }));
    EXPECT_EQ(world.squirrel().targetTreeId, firstId);
    EXPECT_NEAR(world.squirrel().position.x, 300.0f, 2.0f) << "it climbs where the stem stands";

    const int pointsBefore = state.world.balancePoints;
    ASSERT_TRUE(world.stepUntil([&] { return world.squirrel().hasSeed; }));
    EXPECT_NEAR(world.squirrel().position.x, 450.0f, 3.0f) << "it took the seed where it hung";
    EXPECT_NEAR(world.squirrel().position.y, -300.0f, 3.0f);
    EXPECT_EQ(state.world.balancePoints - pointsBefore, 2 * world.releasePoints());
    EXPECT_TRUE(world.tree(T::Birch, 0).treeBranches[1].seedIds.empty());
    EXPECT_EQ(world.squirrel().seedRandomSeed, 4321.0f);
    world.step();
    EXPECT_EQ(world.seed(seedId), nullptr) << "the seed it took is gone";
    EXPECT_EQ(world.squirrel().state, State::Jumping) << "with the seed, it leaps off";

    ASSERT_TRUE(world.stepUntil([&] { return world.squirrel().state != State::Jumping; }));
    EXPECT_EQ(world.squirrel().state, State::ClimbingTree) << "it lands on the second birch's branch";
    EXPECT_EQ(world.squirrel().targetTreeId, secondId);
    EXPECT_NEAR(world.squirrel().position.y, -150.0f, 6.0f) << "where its fall met the branch";
    EXPECT_TRUE(world.squirrel().hasSeed) << "a seed of the same species is kept on landing";

    // Nothing to take there: it jumps down to the ground, the seed still in its mouth.
    ASSERT_TRUE(world.stepUntil([&] { return world.squirrel().state == State::WalkingOnGround; }));
    EXPECT_TRUE(world.squirrel().hasSeed);
    EXPECT_NEAR(world.squirrel().position.y, 0.0f, 1.0f);

    const int flyingBefore = world.count(T::FlyingSeed);
    const int pointsBeforeClick = state.world.balancePoints;
    Squirrel& squirrel = world.squirrel();
    const float x = squirrel.position.x;
    EXPECT_FALSE(squirrel.onClick(state, vec2(x + 60.0f, -30.0f), false)) << "a click beside it misses";
    ASSERT_TRUE(world.click(squirrel));
    EXPECT_FALSE(squirrel.hasSeed);
    EXPECT_EQ(squirrel.state, State::Jumping) << "startled, it jumps";
    const vec2 count = world.species(T::Birch).seed.releaseCount;
    const int flown = world.count(T::FlyingSeed) - flyingBefore;
    EXPECT_GE(flown, static_cast<int>(count.x));
    EXPECT_LE(flown, static_cast<int>(count.y));
    EXPECT_GT(flown, 0);
    EXPECT_EQ(state.world.balancePoints - pointsBeforeClick, world.releasePoints());
    for (int i = flyingBefore; i < world.count(T::FlyingSeed); ++i) {
        const FlyingSeed& flying = world.container(T::FlyingSeed).at<FlyingSeed>(i);
        EXPECT_EQ(flying.treeEntityType, T::Birch);
        EXPECT_GT(flying.velocity.x, 0.0f) << "the seeds fly the way it faces (east)";
    }
    // They drift down to the ground, where a seed waits to take root.
    ASSERT_TRUE(world.stepUntil(
        [&] {
            EntityVectorV2& seeds = world.container(T::FlyingSeed);
            for (int i = 0; i < seeds.size(); ++i)
                if (seeds.at<FlyingSeed>(i).hasLanded && seeds.at<FlyingSeed>(i).treeEntityType == T::Birch)
                    return true;
            return false;
        },
        60 * 300));
}

// A squirrel falling onto a branch lands on its grown wood, wherever the rest of its planned path lies:
// a hairpin crosses the fall twice, its grown first leg below, its second leg (grown or not) above. A
// crossing with a part not yet grown is no wood, and must not hide the grown leg's.
TEST(SquirrelTest, AFallLandsOnTheGrownPartOfABranchWhateverItsUngrownPartCrossesNearer) {
    // East along y = -297 (path distances 0 to 200), up, back west along y = -303 (206 to 406): the
    // fall down x = 100 meets the second leg (at 306) before the first (at 100).
    const std::vector<vec2> hairpin{vec2(0.0f, -297.0f), vec2(200.0f, -297.0f), vec2(200.0f, -303.0f),
                                    vec2(0.0f, -303.0f)};
    struct Case {
        const char* name;
        float grown;
        bool lands;
        float offset;
    };
    const Case cases[] = {
        {"grown through both: on the leg it meets first", 406.0f, true, 306.0f},
        {"grown through the lower leg only: on that one", 250.0f, true, 100.0f},
        {"grown through neither: it falls on", 50.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SquirrelWorld world;
        Tree& tree = world.plant(T::Birch, vec2(0.0f, 0.0f));
        SquirrelWorld::SetPath(tree.treeBranches[0],
                               {vec2(0.0f, 0.0f), vec2(0.0f, -2000.0f), vec2(0.0f, -4000.0f)});
        const int32_t index = SquirrelWorld::AddBranch(tree, tree.treeBranches, 0, hairpin, c.grown).index;
        const uint64_t branchId = tree.treeBranches.idOfEntityAtIndex(index);
        const uint64_t treeId = tree.treeId;

        // Straight down (it runs nowhere), slowly, from just above the hairpin's middle.
        Squirrel& squirrel = world.putSquirrel(100.0f, 1.0f);
        squirrel.state = State::Jumping;
        squirrel.position = vec2(100.0f, -300.0f);
        squirrel.speed = 0.0f;
        squirrel.velocityY = 6.0f;
        squirrel.ignoreTreeDuringJump = false;
        squirrel.update(world.game());

        if (!c.lands) {
            EXPECT_EQ(squirrel.state, State::Jumping);
            continue;
        }
        ASSERT_EQ(squirrel.state, State::ClimbingTree);
        EXPECT_EQ(squirrel.targetTreeId, treeId);
        EXPECT_EQ(squirrel.currentBranchId, branchId);
        EXPECT_NEAR(squirrel.currentPathOffset, c.offset, 0.05f);
    }
}

// A squirrel on the ground gives the trees it runs past in one step their chance in the order of a walk
// over every tree, not by where they stand: the first, bare, takes the climb's chance and the seeding
// one just before it along the way is left. The trees' places are kept from one step to the next, and
// a tree that now stands elsewhere, their count the same, is met where it stands now.
TEST(SquirrelTest, ItMeetsTheTreesItRunsPastInTheWalksOrderWhereverTheyNowStand) {
    SquirrelWorld world;
    Tree& far = world.birchWithBranch(2500.0f, -300.0f, 200.0f);
    world.hangSeed(far, 1, 150.0f);
    world.putSquirrel(0.0f, 1.0f).speed = 600.0f; // ten a step
    world.step();
    const float before = world.squirrel().position.x;
    world.step();
    const float x = world.squirrel().position.x;
    const float run = x - before;
    ASSERT_GT(run, 5.0f);

    // Both stand within the next step's run: the bare one (planted first) a little further on.
    world.birchWithBranch(x + 0.7f * run, -300.0f, 200.0f);
    Tree& seeding = world.birchWithBranch(x + 0.3f * run, -300.0f, 200.0f);
    world.hangSeed(seeding, 1, 150.0f);
    world.step();
    ASSERT_GT(world.squirrel().position.x, x + 0.7f * run) << "it ran past both";
    EXPECT_FALSE(world.stepUntil([&] { return world.squirrel().state != State::WalkingOnGround; }, 20))
        << "the bare tree took the chance";

    // The far seeding tree, moved into the way: only its place says where the squirrel passes it.
    Tree& moved = world.tree(T::Birch, 0);
    ASSERT_EQ(moved.position.x, 2500.0f);
    moved.position.x = world.squirrel().position.x + 3.0f * run;
    const uint64_t movedId = moved.treeId;
    ASSERT_TRUE(world.stepUntil([&] { return world.squirrel().state == State::ClimbingTree; }, 10));
    EXPECT_EQ(world.squirrel().targetTreeId, movedId);
}

TEST(SquirrelTest, ABranchBreakingUnderItDropsItToTheGroundAndFreesTheSeedItRanTo) {
    SquirrelWorld world;
    TreeGameState& state = world.game();
    Tree& tree = world.birchWithBranch(300.0f, -300.0f, 400.0f);
    world.hangSeed(tree, 1, 350.0f);
    world.putSquirrel(0.0f, 1.0f);
    ASSERT_TRUE(world.stepUntil([&] {
        const Squirrel& s = world.squirrel();
        return s.state == State::ClimbingTree &&
               s.currentBranchId == tree.treeBranches.idOfEntityAtIndex(1) && s.currentPathOffset > 100.0f;
    }));
    const vec2 where = world.squirrel().position;
    tree.deleteBranch(state, tree.treeBranches[1]);
    world.settle();
    world.step();
    EXPECT_EQ(world.squirrel().state, State::Jumping);
    EXPECT_EQ(world.squirrel().targetSeedId, 0u);
    ASSERT_TRUE(world.stepUntil([&] { return world.squirrel().state == State::WalkingOnGround; }));
    EXPECT_NEAR(world.squirrel().position.y, 0.0f, 1.0f) << "it fell and landed";
    EXPECT_GT(world.squirrel().position.x, where.x) << "falling, it runs on the way it faced";
}

TEST(SquirrelTest, AJumpKeptGoingByClicksTurnsItGoldenAtTheTwentiethRiseAndOnlyOnce) {
    SquirrelWorld world;
    TreeGameState& state = world.game();
    Squirrel& s = world.putSquirrel(0.0f, 1.0f);
    s.position = vec2(0.0f, -3000.0f);
    s.state = State::Jumping;
    s.velocityY = 0.0f;
    ASSERT_FALSE(state.world.hasAchievement(ACH_FLYING_SQUIRREL));
    for (int rise = 1; rise <= 20; ++rise) {
        ASSERT_TRUE(world.click(world.squirrel()));
        // At the top of the arc the next click comes.
        ASSERT_TRUE(world.stepUntil([&] { return world.squirrel().velocityY >= 0.0f; }));
        ASSERT_EQ(world.squirrel().state, State::Jumping);
        EXPECT_EQ(world.squirrel().isGolden, rise == 20) << "after rise " << rise;
    }
    EXPECT_NEAR(world.squirrel().accumulatedJumpDeltaY, -2000.0f, 25.0f) << "twenty rises of about 100 each";
    EXPECT_TRUE(state.world.hasAchievement(ACH_FLYING_SQUIRREL));

    // Landing ends the jump; golden it stays, and its seeds pay five times.
    ASSERT_TRUE(world.stepUntil([&] { return world.squirrel().state == State::WalkingOnGround; }, 60 * 120));
    world.step();
    EXPECT_TRUE(world.squirrel().isGolden);
    EXPECT_EQ(world.squirrel().accumulatedJumpDeltaY, 0.0f);
    world.squirrel().hasSeed = true;
    world.squirrel().treeEntityType = T::Birch;
    const int before = state.world.balancePoints;
    world.squirrel().dropSeed(state);
    EXPECT_EQ(state.world.balancePoints - before, 5 * world.releasePoints());
}

// Every way a squirrel lets go of the seed it runs to leaves that seed free for the next squirrel.
TEST(SquirrelTest, ASeedItMeantToTakeIsFreeAgainWhateverEndsTheRun) {
    struct Case {
        const char* what;
        std::function<void(SquirrelWorld&)> letGo;
    };
    const Case cases[] = {
        {"clicked, it jumps off", [](SquirrelWorld& w) { w.click(w.squirrel()); }},
        {"moved by the player",
         [](SquirrelWorld& w) { w.squirrel().setPosition(w.game(), vec2(-500.0f, -300.0f)); }},
        {"caught by an owl",
         [](SquirrelWorld& w) {
             w.squirrel().setHunter(w.game(), T::Owl, w.addCaptor(T::Owl, vec2(0.0f, -500.0f)));
         }},
        {"erased",
         [](SquirrelWorld& w) {
             w.hold(T::Eraser);
             w.click(w.squirrel());
             w.game().world.selectedToolIndex = -1;
         }},
        {"killed by a hunter",
         [](SquirrelWorld& w) { TakePrey(w.game(), T::Squirrel, w.squirrel(), 50.0f); }},
        // A mark left by a squirrel that went without a word (an older save, say): the mark alone holds
        // no seed back.
        {"gone, its mark left", [](SquirrelWorld& w) { w.container(T::Squirrel).markEntityForDeletion(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SquirrelWorld world;
        world.bindCaptors();
        Tree& tree = world.birchWithBranch(300.0f, -300.0f, 400.0f);
        const uint64_t seedId = world.hangSeed(tree, 1, 380.0f);
        world.putSquirrel(200.0f, 1.0f);
        ASSERT_TRUE(world.stepUntil([&] { return world.squirrel().targetSeedId == seedId; }));
        ASSERT_TRUE(world.seed(seedId)->isTargetedBySquirrel);
        c.letGo(world);
        world.step();

        // A second squirrel climbs the same tree: it runs to that seed.
        world.putSquirrel(200.0f, 1.0f);
        const int second = world.count(T::Squirrel) - 1;
        ASSERT_TRUE(world.stepUntil([&] {
            const Squirrel& s = world.squirrel(std::min(second, world.count(T::Squirrel) - 1));
            return s.state == State::ClimbingTree && s.targetTreeId != 0;
        }));
        world.step();
        EXPECT_EQ(world.squirrel(world.count(T::Squirrel) - 1).targetSeedId, seedId);
    }
}

TEST(SquirrelTest, EveryStateReadsBackTheSameAndReferencesToWhatIsGoneAreDropped) {
    SquirrelWorld world;
    world.bindCaptors();
    TreeGameState& state = world.game();
    Tree& tree = world.birchWithBranch(300.0f, -300.0f, 400.0f);
    world.hangSeed(tree, 1, 380.0f);
    world.putSquirrel(0.0f, 1.0f);     // runs on the ground
    world.putSquirrel(200.0f, 1.0f);   // will climb
    world.putSquirrel(-400.0f, -1.0f); // will jump
    world.putSquirrel(900.0f, 1.0f);   // will be carried
    world.putSquirrel(1200.0f, -1.0f); // will be on a trunk
    world.run(150);
    ASSERT_EQ(world.squirrel(1).state, State::ClimbingTree);
    world.click(world.squirrel(2));
    world.squirrel(3).setHunter(state, T::Owl, world.addCaptor(T::Owl, vec2(900.0f, -500.0f)));
    Squirrel& onTrunk = world.squirrel(4);
    onTrunk.state = State::WalkingOnFallenTrunk;
    onTrunk.targetFallingBranchId = 7;
    for (int i = 0; i < world.count(T::Squirrel); ++i) {
        Squirrel& s = world.squirrel(i);
        s.isGolden = i % 2 == 1;
        s.hasSeed = i % 2 == 0;
        s.seedRandomSeed = 100.0f * static_cast<float>(i) + 0.25f;
        s.currentSeedTreeId = 40 + i;
        s.lastDirectionSwitchT = 1.5f * static_cast<float>(i);
        s.distanceTraveled += 0.125f;
    }
    const std::string text = testing::SavedContainerText(world, T::Squirrel);

    SquirrelWorld second;
    second.bindCaptors();
    ASSERT_EQ(testing::ReadWorldText(second, testing::SavedWorldText(world)), "");
    EXPECT_EQ(testing::SavedContainerText(second, T::Squirrel), text);
    for (int i = 0; i < world.count(T::Squirrel); ++i)
        EXPECT_EQ(second.squirrel(i).state, world.squirrel(i).state) << i;

    // The same world read back without the tree the climber is on, its captor, or its branch.
    std::string edited = testing::SavedWorldText(world);
    const auto replace = [&edited](const std::string& from, const std::string& to) {
        const std::size_t at = edited.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        edited.replace(at, from.size(), to);
    };
    const std::string treeKey = "\"targetTreeId\":" + std::to_string(tree.treeId);
    replace(treeKey + ",", "\"targetTreeId\":999,");
    SquirrelWorld third;
    third.bindCaptors();
    ASSERT_EQ(testing::ReadWorldText(third, edited), "");
    const Squirrel& climber = third.squirrel(1);
    EXPECT_EQ(climber.targetTreeId, 0u) << "a tree that is not there is dropped";
    EXPECT_EQ(climber.currentBranchId, 0u);
    EXPECT_EQ(climber.state, State::Jumping) << "with nothing to climb on, it falls";
    EXPECT_EQ(climber.velocityY, 0.0f);
}

// What one drawing of a squirrel put into the draw list: its triangles by winding, its width and its
// vertex count.
struct DrawnTriangles {
    int clockwise = 0;
    int counterClockwise = 0;
    float width = 0.0f;
    int vertices = 0;
};

TEST(SquirrelTest, ItIsDrawnFromItsMeshFacingEitherWayWithTheSeedAtItsMouth) {
    SquirrelWorld world;
    TreeGameState& state = world.game();
    const Mesh& mesh = state.loadMesh(Squirrel::kMeshFile, 1.0f);
    ASSERT_FALSE(mesh.triangles.empty());
    ASSERT_FALSE(state.loadMesh(Squirrel::kGoldenMeshFile, 1.0f).triangles.empty());
    // The mesh faces west: the mouth lies west of the head's centre and below its top.
    int head = -1;
    for (std::size_t j = 0; j < mesh.joints.size(); ++j)
        if (mesh.joints[j].name == "Head") head = static_cast<int>(j);
    ASSERT_GE(head, 0);
    const vec2 headAt = mesh.joints[static_cast<std::size_t>(head)].position;
    const vec2 mouth = SquirrelMouthRestPoint(mesh);
    EXPECT_LT(mouth.x, headAt.x - 10.0f) << "a carried seed is held in front of the head, not at the tail";
    EXPECT_GT(mouth.y, headAt.y);

    world.lookAt(vec2(0.0f, -50.0f), 2.0f);
    testing::HeadlessGui gui;
    const auto signedAreas = [&](float facing, bool seed) {
        world.container(T::Squirrel).clear<Squirrel>();
        Squirrel& s = world.putSquirrel(0.0f, facing);
        s.hasSeed = seed;
        s.treeEntityType = T::Birch;
        world.step();
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        const int firstIndex = list->IdxBuffer.Size;
        DrawSquirrels(state, list, DrawPass{});
        int positive = 0;
        int negative = 0;
        float minX = 1e9f;
        float maxX = -1e9f;
        for (int i = firstIndex; i + 2 < list->IdxBuffer.Size; i += 3) {
            const ImVec2 a = list->VtxBuffer[list->IdxBuffer[i]].pos;
            const ImVec2 b = list->VtxBuffer[list->IdxBuffer[i + 1]].pos;
            const ImVec2 c = list->VtxBuffer[list->IdxBuffer[i + 2]].pos;
            const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            (area > 0.0f ? positive : negative) += area != 0.0f ? 1 : 0;
        }
        for (int i = first; i < list->VtxBuffer.Size; ++i) {
            minX = std::min(minX, list->VtxBuffer[i].pos.x);
            maxX = std::max(maxX, list->VtxBuffer[i].pos.x);
        }
        return DrawnTriangles{positive, negative, maxX - minX, list->VtxBuffer.Size - first};
    };
    const DrawnTriangles east = signedAreas(1.0f, false);
    const DrawnTriangles west = signedAreas(-1.0f, false);
    EXPECT_GT(east.vertices, 0);
    EXPECT_EQ(east.clockwise, west.clockwise) << "mirrored, its triangles keep their winding";
    EXPECT_EQ(east.counterClockwise, west.counterClockwise);
    const float k = state.world.cameraScale;
    EXPECT_NEAR(east.width, west.width, 1.0f);
    EXPECT_LT(east.width, 40.0f * k) << "it is drawn about its own size";
    EXPECT_GT(signedAreas(1.0f, true).vertices, east.vertices) << "the carried seed is drawn too";

    // The seed is drawn first, behind the snout: the body follows it, the same with the seed or without.
    Squirrel& carrier = world.container(T::Squirrel).last<Squirrel>();
    const auto drawn = [&](bool seed) {
        carrier.hasSeed = seed;
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        DrawSquirrels(state, list, DrawPass{});
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + first,
                                       list->VtxBuffer.Data + list->VtxBuffer.Size);
    };
    const std::vector<ImDrawVert> body = drawn(false);
    const std::vector<ImDrawVert> withSeed = drawn(true);
    ASSERT_GT(withSeed.size(), body.size());
    const std::size_t seedVertices = withSeed.size() - body.size();
    for (std::size_t i = 0; i < body.size(); ++i) {
        EXPECT_EQ(withSeed[seedVertices + i].pos.x, body[i].pos.x) << i;
        EXPECT_EQ(withSeed[seedVertices + i].pos.y, body[i].pos.y) << i;
        EXPECT_EQ(withSeed[seedVertices + i].col, body[i].col) << i;
    }
}

} // namespace
} // namespace Process
