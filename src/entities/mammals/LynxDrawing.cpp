// The lynx is its posed mesh, drawn under the pointer while the player drags it; its pale coat takes a
// stronger hover tint than the darker walkers' to show at all.
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Lynx.h"

namespace Process {

namespace {

constexpr uint32_t kLynxHoverTint = 0x1EFFFFFF;

} // namespace

void Lynx::render(const DrawState& state, ImDrawList* drawList) {
    const uint64_t id = IdIfContained<Lynx>(DrawnContainer(state, EntityType::Lynx), *this);
    DrawWalkerMesh(state, drawList, EntityType::Lynx, id, mesh, position, EntityType::None, 0, kLynxHoverTint);
}

} // namespace Process
