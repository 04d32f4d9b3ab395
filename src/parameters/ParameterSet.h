#pragma once
// The typed, named parameters of one node of the parameter document. The game's tunables are the set
// of the document's last node; with createMissing on, a lookup that misses appends the caller's default.
#include "base/MathTypes.h"
#include "parameters/Parameter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Process {

struct TransparentStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
using ParameterNameIndex = std::unordered_map<std::string, int32_t, TransparentStringHash, std::equal_to<>>;

// Lookups over a parameter list, shared by parameter sets and the document's own list.
// A position, once handed out, stays valid: parameters are only ever appended.
int32_t FindParameterIn(const std::vector<Parameter>& parameters, std::string_view name, ParameterType type);
// With an index, a name found there is returned whatever its type, and new positions are recorded.
int32_t FindOrAddParameterIn(std::vector<Parameter>& parameters, ParameterNameIndex* index,
                             std::string_view name, ParameterType type, vec4 value);
// The leading components of the found parameter's numericValue, or the default when it is missing.
vec4 LookUpParameterValue(std::vector<Parameter>& parameters, bool createMissing, ParameterNameIndex* index,
                          std::string_view name, ParameterType type, vec4 defaultValue);

// Where each name and type first stands in a parameter list, so that a load of every tunable from the
// game's list of thousands costs a hash per lookup rather than a walk along the list (the load was
// quadratic). Kept only while a ParameterSet::Load is open: then the list changes only by the set's own
// appends. It answers as a walk from the front does (the first parameter of that name and type),
// follows the list as it grows, and checks each position it gives against the list.
class ParameterPositions {
  public:
    ParameterPositions() = default;
    // A copy is closed and empty: positions describe one list.
    ParameterPositions(const ParameterPositions&) {}
    ParameterPositions& operator=(const ParameterPositions&) {
        _openLoads = 0;
        close();
        return *this;
    }

    // Loads may nest; the positions go when the outermost closes.
    void open() { ++_openLoads; }
    void close();
    // The first position of that name and type in `list`, or -1; a walk when closed.
    int32_t find(const std::vector<Parameter>& list, std::string_view name, ParameterType type);

  private:
    static constexpr size_t kTypeCount = static_cast<size_t>(ParameterType::Unrecognized) + 1;
    using Slots = std::array<int32_t, kTypeCount>;

    void cover(const std::vector<Parameter>& list);
    int32_t lookUp(std::string_view name, size_t type) const;

    int _openLoads = 0;
    std::unordered_map<std::string, Slots, TransparentStringHash, std::equal_to<>> _positions;
    size_t _covered = 0; // the leading parameters already in _positions
};

struct ParameterSet {
    bool createMissing = false;
    bool useNameIndex = false;
    ParameterNameIndex nameIndex; // filled by lookups only
    std::vector<Parameter> parameters;

    // Lookups within a load go by name and type through positions kept for the load: open one around
    // many lookups, and change the list only through the set while it is open.
    class Load {
      public:
        explicit Load(const ParameterSet& set) : _set(set) { _set._positions.open(); }
        ~Load() { _set._positions.close(); }
        Load(const Load&) = delete;
        Load& operator=(const Load&) = delete;

      private:
        const ParameterSet& _set;
    };

    int32_t findParameter(std::string_view name, ParameterType type) const;
    int32_t findOrAddParameter(std::string_view name, ParameterType type, vec4 value);

    float getFloat(std::string_view name, float defaultValue);
    vec2 getFloat2(std::string_view name, vec2 defaultValue);
    vec3 getFloat3(std::string_view name, vec3 defaultValue);
    vec4 getFloat4(std::string_view name, vec4 defaultValue);
    vec3 getColor3(std::string_view name, vec3 defaultValue);
    vec4 getColor4(std::string_view name, vec4 defaultValue);
    float getFloatOrZero(std::string_view name) { return getFloat(name, 0.0f); }
    vec2 getFloat2OrZero(std::string_view name) { return getFloat2(name, vec2(0.0f)); }
    vec3 getFloat3OrZero(std::string_view name) { return getFloat3(name, vec3(0.0f)); }
    vec4 getFloat4OrZero(std::string_view name) { return getFloat4(name, vec4(0.0f)); }
    vec3 getColor3OrZero(std::string_view name) { return getColor3(name, vec3(0.0f)); }
    vec4 getColor4OrZero(std::string_view name) { return getColor4(name, vec4(0.0f)); }
    // A copy of the first list of the Color4 parameter of that name. With createMissing, a missing
    // gradient (or one without stops) becomes two transparent black stops at 0, stored in the set.
    std::vector<ColorStop> getGradient(std::string_view name);

  private:
    vec4 lookUp(std::string_view name, ParameterType type, vec4 defaultValue);

    mutable ParameterPositions _positions; // of `parameters`, while a Load is open
};

} // namespace Process
