#include "app/FrameCallback.h"

#include "app/AppRunner.h"
#include "LevelStart.h"
#include "StartUp.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "base/StartUpStages.h"
#include "gui/WorldSaving.h"
#include "menu/MainMenuGUI.h"
#include "menu/MenuLogo.h"
#include "platform/CrashGuard.h"
#include "platform/SavePaths.h"
#include "platform/SteamManager.h"
#include "registry/RegisterEntityTypes.h"
#include "serialization/EntityNames.h"
#include "serialization/TerrainPresetFile.h"
#include "serialization/UserSettingsJson.h"
#include "text/FontLoader.h"
#include "text/FormattedTexts.h"
#include "view/Keys.h"

#include <cstdlib>
#include <imgui.h>

namespace Process {

ParameterSet& GameParameterSet(FrameContext& frameContext) {
    GAME_ASSERT(!frameContext.graph.nodes.empty());
    return frameContext.graph.nodes.back();
}

Language InterfaceLanguage(Language chosen, SteamManager& steam, const EnvironmentLookup& environment) {
    if (chosen != Language::Count) return chosen;
    // Automatic: the platform's game language, else the user's locale, else English.
    Language language = steam.currentLanguage();
    if (language == Language::Count) language = LanguageFromLocale(environment);
    if (language == Language::Count) language = Language::English;
    LOG_INFO("Automatic interface language: {:s}", LanguageToString(language));
    return language;
}

void TellAboutDamagedSettings(TreeGameState& state, const SettingsLoad& load) {
    if (!load.damaged) return;
    const std::string keptAs = load.damagedKeptAs.empty() ? UserSettingsPath() : load.damagedKeptAs;
    state.menuNotice = load.fromBackup
                           ? FormatText<"settings_backup_used_format">(state.localization, keptAs.c_str())
                           : FormatText<"settings_defaults_used_format">(state.localization, keptAs.c_str());
    LOG_INFO("Told the player: {:s}", state.menuNotice);
}

GameSession::GameSession() = default;

GameSession::~GameSession() {
    if (_loadingBesideWindow && _loadingBesideWindow->joinable()) _loadingBesideWindow->join();
}

void GameSession::takeStartValues(SteamManager& steam, const std::string& previousCrashLog) {
    TreeGameState& state = *game.state;
    state._registerEntityTypes = RegisterAllEntityTypes;
    state.steam = &steam;
    state._previousCrashLog = previousCrashLog;
}

void GameSession::setUpWithoutWindow(FrameContext& frameContext, SteamManager& steam, float contentScale) {
    TreeGameState& state = *game.state;
    // The file as it stands is the saved copy; the running build stamped afterwards makes a file from
    // another build (or none) be written at the first check.
    const SettingsLoad settingsLoad = settingsAutosave.loadAtStart(state.settings, kGameBuild);
    MarkStartUpStage("user settings");
    const Language language = InterfaceLanguage(state.settings.chosenLanguage, steam);
    if (fontsBesideLoading) {
        // The texts, the language and the scale are all the first font atlas needs: it builds on a
        // thread of its own while the parameters, the sounds and the menu's background world load here.
        game.loadTexts();
        game.setLanguage(static_cast<int>(language));
        GlobalFontLoader().startFirstBuild(state.localization, state.settings.uiScale, contentScale, contentScale);
        _fontScale = contentScale;
    }

    _documentError = LoadTreeGameDocument(frameContext);
    MarkStartUpStage("parameter document");
    if (!_documentError.empty()) return;

    // The audio set-up picks the track after the last run's; it is written at the first check, so the
    // next start moves on again. The sounds are decoded while the first frames are on screen.
    game.audioManager->loadInBackground = true;
    game.setup(frameContext, frameContext.graph, GameParameterSet(frameContext), {});
    if (!game.error.empty()) return;
    frameContext.definitionChanged = false;
    game.setLanguage(static_cast<int>(language));
    TellAboutDamagedSettings(state, settingsLoad);
    // Without a folder for saves the game still runs; the interface shows why it cannot save.
    state.saveFolderError = PrepareSaveFolders();

    // The game opens on the main menu; the scripted runs may name a level (or a saved free-play forest)
    // to start from it.
    state.showMainMenu = true;
    if (const char* key = std::getenv("WILDMERE_START_LEVEL"); key && *key) levelToStartFromMenu = key;
    // The menu's background world loads while the first atlas is still building.
    if (fontsBesideLoading) menu.setUp(state);
}

void GameSession::startLoadingBeforeWindow(FrameContext& frameContext, SteamManager& steam,
                                           const std::string& previousCrashLog) {
    if (_loadingBesideWindow) return;
    takeStartValues(steam, previousCrashLog);
    _loadingBesideWindow = std::make_unique<std::thread>([this, &frameContext, &steam] {
        // The set-up's own work, only moved beside the window: a crash in it is the main thread's.
        RunWithCrashGuard(GuardedThread::Main, [&] {
            const StartUpLane lane("beside the window");
            // Most screens, and the virtual display of the scripted runs, have a content scale of 1; a
            // window with another gets its atlas begun again at the set-up.
            setUpWithoutWindow(frameContext, steam, 1.0f);
            // Decoded here, made textures at the set-up: a switch to Chinese then reads no file.
            for (const std::string& name : MenuLogoPictures())
                _pictures.push_back(DecodeAssetImage(name));
            MarkStartUpStage("menu pictures");
        });
    });
}

void GameSession::setup(FrameContext& frameContext, SteamManager& steam,
                        const std::string& previousCrashLog) {
    TreeGameState& state = *game.state;
    if (_loadingBesideWindow) {
        _loadingBesideWindow->join();
        MarkStartUpStage("waiting for the loading");
    } else {
        takeStartValues(steam, previousCrashLog);
        setUpWithoutWindow(frameContext, steam, DpiFontLoadingFactor());
    }
    FailOnTreeGameError(_documentError);
    FailOnTreeGameError(game.error);
    _setUp = true;
    SetUiScale(state.settings.uiScale);
    if (fontsBesideLoading && _fontScale != DpiFontLoadingFactor()) {
        // Begun for another content scale than the window's: the first frames would show it, blurred
        // or too small, until the atlas at the window's scale replaced it.
        LOG_INFO("The window's content scale is {:.2f}: the first font atlas begins again for it",
                 DpiFontLoadingFactor());
        FontLoader& fonts = GlobalFontLoader();
        fonts.reset();
        fonts.startFirstBuild(state.localization, state.settings.uiScale, DpiFontLoadingFactor(),
                              DpiWindowSizeFactor());
    }
    // Waits for the driver's first work (begun on the render thread when the window opened), as the
    // first frame would; its own mark keeps that wait apart from the font atlas's.
    MakeAssetImageTextures(_pictures);
    _pictures.clear();
    MarkStartUpStage("driver's first work and menu pictures");
}

void GameSession::frame(FrameContext& frameContext, SteamManager& steam) {
    TreeGameState& state = *game.state;
    steam.runCallbacks();
    if (!fullScreenApplied && HasMainWindow()) {
        fullScreenApplied = true;
        if (state.settings.fullScreen) SetFullScreen(true);
    }
    FillFrameContext(frameContext);
    state.escapePressed = KeyPressed(Key::Escape);

    if (state.showMainMenu) {
        showMainMenu(frameContext);
    } else {
        game.update(frameContext, frameContext.graph, GameParameterSet(frameContext));
        game.render(frameContext);
        game.showGUI();
    }

    frameContext.time += frameContext.deltaTime;
    settingsAutosave.update(frameContext.time, state.settings);
}

void GameSession::beforeNewFrame() {
    TreeGameState& state = *game.state;
    FontLoader& fonts = GlobalFontLoader();
    // The first frame waits for the first atlas (begun during the set-up in the game); later ones (a
    // language switch, new characters) are built beside the frames, so no frame waits for them. The
    // other languages' atlases are built ahead once the language list shows or a switch was made, and
    // kept, so a pick from the list shows at once.
    fonts.backgroundRebuilds = true;
    fonts.prebuildOtherSets = true;
    if (fonts.loadMissingGlyphs(ImGui::GetIO().Fonts, state.localization, state.settings.uiScale,
                                DpiFontLoadingFactor(), DpiWindowSizeFactor()))
        MarkStartUpStage("font atlas");
}

void GameSession::shutdown() {
    if (_loadingBesideWindow && _loadingBesideWindow->joinable()) _loadingBesideWindow->join();
    if (game.audioManager) game.audioManager->endLoading();
    if (!game.state || (_loadingBesideWindow && !_setUp)) return;
    // Closing the window (or Ctrl+C, or SIGTERM) in a level keeps what was played: the level is saved
    // first; its goals' progress then reaches the settings written next.
    SaveBeforeClosing(*game.state);
    settingsAutosave.saveIfChanged(game.state->settings);
}

namespace {

// Until the plant and tool lists land, WILDMERE_ARM names a kind ("Birch") or a tool ("Eraser") that the
// player holds from the start (the scripted runs of placing use it).
void ArmFromEnvironment(TreeGameState& state) {
    const char* name = std::getenv("WILDMERE_ARM");
    if (name == nullptr || *name == '\0') return;
    const EntityType type = EntityTypeFromString(name);
    const auto armIn = [&](const std::vector<EntityInfo*>& list, int32_t& index) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->type != type) continue;
            index = static_cast<int32_t>(i);
            return true;
        }
        return false;
    };
    if (armIn(state.parameters.plantParameters(), state.world.selectedSpeciesIndex) ||
        armIn(state.parameters.toolParameters(), state.world.selectedToolIndex)) {
        LOG_INFO("Holding {:s} from the start", name);
    } else {
        LOG_ERROR("There is no kind or tool '{:s}' to hold", name);
    }
}

// A free-play forest the player saved, opened as its entry in the forest list would open it: only a
// name the list could show, and only a save in the free-play folder; the save is read as any other.
bool StartSavedForest(MainMenuGUI& menu, TreeGameState& state, const std::string& name) {
    if (CheckForestName(name) != ForestNameProblem::None) return false;
    const std::string path = ExistingForestSave(name);
    if (path.empty()) return false;
    FreeplayForest forest;
    forest.name = name;
    forest.saveAsJson =
        path.size() >= kJsonSaveExtension.size() &&
        path.compare(path.size() - kJsonSaveExtension.size(), std::string::npos, kJsonSaveExtension) == 0;
    menu.startFreeplayForest(state, forest, false);
    return true;
}

} // namespace

void GameSession::showMainMenu(FrameContext& frameContext) {
    TreeGameState& state = *game.state;
    // The menu places the background world's camera from the view's size before the world's update
    // takes it: the first frame, without it, showed the world zoomed far out (and drew three times the
    // ground and grass of the frames after it).
    if (game.error.empty()) game.measureView(frameContext);
    menu.show(state, {[&] { game.update(frameContext, frameContext.graph, GameParameterSet(frameContext)); },
                      [&] { game.render(frameContext); }});
    if (!firstMenuFrameLogged) {
        firstMenuFrameLogged = true;
        MarkStartUpStage("main menu frame");
        const double elapsed = SecondsSinceProcessStart();
        LOG_INFO("Main menu: first frame {:.3f} s after the process started (processor time: main thread "
                 "{:.3f} s, whole process {:.3f} s)",
                 elapsed, ThreadProcessorSeconds(), ProcessProcessorSeconds());
        LOG_INFO("Start-up steps: {:s}", CloseStartUpStages());
    }
    // Asked for by name: started from the menu once its set-up knows which levels have a save.
    if (!levelToStartFromMenu.empty() && menu.initialized) {
        if (const CampaignLevel* level = state.campaign.levelByKey(levelToStartFromMenu))
            menu.requestLevelStart(*level, false);
        else if (!StartSavedForest(menu, state, levelToStartFromMenu))
            LOG_ERROR("There is no campaign level or saved free-play forest '{:s}' to start",
                      levelToStartFromMenu);
        levelToStartFromMenu.clear();
    }
    // The first world the game shows may start with a kind or tool in hand.
    if (!state.showMainMenu && !armedFromEnvironment) {
        armedFromEnvironment = true;
        ArmFromEnvironment(state);
    }
}

void StartFreePlayWorld(TreeGameState& state) {
    // The world is replaced first and set up in its final place: its type records hold its address.
    state.world = GameWorld();
    // Until forests can be chosen from a menu, the first world stands in lake valleys under mountains.
    GameWorldSettings& settings = state.world.settings;
    settings.bgType = BackgroundType::Mountains;
    if (std::string error = LoadTerrainPreset(AssetFolder() + "ground_noise/lake_valleys.json", settings);
        !error.empty())
        LOG_ERROR("Failed to load the starting terrain, using flat ground: {:s}", error);
    state.world.setup(state);
    state.currentLevelKey.clear();
    ShowNewWorld(state);
}

} // namespace Process
