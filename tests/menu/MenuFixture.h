#pragma once
// The main menu on a headless interface at 1280 × 800: the source tree's assets, a temporary per-user
// folder, the text table, and one host window per frame as the game's runner gives it.
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "menu/MainMenuGUI.h"
#include "platform/UserFolder.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Process::testing {

class MenuFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetAssetFolder(std::string(WILDMERE_SOURCE_DIR) + "/assets/");
        SetApplicationDataFolderOverride(userFolder.path());
        world.useTextTable();
        world.setView(vec2(1280.0f, 800.0f));
        state().showMainMenu = true;
    }
    void TearDown() override {
        SetApplicationDataFolderOverride({});
        SetAssetFolder(previousAssets);
    }

    // Feeds `input`, then draws one frame of the menu in the host window (focused first when asked).
    void menuFrame(const std::function<void(ImGuiIO&)>& input, const MenuWorldHooks& hooks, bool focusHost,
                   float frameTime = 1.0f / 60.0f) {
        gui.NextFrame(input, frameTime);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1280.0f, 800.0f));
        ImGui::Begin("##host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        if (focusHost) ImGui::SetWindowFocus();
        menu.show(state(), hooks);
        ImGui::End();
    }

    TreeGameState& state() { return world.game(); }

    Process::Testing::TempFolder userFolder;
    std::string previousAssets = AssetFolder();
    TestWorld world;
    HeadlessGui gui;
    MainMenuGUI menu;
};

} // namespace Process::testing
