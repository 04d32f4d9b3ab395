// Whole forests over simulated years: every species grows to the shape its values intend, and the
// same world seed grows the same forest, the same as it was recorded.
#include "entities/trees/TreeTestWorld.h"

#include "entities/trees/TreeJson.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

// The vertical extent of the crown above the base.
float Height(const Tree& tree) {
    float top = tree.position.y;
    for (const Branch& b : tree.treeBranches.entities())
        for (const KeyFrame& k : b.targetPath.getKeyFrames())
            top = std::min(top, k.value.y);
    return tree.position.y - top;
}

// One tree of every species, 1000 apart on flat ground.
void PlantEverySpecies(TreeTestWorld& world) {
    world.flatGround(0.0f, -8000.0f, 8000.0f);
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        const float x = -6000.0f + 1000.0f * static_cast<float>(type - ToInt(EntityType::Birch));
        world.plant(ToEntityType(type), vec2(x, 0.0f));
    }
}

std::string ForestText(TreeTestWorld& world) {
    rapidjson::Document document;
    std::string text;
    for (const Tree& tree : AllTrees(world.game().world))
        text += JsonToText(tree.JSONRepresentation(document.GetAllocator(), world.game())) + "\n";
    return text;
}

TEST(TreeForest, EverySpeciesCanOutgrowItsSaplingLeaves) {
    // A bare sapling carries its stem with its own leaves only while each leaf carries more stem than
    // the spacing it takes; otherwise it stalls short and dies of it.
    TreeTestWorld world;
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        const TreeParameters& p = world.species(ToEntityType(type));
        EXPECT_GE(p.lengthPerLeaf, p.leaf.spacing) << EntityTypeToString(ToEntityType(type));
        EXPECT_LE(p.branch.maxLength,
                  1.2f * p.branch.growthSpeed * world.game().parameters.game.yearDuration);
    }
}

TEST(TreeForest, EachSpeciesGrowsToTheHeightItsValuesIntend) {
    Tree::nextUpdateBucket = 0;
    TreeTestWorld world;
    PlantEverySpecies(world);
    world.run(world.stepsPerYear() * 6 / 5);

    ASSERT_EQ(CountTrees(world.game().world), 12);
    // Growth draws from the world's generator, which every other kind shares, so a single tree may
    // meet a setback (a stalled or broken top) in one draw and not in another. Values that are off
    // hold a kind back in every draw: most kinds must reach their length, and none may fall far short.
    int grownFull = 0;
    for (const Tree& tree : AllTrees(world.game().world)) {
        SCOPED_TRACE(EntityTypeToString(tree.treeEntityType));
        const TreeParameters& p = world.species(tree.treeEntityType);
        const float longest = p.branch.maxLength;
        const float segment = p.branch.maxSegmentLength;
        EXPECT_GT(tree.health, 0.0f);
        // The stem grows until its planned path has passed the longest branch of its kind.
        EXPECT_GE(tree.stem().length, 0.6f * longest);
        EXPECT_LE(tree.stem().length, longest + 2.0f * segment);
        // Crooked kinds lean and spreading crowns rise above the stem's top, within bounds.
        EXPECT_GE(Height(tree), 0.35f * longest);
        EXPECT_LE(Height(tree), 1.25f * longest);
        if (tree.stem().length >= 0.85f * longest && Height(tree) >= 0.55f * longest) ++grownFull;
        EXPECT_GT(tree.treeBranches.size(), 8);
        EXPECT_GT(tree.rootBranches.size(), 10);
        EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndBounds), "");
    }
    EXPECT_GE(grownFull, 10) << "kinds that reached their length and stand at least half of it tall";
    // The kinds keep their order of size: junipers are the smallest, spruces the tallest.
    EXPECT_LT(Height(world.tree(EntityType::Juniper, 0)), Height(world.tree(EntityType::MountainBirch, 0)));
    EXPECT_LT(Height(world.tree(EntityType::Rowan, 0)), Height(world.tree(EntityType::Birch, 0)));
    EXPECT_GT(Height(world.tree(EntityType::Spruce, 0)), Height(world.tree(EntityType::Birch, 0)));
}

TEST(TreeForest, TheSameWorldSeedGrowsTheSameForest) {
    auto grow = [] {
        Tree::nextUpdateBucket = 0;
        TreeTestWorld world;
        PlantEverySpecies(world);
        world.run(world.stepsPerYear() / 3);
        return ForestText(world);
    };
    const std::string first = grow();
    EXPECT_EQ(grow(), first);
    EXPECT_GT(first.size(), 10000u);
}

TEST(TreeForest, AFixedSeededForestGrowsAsRecorded) {
    // Figures of this forest recorded before the step was made cheaper (seeds updated in slices, rays
    // and light that pass over far trees): the same world seed must still grow the same trees.
    struct Recorded {
        EntityType species;
        int branches;
        int roots;
        float height;
        float stem;
    };
    const std::vector<Recorded> recorded = {
        {EntityType::Birch, 46, 128, 1464.4147f, 1535.9639f},
        {EntityType::Birch, 40, 32, 1606.0343f, 1576.0397f},
        {EntityType::Maple, 21, 16, 1333.8206f, 1349.9174f},
        {EntityType::Maple, 1, 8, 642.2026f, 630.0009f},
        {EntityType::Spruce, 19, 11, 974.4022f, 970.1273f},
        {EntityType::Spruce, 48, 28, 1390.0337f, 1349.9174f},
        {EntityType::Pine, 1, 9, 614.5665f, 650.9306f},
        {EntityType::Pine, 1, 17, 733.2427f, 711.9197f},
        {EntityType::Alder, 24, 33, 1301.9962f, 1451.3972f},
        {EntityType::Aspen, 11, 13, 781.6492f, 1011.9155f},
        {EntityType::Oak, 1, 6, 327.6722f, 290.1903f},
        {EntityType::Willow, 16, 16, 1174.4857f, 1262.1826f},
        {EntityType::Rowan, 1, 13, 522.7682f, 530.5904f},
        {EntityType::Juniper, 1, 12, 293.0391f, 310.6654f},
        {EntityType::Beech, 17, 22, 1014.0667f, 1049.9297f},
        {EntityType::MountainBirch, 2, 8, 215.9229f, 220.7580f},
    };
    TreeTestWorld world;
    world.plantMixedForest(16, 120.0f);
    world.run(world.stepsPerYear() / 2);

    ASSERT_EQ(CountTrees(world.game().world), static_cast<int>(recorded.size()));
    std::size_t i = 0;
    int branches = 0;
    int roots = 0;
    for (const Tree& tree : AllTrees(world.game().world)) {
        const Recorded& expected = recorded[i++];
        SCOPED_TRACE(EntityTypeToString(expected.species));
        EXPECT_EQ(tree.treeEntityType, expected.species);
        EXPECT_EQ(tree.treeBranches.size(), expected.branches);
        EXPECT_EQ(tree.rootBranches.size(), expected.roots);
        EXPECT_NEAR(Height(tree), expected.height, 0.05f);
        EXPECT_NEAR(tree.stem().length, expected.stem, 0.05f);
        branches += tree.treeBranches.size();
        roots += tree.rootBranches.size();
    }
    EXPECT_EQ(branches, 250);
    EXPECT_EQ(roots, 372);
    EXPECT_EQ(world.count(EntityType::Seed), 56);
}

} // namespace
} // namespace Process::testing
