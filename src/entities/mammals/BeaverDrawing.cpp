// The beaver is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/Beaver.h"
#include "entities/mammals/GroundWalker.h"

namespace Process {

void Beaver::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Beaver, *this, EntityType::None, 0, kBrightHoverTint);
}

} // namespace Process
