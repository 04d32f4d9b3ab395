// The wild boar is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/WildBoar.h"

namespace Process {

void WildBoar::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::WildBoar, *this, EntityType::None, 0);
}

} // namespace Process
