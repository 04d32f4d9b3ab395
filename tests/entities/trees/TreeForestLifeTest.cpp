// A forest left to itself through the game's own simulation step, with a winter and a storm in
// autumn, saved and loaded after its first year and grown on through spring and summer: what a player would
// notice (the trees grow and fill their crowns, the crowded ones give way, the forest outlives its first
// winter, nothing multiplies without end) and what would break the game (a value gone NaN, a tree whose
// branch lists fall apart, a save that does not read back as it was written).
#include "TempFolder.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/TreeTestWorld.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Process::testing {
namespace {

// What a census of the forest finds.
struct Census {
    int trees = 0;
    int living = 0;
    int seeds = 0;
    int flyingSeeds = 0;
    // The tallest crown above its base, all crowns together, and the most sunlit leaf places on one tree.
    float tallest = 0.0f;
    float totalHeight = 0.0f;
    int fullestCrown = 0;
};

// The stem's box holds everything that grows from it.
float StemBoxHeight(const Tree& tree) {
    return tree.position.y - tree.stem().boundsMin.y;
}

Census Count(TreeTestWorld& world) {
    Census census;
    for (const Tree& tree : AllTrees(world.game().world)) {
        ++census.trees;
        if (tree.health > 0.0f) ++census.living;
        census.tallest = std::max(census.tallest, StemBoxHeight(tree));
        census.totalHeight += StemBoxHeight(tree);
        census.fullestCrown = std::max(census.fullestCrown, tree.stem().aliveLeafCount);
    }
    census.seeds = world.count(EntityType::Seed);
    census.flyingSeeds = world.count(EntityType::FlyingSeed);
    return census;
}

bool Finite(vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The first value of a tree that is not a number or infinite, or its broken branch list; empty when
// all is well.
std::string TreeProblem(const Tree& tree) {
    if (!Finite(tree.position) || !std::isfinite(tree.health) || !std::isfinite(tree.age) ||
        !std::isfinite(tree.maxAge))
        return "tree values";
    for (const EntityVector<Branch>* branches : {&tree.treeBranches, &tree.rootBranches}) {
        for (const Branch& b : branches->entities()) {
            if (!std::isfinite(b.length) || !std::isfinite(b.widthToLength) || !Finite(b.boundsMin) ||
                !Finite(b.boundsMax))
                return "branch " + std::to_string(b.index);
            for (const KeyFrame& k : b.targetPath.getKeyFrames())
                if (!Finite(k.value)) return "path of branch " + std::to_string(b.index);
        }
    }
    return VerifyTreeInvariants(tree, TreeCheck::StructureAndBounds);
}

// Every tree and every seed in flight, checked; the first problem found, with the tree it is in.
std::string ForestProblem(TreeTestWorld& world) {
    for (const Tree& tree : AllTrees(world.game().world)) {
        const std::string problem = TreeProblem(tree);
        if (!problem.empty()) return std::string(EntityTypeToString(tree.treeEntityType)) + ": " + problem;
    }
    for (const FlyingSeed& seed : world.game().world.entityVector<FlyingSeed>(EntityType::FlyingSeed))
        if (!Finite(seed.position)) return "a flying seed's position";
    return "";
}

// A branch's measured light is not kept by a load (the next measurement fills it in), so saves
// compare without it.
void DropMeasuredLight(JSONValue& value) {
    if (value.IsObject()) {
        value.RemoveMember("sunshine");
        value.RemoveMember("smoothSunshine");
        for (auto& member : value.GetObject())
            DropMeasuredLight(member.value);
    } else if (value.IsArray()) {
        for (JSONValue& item : value.GetArray())
            DropMeasuredLight(item);
    }
}

std::string SavedText(TreeTestWorld& world) {
    rapidjson::Document document;
    document.Parse(JsonToText(MakeWorldDocument(world.game())).c_str());
    DropMeasuredLight(document);
    return JsonToText(document);
}

// Runs whole seasons from spring, stopping after each to check the forest and blowing up a storm
// each autumn. Returns the census taken at the last stop.
Census LiveSeasons(TreeTestWorld& world, int seasons, Census& afterFirstWinter) {
    const int quarter = world.stepsPerYear() / 4;
    Census census;
    for (int year = 0; year * 4 < seasons; ++year) {
        for (int season = 0; season < 4 && year * 4 + season < seasons; ++season) {
            // The world starts in spring: the third quarter of each year is autumn.
            if (season == 2) world.forceStorm(20.0f);
            world.run(quarter);
            const std::string problem = ForestProblem(world);
            EXPECT_EQ(problem, "") << "year " << year << ", season " << season;
            if (!problem.empty()) return census;
            census = Count(world);
            if (year == 0 && season == 3) afterFirstWinter = census;
        }
    }
    return census;
}

TEST(TreeForestLife, AForestGrowsThroughAWinterAndAStormAndReadsBackAsSaved) {
    Tree::nextUpdateBucket = 0;
    Testing::TempFolder folder;
    TreeTestWorld world;
    world.flatGround(0.0f, -6000.0f, 6000.0f);
    // Free-standing trees of six kinds, and a thicket of birches crowded under a spruce.
    const EntityType kinds[] = {EntityType::Birch, EntityType::Spruce, EntityType::Oak,
                                EntityType::Rowan, EntityType::Aspen,  EntityType::Pine};
    float x = -3000.0f;
    for (const EntityType kind : kinds) {
        world.plant(kind, vec2(x, 0.0f));
        x += 900.0f;
    }
    world.plant(EntityType::Spruce, vec2(2600.0f, 0.0f));
    for (int i = 0; i < 6; ++i)
        world.plant(EntityType::Birch, vec2(2560.0f + 16.0f * static_cast<float>(i), 0.0f));
    std::vector<std::pair<EntityType, uint64_t>> plantedTrees;
    for (const Tree& tree : AllTrees(world.game().world))
        plantedTrees.emplace_back(tree.treeEntityType, tree.treeId);
    const int planted = static_cast<int>(plantedTrees.size());
    ASSERT_EQ(planted, 13);
    const Census start = Count(world);

    Census afterFirstWinter;
    const Census firstYears = LiveSeasons(world, 4, afterFirstWinter);
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_GE(afterFirstWinter.living, planted / 2) << "the forest outlives its first winter";
    EXPECT_GT(firstYears.tallest, start.tallest + 200.0f) << "the trees grow";

    // After the first year: the saved world reads back as it was written, and the loaded world lives on.
    // The hand-laid ground never ran the terrain's water generation, and the test's steps do not move
    // the target time as the frames do: give both the values a running game has.
    world.game().world.maxGeneratedWaterEdge = 0.0f;
    world.game().world.minGeneratedWaterEdge = 0.0f;
    world.game().world.targetT = world.game().world.t;
    const std::string path = folder / "forest.json";
    ASSERT_EQ(SaveWorldToFile(path, world.game()), "");
    TreeTestWorld loaded;
    ASSERT_EQ(LoadWorldFromFile(path, loaded.game()), "");
    EXPECT_EQ(SavedText(loaded), SavedText(world)) << "the loaded forest saves as it was saved";

    // The loaded forest lives on as the one that was never saved: the same trees, crowns as tall, give
    // or take what the light measured again after the load changes.
    Census unused;
    const Census end = LiveSeasons(loaded, 2, unused);
    const Census unsaved = LiveSeasons(world, 2, unused);
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_NEAR(end.totalHeight, unsaved.totalHeight, 0.05f * unsaved.totalHeight)
        << "the trees grow on after the load as they would have";
    EXPECT_NEAR(end.living, unsaved.living, 1);
    EXPECT_GT(end.fullestCrown, 100) << "the grown trees carry full crowns";
    EXPECT_GE(end.living, planted / 2);
    int givenWay = 0;
    for (const auto& [kind, id] : plantedTrees) {
        const Tree* tree = FindTree(loaded.game().world, kind, id);
        if (tree == nullptr || !(tree->health > 0.0f)) ++givenWay;
    }
    EXPECT_GE(givenWay, 1) << "the crowded trees do not all live on";
    // Nothing multiplies without end: new trees come only from seeds, and the seeds from the trees.
    EXPECT_LE(end.trees, 4 * planted);
    EXPECT_LE(end.seeds, 200 * end.trees);
    EXPECT_LE(end.flyingSeeds, 50 * end.trees);
}

} // namespace
} // namespace Process::testing
