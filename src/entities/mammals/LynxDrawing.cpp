// The lynx is its posed mesh, drawn under the pointer while the player drags it; its pale coat takes a
// stronger hover tint than the darker walkers' to show at all.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Lynx.h"

namespace Process {

void Lynx::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Lynx, *this, EntityType::None, 0, kBrightHoverTint);
}

} // namespace Process
