// The reindeer is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Reindeer.h"

namespace Process {

void Reindeer::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Reindeer, *this, EntityType::None, 0);
}

} // namespace Process
