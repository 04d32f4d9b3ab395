// The walk animator on our deer, reindeer and moose meshes: set-up, the joint-tree rules, the gait
// on flat and sloped ground, swimming, jumps, the nose-target actions and the loop wrap.
#include "animation/DeerWalkAnimator.h"

#include "animation/BearWalkAnimator.h"
#include "animation/BeaverWalkAnimator.h"
#include "animation/FoxWalkAnimator.h"
#include "animation/HedgehogWalkAnimator.h"
#include "animation/LynxWalkAnimator.h"
#include "animation/MustelidWalkAnimators.h"
#include "animation/PivotRotation.h"
#include "animation/SalamanderWalkAnimator.h"
#include "animation/WalkHarness.h"
#include "animation/WildBoarWalkAnimator.h"
#include "animation/WolverineWalkAnimator.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Process {
namespace {

using Testing::FlatGround;
using Testing::GroundPath;
using Testing::SlopedGround;
using Testing::Walker;

constexpr float kDt = 1.0f / 60.0f;

struct Family {
    const char* mesh;
    const WalkTraits& (*traits)();
    float scale;
};
const Family kFamily[] = {{"deer", DeerWalkTraits, 0.55f},
                          {"reindeer", ReindeerWalkTraits, 0.4f},
                          {"moose", MooseWalkTraits, 0.62f}};

int32_t JointIndex(const Mesh& mesh, const char* name) {
    return mesh.jointIndex(name);
}

// ----- Set-up

TEST(WalkAnimatorSetup, FindsTheJointsAndStandsOnTheGround) {
    const Path ground = FlatGround(50.0f);
    Walker deer("deer", DeerWalkTraits(), ground, 1000.0f, 0.55f);
    const DeerWalkAnimator& a = static_cast<const DeerWalkAnimator&>(deer.animator);
    const Mesh& m = deer.mesh;
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a._rootJointI, JointIndex(m, "Root"));
    EXPECT_EQ(a._headJointI, JointIndex(m, "Head"));
    EXPECT_EQ(a._noseJointI, JointIndex(m, "Nose"));
    EXPECT_EQ(a._ankleJointIndices,
              (std::vector<int32_t>{JointIndex(m, "Front Left Ankle"), JointIndex(m, "Front Right Ankle"),
                                    JointIndex(m, "Back Left Ankle"), JointIndex(m, "Back Right Ankle")}));
    // Ankles, knees and the toes below the ankles, nothing else.
    std::set<int32_t> expected;
    for (const char* leg : {"Front Left", "Front Right", "Back Left", "Back Right"}) {
        for (const char* part : {" Knee", " Ankle", " Toe"})
            expected.insert(JointIndex(m, (std::string(leg) + part).c_str()));
        const int32_t ankle = JointIndex(m, (std::string(leg) + " Ankle").c_str());
        EXPECT_EQ(a._ankleDescendantJoints.at(ankle),
                  (std::unordered_set<int32_t>{JointIndex(m, (std::string(leg) + " Toe").c_str())}));
    }
    EXPECT_EQ(std::set<int32_t>(a._kneeDescendantJointIndices.begin(), a._kneeDescendantJointIndices.end()),
              expected);
    // Standing at the offset with its hooves on the ground and nothing in the air.
    EXPECT_EQ(deer.root(), ground.pointAtDistance(1000.0f));
    EXPECT_TRUE(a._legMovements.empty());
    for (const int32_t ankle : a._ankleJointIndices)
        EXPECT_NEAR(deer.joint(ankle).y, 50.0f + deer.restOffset(ankle).y, 1e-3f);
    EXPECT_FLOAT_EQ(a.stepDuration, 0.35f); // standing still
    EXPECT_FLOAT_EQ(a._bobFactor, 0.0f);
    EXPECT_EQ(a.facingDirection(m), 1.0f);
}

// Each case breaks the deer mesh in one way; the first failure in set-up order is reported.
TEST(WalkAnimatorSetup, ReportsTheFirstMissingPieceInOrder) {
    struct Case {
        const char* what;
        void (*breakMesh)(Mesh&);
        const char* error;
    };
    const Case cases[] = {
        {"ankle hung on the root, head missing too",
         [](Mesh& m) {
             m.joints[m.jointIndex("Head")].name = "Skull";
             m.joints[m.jointIndex("Back Right Ankle")].parentI = m.jointIndex("Root");
         },
         "Ankle joint doesn't have knee and leg root ancestor joints"},
        {"no root", [](Mesh& m) { m.joints[0].parentI = 0; }, "Failed to find root joint"},
        {"no head", [](Mesh& m) { m.joints[m.jointIndex("Head")].name = "Skull"; },
         "Failed to find head joint"},
        {"a root named Head is no head",
         [](Mesh& m) {
             m.joints[m.jointIndex("Head")].name = "Skull";
             m.joints[0].name = "Head";
         },
         "Failed to find head joint"},
        {"no neck", [](Mesh& m) { m.joints[m.jointIndex("Neck")].name = "Throat"; },
         "Failed to find neck joint"},
        {"no ear, no nose",
         [](Mesh& m) {
             m.joints[m.jointIndex("Ear")].name = "Horn";
             m.joints[m.jointIndex("Nose")].name = "Snout";
         },
         "Failed to find ear joint"},
        {"no nose", [](Mesh& m) { m.joints[m.jointIndex("Nose")].name = "Snout"; },
         "Failed to find nose joint"},
        {"no body centre", [](Mesh& m) { m.joints[m.jointIndex("Body Center")].name = "Chest"; },
         "Failed to find body center joint"},
        {"no back left ankle", [](Mesh& m) { m.joints[m.jointIndex("Back Left Ankle")].name = "Fetlock"; },
         "Failed to find an ankle joint"},
    };
    const Path ground = FlatGround();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh = Testing::LoadAnimalMesh("deer");
        c.breakMesh(mesh);
        DeerWalkAnimator a;
        a.setup(mesh, ground, 500.0f);
        EXPECT_EQ(a.error, c.error);
        // A failed set-up leaves the rest pose, and the animator never moves it.
        EXPECT_EQ(mesh.pose, mesh.joints);
        a.startMoving();
        const DeerWalkAnimator before = a;
        for (int i = 0; i < 5; ++i)
            a.update(mesh, ground, kDt);
        EXPECT_EQ(mesh.pose, mesh.joints);
        EXPECT_EQ(a._pathOffset, before._pathOffset);
        EXPECT_EQ(a._legMovements, before._legMovements);
    }
}

TEST(WalkAnimatorSetup, TheLaterOfTwoRootsIsTheRoot) {
    Mesh mesh = Testing::LoadAnimalMesh("deer");
    mesh.joints.push_back(Joint{"Shadow", vec2(0.0f, 0.0f), -1});
    mesh.pose = mesh.joints;
    DeerWalkAnimator a;
    a.setup(mesh, FlatGround(), 500.0f);
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a._rootJointI, static_cast<int32_t>(mesh.joints.size()) - 1);
}

// The first joint whose pose differs between two meshes, or "" when every joint agrees.
std::string FirstPoseDifference(const Mesh& a, const Mesh& b) {
    if (a.pose.size() != b.pose.size()) return "the poses hold different numbers of joints";
    for (size_t j = 0; j < a.pose.size(); ++j) {
        if (a.pose[j] == b.pose[j]) continue;
        const vec2 p = a.pose[j].position, q = b.pose[j].position;
        return a.pose[j].name + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") against (" +
               std::to_string(q.x) + ", " + std::to_string(q.y) + ")";
    }
    return "";
}

// The bear's mesh has an ear the newt's lacks, so every leg joint of the newt's lies one index lower: an
// animator that kept anything of the bear named the bear's hooves and feet in the air on the newt.
TEST(WalkAnimatorSetup, ASecondSetUpOnAnotherMeshIsAFreshOne) {
    const Path ground = FlatGround();
    Mesh bear = Testing::LoadAnimalMesh("bear");
    SalamanderWalkAnimator reused;
    reused.setup(bear, ground, 500.0f);
    ASSERT_EQ(reused.error, "");
    // A walker steps the feet trailing behind the way it faces: it walks forwards.
    reused.speed = reused.facingDirection(bear) * 150.0f;
    reused.startMoving();
    for (int i = 0; i < 240 && (i < 12 || reused._legMovements.empty()); ++i)
        reused.update(bear, ground, kDt);
    ASSERT_FALSE(reused._legMovements.empty()); // set up again mid-stride

    Mesh newt = Testing::LoadAnimalMesh("salamander");
    Mesh freshNewt = newt;
    reused.setup(newt, ground, 700.0f);
    SalamanderWalkAnimator fresh;
    fresh.setup(freshNewt, ground, 700.0f);
    EXPECT_EQ(reused._ankleDescendantJoints.size(), 4u);
    EXPECT_EQ(reused.checkAgainstMesh(newt), "");
    Testing::ExpectSameAnimator(reused, fresh);
    for (size_t k = 0; k < kTailJointNames.size(); ++k)
        EXPECT_EQ(reused.tailJoint(k), fresh.tailJoint(k)) << k;
    EXPECT_EQ(FirstPoseDifference(newt, freshNewt), "");

    // And it walks on as the fresh one does, step for step.
    for (SalamanderWalkAnimator* a : {&reused, &fresh}) {
        a->speed = a->facingDirection(newt) * 150.0f;
        a->startMoving();
    }
    for (int i = 0; i < 90; ++i) {
        reused.update(newt, ground, kDt);
        fresh.update(freshNewt, ground, kDt);
    }
    Testing::ExpectSameAnimator(reused, fresh);
    EXPECT_EQ(FirstPoseDifference(newt, freshNewt), "");
}

// ----- Joint-tree rules

TEST(WalkAnimatorJoints, SubtreeOperationsLeaveTheLowerLegsToTheGait) {
    const Path ground = FlatGround();
    Walker deer("deer", DeerWalkTraits(), ground, 1000.0f, 0.55f);
    WalkAnimator& a = deer.animator;
    Mesh& m = deer.mesh;
    const std::vector<Joint> before = m.pose;
    a.rotateJointSubtree(m, a._bodyCenterJointI, 0.3f);
    for (const int32_t i : a._kneeDescendantJointIndices)
        EXPECT_EQ(m.pose[i].position, before[i].position) << m.joints[i].name;
    const int32_t shoulder = JointIndex(m, "Front Left Shoulder");
    EXPECT_GT(glm::length(m.pose[shoulder].position - before[shoulder].position), 1.0f);

    // Back to the rest shape around the posed root, whatever came before.
    a.translateJointSubtree(m, a._neckJointI, vec2(13.0f, -7.0f));
    a.rotateJointSubtreeRelativeToRoot(m, a._bodyCenterJointI, 0.0f);
    for (size_t i = 0; i < m.pose.size(); ++i) {
        if (a._kneeDescendantJointIndices.count(static_cast<int32_t>(i))) continue;
        const vec2 rest = m.joints[i].position - m.joints[a._rootJointI].position + deer.root();
        EXPECT_NEAR(m.pose[i].position.x, rest.x, 1e-3f) << m.joints[i].name;
        EXPECT_NEAR(m.pose[i].position.y, rest.y, 1e-3f) << m.joints[i].name;
    }
    // The root is never moved by a subtree operation.
    const vec2 root = deer.root();
    a.translateJointSubtree(m, a._rootJointI, vec2(50.0f));
    a.rotateJointSubtree(m, a._rootJointI, 1.0f);
    EXPECT_EQ(deer.root(), root);

    // placeJoint carries the hoof at its rest offset and re-solves the knee within the bone lengths.
    const int32_t ankle = a._ankleJointIndices[0];
    const int32_t toe = JointIndex(m, "Front Left Toe");
    a.placeJoint(m, ankle, deer.joint(ankle) + vec2(20.0f, -15.0f));
    const vec2 hoof =
        deer.joint(toe) - deer.joint(ankle) - (m.joints[toe].position - m.joints[ankle].position);
    EXPECT_LT(glm::length(hoof), 1e-4f);
    const IKHandle& leg = m.ikHandles[m.ikHandleIndexWithTip(ankle)];
    EXPECT_NEAR(glm::length(deer.joint(leg.midJointI) - deer.joint(leg.rootJointI)), leg.rootToMidLength,
                0.05f);
}

// The subtree operations decide in one pass which joints hang below the moved one. A hand-built tree
// whose children come before their parents, with a parent loop beside it, must move exactly the joints
// whose parent chain meets the moved joint, less the lower-leg joints.
TEST(WalkAnimatorJoints, SubtreeOperationsMoveTheDescendantsWhateverTheJointOrder) {
    // 0 <- 5 <- 3 <- 1, 5 <- 2, 0 <- 4 <- 6, and 7 <-> 8 (a loop the mesh reader would refuse).
    const std::vector<int32_t> parents = {-1, 3, 5, 5, 0, 0, 4, 8, 7};
    Mesh m;
    for (size_t i = 0; i < parents.size(); ++i)
        m.joints.push_back({"J" + std::to_string(i), vec2(10.0f * i, 5.0f * i), parents[i]});
    WalkAnimator a(DeerWalkTraits());
    a._kneeDescendantJointIndices = {1};
    const std::map<int32_t, std::set<int32_t>> moved = {{1, {}},        {2, {2}}, {3, {3}},    {4, {4, 6}},
                                                        {5, {2, 3, 5}}, {6, {6}}, {7, {7, 8}}, {8, {7, 8}}};
    for (const auto& [joint, expected] : moved) {
        m.pose = m.joints;
        a.translateJointSubtree(m, joint, vec2(1.0f, 2.0f));
        std::set<int32_t> actual;
        for (int32_t i = 0; i < static_cast<int32_t>(m.pose.size()); ++i)
            if (m.pose[i].position != m.joints[i].position) actual.insert(i);
        EXPECT_EQ(actual, expected) << "translating joint " << joint;

        m.pose = m.joints;
        a.rotateJointSubtree(m, joint, 0.5f);
        actual.clear();
        for (int32_t i = 0; i < static_cast<int32_t>(m.pose.size()); ++i)
            if (glm::length(m.pose[i].position - m.joints[i].position) > 1e-4f) actual.insert(i);
        // A joint on the pivot itself stays put under a turn.
        std::set<int32_t> turned;
        for (const int32_t i : expected)
            if (m.joints[i].position != m.joints[static_cast<size_t>(parents[joint])].position)
                turned.insert(i);
        EXPECT_EQ(actual, turned) << "turning joint " << joint;
    }
}

// The operations keep the joints they move from one call to the next; a changed lower-leg set, or a
// mesh of another shape handed to the same animator, is followed at once.
TEST(WalkAnimatorJoints, SubtreeOperationsFollowAChangedLowerLegSetOrMesh) {
    auto build = [](const std::vector<int32_t>& parents) {
        Mesh mesh;
        for (size_t i = 0; i < parents.size(); ++i)
            mesh.joints.push_back({"J" + std::to_string(i), vec2(10.0f * i, 5.0f * i), parents[i]});
        return mesh;
    };
    auto moved = [](WalkAnimator& a, Mesh& m, int32_t joint) {
        m.pose = m.joints;
        a.translateJointSubtree(m, joint, vec2(1.0f, 2.0f));
        std::set<int32_t> actual;
        for (int32_t i = 0; i < static_cast<int32_t>(m.pose.size()); ++i)
            if (m.pose[i].position != m.joints[i].position) actual.insert(i);
        return actual;
    };
    Mesh first = build({-1, 0, 1, 1});
    WalkAnimator a(DeerWalkTraits());
    EXPECT_EQ(moved(a, first, 1), (std::set<int32_t>{1, 2, 3}));
    a._kneeDescendantJointIndices = {3};
    EXPECT_EQ(moved(a, first, 1), (std::set<int32_t>{1, 2}));
    Mesh second = build({-1, 0, 0, 1});
    EXPECT_EQ(moved(a, second, 1), (std::set<int32_t>{1}));
    EXPECT_EQ(moved(a, second, 2), (std::set<int32_t>{2}));
    EXPECT_EQ(moved(a, first, 1), (std::set<int32_t>{1, 2}));
}

// The kept subtree lists against the chain walk that defines them, over trees whose joints come after
// their parents (the shape the lists work out by bits): a small tree, one of 64 joints (all the bits),
// one of 65 (past them), a second root, and a pose shorter than the rest list.
TEST(WalkAnimatorJoints, SubtreeListsAreTheJointsWhoseChainMeetsTheMovedOne) {
    struct Tree {
        int32_t joints;
        int32_t secondRoot; // -1: none
        int32_t posed;      // the pose's length
    };
    const Tree trees[] = {{6, -1, 6}, {64, -1, 64}, {65, -1, 65}, {40, 17, 40}, {64, 30, 61}};
    for (const Tree& tree : trees) {
        Mesh m;
        for (int32_t i = 0; i < tree.joints; ++i) {
            const int32_t parent = i == 0 || i == tree.secondRoot ? -1 : (i * 7 + 3) % i;
            m.joints.push_back({"J" + std::to_string(i), vec2(3.0f * i, -2.0f * i), parent});
        }
        WalkAnimator a(DeerWalkTraits());
        a._kneeDescendantJointIndices = {2, tree.joints - 1, tree.joints / 2 + 1};
        for (int32_t joint = 0; joint < tree.joints; ++joint) {
            m.pose.assign(m.joints.begin(), m.joints.begin() + tree.posed);
            a.translateJointSubtree(m, joint, vec2(1.0f, 2.0f));
            std::set<int32_t> actual, expected;
            for (int32_t i = 0; i < tree.posed; ++i) {
                if (m.pose[i].position != m.joints[i].position) actual.insert(i);
                if (m.joints[joint].parentI != -1 && WalkAnimator::isJointDescendant(m, i, joint) &&
                    !a._kneeDescendantJointIndices.count(i))
                    expected.insert(i);
            }
            EXPECT_EQ(actual, expected) << tree.joints << " joints, moving joint " << joint;
        }
    }
}

// A walking step carries every joint that is neither a lower leg nor under the body centre by the
// root's own move: joints hanging from the root beside the body centre, in meshes of up to 64 joints
// and past that.
TEST(WalkAnimatorGait, AStepCarriesTheJointsBesideTheBodyCentreWithTheRoot) {
    const Path ground = FlatGround();
    for (const int32_t extra : {1, 37, 38}) {
        Mesh m = Testing::LoadAnimalMesh("deer");
        m.scaleUniform(0.55f);
        m.mirrorX();
        const int32_t root = m.rootJointIndex();
        const int32_t first = static_cast<int32_t>(m.joints.size());
        for (int32_t k = 0; k < extra; ++k) {
            // Every other one hangs from the one before it.
            const int32_t parent = k % 2 == 0 ? root : first + k - 1;
            m.joints.push_back(
                {"Extra " + std::to_string(k), m.joints[root].position + vec2(k, -30.0f), parent});
        }
        DeerFamilyWalkAnimator a(DeerWalkTraits());
        a.setup(m, ground, 800.0f);
        ASSERT_EQ(a.error, "");
        a.speed = 160.0f;
        a.startMoving();
        for (int step = 0; step < 20; ++step) {
            const vec2 oldRoot = m.pose[root].position;
            const std::vector<Joint> before = m.pose;
            a.update(m, ground, kDt);
            const vec2 carry = m.pose[root].position - oldRoot;
            ASSERT_GT(glm::length(carry), 0.0f);
            for (int32_t i = first; i < first + extra; ++i)
                ASSERT_EQ(m.pose[i].position, before[i].position + carry)
                    << m.joints.size() << " joints, step " << step << ", joint " << i;
        }
    }
}

// A step checks its kept subtree lists against the mesh once and trusts them while it runs; the trust
// ends with the step, so a rest list replaced between steps is followed by the next turn.
TEST(WalkAnimatorJoints, AStepTrustsItsKeptListsOnlyWhileItRuns) {
    const Path ground = FlatGround();
    Walker w("deer", DeerWalkTraits(), ground, 800.0f, 0.55f);
    w.startWalking(160.0f);
    w.steps(3);
    const int32_t head = w.animator._headJointI;
    const int32_t neck = w.animator._neckJointI;
    ASSERT_TRUE(WalkAnimator::isJointDescendant(w.mesh, head, neck));
    // The head hangs from the root instead, in a new list: the neck's turn no longer carries it.
    std::vector<Joint> joints = w.mesh.joints;
    joints[static_cast<size_t>(head)].parentI = w.animator._rootJointI;
    w.mesh.joints = std::move(joints);
    const vec2 before = w.joint(head);
    w.animator.rotateJointSubtree(w.mesh, neck, 0.3f);
    EXPECT_EQ(w.joint(head), before);
}

// A run of subtree turns in one call gives the pose, bit for bit, that the same turns one after the
// other give: nested subtrees whose pivots the earlier turns move, a joint turned twice, a root's turn
// that does nothing, and the head bob's own run.
TEST(WalkAnimatorJoints, ARunOfTurnsIsEachTurnInOrder) {
    const Path ground = FlatGround();
    Walker w("deer", DeerWalkTraits(), ground, 800.0f, 0.55f);
    w.startWalking(160.0f);
    w.steps(5);
    w.mesh.solveDueLegs();
    const WalkAnimator& a = w.animator;
    using Turn = WalkAnimator::SubtreeTurn;
    const std::vector<std::vector<Turn>> runs = {
        {{a._neckJointI, 0.04f}, {a._headJointI, -0.03f}, {a._earJointI, 0.06f}, {a._noseJointI, 0.02f}},
        {{a._noseJointI, 0.5f}, {a._neckJointI, -1.25f}, {a._noseJointI, 0.5f}},
        {{a._rootJointI, 1.0f},
         {a._bodyCenterJointI, 0.1f},
         {JointIndex(w.mesh, "Tail Base"), -0.2f},
         {a._headJointI, 3.0f}},
        {}};
    auto bits = [](const std::vector<Joint>& pose) {
        std::vector<uint64_t> out;
        for (const Joint& j : pose)
            out.push_back(std::bit_cast<uint64_t>(j.position));
        return out;
    };
    for (const std::vector<Turn>& run : runs) {
        Mesh one = w.mesh;
        Mesh all = w.mesh;
        for (const Turn& t : run)
            a.rotateJointSubtree(one, t.joint, t.angle);
        a.rotateJointSubtrees(all, run);
        EXPECT_EQ(bits(all.pose), bits(one.pose)) << run.size() << " turns";
    }
}

// The head bob and the sways leave their turns due with what each angle is worked out from. Made, they
// must be, bit for bit, the turns made at once with the angles the step worked out before anything
// waited: the deer's bob, one with its neck held level on a slope first, one without a head turn, three
// bobs in a row (the third finds the mesh's list full and makes the others first), and the fox's tail
// wave.
TEST(WalkAnimatorJoints, TurnsLeftDueAreTheTurnsMadeAtOnce) {
    const Path ground = SlopedGround(40.0f);
    using Turn = WalkAnimator::SubtreeTurn;
    auto bob = [](const WalkAnimator& a, const Mesh& m, const HeadBob& b) {
        const float phase = a.stridePhase(m);
        const float f = a._bobFactor;
        const float s = std::sin(phase + 0.5f);
        std::vector<Turn> turns;
        if (b.levelNeck) turns.push_back({a._neckJointI, -a._lowPassedBodyRotation});
        // A joint without an amplitude is not turned.
        if (b.neck != 0.0f) turns.push_back({a._neckJointI, std::sin(phase) * f * b.neck});
        if (b.head != 0.0f) turns.push_back({a._headJointI, s * f * b.head});
        if (b.ear != 0.0f) turns.push_back({a._earJointI, s * f * b.ear});
        if (b.nose != 0.0f) turns.push_back({a._noseJointI, std::sin(phase + 1.0f) * f * b.nose});
        return turns;
    };
    constexpr HeadBob kLevelBob{0.06f, 0.045f, 0.09f, 0.09f, true};
    constexpr HeadBob kStillHeadBob{0.04f, 0.0f, 0.06f, 0.03f};
    struct Case {
        const char* name;
        const char* mesh;
        const WalkTraits& (*traits)();
        std::function<void(WalkAnimator&, Mesh&)> leave;
        std::function<std::vector<Turn>(const WalkAnimator&, const Mesh&)> atOnce;
    };
    const Case cases[] = {
        {"the deer's bob", "deer", DeerWalkTraits, [](WalkAnimator& a, Mesh& m) { a.bobHead(m); },
         [&](const WalkAnimator& a, const Mesh& m) { return bob(a, m, kDeerHeadBob); }},
        {"a level bob", "deer", DeerWalkTraits, [&](WalkAnimator& a, Mesh& m) { a.bobHead(m, kLevelBob); },
         [&](const WalkAnimator& a, const Mesh& m) { return bob(a, m, kLevelBob); }},
        {"a bob without a head turn", "deer", DeerWalkTraits,
         [&](WalkAnimator& a, Mesh& m) { a.bobHead(m, kStillHeadBob); },
         [&](const WalkAnimator& a, const Mesh& m) { return bob(a, m, kStillHeadBob); }},
        {"three bobs", "deer", DeerWalkTraits,
         [](WalkAnimator& a, Mesh& m) {
             for (int i = 0; i < 3; ++i)
                 a.bobHead(m);
         },
         [&](const WalkAnimator& a, const Mesh& m) {
             // The bob moves neither the first ankle nor the root, so each finds the stride where it was.
             std::vector<Turn> turns;
             for (int i = 0; i < 3; ++i)
                 for (const Turn& t : bob(a, m, kDeerHeadBob))
                     turns.push_back(t);
             return turns;
         }},
        {"the fox's tail", "fox", FoxWalkTraits, [](WalkAnimator& a, Mesh& m) { FoxWalkTraits().sway(a, m); },
         [](const WalkAnimator& a, const Mesh& m) {
             const float f = a.facingDirection(m);
             const float p = 0.12f * a._pathOffset;
             const float b = a._bobFactor;
             return std::vector<Turn>{{a._tailBaseJointI, std::sin(p) * b * 0.05f},
                                      {a._tailMid1JointI, std::sin(p - f) * b * 0.05f},
                                      {a._tailMid2JointI, std::sin(p - 1.5f * f) * b * 0.15f}};
         }}};
    auto bits = [](const std::vector<Joint>& pose) {
        std::vector<uint64_t> out;
        for (const Joint& j : pose)
            out.push_back(std::bit_cast<uint64_t>(j.position));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Walker w(c.mesh, c.traits(), ground, 800.0f, 0.5f);
        w.startWalking(160.0f);
        w.steps(7);
        w.mesh.solveDueLegs();
        ASSERT_NE(w.animator._bobFactor, 0.0f);
        ASSERT_NE(w.animator._lowPassedBodyRotation, 0.0f);
        Mesh atOnce = w.mesh;
        w.animator.rotateJointSubtrees(atOnce, c.atOnce(w.animator, atOnce));
        c.leave(w.animator, w.mesh);
        EXPECT_NE(w.mesh.dueTurnCount, 0u);
        w.mesh.solveDueLegs();
        EXPECT_EQ(bits(w.mesh.pose), bits(atOnce.pose));
    }
}

// The walker keeps its usual bob's turns with its subtree lists and works them out again with them: a bob
// after the nose is hung from the neck instead of the head turns the new subtrees about the new pivots,
// whether the joint list was replaced or changed in place and the walker told. Between the change and the
// bob a move of a subtree by nothing keeps the lists again, so a bob kept past them would be read.
TEST(WalkAnimatorJoints, AKeptBobFollowsAChangedJointTree) {
    const Path ground = SlopedGround(40.0f);
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "changed in place" : "replaced");
        Walker w("deer", DeerWalkTraits(), ground, 800.0f, 0.5f);
        w.startWalking(160.0f);
        w.steps(7);
        WalkAnimator& a = w.animator;
        w.mesh.solveDueLegs();
        a.bobHead(w.mesh); // keeps the turns for the tree as it stands
        w.mesh.solveDueLegs();
        const auto nose = static_cast<std::size_t>(a._noseJointI);
        w.mesh.pose[nose].parentI = a._neckJointI;
        if (inPlace) {
            w.mesh.joints[nose].parentI = a._neckJointI;
            a.forgetMovedSubtrees();
        } else {
            std::vector<Joint> joints = w.mesh.joints;
            joints[nose].parentI = a._neckJointI;
            w.mesh.joints = std::move(joints);
        }
        a.translateJointSubtree(w.mesh, a._neckJointI, vec2(0.0f));

        const WalkAnimator fresh = a; // a copy keeps nothing
        Mesh atOnce = w.mesh;
        const float phase = fresh.stridePhase(atOnce);
        const float f = fresh._bobFactor;
        ASSERT_NE(f, 0.0f);
        const float s = std::sin(phase + 0.5f);
        const std::vector<WalkAnimator::SubtreeTurn> turns{
            {fresh._neckJointI, std::sin(phase) * f * kDeerHeadBob.neck},
            {fresh._headJointI, s * f * kDeerHeadBob.head},
            {fresh._earJointI, s * f * kDeerHeadBob.ear},
            {fresh._noseJointI, std::sin(phase + 1.0f) * f * kDeerHeadBob.nose}};
        fresh.rotateJointSubtrees(atOnce, turns);

        a.bobHead(w.mesh);
        EXPECT_EQ(w.mesh.dueTurnCount, 4u);
        w.mesh.solveDueLegs();
        for (std::size_t j = 0; j < atOnce.pose.size(); ++j)
            EXPECT_EQ(std::bit_cast<uint64_t>(w.mesh.pose[j].position),
                      std::bit_cast<uint64_t>(atOnce.pose[j].position))
                << "joint " << j;
    }
}

TEST(WalkAnimatorJoints, RotationAboutPointTurnsClockwiseOnScreen) {
    const mat3 m = RotationAboutPoint(mat3(1.0f), vec2(10.0f, 0.0f), glm::half_pi<float>());
    const vec3 p = m * vec3(20.0f, 0.0f, 1.0f);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 10.0f, 1e-5f);
}

// The subtree turns use PivotRotation instead of the matrix: each coordinate must come out as the
// matrix puts it, bit for bit, zeros' signs included, for pivots, angles and points of every sign.
TEST(WalkAnimatorJoints, PivotRotationIsTheRotationMatrixBitForBit) {
    const float values[] = {0.0f, -0.0f, 1.0f, -3.5f, 0.1f, 1234.567f, -98765.4f, 1e-30f, -2.5e-3f};
    const float angles[] = {
        0.0f, -0.0f,  1e-7f, -1e-20f, -0.03f, 0.5f, glm::half_pi<float>(), -glm::pi<float>(),
        3.0f, -7.75f, 100.0f};
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    for (const float px : values)
        for (const float py : values)
            for (const float angle : angles) {
                const vec2 pivot(px, py);
                const mat3 m = RotationAboutPoint(mat3(1.0f), pivot, angle);
                const PivotRotation turn(pivot, angle);
                for (const float x : values)
                    for (const float y : values) {
                        const vec3 expected = m * vec3(x, y, 1.0f);
                        const vec2 actual = turn.apply(vec2(x, y));
                        ASSERT_EQ(bits(actual.x), bits(expected.x))
                            << "pivot (" << px << ", " << py << "), angle " << angle << ", point (" << x
                            << ", " << y << ")";
                        ASSERT_EQ(bits(actual.y), bits(expected.y))
                            << "pivot (" << px << ", " << py << "), angle " << angle << ", point (" << x
                            << ", " << y << ")";
                    }
            }
}

// The list turns work on two joints at a time where they can: every joint must come out as a turn of it
// alone puts it, bit for bit, zeros' signs included, for lists of odd and even length in any order.
TEST(WalkAnimatorJoints, ListTurnsAreEachJointsOwnTurnBitForBit) {
    const float values[] = {0.0f, -0.0f, 1.0f, -3.5f, 0.1f, 1234.567f, -98765.4f, 1e-30f, -2.5e-3f};
    constexpr std::size_t kCount = std::size(values) * std::size(values);
    std::vector<Joint> rest(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
        rest[i].position = vec2(values[i % std::size(values)], values[i / std::size(values)]);
    std::vector<Joint> posed = rest;
    for (Joint& j : posed)
        j.position = vec2(j.position.y * 0.5f, -j.position.x);
    const std::vector<std::vector<int32_t>> lists = {
        {}, {7}, {3, 4}, {0, 1, 2}, {12, 5, 40, 33}, {80, 0, 50, 51, 17}, [] {
            std::vector<int32_t> all;
            for (int32_t i = static_cast<int32_t>(kCount) - 1; i >= 0; --i)
                all.push_back(i);
            return all;
        }()};
    auto bits = [](vec2 v) { return std::bit_cast<uint64_t>(v); };
    const vec2 restRoot(-0.0f, 12.5f);
    const vec2 posedRoot(310.25f, -7.0f);
    for (const float angle : {0.0f, -0.0f, 1e-7f, -0.03f, 0.5f, 3.0f, -7.75f})
        for (const vec2 pivot : {vec2(0.0f), vec2(-0.0f, 4.0f), vec2(-250.5f, 31.0f)}) {
            const PivotRotation turn(pivot, angle);
            for (const std::vector<int32_t>& list : lists) {
                std::vector<Joint> inPlace = posed;
                PivotTurns::TurnInPlace(inPlace.data(), list, turn);
                std::vector<Joint> fromRest = posed;
                PivotTurns::TurnFromRest(fromRest.data(), rest.data(), list, restRoot, posedRoot, turn);
                std::vector<Joint> alone = posed;
                std::vector<Joint> aloneFromRest = posed;
                for (const int32_t i : list) {
                    alone[i].position = turn.apply(posed[i].position);
                    aloneFromRest[i].position = turn.apply(rest[i].position - restRoot + posedRoot);
                }
                for (std::size_t i = 0; i < kCount; ++i) {
                    ASSERT_EQ(bits(inPlace[i].position), bits(alone[i].position))
                        << "in place: angle " << angle << ", list of " << list.size() << ", joint " << i;
                    ASSERT_EQ(bits(fromRest[i].position), bits(aloneFromRest[i].position))
                        << "from rest: angle " << angle << ", list of " << list.size() << ", joint " << i;
                }
            }
        }
}

TEST(WalkAnimatorJoints, KeepIKHandleLengthsPullsStretchedLegsBack) {
    const Path ground = FlatGround();
    Walker deer("deer", DeerWalkTraits(), ground, 1000.0f, 0.55f);
    WalkAnimator& a = deer.animator;
    Mesh& m = deer.mesh;
    for (const int32_t ankle : a._ankleJointIndices)
        m.pose[ankle].position += vec2(0.0f, 300.0f); // a hunter lifts the body
    a.keepIKHandleLengths(m);
    for (const IKHandle& leg : m.ikHandles) {
        EXPECT_LE(glm::length(deer.joint(leg.midJointI) - deer.joint(leg.rootJointI)),
                  leg.rootToMidLength + 1e-3f);
        EXPECT_LE(glm::length(deer.joint(leg.tipJointI) - deer.joint(leg.midJointI)),
                  leg.midToTipLength + 1e-3f);
    }
}

// ----- Walking

// Walks the animal for `seconds` and checks, every step, what a player would see go wrong: the body
// off the path, a planted foot sliding, a hoof under the ground, the front feet up together or a back
// foot starting before its diagonal front foot has been up 0.05 s. Only a leg stretched to 1.05 of
// its length may step out of turn.
struct WalkLog {
    int stepsStarted[4] = {0, 0, 0, 0};
    int outOfTurn = 0; // steps started at once by an overstretched leg
    std::array<bool, 4> stepped{}; // each foot has landed from a step
};

WalkLog WalkAndWatch(Walker& w, const Path& ground, float seconds) {
    WalkLog log;
    WalkAnimator& a = w.animator;
    const auto& ankles = a._ankleJointIndices;
    std::map<int32_t, vec2> planted;
    std::map<int32_t, bool> overstretched;
    for (const int32_t ankle : ankles)
        planted[ankle] = w.joint(ankle);
    const int steps = static_cast<int>(seconds * 60.0f);
    for (int s = 0; s < steps; ++s) {
        const auto before = a._legMovements;
        w.step(kDt);
        EXPECT_NEAR(glm::length(w.root() - ground.pointAtDistance(a._pathOffset)), 0.0f, 1e-3f);
        for (int k = 0; k < 4; ++k) {
            const int32_t ankle = ankles[k];
            const auto up = a._legMovements.find(ankle);
            const bool wasUp = before.count(ankle) != 0;
            if (up != a._legMovements.end() && !wasUp) {
                ++log.stepsStarted[k];
                const IKHandle& leg = w.mesh.ikHandles[w.mesh.ikHandleIndexWithTip(ankle)];
                const float stretch = glm::length(up->second.startPos - w.joint(leg.rootJointI)) /
                                      (leg.rootToMidLength + leg.midToTipLength);
                overstretched[ankle] = stretch >= 1.05f - 1e-4f;
                const int diagonal = k == 2 ? 1 : k == 3 ? 0 : -1;
                if (diagonal >= 0) {
                    const auto front = a._legMovements.find(ankles[diagonal]);
                    const bool waited = front != a._legMovements.end() && front->second.t > 0.05f;
                    if (!waited) ++log.outOfTurn;
                    EXPECT_TRUE(waited || overstretched[ankle])
                        << "back foot " << k << " started at step " << s;
                }
            }
            // The hoof stays on or above the ground once its foot has landed from a step (set up on a
            // slope, a foot stands at its rest offset under the root until then).
            if (wasUp && up == a._legMovements.end()) log.stepped[k] = true;
            const int32_t toe = *a._ankleDescendantJoints.at(ankle).begin();
            const float groundY = ground.closestPointNearX(w.joint(toe)).y;
            if (log.stepped[k])
                EXPECT_LT(w.joint(toe).y, groundY + 1.0f) << "hoof " << k << " in the ground at step " << s;
            if (up == a._legMovements.end() && !wasUp)
                EXPECT_EQ(w.joint(ankle), planted[ankle]) << "foot " << k << " slid at step " << s;
            if (up == a._legMovements.end()) planted[ankle] = w.joint(ankle);
        }
        const bool frontUp = a._legMovements.count(ankles[0]) && a._legMovements.count(ankles[1]);
        if (frontUp && !(before.count(ankles[0]) && before.count(ankles[1]))) {
            ++log.outOfTurn;
            EXPECT_TRUE(overstretched[ankles[0]] || overstretched[ankles[1]])
                << "front feet up together at step " << s;
        }
    }
    return log;
}

// The feet in the air answer as a map by ankle would, whatever order the feet lift and land in, and
// walk the feet in ankle order (the saved record lists them so).
TEST(WalkAnimatorGait, FeetInTheAirAnswerAsAMapByAnkle) {
    struct Op {
        char what; // 'l' lift (or update), 'e' land the feet whose time is at least t, 'c' clear
        int32_t ankle;
        float t;
    };
    const std::vector<std::vector<Op>> scripts = {
        {{'l', 7, 0.1f}, {'l', 3, 0.2f}, {'l', 11, 0.3f}, {'l', 5, 0.4f}},
        {{'l', 5, 0.1f}, {'l', 5, 0.6f}, {'l', 2, 0.3f}, {'e', 0, 0.5f}, {'l', 9, 0.0f}},
        {{'l', 4, 0.9f}, {'l', 1, 0.9f}, {'e', 0, 0.5f}, {'l', 1, 0.2f}, {'l', -3, 0.7f}, {'l', 70, 0.1f}},
        {{'l', 8, 0.1f}, {'c', 0, 0.0f}, {'l', 6, 0.2f}, {'l', 0, 0.8f}, {'e', 0, 0.8f}},
        {{'l', 70, 0.9f}, {'l', 63, 0.1f}, {'e', 0, 0.5f}, {'l', -3, 0.1f}, {'c', 0, 0.0f}, {'l', 2, 0.4f}},
    };
    for (std::size_t s = 0; s < scripts.size(); ++s) {
        SCOPED_TRACE("script " + std::to_string(s));
        FeetInTheAir feet;
        std::map<int32_t, LegMovement> expected;
        for (const Op& op : scripts[s]) {
            if (op.what == 'l') {
                feet[op.ankle] = LegMovement{op.t, vec2(op.ankle, 1.0f), vec2(0.0f, op.t)};
                expected[op.ankle] = feet[op.ankle];
            } else if (op.what == 'e') {
                feet.eraseIf([&](const auto& foot) { return foot.second.t >= op.t; });
                std::erase_if(expected, [&](const auto& foot) { return foot.second.t >= op.t; });
            } else {
                feet.clear();
                expected.clear();
            }
            ASSERT_EQ(feet.size(), expected.size());
            ASSERT_EQ(feet.empty(), expected.empty());
            auto it = feet.begin();
            for (const auto& [ankle, m] : expected) {
                ASSERT_NE(it, feet.end());
                EXPECT_EQ(it->first, ankle);
                EXPECT_EQ(it->second, m);
                EXPECT_EQ(feet.at(ankle), m);
                EXPECT_EQ(feet.count(ankle), 1u);
                ++it;
            }
            // The bits kept beside the list name the very ankles up, and a foot beyond them is asked of
            // the list.
            uint64_t bits = 0;
            bool beyond = false;
            for (const auto& [ankle, m] : expected) {
                if (ankle >= 0 && ankle < 64)
                    bits |= uint64_t{1} << ankle;
                else
                    beyond = true;
            }
            EXPECT_EQ(feet.upBits(), bits);
            EXPECT_EQ(feet.upBeyondBits(), beyond);
            for (const int32_t ankle : {-3, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 63, 64, 70})
                EXPECT_EQ(feet.isUp(ankle), expected.count(ankle) != 0) << ankle;
            for (const int32_t down : {-1, 0, 3, 5, 64}) {
                if (expected.count(down) != 0) continue;
                EXPECT_EQ(feet.find(down), feet.end()) << down;
                EXPECT_EQ(feet.count(down), 0u) << down;
                EXPECT_THROW((void)std::as_const(feet).at(down), std::out_of_range) << down;
            }
        }
        // A new foot starts at zero; copies compare by their feet.
        FeetInTheAir copy = feet;
        EXPECT_EQ(copy, feet);
        EXPECT_EQ(copy[40], LegMovement{});
        EXPECT_NE(copy, feet);
    }
}

TEST(WalkAnimatorGait, FeetStepInDiagonalPairsOnFlatAndSlopedGround) {
    const Path flat = FlatGround();
    const Path slope = SlopedGround(40.0f);
    for (const Family& f : kFamily) {
        for (const Path* ground : {&flat, &slope}) {
            SCOPED_TRACE(std::string(f.mesh) + (ground == &flat ? " on flat ground" : " on a slope"));
            Walker w(f.mesh, f.traits(), *ground, 800.0f, f.scale);
            w.startWalking(160.0f);
            const float start = w.animator._pathOffset;
            const WalkLog log = WalkAndWatch(w, *ground, 4.0f);
            EXPECT_NEAR(w.animator._pathOffset - start, 160.0f * 4.0f, 1.0f);
            for (int k = 0; k < 4; ++k)
                EXPECT_GE(log.stepsStarted[k], 2) << "foot " << k;
            // Out of turn mostly while setting off, before the filtered speed has grown.
            EXPECT_LE(log.outOfTurn, 3);
            // On the slope going down to the right the body leans forwards.
            if (ground == &slope)
                EXPECT_NEAR(w.animator._lowPassedBodyRotation, std::atan2(40.0f, 200.0f), 0.02f);
        }
    }
}

TEST(WalkAnimatorGait, WalksTowardsSmallerArcLengthsWhenFacingLeft) {
    const Path ground = SlopedGround(-30.0f);
    Walker w("deer", DeerWalkTraits(), ground, 1500.0f, 0.55f, true);
    EXPECT_EQ(w.animator.facingDirection(w.mesh), -1.0f);
    w.startWalking(-160.0f);
    const float x0 = w.root().x;
    const WalkLog log = WalkAndWatch(w, ground, 3.0f);
    EXPECT_LT(w.root().x, x0 - 400.0f);
    EXPECT_GE(log.stepsStarted[3], 2);
}

TEST(WalkAnimatorGait, NoMoveStartsNoStepAndTheFilteredSpeedDecays) {
    const Path ground = FlatGround();
    Walker w("deer", DeerWalkTraits(), ground, 800.0f, 0.55f);
    WalkAnimator& a = w.animator;
    w.startWalking(160.0f);
    w.steps(60);
    a._action = WalkActionCode::kIdle; // the feet in the air land
    w.steps(30);
    ASSERT_TRUE(a._legMovements.empty());
    const float speed = a._lowPassedSpeed;
    w.startWalking(0.0f);
    w.step();
    EXPECT_TRUE(a._legMovements.empty());
    EXPECT_NEAR(a._lowPassedSpeed, speed * 0.8f, speed * 1e-5f);
}

// The speed and tilt filters weigh each step by its own length, k^(60 dt), however the step times
// change from one step to the next: a weight kept from a step of another length must not be reused.
TEST(WalkAnimatorGait, FiltersWeighEachStepByItsOwnLength) {
    const Path ground = SlopedGround(40.0f);
    const float slope = std::atan2(40.0f, 200.0f);
    // Step times and walking speeds, changed together so that neither filter has settled.
    const struct {
        float dt, speed;
    } steps[] = {{1.0f / 60.0f, 160.0f},  {1.0f / 30.0f, 240.0f}, {1.0f / 30.0f, 100.0f},
                 {1.0f / 120.0f, 300.0f}, {1.0f / 60.0f, 120.0f}, {1.0f / 45.0f, 200.0f},
                 {1.0f / 60.0f, 160.0f},  {1.0f / 30.0f, 60.0f}};
    for (const Family& f : kFamily) {
        SCOPED_TRACE(f.mesh);
        Walker w(f.mesh, f.traits(), ground, 800.0f, f.scale);
        WalkAnimator& a = w.animator;
        w.startWalking(160.0f);
        w.steps(30);
        for (const auto& [dt, walkingSpeed] : steps) {
            SCOPED_TRACE(::testing::Message() << "step of " << dt << " s at " << walkingSpeed);
            a.speed = walkingSpeed;
            const float speed = a._lowPassedSpeed;
            const float tilt = a._lowPassedBodyRotation;
            const vec2 from = w.root();
            w.step(dt);
            const float kSpeed = std::pow(0.8f, dt * 60.0f);
            const float kTilt = std::pow(f.traits().tiltWeight, dt * 60.0f);
            const float expectedSpeed = kSpeed * speed + (1.0f - kSpeed) * glm::length(w.root() - from) / dt;
            EXPECT_NEAR(a._lowPassedSpeed, expectedSpeed, 1e-4f * expectedSpeed);
            EXPECT_NEAR(a._lowPassedBodyRotation, kTilt * tilt + (1.0f - kTilt) * slope, 1e-5f);
        }
    }
}

// stepTo with a reset keeps the filtered speed, so the gait's two ends can be set exactly.
TEST(WalkAnimatorGait, GaitValuesAtBothEndsOfTheSpeedRange) {
    struct Expected {
        const char* mesh;
        float lengthAtRest, lengthAtE1, lengthFast;
        float durationAtRest, durationAtE1, durationFast;
        float heightPerSize;
    };
    const Expected expected[] = {{"deer", 130, 200, 270, 0.35f, 0.3f, 0.25f, 20},
                                 {"reindeer", 140, 210, 280, 0.31f, 0.285f, 0.26f, 25},
                                 {"moose", 130, 200, 270, 0.35f, 0.3f, 0.25f, 20}};
    const Path ground = FlatGround();
    for (size_t i = 0; i < 3; ++i) {
        const Family& f = kFamily[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(f.mesh);
        Walker w(f.mesh, f.traits(), ground, 800.0f, f.scale);
        WalkAnimator& a = w.animator;
        const float size = glm::length(w.restOffset(a._headJointI)) * 0.0027080788f;
        const struct {
            float e, length, duration, bob;
        } ends[] = {{0.0f, e.lengthAtRest, e.durationAtRest, 0.0f},
                    {1.0f, e.lengthAtE1, e.durationAtE1, 0.61538464f},
                    {5.0f, e.lengthFast, e.durationFast, 0.8f}};
        for (const auto& end : ends) {
            a._lowPassedSpeed = end.e * 300.0f * size;
            a.stepTo(w.mesh, ground, a._pathOffset, true, kDt);
            EXPECT_NEAR(a.stepLength, end.length * size, 1e-3f) << "E " << end.e;
            EXPECT_NEAR(a.stepDuration, end.duration, 1e-6f) << "E " << end.e;
            EXPECT_NEAR(a._bobFactor, end.bob, 1e-6f) << "E " << end.e;
            EXPECT_NEAR(a.stepHeight, e.heightPerSize * size, 1e-4f);
        }
    }
}

TEST(WalkAnimatorGait, AJumpPutsTheFeetUnderTheNewRoot) {
    const Path ground = SlopedGround(20.0f);
    Walker w("deer", DeerWalkTraits(), ground, 800.0f, 0.55f);
    WalkAnimator& a = w.animator;
    w.startWalking(160.0f);
    w.steps(40);
    ASSERT_FALSE(a._legMovements.empty());
    a.stepTo(w.mesh, ground, a._pathOffset + 300.0f, false, kDt);
    EXPECT_TRUE(a._legMovements.empty());
    for (const int32_t ankle : a._ankleJointIndices) {
        EXPECT_EQ(w.joint(ankle), w.root() + w.restOffset(ankle));
        for (const int32_t toe : a._ankleDescendantJoints.at(ankle))
            EXPECT_EQ(w.joint(toe), w.root() + w.restOffset(toe));
    }
}

// A basin deeper than the swimming depth: the animal floats with its root at the depth, levels out
// and paddles every foot that is not mid-stroke.
TEST(WalkAnimatorGait, SwimsAtItsDepthAndPaddles) {
    const Path ground = Testing::GroundPath(
        -1000.0f, {0, 0, 0, 0, 0, 0, 300, 300, 300, 300, 300, 300, 300, 300}, 200.0f, true);
    const float depths[] = {120.0f, 132.0f, 190.0f};
    const float strokes[] = {40.0f, 10.0f, 40.0f};
    for (size_t i = 0; i < 3; ++i) {
        const Family& f = kFamily[i];
        SCOPED_TRACE(f.mesh);
        Walker w(f.mesh, f.traits(), ground, 100.0f, f.scale);
        w.lakeWest = 0.0f;
        w.lakeSurface = 0.0f;
        WalkAnimator& a = w.animator;
        w.startWalking(200.0f);
        float deepest = 0.0f;
        bool paddled = false;
        for (int s = 0; s < 60 * 8 && w.root().x < 1300.0f; ++s) {
            const auto before = a._legMovements;
            w.step();
            deepest = std::max(deepest, w.root().y);
            if (w.root().y != depths[i]) continue;
            // A new stroke aims its stroke length ahead of the foot's rest spot.
            for (const auto& [ankle, m] : a._legMovements) {
                if (before.count(ankle)) continue;
                paddled = true;
                EXPECT_NEAR(m.endPos.x - (w.root().x + w.restOffset(ankle).x), strokes[i], 1e-2f);
                EXPECT_NEAR(m.endPos.y, w.root().y + w.restOffset(ankle).y, 1e-2f);
            }
        }
        EXPECT_FLOAT_EQ(deepest, depths[i]);
        EXPECT_TRUE(paddled);
        EXPECT_LT(std::abs(a._lowPassedBodyRotation), 0.05f);
        // Treading water: every step paddles, whether the animal moves or not.
        a._action = WalkActionCode::kIdle;
        for (int s = 0; s < 60; ++s) {
            a.stepTo(w.mesh, ground, a._pathOffset, false, kDt);
            EXPECT_EQ(a._legMovements.size(), 4u);
            a.update(w.mesh, ground, kDt);
        }
    }
}

// ----- Actions

// The nose-target sequence with its step counts, ahead and behind.
TEST(WalkAnimatorActions, NoseTargetSequence) {
    const Path ground = FlatGround();
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "target behind" : "target ahead");
        Walker w("deer", DeerWalkTraits(), ground, 1000.0f, 0.55f);
        DeerFamilyWalkAnimator& a = w.animator;
        a.speed = 160.0f;
        const vec2 nose = w.joint(a._noseJointI);
        const vec2 leaf(nose.x + (behind ? -400.0f : 150.0f), -40.0f);
        a.moveNoseToTarget(w.mesh, ground, leaf);
        ASSERT_EQ(a.action(), DeerAction::MoveToNoseTarget);
        EXPECT_EQ(a.facingDirection(w.mesh), behind ? -1.0f : 1.0f);
        std::map<DeerAction, int> steps;
        std::vector<DeerAction> order;
        float lowered = 0.0f;
        for (int s = 0; s < 60 * 10 && a.action() != DeerAction::Idle; ++s) {
            if (order.empty() || order.back() != a.action()) order.push_back(a.action());
            ++steps[a.action()];
            w.step();
            if (a.action() == DeerAction::Eating && steps[DeerAction::Eating] == 0) {
                lowered = a._headToNoseTargetRotation;
                // The head went down to the leaf, the nose just past it.
                EXPECT_GT(w.joint(a._noseJointI).y, leaf.y);
                EXPECT_LT(std::abs(w.joint(a._noseJointI).x - leaf.x), 40.0f);
            }
        }
        EXPECT_EQ(order,
                  (std::vector<DeerAction>{DeerAction::MoveToNoseTarget, DeerAction::MoveHeadToNoseTarget,
                                           DeerAction::Eating, DeerAction::MoveHeadFromNoseTarget}));
        // The nose passed over the leaf before the head went down.
        EXPECT_LT(steps[DeerAction::MoveToNoseTarget], 60 * 4);
        const int down = steps[DeerAction::MoveHeadToNoseTarget];
        EXPECT_LE(down, 46); // 1.5 radians at 2 per second at most
        EXPECT_NEAR(std::abs(lowered), down * 2.0f / 60.0f, 1e-4f);
        EXPECT_EQ(steps[DeerAction::Eating], 91); // just over 1.5 s
        // Up again at 1.5 radians per second: 4/3 of the way down.
        EXPECT_EQ(steps[DeerAction::MoveHeadFromNoseTarget], down * 4 / 3 + 1);
        EXPECT_EQ(a.action(), DeerAction::Idle);
    }
}

TEST(WalkAnimatorActions, HeadStopsAtTheLeafOrAfterOnePointFiveRadians) {
    const Path ground = FlatGround();
    Walker w("deer", DeerWalkTraits(), ground, 1000.0f, 0.55f);
    DeerFamilyWalkAnimator& a = w.animator;
    // A leaf deep in the ground: the neck turns its full 1.5 radians.
    // A leaf on the ground just ahead, lower than the neck can bend to.
    a.moveNoseToTarget(w.mesh, ground, vec2(w.joint(a._noseJointI).x + 5.0f, -5.0f));
    ASSERT_EQ(a.action(), DeerAction::MoveToNoseTarget);
    int down = 0;
    while (a.action() != DeerAction::Eating && down < 200) {
        if (a.action() == DeerAction::MoveHeadToNoseTarget) ++down;
        w.step();
    }
    EXPECT_EQ(down, 46); // 1.5 radians at 2 per second, then one step past
    // No ground under the target: ignored.
    DeerFamilyWalkAnimator other = a;
    other.setAction(DeerAction::MoveForwards);
    other.moveNoseToTarget(w.mesh, ground, vec2(99999.0f, 0.0f));
    EXPECT_EQ(other.action(), DeerAction::MoveForwards);
}

TEST(WalkAnimatorActions, LoopWalkWrapsTheOffset) {
    const Path ground = FlatGround();
    for (const float speed : {600.0f, -600.0f}) {
        Walker w("deer", DeerWalkTraits(), ground, speed > 0 ? 1100.0f : 100.0f, 0.55f, speed < 0);
        WalkAnimator& a = w.animator;
        a.loopWalk = true;
        w.startWalking(speed);
        float previous = a._pathOffset;
        bool wrapped = false;
        for (int s = 0; s < 60; ++s) {
            w.step();
            EXPECT_GE(a._pathOffset, 0.0f);
            EXPECT_LE(a._pathOffset, 1200.0f);
            if (std::abs(a._pathOffset - previous) > 500.0f) {
                wrapped = true;
                EXPECT_NEAR(a._pathOffset - previous, speed > 0 ? -1100.0f + 10.0f : 1000.0f - 10.0f, 1e-3f);
                EXPECT_TRUE(a._legMovements.empty());
                for (const int32_t ankle : a._ankleJointIndices)
                    EXPECT_NEAR(w.joint(ankle).y, w.root().y + w.restOffset(ankle).y, 1e-3f);
            }
            previous = a._pathOffset;
        }
        EXPECT_TRUE(wrapped) << speed;
    }
}

// Each step ends with every knee where its leg's hip and ankle put it, feet in the air or not: the legs
// are solved once the feet are placed, not before.
TEST(WalkAnimatorGait, EveryStepEndsWithTheKneesSolvedForTheFeet) {
    const Path ground = GroundPath(-1000.0f, {0, 30, -20, 60, 10, -40, 20, 0, 50, -10, 0, 0, 0, 0, 0, 0});
    for (const Family& f : kFamily) {
        SCOPED_TRACE(f.mesh);
        Walker w(f.mesh, f.traits(), ground, 600.0f, f.scale);
        w.startWalking(240.0f);
        int stepsWithFeetUp = 0;
        for (int s = 0; s < 240; ++s) {
            w.step();
            if (!w.animator._legMovements.empty()) ++stepsWithFeetUp;
            Mesh solved = w.mesh;
            solved.solveIK(-1);
            for (const IKHandle& leg : w.mesh.ikHandles) {
                const vec2 knee = w.joint(leg.midJointI);
                const vec2 expected = solved.pose[static_cast<size_t>(leg.midJointI)].position;
                ASSERT_NEAR(knee.x, expected.x, 1e-4f) << "step " << s;
                ASSERT_NEAR(knee.y, expected.y, 1e-4f) << "step " << s;
            }
        }
        EXPECT_GT(stepsWithFeetUp, 60);
    }
}

// The step as it ran when every walk solved the legs at its end and the step solved them again, and
// worked out afresh everything the animator keeps between steps (a copy starts without it): the
// reference for update, which leaves a walk's legs to the step's closing solve and reuses what it kept.
template <class Animator> struct SolvingEveryWalk : Animator {
    using Animator::Animator;
    void referenceUpdate(Mesh& mesh, const Path& ground, float dt) {
        static_cast<Animator&>(*this) = Animator(static_cast<const Animator&>(*this));
        if (!this->error.empty()) return;
        this->runAction(mesh, ground, dt);
        const int32_t nose = this->traits().moveToNoseTarget;
        const int32_t approach = this->traits().walksAndSwaysIn;
        if (this->_action == WalkActionCode::kMoveForwards || (nose != -1 && this->_action == nose) ||
            (approach != -1 && this->_action == approach)) {
            if (this->traits().deerHeadBob) this->bobHead(mesh);
            if (this->traits().sway) this->traits().sway(*this, mesh);
        }
        if (this->loopWalk && this->_action == WalkActionCode::kMoveForwards)
            this->wrapLoopWalk(mesh, ground, dt);
        mesh.solveIK(-1);
        this->advanceFeetInTheAir(mesh, dt);
    }
};

// Steps a walker and the reference side by side through a walk over hills, into a lake, over the ground
// reshaped, through the nose-target actions both ways and across the loop walk's wrap; every step must
// leave the same pose, the same steps in the air, offset and action.
template <class Animator, class Reference = SolvingEveryWalk<Animator>, class... Args>
void ExpectStepsMatchTheReference(const char* meshName, float scale, Args... args) {
    SCOPED_TRACE(meshName);
    Path ground = GroundPath(-1000.0f, {0, 30, -20, 60, 10, -40, 20, 0, 50, -10, 0, 90, -30, 0, 0, 0});
    Mesh mesh = Testing::LoadAnimalMesh(meshName);
    mesh.scaleUniform(scale);
    mesh.mirrorX();
    Mesh referenceMesh = mesh;
    Animator walker(args...);
    Reference reference(args...);
    walker.setup(mesh, ground, 600.0f);
    reference.setup(referenceMesh, ground, 600.0f);
    ASSERT_EQ(walker.error, "");
    auto stepBoth = [&](int steps) {
        for (int s = 0; s < steps; ++s) {
            walker.update(mesh, ground, kDt);
            reference.referenceUpdate(referenceMesh, ground, kDt);
            ASSERT_TRUE(mesh == referenceMesh) << "step " << s; // legs left due are solved to compare
            ASSERT_TRUE(walker._legMovements == reference._legMovements) << "step " << s;
            ASSERT_EQ(walker._pathOffset, reference._pathOffset) << "step " << s;
            ASSERT_EQ(walker._action, reference._action) << "step " << s;
        }
    };
    auto both = [&](auto&& change) {
        change(static_cast<WalkAnimator&>(walker), mesh);
        change(static_cast<WalkAnimator&>(reference), referenceMesh);
    };
    both([](WalkAnimator& a, Mesh&) {
        a.speed = 220.0f;
        a.startMoving();
    });
    stepBoth(200);
    both([](WalkAnimator& a, Mesh&) { a.waterSurfaceY = -200.0f; });
    stepBoth(60);
    both([](WalkAnimator& a, Mesh&) { a.waterSurfaceY = FLT_MAX; });
    // The ground is reshaped under the walkers: what was kept of the old one must not be read.
    for (KeyFrame& key : ground.editKeyFrames())
        key.value.y += 0.25f * (key.value.x - 400.0f) * ((key.value.x > 0.0f) ? 0.1f : -0.05f);
    ground.rebuild();
    stepBoth(120);
    for (const float way : {1.0f, -1.0f}) {
        both([&](WalkAnimator& a, Mesh& m) {
            a.moveNoseToTarget(m, ground, m.posedPosition(a._noseJointI) + vec2(way * 300.0f, -30.0f));
        });
        stepBoth(400);
    }
    both([](WalkAnimator& a, Mesh&) {
        a.loopWalk = true;
        a.speed = 300.0f;
        a.startMoving();
    });
    stepBoth(400);
}

// A walk leaves its legs to the step's closing solve and reuses what it kept from earlier steps: the
// step must come out as the step that solves them after every walk and keeps nothing, for every walker
// (with and without its own sway, head bob, level walking, tilt filter or gait).
TEST(WalkAnimatorGait, TheStepMatchesTheStepThatSolvesAfterEveryWalk) {
    ExpectStepsMatchTheReference<DeerFamilyWalkAnimator>("deer", 0.55f, std::cref(DeerWalkTraits()));
    ExpectStepsMatchTheReference<DeerFamilyWalkAnimator>("reindeer", 0.4f, std::cref(ReindeerWalkTraits()));
    ExpectStepsMatchTheReference<DeerFamilyWalkAnimator>("moose", 0.62f, std::cref(MooseWalkTraits()));
    ExpectStepsMatchTheReference<HedgehogWalkAnimator>("hedgehog", 0.5f);
    ExpectStepsMatchTheReference<WildBoarWalkAnimator>("wild_boar", 0.5f);
    ExpectStepsMatchTheReference<BadgerWalkAnimator>("badger", 0.5f);
    ExpectStepsMatchTheReference<MartenWalkAnimator>("marten", 0.5f);
    ExpectStepsMatchTheReference<WolverineWalkAnimator>("wolverine", 0.5f);
    ExpectStepsMatchTheReference<FoxWalkAnimator>("fox", 0.5f);
    ExpectStepsMatchTheReference<LynxWalkAnimator>("lynx", 0.5f);
    ExpectStepsMatchTheReference<BearWalkAnimator>("bear", 0.6f);
    ExpectStepsMatchTheReference<BeaverWalkAnimator>("beaver", 0.5f);
    ExpectStepsMatchTheReference<SalamanderWalkAnimator>("salamander", 0.1f);
}

// The distance to the ground below a point is the first ground the straight-down ray meets, wherever
// the point stands: above hills and hollows, on a key frame's x, below the lowest ground, outside the
// ground's span, not a number.
TEST(WalkAnimatorGait, GroundDistanceBelowIsTheFirstGroundStraightDown) {
    const Path hills = GroundPath(-1000.0f, {0, 80, -60, 120, -90, 40, 0, 200, -150, 10, 0});
    const Path flat = FlatGround(25.0f);
    const float nan = std::nanf("");
    for (const Path* ground : {&hills, &flat}) {
        for (const vec2 point :
             {vec2(-950.0f, -500.0f), vec2(-400.0f, -30.0f), vec2(-200.0f, -2000.0f), vec2(0.0f, -10.0f),
              vec2(133.5f, 100.0f), vec2(401.0f, 150.0f), vec2(650.0f, 199.0f), vec2(-999.0f, -5.0f),
              vec2(-1000.0f, -5.0f), vec2(-1200.0f, -50.0f), vec2(5000.0f, -50.0f), vec2(300.0f, 500.0f),
              vec2(300.0f, 25.0f), vec2(nan, 0.0f), vec2(0.0f, nan)}) {
            SCOPED_TRACE(::testing::Message() << point.x << ", " << point.y);
            vec2 hit(0.0f);
            const float expected = ground->raycastSegments(point, vec2(0.0f, 1.0f), 0.0f, FLT_MAX, hit);
            const float found = GroundDistanceBelow(*ground, point);
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(found));
            else
                EXPECT_EQ(found, expected);
        }
    }
}

} // namespace
} // namespace Process
