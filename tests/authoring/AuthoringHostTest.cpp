/*
 * Checks how the authoring host turns command-line words into options. ParseAuthoringArguments
 * fills an AuthoringOptions whose mode is an index into AuthoringModes(), and it reports trouble
 * through the error text rather than by throwing. The usage text and the name lookup are both
 * checked against the mode list itself, so a mode added to that list is covered here without a
 * change to the tests.
 */
#include "tools/authoring/AuthoringHost.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

TEST(AuthoringHost, ArgumentsPickTheModeAndFolderAndReportWhatTheyCannotUse) {
    const AuthoringOptions chosen =
        ParseAuthoringArguments({"--mode", "parameters", "--assets", "/tmp/assets", "--frames", "5", "--filter",
                                 "grass", "--table", "t.tsv", "--overwrite"});
    EXPECT_EQ(chosen.mode, FindAuthoringMode("parameters"));
    // Given without a closing slash, the folder comes back with one.
    EXPECT_EQ(chosen.assetFolder, "/tmp/assets/");
    EXPECT_EQ(chosen.framesToRun, 5);
    EXPECT_EQ(chosen.parameterFilter, "grass");
    EXPECT_EQ(chosen.tablePath, "t.tsv");
    EXPECT_TRUE(chosen.overwrite);
    EXPECT_TRUE(chosen.error.empty()) << chosen.error;

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--mode", "nothing"}, "unknown mode \"nothing\""},
        {{"--mode"}, "missing value after --mode"},
        {{"--frames", "many"}, "not a frame count: \"many\""},
        {{"-x"}, "unknown argument \"-x\""},
        {{"--export-csv", "a", "--import-csv", "b"},
         "--export-csv, --import-csv and --export-table are run one at a time"},
    };
    for (const Case& c : cases) {
        const AuthoringOptions options = ParseAuthoringArguments(c.arguments);
        EXPECT_EQ(options.error, c.error);
        EXPECT_EQ(options.mode, 0) << "a bad argument keeps the first editor";
    }
}

TEST(AuthoringHost, HelpAsksForTheUsageThatNamesEveryModeAndOption) {
    EXPECT_TRUE(ParseAuthoringArguments({"--help"}).help);
    // Help is recognised after other options too, not just as the first argument.
    EXPECT_TRUE(ParseAuthoringArguments({"--mode", "trees", "-h"}).help);
    EXPECT_FALSE(ParseAuthoringArguments({"--mode", "trees"}).help);
    const std::string usage = AuthoringUsage();
    for (const AuthoringMode& mode : AuthoringModes())
        EXPECT_NE(usage.find(mode.name), std::string::npos) << mode.name;
    for (const char* option :
         {"--mode", "--assets", "--filter", "--screenshot", "--frames", "--export-csv", "--import-csv",
          "--export-table", "--table", "--overwrite", "--help", "comments.csv", "english.csv"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(AuthoringHost, EveryModeHasADistinctNameAndAnEditor) {
    const std::vector<AuthoringMode>& modes = AuthoringModes();
    ASSERT_FALSE(modes.empty());
    for (size_t i = 0; i < modes.size(); ++i) {
        EXPECT_NE(modes[i].show, nullptr);
        // Looking a name up must lead back to its own index. If two modes shared a name, the
        // lookup could return just one of their indices, and the comparison would fail for the
        // other.
        EXPECT_EQ(FindAuthoringMode(modes[i].name), static_cast<int>(i)) << modes[i].name;
    }
}

} // namespace
} // namespace Process
