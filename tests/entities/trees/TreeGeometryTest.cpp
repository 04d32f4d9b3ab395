// The shape of one branch: width, wind sway, child angles, leaves, ancestry and boxes.
#include "entities/trees/TreeTestWorld.h"

#include "base/Angles.h"
#include "entities/trees/SubtreeBounds.h"
#include "entities/trees/TreeBoxChanges.h"
#include "parameters/Noise.h"
#include "parameters/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace Process::testing {
namespace {

TEST(BranchWidth, TapersFromTheBaseAndMeasuresBrokenBranchesFromTheirFormerLength) {
    struct Case {
        float length, lengthBeforeBreaking;
        int32_t breakIndex;
        float offset, width;
    };
    const Case cases[] = {
        {100.0f, 0.0f, 0, 0.0f, 2.0f},   {100.0f, 0.0f, 0, 50.0f, 1.0f},
        {100.0f, 0.0f, 0, 100.0f, 0.0f}, {100.0f, 0.0f, 0, 120.0f, -0.4f}, // past the tip
        {40.0f, 100.0f, 2, 0.0f, 2.0f},  {40.0f, 100.0f, 2, 40.0f, 1.2f},  // broken: the old length counts
        {40.0f, 100.0f, 0, 0.0f, 0.8f}, // never broken: the former length is ignored
    };
    for (const Case& c : cases) {
        Branch branch;
        branch.widthToLength = 0.02f;
        branch.length = c.length;
        branch.lengthBeforeBreaking = c.lengthBeforeBreaking;
        branch.breakIndex = c.breakIndex;
        EXPECT_NEAR(branch.widthAtOffset(c.offset), c.width, 1e-5f) << c.length << " at " << c.offset;
        EXPECT_NEAR(branch.offsetForWidth(c.width), c.offset, 1e-3f);
    }
}

TEST(BranchWind, ShareGrowsFromTheBaseShareToFullAtTheTip) {
    struct Case {
        float rootShare, offset, share;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},   {0.0f, 50.0f, 0.5f},  {0.0f, 100.0f, 1.0f}, {0.0f, 300.0f, 1.0f},
        {0.5f, -20.0f, 0.5f}, {0.5f, 0.0f, 0.5f},   {0.5f, 50.0f, 0.75f}, {1.0f, 10.0f, 1.0f},
        {2.0f, 0.0f, 2.0f},   {2.0f, 100.0f, 1.0f}, // a base share above full sways the base the most
    };
    for (const Case& c : cases) {
        Branch branch;
        branch.length = 100.0f;
        branch.rootNoiseProgress = c.rootShare;
        EXPECT_NEAR(branch.windShareAtOffset(c.offset), c.share, 1e-6f) << c.rootShare << " at " << c.offset;
    }
    Branch sprout; // not grown yet: all of it is base
    sprout.rootNoiseProgress = 0.25f;
    EXPECT_EQ(sprout.windShareAtOffset(0.0f), 0.25f);
}

TEST(BranchWind, SwayStaysWithinTheWindsReachAndLeavesAStillBaseInPlace) {
    TreeTestWorld world;
    TreeGameState& game = world.game();
    for (const WindParameters* wind : {&game.parameters.game.standardWind, &game.parameters.game.stormWind}) {
        game.parameters.game.currentWind = *wind;
        Branch branch;
        branch.length = 200.0f;
        float largest = 0.0f;
        for (int step = 0; step < 400; ++step) {
            game.world.t = 0.37f * static_cast<float>(step);
            const vec2 point(13.0f * static_cast<float>(step) - 2000.0f, -3.0f * static_cast<float>(step));
            const float offset = static_cast<float>(step % 201);
            const vec2 moved = branch.windDisplaced(game, point, offset);
            const vec2 reach = wind->noiseIntensity * branch.windShareAtOffset(offset);
            // Simplex noise stays within about ±1.1.
            EXPECT_LE(std::abs(moved.x - point.x), reach.x * 1.1f + 1e-4f);
            EXPECT_LE(std::abs(moved.y - point.y), reach.y * 1.1f + 1e-4f);
            largest = std::max(largest, std::abs(moved.x - point.x) / wind->noiseIntensity.x);
            EXPECT_EQ(branch.windDisplaced(game, point, 0.0f), point);
        }
        EXPECT_GT(largest, 0.4f); // and it does sway
    }
    // The sway follows the noise of the point and the time, scaled by the intensity.
    Branch full;
    full.length = 10.0f;
    full.rootNoiseProgress = 1.0f;
    const WindParameters& wind = game.parameters.game.currentWind;
    game.world.t = 12.5f;
    const vec2 point(300.0f, -80.0f);
    const float drift = wind.noiseSpeed * game.world.t + wind.noiseFrequency * point.x;
    const vec2 expected(
        point.x + SimplexNoise2D(drift, wind.noiseFrequency * point.y) * wind.noiseIntensity.x,
        point.y + SimplexNoise2D(drift + 57.432f, wind.noiseFrequency * point.y) * wind.noiseIntensity.y);
    const vec2 moved = full.windDisplaced(game, point, 3.0f);
    EXPECT_NEAR(moved.x, expected.x, 1e-4f);
    EXPECT_NEAR(moved.y, expected.y, 1e-4f);
}

TEST(BranchChildAngle, DepthRangesReplaceTheGeneralRangeWhereTheSpeciesSetsThem) {
    TreeTestWorld world;
    TreeParameters& spruce = world.species(EntityType::Spruce);
    spruce.branch.childMinAngle = 10.0f;
    spruce.branch.childMaxAngle = 20.0f;
    spruce.branch.childMinAngleDepth0 = 70.0f;
    spruce.branch.childMaxAngleDepth0 = 80.0f;
    spruce.branch.childMinAngleDepth1 = -1.0f;
    spruce.branch.childMinAngleDepth2 = 40.0f;
    spruce.branch.childMaxAngleDepth2 = 50.0f;
    struct Case {
        std::size_t depth;
        float low, high;
    };
    for (const Case c :
         {Case{0, 70.0f, 80.0f}, Case{1, 10.0f, 20.0f}, Case{2, 40.0f, 50.0f}, Case{3, 10.0f, 20.0f}}) {
        Branch branch;
        branch.parentIndices.assign(c.depth, 0);
        Random random(7, 7);
        for (int i = 0; i < 50; ++i) {
            const float degrees = branch.randomChildAngle(spruce, random) * 180.0f / kPi;
            EXPECT_GE(degrees, c.low - 1e-3f) << "depth " << c.depth;
            EXPECT_LE(degrees, c.high + 1e-3f) << "depth " << c.depth;
        }
    }
    // The general range is drawn first even when a depth range replaces it.
    Branch stem;
    Random once(3, 3);
    Random twice(3, 3);
    stem.randomChildAngle(spruce, once);
    twice.next();
    twice.next();
    EXPECT_EQ(once.getState(), twice.getState());
}

TEST(BranchLeaves, AlternateSidesAlongTheBranch) {
    TreeTestWorld world;
    Branch branch;
    TreeTestWorld::SetPath(branch, {vec2(0.0f, 0.0f), vec2(0.0f, -100.0f)});
    Random random(11, 11);
    const TreeLeafParameters& leaf = world.species(EntityType::Birch).leaf;
    const TreeLeaf first = branch.addLeaf(random, leaf, 40.0f);
    const TreeLeaf second = branch.addLeaf(random, leaf, 40.0f);
    EXPECT_EQ(branch.leaves.size(), 2u);
    for (const TreeLeaf& l : {first, second}) {
        EXPECT_EQ(l.branchOffset, 40.0f);
        EXPECT_NEAR(l.position.y, -40.0f, 1e-4f);
        EXPECT_GE(l.maxSizeFactor, 0.7f);
        EXPECT_LT(l.maxSizeFactor, 1.0f);
        EXPECT_GE(l.minHealth, 0.01f);
        EXPECT_NEAR(glm::length(l.forward), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(first.out.x, -second.out.x, 1e-5f);
    EXPECT_NEAR(std::abs(first.out.x), 1.0f, 1e-5f);
    // Each leaf turns away from the branch within the species' span, mirrored on the other side.
    const float turnFirst =
        std::acos(std::clamp(glm::dot(first.forward, first.out), -1.0f, 1.0f)) * 180.0f / kPi;
    EXPECT_GE(turnFirst, leaf.angleSpan.x - 1e-2f);
    EXPECT_LE(turnFirst, leaf.angleSpan.y + 1e-2f);
}

TEST(BranchAncestry, FindsTheAncestorsPositionInTheChain) {
    Branch child;
    child.parentIndices = {0, 4, 9};
    Branch ancestor;
    for (const auto [index, position] : {std::pair{0, 0}, std::pair{4, 1}, std::pair{9, 2}}) {
        ancestor.index = index;
        int found = -1;
        EXPECT_TRUE(child.findAncestorIndex(ancestor, found));
        EXPECT_EQ(found, position);
    }
    ancestor.index = 5;
    int untouched = 77;
    EXPECT_FALSE(child.findAncestorIndex(ancestor, untouched));
    EXPECT_EQ(untouched, 77);
}

// A birch whose stem is 400 long, 200 of it grown and 100 wide at its base, with a child from its
// middle, the boxes made by a bounds pass.
Tree& PlantStemWithChild(TreeTestWorld& world) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    TreeTestWorld::SetPath(
        tree.stem(),
        {vec2(0.0f), vec2(0.0f, -100.0f), vec2(0.0f, -200.0f), vec2(0.0f, -300.0f), vec2(0.0f, -400.0f)},
        200.0f);
    tree.stem().widthToLength = 0.5f;
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(0.0f, -150.0f), vec2(300.0f, -150.0f)});
    return tree;
}

TEST(BranchBounds, HoldTheGrownPathPaddedAndEveryChildBox) {
    TreeTestWorld world;
    Tree& tree = PlantStemWithChild(world);
    EntityVector<Branch>& branches = tree.treeBranches;
    const Branch& stem = tree.stem();

    // The stem's own points up to the first one at or past its grown length, padded by half its base
    // width (at least 25), together with the child's box.
    EXPECT_EQ(stem.boundsMin, vec2(-50.0f, -250.0f));
    EXPECT_EQ(stem.boundsMax, vec2(325.0f, 50.0f));
    EXPECT_EQ(branches[1].boundsMin, vec2(-25.0f, -175.0f));
    EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndFreshBounds), "");
}

// The boxes a bounds pass gives the records when it kept nothing of a pass before.
void ExpectTheBoundsOfAPassThatKeptNothing(const EntityVector<Branch>& branches) {
    EntityVector<Branch> fresh = branches;
    for (Branch& b : fresh.entities())
        b.ownBox = Branch::OwnBox{};
    fresh[0].recalculateSubtreeBounds(fresh);
    for (int i = 0; i < branches.size(); ++i) {
        EXPECT_EQ(branches[i].boundsMin, fresh[i].boundsMin) << "record " << i;
        EXPECT_EQ(branches[i].boundsMax, fresh[i].boundsMax) << "record " << i;
    }
}

// A bounds pass takes a branch's own box again while its path, pad and grown length are the same;
// each change between two passes must give the boxes a pass that kept nothing would give.
TEST(BranchBounds, AfterAChangeEqualThoseOfAPassThatKeptNothing) {
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Tree&) {}},
        {"the stem grows", [](Tree& tree) { tree.stem().length = 300.0f; }},
        {"the stem tapers faster", [](Tree& tree) { tree.stem().widthToLength = 0.75f; }},
        {"the stem's path moves", [](Tree& tree) { tree.stem().targetPath.translate(vec2(10.0f, 0.0f)); }},
        {"the child's path gets a point",
         [](Tree& tree) {
             Path& path = tree.treeBranches[1].targetPath;
             path.editKeyFrames().push_back(KeyFrame{vec2(300.0f, -400.0f), vec2(0.0f), vec2(0.0f)});
             tree.treeBranches[1].length = path.getLength();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TreeTestWorld world;
        Tree& tree = PlantStemWithChild(world);
        EntityVector<Branch>& branches = tree.treeBranches;
        c.apply(tree);
        tree.stem().recalculateSubtreeBounds(branches);

        ExpectTheBoundsOfAPassThatKeptNothing(branches);
    }
}

// The full update's pass says whether it moved any box, and only then counts a change of the tree's box
// (after which the tree tells the grid): a pass that says "none" while a box moved would leave the grid
// and the roots' kept boxes behind the records. Each change between two passes, against the boxes
// before it bit for bit and against a pass that kept nothing.
TEST(BranchBounds, APassSaysWhetherItMovedABoxAndCountsATreeBoxChangeOnlyThen) {
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
        bool moves;
    };
    const auto moveChildTip = [](vec2 tip) {
        return [tip](Tree& tree) {
            Branch& child = tree.treeBranches[1];
            TreeTestWorld::SetPath(child, {vec2(0.0f, -150.0f), tip});
        };
    };
    const std::vector<Case> cases = {
        {"nothing", [](Tree&) {}, false},
        // Its own box is worked out again, to the same bits.
        {"the child's grown length shrinks within its last segment",
         [](Tree& tree) { tree.treeBranches[1].length -= 1.0f; }, false},
        {"the stem grows past a segment's start", [](Tree& tree) { tree.stem().length = 300.0f; }, true},
        {"the child's tip moves east (its box's max alone)", moveChildTip(vec2(340.0f, -150.0f)), true},
        {"the child's tip moves north (its box's min alone)", moveChildTip(vec2(300.0f, -190.0f)), true},
        {"the child's tip moves inside the stem's box", moveChildTip(vec2(10.0f, -150.0f)), true},
        {"the stem tapers faster", [](Tree& tree) { tree.stem().widthToLength = 0.75f; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TreeTestWorld world;
        Tree& tree = PlantStemWithChild(world);
        EntityVector<Branch>& branches = tree.treeBranches;
        Tree::KeptShape shape;
        shape.lay(branches);
        RecalculateSubtreeBoundsTellingMoves(tree.stem(), branches, shape.childLists());
        std::vector<std::pair<vec2, vec2>> before;
        for (const Branch& b : branches.entities())
            before.emplace_back(b.boundsMin, b.boundsMax);

        c.apply(tree);
        shape.refresh(branches);
        const uint64_t counted = TreeBoxChangeCount();
        const bool moved = RecalculateSubtreeBoundsTellingMoves(tree.stem(), branches, shape.childLists());
        bool differs = false;
        for (int i = 0; i < branches.size(); ++i) {
            const auto [wasMin, wasMax] = before[static_cast<std::size_t>(i)];
            differs |= std::memcmp(&wasMin, &branches[i].boundsMin, sizeof(vec2)) != 0 ||
                       std::memcmp(&wasMax, &branches[i].boundsMax, sizeof(vec2)) != 0;
        }
        EXPECT_EQ(moved, differs);
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(TreeBoxChangeCount() - counted, moved ? 1u : 0u);

        ExpectTheBoundsOfAPassThatKeptNothing(branches);
    }
}

} // namespace
} // namespace Process::testing
