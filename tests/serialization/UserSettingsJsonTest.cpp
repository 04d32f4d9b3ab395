/*
 * Checks how user settings, their level progress and the enumeration names behind them travel to
 * JSON and back. The helpers parse a text or write a record and read it into a fresh one, and the
 * tests then compare whole records with ==. Reading merges into the record it is called on, so
 * what the record held before the read is part of each result. The tests of the names at the end
 * cover the text form that the enumerations take in these records, with their fallbacks and the
 * ends of their ranges.
 */
#include "serialization/UserSettingsJson.h"

#include "serialization/EntityNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Process {
namespace {

// A parse error is recorded with EXPECT and the document is returned all the same, because
// GoogleTest's ASSERT macros work only in functions that return void.
rapidjson::Document ParsedUserSettings(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

UserSettings ReadFresh(const std::string& settingsJson) {
    UserSettings settings;
    settings.setupFromJSON(ParsedUserSettings(settingsJson));
    return settings;
}

// The written value lives in the document's allocator, so the document has to stay alive until the
// reading is done. Reading into a fresh record makes a key that was not written, or not read, show
// up as a default value.
UserSettings WrittenAndReadBack(const UserSettings& settings) {
    rapidjson::Document document;
    JsonValue json = settings.JSONRepresentation(document.GetAllocator());
    UserSettings read;
    read.setupFromJSON(json);
    return read;
}

// A record in which every member differs from a fresh one.
UserSettings EveryMemberChanged() {
    UserSettings s;
    s.disableTutorial = s.hasShownAnimalReproductionInfo = s.hasShownTreeReproductionInfo = true;
    s.hasShownPlantReproductionInfo = s.hasShownHuntingInfo = s.hasShownGroundwaterInfo = true;
    s.hasShownAutoReproductionArrow = s.hasShownCampaignCompleteInfo = s.hasShownEvolutionInfo = true;
    s.hasShownBalancePointsInfo = s.hasShownPlantsAndAnimalsMenuInfo = s.hasShownToolsMenuInfo = true;
    s.hasShownMyceliumNetworkInfo = s.hasPlacedPlant = s.hasMovedCamera = s.hasZoomedCamera = true;
    // Neither 0.3f nor 0.1f has an exact binary form, so the written number must carry enough
    // digits to round back to the same float.
    s.soundVolume = 0.3f;
    s.musicVolume = 0.1f;
    s.currentSongIndex = 7;
    s.fullScreen = false;
    s.hasShownDragOnMapInfo = s.hasShownDragOnWaterInfo = s.hasShownDragOnGroundInfo = true;
    s.renderQuality = RenderQuality::QualityMedium;
    s.hasShownDeadTreeInfo = s.hasShownSmallDeadTreeInfo = s.hasShownAspenSproutInfo = true;
    s.hasShownMoveAnimalToNewAreaInfo = true;
    s.lastOpenedBuild = "169";
    s.hasUsedBarkBeetleSwarm = true;
    s.levelsCompletedWithoutExpanding = {"level_1", "level_4"};
    s.levelsCompletedInLessThan10Years = {"level_2"};
    s.uiScale = 1.25f;
    s.chosenLanguage = Language::Swedish;
    s.autoSaveIntervalInMinutes = 12;
    s.disableBPAndWarningPopups = true;
    s.evolutions = {Evolution::Eraser, Evolution::AutoClickerLevel2, Evolution::CheaperAnimals};
    s.shownAttributePopups = {EntityAttribute::Fish, EntityAttribute::Predator};
    s.shownEntityPopups = {EntityType::Birch, EntityType::Eagle};
    LevelProgress first;
    first.completed = true;
    first.species = {{EntityType::Deer, 4}, {EntityType::Oak, 12}};
    first.attributes = {{EntityAttribute::Flower, 3}};
    first.statistics = {{StatisticType::ForestWidth, 900}, {StatisticType::MosquitoBites, -2}};
    // The second level is a default record with empty maps. It has to come back as an entry of its
    // own, although there is little in it to write.
    s.levelProgress = {{"level_1", first}, {"level_2", LevelProgress{}}};
    return s;
}

TEST(UserSettingsJson, AFreshRecordWritesItsThirtyFourPlainKeysAndReadsBackEqual) {
    rapidjson::Document document;
    JsonValue json = UserSettings().JSONRepresentation(document.GetAllocator());
    ASSERT_TRUE(json.IsObject());
    // EveryMemberChanged sets 40 members. Six of them are collections, which are left out while
    // empty, and the other 34 are written whatever their value. A new plain member raises this
    // count.
    EXPECT_EQ(json.MemberCount(), 34u);
    for (const char* collection :
         {"levelsCompletedWithoutExpanding", "levelsCompletedInLessThan10Years", "evolutions",
          "shownAttributePopups", "shownEntityPopups", "levelProgress"})
        EXPECT_FALSE(json.HasMember(collection)) << collection;
    EXPECT_STREQ(json["renderQuality"].GetString(), "QualityHigh");
    // The language of a fresh record is Language::Count, which has a name like the real languages.
    // It therefore reads back as Count and does not turn into English, the fallback for unknown
    // names.
    EXPECT_STREQ(json["chosenLanguage"].GetString(), "Count");
    // 0.75 is exact in binary, so comparing the float written as a double needs no tolerance.
    EXPECT_EQ(json["musicVolume"].GetDouble(), 0.75);
    EXPECT_EQ(WrittenAndReadBack(UserSettings()), UserSettings());
}

TEST(UserSettingsJson, EveryMemberSurvivesWritingAndReading) {
    const UserSettings changed = EveryMemberChanged();
    // One differing member is enough to pass here, so a member added to UserSettings must also be
    // given a new value in EveryMemberChanged for the round trip below to cover it.
    ASSERT_NE(changed, UserSettings());
    EXPECT_EQ(WrittenAndReadBack(changed), changed);
}

TEST(UserSettingsJson, AnEmptySettingsObjectChangesNothing) {
    EXPECT_EQ(ReadFresh("{}"), UserSettings());
    // Starting from a filled record shows what a fresh one cannot: a reader that clears a
    // collection or resets a value when its key is absent.
    UserSettings changed = EveryMemberChanged();
    changed.setupFromJSON(ParsedUserSettings("{}"));
    EXPECT_EQ(changed, EveryMemberChanged());
}

TEST(UserSettingsJson, ValuesReadByTheFileRules) {
    // EveryMemberChanged turns fullScreen off in order to differ from a fresh record, so this
    // result means that a number is read as false and is not skipped.
    EXPECT_FALSE(ReadFresh(R"({"fullScreen": 1})").fullScreen);
    EXPECT_TRUE(ReadFresh(R"({"fullScreen": true})").fullScreen);
    EXPECT_EQ(ReadFresh(R"({"chosenLanguage": "Count"})").chosenLanguage, Language::Count);
    // An unknown name is not treated like a missing key: it sets the member to the fallback of its
    // enumeration, here English, and QualityLow for the render quality below.
    EXPECT_EQ(ReadFresh(R"({"chosenLanguage": "Klingon"})").chosenLanguage, Language::English);
    EXPECT_EQ(ReadFresh(R"({"chosenLanguage": "German"})").chosenLanguage, Language::German);
    EXPECT_EQ(ReadFresh(R"({"renderQuality": "Ultra"})").renderQuality, RenderQuality::QualityLow);
    // A whole number is accepted for a float member, since JSON text makes no firm difference
    // between 1 and 1.0.
    EXPECT_EQ(ReadFresh(R"({"soundVolume": 1})").soundVolume, 1.0f);

    // "Teleport" is no evolution, so it enters the set as value 0 and is not dropped. Written
    // again it becomes "Unknown", which reads back as 0; the name from the file is lost.
    UserSettings withUnknown = ReadFresh(R"({"evolutions": ["Eraser", "Teleport"]})");
    EXPECT_EQ(withUnknown.evolutions,
              (std::unordered_set<Evolution>{Evolution::Eraser, static_cast<Evolution>(0)}));
    rapidjson::Document document;
    JsonValue json = withUnknown.JSONRepresentation(document.GetAllocator());
    std::vector<std::string> names;
    for (const JsonValue& name : json["evolutions"].GetArray())
        names.emplace_back(name.GetString());
    // An unordered_set has no fixed iteration order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Eraser", "Unknown"}));
}

TEST(UserSettingsJson, ValuesOfTheWrongKindOrShapeLeaveTheRecordAsItWas) {
    // 2.5 is no integer and 99999999999 is above the int32_t limit of 2147483647, so both are
    // skipped. Enumerations are taken from names, not from numbers such as 2 or 51. A
    // levelProgress entry must be a pair of a text key and an object: "level_9" with a 3 and
    // "level_1" with a third element create no level at all.
    const UserSettings read = ReadFresh(R"({
        "disableTutorial": "yes please", "soundVolume": "loud", "currentSongIndex": 2.5,
        "autoSaveIntervalInMinutes": 99999999999, "renderQuality": 2, "chosenLanguage": ["French"],
        "lastOpenedBuild": 169, "levelsCompletedWithoutExpanding": "level_1",
        "levelsCompletedInLessThan10Years": [1, null, {}],
        "evolutions": {"Eraser": true}, "shownEntityPopups": [51, [], null],
        "levelProgress": [1, [], ["only key"], [2, {}], ["level_9", 3], ["level_1", {}, "extra"]]
    })");
    EXPECT_EQ(read, UserSettings());
}

TEST(UserSettingsJson, ReadingMergesLevelProgressIntoWhatIsThere) {
    UserSettings settings;
    settings.levelProgress["level_1"].completed = true;
    settings.levelProgress["level_1"].species[EntityType::Fox] = 2;
    settings.levelProgress["level_3"].completed = true;
    // The entries are merged key by key. Fox goes from 2 to 5, Lynx is added, the unknown animal
    // lands under type 0 with its 9, and Wolf gets no entry because "three" is no number. The
    // unnamed level_3 is left alone and level_2 is created.
    settings.setupFromJSON(ParsedUserSettings(R"({"levelProgress": [
        ["level_1", {"species": [["Fox", 5], ["Lynx", 1], ["NoSuchAnimal", 9], ["Wolf", "three"]]}],
        ["level_2", {"completed": true, "statistics": [["Poop", 40]]}]
    ]})"));
    const LevelProgress& first = settings.levelProgress.at("level_1");
    EXPECT_TRUE(first.completed) << "a level without \"completed\" keeps its value";
    EXPECT_EQ(first.species,
              (std::unordered_map<EntityType, int32_t>{
                  {EntityType::Fox, 5}, {EntityType::Lynx, 1}, {static_cast<EntityType>(0), 9}}));
    EXPECT_TRUE(settings.levelProgress.at("level_2").completed);
    EXPECT_EQ(settings.levelProgress.at("level_2").statistics.at(StatisticType::Poop), 40);
    EXPECT_TRUE(settings.levelProgress.at("level_3").completed);
}

TEST(UserSettingsJson, ALevelWithEmptyMapsIsWrittenWithItsCompletionAlone) {
    rapidjson::Document document;
    JsonValue json = LevelProgress{}.JSONRepresentation(document.GetAllocator());
    // ASSERT stops the test here if the object is empty, because looking up a missing member with
    // [] trips an assertion inside RapidJSON.
    ASSERT_EQ(json.MemberCount(), 1u);
    EXPECT_FALSE(json["completed"].GetBool());
}

TEST(UserSettingsJson, RecordsCompareAsSetsAndMapsAndNoticeEveryChange) {
    UserSettings a, b;
    // Both records get the same members in different orders, which may leave their hash tables
    // with different iteration orders. Equality must not depend on that.
    for (Evolution e : {Evolution::Eraser, Evolution::MorePoop, Evolution::AutoClicker})
        a.evolutions.insert(e);
    for (Evolution e : {Evolution::AutoClicker, Evolution::Eraser, Evolution::MorePoop})
        b.evolutions.insert(e);
    a.levelsCompletedWithoutExpanding = {"x", "y", "z"};
    b.levelsCompletedWithoutExpanding = {"z", "x", "y"};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a != b);

    UserSettings louder = EveryMemberChanged();
    // The filled record has 0.3f here, so a difference of a hundredth already makes two records
    // unequal.
    louder.soundVolume = 0.31f;
    EXPECT_NE(louder, EveryMemberChanged());
    UserSettings oneStatistic = EveryMemberChanged();
    // The change from 900 to 901 sits in a map inside a map, so the comparison has to go down into
    // the values of levelProgress and not stop at its keys.
    oneStatistic.levelProgress["level_1"].statistics[StatisticType::ForestWidth] = 901;
    EXPECT_NE(oneStatistic, EveryMemberChanged());
}

TEST(UserSettingsJson, EvolutionsDecideTheClickMultiplier) {
    UserSettings settings;
    EXPECT_EQ(settings.clickPointMultiplier(), 1.0f);
    // The multiplier goes 1, 2, 4 as the two evolutions are added. Owning the first one does not
    // count as owning its second level.
    settings.evolutions.insert(Evolution::MoreBPPerClick);
    EXPECT_TRUE(settings.hasEvolution(Evolution::MoreBPPerClick));
    EXPECT_FALSE(settings.hasEvolution(Evolution::MoreBPPerClickLevel2));
    EXPECT_EQ(settings.clickPointMultiplier(), 2.0f);
    settings.evolutions.insert(Evolution::MoreBPPerClickLevel2);
    EXPECT_EQ(settings.clickPointMultiplier(), 4.0f);
}

TEST(EnumerationNames, NamesAndTheirFallbacks) {
    EXPECT_STREQ(EvolutionToString(static_cast<Evolution>(0)), "Unknown");
    EXPECT_STREQ(EvolutionToString(Evolution::CheaperAnimals), "CheaperAnimals");
    // The named evolutions end at 24, so 25 is the first value past them. The other numbers in
    // this test that give "Unknown" likewise lie just outside a range or are a 0 without a name.
    EXPECT_STREQ(EvolutionToString(static_cast<Evolution>(25)), "Unknown");
    EXPECT_EQ(EvolutionFromString("Unknown"), static_cast<Evolution>(0));
    // End markers such as Count have names too and are not treated as unknown.
    EXPECT_EQ(EvolutionFromString("Count"), Evolution::Count);
    EXPECT_STREQ(RenderQualityToString(static_cast<RenderQuality>(4)), "Unknown");
    EXPECT_STREQ(LanguageToString(Language::Portuguese), "Portuguese");
    EXPECT_STREQ(LanguageToString(static_cast<Language>(-1)), "Unknown");
    EXPECT_EQ(LinkTypeFromString("Attribute"), LinkType::Attribute);
    // Names are matched with their case, and an unknown link type falls back to Entity, not to a
    // separate unknown value.
    EXPECT_EQ(LinkTypeFromString("attribute"), LinkType::Entity);
    EXPECT_STREQ(LinkTypeToString(static_cast<LinkType>(2)), "Unknown");

    EXPECT_STREQ(EntityTypeToString(static_cast<EntityType>(0)), "Unknown");
    EXPECT_STREQ(EntityTypeToString(static_cast<EntityType>(135)), "Unknown");
    EXPECT_STREQ(EntityTypeToString(static_cast<EntityType>(-1)), "Unknown");
    EXPECT_STREQ(EntityTypeToString(EntityType::EntityCount), "EntityCount");
    EXPECT_STREQ(EntityTypeToString(EntityType::Birch), "Birch");
    EXPECT_STREQ(EntityTypeToString(EntityType::Eagle), "Eagle");
    EXPECT_EQ(EntityTypeFromString("birch"), static_cast<EntityType>(0));
    // The trailing space makes this a different name: nothing is trimmed before the lookup.
    EXPECT_EQ(EntityTypeFromString("Birch "), static_cast<EntityType>(0));
    EXPECT_EQ(EntityTypeFromString("TreeTypeStart"), EntityType::TreeTypeStart);
    // Activity has a real None for unknown names, while entity types, evolutions and nutrient
    // levels fall back to a 0 that is written as "Unknown".
    EXPECT_EQ(ActivityFromString("Unknown"), Activity::None);
    EXPECT_STREQ(ActivityToString(Activity::BuildLodge), "BuildLodge");
    EXPECT_STREQ(SoilNutrientLevelToString(static_cast<SoilNutrientLevel>(0)), "Unknown");
    EXPECT_EQ(SoilNutrientLevelFromString("Unknown"), static_cast<SoilNutrientLevel>(0));
    EXPECT_EQ(SoilNutrientLevelFromString("VeryNutrientRich"), SoilNutrientLevel::VeryNutrientRich);
    EXPECT_STREQ(EntityAttributeToString(static_cast<EntityAttribute>(22)), "Unknown");
    EXPECT_EQ(EntityAttributeFromString("Count"), EntityAttribute::Count);
    EXPECT_STREQ(StatisticTypeToString(StatisticType::MosquitoBites), "MosquitoBites");
}

TEST(EnumerationNames, EveryNamedValueSurvivesARoundTrip) {
    // Loops start at 1 where value 0 has no name and at 0 where it has one. Coming back as the
    // same number also proves that no two values in a range share a name. The upper bounds are
    // written out, so a value added to an enumeration needs its bound raised here.
    for (int v = 1; v <= 134; ++v)
        EXPECT_EQ(static_cast<int>(EntityTypeFromString(EntityTypeToString(static_cast<EntityType>(v)))), v);
    for (int v = 0; v <= 38; ++v)
        EXPECT_EQ(static_cast<int>(ActivityFromString(ActivityToString(static_cast<Activity>(v)))), v);
    for (int v = 0; v <= 21; ++v)
        EXPECT_EQ(static_cast<int>(
                      EntityAttributeFromString(EntityAttributeToString(static_cast<EntityAttribute>(v)))),
                  v);
    for (int v = 0; v <= 35; ++v)
        EXPECT_EQ(
            static_cast<int>(StatisticTypeFromString(StatisticTypeToString(static_cast<StatisticType>(v)))),
            v);
    for (int v = 1; v <= 4; ++v)
        EXPECT_EQ(static_cast<int>(SoilNutrientLevelFromString(
                      SoilNutrientLevelToString(static_cast<SoilNutrientLevel>(v)))),
                  v);
    for (int v = 1; v <= 24; ++v)
        EXPECT_EQ(static_cast<int>(EvolutionFromString(EvolutionToString(static_cast<Evolution>(v)))), v);
    for (int v = 0; v <= 9; ++v)
        EXPECT_EQ(static_cast<int>(LanguageFromString(LanguageToString(static_cast<Language>(v)))), v);
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(
            static_cast<int>(RenderQualityFromString(RenderQualityToString(static_cast<RenderQuality>(v)))),
            v);
}

} // namespace
} // namespace Process
