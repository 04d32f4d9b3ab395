// Every kind of a grown world comes back from the game's own save as it was. The living forest of the
// benchmarks (every kind a player can place or buy, on the ground each needs: stones, a burnt meadow,
// manured patches, ponds) on a third of its trees, grown on for a while, is saved and loaded through a
// file: every saved kind reads back record for record, and the loaded forest steps on as the running one.
#include "../../bench/LivingForest.h"

#include "base/ProcessReset.h"
#include "entities/trees/TreeSaving.h"
#include "registry/TypeRegistration.h"
#include "serialization/JsonTextWriter.h"
#include "serialization/LoadedWorlds.h"
#include "serialization/WorldSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Process::testing {
namespace {

// Steps as the game at speed 18 takes them: the frame's updates of the kinds' counts and the world's
// statistics, which the habitats read, before every 18 steps.
void StepLikeTheGame(TreeTestWorld& world, int steps) {
    for (int done = 0; done < steps; done += bench::kStepsPerFrameAtSpeed18) {
        bench::LivingForestFrame(world);
        world.run(std::min(bench::kStepsPerFrameAtSpeed18, steps - done));
    }
}

// The world as the game's save writes it (the text of its snapshot), without the measured light of the
// branches unless `keepLight`.
std::string SaveText(TreeTestWorld& world, bool keepLight) {
    const std::unique_ptr<WorldSnapshot> snapshot = TakeWorldSnapshot(world.game());
    JsonTextWriter out;
    std::string error;
    EXPECT_TRUE(WriteWorldSnapshot(*snapshot, world.game(), out, error)) << error;
    const std::string text(out.text());
    return keepLight ? text : WithoutMeasuredLight(text);
}

// The world's own members as a save writes them (its clock, weather, balance points, statistics and
// the descriptions' changing part).
std::string MembersText(TreeTestWorld& world) {
    rapidjson::Document document;
    return JsonToText(GameWorldMembersToJSON(world.game().world, document.GetAllocator(), world.game()));
}

// Where the saved records of two worlds part, kind by kind (the world's members first); empty when their
// saves are the same text.
std::string SavesDiffer(TreeTestWorld& world, TreeTestWorld& expected, bool keepLight) {
    if (SaveText(world, keepLight) == SaveText(expected, keepLight)) return {};
    std::string differences;
    if (std::string at = FirstDifference(MembersText(world), MembersText(expected)); !at.empty())
        differences += "the world's members " + at + "\n";
    for (int value = 1; value < kEntityTypeSlotCount; ++value) {
        const auto type = static_cast<EntityType>(value);
        if (!world.container(type).hasJSONHooks()) continue;
        const std::string at =
            FirstDifference(ContainerText(world, type, keepLight), ContainerText(expected, type, keepLight));
        if (!at.empty()) differences += std::string(EntityTypeToString(type)) + " " + at + "\n";
    }
    return differences.empty() ? "the saves differ outside the records" : differences;
}

// The kinds whose containers the save writes.
int SavedKindCount(TreeTestWorld& world) {
    int kinds = 0;
    for (int value = 1; value < kEntityTypeSlotCount; ++value) {
        const EntityVectorV2& container = world.container(static_cast<EntityType>(value));
        kinds += container.hasJSONHooks() && IsContainerSaved(container) ? 1 : 0;
    }
    return kinds;
}

TEST(GrownWorldRoundTrip, EveryKindComesBackAsItWasAndStepsOnAsTheRunningWorld) {
    TreeTestWorld running;
    bench::PlantQuickLivingForest(running);
    // Grown on: the animals about their business, nests, eggs, droppings and falling wood made.
    StepLikeTheGame(running, 240);
    EXPECT_GT(SavedKindCount(running), 80) << "the forest holds every kind";

    TreeTestWorld freshGame;
    TreeTestWorld playedBefore;
    ASSERT_EQ(SaveAndLoadTwice(running, freshGame, playedBefore), "");
    for (TreeTestWorld* loaded : {&freshGame, &playedBefore})
        bench::PrepareLivingForest(*loaded);
    // Every kind's records are the ones saved; a branch's measured light alone is measured afresh.
    EXPECT_EQ(SavesDiffer(freshGame, running, false), "");

    // The loaded forests step on as the running forest does, kind for kind, once the running forest is given
    // what a load makes afresh by design (its trees read back from their records: their light measured
    // anew, every tree's full update in its first step; and the after-load fix-ups), and once all step from
    // the same process-wide values and the game state's own, which no save holds: the behaviour scripts'
    // random numbers, the sunshine pass's place, and the frame clock (moved on a few seconds, so the
    // floating texts of the running forest go as a loaded one's do at once).
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        EntityVectorV2& trees = running.container(ToEntityType(type));
        rapidjson::Document document;
        trees.setupFromJSON(trees.JSONRepresentation(document.GetAllocator(), running.game()),
                            running.game());
    }
    for (const AfterLoadHook hook : AfterLoadHooks())
        hook(running.game());
    TreeGameState& unsaved = running.game();
    unsaved.time += 10.0f;
    for (TreeTestWorld* loaded : {&freshGame, &playedBefore}) {
        loaded->game().behaviorTrees.random = unsaved.behaviorTrees.random;
        loaded->game().sunshineTreeIndex = unsaved.sunshineTreeIndex;
        loaded->game().sunshineBranchIndex = unsaved.sunshineBranchIndex;
        loaded->game().time = unsaved.time;
    }
    constexpr int kStepsOn = 240;
    ResetProcessWideValues();
    StepLikeTheGame(running, kStepsOn);
    for (TreeTestWorld* loaded : {&freshGame, &playedBefore}) {
        SCOPED_TRACE(HowLoaded(*loaded, freshGame));
        ResetProcessWideValues();
        StepLikeTheGame(*loaded, kStepsOn);
        EXPECT_EQ(SavesDiffer(*loaded, running, true), "");
    }
}

} // namespace
} // namespace Process::testing
