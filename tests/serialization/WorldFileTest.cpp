/*
 * Saves whole worlds to zip and plain JSON files, loads them back and checks that nothing is lost,
 * invented or half loaded. MakeState gives a state that binds a handful of entity types to classes
 * suited to comparison; the fixture sets one up and FillWorld moves it away from a fresh world, so
 * a value missing from the file shows after a load into another such state. The round-trip test
 * passes both states to ExpectSameWorld. Saving and loading return no text on success and a reason
 * otherwise, and a refused load must leave the target world untouched.
 */
#include "serialization/WorldFile.h"

#include "GameWorld.h"
#include "TempFolder.h"
#include "TreeGameState.h"
#include "container/EntityVectorInvariants.h"
#include "registry/BindClass.h"
#include "registry/TypeRegistration.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/SaveDocument.h"
#include "serialization/SavedTestEntities.h"
#include "serialization/WorldJson.h"

#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Process {
namespace {

using testing::BaseOnly;
using testing::MakeMushroom;
using testing::Mushroomlike;
using Testing::ReadTextFile;
using Testing::TempFolder;
using Testing::WriteTextFile;

// The registration's own row of a type, made to bind a test class in the given way.
TypeRegistration RowFor(EntityType type, Storage storage) {
    // The row is a copy, so the changes below do not reach the shared registration table.
    TypeRegistration row = RegistrationTable()[ToInt(type)];
    row.storage = storage;
    // A bound type gets a class record whatever the table says; with another storage the record
    // kind stays as it was in the row.
    if (storage == Storage::Bound) row.record = RecordKind::Class;
    return row;
}

// Worlds whose saved kinds are test classes: three containers of mushrooms (two of them tree
// species), the ground and the water-body preview that every world starts with, hovering texts
// (saved without ids) and raindrops (never saved). Every other value keeps a do-nothing record.
void RegisterTestKinds(TreeGameState& state, GameWorld& world) {
    // Filling the slots with default records has to come first, since doing it after the bindings
    // would wipe them out. It also gives types that are not bound below a record to fall back on.
    world.entityTypeRecords().assign(kEntityTypeSlotCount, MakeDefaultEntityTypeRecord());
    RegistrationContext context{state, world};
    for (EntityType type : {EntityType::Birch, EntityType::Oak, EntityType::Deer})
        BindSavedClass<Mushroomlike>(context, RowFor(type, Storage::Bound));
    // Ground and WaterBody are the game's own classes, not test classes, so their containers are
    // compared through their JSON records later.
    BindSavedClass<Ground>(context, RowFor(EntityType::Ground, Storage::Bound));
    BindSavedClass<WaterBody>(context, RowFor(EntityType::WaterBodyPreview, Storage::Bound));
    BindSavedClass<BaseOnly>(context, RowFor(EntityType::HoveringText, Storage::Bound));
    BindUnsavedClass<BaseOnly>(context, RowFor(EntityType::Raindrop, Storage::SizeOnly));
}

std::unique_ptr<TreeGameState> MakeState() {
    auto state = std::make_unique<TreeGameState>();
    // The function is only stored here. It has to be in place before world.setup or
    // LoadWorldFromFile, one of which is the first thing done with a new state.
    state->_registerEntityTypes = RegisterTestKinds;
    return state;
}

EntityVectorV2& Container(TreeGameState& state, EntityType type) {
    // This is a reference into the state's world, so what a test adds or deletes through it
    // changes the world that gets saved.
    return state.world.entities[ToInt(type)];
}

// A world in which every saved member differs from a fresh world's, with entities whose ids are out of
// order, a deleted largest id and an entity still marked for deletion.
void FillWorld(TreeGameState& state) {
    GameWorld& w = state.world;
    // Drawing a few numbers moves the generator away from its starting state. A save that kept
    // just the seed, and not how far the sequence had run, would then fail the comparison.
    for (int i = 0; i < 7; ++i)
        w.random.next();
    w.settings.bgType = BackgroundType::Mountains;
    w.settings.bgOffset = -12.75f;
    // The name ends in a two-byte UTF-8 character, so text outside ASCII has to survive both file
    // forms.
    w.settings.groundNoise.name = "Fjord \xc3\xa5";
    w.settings.groundNoise.noiseFunctions.resize(2);
    // Only the second function is changed, so a reader that swaps the two or fills just the first
    // one shows.
    w.settings.groundNoise.noiseFunctions[1].frequency = 0.3f;
    w.settings.groundNoise.worldHeight = 1234.5f;
    w.settings.hasWaterLevel = true;
    w.settings.infiniteBp = true;
    w.settings.groundwaterAmount = ResourceAmount::Lots;
    w.settings.surfaceStoneAmount = ResourceAmount::Few;
    w.hasClickedOnAnimalOrPlant = true;
    // The entry nests by history kind, activity and entity type, and its amount of 4 is repeated
    // at each level, so the counts agree with each other.
    w.entityStats[EntityType::Deer].entries[BPHistoryType::BPGained] = {
        4, {{Activity::Poop, {4, {{EntityType::Click, 4}}}}}};
    w.entityStats[EntityType::Deer].bpLastYearEntries = {{4, 12.5f}};
    w.entityStats[EntityType::Deer].bpLastYear = 4;
    w.entityStats[EntityType::Click].entries[BPHistoryType::NumberOf].value = 9;
    w.stonesWest = 3;
    w.stonesEast = -2;
    w.maxGeneratedWaterEdge = 4000.125f;
    // A third has no finite binary or decimal form, unlike the 4000.125 above, so this value tests
    // that enough digits are written.
    w.minGeneratedWaterEdge = -1.0f / 3.0f;
    w.mountainsBaseNoiseOffset1 = 17.17f;
    w.mountainsBaseNoiseOffset2 = 1e-9f;
    w.hasShownWelcomeMessage = true;
    w.statistics[StatisticType::FiresStarted] = 2;
    w.statistics[StatisticType::MosquitoBites] = -7;
    w.disableTutorial = true;
    w.unlockedChunksWest = 3;
    w.unlockedChunksEast = 4;
    w.balancePoints = 98765;
    // The target lies a sixtieth of a second ahead of the time. With 600 s standing for 36000
    // steps, that is one step, a small difference that must not be rounded away.
    w.targetT = 600.0f + 1.0f / 60.0f;
    w.t = 600.0f;
    w.hasShownVictoryPopup = true;
    // The step count the time stands for: a load brings a count that disagrees back to the time.
    w.frameNumber = 36000;
    w.cameraCenter = {-250.5f, 0.1f};
    w.rawCameraScale = 0.7f;
    w.cameraScale = 1.4f;
    w.perceivedCameraScale = 1.1f;
    w.windVelocity = {3.3f, -0.2f};
    w.windVelocityNoiseOffset = {11.1f, 22.2f};
    w.windAmount = 0.55f;
    // Together with the 1e-9f above, this makes the writer and reader handle large and small
    // exponents.
    w.precipicationNoiseOffset = 6.02e23f;
    w.precipitation = 1.25f;
    w.lastRainDropT = 599.9f;
    w.lastSnowflakeT = 12.0f;
    w.stormStartT = 500.0f;
    w.stormEndT = 560.0f;
    // The change is made on the description and not in _dynamicEntityInfo. The save has to carry
    // it over, and ExpectSameWorld looks at both places after the load.
    EntityInfo* birchInfo = w.entityInfos()[ToInt(EntityType::Birch)];
    birchInfo->dynamicInfo.unlockedCount = 12;
    birchInfo->dynamicInfo.habitatEdgeWest = -800.5f;
    birchInfo->dynamicInfo.autoActivityState[Activity::ReleaseSeed] = {3, 1};

    EntityVectorV2& birches = Container(state, EntityType::Birch);
    // Five birches get the ids 1 to 5. Deleting 2 and 5 leaves three entities with the ids 1, 3
    // and 4, while the next id stays 6, so it cannot be worked out from the largest id still
    // present.
    for (int n = 1; n <= 5; ++n)
        birches.addEntity<Mushroomlike>(MakeMushroom(n));
    birches.deleteEntityWithId<Mushroomlike>(2);
    birches.deleteEntityWithId<Mushroomlike>(5);
    EntityVectorV2& oaks = Container(state, EntityType::Oak);
    oaks.addEntity<Mushroomlike>(MakeMushroom(20));
    oaks.addEntity<Mushroomlike>(MakeMushroom(21));
    EntityVectorV2& deer = Container(state, EntityType::Deer);
    for (int n = 30; n < 33; ++n)
        deer.addEntity<Mushroomlike>(MakeMushroom(n));
    // The deer is marked and not yet removed, so three are still in the container when the save
    // begins and the save has to apply the mark itself.
    deer.markEntityForDeletion(1);
    // This relies on set-up having created the ground entity, so FillWorld must not run on a world
    // that has not been set up.
    Container(state, EntityType::Ground).at<Ground>(0).position = {0.0f, 120.5f};
    for (int i = 0; i < 2; ++i)
        Container(state, EntityType::HoveringText).addEntity<BaseOnly>().speed = 10.0f + i;
    // Raindrops are there to be left out: the saved world holds three and the loaded one must hold
    // none.
    for (int i = 0; i < 3; ++i)
        Container(state, EntityType::Raindrop).addEntity<BaseOnly>();
}

template <class T> void ExpectSameContainer(TreeGameState& saved, TreeGameState& loaded, EntityType type) {
    SCOPED_TRACE(EntityTypeToString(type));
    EntityVectorV2& a = Container(saved, type);
    EntityVectorV2& b = Container(loaded, type);
    EXPECT_EQ(VerifyEntityVectorInvariants(b), "");
    // A size mismatch has to stop this function, because the loop indexes both containers up to
    // the size of the first. ASSERT leaves just this function; the calling test goes on.
    ASSERT_EQ(b.size(), a.size());
    EXPECT_EQ(b.usesEntityIds(), a.usesEntityIds());
    for (int i = 0; i < a.size(); ++i) {
        // Entities are compared index by index, so a load has to restore their order in the
        // container and not merely the same set of them.
        EXPECT_TRUE(b.at<T>(i) == a.at<T>(i)) << "entity " << i;
        if (a.usesEntityIds()) EXPECT_EQ(b.idOfEntityAtIndex(i), a.idOfEntityAtIndex(i)) << "entity " << i;
    }
    // The next id is compared on its own, since deleted entities can leave it more than one above
    // the largest living id.
    if (a.usesEntityIds()) EXPECT_EQ(b.nextEntityId(), a.nextEntityId());
}

// Kinds without a member-wise comparison are compared through their whole saved record.
void ExpectSameContainerRecord(TreeGameState& saved, TreeGameState& loaded, EntityType type) {
    SCOPED_TRACE(EntityTypeToString(type));
    rapidjson::Document a, b;
    // Sorting the text takes the order of members out of the comparison. The two records are built
    // in separate documents, each with its own state.
    EXPECT_EQ(JsonToSortedText(Container(saved, type).JSONRepresentation(a.GetAllocator(), saved)),
              JsonToSortedText(Container(loaded, type).JSONRepresentation(b.GetAllocator(), loaded)));
}

void ExpectSameWorld(TreeGameState& savedState, TreeGameState& loadedState) {
    const GameWorld& s = savedState.world;
    const GameWorld& l = loadedState.world;
    // The generator's state must match as well, so that the loaded world goes on with the same
    // random numbers as the saved one.
    EXPECT_EQ(l.random, s.random);
    EXPECT_EQ(l.settings.bgType, s.settings.bgType);
    // Floats are compared exactly here and below, with no tolerance: a save must give back the
    // same value and not a near one.
    EXPECT_EQ(l.settings.bgOffset, s.settings.bgOffset);
    EXPECT_EQ(l.settings.groundNoise, s.settings.groundNoise);
    EXPECT_EQ(l.settings.hasWaterLevel, s.settings.hasWaterLevel);
    EXPECT_EQ(l.settings.treesNeverDieOfOldAge, s.settings.treesNeverDieOfOldAge);
    EXPECT_EQ(l.settings.infiniteBp, s.settings.infiniteBp);
    EXPECT_EQ(l.settings.ignoreHabitatNeeds, s.settings.ignoreHabitatNeeds);
    EXPECT_EQ(l.settings.surfaceStoneAmount, s.settings.surfaceStoneAmount);
    EXPECT_EQ(l.settings.undergroundStoneAmount, s.settings.undergroundStoneAmount);
    EXPECT_EQ(l.settings.groundwaterAmount, s.settings.groundwaterAmount);
    EXPECT_EQ(l.hasClickedOnAnimalOrPlant, s.hasClickedOnAnimalOrPlant);
    EXPECT_EQ(l.entityStats, s.entityStats);
    EXPECT_EQ(l.stonesWest, s.stonesWest);
    EXPECT_EQ(l.stonesEast, s.stonesEast);
    EXPECT_EQ(l.maxGeneratedWaterEdge, s.maxGeneratedWaterEdge);
    EXPECT_EQ(l.minGeneratedWaterEdge, s.minGeneratedWaterEdge);
    EXPECT_EQ(l.mountainsBaseNoiseOffset1, s.mountainsBaseNoiseOffset1);
    EXPECT_EQ(l.mountainsBaseNoiseOffset2, s.mountainsBaseNoiseOffset2);
    EXPECT_EQ(l.hasShownWelcomeMessage, s.hasShownWelcomeMessage);
    EXPECT_EQ(l.statistics, s.statistics);
    EXPECT_EQ(l.disableTutorial, s.disableTutorial);
    EXPECT_EQ(l.unlockedChunksWest, s.unlockedChunksWest);
    EXPECT_EQ(l.unlockedChunksEast, s.unlockedChunksEast);
    EXPECT_EQ(l.balancePoints, s.balancePoints);
    EXPECT_EQ(l.targetT, s.targetT);
    EXPECT_EQ(l.t, s.t);
    EXPECT_EQ(l.hasShownVictoryPopup, s.hasShownVictoryPopup);
    EXPECT_EQ(l.frameNumber, s.frameNumber);
    EXPECT_EQ(l.cameraCenter, s.cameraCenter);
    EXPECT_EQ(l.rawCameraScale, s.rawCameraScale);
    EXPECT_EQ(l.cameraScale, s.cameraScale);
    EXPECT_EQ(l.perceivedCameraScale, s.perceivedCameraScale);
    EXPECT_EQ(l.windVelocity, s.windVelocity);
    EXPECT_EQ(l.windVelocityNoiseOffset, s.windVelocityNoiseOffset);
    EXPECT_EQ(l.windAmount, s.windAmount);
    EXPECT_EQ(l.precipicationNoiseOffset, s.precipicationNoiseOffset);
    EXPECT_EQ(l.precipitation, s.precipitation);
    EXPECT_EQ(l.lastRainDropT, s.lastRainDropT);
    EXPECT_EQ(l.lastSnowflakeT, s.lastSnowflakeT);
    EXPECT_EQ(l.stormStartT, s.stormStartT);
    EXPECT_EQ(l.stormEndT, s.stormEndT);
    // The saved copy is checked first, then each live description against it, because the game's
    // values are changed on the descriptions.
    EXPECT_EQ(l._dynamicEntityInfo, s._dynamicEntityInfo);
    // The descriptions got their changing part back from the save.
    for (const EntityInfo* info : l.entityInfos())
        EXPECT_EQ(info->dynamicInfo, s._dynamicEntityInfo.at(info->type));

    for (EntityType type : {EntityType::Birch, EntityType::Oak, EntityType::Deer})
        ExpectSameContainer<Mushroomlike>(savedState, loadedState, type);
    ExpectSameContainer<BaseOnly>(savedState, loadedState, EntityType::HoveringText);
    for (EntityType type : {EntityType::Ground, EntityType::WaterBodyPreview})
        ExpectSameContainerRecord(savedState, loadedState, type);
    EXPECT_EQ(Container(loadedState, EntityType::Raindrop).size(), 0);
}

// Each test gets its own folder and its own filled world, so files and changes from one test do
// not reach the next.
class WorldFileTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::unique_ptr<TreeGameState> saved = MakeState();

    void SetUp() override {
        // Set-up goes first because FillWorld uses what it leaves behind: the bound containers,
        // the entity descriptions and the ground entity.
        saved->world.setup(*saved);
        FillWorld(*saved);
    }
};

TEST_F(WorldFileTest, AWorldSavedAndLoadedIntoAFreshStateIsTheSameMemberByMember) {
    // The ending of the file name chooses between the zip and the plain form. The same world is
    // saved twice, and the pending deer deletion is applied in the first pass, so the second pass
    // starts with two deer.
    for (const char* name : {"forest.zip", "forest.json"}) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        ASSERT_EQ(SaveWorldToFile(path, *saved), "");
        // The mark was applied before writing; the entity is gone from the saved world as well.
        EXPECT_EQ(Container(*saved, EntityType::Deer).size(), 2);

        // The new state is not set up by the test; the load has to do that before it applies the
        // file.
        auto loaded = MakeState();
        ASSERT_EQ(LoadWorldFromFile(path, *loaded), "");
        ExpectSameWorld(*saved, *loaded);

        // Ids deleted before the save are not handed out again.
        EXPECT_EQ(Container(*loaded, EntityType::Birch).addEntity<Mushroomlike>().age, 0);
        // The largest id still in use is 4, but 5 was given out and deleted before the save, so
        // the next entity gets 6.
        EXPECT_EQ(Container(*loaded, EntityType::Birch).lastEntityId(), 6u);
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It pins the order of the first keys in the file.
    EXPECT_EQ(ReadTextFile(folder / "forest.json").rfind(R"({"world":{"random":{"_seed":)", 0), 0u);
}

TEST_F(WorldFileTest, FloatsAtTheirLimitsSurviveASaveAndLoad) {
    // A world whose water has not been generated keeps its edges at the float limits.
    saved->world.maxGeneratedWaterEdge = std::numeric_limits<float>::lowest();
    saved->world.minGeneratedWaterEdge = std::numeric_limits<float>::max();
    const std::string path = folder / "limits.json";
    ASSERT_EQ(SaveWorldToFile(path, *saved), "");
    auto loaded = MakeState();
    ASSERT_EQ(LoadWorldFromFile(path, *loaded), "");
    EXPECT_EQ(loaded->world.maxGeneratedWaterEdge, std::numeric_limits<float>::lowest());
    EXPECT_EQ(loaded->world.minGeneratedWaterEdge, std::numeric_limits<float>::max());

    // Beyond what rounds to a float is still refused.
    WriteTextFile(path, R"({"world": {"stormEndT": 3.5e38}})");
    // The largest float is about 3.4028e38, so 3.5e38 would turn into infinity. The load refuses
    // it and does not clamp it.
    EXPECT_NE(LoadWorldFromFile(path, *loaded), "");
}

TEST_F(WorldFileTest, AClockTheGameRanFarComesBackAsTheStepWroteIt) {
    // Far into a game the step's float product of count and step length rounds by more than a step, and a
    // slow machine at speed 18 runs the clock past 1e7 s: both are the game's own and read back as written.
    for (const uint64_t frames : {uint64_t{600'000'000}, uint64_t{3'000'000'000}}) {
        SCOPED_TRACE(frames);
        saved->world.frameNumber = frames;
        // The time is formed by the same float product the game step uses. Another way of
        // computing it could round differently and would not match what a running game saves.
        saved->world.t = static_cast<float>(frames) * saved->stepLength;
        saved->world.targetT = saved->world.t;
        saved->world.stormEndT = -1.0f;
        const std::string path = folder / "far.zip";
        ASSERT_EQ(SaveWorldToFile(path, *saved), "");
        auto loaded = MakeState();
        ASSERT_EQ(LoadWorldFromFile(path, *loaded), "");
        EXPECT_EQ(loaded->world.t, saved->world.t);
        EXPECT_EQ(loaded->world.frameNumber, frames);
        EXPECT_EQ(loaded->world.targetT, saved->world.targetT);
    }
}

TEST_F(WorldFileTest, TheRecordListsOnlySavedContainersWithEntitiesInTypeOrder) {
    // The document is built in memory without a file, so the shape of the record can be checked
    // directly. Container entries are pairs of a type name and a record.
    rapidjson::Document document = MakeWorldDocument(*saved);
    std::vector<std::string> names;
    for (const JSONValue& pair : document["world"]["entities"].GetArray())
        names.emplace_back(pair[0].GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"Ground", "WaterBodyPreview", "HoveringText", "Birch", "Oak",
                                               "Deer"}));
    // Entry 2 is HoveringText in the list above, and element 1 of the pair is its record.
    // Containers without ids write no id list.
    const JSONValue& texts = document["world"]["entities"][2][1];
    EXPECT_FALSE(texts.HasMember("_indexToEntityId"));
    // One changing part per type, refreshed by the save.
    EXPECT_EQ(document["world"]["_dynamicEntityInfo"].Size(), saved->world._dynamicEntityInfo.size());
}

TEST_F(WorldFileTest, AContainerEmptiedBeforeTheSaveHandsOutNoIdItHadHandedOut) {
    // A link kept somewhere may still name an entity that has gone: a new one must not answer to it.
    EntityVectorV2& oaks = Container(*saved, EntityType::Oak);
    // The two oaks had the ids 1 and 2, so this is 3. It is noted before the deletions, since
    // afterwards no living entity tells how far the ids had got.
    const uint64_t next = oaks.nextEntityId();
    // Deleting at index 0 until nothing is left works whatever way the container closes the gap.
    while (!oaks.empty())
        oaks.deleteEntityWithId<Mushroomlike>(oaks.idOfEntityAtIndex(0));
    rapidjson::Document document = MakeWorldDocument(*saved);
    const JSONValue* oakRecord = nullptr;
    // The pointer refers into the document and stays valid because the document is not changed
    // after this.
    for (const JSONValue& pair : document["world"]["entities"].GetArray())
        if (std::string(pair[0].GetString()) == "Oak") oakRecord = &pair[1];
    ASSERT_NE(oakRecord, nullptr) << "an emptied container keeps its record";
    EXPECT_EQ((*oakRecord)["_entities"].Size(), 0u);

    for (const char* name : {"emptied.zip", "emptied.json"}) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        ASSERT_EQ(SaveWorldToFile(path, *saved), "");
        auto loaded = MakeState();
        ASSERT_EQ(LoadWorldFromFile(path, *loaded), "");
        EntityVectorV2& loadedOaks = Container(*loaded, EntityType::Oak);
        EXPECT_EQ(loadedOaks.size(), 0);
        loadedOaks.addEntity<Mushroomlike>();
        // With no ids in the file to count from, the load can get this number only from what the
        // emptied container's record keeps.
        EXPECT_EQ(loadedOaks.lastEntityId(), next);
    }
}

TEST_F(WorldFileTest, ARecordWithOnlySomeMembersKeepsTheSetUpValuesAndSkipsUnknownContainers) {
    const std::string path = folder / "partial.json";
    // Names that are unknown, mere range markers or kinds that are not saved are passed over
    // before their contents are looked at, which is why the 5 beside "None" and the array beside
    // "Nonsense" do no harm. For a bound kind such contents would refuse the file.
    WriteTextFile(path, R"({"world": {"balancePoints": 42, "hasClickedOnAnimalOrPlant": 1, "entities": [
        ["Unknown", {"_entities": [{}]}], ["None", 5], ["ToolTypeStart", {}], ["Raindrop", {"_entities": [{}]}],
        ["EntityCount", {}], ["Nonsense", []],
        ["Oak", {"_entities": [{"age": 3}], "_indexToEntityId": [9]}]]}})");
    auto loaded = MakeState();
    ASSERT_EQ(LoadWorldFromFile(path, *loaded), "");

    // A default world gives the expected values for members the file does not name, so this test
    // need not repeat those defaults.
    const GameWorld fresh;
    EXPECT_EQ(loaded->world.balancePoints, 42);
    // A number for a boolean reads as false and does not refuse the file, unlike a text for a
    // number such as balancePoints.
    EXPECT_FALSE(loaded->world.hasClickedOnAnimalOrPlant);
    EXPECT_EQ(loaded->world.unlockedChunksWest, fresh.unlockedChunksWest);
    EXPECT_EQ(loaded->world.stormStartT, fresh.stormStartT);
    EXPECT_EQ(loaded->world.cameraScale, fresh.cameraScale);
    EXPECT_EQ(Container(*loaded, EntityType::Raindrop).size(), 0);
    ASSERT_EQ(Container(*loaded, EntityType::Oak).size(), 1);
    EXPECT_EQ(Container(*loaded, EntityType::Oak).at<Mushroomlike>(0).age, 3);
    // The record gives an id list but no next id, so the next one is taken as one past the largest
    // id: 9 + 1 = 10.
    EXPECT_EQ(Container(*loaded, EntityType::Oak).nextEntityId(), 10u);
    // Containers the file does not name keep what set-up put there.
    EXPECT_EQ(Container(*loaded, EntityType::Ground).size(), 1);
}

// The cases on ids spell out what a container record must keep to: one id for each entity, no
// repeats, no 0, and a _usesEntityIDs flag that agrees with the way the type is bound.
TEST_F(WorldFileTest, ADamagedFileGivesItsReasonAndLeavesTheWorldAsItWas) {
    const std::string good = folder / "good.zip";
    ASSERT_EQ(SaveWorldToFile(good, *saved), "");
    // A zip archive keeps its directory at the end, so the half taken below has lost it.
    const std::string zipBytes = ReadTextFile(good);

    struct Case {
        const char* name; // the file name chooses the road
        std::string bytes;
        // A piece of the expected message, where one is given. It shows that the file was refused
        // for the intended reason and not for some earlier one.
        const char* reasonPart;
    } cases[] = {
        {"truncated.zip", zipBytes.substr(0, zipBytes.size() / 2), ""},
        {"empty.json", "", ""},
        {"prose.json", "the forest was lovely", ""},
        {"cut.json", R"({"world": {"balancePoints": 4)", ""},
        {"array.json", "[1, 2]", "no JSON object"},
        {"noworld.json", R"({"forest": {}})", "no world"},
        {"number.json", R"({"world": 7})", "no world"},
        {"kind1.json", R"({"world": {"balancePoints": "many"}})", "balancePoints"},
        {"kind2.json", R"({"world": {"t": [1]}})", "\"t\""},
        {"kind3.json", R"({"world": {"frameNumber": -1}})", "frameNumber"},
        {"kind4.json", R"({"world": {"random": {"_seed": "x"}}})", "_seed"},
        {"kind5.json", R"({"world": {"settings": []}})", "settings"},
        {"kind6.json", R"({"world": {"entities": {"Birch": {}}}})", "entities"},
        {"kind7.json", R"({"world": {"statistics": [["Poop", 1.5]]}})", "statistics"},
        {"kind8.json", R"({"world": {"entityStats": [["Deer", 3]]}})", "entityStats"},
        {"kind9.json", R"({"world": {"windAmount": 1e300}})", "windAmount"},
        {"kind10.json",
         R"({"world": {"entities": [["Birch", {"_entities": [{}, 4], "_indexToEntityId": [1, 2]}]]}})",
         "container \"Birch\": element 1 of \"_entities\""},
        {"short1.json", R"({"world": {"cameraCenter": [1]}})", "cameraCenter"},
        {"short2.json", R"({"world": {"entities": [["Birch"]]}})", "element 0 of \"entities\""},
        {"short3.json", R"({"world": {"_dynamicEntityInfo": [[]]}})", "_dynamicEntityInfo"},
        {"short4.json",
         R"({"world": {"entities": [["Oak", {"_entities": [{}, {}], "_indexToEntityId": [1]}]]}})",
         "1 ids for 2 entities"},
        {"long.json",
         R"({"world": {"entities": [["Oak", {"_entities": [{}], "_indexToEntityId": [1, 2]}]]}})",
         "2 ids for 1 entities"},
        {"duplicate.json",
         R"({"world": {"entities": [["Deer", {"_entities": [{}, {}], "_indexToEntityId": [6, 6]}]]}})",
         "repeats the id 6"},
        {"zero.json", R"({"world": {"entities": [["Deer", {"_entities": [{}], "_indexToEntityId": [0]}]]}})",
         "no entity can have"},
        {"idsoff.json",
         R"({"world": {"entities": [["Birch", {"_usesEntityIDs": false, "_entities": [{}]}]]}})",
         "_usesEntityIDs"},
        {"idson.json",
         R"({"world": {"entities": [["HoveringText", {"_usesEntityIDs": true, "_entities": [{}], "_indexToEntityId": [1]}]]}})",
         "_usesEntityIDs"},
        {"deep.json", std::string(100000, '[') + std::string(100000, ']'), ""},
    };
    // The cases run against one filled world, so a change let through by one of them would also
    // show in those that follow. The deep case nests 100000 arrays, which the reader must answer
    // with an error and not by running out of stack.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        WriteTextFile(path, c.bytes);
        // A later member that reads fine must not be read either: nothing loads half-way.
        const int32_t points = saved->world.balancePoints;

        const std::string error = LoadWorldFromFile(path, *saved);

        EXPECT_NE(error, "");
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
        // Several files name other members or containers than the ones checked here; these stand
        // for the world as a whole, with FillWorld's three birches and their next id of 6.
        EXPECT_EQ(saved->world.balancePoints, points);
        EXPECT_EQ(Container(*saved, EntityType::Birch).size(), 3);
        EXPECT_EQ(Container(*saved, EntityType::Birch).nextEntityId(), 6u);
        EXPECT_EQ(Container(*saved, EntityType::HoveringText).size(), 2);
    }
    EXPECT_NE(LoadWorldFromFile(folder / "missing.zip", *saved), "");

    // The good file still loads into the same state afterwards.
    ASSERT_EQ(LoadWorldFromFile(good, *saved), "");
    // The good file was written after the pending deletion had been applied, so it holds two deer
    // and not three.
    EXPECT_EQ(Container(*saved, EntityType::Deer).size(), 2);
}

} // namespace
} // namespace Process
