// The marten is its posed mesh, drawn under the pointer while the player drags it or the bird that
// carries it.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Marten.h"

namespace Process {

void Marten::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Marten, *this, captorEntityType, captorEntityId,
               kBrightHoverTint);
}

} // namespace Process
