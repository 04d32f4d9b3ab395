// Saving from the game: the level's zip, the ".backup" of the previous save, no temporary file left,
// the autosave's due time, a failed write logged once and shown, and a save in the frame of a removal.
#include "gui/WorldSaving.h"
#include "TempFolder.h"
#include "TestWorld.h"
#include "entities/terrain/PlacingWorld.h"
#include "entities/terrain/Stone.h"
#include "gui/WaitForSaves.h"
#include "model/Campaign.h"
#include "model/PlayerHand.h"
#include "platform/SavePaths.h"
#include "platform/UserFolder.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldFile.h"
#include "view/CameraInput.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <future>
#include <sstream>

namespace Process {
namespace {

using testing::WaitForSaves;

namespace fs = std::filesystem;
using testing::TestWorld;

// The order of directory_iterator is unspecified, so the names are sorted and can be compared with
// a literal list. Folders are listed like files, which the blocked write below relies on.
std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The default logger's lines while it lives.
class LogCapture {
  public:
    // The sink writes into _lines by reference, so lines logged before this object exists are not
    // counted: create it ahead of the call under test.
    LogCapture() : _sink(std::make_shared<spdlog::sinks::ostream_sink_mt>(_lines)) {
        spdlog::default_logger()->sinks().push_back(_sink);
    }
    // The default logger is shared by the whole process and would go on writing into a destroyed
    // stream if the sink stayed. Comparing the pointers takes out this sink and leaves the others.
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
    }
    int count(const std::string& text) const {
        const std::string all = _lines.str();
        int n = 0;
        // Searching goes on one character past the last hit, so several hits in one line are each
        // counted.
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }

  private:
    // Must stay declared above _sink: members are built in this order and destroyed in reverse,
    // and the sink refers to the stream.
    std::ostringstream _lines;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> _sink;
};

// The indicator step inside a frame of a headless interface.
void IndicatorFrame(testing::HeadlessGui& gui, TreeGameState& state) {
    // The indicator is drawn inside an open window, between NextFrame and End. A save's failure
    // reaches the log and the interface state through these frames, so tests wait for the save
    // first and then run one.
    gui.NextFrame();
    ImGui::Begin("host");
    ShowSavingIndicator(state);
    ImGui::End();
}

TEST(WorldSaving, ManualSavesWriteTheZipKeepABackupAndLeaveNoTemporaryFile) {
    Testing::TempFolder folder;
    TestWorld world;
    world.flatGround(0.0f);
    TreeGameState& state = world.game();
    world.playLevel("level_a_new_seed");
    const std::string target = folder / "level_a_new_seed.zip";

    PostSave(state, SaveKind::Manual, target);
    // These flags are read before the wait, so they show what PostSave sets in the call itself and
    // not what the finished write leaves behind.
    EXPECT_TRUE(state.isSaving);
    EXPECT_TRUE(state.ui.justSaved);
    EXPECT_FALSE(state.isAutoSaving);
    WaitForSaves(state);
    EXPECT_EQ(state._savesInFlight.load(), 0);
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{"level_a_new_seed.zip"});

    // A new balance marks the second save: 4321 in the loaded world proves that the zip holds the
    // newer state and was not left as the backup's content.
    state.world.balancePoints = 4321;
    PostSave(state, SaveKind::Manual, target);
    WaitForSaves(state);
    EXPECT_EQ(FileNames(folder.path()),
              (std::vector<std::string>{"level_a_new_seed.zip", "level_a_new_seed.zip.backup"}));
    EXPECT_TRUE(state._saveError.empty()) << state._saveError;

    TestWorld loaded;
    ASSERT_EQ(LoadWorldFromFile(target, loaded.game()), "");
    EXPECT_EQ(loaded.game().world.balancePoints, 4321);
    EXPECT_TRUE(state.settings.levelProgress.contains("level_a_new_seed"))
        << "the goals' progress is recorded";
}

// A manual save stands for the world only until the world moves on: a step of play or an edit of the
// player's after it means leaving must ask about the unsaved progress again.
TEST(WorldSaving, ASaveStandsForTheWorldOnlyUntilItChanges) {
    Testing::TempFolder folder;
    TestWorld world;
    world.flatGround(0.0f);
    TreeGameState& state = world.game();
    world.playLevel("level_a_new_seed");
    const std::string target = folder / "level_a_new_seed.zip";
    // Waits for the write as well, so each check below sees a finished save and not one in flight.
    const auto save = [&] {
        PostSave(state, SaveKind::Manual, target);
        WaitForSaves(state);
    };

    save();
    EXPECT_TRUE(NothingPlayedSinceSave(state)) << "leaving right after a save asks nothing";
    world.run(1);
    EXPECT_FALSE(NothingPlayedSinceSave(state)) << "one step of play since the save";

    save();
    EXPECT_TRUE(NothingPlayedSinceSave(state));
    // No step runs here, so a check that looked at the world's clock alone would miss the
    // purchase.
    SpendBalancePoints(state, 10, EntityType::ExpandForest, Activity::Use, 1);
    EXPECT_FALSE(NothingPlayedSinceSave(state)) << "a purchase since the save, in a frame without a step";

    save();
    testing::Arm(state, EntityType::Birch);
    world.setView();
    world.normalSoil();
    // The balance is written straight into the field after the save, yet the save must still stand
    // after the hover: arming the hand and filling the purse this way do not count as playing on.
    state.world.balancePoints = 1000;
    ClickSound sound = ClickSound::None;
    ASSERT_TRUE(HitTestWorld(vec2(0.0f, -1.0f), state, true, sound)) << "a hover changes nothing";
    EXPECT_TRUE(NothingPlayedSinceSave(state));
    // Same point as the hover above; the third argument alone turns the hover into a click that
    // plants.
    ASSERT_TRUE(HitTestWorld(vec2(0.0f, -1.0f), state, false, sound));
    EXPECT_FALSE(NothingPlayedSinceSave(state)) << "a planting since the save";
}

TEST(WorldSaving, TheAutosaveFallsDueAfterItsIntervalAndNotWhileASaveIsWritten) {
    TestWorld world;
    TreeGameState& state = world.game();
    state.settings.autoSaveIntervalInMinutes = 5;
    state.nextAutoSaveTime = 100.0f + 5 * 60.0f;
    // Due time is 100 + 5 * 60 = 400 seconds. Exactly 400 is not yet due, 400.5 is: the comparison
    // is strict.
    state.time = 400.0f;
    EXPECT_FALSE(AutosaveDue(state));
    state.time = 400.5f;
    EXPECT_TRUE(AutosaveDue(state));
    // The counter is raised by hand, so the postponement is tested without a real write and its
    // timing.
    state._savesInFlight = 1;
    EXPECT_FALSE(AutosaveDue(state)) << "postponed while a save is written";
    state._savesInFlight = 0;
    // The time is still past 400 here, so it is the zero interval that keeps the autosave from
    // falling due.
    state.settings.autoSaveIntervalInMinutes = 0;
    EXPECT_FALSE(AutosaveDue(state)) << "autosave off";
}

TEST(WorldSaving, AFailedWriteIsLoggedOnceShownAndNotCountedAsSaved) {
    Testing::TempFolder folder;
    TestWorld world;
    world.flatGround(0.0f);
    world.useTextTable();
    TreeGameState& state = world.game();
    // A folder stands where the save file should go: the write fails, whoever runs the test.
    const std::string target = folder / "blocked.zip";
    fs::create_directories(target);
    testing::HeadlessGui gui;
    LogCapture log;

    PostSave(state, SaveKind::Manual, target);
    WaitForSaves(state);
    // Two frames run on purpose: a failure that was reported again with each frame would give a
    // count of 2 below.
    IndicatorFrame(gui, state);
    IndicatorFrame(gui, state);
    EXPECT_EQ(log.count("Failed to save file: SaveDocumentToFile failed"), 1);
    EXPECT_FALSE(state.isSaving);
    // PostSave sets justSaved before the outcome is known, as the first test shows, so a failure
    // has to take it back.
    EXPECT_FALSE(state.ui.justSaved) << "leaving still asks about unsaved progress";
    EXPECT_NE(state.ui.saveErrorMessage.find("The game could not be saved: SaveDocumentToFile failed"),
              std::string::npos)
        << state.ui.saveErrorMessage;
    // The one name left is the blocking folder itself: neither a temporary file nor a backup
    // stands beside it.
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{"blocked.zip"})
        << "no temporary file is left";
    EXPECT_TRUE(fs::is_directory(target));
}

// No target path is given, so PostDueSave has to find a name itself. Finding none must end in the
// same log prefix and the same shown message as a failed write, though nothing is written and
// there is nothing to wait for.
TEST(WorldSaving, ASaveThatCannotStartFailsLikeAFailedWrite) {
    TestWorld world;
    world.useTextTable();
    TreeGameState& state = world.game();
    testing::HeadlessGui gui;
    LogCapture log;
    // The free-play world before forests have names has nothing to save under.
    PostDueSave(state, true);
    IndicatorFrame(gui, state);
    EXPECT_EQ(log.count("Failed to save file: this world has no level or forest name"), 1);
    EXPECT_FALSE(state.ui.saveErrorMessage.empty());
}

TEST(WorldSaving, ARemovalConfirmedInTheFrameOfASaveIsAppliedBeforeTheDocument) {
    Testing::TempFolder folder;
    TestWorld world;
    world.flatGround(0.0f);
    TreeGameState& state = world.game();
    world.addStone(vec2(0.0f, 50.0f), 20.0f, true);
    Stone& gone = world.addStone(vec2(200.0f, 50.0f), 20.0f, true);
    // Marking does not take the stone out yet. No step runs before PostSave, so the save itself
    // has to apply the removal, or the file would bring back a stone the player had removed.
    ASSERT_TRUE(world.container(EntityType::Stone).markEntityForDeletion(gone));
    PostSave(state, SaveKind::Auto, folder / "forest.zip");
    WaitForSaves(state);
    // Checked in the running world too: the removal is carried out there and not just left out of
    // the document.
    EXPECT_EQ(world.count(EntityType::Stone), 1);
    TestWorld loaded;
    loaded.flatGround(0.0f);
    ASSERT_EQ(LoadWorldFromFile(folder / "forest.zip", loaded.game()), "");
    EXPECT_EQ(loaded.count(EntityType::Stone), 1);
}

TEST(WorldSaving, ClosingTheGameDuringALevelSavesItFirstButNotFromTheMainMenu) {
    Testing::TempFolder user;
    // The override comes before PrepareSaveFolders and SaveFilePath, so the folders and the path
    // both lie in the temporary folder and not in the user's own.
    SetApplicationDataFolderOverride(user.path());
    TestWorld world;
    world.flatGround(0.0f);
    TreeGameState& state = world.game();
    ASSERT_EQ(PrepareSaveFolders(), "");
    world.playLevel("level_a_new_seed");
    const std::string save = SaveFilePath(false, "level_a_new_seed", ".zip").path;

    // Behind the main menu the world is the menu's own: nothing is saved.
    state.showMainMenu = true;
    EXPECT_FALSE(SaveBeforeClosing(state));
    EXPECT_FALSE(fs::exists(save));

    // In the level: played on since the last save (here: never saved), closing writes it whole.
    state.showMainMenu = false;
    // The stone and the balance of 777 are changes no earlier save holds; finding both in the
    // loaded world shows that closing wrote the current state.
    world.addStone(vec2(100.0f, 50.0f), 20.0f, false);
    state.world.balancePoints = 777;
    EXPECT_TRUE(SaveBeforeClosing(state));
    // There is no WaitForSaves here on purpose: the process is about to end, so the write has to
    // be finished when the call returns.
    ASSERT_TRUE(fs::exists(save)) << "written before the function returns";
    EXPECT_FALSE(state.isSaving);
    TestWorld loaded;
    loaded.flatGround(0.0f);
    ASSERT_EQ(LoadWorldFromFile(save, loaded.game()), "");
    EXPECT_EQ(loaded.game().world.balancePoints, 777);
    EXPECT_EQ(loaded.count(EntityType::Stone), 1);
    EXPECT_TRUE(state.settings.levelProgress.contains("level_a_new_seed"))
        << "the goals' progress goes along";

    // A world without a name to save under is logged, not saved.
    state.currentLevelKey.clear();
    EXPECT_FALSE(SaveBeforeClosing(state));
    // The override outlives this test, so it is replaced to keep later tests in the process away
    // from this folder.
    SetApplicationDataFolderOverride({});
}

} // namespace
} // namespace Process
