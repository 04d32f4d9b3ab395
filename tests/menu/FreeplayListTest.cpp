// The free-play forest list: which files of the folder are forests and in what order, deletion of the
// forest's own file, and the level record a forest starts with.
#include "menu/FreeplayList.h"
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "gui/WorldSaving.h"
#include "model/FreeplayLevel.h"
#include "platform/SavePaths.h"
#include "platform/UserFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Process {
namespace {

namespace fs = std::filesystem;

// Writes a file and dates it `age` minutes back, so the order of the list does not depend on timing.
void WriteForest(const std::string& path, int age) {
    std::ofstream(path) << "forest";
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(age));
}

TEST(FreeplayList, ListsZipAndJsonForestsNewestFirstAndNothingElse) {
    Testing::TempFolder folder;
    WriteForest(folder / "a.json", 30);
    WriteForest(folder / "b.zip", 10);
    WriteForest(folder / "tree.house.zip", 20);
    // Files whose names no forest may have are not forests: the empty name, spaces at either end, an
    // older build's temporary save, a campaign level's key.
    for (const char* refused :
         {".zip", "   .zip", "Oak .zip", " Oak.json", "forest__wildmeretmp42.zip", "level_a_new_seed.zip"})
        WriteForest(folder / refused, 40);
    for (const char* other :
         {"notes.txt", "x.ZIP", "c.zip.backup", "c.zip.tmp", "c.zip.corrupt", "noextension", "dot."})
        WriteForest(folder / other, 5);
    fs::create_directory(folder / "folder.zip");

    bool exists = false;
    const std::vector<FreeplayForest> forests = ScanFreeplayForests(folder.slash(), exists);
    EXPECT_TRUE(exists);
    std::vector<std::pair<std::string, bool>> listed;
    for (const FreeplayForest& forest : forests)
        listed.emplace_back(forest.name, forest.saveAsJson);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"b", false}, {"tree.house", false}, {"a", true}};
    EXPECT_EQ(listed, expected);

    ScanFreeplayForests(folder / "missing/", exists);
    EXPECT_FALSE(exists) << "a player without forests gets the create-forest window";
}

class FreeplayForests : public ::testing::Test {
  protected:
    void SetUp() override {
        SetApplicationDataFolderOverride(userFolder.path());
        ASSERT_EQ(PrepareSaveFolders(), "");
        forests = FreeplayForestsFolder().path;
    }
    void TearDown() override {
        SetApplicationDataFolderOverride({});
        FreeplayLevel() = CampaignLevel();
    }

    Testing::TempFolder userFolder;
    std::string forests;
};

TEST_F(FreeplayForests, DeletionRemovesOnlyTheFileOfTheForestsOwnExtension) {
    WriteForest(forests + "Same name.zip", 2);
    WriteForest(forests + "Same name.json", 1);

    EXPECT_EQ(DeleteForestSave({"Same name", true}), "");
    EXPECT_FALSE(fs::exists(forests + "Same name.json"));
    EXPECT_TRUE(fs::exists(forests + "Same name.zip")) << "the other forest of that name stays";

    WriteForest(forests + "Same name.zip.backup", 3);
    EXPECT_EQ(DeleteForestSave({"Same name", false}), "");
    EXPECT_FALSE(fs::exists(forests + "Same name.zip"));
    EXPECT_FALSE(fs::exists(forests + "Same name.zip.backup")) << "deleted for good, its backup too";
    EXPECT_NE(DeleteForestSave({"Same name", false}), "") << "nothing left to delete is reported";
    EXPECT_NE(DeleteForestSave({"../campaign/level_a_new_seed", false}), "") << "never outside the folder";
}

TEST_F(FreeplayForests, AForestStartsWithEverythingOnOfferAndFromItsOwnSave) {
    WriteForest(forests + "Birch hill.json", 1);
    FreeplayForest listed;
    listed.name = "Birch hill";
    listed.saveAsJson = true;
    listed.settings.bgType = BackgroundType::Mountains;

    CampaignLevel level = MakeFreeplayLevel(listed, false);
    EXPECT_TRUE(level.isFreeplay);
    EXPECT_EQ(level.key, "Birch hill");
    EXPECT_TRUE(level.started) << "its .json save exists";
    EXPECT_EQ(level.settings.bgType, BackgroundType::Mountains);
    EXPECT_EQ(level.availableTools.size(), 9u);
    EXPECT_EQ(level.availablePlants.size(), 2u + 12u + 23u);
    EXPECT_EQ(level.availableAnimals.size(), 42u);
    EXPECT_TRUE(level.availablePlants.contains(EntityType::MountainBirch));
    EXPECT_TRUE(level.availableAnimals.contains(EntityType::Eagle));

    EXPECT_FALSE(MakeFreeplayLevel(listed, true).started) << "a new forest of a taken name starts afresh";
    listed.saveAsJson = false;
    EXPECT_FALSE(MakeFreeplayLevel(listed, false).started) << "no .zip of that name";
}

TEST_F(FreeplayForests, OpeningAListedJsonForestRequestsItsJsonSaveAndTheGameFindsItsRecord) {
    testing::TestWorld world;
    TreeGameState& state = world.game();
    MainMenuGUI menu;
    WriteForest(forests + "Moss bank.json", 1);
    FreeplayForest forest;
    forest.name = "Moss bank";
    forest.saveAsJson = true;

    menu.startFreeplayForest(state, forest, false);
    EXPECT_TRUE(menu.startRequested);
    EXPECT_TRUE(menu.startFromJson);
    EXPECT_TRUE(menu.levelToStart.started);
    EXPECT_EQ(FreeplayLevel().key, "Moss bank");
    EXPECT_TRUE(FreeplayLevel().isFreeplay);
    EXPECT_EQ(state.campaign.levelByKey("Moss bank"), nullptr) << "the campaign never answers a forest";

    menu.startFreeplayForest(state, forest, true);
    EXPECT_FALSE(menu.startFromJson) << "a new forest is built afresh and saved as an archive";
    EXPECT_FALSE(menu.levelToStart.started);
}

// A forest file named after a campaign level (copied in by hand) would open as that level and save onto
// its save: it is not listed, not opened by name, and a free-play world never saves into the campaign.
TEST_F(FreeplayForests, AForestNamedAfterACampaignLevelIsNeitherListedNorOpened) {
    const std::string fixture =
        std::string(WILDMERE_SOURCE_DIR) + "/tests/fixtures/damaged/freeplay--campaign-level-name/";
    fs::copy_file(fixture + "level_a_new_seed.zip", forests + "level_a_new_seed.zip");
    WriteForest(forests + "Birch hill.zip", 1);
    bool exists = false;
    const std::vector<FreeplayForest> listed = ScanFreeplayForests(forests, exists);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Birch hill");

    testing::TestWorld world;
    TreeGameState& state = world.game();
    MainMenuGUI menu;
    FreeplayForest named;
    named.name = "level_a_new_seed";
    menu.startFreeplayForest(state, named, false);
    EXPECT_FALSE(menu.startRequested) << "refused at opening as at creation";

    // Even a forest record of that name already in play (as an older build could open one) is a forest:
    // it is no campaign level, and its save goes nowhere near the campaign's.
    CampaignLevel& forest = FreeplayLevel();
    forest = MakeFreeplayLevel(named, false);
    state.currentLevelKey = named.name;
    state.currentLevelIsFreeplay = true;
    ASSERT_EQ(state.currentLevel(), &forest);
    EXPECT_EQ(state.currentCampaignLevel(), nullptr);
    std::string error;
    const std::string target = SaveTargetPath(state, error);
    EXPECT_NE(error, "");
    EXPECT_EQ(target.find("campaign"), std::string::npos) << target;
    EXPECT_FALSE(fs::exists(CampaignSavesFolder().path + "level_a_new_seed.zip"));
}

} // namespace
} // namespace Process
