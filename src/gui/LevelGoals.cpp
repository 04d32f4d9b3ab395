/*
 * Measures, draws and judges the goals of the current campaign level on each frame they are shown.
 * `ShowLevelGoals` fills the amounts first, draws them, then lets `DetectVictory` look at the same
 * level info. A victory marks the level completed in the settings, and that mark changes how
 * `RecordGoalProgress` merges later counts into the stored ones.
 */
#include "gui/LevelGoals.h"

#include "TreeGameState.h"
#include "gui/GuiScale.h"
#include "gui/HabitatRequirements.h"
#include "model/Achievement.h"
#include "platform/SteamManager.h"
#include "view/ViewMapping.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Process {

void FillGoalProgress(TreeGameState& state, CampaignLevel& level) {
    const float west = state.unlockedWorldWest();
    const float east = state.unlockedWorldEast();
    level.info.dynamicInfo.habitatEdgeWest = west;
    level.info.dynamicInfo.habitatEdgeEast = east;
    FillRequirementProgress(state, level.info.requirements, west, east);
}

namespace {
// With 12 stored and a count of 9, `best` keeps 12 and otherwise 9 replaces it. A key not stored
// yet takes the count as it is.
template <class Key> void RecordCount(std::unordered_map<Key, int32_t>& counts, Key key, int32_t count, bool best) {
    auto [entry, added] = counts.try_emplace(key, count);
    if (!added) entry->second = best ? std::max(entry->second, count) : count;
}
} // namespace

void RecordGoalProgress(LevelProgress& progress, const HabitatRequirement& goals) {
    const bool best = progress.completed;
    for (const SpeciesRatio& goal : goals.species)
        RecordCount(progress.species, goal.type, goal.progress, best);
    for (const AttributeRatio& goal : goals.attributes)
        RecordCount(progress.attributes, goal.type, goal.progress, best);
    for (const StatisticRatio& goal : goals.statistics)
        RecordCount(progress.statistics, goal.type, goal.progress, best);
}

bool DetectVictory(TreeGameState& state, CampaignLevel& level) {
    GameWorld& world = state.world;
    // The menu opened in this very frame (its button or Escape) has not disabled the input yet: the
    // celebration waits until the player is back in the world.
    const bool menuOpen = state.ui.openPanel == OpenPanel::Menu || state.menuJustOpened;
    // `hasShownVictoryPopup` is the latch that limits the victory to one per world. The habitat
    // test stands last, so it is skipped while any of the cheaper conditions already rules the
    // victory out.
    if (state.inputDisabled || menuOpen || world.hasShownVictoryPopup ||
        !state.habitatSupports(level.info, 1))
        return false;
    state.ui.victoryWindowOpen = true;
    // The victory box and its advisor stand alone: an open list and its details would stay beside them,
    // half under the box and the portrait, and take no input while the box holds it.
    state.ui.openPanel = OpenPanel::None;
    world.hasShownVictoryPopup = true;
    UserSettings& settings = state.settings;
    settings.levelProgress[level.key].completed = true;
    // Stays -1 when no level of the campaign has this key.
    state.completedLevelIndex = -1;
    for (size_t i = 0; i < state.campaign.levels.size(); ++i)
        if (state.campaign.levels[i].key == level.key) state.completedLevelIndex = static_cast<int32_t>(i);
    if (state.steam) state.steam->setCampaignLevelCompleteAchievement(level.key);
    if (world.unlockedChunksWest == 1 && world.unlockedChunksEast == 1)
        settings.levelsCompletedWithoutExpanding.insert(level.key);
    if (!world.hasClickedOnAnimalOrPlant) world.registerAchievement(state, ACH_NO_CLICK, false);
    // Whole years are compared: 9.9 years truncate to 9 and count, 10.0 do not.
    if (std::trunc(world.t / state.parameters.game.yearDuration) < 10.0f)
        settings.levelsCompletedInLessThan10Years.insert(level.key);
    return true;
}

void ShowLevelGoals(TreeGameState& state) {
    // Cleared before the early return, so outside a campaign level the corner reads as (0, 0).
    state.ui.goalsCorner = vec2(0.0f, 0.0f);
    CampaignLevel* level = state.currentLevel();
    if (!level || level->isFreeplay) return;
    const float s = GuiScale(state);
    ImGui::SetCursorScreenPos(ImVec2(0.0f, 90.0f * s));
    ImGui::Indent(15.0f * s);
    FillGoalProgress(state, *level);
    ImGui::BeginGroup();
    ShowHabitatRequirements(state, ImGui::GetWindowDrawList(), level->info, 1, RequirementsMode::Goals, true);
    ImGui::EndGroup();
    // After `EndGroup` the last item is the whole group, so this must be read before another item
    // is submitted.
    state.ui.goalsCorner = vec2(ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y);
    DetectVictory(state, *level);
    ImGui::Unindent(15.0f * s);
}

} // namespace Process
