#pragma once
// The main menu: what the program shows while `TreeGameState::showMainMenu` is set. It stands over a live
// background world (loaded by the set-up, advanced and drawn every frame with world input disabled) and
// draws the logo, the five link buttons, the version line, the pages that slide in from below, the
// menu's windows and the saving and loading overlays. It hands over to the game through the deferred
// level start: the frame of the request and the next one show the loading overlay, and the second one
// loads or builds the level's world.
//
// Pages and windows are plugged in through MenuContent (menu/MenuContent.cpp): a page is a function that
// draws one frame of itself below the main page; a window is a function that draws one frame and
// returns true when it asks to be closed. A button whose page or window this build does not have is
// drawn disabled, with a tooltip that says so.
#include "model/Campaign.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Process {

struct TreeGameState;
class MainMenuGUI;

// One free-play forest: a save found in the forests' folder, or the forest being set up in the
// create-forest window.
struct FreeplayForest {
    GameWorldSettings settings = DefaultFreeplaySettings();
    // The save's file name without its extension.
    std::string name;
    bool saveAsJson = false;   // the save is a ".json" file, else ".zip"
    int64_t lastWriteTime = 0; // milliseconds

    // No background, no water line, every amount "several".
    static GameWorldSettings DefaultFreeplaySettings() { return GameWorldSettings(); }
    // The save's extension: ".json" or ".zip".
    const char* extension() const { return saveAsJson ? ".json" : ".zip"; }
};

// A forest whose deletion waits for the player's answer. It names the file itself, so a rescan of the
// list in between cannot move the question onto another forest.
struct PendingForestDeletion {
    std::string name;
    bool saveAsJson = false;
};

// The pages the menu scrolls to; Main is the menu itself.
enum class MenuPage : int32_t { Main = 0, CampaignMap = 1, FreeplayList = 2 };

// Draws one frame of a page. `pageTarget` is the scroll at which the page stands fully shown: the page
// lies that far below the main page and moves up with the menu's scroll.
using MenuPageFunction = void (*)(MainMenuGUI& menu, TreeGameState& state, float pageTarget);
// Draws one frame of a window; true asks the menu to close it.
using MenuWindowFunction = bool (*)(MainMenuGUI& menu, TreeGameState& state);

// The pages and windows of this build. Null: not built, its button is disabled.
struct MenuContent {
    MenuPageFunction campaignMap = nullptr;
    MenuPageFunction freeplayList = nullptr;
    MenuWindowFunction settings = nullptr;
    MenuWindowFunction credits = nullptr;
    MenuWindowFunction licenses = nullptr;
    MenuWindowFunction campaignComplete = nullptr;
    MenuWindowFunction evolutions = nullptr;
    MenuWindowFunction createForest = nullptr;
    MenuWindowFunction crashReport = nullptr;
    // Shown while the state holds a notice for the player.
    MenuWindowFunction notice = nullptr;
    // The question before a free-play forest is deleted (while a deletion is pending).
    MenuWindowFunction forestDeletion = nullptr;

    MenuPageFunction page(MenuPage which) const;
};

// Fills in every page and window this build has (one line each, in menu/MenuContent.cpp).
void InstallMenuContent(MenuContent& content);

// What the menu asks of the game each frame: advance the background world, then draw it.
struct MenuWorldHooks {
    std::function<void()> update;
    std::function<void()> render;
};

// The menu's version line.
inline constexpr const char* kVersionLineFormat = "Wildmere v%s, build %s";
// The background world, under the asset folder.
inline constexpr const char* kBackgroundWorldAsset = "worlds/one_birch_one_deer.zip";

class MainMenuGUI {
  public:
    // The set-up has run since the menu was last entered from a level.
    bool initialized = false;
    bool firstFrameShown = false;
    bool settingsWindowOpen = false;
    bool creditsWindowOpen = false;
    bool evolutionsWindowOpen = false;
    bool campaignCompleteWindowOpen = false;
    bool createForestWindowOpen = false;
    bool crashReportWindowOpen = false;
    bool licensesWindowOpen = false;
    // The free-play forest whose deletion waits for confirmation.
    std::optional<PendingForestDeletion> pendingForestDeletion;
    // The free-play list and the create-forest window scan their folders again when these are false.
    bool groundNoisePresetsLoaded = false;
    bool forestListLoaded = false;
    // The scanned free-play forests, newest first.
    std::vector<FreeplayForest> freeplayForests;
    // The create-forest window's terrain presets, in the order of the scan.
    std::vector<GroundNoise> groundNoisePresets;
    // The forest being set up in the create-forest window; given its first values once per run.
    FreeplayForest newForest;
    bool newForestInitialised = false;
    // Background-world time at which the world was loaded; −1 once its tree reset has run.
    float autoBuildResetTime = 0.0f;
    MenuPage requestedPage = MenuPage::Main;
    // The page drawn while the scroll is out; only the page buttons change it, so a closing page stays
    // drawn until it has slid out.
    MenuPage shownPage = MenuPage::Main;
    // Key of the level selected on the map; empty: none.
    std::string selectedLevelKey;
    float scroll = 0.0f;
    // The free-play page asks for a new scan (a save has just finished).
    bool forestsChanged = false;
    // A level completed in the game just left, whose celebration the map plays; −1 none.
    int32_t celebratedLevelIndex = -1;
    float celebrationStartTime = -1.0f;
    int32_t completedLevelCount = 0;
    // The evolutions window's slot that blinks because the slot below it needs it first; −1 none.
    int32_t blockedEvolutionSlot = -1;
    float blockedEvolutionTime = 0.0f;

    // The deferred level start.
    bool loadingWindowShown = false;
    bool startRequested = false;
    bool startFromJson = false;
    CampaignLevel levelToStart;

    MenuContent content;

    MainMenuGUI();

    // One frame of the menu into the current (host) window, the background world advanced and drawn
    // through the hooks.
    void show(TreeGameState& state, const MenuWorldHooks& world);

    // Keeps a copy of the level to start; the menu starts it two frames later. A later request replaces
    // an earlier one.
    void requestLevelStart(const CampaignLevel& level, bool fromJson);
    // Makes the state's current level record from a free-play forest and requests its start. A new
    // forest (from the create-forest window) starts afresh even when a save of its name exists.
    void startFreeplayForest(TreeGameState& state, const FreeplayForest& forest, bool isNew);
    // Loads or builds the level's world and hands the program to the game. A save that could not be read
    // is told to the player in the game.
    void startLevel(TreeGameState& state, CampaignLevel& level, bool fromJson);

    // The set-up of every visit: caches forgotten, campaign progress recomputed, evolutions trimmed, the
    // background world loaded, the campaign-complete window opened once.
    void setUp(TreeGameState& state);

    // The scroll at which a page stands fully shown (0 for the main page).
    float pageTarget(MenuPage page, const TreeGameState& state) const;
    // Opens a page (a page button's action).
    void openPage(MenuPage page);
};

// ----- Steps of the set-up, each on its own for the tests.

// Progress entries whose key names no campaign level are erased.
void EraseStrayLevelProgress(TreeGameState& state);
// Each level's completed flag and goal progress from the user's progress entries; a level whose stored
// counts meet every goal is completed and its entry marked so. Reports each completed level to the
// platform. Returns the number of completed entries.
int32_t RecomputeCampaignProgress(TreeGameState& state);
// Drops evolutions beyond two per completed level, and the "none" value.
void TrimEvolutions(TreeGameState& state, int32_t completedLevelCount);
// Replaces the state's world by the background world (an empty world when the file cannot be read).
void LoadBackgroundWorld(TreeGameState& state);
// Sets `started` on every campaign level whose save file exists.
void RefreshStartedFlags(TreeGameState& state);
// The background world's camera for a view of this height: the raw scale (0.2 … 1) and whether the logo
// fits (a view of at least 800 interface units).
float MenuCameraRawScale(float viewHeight, float scale);

} // namespace Process
