// The fox is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/Fox.h"
#include "entities/mammals/GroundWalker.h"

namespace Process {

void Fox::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Fox, *this, EntityType::None, 0);
}

} // namespace Process
