// Every campaign level starts from its own terrain and settings, lives through a year and comes back
// from its save as it was.
#include "LevelStart.h"
#include "HeadlessDriver.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "TreeGameState.h"
#include "app/AppRunner.h"
#include "entities/terrain/Ground.h"
#include "gui/WelcomeNotice.h"
#include "gui/WorldSaving.h"
#include "model/Campaign.h"
#include "model/FreeplayLevel.h"
#include "platform/SavePaths.h"
#include "platform/UserFolder.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldFile.h"
#include "text/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace Process {
namespace {

// A headless game whose assets are the source tree's and whose per-user folder is a temporary one.
// (A local set-up until the shared test world builder offers one.)
class LevelStart : public ::testing::Test {
  protected:
    Testing::TempFolder userFolder;
    std::string previousAssets = AssetFolder();

    void SetUp() override {
        SetAssetFolder(std::string(WILDMERE_SOURCE_DIR) + "/assets/");
        SetApplicationDataFolderOverride(userFolder.path());
    }
    void TearDown() override {
        SetApplicationDataFolderOverride({});
        SetAssetFolder(previousAssets);
    }
};

// A free-play forest of that name, of the first level's settings and no terrain file of its own.
CampaignLevel FreePlayForest(TreeGameState& state, const std::string& name) {
    CampaignLevel forest = *state.campaign.levelByKey("level_a_new_seed");
    forest.key = name;
    forest.isFreeplay = true;
    forest.fileName.clear();
    return forest;
}

int CountOf(TreeGameState& state, EntityType type) {
    return state.entityTypeRecord(type).entityCount();
}

TEST_F(LevelStart, EveryLevelHasANamedTerrainThatMatchesItsWaterSetting) {
    Campaign campaign;
    for (CampaignLevel& level : campaign.levels) {
        ASSERT_EQ(LoadLevelTerrain(level), "") << level.key;
        const GroundNoise& terrain = level.settings.groundNoise;
        EXPECT_FALSE(terrain.name.empty()) << level.key << ": the create-forest window lists it by name";
        EXPECT_FALSE(terrain.noiseFunctions.empty()) << level.key;
        EXPECT_EQ(terrain.hasWaterLevel, level.settings.hasWaterLevel) << level.key;
    }
    CampaignLevel missing;
    missing.fileName = "no_such_level.json";
    EXPECT_NE(LoadLevelTerrain(missing), "");
    EXPECT_TRUE(missing.settings.groundNoise.name.empty()) << "a failed read changes nothing";
}

TEST_F(LevelStart, EachLevelRunsAYearAndComesBackFromItsSave) {
    ASSERT_EQ(PrepareSaveFolders(), "");
    HeadlessGame game;
    TreeGameState& state = game.state();
    // A year of an empty world at a coarse step: the seasons and the ground matter here, not the detail.
    state.stepLength = 1.0f;
    const float year = state.parameters.game.yearDuration;
    for (CampaignLevel& level : state.campaign.levels) {
        SCOPED_TRACE(level.key);
        ASSERT_EQ(StartFreshLevelWorld(state, level), "");
        EXPECT_EQ(state.currentLevelKey, level.key);
        EXPECT_EQ(state.world.settings.bgType, level.settings.bgType);
        EXPECT_EQ(state.world.settings.groundwaterAmount, level.settings.groundwaterAmount);
        EXPECT_EQ(state.world.settings.groundNoise.name, level.settings.groundNoise.name);

        EXPECT_EQ(state.world.frameNumber, 0u) << "a fresh world";
        game.runSteps(static_cast<int>(year / state.stepLength) + 1);
        EXPECT_EQ(state.yearNumber, 1) << "the world's second year has begun";
        ASSERT_FALSE(state.world.ground().path.getKeyFrames().empty());
        if (level.settings.hasWaterLevel)
            EXPECT_GT(CountOf(state, EntityType::WaterBody), 0) << "the terrain's water level makes lakes";
        if (level.settings.surfaceStoneAmount == ResourceAmount::None &&
            level.settings.undergroundStoneAmount == ResourceAmount::None)
            EXPECT_EQ(CountOf(state, EntityType::Stone), 0);

        const SavePath path = SaveFilePath(false, level.key, ".zip");
        ASSERT_TRUE(path.ok()) << path.error;
        ASSERT_EQ(SaveWorldToFile(path.path, state), "");
        const uint64_t frame = state.world.frameNumber;
        const int lakes = CountOf(state, EntityType::WaterBody);
        const int stones = CountOf(state, EntityType::Stone);
        const size_t keys = state.world.ground().path.getKeyFrames().size();

        ASSERT_EQ(LoadWorldFromFile(path.path, state), "");
        EXPECT_EQ(state.world.frameNumber, frame);
        EXPECT_EQ(state.world.settings.groundNoise, level.settings.groundNoise);
        EXPECT_EQ(state.world.settings.hasWaterLevel, level.settings.hasWaterLevel);
        EXPECT_EQ(CountOf(state, EntityType::WaterBody), lakes);
        EXPECT_EQ(CountOf(state, EntityType::Stone), stones);
        EXPECT_EQ(state.world.ground().path.getKeyFrames().size(), keys);
    }
    EXPECT_TRUE(
        std::filesystem::exists(userFolder.path() + "/Oakhaven/Wildmere/campaign/level_mother_tree.zip"));
}

TEST_F(LevelStart, AStartedLevelLoadsItsSaveAndAnUnreadableSaveIsKeptAside) {
    ASSERT_EQ(PrepareSaveFolders(), "");
    HeadlessGame game;
    TreeGameState& state = game.state();
    CampaignLevel level = *state.campaign.levelByKey("level_a_new_seed");

    LevelStartOutcome outcome = StartLevel(state, level, false);
    EXPECT_FALSE(outcome.fromSave) << "never played: a fresh world from its terrain file";
    EXPECT_EQ(state.world.settings.groundNoise.name, level.settings.groundNoise.name);
    EXPECT_FALSE(state.showMainMenu);
    EXPECT_EQ(state.currentLevelKey, "level_a_new_seed");
    EXPECT_EQ(state.nextAutoSaveTime, -1.0f);
    game.runSteps(120);
    const std::string save = SaveFilePath(false, level.key, ".zip").path;
    ASSERT_EQ(SaveWorldToFile(save, state), "");
    const uint64_t savedFrame = state.world.frameNumber;

    level.started = true;
    state.showMainMenu = true;
    outcome = StartLevel(state, level, false);
    EXPECT_TRUE(outcome.fromSave);
    EXPECT_EQ(state.world.frameNumber, savedFrame) << "the world as it was saved";

    // A damaged save is neither read nor left where the next save would replace it.
    std::ofstream(save, std::ios::trunc) << "not an archive at all {";
    outcome = StartLevel(state, level, false);
    EXPECT_FALSE(outcome.fromSave);
    EXPECT_EQ(outcome.unreadableSaveKeptAs, save + ".corrupt");
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_TRUE(std::filesystem::exists(save + ".corrupt"));
    EXPECT_EQ(state.world.frameNumber, 0u) << "a fresh world";

    std::ofstream(save, std::ios::trunc) << "damaged again";
    EXPECT_EQ(StartLevel(state, level, false).unreadableSaveKeptAs, save + ".corrupt2")
        << "an earlier damaged copy is kept too";

    // A save deleted after the menu looked: the level starts afresh.
    std::filesystem::remove(save);
    outcome = StartLevel(state, level, false);
    EXPECT_FALSE(outcome.fromSave);
    EXPECT_TRUE(outcome.unreadableSaveKeptAs.empty());
}

TEST_F(LevelStart, AForestWhoseSaveIsDamagedOpensFromItsBackup) {
    ASSERT_EQ(PrepareSaveFolders(), "");
    HeadlessGame game;
    TreeGameState& state = game.state();
    CampaignLevel forest = FreePlayForest(state, "Damp wood");
    StartLevel(state, forest, false);
    game.runSteps(60);
    const std::string save = SaveFilePath(true, forest.key, ".zip").path;
    ASSERT_EQ(SaveWorldToFile(save, state), "");
    const uint64_t backupFrame = state.world.frameNumber;
    game.runSteps(30);
    ASSERT_EQ(SaveWorldToFile(save, state), "") << "the first save is now the backup";
    ASSERT_TRUE(std::filesystem::exists(save + ".backup"));
    std::ofstream(save, std::ios::trunc) << "half written";

    forest.started = true;
    const LevelStartOutcome outcome = StartLevel(state, forest, false);
    EXPECT_TRUE(outcome.fromSave);
    EXPECT_TRUE(outcome.openedFromBackup) << "the player is told the backup was opened";
    EXPECT_EQ(outcome.unreadableSaveKeptAs, save + ".corrupt") << "and where the damaged save went";
    EXPECT_EQ(state.world.frameNumber, backupFrame) << "the world of the backup";
    EXPECT_TRUE(std::filesystem::exists(save + ".backup")) << "the good backup stays";
    EXPECT_TRUE(std::filesystem::exists(save + ".corrupt")) << "the damaged save is kept aside";

    // Both damaged: a fresh world, as before.
    std::ofstream(save, std::ios::trunc) << "half written";
    std::ofstream(save + ".backup", std::ios::trunc) << "also broken";
    EXPECT_FALSE(StartLevel(state, forest, false).fromSave);
}

// A save and a backup that are both refused are both kept aside, where no later save turns them over,
// and the player is told why the forest starts afresh in their own words, in every language.
TEST_F(LevelStart, ASaveAndItsBackupBothRefusedAreKeptAndThePlayerIsToldWhy) {
    ASSERT_EQ(PrepareSaveFolders(), "");
    HeadlessGame game;
    TreeGameState& state = game.state();
    CampaignLevel forest = FreePlayForest(state, "Mossy hollow");
    forest.started = true;
    const std::string save = SaveFilePath(true, forest.key, ".zip").path;
    // A save whose archive and world are sound but one of whose records is damaged (a tree of no species),
    // and a backup cut short.
    ASSERT_EQ(SaveTextToFile(save, R"({"world":{"entities":[["Birch",{"_usesEntityIDs":true,)"
                                   R"("_entities":[{"treeEntityType":"Nothing"}],"_indexToEntityId":[1]}]]}})"),
              "");
    const std::string savedBytes = ReadTextFile(save);
    Testing::WriteTextFile(save + ".backup", "PK\3\4 cut short");

    const LevelStartOutcome outcome = StartLevel(state, forest, false);
    EXPECT_FALSE(outcome.fromSave);
    EXPECT_EQ(outcome.refusal, SaveRefusal::RecordRefused);
    EXPECT_EQ(outcome.unreadableSaveKeptAs, save + ".corrupt");
    EXPECT_EQ(outcome.unreadableBackupKeptAs, save + ".backup.corrupt");
    EXPECT_EQ(ReadTextFile(save + ".corrupt"), savedBytes) << "kept as it was";
    EXPECT_EQ(ReadTextFile(save + ".backup.corrupt"), "PK\3\4 cut short");
    EXPECT_FALSE(std::filesystem::exists(save + ".backup"));

    // The fresh forest's saves (the second one keeps the first as its backup) leave both kept files be.
    game.runSteps(30);
    ASSERT_EQ(SaveWorldToFile(save, state), "");
    ASSERT_EQ(SaveWorldToFile(save, state), "");
    EXPECT_EQ(ReadTextFile(save + ".corrupt"), savedBytes);
    EXPECT_EQ(ReadTextFile(save + ".backup.corrupt"), "PK\3\4 cut short");

    // The notice names the reason and both kept files, in English and in every other language.
    const std::string told = LevelStartNotice(state.localization, outcome);
    for (const std::string& part : {std::string("part of the forest in it is damaged"), save + ".corrupt",
                                    save + ".backup.corrupt"})
        EXPECT_NE(told.find(part), std::string::npos) << told;
    for (int language = 1; language < kLanguageCount; ++language) {
        state.localization.setLanguage(language);
        const std::string translated = LevelStartNotice(state.localization, outcome);
        EXPECT_NE(translated, told) << language;
        EXPECT_NE(translated.find(state.localization.text("save_refusal_record")), std::string::npos)
            << translated;
        EXPECT_NE(translated.find(save + ".backup.corrupt"), std::string::npos) << translated;
    }
    state.localization.setLanguage(0);

    // Each kind of refusal has its own words; a save without a backup names the one kept file.
    LevelStartOutcome alone;
    alone.unreadableSaveKeptAs = "kept.zip.corrupt";
    std::vector<std::string> reasons;
    for (const SaveRefusal refusal : {SaveRefusal::Unopened, SaveRefusal::Damaged, SaveRefusal::RecordRefused}) {
        alone.refusal = refusal;
        reasons.push_back(LevelStartNotice(state.localization, alone));
        EXPECT_NE(reasons.back().find("kept.zip.corrupt"), std::string::npos) << reasons.back();
    }
    EXPECT_NE(reasons[0], reasons[1]);
    EXPECT_NE(reasons[1], reasons[2]);
    EXPECT_NE(reasons[0], reasons[2]);
}

// A damaged save that cannot be moved aside (here every name for it is taken) is not saved over, and
// only it: the game goes on saving every other level, and the refusal ends once the file is gone.
TEST_F(LevelStart, ADamagedSaveThatCannotBeMovedAsideStopsOnlyItsOwnSaves) {
    ASSERT_EQ(PrepareSaveFolders(), "");
    HeadlessGame game;
    TreeGameState& state = game.state();
    CampaignLevel level = *state.campaign.levelByKey("level_a_new_seed");
    const std::string save = SaveFilePath(false, level.key, ".zip").path;
    std::ofstream(save) << "damaged";
    std::ofstream(save + ".corrupt") << "kept earlier";
    for (int number = 2; number < 1000; ++number)
        std::ofstream(save + ".corrupt" + std::to_string(number)) << "kept earlier";

    level.started = true;
    LevelStartOutcome outcome = StartLevel(state, level, false);
    EXPECT_FALSE(outcome.fromSave);
    EXPECT_EQ(outcome.damagedSaveStuckAt, save);
    EXPECT_TRUE(state.saveFolderError.empty()) << "saving as such stays on";
    std::string error;
    EXPECT_EQ(SaveTargetPath(state, error), "");
    EXPECT_NE(error.find("could not be moved aside"), std::string::npos) << error;

    // Another level saves as ever.
    CampaignLevel other = *state.campaign.levelByKey("level_golden_meadow");
    StartLevel(state, other, false);
    error.clear();
    const std::string target = SaveTargetPath(state, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(target, SaveFilePath(false, other.key, ".zip").path);

    // Once the damaged file is gone its level saves again.
    std::filesystem::remove(save);
    outcome = StartLevel(state, level, false);
    EXPECT_TRUE(outcome.damagedSaveStuckAt.empty());
    error.clear();
    EXPECT_EQ(SaveTargetPath(state, error), save);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Testing::ReadTextFile(save + ".corrupt"), "kept earlier");
}

// A free-play forest is never taken for a campaign level: the ground of a forest whose terrain lies
// below its water line grows only as far as the view, as everywhere outside the campaign.
TEST_F(LevelStart, AFreePlayForestNeverGrowsItsGroundAsACampaignLevel) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    CampaignLevel& forest = FreeplayLevel();
    forest = CampaignLevel();
    forest.key = "Wet wood";
    forest.isFreeplay = true;
    forest.settings.groundNoise.hasWaterLevel = true;
    forest.settings.groundNoise.originY = 0.5f;
    forest.settings.hasWaterLevel = true;
    StartLevel(state, forest, false);
    EXPECT_EQ(state.currentLevel(), &forest);
    EXPECT_EQ(state.currentCampaignLevel(), nullptr);
    EXPECT_EQ(state.campaign.levelByKey("Wet wood"), nullptr) << "the campaign knows only its levels";
    game.runFrame(state.stepLength);
    const float bound = 2.0f * state.viewSize.x / state.world.cameraScale;
    const auto& keys = state.world.ground().path.getKeyFrames();
    ASSERT_FALSE(keys.empty());
    EXPECT_LT(keys.size(), static_cast<size_t>(4.0f * bound / 200.0f) + 10u)
        << "the ground reached the view and stopped";
    FreeplayLevel() = CampaignLevel();
}

// The Ashfields' welcome and the land it opens on agree. The level starts on ground that has never
// burnt and with fewer points than a fire costs, while two of its goals are kinds that take root only on
// burnt ground; so its welcome, in every language, names those kinds and the fire that the forest must
// first earn, and ties no other plant to burnt ground. (It once said that a fire had swept through,
// naming the rowan among the kinds of burnt ground.)
TEST_F(LevelStart, TheAshfieldsWelcomeTellsThatItsBurntGroundIsStillToCome) {
    HeadlessOptions options;
    options.parameterDocumentPath = testing::ShippedParameterDocument();
    HeadlessGame game(options);
    TreeGameState& state = game.state();
    CampaignLevel& level = *state.campaign.levelByKey("level_ashfields");
    ASSERT_EQ(StartFreshLevelWorld(state, level), "");
    game.runSteps(2);
    const std::vector<float>& burnt = state.world.ground().burntAmounts;
    ASSERT_FALSE(burnt.empty());
    EXPECT_EQ(*std::max_element(burnt.begin(), burnt.end()), 0.0f) << "nothing has burnt yet";
    EXPECT_LT(state.world.balancePoints, state.parameters.tools.fire.info.nextCost(state.settings.evolutions))
        << "a fire must first be earned";

    std::set<EntityType> burntGroundGoals;
    for (const SpeciesRatio& goal : level.info.requirements.species)
        if (state.entityInfo(goal.type)->requirements.burntGround) burntGroundGoals.insert(goal.type);
    ASSERT_EQ(burntGroundGoals, (std::set<EntityType>{EntityType::Aspen, EntityType::Cranesbill}));

    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        state.localization.setLanguage(language);
        const std::vector<Link>* links = state.localization.links(WelcomeTextKey(level.key).c_str());
        ASSERT_NE(links, nullptr) << "the welcome names its kinds and the fire as links";
        std::set<EntityType> plants;
        bool fire = false;
        for (const Link& link : *links) {
            if (link.targetKind != LinkType::Entity) continue;
            const auto type = static_cast<EntityType>(link.targetId);
            if (type == EntityType::Fire) fire = true;
            if (isPlantType(type)) plants.insert(type);
        }
        EXPECT_TRUE(fire) << "the fire that makes burnt ground";
        EXPECT_EQ(plants, burntGroundGoals) << "the kinds that wait for burnt ground, and no other";
    }
    state.localization.setLanguage(0);
}

} // namespace
} // namespace Process
