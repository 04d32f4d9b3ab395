// The wolf is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Wolf.h"

namespace Process {

void Wolf::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Wolf, *this, EntityType::None, 0);
}

} // namespace Process
