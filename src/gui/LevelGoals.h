#pragma once
// The goals of the campaign level being played, drawn below the speed buttons, and the victory when
// they are all met: it fires once per world, records the level as completed for the player and sets
// the achievements that depend on how it was won.
namespace Process {

struct TreeGameState;
struct CampaignLevel;

// Spans the goals over the whole open world and fills each goal's current amount.
void FillGoalProgress(TreeGameState& state, CampaignLevel& level);

// The victory, when the goals hold, input is enabled and this world has not celebrated yet. Returns
// whether it fired in this call.
bool DetectVictory(TreeGameState& state, CampaignLevel& level);

// Nothing outside a campaign level.
void ShowLevelGoals(TreeGameState& state);

} // namespace Process
