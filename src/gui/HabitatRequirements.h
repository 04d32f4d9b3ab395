#pragma once
// The list of a kind's habitat needs, or of a level's goals (stored in the same form): one row per
// requirement with a tick box, a progress text and, when the caller allows it, a hidden button that
// opens the plant, animal or tool that fulfils it. The caller fills each requirement's `progress`.
#include "widgets/ImGuiCompat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Process {

struct TreeGameState;
struct EntityInfo;
struct HabitatRequirement;
class Localization;

enum class RequirementsMode : uint8_t { Needs, Goals };

// One row's text and colour, computed without drawing.
struct RequirementRow {
    std::string text;
    bool met = false;
    // Needs mode: green when met, else red. Goals mode: the default text colour (0).
    ImU32 color = 0;
};

enum class RequirementKind : uint8_t { Species, Attribute, Statistic };

// The text key of what a row counts: the kind's or attribute's name (with "_plural" for more than one),
// or "statistics_<name>_singular" / "_plural"; a level's altitude goal names the mountain instead.
std::string RequirementNameKey(RequirementKind kind, int32_t thing, bool plural, RequirementsMode mode);

// `thing` is the EntityType, EntityAttribute or StatisticType value of the row.
RequirementRow MakeRequirementRow(const Localization& texts, RequirementKind kind, int32_t thing,
                                  int32_t needed, int32_t per, int32_t amount, int32_t count,
                                  RequirementsMode mode);

// The texts of every row of the list, in its order (species, attributes, statistics), from the
// requirements' `progress` as filled.
std::vector<std::string> RequirementTexts(const Localization& texts, const HabitatRequirement& needs,
                                          int32_t count, RequirementsMode mode);

// Fills every requirement's `progress`: the kinds and attributes counted between west and east, the
// statistics' current values.
void FillRequirementProgress(TreeGameState& state, HabitatRequirement& needs, float west, float east);

// Draws the list inside the current window; the tick boxes go to `drawList`.
void ShowHabitatRequirements(TreeGameState& state, ImDrawList* drawList, const EntityInfo& info,
                             int32_t count, RequirementsMode mode, bool interactive);

} // namespace Process
