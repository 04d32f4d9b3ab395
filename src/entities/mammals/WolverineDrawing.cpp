// The wolverine is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Wolverine.h"

namespace Process {

void Wolverine::render(const DrawState& state, ImDrawList* drawList) {
    // A little more strongly tinted while hovered than the other mammals: its dark coat hides the usual
    // tint.
    const uint64_t id = IdIfContained<Wolverine>(DrawnContainer(state, EntityType::Wolverine), *this);
    DrawWalkerMesh(state, drawList, EntityType::Wolverine, id, mesh, position, EntityType::None, 0, 0x1EFFFFFFu);
}

} // namespace Process
