#pragma once
// The goals of the campaign level being played, drawn below the speed buttons, and the victory when
// they are all met: it fires once per world, records the level as completed for the player and sets
// the achievements that depend on how it was won.
namespace Process {

struct TreeGameState;
struct CampaignLevel;
struct HabitatRequirement;
struct LevelProgress;

// Spans the goals over the whole open world and fills each goal's current amount.
void FillGoalProgress(TreeGameState& state, CampaignLevel& level);

// Writes each goal's current amount into the level's stored progress. Once the level is completed the
// stored counts are the best the player reached: a replay that falls short of them (a level started
// again) leaves them, so the goals the player once met stay ticked.
void RecordGoalProgress(LevelProgress& progress, const HabitatRequirement& goals);

// The victory, when the goals hold, input is enabled and this world has not celebrated yet. Returns
// whether it fired in this call.
bool DetectVictory(TreeGameState& state, CampaignLevel& level);

// Nothing outside a campaign level.
void ShowLevelGoals(TreeGameState& state);

} // namespace Process
