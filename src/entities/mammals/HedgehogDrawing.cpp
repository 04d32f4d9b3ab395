// The hedgehog is its posed mesh, drawn under the pointer while the player drags it.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Hedgehog.h"

namespace Process {

void Hedgehog::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Hedgehog, *this, EntityType::None, 0, kBrightHoverTint);
}

} // namespace Process
