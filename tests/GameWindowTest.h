#pragma once
// The fixture of a scripted run of the real game on a display of its own: skipped where the display
// tools are missing, with a temporary folder for its data and the pictures it takes (kept where
// WILDMERE_TEST_PICTURES says).
#include "GameProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Process::Testing {

class GameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(std::filesystem::exists(GameExecutable())) << GameExecutable();
    }
    std::string picture(const std::string& name) { return PicturePath(_folder, name); }

    TempFolder _folder;
    // The game's per-user folder lies under this home; the player's free-play forests in `_forests`.
    std::string _home = _folder.slash();
    std::string _forests = _home + "Oakhaven/Wildmere/freeplay_forests/";
};

} // namespace Process::Testing
