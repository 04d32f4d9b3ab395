/*
 * Reads values for the parameter blocks out of a ParameterSet. The checked getters fetch a number
 * with its default, test it, and on failure log a warning and return the default; they do not
 * correct the value in the set. Gradients fall back to white, and that fallback is written into
 * the set.
 */
#include "parameters/BlockLoading.h"

#include "base/Log.h"
#include "parameters/ParameterSet.h"

#include <cmath>

namespace Process {

std::vector<ColorStop> WhiteGradient() {
    return {ColorStop{vec4(1.0f), 0.0f}, ColorStop{vec4(1.0f), 1.0f}};
}

std::vector<ColorStop> GetGradientOrWhite(ParameterSet& set, std::string_view name) {
    // Has to be asked before getGradient, which can add the key; afterwards a missing key would
    // look present.
    const bool present = set.findParameter(name, ParameterType::Color4) >= 0;
    std::vector<ColorStop> stops = set.getGradient(name);
    if (present && !stops.empty()) return stops;
    stops = WhiteGradient();
    // A key the load just added holds the white it stands for, so the document written back says it.
    if (const int32_t i = set.findParameter(name, ParameterType::Color4); i >= 0) {
        std::vector<KeyFrameList>& lists = set.parameters[static_cast<std::size_t>(i)].keyFrames;
        // A parameter may have no list yet, and lists[0] needs one.
        if (lists.empty()) lists.emplace_back();
        lists[0].stops = stops;
    }
    return stops;
}

void SeasonGradients::load(ParameterSet& set, const std::string& prefix) {
    winter = set.getGradient(prefix + "winter");
    spring = set.getGradient(prefix + "spring");
    summer = set.getGradient(prefix + "summer");
    earlyFall = set.getGradient(prefix + "earlyFall");
    lateFall = set.getGradient(prefix + "lateFall");
}

void LoadInfoCost(EntityInfo& info, ParameterSet& set, const std::string& prefix, float defaultCost) {
    // Taken as read: no range is tested and no warning logged.
    info.cost = set.getFloat(prefix + "info.cost", defaultCost);
}

float GetPositiveFloat(ParameterSet& set, std::string_view name, float defaultValue) {
    const float value = set.getFloat(name, defaultValue);
    // NaN fails the first test and infinity the second. The default itself is not tested.
    if (value > 0.0f && std::isfinite(value)) return value;
    LOG_WARN("Parameter '{}' is {} but must be positive; using {}", name, value, defaultValue);
    return defaultValue;
}

float GetFloatInRange(ParameterSet& set, std::string_view name, float defaultValue, float lo, float hi) {
    const float value = set.getFloat(name, defaultValue);
    // Both bounds are included and NaN fails: with 1 to 10000, 1 is kept and 0.5 replaced.
    if (value >= lo && value <= hi) return value;
    LOG_WARN("Parameter '{}' is {} but must lie in [{}, {}]; using {}", name, value, lo, hi, defaultValue);
    return defaultValue;
}

vec2 GetFloat2InRange(ParameterSet& set, std::string_view name, vec2 defaultValue, float lo, float hi) {
    const vec2 value = set.getFloat2(name, defaultValue);
    const auto inside = [lo, hi](float v) { return v >= lo && v <= hi; };
    // One bad component discards both, so a pair never mixes read and default values.
    if (inside(value.x) && inside(value.y)) return value;
    LOG_WARN("Parameter '{}' is ({}, {}) but both ends must lie in [{}, {}]; using ({}, {})", name, value.x,
             value.y, lo, hi, defaultValue.x, defaultValue.y);
    return defaultValue;
}

std::vector<SoilNutrientLevel> AllSoilLevels() {
    return {SoilNutrientLevel::NutrientPoor, SoilNutrientLevel::NutrientNormal,
            SoilNutrientLevel::NutrientRich, SoilNutrientLevel::VeryNutrientRich};
}

// The same levels as AllSoilLevels without NutrientPoor.
std::vector<SoilNutrientLevel> NormalOrRicherSoil() {
    return {SoilNutrientLevel::NutrientNormal, SoilNutrientLevel::NutrientRich,
            SoilNutrientLevel::VeryNutrientRich};
}

} // namespace Process
