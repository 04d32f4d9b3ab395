#pragma once
// The vector and matrix types used throughout the game.
#include <glm/glm.hpp>

namespace Process {
using glm::ivec2;
using glm::mat3;
using glm::vec2;
using glm::vec3;
using glm::vec4;
} // namespace Process
