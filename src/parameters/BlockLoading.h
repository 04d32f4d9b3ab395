#pragma once
// Small pieces every parameter block uses: white gradients, the five season gradients, the price of a
// kind and the guard for tunables that the game divides by.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "parameters/KeyFrame.h"

#include <string>
#include <string_view>
#include <vector>

namespace Process {

struct ParameterSet;

// Two opaque white stops at 0 and 1: the look of a gradient before the document is read.
std::vector<ColorStop> WhiteGradient();

// The gradient of the Color4 key `name`, or two white stops where the document has none (no key, or a
// key without stops), which a set that adds missing keys then stores under the key.
std::vector<ColorStop> GetGradientOrWhite(ParameterSet& set, std::string_view name);

// One colour gradient per season; `current` is the blend the world view writes every frame.
struct SeasonGradients {
    std::vector<ColorStop> winter = WhiteGradient();
    std::vector<ColorStop> spring = WhiteGradient();
    std::vector<ColorStop> summer = WhiteGradient();
    std::vector<ColorStop> earlyFall = WhiteGradient();
    std::vector<ColorStop> lateFall = WhiteGradient();
    std::vector<ColorStop> current = WhiteGradient();

    // Reads prefix + "winter", "spring", "summer", "earlyFall", "lateFall"; `current` is not read.
    void load(ParameterSet& set, const std::string& prefix);
};

// Reads prefix + "info.cost" into the description's price.
void LoadInfoCost(EntityInfo& info, ParameterSet& set, const std::string& prefix, float defaultCost);

// For tunables the game divides by or steps with: a loaded value that is not above 0 (or not a number)
// is replaced by the default, which must be positive, and the replacement is logged.
float GetPositiveFloat(ParameterSet& set, std::string_view name, float defaultValue);
// A float that must lie in [lo, hi]: a value outside (or NaN) is replaced by the default with a
// logged warning.
float GetFloatInRange(ParameterSet& set, std::string_view name, float defaultValue, float lo, float hi);
// A span (two floats, such as a range a value is rolled from) whose both ends must lie in [lo, hi]: a
// span with an end outside (or NaN) is replaced by the default as a whole, with a logged warning.
vec2 GetFloat2InRange(ParameterSet& set, std::string_view name, vec2 defaultValue, float lo, float hi);

// The four soil nutrient levels, poorest first: the soils most kinds accept.
std::vector<SoilNutrientLevel> AllSoilLevels();
// Normal soil and richer: the soils of kinds that starve on poor ground.
std::vector<SoilNutrientLevel> NormalOrRicherSoil();

} // namespace Process
