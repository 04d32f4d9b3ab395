// The set-up the main menu runs on every visit, step by step.
#include "app/AppRunner.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "base/StartUpStages.h"
#include "entities/mammals/Deer.h"
#include "menu/MainMenuGUI.h"
#include "model/Achievement.h"
#include "platform/SavePaths.h"
#include "platform/SteamManager.h"
#include "serialization/WorldFile.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace Process {

namespace {

// Copies the stored counts into the goals and tells whether each goal reaches the count its ratio
// requires. A goal type without a stored entry keeps the progress it came with, which is why the
// caller resets the level first. An empty goal list counts as met.
template <class Ratio, class Key>
bool TakeStoredProgress(std::vector<Ratio>& goals, const std::unordered_map<Key, int32_t>& stored) {
    bool allMet = true;
    for (Ratio& goal : goals) {
        if (const auto found = stored.find(goal.type); found != stored.end()) goal.progress = found->second;
        if (goal.progress < RequiredCount(1, goal.countRatio)) allMet = false;
    }
    return allMet;
}

// Puts a level back to no progress before the stored entry is applied, so counts from an earlier
// visit cannot survive on goals the entry lacks. It also clears `started`, which
// RefreshStartedFlags has to set again.
void ResetLevel(CampaignLevel& level) {
    level.completed = false;
    level.started = false;
    HabitatRequirement& goals = level.info.requirements;
    for (auto& goal : goals.species)
        goal.progress = 0;
    for (auto& goal : goals.attributes)
        goal.progress = 0;
    for (auto& goal : goals.statistics)
        goal.progress = 0;
}

} // namespace

void EraseStrayLevelProgress(TreeGameState& state) {
    auto& progress = state.settings.levelProgress;
    // The loop header has no increment: erasing invalidates the removed entry's iterator and
    // returns the next one, so only a kept entry is stepped over here.
    for (auto entry = progress.begin(); entry != progress.end();) {
        if (state.campaign.levelByKey(entry->first))
            ++entry;
        else
            entry = progress.erase(entry);
    }
}

int32_t RecomputeCampaignProgress(TreeGameState& state) {
    for (CampaignLevel& level : state.campaign.levels) {
        ResetLevel(level);
        const auto entry = state.settings.levelProgress.find(level.key);
        if (entry == state.settings.levelProgress.end()) continue;
        LevelProgress& progress = entry->second;
        HabitatRequirement& goals = level.info.requirements;
        // Every goal takes its stored count, met or not, so the map shows the progress of each.
        const bool speciesMet = TakeStoredProgress(goals.species, progress.species);
        const bool attributesMet = TakeStoredProgress(goals.attributes, progress.attributes);
        const bool statisticsMet = TakeStoredProgress(goals.statistics, progress.statistics);
        // A stored completed mark stands even when the counts no longer meet the goals. Without
        // it, all three groups must be met, and the result is written back to the entry.
        level.completed = progress.completed || (speciesMet && attributesMet && statisticsMet);
        progress.completed = level.completed;
        if (level.completed && state.steam) state.steam->setCampaignLevelCompleteAchievement(level.key);
    }
    // Entries are counted here, not levels, so stray keys must be erased beforehand or they would
    // raise the number that TrimEvolutions works with.
    int32_t completed = 0;
    for (const auto& [key, progress] : state.settings.levelProgress)
        if (progress.completed) ++completed;
    return completed;
}

void TrimEvolutions(TreeGameState& state, int32_t completedLevelCount) {
    EvolutionSet& evolutions = state.settings.evolutions;
    // With 3 completed levels 6 evolutions may stay, so a set of 8 loses the first two in the
    // set's own order. With no completed level the set is emptied.
    while (static_cast<int32_t>(evolutions.size()) > 2 * completedLevelCount)
        evolutions.erase(evolutions.begin());
    evolutions.erase(static_cast<Evolution>(0));
}

void LoadBackgroundWorld(TreeGameState& state) {
    const auto started = std::chrono::steady_clock::now();
    // The world is replaced first and set up in its final place: its type records hold its address.
    state.world = GameWorld();
    state.world.setup(state);
    const std::string path = AssetFolder() + kBackgroundWorldAsset;
    if (std::string error = LoadWorldFromFile(path, state); !error.empty())
        LOG_ERROR("Failed to load the menu's background world '{:s}', showing an empty one: {:s}", path,
                  error);
    GameWorld& world = state.world;
    // The menu's deer live on willow seeds: each of their droppings may grow a willow.
    EntityVectorV2& herd = world.untypedContainer(EntityType::Deer);
    // The typed access below is made only once the container is known to hold this class.
    if (herd.holdsClass<Deer>())
        for (int index = 0; index < herd.size(); ++index)
            herd.at<Deer>(index).eatenSeedTreeEntityType = EntityType::Willow;
    world.targetT = world.t;
    world.disableTutorial = true;
    state.currentLevelKey.clear();
    // Only the menu's own achievements can be earned over the background world.
    world.unlockAllAchievements();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    LOG_INFO("Main menu: background world loaded in {:.3f} s", took.count());
}

void RefreshStartedFlags(TreeGameState& state) {
    for (CampaignLevel& level : state.campaign.levels) {
        const SavePath path = SaveFilePath(false, level.key, kZipSaveExtension);
        if (!path.ok()) continue;
        // The overload with an error code does not throw. A file that is merely absent gives false
        // without an error, so the log below reports real failures only.
        std::error_code error;
        // A save that cannot even be looked at counts as none; the start then builds a fresh world.
        if (std::filesystem::exists(path.path, error)) level.started = true;
        if (error) LOG_ERROR("Could not look for the save of '{:s}': {:s}", level.key, error.message());
    }
}

void MainMenuGUI::setUp(TreeGameState& state) {
    loadingWindowShown = false;
    initialized = true;
    groundNoisePresetsLoaded = false;
    forestListLoaded = false;

    EraseStrayLevelProgress(state);

    completedLevelCount = RecomputeCampaignProgress(state);
    // The finished level's index moves from the state to the menu and is cleared there, so the
    // next visit does not take it again. With −1 the menu's own value is left as it was.
    if (state.completedLevelIndex != -1) {
        celebratedLevelIndex = state.completedLevelIndex;
        celebrationStartTime = -1.0f;
        state.completedLevelIndex = -1;
    }
    TrimEvolutions(state, completedLevelCount);
    MarkStartUpStage("main menu set-up");

    LoadBackgroundWorld(state);
    MarkStartUpStage("background world");
    // Read after the load, because the load has replaced the world and with it the clock.
    autoBuildResetTime = state.world.t;

    // An empty campaign must not count as complete; the loop alone would find no unfinished level
    // and say yes.
    bool allComplete = !state.campaign.levels.empty();
    for (const CampaignLevel& level : state.campaign.levels)
        allComplete = allComplete && level.completed;
    if (state.steam) {
        if (allComplete) state.steam->setAchievement(ACH_CAMPAIGN_COMPLETE);
        if (state.settings.levelsCompletedWithoutExpanding.size() >= 3)
            state.steam->setAchievement(ACH_LEVELS_WITHOUT_EXPANDING_3);
        if (state.settings.levelsCompletedInLessThan10Years.size() >= 3)
            state.steam->setAchievement(ACH_FAST_LEVEL_COMPLETION_3);
    }
    // The shown mark is set only when this build has the window, so a build without it does not
    // use up the one showing.
    if (allComplete && !state.settings.hasShownCampaignCompleteInfo && content.campaignComplete) {
        state.settings.hasShownCampaignCompleteInfo = true;
        campaignCompleteWindowOpen = true;
    }
    // Must follow RecomputeCampaignProgress, whose reset clears `started`; this step only sets the
    // flag.
    RefreshStartedFlags(state);
}

} // namespace Process
