// The wolverine is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Wolverine.h"

namespace Process {

void Wolverine::render(const DrawState& state, ImDrawList* drawList) {
    // Its dark coat hides the plain hover tint.
    DrawWalker(state, drawList, EntityType::Wolverine, *this, EntityType::None, 0, kBrightHoverTint);
}

} // namespace Process
