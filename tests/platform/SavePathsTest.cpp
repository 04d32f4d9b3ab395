// Where saves live, and what a player's forest name must be before it becomes a file name.
#include "platform/SavePaths.h"
#include "TempFolder.h"
#include "platform/UserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;

// Points the per-user folder at a temporary folder for one test.
class SavePaths : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no test sees the saves of another.
    Testing::TempFolder folder;
    // Ends in a slash, so the expected paths are made by appending to it directly.
    std::string game;

    void SetUp() override {
        SetApplicationDataFolderOverride(folder.path());
        game = folder.path() + "/Oakhaven/Wildmere/";
    }
    // The override outlives the fixture object, so it has to be cleared here; TearDown runs before
    // the folder member is destroyed, and later tests do not inherit the path.
    void TearDown() override { SetApplicationDataFolderOverride({}); }
};

// Sets an environment variable for one scope and restores it afterwards.
class ScopedVariable {
  public:
    // The old value is copied into a string before the change, because setenv or unsetenv may
    // invalidate the pointer from getenv. A null value unsets the variable for the scope.
    ScopedVariable(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* _name;
    // Empty when the variable was not set at all, which the destructor answers with unsetenv; a
    // variable that was set to "" is put back as "".
    std::optional<std::string> _old;
};

// The first argument picks the folder: false for campaign, true for freeplay_forests. Spaces and
// non-ASCII letters reach the file name unchanged.
TEST_F(SavePaths, LevelSavesAndForestsLiveInTheirOwnFoldersUnderThePerUserFolder) {
    const SavePath level = SaveFilePath(false, "level_a_new_seed", ".zip");
    ASSERT_TRUE(level.ok()) << level.error;
    EXPECT_EQ(level.path, game + "campaign/level_a_new_seed.zip");

    const SavePath forest = SaveFilePath(true, "My quiet wood", ".json");
    ASSERT_TRUE(forest.ok()) << forest.error;
    EXPECT_EQ(forest.path, game + "freeplay_forests/My quiet wood.json");
    EXPECT_EQ(FreeplayForestsFolder().path, game + "freeplay_forests/");

    const SavePath unicode = SaveFilePath(true, "Skogen vid sjön 森", ".zip");
    EXPECT_EQ(unicode.path, game + "freeplay_forests/Skogen vid sjön 森.zip");
}

// Where a name breaks two rules, the table fixes which one is reported: ".." also starts with a
// dot, yet gives ParentFolder. The length limit counts bytes and is inclusive, so exactly
// kMaxForestNameBytes passes and one more is TooLong. The "nul\0byte" case passes its length of 8,
// since otherwise the string would end at the zero byte and test just "nul".
TEST(ForestNames, OnlyPlainNamesAreAccepted) {
    struct Case {
        std::string name;
        ForestNameProblem problem;
    };
    const std::vector<Case> cases = {
        {"Birch hill", ForestNameProblem::None},
        {"Lake no. 2", ForestNameProblem::None},
        {"Pine & spruce (winter)", ForestNameProblem::None},
        {"a.b", ForestNameProblem::None},
        {std::string(kMaxForestNameBytes, 'x'), ForestNameProblem::None},
        {"", ForestNameProblem::Empty},
        {std::string(kMaxForestNameBytes + 1, 'x'), ForestNameProblem::TooLong},
        {"woods/north", ForestNameProblem::PathSeparator},
        {"woods\\north", ForestNameProblem::PathSeparator},
        {"/etc/passwd", ForestNameProblem::PathSeparator},
        {"..", ForestNameProblem::ParentFolder},
        {"a..b", ForestNameProblem::ParentFolder},
        {".", ForestNameProblem::LeadingDot},
        {".hidden", ForestNameProblem::LeadingDot},
        {"tab\there", ForestNameProblem::ControlCharacter},
        {"line\nbreak", ForestNameProblem::ControlCharacter},
        {std::string("nul\0byte", 8), ForestNameProblem::ControlCharacter},
        {"del\x7f", ForestNameProblem::ControlCharacter},
        {"wood.zip.tmp", ForestNameProblem::FileSuffix},
        {"wood.backup", ForestNameProblem::FileSuffix},
        // A name the forest list could not show as what it is.
        {" ", ForestNameProblem::EdgeSpace},
        {"   ", ForestNameProblem::EdgeSpace},
        {"Oak ", ForestNameProblem::EdgeSpace},
        {" Oak", ForestNameProblem::EdgeSpace},
        {"\xE3\x80\x80", ForestNameProblem::EdgeSpace},
        {"Oak\xC2\xA0", ForestNameProblem::EdgeSpace},
        {"Old  oak", ForestNameProblem::None},
        {"wood__wildmeretmp7", ForestNameProblem::TemporaryInfix},
        {"level_a_new_seed", ForestNameProblem::LevelKey},
        {"level_mother_tree", ForestNameProblem::LevelKey},
        {"level_a_new_seed 2", ForestNameProblem::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckForestName(c.name), c.problem) << "'" << c.name << "'";
        // Ties the two functions together: a problem has a text key to show the player, and None
        // has an empty one.
        EXPECT_EQ(std::string(ForestNameProblemTextKey(c.problem)).empty(),
                  c.problem == ForestNameProblem::None);
    }
}

// A refusal leaves the path empty as well as ok() false, so a caller that forgets to check still
// holds no usable path. Campaign names go through a check too, as "../level" shows.
TEST_F(SavePaths, ARefusedNameNeverBecomesAPath) {
    for (const char* name : {"../../escape", "..", "/abs", "", ".config"}) {
        const SavePath path = SaveFilePath(true, name, ".zip");
        EXPECT_FALSE(path.ok()) << name;
        EXPECT_TRUE(path.path.empty()) << name;
    }
    EXPECT_FALSE(SaveFilePath(false, "../level", ".zip").ok());
    // A level's key names its campaign save, never a free-play one.
    EXPECT_TRUE(SaveFilePath(false, "level_a_new_seed", ".zip").ok());
    EXPECT_FALSE(SaveFilePath(true, "level_a_new_seed", ".zip").ok());
}

// With only the .json there, that path is returned; once the .zip stands beside it, the .zip is
// the one reported. "Old woo" finds nothing, so a mere beginning of a name is no match.
TEST_F(SavePaths, ANameThatIsTakenIsReportedInEitherForm) {
    ASSERT_EQ(PrepareSaveFolders(), "");
    EXPECT_EQ(ExistingForestSave("Old wood"), "");
    Testing::WriteTextFile(game + "freeplay_forests/Old wood.json", "{}");
    EXPECT_EQ(ExistingForestSave("Old wood"), game + "freeplay_forests/Old wood.json");
    Testing::WriteTextFile(game + "freeplay_forests/Old wood.zip", "zip");
    EXPECT_EQ(ExistingForestSave("Old wood"), game + "freeplay_forests/Old wood.zip");
    EXPECT_EQ(ExistingForestSave("Old woo"), "");
    // Joined to the forests folder, this name would lead straight back to the files written above,
    // so an empty answer can only come from the name being refused first.
    EXPECT_EQ(ExistingForestSave("../freeplay_forests/Old wood"), "") << "a refused name is never looked up";
}

// PrepareSaveFolders() returns an empty string on success and an error text otherwise.
TEST_F(SavePaths, PreparingMakesBothFoldersAndAFileInTheWayTurnsSavingOff) {
    EXPECT_EQ(PrepareSaveFolders(), "");
    EXPECT_TRUE(fs::is_directory(game + "campaign"));
    EXPECT_TRUE(fs::is_directory(game + "freeplay_forests"));

    // A plain file takes the name of the first folder on the path, so neither save folder can be
    // made below it.
    Testing::TempFolder blocked;
    Testing::WriteTextFile(blocked / "Oakhaven", "a file where the folder should be");
    SetApplicationDataFolderOverride(blocked.path());
    const std::string error = PrepareSaveFolders();
    EXPECT_NE(error, "");
    EXPECT_TRUE(fs::is_regular_file(blocked / "Oakhaven")) << "nothing was replaced";
}

// Uses no fixture, because an override would hide the environment variables that this test is
// about.
TEST(SaveFolder, WithoutAHomeOrWithTheRootAsHomeNothingGetsAPath) {
    SetApplicationDataFolderOverride({});
    {
        ScopedVariable xdg("XDG_DATA_HOME", nullptr);
        ScopedVariable home("HOME", nullptr);
        EXPECT_FALSE(UserGameFolder().ok());
        EXPECT_FALSE(SaveFilePath(false, "level_a_new_seed", ".zip").ok());
        EXPECT_NE(PrepareSaveFolders(), "");
    }
    {
        // HOME keeps whatever value it had, so a root folder in XDG_DATA_HOME must be refused
        // outright and not passed over in favour of HOME.
        ScopedVariable xdg("XDG_DATA_HOME", "/");
        const SavePath path = SaveFilePath(true, "Wood", ".zip");
        EXPECT_FALSE(path.ok());
        EXPECT_EQ(path.path, "");
        EXPECT_NE(PrepareSaveFolders(), "");
        // Matters when the tests run with rights to write to the root, where the folder could
        // really have been made.
        EXPECT_FALSE(fs::exists("/Oakhaven"));
    }
}

} // namespace
} // namespace Process
