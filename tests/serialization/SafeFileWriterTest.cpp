/*
 * Drives WriteFileSafely on real files in a temporary folder and looks at what is left on disk
 * after good, interrupted and failing writes. An empty result means success; otherwise it is an
 * error text. The rule behind most tests is that a good write moves the previous content to the
 * ".backup" name, while a failed one changes neither file. ParentFolderOf, which splits the folder
 * from a path, is checked on plain strings.
 */
#include "serialization/SafeFileWriter.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace Process {
namespace {

using namespace Testing;
namespace fs = std::filesystem;

// Three writes are needed to see the backup move on: after the third it holds "second", not the
// "first" it held before.
TEST(SafeFileWriter, EachWriteKeepsThePreviousFileAsBackupAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string target = folder / "forest.json";

    ASSERT_EQ(WriteFileSafely(target, "first"), "");
    EXPECT_EQ(ReadTextFile(target), "first");
    EXPECT_FALSE(fs::exists(target + ".backup")) << "there was nothing to keep";

    ASSERT_EQ(WriteFileSafely(target, "second"), "");
    ASSERT_EQ(WriteFileSafely(target, "third"), "");
    EXPECT_EQ(ReadTextFile(target), "third");
    EXPECT_EQ(ReadTextFile(target + ".backup"), "second");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    EXPECT_FALSE(fs::exists(target + ".backup.tmp"));
}

// What an interrupted save can leave beside the target: a half-made backup under its temporary name,
// or a backup that is another name of the target itself.
TEST(SafeFileWriter, TheBackupIsThePreviousFileWhateverAnInterruptedSaveLeftBeside) {
    // `leave` puts the folder into the state to be tested. It runs after two good writes, so a
    // target and a backup both exist by then.
    struct Case {
        const char* name;
        void (*leave)(const std::string& target);
    };
    const Case cases[] = {
        {"a stale temporary backup",
         [](const std::string& target) { ASSERT_EQ(WriteFileSafely(target + ".backup.tmp", "half"), ""); }},
        {"a backup that is the target's own file",
         [](const std::string& target) {
             // The old backup has to go first, because a hard link can't be made under a name that
             // exists. Afterwards both names share one file, so writing into the backup in place
             // would change the target as well.
             fs::remove(target + ".backup");
             fs::create_hard_link(target, target + ".backup");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string target = folder / "forest.zip";
        ASSERT_EQ(WriteFileSafely(target, "older save"), "");
        ASSERT_EQ(WriteFileSafely(target, "last good save"), "");
        c.leave(target);

        ASSERT_EQ(WriteFileSafely(target, "next save"), "");
        EXPECT_EQ(ReadTextFile(target), "next save");
        EXPECT_EQ(ReadTextFile(target + ".backup"), "last good save");
        EXPECT_FALSE(fs::exists(target + ".backup.tmp"));
        ASSERT_EQ(WriteFileSafely(target, "third save"), "");
        EXPECT_EQ(ReadTextFile(target + ".backup"), "next save") << "the old backup is never written into";
    }
}

// Lowers the largest file this process may write, so a write fails part-way as on a full disk.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered, which lets the destructor raise it again without privileges.
    // SIGXFSZ must be ignored before the limit takes effect: by default it ends the process, but
    // when ignored the write just fails with an error.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_previous);
        _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = _previous;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousHandler);
    }

  private:
    rlimit _previous{};
    void (*_previousHandler)(int) = nullptr;
};

// The backup must still be "older save" at the end; had the failed write moved "last good save"
// there, the older one would be lost.
TEST(SafeFileWriter, AWriteThatFailsHalfWayLeavesTheFileAndItsBackupAsTheyWere) {
    TempFolder folder;
    const std::string target = folder / "forest.zip";
    ASSERT_EQ(WriteFileSafely(target, "older save"), "");
    ASSERT_EQ(WriteFileSafely(target, "last good save"), "");

    std::string error;
    {
        // The limit lives only in this block, so the checks that follow, and any output they
        // write, run without it. Of the 65536 bytes only the first 4096 fit, so the failure comes
        // after part of the data is written.
        FileSizeLimit limit(4096);
        error = WriteFileSafely(target, std::string(64 * 1024, 'x'));
    }
    EXPECT_NE(error, "");
    // The error names the temporary file, since that is where the write broke off.
    EXPECT_NE(error.find("forest.zip.tmp"), std::string::npos) << error;
    EXPECT_EQ(ReadTextFile(target), "last good save");
    EXPECT_EQ(ReadTextFile(target + ".backup"), "older save");
    EXPECT_FALSE(fs::exists(target + ".tmp"));

    // The next write goes through again.
    EXPECT_EQ(WriteFileSafely(target, "next save"), "");
    EXPECT_EQ(ReadTextFile(target), "next save");
    EXPECT_EQ(ReadTextFile(target + ".backup"), "last good save");
}

TEST(SafeFileWriter, CreatesEveryMissingFolder) {
    TempFolder folder;
    const std::string target = folder / "freeplay_forests/my wood/forest.zip";
    ASSERT_EQ(WriteFileSafely(target, "bytes"), "");
    EXPECT_EQ(ReadTextFile(target), "bytes");
}

// The blocking file is tried both as the direct parent and one level further up, and must keep its
// content in both cases.
TEST(SafeFileWriter, AFileWhereAFolderShouldBeIsAnErrorAndNothingIsWritten) {
    TempFolder folder;
    WriteTextFile(folder / "campaign", "not a folder");

    std::string error = WriteFileSafely(folder / "campaign/level.zip", "bytes");
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    error = WriteFileSafely(folder / "campaign/deeper/level.zip", "bytes");
    EXPECT_NE(error, "");
    EXPECT_EQ(ReadTextFile(folder / "campaign"), "not a folder");
}

// The folder must survive the attempt. An empty path is refused too.
TEST(SafeFileWriter, AFolderStandingAtTheTargetIsAnError) {
    TempFolder folder;
    fs::create_directory(folder / "user_settings.json");
    EXPECT_NE(WriteFileSafely(folder / "user_settings.json", "{}"), "");
    EXPECT_TRUE(fs::is_directory(folder / "user_settings.json"));
    EXPECT_NE(WriteFileSafely("", "{}"), "");
}

// The last separator of either kind ends the folder, and doubled ones before the name are dropped:
// "a//c.json" gives "a". For "/c.json" the root itself stays, as an empty answer would mean a path
// without a folder.
TEST(SafeFileWriter, ParentFolderRecognisesBothSeparatorsAndKeepsTheRoot) {
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"a/b/c.json", "a/b"}, {"a\\b\\c.json", "a\\b"}, {"a//c.json", "a"},
        {"/c.json", "/"},      {"c.json", ""},           {"", ""},
        {"a/b/", "a/b"},       {"a\\b/c.json", "a\\b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParentFolderOf(c.path), c.folder) << c.path;
}

} // namespace
} // namespace Process
