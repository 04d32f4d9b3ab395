#pragma once
// The game's side of the application runner: the set-up once the window exists, the per-frame
// callback and the last words at shutdown, over the process-wide game objects.
//
// Every frame the callback pumps the platform's callbacks, switches to full screen on the first frame
// when the player wants it, fills the frame record, shows the main menu (over its background world) or
// the game (its update, the world, the in-game interface) and, twice a second of frame time, writes the
// user settings when they changed. The game opens on the main menu.
#include "app/FrameContext.h"
#include "TreeGame.h"
#include "UserSettings.h"
#include "menu/MainMenuGUI.h"
#include "platform/LocaleLanguage.h"
#include "widgets/AssetImage.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Process {

class SteamManager;
struct TreeGameState;

// The language the interface starts in: the chosen one, or for automatic (Count) the platform's game
// language, else the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, read through `environment`,
// the process's own by default), else English.
Language InterfaceLanguage(Language chosen, SteamManager& steam, const EnvironmentLookup& environment = {});

// A settings file that could not be read is told to the player once, in the main menu: read from its
// backup, or replaced by the defaults, and where the damaged file was kept.
void TellAboutDamagedSettings(TreeGameState& state, const SettingsLoad& load);

inline constexpr const char* kGameVersion = "1.0";
inline constexpr const char* kGameBuild = "169";

class GameSession {
  public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The settings file's side: the copy last written, and when to write next.
    SettingsAutosave settingsAutosave;
    TreeGame game;
    // The main menu of the process, shown while the state's `showMainMenu` is set.
    MainMenuGUI menu;
    bool fullScreenApplied = false;
    bool firstMenuFrameLogged = false;
    bool armedFromEnvironment = false;
    // The game's start (not the tests'): the first font atlas is built on a thread of its own from the
    // moment the texts and the language are known, while the set-up goes on loading, and the main menu
    // sets up (its background world) before the first frame instead of in it; that frame then waits
    // only for what of the atlas is left.
    bool fontsBesideLoading = false;
    // A campaign level, or else a saved free-play forest, the menu starts as soon as it is set up
    // (WILDMERE_START_LEVEL, for scripted runs and measurements over a grown forest).
    std::string levelToStartFromMenu;

    // The game's start, before the runner opens the window: the part of the set-up that needs no
    // window (settings, texts, the first font atlas begun, the parameter document, the game's set-up
    // and the menu's with its background world, the menu's pictures decoded) runs on a thread of its
    // own while the window opens. The set-up joins it.
    void startLoadingBeforeWindow(FrameContext& frameContext, SteamManager& steam,
                                  const std::string& previousCrashLog);

    // The runner's post-init callback: loads the parameter document (a missing asset stops the
    // start), installs the entity registration, loads the user settings, sets the game up and starts
    // the main menu; after a start before the window it takes what that loaded. A set-up error is
    // fatal: logged as "Tree game error: …", then an assertion.
    void setup(FrameContext& frameContext, SteamManager& steam, const std::string& previousCrashLog);

    // The runner's per-frame callback. Runs inside a GUI frame.
    void frame(FrameContext& frameContext, SteamManager& steam);
    // One frame of the main menu, the background world advanced and drawn through the game.
    void showMainMenu(FrameContext& frameContext);

    // The runner's pre-frame callback: adds the glyphs the last frame's texts lacked and rebuilds
    // the font atlas when needed (and builds it the first time, for the player's language).
    void beforeNewFrame();

    // After the runner returned: saves the level being played (closing never loses it), then writes the
    // settings once more if they changed since the last write. A loading begun before a window that
    // never opened is waited for, and nothing is written: the game never ran.
    void shutdown();

  private:
    std::unique_ptr<std::thread> _loadingBesideWindow;
    bool _setUp = false;
    // What the part without a window found, for the part with one.
    std::string _documentError;
    float _fontScale = 0.0f; // the content scale the first atlas was begun for; 0: none begun
    std::vector<DecodedAssetImage> _pictures;

    void takeStartValues(SteamManager& steam, const std::string& previousCrashLog);
    // The set-up's part without a window, GUI or OpenGL, on whichever thread calls it; the first atlas
    // is begun for the content scale given.
    void setUpWithoutWindow(FrameContext& frameContext, SteamManager& steam, float contentScale);
};

// The game's tunables: the parameters of the document's last node.
ParameterSet& GameParameterSet(FrameContext& frameContext);

// Replaces the state's world by a new free-play world, set up in its final place, and shows it.
void StartFreePlayWorld(TreeGameState& state);

} // namespace Process
