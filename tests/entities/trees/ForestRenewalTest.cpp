// What trees leave behind, through the game's own step: seeds ripen and let go, fly with the wind,
// land, sprout or expire; broken branches fall, come to rest, rot and fade; a fallen trunk follows its
// wood and notices a cliff it bridges; leaves drop; holes follow their branch. A forest with all of it
// under way comes back equal from a save.
#include "entities/trees/TreeSaving.h"

#include "entities/fungi/BracketFungi.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/TreeHole.h"
#include "model/Achievement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

namespace Process::testing {
namespace {

class ForestRenewal : public ::testing::Test {
  protected:
    ForestRenewal() {
        Tree::nextUpdateBucket = 0;
        world.flatGround(0.0f, -4000.0f, 4000.0f);
    }

    TreeGameState& state() { return world.game(); }
    float year() { return state().parameters.game.yearDuration; }

    EntityVectorV2& seeds() { return world.container(EntityType::Seed); }
    EntityVectorV2& flying() { return world.container(EntityType::FlyingSeed); }
    EntityVectorV2& pieces() { return world.container(EntityType::FallingBranch); }

    // A seed hanging on the tree's stem at the offset.
    Seed& hang(Tree& tree, float offset) {
        Seed& seed = seeds().addEntity<Seed>();
        seed.treeEntityType = tree.treeEntityType;
        seed.treeId = tree.treeId;
        seed.branchId = tree.treeBranches.idOfEntityAtIndex(0);
        seed.branchOffset = offset;
        tree.stem().seedIds.push_back(seeds().lastEntityId());
        return seed;
    }

    // A falling piece of wood along the points, with nothing below it but the ground.
    FallingBranch& addPiece(const std::vector<vec2>& points, float health, float minHealth) {
        Branch wood;
        wood.widthToLength = 0.05f;
        TreeTestWorld::SetPath(wood, points);
        FallingBranch& piece = pieces().addEntity<FallingBranch>(state().world.random, wood, EntityType::Oak);
        piece.position = piece.oldPosition = points.front();
        piece.health = health;
        piece.minHealth = minHealth;
        return piece;
    }

    TreeTestWorld world;
};

TEST_F(ForestRenewal, ARipeSeedLetsGoIntoFlyingSeedsThatLandAndExpireAfterAYear) {
    Tree& beech = world.plant(EntityType::Beech, vec2(0.0f));
    beech.stem().length = 120.0f;
    Seed& seed = hang(beech, 100.0f);
    seed.autoRelease = true;
    seed.age = 0.2f * year() - 0.5f;
    const TreeSeedParameters& values = world.species(EntityType::Beech).seed;
    const int pointsBefore = state().world.balancePoints;

    world.run(20);
    EXPECT_EQ(seeds().size(), 1) << "not ripe yet";
    EXPECT_NEAR(seeds().at<Seed>(0).energy, std::min(20.0f * 100.0f / 60.0f, values.maxEnergy), 0.01f);
    world.run(20);
    ASSERT_EQ(seeds().size(), 0);
    EXPECT_TRUE(world.tree(EntityType::Beech, 0).stem().seedIds.empty());
    EXPECT_EQ(state().world.balancePoints, pointsBefore + static_cast<int>(values.releasePoints));
    const int released = flying().size();
    EXPECT_GE(released, static_cast<int>(values.releaseCount.x));
    EXPECT_LE(released, static_cast<int>(values.releaseCount.y));
    for (const FlyingSeed& s : EntityRange<FlyingSeed>(flying())) {
        EXPECT_TRUE(s.autoCreateTree);
        EXPECT_FALSE(s.hasLanded);
    }

    world.run(60 * 20);
    ASSERT_EQ(flying().size(), released);
    for (const FlyingSeed& s : EntityRange<FlyingSeed>(flying())) {
        EXPECT_TRUE(s.hasLanded);
        EXPECT_NEAR(s.position.y, 0.0f, 0.01f);
        EXPECT_NEAR(s.groundOffset, s.position.x + 4000.0f, 1.0f) << "its arc length along the ground";
    }

    // A year on the ground, and they are gone.
    for (FlyingSeed& s : EntityRange<FlyingSeed>(flying()))
        s.timeInTheGround = year() - 0.5f;
    world.run(20);
    EXPECT_EQ(flying().size(), released);
    world.run(20);
    EXPECT_EQ(flying().size(), 0);
}

TEST_F(ForestRenewal, FlyingSeedsDriftWithTheWindByTheirSpeciesShare) {
    // The same seed twice, once of a species the wind takes strongly and once of one it cannot move.
    world.species(EntityType::Birch).seed.windFactor = 60.0f;
    world.species(EntityType::Oak).seed.windFactor = 0.0f;
    for (const EntityType species : {EntityType::Birch, EntityType::Oak}) {
        world.species(species).seed.gravity = 20.0f;
        FlyingSeed& s = flying().addEntity<FlyingSeed>(species, vec2(0.0f, -2000.0f), state());
        s.velocity = vec2(0.0f);
        s.windFactor = 1.0f;
    }
    world.run(60);
    const FlyingSeed& windy = flying().at<FlyingSeed>(0);
    const FlyingSeed& still = flying().at<FlyingSeed>(1);
    EXPECT_FLOAT_EQ(still.position.x, 0.0f);
    const float wind = state().world.windVelocity.x;
    ASSERT_GT(std::abs(wind), 0.3f);
    EXPECT_GT(windy.position.x * wind, 60.0f * 0.3f * 0.5f * 0.5f) << "carried along the wind";
    EXPECT_GT(still.position.y, -2000.0f + 0.5f * 20.0f * 0.9f) << "both sink under their gravity";
}

TEST_F(ForestRenewal, ALandedSeedSproutsIntoATreeWhenItsSpeciesReproduces) {
    world.plant(EntityType::Birch, vec2(-3000.0f));
    EntityInfo& birchInfo = world.species(EntityType::Birch).info;
    birchInfo.dynamicInfo.reproductionPerYear = 1;
    birchInfo.dynamicInfo.autoReproductionsTriggeredThisYear = 0;
    birchInfo.dynamicInfo.habitatEdgeWest = -4000.0f;
    birchInfo.dynamicInfo.habitatEdgeEast = 4000.0f;
    // Soil the species can grow in.
    ASSERT_FALSE(birchInfo.requirements.soilTypes.empty());
    world.ground().soil = {SoilRange{{}, birchInfo.requirements.soilTypes.front(), 0.0f, 10000.0f}};
    const PlacementRefusal refusal =
        CheckPlacementRequirements(state(), EntityType::Birch, vec2(500.0f, 0.0f));
    ASSERT_TRUE(refusal.empty()) << refusal.key;
    FlyingSeed& s = flying().addEntity<FlyingSeed>(EntityType::Birch, vec2(500.0f, 0.0f), state());
    s.hasLanded = true;
    s.groundOffset = 4500.0f;
    world.run(1);
    EXPECT_EQ(flying().size(), 0);
    ASSERT_EQ(world.count(EntityType::Birch), 2);
    EXPECT_NEAR(world.tree(EntityType::Birch, 1).position.x, 500.0f, 30.0f);
}

// The yearly reproduction takes an aspen's root sprout as the aspen's own: it grows from the root
// whatever the soil is like, keeps its parent, and the colony it joins is counted.
TEST_F(ForestRenewal, AnAspenRootSproutTakenByReproductionJoinsItsColonyOnAnySoil) {
    Tree& founder = world.plant(EntityType::Aspen, vec2(0.0f));
    const uint64_t founderId = founder.treeId;
    EntityInfo& aspenInfo = world.species(EntityType::Aspen).info;
    aspenInfo.dynamicInfo.reproductionPerYear = 1;
    aspenInfo.dynamicInfo.autoReproductionsTriggeredThisYear = 0;
    aspenInfo.dynamicInfo.habitatEdgeWest = -4000.0f;
    aspenInfo.dynamicInfo.habitatEdgeEast = 4000.0f;
    // A soil the species refuses for a seed.
    SoilNutrientLevel refused = SoilNutrientLevel::NutrientPoor;
    for (SoilNutrientLevel soil : {SoilNutrientLevel::NutrientPoor, SoilNutrientLevel::NutrientNormal,
                                   SoilNutrientLevel::NutrientRich, SoilNutrientLevel::VeryNutrientRich}) {
        const auto& liked = aspenInfo.requirements.soilTypes;
        if (std::find(liked.begin(), liked.end(), soil) == liked.end()) refused = soil;
    }
    world.ground().soil = {SoilRange{{}, refused, -10000.0f, 10000.0f}};
    const vec2 at(500.0f, 0.0f);
    ASSERT_FALSE(CheckPlacementRequirements(state(), EntityType::Aspen, at).empty()) << "no seed grows here";
    PlacementCheck rootSprout;
    rootSprout.ignoreGroundConditions = true;
    ASSERT_TRUE(CheckPlacementRequirements(state(), EntityType::Aspen, at, rootSprout).empty());

    FlyingSeed& sprout = flying().addEntity<FlyingSeed>();
    sprout.treeEntityType = EntityType::Aspen;
    sprout.hasLanded = true;
    sprout.position = at;
    sprout.groundOffset = 4500.0f;
    sprout.parentTreeId = founderId;
    sprout.parentBranchId = founder.rootBranches.idOfEntityAtIndex(0);
    world.run(1);
    ASSERT_EQ(world.count(EntityType::Aspen), 2) << "the sprout became a tree";
    EXPECT_EQ(world.tree(EntityType::Aspen, 1).parentTreeId, founderId);
    EXPECT_EQ(state()
                  .world.entityStats[EntityType::Aspen]
                  .entries[BPHistoryType::NumberOf]
                  .entries[Activity::SproutsFromSingleSeed]
                  .value,
              2)
        << "the founder and its sprout";
}

TEST_F(ForestRenewal, ARootSproutOutlivesTheYearAndGoesWithItsRoot) {
    Tree& aspen = world.plant(EntityType::Aspen, vec2(0.0f));
    const uint64_t aspenId = aspen.treeId;
    FlyingSeed& sprout = flying().addEntity<FlyingSeed>();
    sprout.treeEntityType = EntityType::Aspen;
    sprout.hasLanded = true;
    sprout.parentTreeId = aspenId;
    sprout.parentBranchId = aspen.rootBranches.idOfEntityAtIndex(0);
    sprout.timeInTheGround = 2.0f * year();
    const uint64_t sproutId = flying().lastEntityId();
    world.run(10);
    ASSERT_NE(flying().findEntity<FlyingSeed>(sproutId), nullptr);
    Tree& tree = world.tree(EntityType::Aspen, 0);
    world.container(EntityType::Aspen).markEntityForDeletion<Tree>(tree);
    world.run(2);
    EXPECT_EQ(flying().size(), 0);
}

// A root sprout looks for its tree and its root every step through where it last found them: it must
// find them wherever the containers move them (another aspen going before its tree, another root going
// before its root), and go with its root alone.
TEST_F(ForestRenewal, ARootSproutFollowsItsMovedTreeAndRootAndGoesWithItsRootAlone) {
    world.plant(EntityType::Aspen, vec2(-1500.0f, 0.0f));
    Tree& planted = world.plant(EntityType::Aspen, vec2(1500.0f, 0.0f));
    const uint64_t aspenId = planted.treeId;
    // No root builds children, so removing one moves the last into its place.
    for (Branch& root : planted.rootBranches.entities())
        root.autoBuildPath = false;
    const int32_t lastRoot = planted.rootBranches.size() - 1;
    ASSERT_GE(lastRoot, 2);
    const uint64_t rootId = planted.rootBranches.idOfEntityAtIndex(lastRoot);
    FlyingSeed& sprout = flying().addEntity<FlyingSeed>();
    sprout.treeEntityType = EntityType::Aspen;
    sprout.hasLanded = true;
    sprout.parentTreeId = aspenId;
    sprout.parentBranchId = rootId;
    const uint64_t sproutId = flying().lastEntityId();
    const auto sproutStays = [&] { return flying().findEntity<FlyingSeed>(sproutId) != nullptr; };
    const auto aspen = [&]() -> Tree& {
        for (int i = 0; i < world.count(EntityType::Aspen); ++i)
            if (world.tree(EntityType::Aspen, i).treeId == aspenId) return world.tree(EntityType::Aspen, i);
        ADD_FAILURE() << "the aspen went";
        return world.tree(EntityType::Aspen, 0);
    };
    world.run(3);
    ASSERT_TRUE(sproutStays());

    // The other aspen goes, and the sprout's moves into its place.
    world.container(EntityType::Aspen).markEntityForDeletion<Tree>(world.tree(EntityType::Aspen, 0));
    world.run(2);
    ASSERT_EQ(world.count(EntityType::Aspen), 1);
    EXPECT_TRUE(sproutStays()) << "the tree moved";

    // Another root goes, and the sprout's root moves into its place.
    aspen().deleteBranch(state(), aspen().rootBranches[1]);
    world.run(2);
    ASSERT_NE(aspen().rootBranches.findEntity(rootId), nullptr);
    EXPECT_EQ(aspen().rootBranches.indexOfEntityWithId(rootId), 1);
    EXPECT_TRUE(sproutStays()) << "the root moved";

    // Its own root goes while the tree stays.
    aspen().deleteBranch(state(), *aspen().rootBranches.findEntity(rootId));
    world.run(2);
    EXPECT_EQ(world.count(EntityType::Aspen), 1);
    EXPECT_FALSE(sproutStays()) << "the root went";
}

TEST_F(ForestRenewal, AnAspensFirstRootSproutExplainsItselfOnceUnlessHintsAreOff) {
    Tree& aspen = world.plant(EntityType::Aspen, vec2(0.0f));
    auto sprout = [&](float x) {
        FlyingSeed& seed = flying().addEntity<FlyingSeed>();
        seed.treeEntityType = EntityType::Aspen;
        seed.hasLanded = true;
        seed.position = vec2(x, 0.0f);
        seed.parentTreeId = aspen.treeId;
        seed.parentBranchId = aspen.rootBranches.idOfEntityAtIndex(0);
    };
    EntityVectorV2& popups = world.container(EntityType::InfoPopup);
    auto hints = [&] {
        int n = 0;
        for (int i = 0; i < popups.size(); ++i)
            n += popups.at<InfoPopup>(i).textKey == "aspen_sprout_info";
        return n;
    };

    // With hints off nothing shows, and the hint is still owed.
    state().world.disableTutorial = true;
    sprout(100.0f);
    world.run(2);
    EXPECT_EQ(hints(), 0);
    EXPECT_FALSE(state().settings.hasShownAspenSproutInfo);

    state().world.disableTutorial = false;
    world.run(2);
    ASSERT_EQ(hints(), 1);
    EXPECT_TRUE(state().settings.hasShownAspenSproutInfo);
    for (int i = 0; i < popups.size(); ++i)
        if (popups.at<InfoPopup>(i).textKey == "aspen_sprout_info")
            EXPECT_EQ(popups.at<InfoPopup>(i).position, vec2(100.0f, 40.0f)) << "under the sprout";
    // Further sprouts, and a plain seed, say nothing more.
    sprout(300.0f);
    world.run(2);
    EXPECT_EQ(hints(), 1);
}

TEST_F(ForestRenewal, ARestingSeedAddsUpItsAgeAndEnergyAsIfLookedAtEveryStep) {
    Tree& oak = world.plant(EntityType::Oak, vec2(0.0f));
    oak.stem().length = 300.0f;
    hang(oak, 10.0f);
    const uint64_t steps = 2 * Seed::kSeedRestSteps + 7;
    world.run(static_cast<int>(steps));
    ASSERT_EQ(seeds().size(), 1);

    // What a seed looked at in every step holds: the same sums, step by step.
    const float dt = state().stepLength;
    const float maxEnergy = world.species(EntityType::Oak).seed.maxEnergy;
    float age = 0.0f;
    float energy = 0.0f;
    for (uint64_t i = 0; i < steps; ++i) {
        energy = std::min(energy + 100.0f * dt, maxEnergy);
        age += dt;
    }
    Seed& seed = seeds().at<Seed>(0);
    EXPECT_EQ(seed.energyAt(state(), state().world.frameNumber), energy);
    seed.countUpTo(state(), state().world.frameNumber);
    EXPECT_EQ(seed.age, age);
    EXPECT_EQ(seed.energy, energy);

    // Resting or not, it sees within the seeds' rest that its branch is gone, and goes. Code that
    // changes a hanging seed's branch wakes it, should it sleep.
    seed.branchId = 999999;
    WakeHangingSeed(seeds(), seeds().idOfEntityAtIndex(0));
    world.run(static_cast<int>(Seed::kSeedRestSteps));
    EXPECT_EQ(seeds().size(), 0);
}

TEST_F(ForestRenewal, ARestingSeedLooksAtItsBranchOnlyInItsOwnSlot) {
    Tree& oak = world.plant(EntityType::Oak, vec2(0.0f));
    oak.stem().length = 300.0f;
    hang(oak, 10.0f).randomSeed = 7.0f; // its slot: the steps whose frame plus 7 is a multiple of 60
    world.run(1);                       // a seed's first step always looks
    seeds().at<Seed>(0).branchId = 999999;
    WakeHangingSeed(seeds(), seeds().idOfEntityAtIndex(0));
    int steps = 0;
    while (seeds().size() == 1 && steps < 200) {
        world.run(1);
        ++steps;
    }
    ASSERT_EQ(seeds().size(), 0);
    EXPECT_LE(steps, static_cast<int>(Seed::kSeedRestSteps));
    const uint64_t lookedAt = state().world.frameNumber - 1;
    EXPECT_EQ((lookedAt + 7) % Seed::kSeedRestSteps, 0u);
}

TEST_F(ForestRenewal, SeedsGoWithTheirBranchOrWhenTheBranchNoLongerReachesThem) {
    Tree& oak = world.plant(EntityType::Oak, vec2(0.0f));
    oak.stem().length = 50.0f;
    hang(oak, 40.0f);
    hang(oak, 400.0f);
    Seed& stranger = seeds().addEntity<Seed>();
    stranger.treeEntityType = EntityType{0};
    world.run(1);
    ASSERT_EQ(seeds().size(), 1);
    EXPECT_FLOAT_EQ(seeds().at<Seed>(0).branchOffset, 40.0f);
}

TEST_F(ForestRenewal, ABrokenBranchFallsWithItsChildrenRestsAndFadesAway) {
    Tree& oak = world.plant(EntityType::Oak, vec2(0.0f));
    TreeTestWorld::SetPath(oak.stem(),
                           {vec2(0.0f), vec2(0.0f, -200.0f), vec2(0.0f, -400.0f), vec2(0.0f, -600.0f)});
    Branch& limb = TreeTestWorld::AddBranch(
        oak, oak.treeBranches, 0,
        {vec2(0.0f, -500.0f), vec2(100.0f, -520.0f), vec2(200.0f, -540.0f), vec2(300.0f, -560.0f)});
    const int32_t limbIndex = limb.index;
    TreeTestWorld::AddBranch(oak, oak.treeBranches, limbIndex,
                             {vec2(250.0f, -550.0f), vec2(280.0f, -620.0f), vec2(300.0f, -700.0f)})
        .parentOffset = 255.0f;
    oak.breakBranch(state(), oak.treeBranches[limbIndex], 1, false);
    world.settle();
    ASSERT_EQ(pieces().size(), 2);
    const uint64_t rootId = pieces().idOfEntityAtIndex(0);
    EXPECT_EQ(pieces().at<FallingBranch>(1).rootFallingBranchId, rootId);

    // It falls, touches down, turns about the contact and comes to rest; the child follows rigidly.
    int steps = 0;
    while (!pieces().at<FallingBranch>(0).isResting() && steps < 60 * 20) {
        world.step();
        ++steps;
    }
    const FallingBranch& root = pieces().at<FallingBranch>(0);
    ASSERT_TRUE(root.isResting()) << "still moving after 20 s";
    EXPECT_GT(steps, 60) << "it fell a while first";
    for (const KeyFrame& k : root.branch.targetPath.getKeyFrames())
        EXPECT_LT(k.value.y, 60.0f) << "it lies on the ground, not in it";
    const FallingBranch& child = pieces().at<FallingBranch>(1);
    EXPECT_EQ(child.intersectionIndex1, root.intersectionIndex1);
    EXPECT_EQ(child.intersectionIndex2, root.intersectionIndex2);
    // The limb came off a living tree: it has nothing left to rot and fades at once, in two seconds.
    world.run(30);
    EXPECT_LT(pieces().at<FallingBranch>(0).alpha, 1.0f);
    EXPECT_EQ(pieces().size(), 2);
    world.run(60 * 2);
    EXPECT_EQ(pieces().size(), 0);
}

// A piece remembers where its root piece lies. When removals move pieces about it still finds its root,
// and once the root is gone it goes in the next step, though another piece now lies where the root did.
TEST_F(ForestRenewal, APieceFindsItsMovedRootPieceAndGoesWhenItGoes) {
    auto lying = [](float x) { return std::vector<vec2>{vec2(x, -20.0f), vec2(x + 100.0f, -20.0f)}; };
    addPiece(lying(-900.0f), 0.0f, -1.0f);
    addPiece(lying(-600.0f), 0.0f, -1.0f);
    const uint64_t childId = pieces().lastEntityId();
    addPiece(lying(300.0f), 0.0f, -1.0f);
    const uint64_t otherId = pieces().lastEntityId();
    addPiece(lying(-700.0f), 0.0f, -1.0f);
    const uint64_t rootId = pieces().lastEntityId();
    pieces().entityWithId<FallingBranch>(childId).rootFallingBranchId = rootId;
    // The other piece is looked up by a trunk, so it knows its own id as well.
    world.container(EntityType::FallenTrunk).addEntity<FallenTrunk>().fallingBranchId = otherId;
    world.step();

    // The last piece, the root, moves into the first place.
    pieces().deleteEntityAtIndex<FallingBranch>(0);
    ASSERT_EQ(pieces().indexOfEntityWithId(rootId), 0);
    world.step();
    ASSERT_NE(state().world.find<FallingBranch>(EntityType::FallingBranch, childId), nullptr);
    const FallingBranch copy = *state().world.find<FallingBranch>(EntityType::FallingBranch, rootId);
    EXPECT_EQ(copy.ownId.value(), 0u) << "a copy is another entity";

    // Now the other piece moves into the root's place.
    pieces().deleteEntityWithId<FallingBranch>(rootId);
    ASSERT_EQ(pieces().indexOfEntityWithId(otherId), 0);
    world.step();
    EXPECT_EQ(state().world.find<FallingBranch>(EntityType::FallingBranch, childId), nullptr);
    EXPECT_NE(state().world.find<FallingBranch>(EntityType::FallingBranch, otherId), nullptr);
}

TEST_F(ForestRenewal, ResistingWoodRotsAYearAtATimeBeforeItFades) {
    state().parameters.game.yearDuration = 4.0f;
    addPiece({vec2(0.0f, -20.0f), vec2(100.0f, -20.0f), vec2(200.0f, -20.0f)}, 0.0f, -0.02f);
    const uint64_t pieceId = pieces().lastEntityId();
    world.container(EntityType::FallenTrunk).addEntity<FallenTrunk>().fallingBranchId = pieceId;

    world.run(60 * 3);
    const FallingBranch* resting = state().world.find<FallingBranch>(EntityType::FallingBranch, pieceId);
    ASSERT_NE(resting, nullptr);
    ASSERT_TRUE(resting->isResting());
    EXPECT_TRUE(world.container(EntityType::FallenTrunk).at<FallenTrunk>(0).hasDetectedFallComplete);
    EXPECT_EQ(world.container(EntityType::FallenTrunk).at<FallenTrunk>(0).position, resting->position);
    EXPECT_FLOAT_EQ(resting->health, 0.0f);
    EXPECT_FLOAT_EQ(resting->alpha, 1.0f);
    // One loss a year, at whole seconds 4 and 8; the second brings it to its fading point.
    auto piece = [&] { return state().world.find<FallingBranch>(EntityType::FallingBranch, pieceId); };
    world.run(60 * 5 - 10);
    EXPECT_FLOAT_EQ(piece()->health, -0.01f);
    EXPECT_FLOAT_EQ(piece()->alpha, 1.0f);
    world.run(20);
    EXPECT_FLOAT_EQ(piece()->health, -0.02f);
    EXPECT_LT(piece()->alpha, 1.0f);
    world.run(60 * 2);
    EXPECT_EQ(pieces().size(), 0) << "faded out in two seconds";
    world.run(1);
    EXPECT_EQ(world.count(EntityType::FallenTrunk), 0) << "the trunk goes with its wood";
}

TEST_F(ForestRenewal, AChildPieceBeforeItsRootFollowsItOneStepLate) {
    addPiece({vec2(50.0f, -300.0f), vec2(60.0f, -350.0f)}, 0.0f, -1.0f);
    const uint64_t childId = pieces().lastEntityId();
    addPiece({vec2(0.0f, -300.0f), vec2(200.0f, -310.0f)}, 0.0f, -1.0f);
    const uint64_t rootId = pieces().lastEntityId();
    state().world.find<FallingBranch>(EntityType::FallingBranch, childId)->rootFallingBranchId = rootId;
    const vec2 childStart(50.0f, -300.0f);
    world.run(1);
    const FallingBranch* child = state().world.find<FallingBranch>(EntityType::FallingBranch, childId);
    const FallingBranch* root = state().world.find<FallingBranch>(EntityType::FallingBranch, rootId);
    EXPECT_EQ(child->branch.targetPath.getKeyFrames().front().value, childStart) << "waits for its root";
    EXPECT_EQ(child->framesUpdated, 0);
    EXPECT_EQ(root->framesUpdated, 1);
    world.run(1);
    EXPECT_NE(child->branch.targetPath.getKeyFrames().front().value, childStart);
    EXPECT_EQ(child->framesUpdated, 1);

    // Without its root it goes.
    pieces().markEntityForDeletion<FallingBranch>(*pieces().findEntity<FallingBranch>(rootId));
    world.run(2);
    EXPECT_EQ(pieces().size(), 0);
}

TEST_F(ForestRenewal, ATrunkComingToRestAcrossACliffEarnsTheBridge) {
    struct Case {
        const char* name;
        std::vector<float> heights;
        bool water;
        bool earns;
    };
    const Case cases[] = {
        {"a step of 150 under it", {0, 0, 0, 150, 150, 150}, false, true},
        {"flat ground", {0, 0, 0, 0, 0, 0}, false, false},
        {"a step of 100", {0, 0, 0, 100, 100, 100}, false, false},
        {"its east end over water", {0, 0, 0, 150, 150, 150}, true, false},
    };
    for (const Case& c : cases) {
        TreeTestWorld local;
        local.setProfile(-400.0f, c.heights, 200.0f);
        if (c.water) local.addWater(300.0f, 1000.0f, 140.0f, 40.0f);
        Branch wood;
        wood.widthToLength = 0.05f;
        // Resting from the upper ground (west, y 0) to the lower (east, y 150).
        TreeTestWorld::SetPath(wood, {vec2(-100.0f, -5.0f), vec2(100.0f, 0.0f), vec2(300.0f, 80.0f),
                                      vec2(500.0f, 145.0f), vec2(700.0f, 148.0f)});
        EntityVectorV2& pieces = local.container(EntityType::FallingBranch);
        FallingBranch& piece =
            pieces.addEntity<FallingBranch>(local.game().world.random, wood, EntityType::Oak);
        piece.intersectionIndex1 = 0;
        piece.intersectionIndex2 = 4;
        piece.minHealth = -1.0f;
        FallenTrunk& trunk = local.container(EntityType::FallenTrunk).addEntity<FallenTrunk>();
        trunk.fallingBranchId = pieces.lastEntityId();
        local.step();
        EXPECT_EQ(local.game().world.hasAchievement(ACH_TREE_BRIDGE), c.earns) << c.name;
    }
}

TEST_F(ForestRenewal, LeavesFallStraightDownUnlessAStormCarriesThem) {
    Tree& oak = world.plant(EntityType::Oak, vec2(0.0f));
    TreeLeaf leaf;
    leaf.position = vec2(0.0f, -300.0f);
    EntityVectorV2& leaves = world.container(EntityType::FallingLeaf);
    leaves.addEntity<FallingLeaf>(state().world.random, oak, oak.stem(), leaf);
    world.run(60);
    const FallingLeaf& calm = leaves.at<FallingLeaf>(0);
    EXPECT_FLOAT_EQ(calm.leaf.position.x, 0.0f);
    EXPECT_NEAR(calm.leaf.position.y, -300.0f + calm.fallenDistance, 0.01f);
    world.run(80);
    EXPECT_EQ(leaves.size(), 0) << "gone after falling 200";

    world.forceStorm(30.0f);
    world.run(60);
    Tree& same = world.tree(EntityType::Oak, 0);
    leaves.addEntity<FallingLeaf>(state().world.random, same, same.stem(), leaf);
    world.run(30);
    const float wind = state().world.windVelocity.x;
    EXPECT_GT(leaves.at<FallingLeaf>(0).leaf.position.x * wind, 0.0f) << "drifts with the storm";
}

TEST_F(ForestRenewal, AHoleFollowsItsBranchAndGoesOnceTheBranchNoLongerReachesPastIt) {
    Tree& oak = world.plant(EntityType::Oak, vec2(0.0f));
    TreeTestWorld::SetPath(oak.stem(), {vec2(0.0f), vec2(0.0f, -200.0f), vec2(0.0f, -400.0f)});
    oak.stem().widthToLength = 0.1f;
    TreeHole& hole = world.container(EntityType::TreeHole).addEntity<TreeHole>();
    hole.treeEntityType = EntityType::Oak;
    hole.treeEntityId = oak.treeId;
    hole.targetBranchId = oak.treeBranches.idOfEntityAtIndex(0);
    hole.targetBranchOffset = 100.0f;
    hole.holeNormalizedPositionX = 1.0f;
    hole.generateOutline(state());
    EXPECT_EQ(hole.outline.size(), 20u);
    world.run(2); // the tree's first update sets its own taper, and the hole follows it

    const TreeHole& placed = world.container(EntityType::TreeHole).at<TreeHole>(0);
    // On the edge of the stem, which runs straight up, swaying a little with the wind.
    const Branch& stem = world.tree(EntityType::Oak, 0).stem();
    EXPECT_NEAR(placed.position.x, 0.5f * stem.widthAtOffset(100.0f), 10.0f);
    EXPECT_NEAR(placed.position.y, -100.0f, 10.0f);

    // The branch must reach 5 beyond it.
    vec2 direction(0.0f);
    world.tree(EntityType::Oak, 0).stem().length = 105.0f;
    const vec2 centre = TreeHole::positionOnBranch(state(), direction, EntityType::Oak, placed.treeEntityId,
                                                   placed.targetBranchId, 100.0f, 0.5f);
    EXPECT_NEAR(centre.x, 0.0f, 10.0f);
    EXPECT_NEAR(centre.y, -100.0f, 10.0f);
    EXPECT_NEAR(direction.y, -1.0f, 0.001f);
    world.tree(EntityType::Oak, 0).stem().length = 104.9f;
    EXPECT_EQ(TreeHole::positionOnBranch(state(), direction, EntityType::Oak, placed.treeEntityId,
                                         placed.targetBranchId, 100.0f, 0.5f)
                  .x,
              FLT_MAX);
    world.tree(EntityType::Oak, 0).stem().length = 5.0f;
    world.run(1);
    EXPECT_EQ(world.count(EntityType::TreeHole), 0);
}

// A thick, straight stem on a fresh oak: wide enough to carry fungi, with a branch to the east.
Tree& StoutOak(TreeTestWorld& world, float x) {
    Tree& oak = world.plant(EntityType::Oak, vec2(x, 0.0f));
    TreeTestWorld::SetPath(
        oak.stem(), {vec2(x, 0.0f), vec2(x, -200.0f), vec2(x, -400.0f), vec2(x, -600.0f), vec2(x, -800.0f)});
    oak.stem().widthToLength = 0.1f;
    TreeTestWorld::AddBranch(oak, oak.treeBranches, 0,
                             {vec2(x, -300.0f), vec2(x + 150.0f, -350.0f), vec2(x + 300.0f, -380.0f)})
        .parentOffset = 300.0f;
    return oak;
}

TEST_F(ForestRenewal, AForestWithEverythingUnderWayComesBackEqualFromASave) {
    Tree& standing = StoutOak(world, 0.0f);
    const uint64_t standingId = standing.treeId;
    ASSERT_TRUE(PlaceBracketFungi(state(), vec2(-30.0f, -150.0f), EntityType::Oak, standingId,
                                  standing.treeBranches.idOfEntityAtIndex(0), 150.0f, false));
    TreeHole& hole = world.container(EntityType::TreeHole).addEntity<TreeHole>();
    hole.treeEntityType = EntityType::Oak;
    hole.treeEntityId = standingId;
    hole.targetBranchId = standing.treeBranches.idOfEntityAtIndex(0);
    hole.targetBranchOffset = 250.0f;
    hole.holeNormalizedPositionX = 0.3f;
    hole.generateOutline(state());
    hang(standing, 320.0f).energy = 50.0f;

    // A second oak loses its stem, with a fungus on the part that falls.
    Tree& felled = StoutOak(world, 1500.0f);
    ASSERT_TRUE(PlaceBracketFungi(state(), vec2(1530.0f, -500.0f), EntityType::Oak, felled.treeId,
                                  felled.treeBranches.idOfEntityAtIndex(0), 500.0f, false));
    const uint64_t trunkId = felled.breakBranch(state(), felled.stem(), 2, false);
    ASSERT_NE(trunkId, 0u);
    EXPECT_EQ(world.container(EntityType::BracketFungi).at<BracketFungi>(1).targetEntityType,
              EntityType::FallenTrunk)
        << "the fungus went with the trunk";
    world.settle();
    for (int i = 0; i < 4; ++i)
        flying().addEntity<FlyingSeed>(EntityType::Birch, vec2(-600.0f + 50.0f * i, -900.0f), state());
    world.run(30);
    ASSERT_EQ(world.count(EntityType::FallenTrunk), 1);
    ASSERT_FALSE(pieces().at<FallingBranch>(0).isResting()) << "caught in mid-fall";
    ASSERT_GT(flying().size(), 0);
    ASSERT_EQ(world.count(EntityType::BracketFungi), 2);
    ASSERT_EQ(world.count(EntityType::TreeHole), 1);
    ASSERT_EQ(seeds().size(), 1);

    const std::string saved = SaveWorld(world);
    TreeTestWorld loaded;
    ASSERT_EQ(LoadWorld(loaded, saved), "");
    for (const EntityType kind : {EntityType::Seed, EntityType::FlyingSeed, EntityType::FallingBranch,
                                  EntityType::FallenTrunk, EntityType::TreeHole, EntityType::BracketFungi})
        EXPECT_EQ(FirstDifference(ContainerText(loaded, kind, false), ContainerText(world, kind, false)), "")
            << EntityTypeToString(kind);
    EXPECT_EQ(loaded.container(EntityType::TreeHole).at<TreeHole>(0).outline.size(), 20u)
        << "a fresh rim for the loaded hole";

    // The loaded world goes on: the trunk comes down and comes to rest.
    loaded.flatGround(0.0f, -4000.0f, 4000.0f);
    loaded.run(60 * 10);
    EXPECT_TRUE(loaded.container(EntityType::FallingBranch).at<FallingBranch>(0).isResting());
    EXPECT_TRUE(loaded.container(EntityType::FallenTrunk).at<FallenTrunk>(0).hasDetectedFallComplete);
}

} // namespace
} // namespace Process::testing
