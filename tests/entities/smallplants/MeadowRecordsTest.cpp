/*
 * Saves a meadow as JSON text, loads it into a second world and checks that the plants, their
 * flower heads and the links between them come back the same. Worlds are compared through the text
 * of their containers, kind by kind, so a difference names the kind it belongs to. A second test
 * pins the order of a lily's keys and shows that reading a partial record changes only the fields
 * it names.
 */
#include "entities/smallplants/Bellflower.h"
#include "entities/smallplants/Daisy.h"
#include "entities/smallplants/Dandelion.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/Poppy.h"
#include "entities/smallplants/StemFlower.h"
#include "entities/smallplants/TallGrass.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace Process::testing {
namespace {

using T = EntityType;

// The flower heads are listed with the plants because they are saved as entities of their own, and
// the plants refer to them by id.
const EntityType kMeadowKinds[] = {T::FlowerHead, T::TallGrass, T::Poppy, T::Dandelion,
                                   T::Lily,       T::Orchid,    T::Daisy, T::Bellflower};

// Changes the world it is given: the two water edges are overwritten before the save.
std::string SaveWorld(MeadowTestWorld& world) {
    // Lake edges start at the float range's ends until terrain is generated; give them real ones.
    world.game().world.maxGeneratedWaterEdge = 3000.0f;
    world.game().world.minGeneratedWaterEdge = -3000.0f;
    rapidjson::Document document;
    return JsonToText(GameWorldToJSON(world.game().world, document.GetAllocator(), world.game()));
}

// Each call uses a document of its own and returns plain text, which can be compared after both
// documents are gone.
std::string ContainerText(MeadowTestWorld& world, EntityType type) {
    rapidjson::Document document;
    return JsonToText(world.container(type).JSONRepresentation(document.GetAllocator(), world.game()));
}

TEST(MeadowRecordsTest, AMeadowOfEveryKindComparesEqualAfterASaveAndALoad) {
    MeadowTestWorld saving;
    saving.startAt(0.45f);
    TreeGameState& s = saving.game();
    SpawnTallGrass(s, false, vec2(-300.0f, 0.0f), 0.0f);
    // Each flower from here on gets a different ground offset, 3 to 9, so values swapped between
    // kinds would show in the comparison.
    SpawnPoppy(s, false, vec2(-200.0f, 0.0f), 3.0f);
    SpawnDandelion(s, false, vec2(-100.0f, 0.0f), 4.0f);
    SpawnDandelion(s, false, vec2(-60.0f, 0.0f), 5.0f); // keeps the largest float as its measure
    SpawnLily(s, false, vec2(0.0f, 0.0f), 6.0f);
    SpawnOrchid(s, false, vec2(100.0f, 0.0f), 7.0f);
    SpawnDaisy(s, false, vec2(200.0f, 0.0f), 8.0f);
    SpawnBellflower(s, false, vec2(300.0f, 0.0f), 9.0f);
    saving.run(600);
    saving.last<Poppy>(T::Poppy).isTargetedByInsect = true;
    // Set after the run, so that no update can replace it before the save. The largest float must
    // come back exactly, neither rounded nor turned into infinity.
    saving.container(T::Dandelion).last<Dandelion>().distance2ToOther = FLT_MAX;
    FlowerHead* claimed = saving.head(saving.last<Daisy>(T::Daisy).flowerHeadEntityId);
    ASSERT_NE(claimed, nullptr);
    // A claim is a type and an id together, and both must survive the load for the head to find
    // its claimant again.
    claimed->targetedByEntityType = T::Dandelion;
    claimed->targetedByEntityId = saving.idOf(T::Dandelion, saving.plant<Dandelion>(T::Dandelion, 0));
    ASSERT_GE(saving.count(T::FlowerHead), 5);

    const std::string text = SaveWorld(saving);
    MeadowTestWorld loading;
    rapidjson::Document document;
    // Both the parser and the loader return an error text, and an empty one means success.
    ASSERT_EQ(ParseJsonText(text, document), "");
    ASSERT_EQ(GameWorldFromJSON(loading.game().world, document, loading.game()), "");
    for (EntityType type : kMeadowKinds) {
        EXPECT_EQ(loading.count(type), saving.count(type)) << ToInt(type);
        EXPECT_EQ(ContainerText(loading, type), ContainerText(saving, type)) << ToInt(type);
    }
    EXPECT_TRUE(loading.last<Poppy>(T::Poppy).isTargetedByInsect);
    EXPECT_EQ(loading.container(T::Dandelion).last<Dandelion>().distance2ToOther, FLT_MAX);
    const Daisy& daisy = loading.last<Daisy>(T::Daisy);
    const FlowerHead* head = loading.head(daisy.flowerHeadEntityId);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->flowerType, T::Daisy);
    EXPECT_EQ(head->flowerId, loading.idOf(T::Daisy, daisy));
    EXPECT_EQ(head->targetedByEntityType, T::Dandelion);

    // The pairs keep working: a step later no head has lost its owner and the claim holds.
    loading.step();
    // Only the loaded world took a step, so the saved one still holds the number of heads from
    // before it.
    EXPECT_EQ(loading.count(T::FlowerHead), saving.count(T::FlowerHead));
    EXPECT_EQ(loading.head(daisy.flowerHeadEntityId)->targetedByEntityType, T::Dandelion);
}

TEST(MeadowRecordsTest, RecordsCarryTheirKeysInOrderAndAMissingKeyKeepsTheField) {
    MeadowTestWorld world;
    SpawnLily(world.game(), false, vec2(0.0f), 2.0f);
    Lily& lily = world.last<Lily>(T::Lily);
    // Any number other than the 0 a fresh lily has, so that a field reset by the partial read
    // further down would be noticed.
    lily.flowerHeadId = 77;
    rapidjson::Document document;
    const JSONValue record = lily.JSONRepresentation(document.GetAllocator(), world.game());
    std::string keys;
    // RapidJSON keeps members in the order they were added, so joining the names shows the order
    // of writing.
    for (const auto& member : record.GetObject())
        keys += std::string(member.name.GetString()) + " ";
    EXPECT_EQ(
        keys,
        "position groundOffset directionX speed boundsMin boundsMax randomSeed size maxSize flowerHeadId ");

    rapidjson::Document partial;
    ASSERT_EQ(ParseJsonText(R"({"size": 12.5})", partial), "");
    // Starts as a full copy, so each field the partial record leaves out has a known value to
    // keep; only the size may change, to 12.5.
    Lily read = lily;
    read.setupFromJSON(partial, world.game());
    EXPECT_EQ(read.size, 12.5f);
    EXPECT_EQ(read.flowerHeadId, 77u);
    EXPECT_EQ(read.randomSeed, lily.randomSeed);
}

} // namespace
} // namespace Process::testing
