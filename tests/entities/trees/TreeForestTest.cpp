// Whole forests over simulated years: every species grows to the shape its values intend, and the
// same world seed grows the same forest.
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

} // namespace
} // namespace Process::testing
