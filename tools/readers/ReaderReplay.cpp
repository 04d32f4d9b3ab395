#include "ReaderReplay.h"

#include "app/AppRunner.h"
#include "app/FrameCallback.h"
#include "HeadlessDriver.h"
#include "LevelStart.h"
#include "TreeGameState.h"
#include "UserSettings.h"
#include "animation/Mesh.h"
#include "behavior/BehaviorTreeContext.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/GuiTree.h"
#include "gui/EntityPreview.h"
#include "menu/FreeplayList.h"
#include "model/Campaign.h"
#include "model/FreeplayLevel.h"
#include "platform/SavePaths.h"
#include "platform/UserFolder.h"
#include "serialization/WorldFile.h"
#include "view/WorldReadouts.h"
#include "widgets/HeadlessGui.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

namespace Process {

namespace fs = std::filesystem;

namespace {

struct KindName {
    ReaderKind kind;
    const char* name;
};

constexpr KindName kKindNames[] = {
    {ReaderKind::WorldJson, "world_json"},   {ReaderKind::WorldZip, "world_zip"},
    {ReaderKind::Settings, "settings"},      {ReaderKind::Parameters, "params"},
    {ReaderKind::Terrain, "terrain"},        {ReaderKind::Mesh, "mesh"},
    {ReaderKind::PictureTree, "gui_tree"},   {ReaderKind::BehaviorTree, "behavior_tree"},
    {ReaderKind::TextTable, "localization"}, {ReaderKind::FreePlay, "freeplay"},
};

// The asset a replay of each kind puts the input in place of (or beside, for a name of its own).
constexpr const char* kPictureTreeFile = "gui_trees/gui_birch.json";
constexpr const char* kBehaviorTreeFile = "behavior_trees/cow_parsley.json";

// What the game promises after any file, whatever it held: each frame owes at most the steps it lasts,
// and the clock, the camera and the points stay where the game can go on.
void RunFrames(HeadlessGame& game, int frames, std::vector<std::string>& problems) {
    TreeGameState& state = game.state();
    state.running = true;
    state.speed = 1.0f;
    for (int frame = 0; frame < frames; ++frame) {
        const int steps = game.runFrame(state.stepLength);
        if (steps > 2) problems.push_back(fmt::format("frame {} ran {} steps", frame, steps));
    }
    const GameWorld& world = state.world;
    if (!(std::isfinite(world.t) && world.t >= 0.0f))
        problems.push_back(fmt::format("the clock reads {}", world.t));
    if (!(std::isfinite(world.cameraCenter.x) && std::fabs(world.cameraCenter.x) < 1e6f))
        problems.push_back(fmt::format("the camera stands at x = {}", world.cameraCenter.x));
    if (!(std::isfinite(world.cameraScale) && world.cameraScale > 0.0f))
        problems.push_back(fmt::format("the camera scale is {}", world.cameraScale));
    if (world.balancePoints < 0) problems.push_back(fmt::format("the points are {}", world.balancePoints));
    if (!(state.parameters.game.yearDuration >= 1.0f))
        problems.push_back(fmt::format("a year lasts {} s", state.parameters.game.yearDuration));
}

void CopyOver(const std::string& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

} // namespace

const std::vector<ReaderKind>& AllReaderKinds() {
    static const std::vector<ReaderKind> kinds = [] {
        std::vector<ReaderKind> all;
        for (const KindName& entry : kKindNames)
            all.push_back(entry.kind);
        return all;
    }();
    return kinds;
}

const char* ReaderKindName(ReaderKind kind) {
    for (const KindName& entry : kKindNames)
        if (entry.kind == kind) return entry.name;
    return "?";
}

bool ReaderKindOfFileName(std::string_view fileName, ReaderKind& kind) {
    const std::size_t end = fileName.find("--");
    if (end == std::string_view::npos) return false;
    for (const KindName& entry : kKindNames) {
        if (fileName.substr(0, end) == entry.name) {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}

struct ReaderReplay::Parts {
    fs::path realAssets;
    fs::path work;
    fs::path assets;   // the replay's asset folder
    fs::path userData; // the replay's per-user folder
    std::string mirroredFor;
    std::unique_ptr<HeadlessGame> game;

    // An asset folder of links to the real one, `replaced` (a path inside it) a copy of `input`
    // instead. Sounds are left out: decoding them takes seconds under the sanitizers, and no reader of
    // outside files is among them. Made once per replaced path; later replays only copy the file.
    void mirrorAssets(const std::string& replaced, const std::string& input) {
        const fs::path target = fs::path(replaced);
        if (mirroredFor != replaced || !fs::exists(assets)) {
            std::error_code ignored;
            fs::remove_all(assets, ignored);
            fs::create_directories(assets);
            const std::string top = target.empty() ? std::string() : target.begin()->string();
            for (const auto& entry : fs::directory_iterator(realAssets)) {
                const std::string name = entry.path().filename().string();
                if (name == "audio" || name == top) continue;
                fs::create_symlink(entry.path(), assets / name);
            }
            if (target.has_parent_path()) {
                fs::create_directories(assets / top);
                for (const auto& entry : fs::directory_iterator(realAssets / top)) {
                    if (entry.path().filename() == target.filename()) continue;
                    fs::create_symlink(entry.path(), assets / top / entry.path().filename());
                }
            }
            mirroredFor = replaced;
        }
        if (!replaced.empty()) CopyOver(input, assets / target);
        SetAssetFolder(assets.string() + "/");
    }

    // No reader of outside files is among the sounds, and nothing listens: the game runs silent.
    HeadlessGame& freshGame(HeadlessOptions options = {}) {
        game.reset();
        options.silent = true;
        game = std::make_unique<HeadlessGame>(std::move(options));
        return *game;
    }
    HeadlessGame& anyGame() { return game ? *game : freshGame(); }
};

ReaderReplay::ReaderReplay(std::string assetFolder, std::string workFolder)
    : _parts(std::make_unique<Parts>()) {
    _parts->realAssets = fs::absolute(assetFolder);
    _parts->work = fs::absolute(workFolder);
    _parts->userData = _parts->work / "user";
    _parts->assets = _parts->work / "assets";
    fs::create_directories(_parts->userData);
    SetApplicationDataFolderOverride(_parts->userData.string());
    _parts->mirrorAssets({}, {});
}

ReaderReplay::~ReaderReplay() {
    _parts->game.reset();
    SetApplicationDataFolderOverride("");
}

void ReaderReplay::prepare(ReaderKind kind) {
    // The text table and the parameter document are read while the game is set up.
    if (kind != ReaderKind::TextTable && kind != ReaderKind::Parameters) _parts->anyGame();
}

std::string ReaderReplay::replay(ReaderKind kind, const std::string& input, int frames,
                                 std::vector<std::string>& problems) {
    Parts& p = *_parts;
    const std::string fileName = fs::path(input).filename().string();
    std::string said;
    auto note = [&said](const std::string& text) {
        if (text.empty()) return;
        if (!said.empty()) said += "; ";
        said += text;
    };

    switch (kind) {
    case ReaderKind::WorldJson:
    case ReaderKind::WorldZip: {
        // The game reads a world from a path whose ending names its form.
        const fs::path path = p.work / (kind == ReaderKind::WorldZip ? "forest.zip" : "forest.json");
        CopyOver(input, path);
        HeadlessGame& game = p.anyGame();
        StartFreePlayWorld(game.state());
        note(LoadWorldFromFile(path.string(), game.state()));
        RunFrames(game, frames, problems);
        break;
    }
    case ReaderKind::Settings: {
        CopyOver(input, UserSettingsPath());
        // As at start: the file is read before the game is set up, and the game starts with it.
        UserSettings settings;
        SettingsAutosave autosave;
        if (!autosave.loadAtStart(settings, "replay")) note("the settings were not read");
        if (!(settings.soundVolume >= 0.0f && settings.soundVolume <= 1.0f))
            problems.push_back(fmt::format("the sound volume is {}", settings.soundVolume));
        HeadlessGame& game = p.anyGame();
        game.state().settings = settings;
        RunFrames(game, frames, problems);
        break;
    }
    case ReaderKind::Parameters: {
        p.mirrorAssets("tree_game.json", input);
        HeadlessOptions options;
        options.parameterDocumentPath = AssetFolder() + "tree_game.json";
        HeadlessGame& game = p.freshGame(std::move(options));
        note(game.documentError);
        RunFrames(game, frames, problems);
        break;
    }
    case ReaderKind::TextTable: {
        // The game reads the table while it is set up.
        p.mirrorAssets("localization.tsv", input);
        HeadlessGame& game = p.freshGame();
        Localization& texts = game.state().localization;
        if (texts.keys().empty()) note("the text table holds no text");
        RunFrames(game, frames, problems);
        // The frame's readouts fill the table's formats with the game's numbers, in every language; the
        // links of every text lie within the text that is shown.
        const int shown = texts.language();
        for (int language = 0; language < kLanguageCount; ++language) {
            texts.setLanguage(language);
            DateText(game.state());
            for (const std::string_view key : texts.keys(static_cast<Language>(language))) {
                const std::string name(key);
                const std::vector<Link>* links = texts.links(name.c_str());
                if (links == nullptr) continue;
                const std::size_t shownLength = std::strlen(texts.text(name.c_str()));
                for (const Link& link : *links)
                    if (link.startI < 0 || link.endI < link.startI - 1 ||
                        static_cast<int64_t>(link.endI) + 1 > static_cast<int64_t>(shownLength))
                        problems.push_back(
                            fmt::format("a link of '{}' in language {} spans {} to {} of a text of {} bytes",
                                        name, language, link.startI, link.endI, shownLength));
            }
        }
        texts.setLanguage(shown);
        break;
    }
    case ReaderKind::Terrain: {
        p.mirrorAssets("ground_noise/" + fileName, input);
        HeadlessGame& game = p.anyGame();
        CampaignLevel level;
        level.key = "replay";
        level.fileName = fileName;
        note(StartFreshLevelWorld(game.state(), level));
        RunFrames(game, frames, problems);
        break;
    }
    case ReaderKind::Mesh: {
        p.mirrorAssets("meshes/" + fileName, input);
        HeadlessGame& game = p.anyGame();
        TreeGameState& state = game.state();
        state.meshCache = MeshCache();
        Mesh mesh = state.loadMesh(fileName, 1.0f);
        for (const std::string& error : state.meshCache.errors())
            note(error);
        // An animal poses its copy, hit-tests it and draws it; a mirrored, scaled copy as well.
        testing::HeadlessGui gui;
        for (int round = 0; round < 2; ++round) {
            for (int32_t a = 0; a < static_cast<int32_t>(mesh.animations.size()); ++a)
                for (float t : {0.0f, 0.4f, 1.7f})
                    mesh.applyAnimation(a, t, true, round == 1, false, 0.0f);
            mesh.updatePosedVertices();
            mesh.containsPoint(vec2(0.0f));
            mesh.draw(state.viewTransform(), gui.DrawList());
            mesh.drawRestTransformed(vec2(100.0f), vec2(0.5f), vec2(0.5f), 0.3f, gui.DrawList(), 0xffffffffu);
            mesh.mirrorX();
            mesh.scaleUniform(0.5f);
            gui.NextFrame();
        }
        break;
    }
    case ReaderKind::PictureTree: {
        p.mirrorAssets(kPictureTreeFile, input);
        HeadlessGame& game = p.anyGame();
        ClearGuiTreeCache();
        std::string error;
        LoadGuiTree(game.state(), EntityType::Birch, error);
        note(error);
        testing::HeadlessGui gui;
        for (int frame = 0; frame < frames; ++frame) {
            DrawEntityPreview(vec2(100.0f, 100.0f), gui.DrawList(), EntityType::Birch, game.state());
            gui.NextFrame();
        }
        break;
    }
    case ReaderKind::BehaviorTree: {
        // A cow parsley grows by this tree: one is sown and grows for a few frames.
        p.mirrorAssets(kBehaviorTreeFile, input);
        HeadlessGame& game = p.anyGame();
        TreeGameState& state = game.state();
        state.behaviorTrees.clear();
        StartFreePlayWorld(state);
        const float x = 50.0f;
        const vec2 at(x, state.world.ground().surfaceHeightAt(state, x));
        if (!state.entityTypeRecord(EntityType::CowParsley).spawn(state, false, at, 0.0f))
            note("no cow parsley could be sown");
        note(state.behaviorTrees.errorText);
        RunFrames(game, frames, problems);
        break;
    }
    case ReaderKind::FreePlay: {
        // The files go into the free-play folder; the main menu lists them and opens each.
        const SavePath folder = FreeplayForestsFolder();
        if (!folder.ok()) {
            problems.push_back("no free-play folder: " + folder.error);
            break;
        }
        std::error_code ignored;
        fs::remove_all(folder.path, ignored);
        fs::create_directories(folder.path);
        for (const auto& entry : fs::directory_iterator(input))
            if (entry.is_regular_file())
                CopyOver(entry.path().string(), fs::path(folder.path) / entry.path().filename());
        bool exists = false;
        HeadlessGame& game = p.anyGame();
        const std::vector<FreeplayForest> forests = ScanFreeplayForests(folder.path, exists);
        if (forests.empty()) note("no forest is listed");
        for (const FreeplayForest& forest : forests) {
            FreeplayLevel() = MakeFreeplayLevel(forest, false);
            const LevelStartOutcome outcome = StartLevel(game.state(), FreeplayLevel(), forest.saveAsJson);
            note(fmt::format("'{}' {}", forest.name, outcome.fromSave ? "opened" : "started afresh"));
            // Its saves go where the level in play says: a campaign level's would be overwritten.
            const CampaignLevel* playing = game.state().currentLevel();
            if (!playing || !playing->isFreeplay)
                problems.push_back(
                    fmt::format("the free-play forest '{}' opened as a campaign level", forest.name));
            RunFrames(game, frames, problems);
        }
        FreeplayLevel() = CampaignLevel();
        break;
    }
    }
    return said.empty() ? "read" : said;
}

} // namespace Process
