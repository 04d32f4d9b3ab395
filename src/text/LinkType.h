#pragma once
// What a link inside a localised text points at: an entity type or an entity attribute.
#include <cstdint>

namespace Process {

enum class LinkType : int32_t {
    Entity = 0,
    Attribute = 1,
};

} // namespace Process
