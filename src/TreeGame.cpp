#include "TreeGame.h"

#include "app/AppRunner.h"
#include "app/FrameContext.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "base/StartUpStages.h"
#include "entities/mammals/Badger.h"
#include "entities/mammals/Vole.h"
#include "gui/TreeGameGUI.h"
#include "model/WeatherParticles.h"
#include "parameters/ParameterSet.h"
#include "serialization/EntityNames.h"
#include "view/Camera.h"
#include "view/CameraInput.h"
#include "view/TreeGameRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

namespace Process {

namespace {

template <class Stage, class... Args> void RunStage(const Stage& stage, Args&&... args) {
    if (stage) stage(std::forward<Args>(args)...);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

RunnerMeasures MeasureAppRunner() {
    return RunnerMeasures{DpiWindowSizeFactor(), FrameRate(), DriverWaitSeconds()};
}

TreeGame::TreeGame() {
    state = std::make_shared<TreeGameState>();
    audioManager = std::make_shared<AudioManager>();
    renderer = std::make_shared<TreeGameRenderer>();
    const char* stats = std::getenv("WILDMERE_RENDER_STATS");
    viewParts.on = stats != nullptr && *stats != '\0';
    state->audio = audioManager.get();
    audioManager->isDigging[EntityType::Vole] = &VoleIsDigging;
    audioManager->isDigging[EntityType::Badger] = &BadgerIsDigging;
    state->renderer = renderer.get();
}

// Released in reverse order of the members: the file list, the audio, the renderer, then the state,
// whose save queue finishes a running save before anything else of it goes.
TreeGame::~TreeGame() = default;

void TreeGame::setup(FrameContext&, Graph&, ParameterSet& parameterSet,
                     const std::vector<std::string>& files) {
    if (&files != &localizationFiles) localizationFiles = files;
    // Every tunable the document lacks is added with its built-in value, and lookups go by name index.
    parameterSet.createMissing = true;
    parameterSet.useNameIndex = true;
    // The world's weather offsets and starting balance points are drawn by each world's own set-up.
    state->parameters.load(parameterSet);
    MarkStartUpStage("parameters");
    loadTexts();

    if (!renderer->error.empty()) {
        error = renderer->error;
        return;
    }
    if (isTouchScreen && ImGui::GetCurrentContext() != nullptr)
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_IsTouchScreen;
    audioManager->setup(*state);
    MarkStartUpStage("audio");
    if (!audioManager->error.empty()) {
        error = audioManager->error;
        return;
    }
    initialized = true;
}

void TreeGame::loadTexts() {
    if (textsLoaded) return;
    textsLoaded = true;
    // A missing or damaged table is logged and leaves the keys showing; the game still starts.
    state->localization.setup(AssetFolder() + "localization.tsv");
    state->localization.setLanguage(static_cast<int>(Language::English));
    if (pendingLanguage >= 0) state->localization.setLanguage(pendingLanguage);
    MarkStartUpStage("text table");
}

void TreeGame::measureView(const FrameContext& frameContext) {
    TreeGameState& s = *state;
    const RunnerMeasures measures = measureRunner();
    s.viewSize = frameContext.windowSize;
    s.dpiScale = measures.dpiScale;
    s.uiScale = s.dpiScale * s.settings.uiScale;
    // Before the runner has measured a frame the previous rate stands.
    if (measures.frameRate > 0.0f) s.frameRate = measures.frameRate;
    frameWork.driverWait = measures.driverWaitSeconds;
}

void TreeGame::update(FrameContext& frameContext, Graph&, ParameterSet& parameterSet) {
    if (!error.empty()) return;
    TreeGameState& s = *state;
    GameWorld& world = s.world;

    measureView(frameContext);
    s.time = frameContext.time;

    audioManager->update(s);
    if (frameContext.definitionChanged) s.parameters.load(parameterSet);
    if (!s.inputDisabled) {
        handleInput(frameContext, s);
    } else {
        RefreshCameraScale(s);
    }
    RunStage(stages.updateUnlockedAndMaxEntityCount, s);
    const bool inCampaignLevel = s.currentCampaignLevel() != nullptr;
    RunStage(stages.growGroundTowardView, s, inCampaignLevel);
    RunStage(stages.showWelcomeNotice, s);

    const float worldTimeAdvance = AdvanceTargetTime(s, frameContext.deltaTime);
    if (world.settings.infiniteBp) world.balancePoints = 99999999;
    RunStage(stages.updateStatistics, s);
    RunStage(stages.checkAchievements, s);

    const auto stepsStart = std::chrono::steady_clock::now();
    const int steps = RunDueSteps(s, stages);
    frameWork.steps = SecondsSince(stepsStart);
    logEffectiveSpeed(frameContext.deltaTime, steps);

    UpdateWeatherParticles(s, worldTimeAdvance);
    RunStage(stages.moveDirtParticles, s, worldTimeAdvance);
}

void TreeGame::logEffectiveSpeed(float frameSeconds, int steps) {
    const TreeGameState& s = *state;
    // Only a world being played: the menu's background world and a paused game say nothing.
    if (s.showMainMenu || !s.running) {
        speedMeter.reset();
        return;
    }
    const auto second = speedMeter.addFrame(frameSeconds, steps, s.stepLength, s.speed,
                                            EffectiveSpeed(s.speed, s.frameRate), frameWork);
    frameWork = {};
    if (!second) return;
    const double toMilliseconds = 1000.0 / second->frames;
    LOG_INFO("Speed {:g}: effective speed {:.2f}, slow-down speed {:.2f}, {:.1f} frames a second, {:d} steps "
             "in {:d} frames; a frame's main thread: steps {:.1f} ms, world view {:.1f} ms, interface {:.1f} ms, "
             "waiting for the driver {:.1f} ms",
             second->chosenSpeed, second->effectiveSpeed, second->slowedSpeed, second->frameRate,
             second->steps, second->frames, second->work.steps * toMilliseconds,
             second->work.view * toMilliseconds, second->work.interface * toMilliseconds,
             second->work.driverWait * toMilliseconds);
}

namespace {

// "World view parts: all 51203, Birch 18624, InfoCircle 10072, …": the world view's triangles a frame over
// the frames since the last line, then each kind's (the largest first, the renderer's own steps as
// "(renderer)"), before the triangles holding no pixel centre are left out.
void LogWorldViewParts(WorldViewPartsLog& log) {
    constexpr std::size_t kLargest = 12;
    std::vector<std::pair<long, std::string>> kinds;
    long all = 0;
    for (const DrawnPart& part : log.parts) {
        const std::string name = part.type == EntityType::None ? "(renderer)" : EntityTypeToString(part.type);
        const auto kind =
            std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.second == name; });
        const long triangles = (part.endIndex - part.firstIndex) / 3;
        all += triangles;
        if (kind == kinds.end()) {
            kinds.emplace_back(triangles, name);
        } else {
            kind->first += triangles;
        }
    }
    std::sort(kinds.begin(), kinds.end(), std::greater<>());
    std::string line = fmt::format("all {:d}", all / log.frames);
    for (std::size_t i = 0; i < std::min(kinds.size(), kLargest); ++i)
        line += fmt::format(", {} {:d}", kinds[i].second, kinds[i].first / log.frames);
    LOG_INFO("World view parts: {}", line);
}

} // namespace

void TreeGame::render(FrameContext& frameContext) {
    if (!error.empty()) return;
    state->viewSize = frameContext.windowSize;
    const auto start = std::chrono::steady_clock::now();
    if (viewParts.on) renderer->recordDrawnParts(&viewParts.parts);
    renderer->render(*state);
    renderer->recordDrawnParts(nullptr);
    frameWork.view = SecondsSince(start);
    if (viewParts.on) {
        ++viewParts.frames;
        if (start - viewParts.since >= std::chrono::seconds(1)) {
            LogWorldViewParts(viewParts);
            viewParts.parts.clear();
            viewParts.frames = 0;
            viewParts.since = start;
        }
    }
}

void TreeGame::showGUI() {
    if (!error.empty() || ImGui::GetCurrentContext() == nullptr) return;
    const auto start = std::chrono::steady_clock::now();
    ShowTreeGameGUI(*state);
    frameWork.interface = SecondsSince(start);
}

// Without a GUI frame (the headless driver) there is no input to read: only the scale follows.
void TreeGame::handleInput(FrameContext& frameContext, TreeGameState& s) {
    if (ImGui::GetCurrentContext() == nullptr) {
        RefreshCameraScale(s);
        return;
    }
    switch (HandleWorldInput(s, frameContext.deltaTime)) {
    case ClickSound::Normal:
        audioManager->playBuild();
        break;
    case ClickSound::Low:
        audioManager->playBuildLow();
        break;
    case ClickSound::None:
        break;
    }
}

void TreeGame::setTouchScreen(bool touchScreen) {
    isTouchScreen = touchScreen;
    if (touchScreen && state && ImGui::GetCurrentContext() != nullptr)
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_IsTouchScreen;
}

int TreeGame::setLanguage(int language) {
    const int clamped = std::clamp(language, 0, 8);
    pendingLanguage = clamped;
    if (state) state->localization.setLanguage(clamped);
    return clamped;
}

} // namespace Process
