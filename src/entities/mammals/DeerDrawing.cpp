// The deer is its posed mesh, drawn under the pointer while it (or the bird carrying it) is dragged.
#include "entities/mammals/Deer.h"
#include "entities/mammals/GroundWalker.h"

namespace Process {

void Deer::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Deer, *this, captorEntityType, captorEntityId);
}

} // namespace Process
