// The moose is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Moose.h"

namespace Process {

void Moose::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Moose, *this, EntityType::None, 0);
}

} // namespace Process
