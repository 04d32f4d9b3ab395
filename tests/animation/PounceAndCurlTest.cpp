// The fox's and the hedgehog's walkers: the joints each needs, in the order their set-up reports them;
// the fox's crouch, jump and single put-down ending on its feet; the hedgehog's curl forwards, held and
// backwards, and a curl on a mesh without the animation ending at once.
#include "TestFiles.h"
#include "animation/FoxWalkAnimator.h"
#include "animation/HedgehogWalkAnimator.h"
#include "animation/WalkHarness.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

// Every update in these tests advances by this one step, so a step count times kStep is elapsed
// seconds, and the time tolerances are multiples of it.
constexpr float kStep = 1.0f / 60.0f;

TEST(PounceAndCurlSetup, EachWalkerReportsTheFirstJointItLacksInItsOwnOrder) {
    struct Case {
        const char* mesh;
        const char* what;
        // An empty list leaves the mesh whole; an empty error means the set-up must succeed.
        std::vector<const char*> renamed;
        const char* error;
    };
    const Case cases[] = {
        {"fox", "whole", {}, ""},
        {"fox", "no second middle tail joint", {"Tail Mid 2"}, "Failed to find tail mid 2 joint"},
        {"fox",
         "the tail is looked for before the neck",
         {"Neck", "Tail Base"},
         "Failed to find tail base joint"},
        {"fox", "no tail tip", {"Tail Tip"}, "Failed to find tail tip joint"},
        {"hedgehog", "whole", {}, ""},
        {"hedgehog", "needs no tail", {"Tail Base", "Tail Mid 2"}, ""},
        {"hedgehog", "no neck", {"Neck"}, "Failed to find neck joint"},
    };
    const Path ground = Testing::FlatGround();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mesh) + ": " + c.what);
        // Loaded anew for each case, because the renaming below changes the mesh.
        Mesh mesh = Testing::LoadAnimalMesh(c.mesh);
        // Renaming hides a joint from a lookup by name but keeps the joint count and the other
        // indices. Each name must exist in the loaded mesh, since its index is used straight as a
        // subscript.
        for (const char* name : c.renamed)
            mesh.joints[mesh.jointIndex(name)].name = "Renamed";
        if (std::string(c.mesh) == "fox") {
            FoxWalkAnimator a;
            a.setup(mesh, ground, 500.0f);
            EXPECT_EQ(a.error, c.error);
        } else {
            HedgehogWalkAnimator a;
            a.setup(mesh, ground, 500.0f);
            EXPECT_EQ(a.error, c.error);
        }
    }
}

TEST(FoxPounce, CrouchesJumpsIsPutDownOnceAndWalksOnStandingOnTheGround) {
    const Path ground = Testing::FlatGround();
    Mesh mesh = Testing::LoadAnimalMesh("fox");
    mesh.scaleUniform(0.55f);
    FoxWalkAnimator a;
    a.setup(mesh, ground, 1000.0f);
    ASSERT_EQ(a.error, "");
    // A negative speed walks towards smaller x, so the leap is checked below as a drop in x.
    a.speed = -140.0f;
    // Half a second of walking comes first, so that the reference height and x are taken from a
    // fox already under way.
    for (int i = 0; i < 30; ++i)
        a.update(mesh, ground, kStep);
    const float rootY = mesh.pose[a._rootJointI].position.y;
    const float startX = mesh.pose[a._rootJointI].position.x;

    a.setAction(FoxAction::MoveToCrouch);
    const float crouch = AnimationSeconds(mesh, 0);
    const float jump = AnimationSeconds(mesh, 1);
    int crouchSteps = 0;
    // The cap of 200 steps, about 3.3 seconds, ends the loop if the action does not change; the
    // assertion on Jumping then fails instead of the test hanging.
    while (a.action() == FoxAction::MoveToCrouch && crouchSteps < 200) {
        a.update(mesh, ground, kStep);
        ++crouchSteps;
    }
    EXPECT_NEAR(static_cast<float>(crouchSteps) * kStep, crouch, kStep * 1.5f);
    ASSERT_EQ(a.action(), FoxAction::Jumping);
    EXPECT_EQ(a._actionT, 0.0f);

    int putDowns = 0;
    float putDownAt = 0.0f;
    int jumpSteps = 0;
    while (a.action() == FoxAction::Jumping && jumpSteps < 200) {
        const bool landedBefore = a._jumpHasLanded;
        // Read before the update, so a put-down is dated by the time the jump had reached when
        // that step began.
        const float t = a._actionT;
        a.update(mesh, ground, kStep);
        if (!landedBefore && a._jumpHasLanded) {
            ++putDowns;
            putDownAt = t;
        }
        ++jumpSteps;
    }
    EXPECT_EQ(putDowns, 1);
    EXPECT_GT(putDownAt, FoxWalkAnimator::kJumpPutDownT);
    // The put-down falls in the first step that begins past the mark. The step before began at or
    // below it, so the time can exceed the mark by one kStep at most; the extra hundredth leaves
    // room for float rounding.
    EXPECT_LT(putDownAt, FoxWalkAnimator::kJumpPutDownT + kStep * 1.01f);
    EXPECT_EQ(a.action(), FoxAction::MoveForwards);
    EXPECT_GE(a._actionT, jump) << "the jump's last time is kept";
    EXPECT_LT(mesh.pose[a._rootJointI].position.x, startX - 20.0f) << "it leapt forwards (west)";
    EXPECT_NEAR(mesh.pose[a._rootJointI].position.y, rootY, 15.0f) << "back on its feet";
}

TEST(HedgehogCurl, RollsUpHoldsAndUnrollsFromTheSamePlaceAndAMeshWithoutTheCurlEndsItAtOnce) {
    const Path ground = Testing::FlatGround();
    Mesh mesh = Testing::LoadAnimalMesh("hedgehog");
    mesh.scaleUniform(0.17f);
    HedgehogWalkAnimator a;
    a.setup(mesh, ground, 1000.0f);
    ASSERT_EQ(a.error, "");
    a.speed = 60.0f;
    const float duration = AnimationSeconds(mesh, 0);
    ASSERT_GT(duration, 0.0f);

    a.setAction(HedgehogAction::EnterCurl);
    const float offset = a._pathOffset;
    int steps = 0;
    while (a.action() == HedgehogAction::EnterCurl && steps < 600) {
        a.update(mesh, ground, kStep);
        ++steps;
    }
    ASSERT_EQ(a.action(), HedgehogAction::Curled);
    EXPECT_FLOAT_EQ(a._actionT, kStep) << "the first curled step starts one step in";
    // The last counted step already ran as Curled, which is why the action time stands at kStep,
    // so it is taken off before comparing with the animation's length.
    EXPECT_NEAR(static_cast<float>(steps - 1) * kStep, duration, kStep * 1.5f);
    for (int i = 0; i < 30; ++i)
        a.update(mesh, ground, kStep);
    EXPECT_EQ(a.action(), HedgehogAction::Curled) << "only the hedgehog itself ends the curl";

    a.setAction(HedgehogAction::ExitCurl);
    for (steps = 0; a.action() == HedgehogAction::ExitCurl && steps < 600; ++steps)
        a.update(mesh, ground, kStep);
    EXPECT_EQ(a.action(), HedgehogAction::MoveForwards);
    EXPECT_FLOAT_EQ(a._pathOffset, offset) << "it did not move while rolled up";
    a.update(mesh, ground, kStep);
    EXPECT_GT(a._pathOffset, offset) << "and walks on";

    Mesh bare = Testing::LoadAnimalMesh("hedgehog");
    // With no animation there is no length to play, so a single update must carry each of the two
    // curl actions to its end.
    bare.animations.clear();
    HedgehogWalkAnimator b;
    b.setup(bare, ground, 1000.0f);
    b.setAction(HedgehogAction::EnterCurl);
    b.update(bare, ground, kStep);
    EXPECT_EQ(b.action(), HedgehogAction::Curled);
    b.setAction(HedgehogAction::ExitCurl);
    b.update(bare, ground, kStep);
    EXPECT_EQ(b.action(), HedgehogAction::MoveForwards);
}

} // namespace
} // namespace Process
