#include "parameters/ParameterSet.h"

namespace Process {

int32_t FindParameterIn(const std::vector<Parameter>& parameters, std::string_view name, ParameterType type) {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type == type && parameters[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t FindOrAddParameterIn(std::vector<Parameter>& parameters, ParameterNameIndex* index,
                             std::string_view name, ParameterType type, vec4 value) {
    if (index) {
        // The index answers by name alone: a name indexed under one type serves every type.
        const auto it = index->find(name);
        if (it != index->end()) return it->second;
    }
    int32_t position = FindParameterIn(parameters, name, type);
    if (position < 0) {
        Parameter& added = parameters.emplace_back();
        added.name = std::string(name);
        added.type = type;
        added.numericValue = value;
        position = static_cast<int32_t>(parameters.size() - 1);
    }
    if (index) index->emplace(std::string(name), position);
    return position;
}

vec4 LookUpParameterValue(std::vector<Parameter>& parameters, bool createMissing, ParameterNameIndex* index,
                          std::string_view name, ParameterType type, vec4 defaultValue) {
    const int32_t position = createMissing ? FindOrAddParameterIn(parameters, index, name, type, defaultValue)
                                           : FindParameterIn(parameters, name, type);
    if (position < 0) return defaultValue;
    return parameters[static_cast<size_t>(position)].numericValue;
}

int32_t ParameterSet::findParameter(std::string_view name, ParameterType type) const {
    return FindParameterIn(parameters, name, type);
}

int32_t ParameterSet::findOrAddParameter(std::string_view name, ParameterType type, vec4 value) {
    return FindOrAddParameterIn(parameters, useNameIndex ? &nameIndex : nullptr, name, type, value);
}

vec4 ParameterSet::lookUp(std::string_view name, ParameterType type, vec4 defaultValue) {
    return LookUpParameterValue(parameters, createMissing, useNameIndex ? &nameIndex : nullptr, name, type,
                                defaultValue);
}

float ParameterSet::getFloat(std::string_view name, float defaultValue) {
    return lookUp(name, ParameterType::Float, vec4(defaultValue, 0.0f, 0.0f, 0.0f)).x;
}

vec2 ParameterSet::getFloat2(std::string_view name, vec2 defaultValue) {
    return vec2(lookUp(name, ParameterType::Float2, vec4(defaultValue, 0.0f, 0.0f)));
}

vec3 ParameterSet::getFloat3(std::string_view name, vec3 defaultValue) {
    return vec3(lookUp(name, ParameterType::Float3, vec4(defaultValue, 0.0f)));
}

vec4 ParameterSet::getFloat4(std::string_view name, vec4 defaultValue) {
    return lookUp(name, ParameterType::Float4, defaultValue);
}

vec3 ParameterSet::getColor3(std::string_view name, vec3 defaultValue) {
    return vec3(lookUp(name, ParameterType::Color3, vec4(defaultValue, 0.0f)));
}

vec4 ParameterSet::getColor4(std::string_view name, vec4 defaultValue) {
    return lookUp(name, ParameterType::Color4, defaultValue);
}

std::vector<ColorStop> ParameterSet::getGradient(std::string_view name) {
    const int32_t position = createMissing ? findOrAddParameter(name, ParameterType::Color4, vec4(0.0f))
                                           : findParameter(name, ParameterType::Color4);
    if (position < 0) return {};
    std::vector<KeyFrameList>& lists = parameters[static_cast<size_t>(position)].keyFrames;
    if (lists.empty()) {
        if (!createMissing) return {};
        lists.emplace_back();
    }
    if (lists[0].empty() && createMissing) {
        lists[0].stops.assign(2, ColorStop{vec4(0.0f), 0.0f});
    }
    return lists[0].stops;
}

} // namespace Process
