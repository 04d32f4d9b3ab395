// The largest trees the game's rules grow come back from its own save. A spruce whose roots reach more
// groundwater pockets than a campaign network does (each pocket lengthens what every branch and root may
// reach) is grown through the game's own step, saved to a file as the game saves and read back as a
// level's start reads: every record as it was, alone in its world and in a forest of several such trees
// in one save. The tree is grown once and serves both: growing is the cost (a year is 18,000 steps, and
// such a tree's step is the dearest of any kind), so it grows for a fixed three years, past which the
// sanitizer build's steps would take minutes, and the forest's other trees are that tree's own records
// set down elsewhere along the ground. The giant trees of the step figures (bench/GiantForest.h) grow on
// until their counts stop rising, each year read back from its save the same way.
#include "entities/trees/GiantTrees.h"
#include "entities/trees/TreeSaving.h"
#include "serialization/LoadedWorlds.h"

#include "TempFolder.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace Process::testing {
namespace {

constexpr int kGiantForestTrees = 3;
constexpr float kGiantForestSpacing = 12000.0f;
constexpr float kGrownYears = 3.0f;

// Saves `running` as the game does, reads the file back into a fresh game and returns where the two part
// (empty when every record came back as it was); the file's size and the load's time are printed.
std::string RoundTrip(TreeTestWorld& running, const char* what) {
    const Testing::TempFolder folder;
    const std::string path = folder / "giants.zip";
    if (std::string error = SaveAsTheGameDoes(running, path); !error.empty()) return "not saved: " + error;
    TreeTestWorld loaded;
    const auto start = std::chrono::steady_clock::now();
    if (std::string error = LoadAsTheGameDoes(loaded, path); !error.empty()) return "not read: " + error;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s (%s): a save of %.1f MB, read back in %.2f s\n", what, TreeCounts(running).c_str(),
                static_cast<double>(std::filesystem::file_size(path)) / 1e6, seconds);
    // The trees' records, their measured light aside (a load measures it afresh); the pockets' outlines
    // are drawn anew by every load.
    return FirstDifference(ContainerText(loaded, EntityType::Spruce, false),
                           ContainerText(running, EntityType::Spruce, false));
}

// Shifts a saved point along x.
void ShiftX(JSONValue* point, float dx) {
    if (point != nullptr && point->IsArray() && point->Size() == 2 && (*point)[0].IsNumber())
        (*point)[0].SetDouble((*point)[0].GetDouble() + static_cast<double>(dx));
}

// The saved world with `copies` more copies of its one spruce, each `spacing` further east: its
// records with every point moved, an id of its own and no seeds (they hang on the first).
std::string WithCopiesOfItsTree(const std::string& saved, int copies, float spacing) {
    rapidjson::Document world;
    EXPECT_EQ(ParseJsonText(saved, world), "");
    JSONAllocator& allocator = world.GetAllocator();
    for (JSONValue& kind : world["entities"].GetArray()) {
        if (std::string(kind[0].GetString()) != "Spruce") continue;
        JSONValue& trees = kind[1]["_entities"];
        JSONValue& ids = kind[1]["_indexToEntityId"];
        const uint64_t firstId = ids[0].GetUint64();
        for (int copy = 1; copy <= copies; ++copy) {
            const float dx = spacing * static_cast<float>(copy);
            JSONValue tree(trees[0], allocator);
            tree["treeId"].SetUint64(firstId + static_cast<uint64_t>(copy));
            for (const char* point : {"position", "boundsMin", "boundsMax"})
                ShiftX(FindMember(tree, point) != nullptr ? &tree[point] : nullptr, dx);
            for (const char* container : {"treeBranches", "rootBranches"}) {
                for (JSONValue& branch : tree[container]["_entities"].GetArray()) {
                    branch.RemoveMember("seedIds");
                    for (JSONValue& key : branch["targetPath"]["_keyFrames"].GetArray())
                        ShiftX(&key["value"], dx);
                }
            }
            trees.PushBack(std::move(tree), allocator);
            ids.PushBack(JSONValue(firstId + static_cast<uint64_t>(copy)), allocator);
        }
        if (FindMember(kind[1], "_nextEntityId") != nullptr)
            kind[1]["_nextEntityId"].SetUint64(firstId + static_cast<uint64_t>(copies) + 1);
    }
    return JsonToText(world);
}

TEST(GiantTreeRoundTrip, TheLargestTreesTheRulesGrowComeBackFromTheGamesOwnSave) {
    TreeTestWorld grown;
    grown.flatGround(0.0f, -kGiantForestSpacing, kGiantForestSpacing * kGiantForestTrees);
    const Tree& giant = PlantGiantTree(grown, 0.0f);
    grown.runYears(kGrownYears);
    ASSERT_EQ(giant.groundwaterCount, kGiantTreePockets) << "the tree's network reaches its pockets";
    // Far past what a tree of no pockets grows in that time, and its roots past its branches.
    EXPECT_GT(giant.treeBranches.size(), 1000) << TreeCounts(grown);
    EXPECT_GT(giant.rootBranches.size(), 3000) << TreeCounts(grown);
    EXPECT_EQ(RoundTrip(grown, "a giant tree alone"), "");

    TreeTestWorld forest;
    ASSERT_EQ(LoadWorld(forest, WithCopiesOfItsTree(SaveWorld(grown), kGiantForestTrees - 1, kGiantForestSpacing)),
              "");
    ASSERT_EQ(forest.count(EntityType::Spruce), kGiantForestTrees);
    EXPECT_EQ(RoundTrip(forest, "a forest of giant trees"), "");
}
} // namespace
} // namespace Process::testing
