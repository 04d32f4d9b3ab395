#pragma once
// The JSON types that entity and container records are written with, named once.
#include <rapidjson/fwd.h>

namespace Process {
using JSONAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;
using JSONValue = rapidjson::Value;
} // namespace Process
