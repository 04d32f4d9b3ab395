// What each legged animal's walker does beyond the deer's, through its own set-up and step: the joints
// each needs, in the order it reports them, with the rest pose kept when one is missing; the fox's and
// the lynx's quick nose; the bear's hind paws that bend toward the lower leg and its head bob on the way
// to a trunk; the hedgehog's and the newt's level walk and the newt's quicker tilt; the marten's own
// gait on the ground; the feet put at their rest offsets after a stand that jumps; the wolverine's lunge
// that sets its feet down before it ends.
#include "TreeGameState.h"
#include "animation/BearWalkAnimator.h"
#include "animation/BeaverWalkAnimator.h"
#include "animation/DeerWalkAnimator.h"
#include "animation/FoxWalkAnimator.h"
#include "animation/HedgehogWalkAnimator.h"
#include "animation/LynxWalkAnimator.h"
#include "animation/MustelidWalkAnimators.h"
#include "animation/SalamanderWalkAnimator.h"
#include "animation/WalkHarness.h"
#include "animation/WildBoarWalkAnimator.h"
#include "animation/WolfWalkAnimator.h"
#include "animation/WolverineWalkAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Process {
namespace {

constexpr float kWalkerStep = 1.0f / 60.0f;

using WalkerSetUp = std::string (*)(Mesh& mesh, const Path& ground);
template <class A> std::string SetUpWalkerOn(Mesh& mesh, const Path& ground) {
    A animator;
    animator.setup(mesh, ground, 500.0f);
    return animator.error;
}
std::string SetUpWalkingDeer(Mesh& mesh, const Path& ground) {
    DeerWalkAnimator animator;
    animator.setup(mesh, ground, 500.0f);
    return animator.error;
}

// Each walker with its mesh, and the joints of that mesh renamed away: the first missing joint of its own
// order is the set-up's error, and a set-up that fails leaves the pose at rest.
TEST(EveryWalkerSetup, EachReportsTheFirstJointItLacksInItsOrderAndAFailureKeepsTheRestPose) {
    struct Case {
        const char* mesh;
        WalkerSetUp setUp;
        std::vector<const char*> renamed;
        const char* error;
    };
    const Case cases[] = {
        {"deer", SetUpWalkingDeer, {}, ""},
        {"deer", SetUpWalkingDeer, {"Ear"}, "Failed to find ear joint"},
        {"bear", SetUpWalkerOn<BearWalkAnimator>, {}, ""},
        {"bear", SetUpWalkerOn<BearWalkAnimator>, {"Body Back"}, "Failed to find body back joint"},
        {"bear", SetUpWalkerOn<BearWalkAnimator>, {"Body Back", "Ear"}, "Failed to find ear joint"},
        {"bear",
         SetUpWalkerOn<BearWalkAnimator>,
         {"Body Back", "Body Center"},
         "Failed to find body center joint"},
        {"lynx", SetUpWalkerOn<LynxWalkAnimator>, {"Tail Mid 2"}, ""},
        {"lynx", SetUpWalkerOn<LynxWalkAnimator>, {"Tail Mid 1"}, "Failed to find tail mid 1 joint"},
        {"wolf", SetUpWalkerOn<WolfWalkAnimator>, {}, ""},
        {"wolf", SetUpWalkerOn<WolfWalkAnimator>, {"Tail Mid"}, "Failed to find tail mid joint"},
        {"wolf", SetUpWalkerOn<WolfWalkAnimator>, {"Neck", "Tail Tip"}, "Failed to find tail tip joint"},
        {"wolverine", SetUpWalkerOn<WolverineWalkAnimator>, {}, ""},
        {"wolverine",
         SetUpWalkerOn<WolverineWalkAnimator>,
         {"Tail Mid 1"},
         "Failed to find tail mid 1 joint"},
        {"wild_boar",
         SetUpWalkerOn<WildBoarWalkAnimator>,
         {"Neck", "Tail Mid 2"},
         "Failed to find tail mid 2 joint"},
        {"wild_boar", SetUpWalkerOn<WildBoarWalkAnimator>, {"Ear"}, "Failed to find ear joint"},
        {"beaver", SetUpWalkerOn<BeaverWalkAnimator>, {}, ""},
        {"beaver",
         SetUpWalkerOn<BeaverWalkAnimator>,
         {"Neck", "Tail Mid 2"},
         "Failed to find tail mid 2 joint"},
        {"badger",
         SetUpWalkerOn<BadgerWalkAnimator>,
         {"Neck", "Tail Base"},
         "Failed to find tail base joint"},
        {"marten", SetUpWalkerOn<MartenWalkAnimator>, {}, ""},
        {"marten", SetUpWalkerOn<MartenWalkAnimator>, {"Tail Mid 2"}, "Failed to find tail mid 2 joint"},
        {"hedgehog", SetUpWalkerOn<HedgehogWalkAnimator>, {"Ear", "Nose"}, ""},
        {"salamander", SetUpWalkerOn<SalamanderWalkAnimator>, {}, ""},
        {"salamander",
         SetUpWalkerOn<SalamanderWalkAnimator>,
         {"Tail Mid 2"},
         "Failed to find tail mid 2 joint"},
        {"salamander",
         SetUpWalkerOn<SalamanderWalkAnimator>,
         {"Tail Mid 2", "Neck"},
         "Failed to find neck joint"},
        {"salamander",
         SetUpWalkerOn<SalamanderWalkAnimator>,
         {"Tail Base", "Body Center"},
         "Failed to find body center joint"},
    };
    // Raised ground, so that a pose stood on it differs from the rest pose at once.
    const Path ground = Testing::FlatGround(300.0f);
    for (const Case& c : cases) {
        std::string renamed;
        for (const char* name : c.renamed)
            renamed += std::string(" ") + name;
        SCOPED_TRACE(std::string(c.mesh) + " without" + renamed);
        Mesh mesh = Testing::LoadAnimalMesh(c.mesh);
        for (const char* name : c.renamed) {
            if (const int32_t i = mesh.jointIndex(name); i != -1)
                mesh.joints[static_cast<size_t>(i)].name = "Renamed";
        }
        EXPECT_EQ(c.setUp(mesh, ground), c.error);
        if (*c.error != '\0') {
            EXPECT_EQ(mesh.pose, mesh.joints) << "a failed set-up leaves the rest pose";
        } else {
            EXPECT_NE(mesh.pose, mesh.joints);
        }
    }
}

// ----- The fox's and the lynx's nose

// Down to a target at three times the deer's pace (6 radians a second, 1.5 at most: about 15 steps, the
// deer's 45), half a second eating (about 30 steps, the deer's 90), up at 5 a second: the fox then walks
// on with the time it had, the lynx rises from its crouch from the start.
TEST(PouncerNose, TheHeadGoesDownEatsAndComesUpAtItsOwnPaceAndThenTheAnimalMovesOn) {
    const Path ground = Testing::FlatGround();
    auto run = [&](WalkAnimator& a, Mesh& mesh, int32_t action) {
        int steps = 0;
        while (a._action == action && steps < 600) {
            a.update(mesh, ground, kWalkerStep);
            ++steps;
        }
        return steps;
    };
    {
        Mesh mesh = Testing::LoadAnimalMesh("fox");
        mesh.scaleUniform(0.5f);
        FoxWalkAnimator fox;
        fox.setup(mesh, ground, 600.0f);
        fox.speed = -140.0f;
        fox.moveHeadToNoseTarget(vec2(0.0f, 5000.0f)); // far below the ground: the head goes all the way
        EXPECT_EQ(fox.action(), FoxAction::MoveHeadToNoseTarget);
        EXPECT_NEAR(run(fox, mesh, static_cast<int32_t>(FoxAction::MoveHeadToNoseTarget)), 15, 1);
        EXPECT_EQ(fox.action(), FoxAction::Eating);
        EXPECT_NEAR(run(fox, mesh, static_cast<int32_t>(FoxAction::Eating)), 30, 1);
        const int raising = run(fox, mesh, static_cast<int32_t>(FoxAction::MoveHeadFromNoseTarget));
        EXPECT_NEAR(static_cast<float>(raising), 15.0f * 6.0f / 5.0f, 1.5f);
        EXPECT_EQ(fox.action(), FoxAction::MoveForwards);
        EXPECT_NEAR(fox._actionT, static_cast<float>(raising) * kWalkerStep, 1e-4f)
            << "the raise's time is kept";
    }
    {
        Mesh mesh = Testing::LoadAnimalMesh("lynx");
        mesh.scaleUniform(0.5f);
        LynxWalkAnimator lynx;
        lynx.setup(mesh, ground, 600.0f);
        lynx.speed = -140.0f;
        lynx.moveHeadToNoseTarget(vec2(0.0f, 5000.0f));
        EXPECT_NEAR(run(lynx, mesh, static_cast<int32_t>(LynxAction::MoveHeadToNoseTarget)), 15, 1);
        EXPECT_NEAR(run(lynx, mesh, static_cast<int32_t>(LynxAction::Eating)), 30, 1);
        run(lynx, mesh, static_cast<int32_t>(LynxAction::MoveHeadFromNoseTarget));
        EXPECT_EQ(lynx.action(), LynxAction::MoveFromCrouch);
        EXPECT_EQ(lynx._actionT, 0.0f);
        run(lynx, mesh, static_cast<int32_t>(LynxAction::MoveFromCrouch));
        EXPECT_EQ(lynx.action(), LynxAction::MoveForwards);
    }
}

// A target with no ground below it is kept with the missed ray's -1 and the walk to it starts; a deer
// leaves such a target alone.
TEST(PouncerNose, ATargetWithNoGroundBelowStartsTheWalkWithAMissedArcLength) {
    const Path ground = Testing::FlatGround(); // from x -1000 to 5000
    Mesh mesh = Testing::LoadAnimalMesh("fox");
    mesh.scaleUniform(0.5f);
    FoxWalkAnimator fox;
    fox.setup(mesh, ground, 600.0f);
    fox.moveNoseToTarget(mesh, ground, vec2(-3000.0f, -20.0f));
    EXPECT_EQ(fox.action(), FoxAction::MoveToNoseTarget);
    EXPECT_EQ(fox._targetNosePathOffset, -1.0f);
    EXPECT_EQ(fox._noseTargetPosition, vec2(-3000.0f, -20.0f));

    Testing::Walker deer("deer", DeerWalkTraits(), ground, 600.0f, 0.55f);
    deer.startWalking(160.0f);
    deer.animator.moveNoseToTarget(deer.mesh, ground, vec2(-3000.0f, -20.0f));
    EXPECT_EQ(deer.animator.action(), DeerAction::MoveForwards);
}

// ----- A stand that jumps

// A stand more than 40 from the old root, with or without a reset, ends with the feet and what hangs
// below them at their rest offsets under the new root, and nothing in the air.
TEST(WalkAnimatorGaitJump, AResetThatJumpsPutsTheFeetAtTheirRestOffsetsUnderTheRoot) {
    const Path ground = Testing::SlopedGround(40.0f);
    Testing::Walker deer("deer", DeerWalkTraits(), ground, 600.0f, 0.55f);
    deer.startWalking(160.0f);
    deer.steps(20);
    ASSERT_FALSE(deer.animator._legMovements.empty());
    WalkAnimator& a = deer.animator;
    a.stepTo(deer.mesh, ground, 1400.0f, true, kWalkerStep);
    EXPECT_TRUE(a._legMovements.empty());
    const vec2 root = deer.mesh.pose[static_cast<size_t>(a._rootJointI)].position;
    for (const int32_t ankle : a._ankleJointIndices) {
        EXPECT_EQ(deer.mesh.pose[static_cast<size_t>(ankle)].position, root + deer.restOffset(ankle));
        for (const int32_t hoof : a._ankleDescendantJoints.at(ankle))
            EXPECT_EQ(deer.mesh.pose[static_cast<size_t>(hoof)].position, root + deer.restOffset(hoof));
    }
}

// ----- The bear

struct BearOnFlatGround {
    Path ground = Testing::FlatGround();
    Mesh mesh;
    BearWalkAnimator a;
    BearOnFlatGround() : mesh(Testing::LoadAnimalMesh("bear")) {
        mesh.scaleUniform(0.6f);
        a.setup(mesh, ground, 1200.0f);
    }
    vec2 posed(int32_t j) const { return mesh.posedPosition(j); }
    vec2 rest(int32_t j) const { return mesh.joints[static_cast<size_t>(j)].position; }
    vec2 restOffset(int32_t j) const { return rest(j) - rest(a._rootJointI); }
};

// A hind paw keeps its rest shape while its ankle stands 40 or more behind (toward -x) its rest spot, and
// lines up with the lower leg from 20 ahead of it; between, it turns from one to the other. A front paw
// always keeps its rest shape.
TEST(BearPaws, AHindPawBendsTowardItsLowerLegAsTheFootComesForward) {
    BearOnFlatGround bear;
    ASSERT_EQ(bear.a.error, "");
    const vec2 root = bear.posed(bear.a._rootJointI);
    for (const size_t slot : {size_t{0}, size_t{2}}) {
        const int32_t ankle = bear.a._ankleJointIndices[slot];
        const int32_t knee = bear.mesh.joints[static_cast<size_t>(ankle)].parentI;
        for (const float ahead : {-60.0f, -40.0f, -10.0f, 20.0f, 45.0f}) {
            SCOPED_TRACE("slot " + std::to_string(slot) + ", " + std::to_string(ahead) + " ahead");
            const vec2 at = root + bear.restOffset(ankle) + vec2(ahead, 0.0f);
            bear.a.placeJoint(bear.mesh, ankle, at);
            const vec2 shin = glm::normalize(bear.posed(ankle) - bear.posed(knee));
            const float k = std::clamp(1.0f - (ahead + 40.0f) / 60.0f, 0.0f, 1.0f);
            const float w = slot < 2 ? 1.0f : k;
            for (const int32_t paw : bear.a._ankleDescendantJoints.at(ankle)) {
                const vec2 v = bear.rest(paw) - bear.rest(ankle);
                const vec2 expected =
                    at + glm::length(v) * glm::normalize((1.0f - w) * shin + w * glm::normalize(v));
                EXPECT_NEAR(bear.posed(paw).x, expected.x, 1e-3f);
                EXPECT_NEAR(bear.posed(paw).y, expected.y, 1e-3f);
                if (w == 1.0f)
                    EXPECT_NEAR(glm::length(bear.posed(paw) - (at + v)), 0.0f, 1e-3f) << "rest shape";
                if (w == 0.0f)
                    EXPECT_NEAR(glm::dot(glm::normalize(bear.posed(paw) - at), shin), 1.0f, 1e-5f)
                        << "in line";
            }
        }
    }
}

// Walking to a trunk behind its back, the bear turns round and bobs its head as it walks: the head leaves
// its rest place beside the neck, which a body stood without a bob keeps.
TEST(BearPaws, TheBearBobsItsHeadOnTheWayToATrunk) {
    BearOnFlatGround bear;
    bear.a.speed = -180.0f;
    bear.a.startMoving();
    for (int i = 0; i < 60; ++i)
        bear.a.update(bear.mesh, bear.ground, kWalkerStep);
    ASSERT_GT(bear.a._bobFactor, 0.1f);
    const vec2 back = bear.posed(bear.a._bodyBackJointI);
    bear.a.moveBackToTarget(bear.mesh, bear.ground, back + vec2(600.0f, 0.0f));
    ASSERT_EQ(bear.a.action(), BearAction::MoveToBackTarget);
    const int32_t neck = bear.a._neckJointI;
    const int32_t head = bear.a._headJointI;
    const float restReach = glm::length(bear.restOffset(head) - bear.restOffset(neck));
    float largestTurn = 0.0f;
    for (int i = 0; i < 60 && bear.a.action() == BearAction::MoveToBackTarget; ++i) {
        bear.a.update(bear.mesh, bear.ground, kWalkerStep);
        const vec2 reach = bear.posed(head) - bear.posed(neck);
        const vec2 rest = bear.restOffset(head) - bear.restOffset(neck);
        const float turn = std::atan2(rest.x * reach.y - rest.y * reach.x, glm::dot(rest, reach));
        largestTurn = std::max(largestTurn, std::abs(turn));
        EXPECT_NEAR(glm::length(reach), restReach, 1e-2f);
    }
    EXPECT_GT(largestTurn, 0.005f) << "the head bobbed";
}

// ----- The small walkers

// With `digY` set the hedgehog and the newt walk level at that height, their stepping feet set down on
// it, and they nod twice as hard.
TEST(SmallWalkers, WithADigHeightTheyWalkLevelThereAndNodTwiceAsHard) {
    const Path ground = Testing::SlopedGround(30.0f);
    struct Case {
        const char* mesh;
        float scale;
        float bobPerE;
        float bobMost;
    };
    const Case cases[] = {{"hedgehog", 0.17f, 0.4615385f, 0.6f}, {"salamander", 0.1f, 0.30769232f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        Mesh mesh = Testing::LoadAnimalMesh(c.mesh);
        mesh.scaleUniform(c.scale);
        mesh.mirrorX();
        HedgehogWalkAnimator hedgehog;
        SalamanderWalkAnimator newt;
        WalkAnimator& a = std::string(c.mesh) == "hedgehog" ? static_cast<WalkAnimator&>(hedgehog) : newt;
        a.setup(mesh, ground, 1000.0f);
        ASSERT_EQ(a.error, "");
        a.speed = 60.0f;
        a.startMoving();
        const float level = mesh.pose[static_cast<size_t>(a._rootJointI)].position.y - 5.0f;
        a.digY = level;
        bool landed = false;
        for (int i = 0; i < 120; ++i) {
            a.update(mesh, ground, kWalkerStep);
            EXPECT_EQ(mesh.pose[static_cast<size_t>(a._rootJointI)].position.y, level);
            for (const auto& [ankle, m] : a._legMovements) {
                (void)ankle;
                if (m.t == kWalkerStep) {
                    EXPECT_EQ(m.endPos.y, level) << "a foot set down on the level line";
                    landed = true;
                }
            }
        }
        EXPECT_TRUE(landed);
        const float size = glm::length(mesh.joints[static_cast<size_t>(a._rootJointI)].position -
                                       mesh.joints[static_cast<size_t>(a._headJointI)].position) *
                           0.0027080788f;
        const float e = std::abs(a._lowPassedSpeed) * (0.0033333334f / size);
        EXPECT_NEAR(a._bobFactor, 2.0f * std::clamp(e * c.bobPerE, 0.0f, c.bobMost), 1e-5f);
        EXPECT_GT(a._bobFactor, 0.0f);
    }
}

// On an even slope the body's tilt moves toward the slope by 2 % a step for the hedgehog, as the deer's,
// and by 6 % for the newt.
TEST(SmallWalkers, TheNewtTiltsToTheSlopeQuickerThanTheHedgehog) {
    const Path ground = Testing::SlopedGround(30.0f);
    const float slope = std::atan2(30.0f, 200.0f);
    for (const bool isNewt : {false, true}) {
        SCOPED_TRACE(isNewt ? "salamander" : "hedgehog");
        Mesh mesh = Testing::LoadAnimalMesh(isNewt ? "salamander" : "hedgehog");
        mesh.scaleUniform(isNewt ? 0.1f : 0.17f);
        HedgehogWalkAnimator hedgehog;
        SalamanderWalkAnimator newt;
        WalkAnimator& a = isNewt ? static_cast<WalkAnimator&>(newt) : hedgehog;
        a.setup(mesh, ground, 1500.0f);
        a._lowPassedBodyRotation = 0.0f;
        a.stepTo(mesh, ground, a._pathOffset, false, kWalkerStep);
        EXPECT_NEAR(a._lowPassedBodyRotation, (isNewt ? 0.06f : 0.02f) * slope, 1e-5f);
    }
}

// ----- The marten's own gait

// The marten's set-up and its walk on the ground go through its own gait: each stand keeps the path's
// direction and its normal and counts the scrabbling time.
TEST(MartenGait, ItsSetUpAndGroundWalkKeepThePathsDirectionAndCountTheScrabblingTime) {
    const Path ground = Testing::SlopedGround(25.0f);
    Mesh mesh = Testing::LoadAnimalMesh("marten");
    mesh.scaleUniform(0.17f);
    MartenWalkAnimator a;
    a.setup(mesh, ground, 1500.0f);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a._footAnimationT, kWalkerStep);
    EXPECT_EQ(a.pathForward, ground.directionAtDistance(1500.0f));
    EXPECT_EQ(a.pathUp, vec2(a.pathForward.y, -a.pathForward.x));
    a.speed = 110.0f;
    a.startMoving();
    for (int i = 0; i < 30; ++i)
        a.update(mesh, ground, kWalkerStep);
    EXPECT_NEAR(a._footAnimationT, 31.0f * kWalkerStep, 1e-5f);
    EXPECT_EQ(a.pathForward, ground.directionAtDistance(a._pathOffset));
    EXPECT_GT(a.pathForward.y, 0.1f) << "down the slope";
    // In deep water the normal is the level's.
    a.waterSurfaceY = mesh.pose[static_cast<size_t>(a._rootJointI)].position.y - 100.0f;
    a.update(mesh, ground, kWalkerStep);
    EXPECT_EQ(a.pathUp, vec2(0.0f, -1.0f));
    EXPECT_EQ(a.pathForward, ground.directionAtDistance(a._pathOffset));
}

// ----- The wolverine's lunge

// The shipped lunge is long enough for its feet to go down before it ends: from the moment its frame
// count times the time into it reaches 37 every foot stands on the ground, and when it ends the
// wolverine stands where the lunge carried it, forward of where it began.
TEST(WolverineLunge, TheShippedLungeSetsItsFeetOnTheGroundBeforeItEnds) {
    const Path ground = Testing::FlatGround(100.0f);
    Mesh mesh = Testing::LoadAnimalMesh("wolverine");
    mesh.scaleUniform(0.45f);
    WolverineWalkAnimator a;
    a.setup(mesh, ground, 1500.0f);
    ASSERT_EQ(a.error, "");
    a.speed = -200.0f;
    a.startMoving();
    for (int i = 0; i < 30; ++i)
        a.update(mesh, ground, kWalkerStep);
    ASSERT_FALSE(mesh.animations.empty());
    const float frames = static_cast<float>(mesh.animations.front().durationInFrames);
    const float startX = mesh.pose[static_cast<size_t>(a._rootJointI)].position.x;
    TreeGameState state;
    a.setAction(WolverineAction::Attack, state);
    int feetDown = 0;
    for (int i = 0; i < 600 && a.action() == WolverineAction::Attack; ++i) {
        a.update(mesh, ground, kWalkerStep);
        if (a.action() == WolverineAction::Attack && frames * a._actionT >= 37.0f) {
            ++feetDown;
            for (const int32_t ankle : a._ankleJointIndices)
                EXPECT_NEAR(mesh.posedPosition(ankle).y, 100.0f, 1e-3f);
        }
    }
    EXPECT_EQ(a.action(), WolverineAction::MoveForwards);
    EXPECT_GE(feetDown, 3);
    EXPECT_LT(mesh.pose[static_cast<size_t>(a._rootJointI)].position.x, startX - 20.0f) << "it lunged west";
}

} // namespace
} // namespace Process
