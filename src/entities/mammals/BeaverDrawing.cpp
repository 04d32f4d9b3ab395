// The beaver is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/Beaver.h"
#include "entities/mammals/GroundWalker.h"

namespace Process {

void Beaver::render(const DrawState& state, ImDrawList* drawList) {
    const uint64_t id = IdIfContained<Beaver>(DrawnContainer(state, EntityType::Beaver), *this);
    DrawWalkerMesh(state, drawList, EntityType::Beaver, id, mesh, position, EntityType::None, 0, 0x1EFFFFFF);
}

} // namespace Process
