#pragma once
// Jumping from any window to a kind's entry in the plant, animal or tool list: the requirement rows,
// the links inside texts and the new-species notices all go through these, and they change only the
// interface state. A kind the target list does not offer opens the list with nothing selected.
#include "gui/UIState.h"
#include "model/EntityType.h"

#include <cstdint>

namespace Process {

struct TreeGameState;
struct CampaignLevel;

// The campaign level or forest being played, or null (the free-play world before forests have records).
const CampaignLevel* CurrentLevel(const TreeGameState& state);
// A campaign level being played, not a free-play forest.
bool PlayingCampaignLevel(const TreeGameState& state);

// The first row of `ui.toolRows` whose kind is `type`, or −1.
int32_t ToolListIndexOfKind(const TreeGameState& state, EntityType type);
// The position of the kind in the plant or animal parameter list, or −1 when the list does not offer it.
int32_t PlantListIndexOfKind(TreeGameState& state, EntityType type);
int32_t AnimalListIndexOfKind(TreeGameState& state, EntityType type);

// Opens the list that holds the kind on its entry (animals on the first tab; plants keep their tab),
// the tools panel on a tool's row. Water in a campaign level opens the storm in "level_wetlands" and
// nothing elsewhere; a fallen trunk opens the bark beetles; groundwater opens nothing.
void OpenEntityTypeDetails(TreeGameState& state, EntityType type);

// Opens the plant list (for the plant attributes) or the animal list filtered by the attribute, with
// nothing selected and the details on `tab`.
void OpenAttributeFilter(TreeGameState& state, EntityAttribute attribute, DetailsTab tab);

// What a requirement row's link does (the goals and needs lists).
void FollowSpeciesRequirement(TreeGameState& state, EntityType type);
void FollowAttributeRequirement(TreeGameState& state, EntityAttribute attribute);
void FollowStatisticRequirement(TreeGameState& state, StatisticType statistic);

} // namespace Process
