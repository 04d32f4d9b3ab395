/*
 * Checks how the user settings are found, read, repaired and written back, using real files in a
 * temporary folder. A test usually loads a live record through SettingsAutosave, changes it, and
 * calls `update` with a clock in seconds; `update` writes only when a check is due and the record
 * differs from the last one saved. LoadUserSettings and SaveUserSettings serve as the direct way
 * in and out, to prepare files and to confirm what reached the disk. The damage tests also rely on
 * the backup that a second save leaves beside the file.
 */
#include "UserSettings.h"

#include "TempFolder.h"
#include "platform/UserFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Process {
namespace {

using namespace Testing;
namespace fs = std::filesystem;

// Points the per-user folder at a fresh temporary folder for the test.
class UserSettingsFile : public ::testing::Test {
  protected:
    // The member folder is built before this body runs, so its path is ready. GoogleTest makes a
    // new fixture for each test, so no settings file carries over from one to the next.
    UserSettingsFile() { SetApplicationDataFolderOverride(_folder.path()); }
    ~UserSettingsFile() override { SetApplicationDataFolderOverride(""); }

    static std::string path() { return UserSettingsPath(); }
    static void writeSettingsFile(const std::string& text) {
        // A test may write its file before anything was saved, when the settings folder does not
        // exist yet.
        fs::create_directories(fs::path(path()).parent_path());
        WriteTextFile(path(), text);
    }
    static rapidjson::Document fileDocument() {
        rapidjson::Document document;
        // Parse copies the strings into the document, so the temporary text may go away at the end
        // of this statement.
        document.Parse(ReadTextFile(path()).c_str());
        return document;
    }

  private:
    TempFolder _folder;
};

TEST_F(UserSettingsFile, LivesInTheGameUserFolder) {
    EXPECT_EQ(path(), GameUserFolder() + "user_settings.json");
    // The line above would still pass if the folder helper changed. This literal pins the real
    // place, since a changed folder would leave existing settings behind.
    EXPECT_NE(path().find("/Oakhaven/Wildmere/user_settings.json"), std::string::npos);
}

TEST_F(UserSettingsFile, FirstStartWritesTheWholeRecordWithTheBuildAtTheFirstCheck) {
    SettingsAutosave autosave;
    UserSettings live;
    // With no file to read the load reports false, yet it still puts the build into the live
    // record. That leaves the record unsaved, so the first due check writes it.
    EXPECT_FALSE(autosave.loadAtStart(live, "169"));
    EXPECT_EQ(live.lastOpenedBuild, "169");

    // The first argument is the clock, not the time since the last call: 0.25 is before the first
    // half second is over, 0.51 is after it.
    EXPECT_FALSE(autosave.update(0.25, live));
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_TRUE(autosave.update(0.51, live));

    rapidjson::Document document = fileDocument();
    ASSERT_TRUE(document.IsObject() && document.HasMember("settings"));
    EXPECT_STREQ(document["settings"]["lastOpenedBuild"].GetString(), "169");
    // Pins the number of saved settings, so this count has to change whenever a setting is added
    // to or removed from the file.
    EXPECT_EQ(document["settings"].MemberCount(), 34u);
    EXPECT_EQ(autosave.lastSaved(), live);
}

TEST_F(UserSettingsFile, AChangeUndoneBeforeTheNextCheckWritesNothing) {
    SettingsAutosave autosave;
    UserSettings live;
    autosave.loadAtStart(live, "169");
    ASSERT_TRUE(autosave.update(0.6, live));
    const auto written = fs::last_write_time(path());

    live.musicVolume = 0.2f;
    // Back at the value already on disk. The check compares whole records and does not track
    // changes, so it finds nothing to write.
    live.musicVolume = 0.75f;
    EXPECT_FALSE(autosave.update(1.2, live));

    live.musicVolume = 0.2f;
    // The check at 1.2 wrote nothing but still restarted the wait, so the next one is due at about
    // 1.7: 1.5 is too early and 1.8 is not.
    EXPECT_FALSE(autosave.update(1.5, live)) << "checks come at most every half second";
    EXPECT_TRUE(autosave.update(1.8, live));
    // An exact comparison with the double 0.2 holds only if the file has the short decimal. The
    // float widened to a double would read as about 0.200000003.
    EXPECT_EQ(fileDocument()["settings"]["musicVolume"].GetDouble(), 0.2);
    // Not strictly later, because a coarse file clock can give both writes the same time.
    EXPECT_GE(fs::last_write_time(path()), written);
}

TEST_F(UserSettingsFile, AFileFromThisBuildIsNotRewrittenAtStart) {
    SettingsAutosave first;
    UserSettings live;
    first.loadAtStart(live, "169");
    live.uiScale = 1.5f;
    // Takes no clock and writes at once, so this test need not wait for a check to fall due.
    ASSERT_TRUE(first.saveIfChanged(live));

    SettingsAutosave next;
    UserSettings restarted;
    EXPECT_TRUE(next.loadAtStart(restarted, "169"));
    EXPECT_EQ(restarted, live);
    // The stored build equals the one passed in, so loading changed nothing. Another build number
    // would make the record differ and cause a write.
    EXPECT_FALSE(next.update(0.6, restarted));
}

TEST_F(UserSettingsFile, SavedSettingsLoadBackEqual) {
    UserSettings settings;
    // These values cover more than plain numbers: a collection of enum values, a map by level
    // holding a map by species, and a single enum.
    settings.evolutions = {Evolution::Eraser, Evolution::CutBranch};
    settings.levelProgress["level_3"].completed = true;
    settings.levelProgress["level_3"].species[EntityType::Beaver] = 3;
    settings.chosenLanguage = Language::Japanese;
    // Saving returns an error text, and an empty one means success.
    ASSERT_EQ(SaveUserSettings(settings), "");
    UserSettings loaded;
    EXPECT_TRUE(LoadUserSettings(loaded));
    EXPECT_EQ(loaded, settings);
}

// A damaged file goes aside under a name of its own and the good copy the safe writer keeps as the
// backup is read in its place: the campaign progress and the evolutions survive, and the backup stays.
TEST_F(UserSettingsFile, ADamagedFileIsKeptAsideAndTheBackupIsRead) {
    UserSettings progress;
    progress.evolutions = {Evolution::Eraser, Evolution::MoreStartingPoints};
    progress.levelProgress["level_a_new_seed"].completed = true;
    progress.levelProgress["level_golden_meadow"].species[EntityType::Poppy] = 7;
    progress.lastOpenedBuild = "169";
    // Two saves: the second keeps the first as the backup.
    ASSERT_EQ(SaveUserSettings(progress), "");
    ASSERT_EQ(SaveUserSettings(progress), "");
    const std::string goodBackup = ReadTextFile(path() + ".backup");
    ASSERT_FALSE(goodBackup.empty());

    // The samples fail in different ways: no JSON, no text, a cut in the middle of a number, no
    // `settings` member, `settings` of the wrong type, zero bytes, and nesting 50000 deep. The
    // explicit length 12 keeps the zero bytes, where a plain C string would end at the first one.
    const std::string damaged[] = {
        "not json at all",
        "",
        R"({"settings": {"uiScale": 1.)",
        R"({"other": 1})",
        R"({"settings": 3})",
        std::string("\x1f\x8b\x08\x00garbage", 12),
        std::string(50000, '[') + std::string(50000, ']'),
    };
    // Counts the files put aside so far. They pile up over the loop, so the expected name depends
    // on it.
    int kept = 0;
    for (const std::string& text : damaged) {
        // Shortened so that the sample of 100000 brackets does not flood a failure message.
        SCOPED_TRACE(text.substr(0, 40));
        writeSettingsFile(text);
        SettingsAutosave autosave;
        UserSettings live;
        const SettingsLoad outcome = autosave.loadAtStart(live, "169");
        EXPECT_TRUE(outcome.loaded);
        EXPECT_TRUE(outcome.damaged);
        EXPECT_TRUE(outcome.fromBackup);
        EXPECT_EQ(live, progress) << "the progress comes back from the backup";
        // Each damaged file keeps its own name, the first as ".corrupt", then ".corrupt2" …
        const std::string keptAs = path() + ".corrupt" + (kept == 0 ? "" : std::to_string(kept + 1));
        EXPECT_EQ(outcome.damagedKeptAs, keptAs);
        EXPECT_EQ(ReadTextFile(keptAs), text);
        ++kept;
        // The damaged file was moved, not copied. If it stayed in place, the next save would keep
        // it as the backup and the good copy would be lost.
        EXPECT_FALSE(fs::exists(path()));
        EXPECT_EQ(ReadTextFile(path() + ".backup"), goodBackup) << "the good copy is never overwritten";

        ASSERT_TRUE(autosave.update(0.6, live)) << "the file is written again at the first check";
        UserSettings reloaded;
        ASSERT_TRUE(LoadUserSettings(reloaded));
        EXPECT_EQ(reloaded, progress);
        EXPECT_EQ(ReadTextFile(path() + ".backup"), goodBackup);
        EXPECT_FALSE(autosave.update(1.2, live)) << "and then only on a change";
    }

    // Without a usable backup the defaults are used, and written at the first check.
    writeSettingsFile("{broken");
    // The good backup from the loop is still there and would be read, so it has to be spoilt as
    // well.
    WriteTextFile(path() + ".backup", "{also broken");
    SettingsAutosave autosave;
    UserSettings live;
    const SettingsLoad outcome = autosave.loadAtStart(live, "169");
    EXPECT_FALSE(outcome.loaded);
    EXPECT_TRUE(outcome.damaged);
    EXPECT_FALSE(outcome.fromBackup);
    UserSettings expected;
    expected.lastOpenedBuild = "169";
    EXPECT_EQ(live, expected);
    ASSERT_TRUE(autosave.update(0.6, live));
    EXPECT_TRUE(fileDocument().HasMember("settings"));
}

// A backup beside no file (the file removed by hand) is read too.
TEST_F(UserSettingsFile, AMissingFileBesideItsBackupComesBackFromTheBackup) {
    UserSettings progress;
    progress.levelProgress["level_a_new_seed"].completed = true;
    ASSERT_EQ(SaveUserSettings(progress), "");
    // The first save has no earlier file to keep, so only this second one creates the backup.
    ASSERT_EQ(SaveUserSettings(progress), "");
    fs::remove(path());
    UserSettings loaded;
    const SettingsLoad outcome = LoadUserSettings(loaded);
    EXPECT_TRUE(outcome.fromBackup);
    // A file that is not there does not count as damaged, although the backup is used in both
    // situations.
    EXPECT_FALSE(outcome.damaged);
    EXPECT_TRUE(loaded.levelProgress["level_a_new_seed"].completed);
}

TEST_F(UserSettingsFile, HandEditedValuesAreBroughtIntoSaneRangesAndWrittenBack) {
    // One hand-edited piece of JSON with the check on the value it should load as. The check is a
    // plain function pointer, so its lambdas cannot capture anything.
    struct Case {
        const char* settings;
        void (*check)(const UserSettings&);
        // True when loading has nothing to correct, so the first check must leave the file alone.
        bool inRange = false;
    };
    // Not every value goes to its nearest bound. A volume of 7 becomes 1 and an interval of -5
    // becomes 0, but a song index of 2147483647 falls to -1, as -7 does, and the name QualityCount
    // gives the high quality.
    const Case cases[] = {
        {R"("uiScale": 0)", [](const UserSettings& s) { EXPECT_EQ(s.uiScale, kMinUiScale); }},
        {R"("uiScale": 100)", [](const UserSettings& s) { EXPECT_EQ(s.uiScale, kMaxUiScale); }},
        // Beyond the float range the number is not read at all: the default stays, nothing to write back.
        {R"("uiScale": 1e39)", [](const UserSettings& s) { EXPECT_EQ(s.uiScale, 1.0f); }, true},
        {R"("uiScale": 1.75)", [](const UserSettings& s) { EXPECT_EQ(s.uiScale, 1.75f); }, true},
        {R"("soundVolume": -1, "musicVolume": 7)",
         [](const UserSettings& s) {
             EXPECT_EQ(s.soundVolume, 0.0f);
             EXPECT_EQ(s.musicVolume, 1.0f);
         }},
        {R"("autoSaveIntervalInMinutes": -5)",
         [](const UserSettings& s) { EXPECT_EQ(s.autoSaveIntervalInMinutes, 0); }},
        {R"("autoSaveIntervalInMinutes": 0)",
         [](const UserSettings& s) { EXPECT_EQ(s.autoSaveIntervalInMinutes, 0); }, true},
        {R"("autoSaveIntervalInMinutes": 100000)",
         [](const UserSettings& s) {
             EXPECT_EQ(s.autoSaveIntervalInMinutes, kMaxAutoSaveIntervalInMinutes);
         }},
        {R"("currentSongIndex": 2147483647)",
         [](const UserSettings& s) { EXPECT_EQ(s.currentSongIndex, -1); }},
        {R"("currentSongIndex": -7)", [](const UserSettings& s) { EXPECT_EQ(s.currentSongIndex, -1); }},
        {R"("currentSongIndex": 3)", [](const UserSettings& s) { EXPECT_EQ(s.currentSongIndex, 3); }, true},
        {R"("renderQuality": "QualityCount")",
         [](const UserSettings& s) { EXPECT_EQ(s.renderQuality, RenderQuality::QualityHigh); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The build matches the one passed to loadAtStart below. Otherwise the new build number
        // alone would cause a write, and the cases already in range would fail.
        writeSettingsFile(std::string(R"({"settings": {"lastOpenedBuild": "169", )") + c.settings + "}}");
        UserSettings loaded;
        ASSERT_TRUE(LoadUserSettings(loaded));
        // The correction belongs to reading itself, so it must show after a direct load as well as
        // after the autosave's load further down.
        c.check(loaded);

        SettingsAutosave autosave;
        UserSettings live;
        ASSERT_TRUE(autosave.loadAtStart(live, "169"));
        c.check(live);
        // Only values that were brought into range make the first check write the file.
        EXPECT_EQ(autosave.update(0.6, live), !c.inRange);
        UserSettings reloaded;
        ASSERT_TRUE(LoadUserSettings(reloaded));
        EXPECT_EQ(reloaded, live) << "the file holds the sane values after the first check";
    }
}

TEST_F(UserSettingsFile, AFailedWriteIsRetriedInsteadOfTakenAsSaved) {
    // A file where the settings folder should be makes every write fail.
    const std::string folder = fs::path(path()).parent_path().string();
    // Creates only the parent, so that the last part of the path is still free for the plain file
    // that blocks it.
    fs::create_directories(fs::path(folder).parent_path());
    WriteTextFile(folder, "in the way");

    SettingsAutosave autosave;
    UserSettings live;
    autosave.loadAtStart(live, "169");
    EXPECT_NE(SaveUserSettings(live), "");
    EXPECT_FALSE(autosave.update(0.6, live));
    // A failed write must not move the last saved record forward, or the next check would see no
    // difference and never try again.
    EXPECT_NE(autosave.lastSaved(), live);

    // The obstacle goes before the next check, so the refusal at 1.2 can only come from the
    // waiting time. The usual half second after 0.6 would have been over at 1.1; by 1.7 the longer
    // wait has passed too.
    fs::remove(folder);
    EXPECT_FALSE(autosave.update(1.2, live)) << "the retry waits a little longer after a failure";
    EXPECT_TRUE(autosave.update(1.7, live));
    EXPECT_EQ(autosave.lastSaved(), live);
    EXPECT_STREQ(fileDocument()["settings"]["lastOpenedBuild"].GetString(), "169");
}

TEST_F(UserSettingsFile, AChangeMadeJustBeforeShutdownIsWritten) {
    SettingsAutosave autosave;
    UserSettings live;
    autosave.loadAtStart(live, "169");
    ASSERT_TRUE(autosave.update(0.6, live));
    live.hasPlacedPlant = true;
    // This call does not look at the clock, so a change made after the check at 0.6 is not lost
    // when no further check comes.
    EXPECT_TRUE(autosave.saveIfChanged(live));
    UserSettings loaded;
    ASSERT_TRUE(LoadUserSettings(loaded));
    EXPECT_TRUE(loaded.hasPlacedPlant);
}

} // namespace
} // namespace Process
