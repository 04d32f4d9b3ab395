/*
 * Writes entity descriptions, habitat requirements and changing counters as JSON, reads them back
 * and compares the results. FullInfo supplies a filled description that the tests write, or use as
 * the target of a partial or malformed document. Reading works on an object that already holds
 * values, so several tests fill the target first and then check which fields the document left
 * alone. The last test takes a whole map through a file on disk and checks the error text for a
 * document of the wrong shape.
 */
#include "serialization/EntityInfoJson.h"

#include "TempFolder.h"
#include "serialization/SaveDocument.h"

#include "serialization/JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Process {
namespace {

using testing::Keys;
using testing::Parsed;
using testing::ThroughText;

// A description with every saved field away from its default and values that are no short decimals.
EntityInfo FullInfo() {
    EntityInfo info(EntityType::Fox, EntityAttribute::Predator);
    info.plantsAsSeed = false;
    info.fixedCost = true;
    info.costIsPerM3 = true;
    info.useEntityInfoForCount = true;
    info.canBeMoved = true;
    info.canBePlantedOver = true;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Predator, EntityAttribute::Mustelid};
    info.requirements.addSpecies(EntityType::Hare, 1, 3);
    info.requirements.addSpecies(EntityType::Vole, 2, 1);
    info.requirements.addAttribute(EntityAttribute::Rodent, 4, 5);
    info.requirements.addStatistic(StatisticType::ForestWidth, 1200, 1);
    info.requirements.soilTypes = {SoilNutrientLevel::NutrientRich, SoilNutrientLevel::NutrientPoor};
    info.requirements.minWaterDepth = 0.125f;
    // A third has no exact decimal form. A writer that rounded it to 0.333333 would give back a
    // different float and fail the exact comparison.
    info.requirements.maxWaterDepth = 1.0f / 3.0f;
    info.requirements.underTree = true;
    info.requirements.burntGround = true;
    info.requirements.minAltitude = 1e-6f;
    info.requirements.nearRock = true;
    info.cost = 97.7f;
    info.countPerPlacement = 3;
    // Negative, so a reader that accepted nothing but unsigned numbers would lose it.
    info.gotoEntityIndex = -2;
    info.canBeUnderwater = true;
    info.canBeOnLand = false;
    info.canBePlacedOnRock = true;
    info.minSpacing = 12.34567f;
    info.showInAnimalMenu = true;
    info.canBeRemovedOnGround = true;
    return info;
}

TEST(EntityInfoJsonTest, ADescriptionComesBackExactlyThroughFileText) {
    rapidjson::Document document;
    const EntityInfo written = FullInfo();
    const rapidjson::Document file = ThroughText(EntityInfoToJSON(written, document.GetAllocator()));

    // Starts from the defaults. Since FullInfo moves the saved fields off theirs, a field that the
    // writer drops or the reader ignores shows up as a difference below.
    EntityInfo read;
    EntityInfoFromJSON(file, read);

    EXPECT_EQ(read, written);
    // Equality would also hold if both sides stored enum numbers. These lines pin names in the
    // file, so that renumbering an enum does not change the meaning of documents already written.
    EXPECT_STREQ(file["type"].GetString(), "Fox");
    EXPECT_STREQ(file["requirements"]["soilTypes"][0].GetString(), "NutrientRich");
    EXPECT_STREQ(file["requirements"]["species"][0]["type"].GetString(), "Hare");
}

// Taken together, the two rules mean that a written empty list does not clear a filled one when
// read: its key is missing, so the old entries stay. An exact copy therefore needs a fresh target.
TEST(EntityInfoJsonTest, EmptyListsAreLeftOutAndAbsentKeysKeepWhatIsThere) {
    rapidjson::Document document;
    const JSONValue requirement = HabitatRequirementToJSON(HabitatRequirement{}, document.GetAllocator());
    // The plain fields are written even at their defaults, while the species, attribute, statistic
    // and soil lists vanish when empty. The comparison of vectors pins the order of the keys too.
    EXPECT_EQ(Keys(requirement),
              (std::vector<std::string>{"minWaterDepth", "maxWaterDepth", "underTree", "notUnderTree",
                                        "burntGround", "onTree", "minAltitude", "nearRock"}));
    EntityInfo bare;
    EXPECT_FALSE(EntityInfoToJSON(bare, document.GetAllocator()).HasMember("attributes"));

    EntityInfo info = FullInfo();
    // The empty requirements object is present, so this also covers the nested reader leaving its
    // fields alone. The one change is cost, from 97.7 to 5, given as a JSON integer for a float
    // field.
    EntityInfoFromJSON(Parsed(R"({"cost": 5, "requirements": {}})"), info);
    EntityInfo expected = FullInfo();
    expected.cost = 5.0f;
    EXPECT_EQ(info, expected);
}

TEST(EntityInfoJsonTest, ListsTakeTheArrayLengthAndNewRatiosStartAtOneInOne) {
    HabitatRequirement requirement;
    // One species is in place before reading, to show that array elements are matched to existing
    // entries by position and not by type: the Wolf element lands on the Deer entry and inherits
    // its 2:2.
    requirement.addSpecies(EntityType::Deer, 2, 2);
    HabitatRequirementFromJSON(
        Parsed(R"({"species": [{"type": "Wolf"}, {"type": "Lynx", "countRatio": [3, 4]}, {}],
                   "soilTypes": ["NutrientRich", 7, "Nonsense"]})"),
        requirement);
    ASSERT_EQ(requirement.species.size(), 3u);
    EXPECT_EQ(requirement.species[0].type, EntityType::Wolf);
    EXPECT_EQ(requirement.species[0].countRatio, glm::ivec2(2, 2)); // kept: its element names no counts
    EXPECT_EQ(requirement.species[1].countRatio, glm::ivec2(3, 4));
    EXPECT_EQ(requirement.species[2].countRatio, glm::ivec2(1, 1));
    // Elements that name no soil level still take a slot: three elements give three entries, the
    // number 7 and the unknown name both ending as the zero value.
    EXPECT_EQ(requirement.soilTypes,
              (std::vector<SoilNutrientLevel>{SoilNutrientLevel::NutrientRich, SoilNutrientLevel{},
                                              SoilNutrientLevel{}}));

    // An empty array that is present does clear the list, unlike a missing key.
    HabitatRequirementFromJSON(Parsed(R"({"species": []})"), requirement);
    EXPECT_TRUE(requirement.species.empty());
}

TEST(EntityInfoJsonTest, ValuesOfTheWrongKindKeepTheField) {
    EntityInfo info = FullInfo();
    // Numbers are checked for kind and range: 2.5 is no integer, so the count stays 3, and
    // 99999999999 does not fit in 32 bits, so the index stays -2. A type given as a number, a list
    // given as a string and requirements given as an array are passed over as well.
    EntityInfoFromJSON(Parsed(R"({"fixedCost": 1, "canBeMoved": "true", "attributes": "Mammal", "type": 95,
                                  "cost": "cheap", "countPerPlacement": 2.5, "requirements": [1],
                                  "gotoEntityIndex": 99999999999})"),
                       info);
    EntityInfo expected = FullInfo();
    expected.fixedCost = false; // a present boolean is true only for JSON true
    expected.canBeMoved = false;
    EXPECT_EQ(info, expected);

    HabitatRequirement requirement;
    requirement.addSpecies(EntityType::Deer, 2, 2);
    // A ratio needs both numbers. With [5] the pair stays 2:2 as a whole and does not become 5:2.
    HabitatRequirementFromJSON(Parsed(R"({"species": [{"type": 4, "countRatio": [5]}]})"), requirement);
    EXPECT_EQ(requirement.species[0].type, EntityType::Deer);
    EXPECT_EQ(requirement.species[0].countRatio, glm::ivec2(2, 2));
}

TEST(EntityInfoJsonTest, ChangingPartMergesCountersAndSkipsMalformedPairs) {
    rapidjson::Document document;
    DynamicEntityInfo empty;
    EXPECT_FALSE(DynamicEntityInfoToJSON(empty, document.GetAllocator()).HasMember("autoActivityState"));

    DynamicEntityInfo info;
    // Hunt is not named in the document, so its counter must survive the merge with both numbers
    // unchanged.
    info.autoActivityState[Activity::Hunt] = {4, 1};
    DynamicEntityInfoFromJSON(Parsed(R"({"autoActivityState": [["Dig", {"timesTriggeredThisYear": 2}],
                                          "Dig", ["Poop"], [3, {}], ["Eat", 5], []],
                                          "habitatEdgeWest": -800.5, "unlockedCount": "x"})"),
                              info);
    // Two entries, Hunt and Dig, show that a skipped pair creates no empty counter. The pairs
    // passed over lack a second element, have a key that is no string or a value that is no
    // object, or are not arrays at all.
    EXPECT_EQ(info.autoActivityState.size(), 2u);
    // The document gives just the second number; the first starts at 0 because Dig had no counter
    // before.
    EXPECT_EQ(info.autoActivityState[Activity::Dig], (AutoAbilityCounter{0, 2}));
    EXPECT_EQ(info.autoActivityState[Activity::Hunt], (AutoAbilityCounter{4, 1}));
    EXPECT_EQ(info.habitatEdgeWest, -800.5f);
    EXPECT_EQ(info.unlockedCount, 0);

    info.unlockedCount = 17;
    info.reproductionPerYear = 2;
    info.autoReproductionsTriggeredThisYear = 1;
    info.autoAbilitiesPerYear = 3;
    info.autoAbilitiesTriggeredThisYear = 1;
    info.habitatEdgeEast = 1600.25f / 3.0f;
    DynamicEntityInfo read;
    DynamicEntityInfoFromJSON(ThroughText(DynamicEntityInfoToJSON(info, document.GetAllocator())), read);
    EXPECT_EQ(read, info);
}

TEST(EntityInfoJsonTest, TheEntityInfoMapDocumentRoundTripsThroughAFile) {
    Testing::TempFolder folder;
    EntityInfoMap map;
    map[EntityType::Fox] = FullInfo();
    map[EntityType::Birch] = EntityInfo(EntityType::Birch, EntityAttribute::Tree);
    const std::string path = folder / kEntityInfoMapFileName;
    // Saving and loading return an error text, empty on success, which is why success is compared
    // with "".
    ASSERT_EQ(SaveEntityInfoMapToFile(path, map), "");

    EntityInfoMap read;
    // An entry that the file does not hold, so the count of 3 below is this one plus Fox and
    // Birch.
    read[EntityType::Moss] = EntityInfo(EntityType::Moss, EntityAttribute::GroundCover);
    ASSERT_EQ(LoadEntityInfoMapFromFile(path, read), "");
    EXPECT_EQ(read.size(), 3u); // merged into, never cleared
    EXPECT_EQ(read[EntityType::Fox], map[EntityType::Fox]);
    EXPECT_EQ(read[EntityType::Birch], map[EntityType::Birch]);

    rapidjson::Document document;
    EXPECT_EQ(WriteEntityInfosJSON({}, document.GetAllocator()).MemberCount(), 0u);
    // Overwrites the saved file with valid JSON that lacks the expected content. Loading must
    // report that and not pass it off as an empty map.
    Testing::WriteTextFile(path, R"({"somethingElse": 1})");
    EXPECT_NE(LoadEntityInfoMapFromFile(path, read), "");
}

} // namespace
} // namespace Process
