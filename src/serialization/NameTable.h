#pragma once
// A fixed table of enumerator names indexed by value, looked up both ways. Shared by the name tables
// of every enumeration that files store by name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace Process {

template <std::size_t N> class NameTable {
  public:
    // `names[v]` is the name of value v; "Unknown" marks values without a name of their own.
    explicit NameTable(const std::array<const char*, N>& names) : _names(names) {
        for (std::size_t i = 0; i < N; ++i)
            _byName.emplace(_names[i], static_cast<int32_t>(i));
    }

    const char* name(int64_t value) const {
        return value >= 0 && value < static_cast<int64_t>(N) ? _names[static_cast<std::size_t>(value)]
                                                             : "Unknown";
    }

    // The first value whose name equals `text`, or 0 when none does.
    int32_t value(std::string_view text) const {
        auto found = _byName.find(text);
        return found == _byName.end() ? 0 : found->second;
    }

  private:
    std::array<const char*, N> _names;
    std::unordered_map<std::string_view, int32_t> _byName; // the first of equal names wins
};

} // namespace Process
