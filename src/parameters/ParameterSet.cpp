/*
 * Finds parameters by name and type in a list, adds missing ones on request and reads their values
 * through typed getters. Each getter goes through one lookup, which either only searches or also
 * appends the default as a new parameter. Results travel as positions rather than references,
 * because appending can move the list's storage. While a load is open, ParameterPositions replaces
 * the walk along the list with a table that it extends as the list grows; outside a load every
 * such search walks.
 */
#include "parameters/ParameterSet.h"

namespace Process {

// The first match wins, and the same name may stand in the list once per type. The position table
// keeps to the same choice.
int32_t FindParameterIn(const std::vector<Parameter>& parameters, std::string_view name, ParameterType type) {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type == type && parameters[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

namespace {
// A new parameter at the list's end; its position.
int32_t AppendParameter(std::vector<Parameter>& parameters, std::string_view name, ParameterType type,
                        vec4 value) {
    Parameter& added = parameters.emplace_back();
    added.name = std::string(name);
    added.type = type;
    added.numericValue = value;
    return static_cast<int32_t>(parameters.size() - 1);
}
} // namespace

// A hit in the index is returned as it stands, so the caller must keep the index in step with the
// list. On a miss the list is still searched by name and type, so a parameter that is present but
// not yet indexed gets indexed instead of added twice.
int32_t FindOrAddParameterIn(std::vector<Parameter>& parameters, ParameterNameIndex* index,
                             std::string_view name, ParameterType type, vec4 value) {
    if (index) {
        // The index answers by name alone: a name indexed under one type serves every type.
        const auto it = index->find(name);
        if (it != index->end()) return it->second;
    }
    int32_t position = FindParameterIn(parameters, name, type);
    if (position < 0) position = AppendParameter(parameters, name, type, value);
    if (index) index->emplace(std::string(name), position);
    return position;
}

vec4 LookUpParameterValue(std::vector<Parameter>& parameters, bool createMissing, ParameterNameIndex* index,
                          std::string_view name, ParameterType type, vec4 defaultValue) {
    // The index is consulted only when missing parameters may be created; a plain search goes by
    // name and type.
    const int32_t position = createMissing ? FindOrAddParameterIn(parameters, index, name, type, defaultValue)
                                           : FindParameterIn(parameters, name, type);
    if (position < 0) return defaultValue;
    return parameters[static_cast<size_t>(position)].numericValue;
}

void ParameterPositions::close() {
    // Loads may nest: with two open, the first close only lowers the count to 1 and the second
    // drops the table. A close without an open load brings the count back to 0 instead of leaving
    // it negative.
    if (--_openLoads > 0) return;
    _openLoads = 0;
    _positions.clear();
    _covered = 0;
}

// The first _covered entries of the list are already in the table, so each call enters only what
// was appended since. Every name has one slot per type, with -1 for none.
void ParameterPositions::cover(const std::vector<Parameter>& list) {
    for (; _covered < list.size(); ++_covered) {
        const Parameter& parameter = list[_covered];
        const size_t type = static_cast<size_t>(parameter.type);
        if (type >= kTypeCount) continue; // asked for by a walk (see find)
        auto [it, added] = _positions.try_emplace(parameter.name);
        if (added) it->second.fill(-1);
        int32_t& slot = it->second[type];
        // Only an empty slot is filled: with the same name and type at 2 and 5, the slot keeps 2,
        // as a walk from the front would find.
        if (slot < 0) slot = static_cast<int32_t>(_covered);
    }
}

// The caller must have checked that type is below kTypeCount; the slot is read without a test.
int32_t ParameterPositions::lookUp(std::string_view name, size_t type) const {
    const auto it = _positions.find(name);
    return it == _positions.end() ? -1 : it->second[type];
}

int32_t ParameterPositions::find(const std::vector<Parameter>& list, std::string_view name, ParameterType type) {
    const size_t typeIndex = static_cast<size_t>(type);
    if (_openLoads <= 0 || typeIndex >= kTypeCount) return FindParameterIn(list, name, type);
    if (list.size() < _covered) {
        // Shrunk behind the set's back: built again from the front.
        _positions.clear();
        _covered = 0;
    }
    cover(list);
    const int32_t position = lookUp(name, typeIndex);
    // The table covers the whole list by now, so no walk is needed to report a missing name. This
    // rests on covered entries keeping their name and type.
    if (position < 0) return -1;
    const Parameter& found = list[static_cast<size_t>(position)];
    if (found.type == type && found.name == name) return position;
    // Changed in place behind the set's back: a walk answers, and the positions are built again.
    _positions.clear();
    _covered = 0;
    return FindParameterIn(list, name, type);
}

// Constant as far as the parameters go, yet the search may extend or rebuild the position table.
int32_t ParameterSet::findParameter(std::string_view name, ParameterType type) const {
    return _positions.find(parameters, name, type);
}

int32_t ParameterSet::findOrAddParameter(std::string_view name, ParameterType type, vec4 value) {
    // The same steps as FindOrAddParameterIn, with the positions in place of a walk along the list.
    if (useNameIndex) {
        // The name index answers by name alone: a name indexed under one type serves every type.
        const auto it = nameIndex.find(name);
        if (it != nameIndex.end()) return it->second;
    }
    int32_t position = _positions.find(parameters, name, type);
    // The new entry is not put into the position table here; the next search finds the list longer
    // than the covered part and enters it.
    if (position < 0) position = AppendParameter(parameters, name, type, value);
    if (useNameIndex) nameIndex.emplace(std::string(name), position);
    return position;
}

// A parameter created here stores the default, so the first call returns the same value as later
// ones until something changes it.
vec4 ParameterSet::lookUp(std::string_view name, ParameterType type, vec4 defaultValue) {
    const int32_t position =
        createMissing ? findOrAddParameter(name, type, defaultValue) : findParameter(name, type);
    if (position < 0) return defaultValue;
    return parameters[static_cast<size_t>(position)].numericValue;
}

// The getters widen the default with zeros, so a parameter they create holds 0 in the components
// its type does not use.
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
    // Taken only after the possible append, which could have moved the parameters.
    std::vector<KeyFrameList>& lists = parameters[static_cast<size_t>(position)].keyFrames;
    if (lists.empty()) {
        if (!createMissing) return {};
        lists.emplace_back();
    }
    // A list without keys gets two all-zero stops, stored in the parameter and not just returned.
    // A list that holds only curve keys is not empty, so it stays as it is and the result has no
    // stops.
    if (lists[0].empty() && createMissing) {
        lists[0].stops.assign(2, ColorStop{vec4(0.0f), 0.0f});
    }
    return lists[0].stops;
}

} // namespace Process
