#pragma once
// The fixture of a scripted run of the real game on a display of its own: skipped where the display
// tools are missing, with a temporary folder for its data and the pictures it takes (kept where
// WILDMERE_TEST_PICTURES says).
#include "GameProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Process::Testing {

class GameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(std::filesystem::exists(GameExecutable())) << GameExecutable();
    }
    std::string picture(const std::string& name) { return PicturePath(_folder, name); }
    // The player's settings: past the narrator's first hints, whose bubbles would stand over what a run
    // presses and looks at, and `more` members of the settings object after them
    // ("chosenLanguage": "German"), none when empty.
    void writeSettings(const std::string& more) const {
        std::filesystem::create_directories(_home + "Oakhaven/Wildmere/");
        std::ofstream(_home + "Oakhaven/Wildmere/user_settings.json")
            << R"({"settings": {"hasShownBalancePointsInfo": true, "hasShownPlantsAndAnimalsMenuInfo": true,)"
            << R"( "hasShownToolsMenuInfo": true)" << (more.empty() ? "" : ", " + more) << "}}";
    }

    TempFolder _folder;
    // The game's per-user folder lies under this home; the player's free-play forests in `_forests`.
    std::string _home = _folder.slash();
    std::string _forests = _home + "Oakhaven/Wildmere/freeplay_forests/";
};

} // namespace Process::Testing
