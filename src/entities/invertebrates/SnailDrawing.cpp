// The snail is its posed mesh, drawn under the pointer while the player drags it and once more in a
// light tint while hovered, like the other small cold-blooded walkers.
#include "entities/AnimalKit.h"
#include "entities/invertebrates/Snail.h"
#include "entities/mammals/GroundWalker.h"

namespace Process {

namespace {

constexpr uint32_t kSnailHoverTint = 0x1EFFFFFF;

} // namespace

void Snail::render(const DrawState& state, ImDrawList* drawList) {
    // A snail whose mesh could not be loaded has nothing to draw.
    if (mesh.joints.empty()) return;
    const uint64_t id = IdIfContained<Snail>(DrawnContainer(state, EntityType::Snail), *this);
    DrawWalkerMesh(state, drawList, EntityType::Snail, id, posedMesh(), position, EntityType::None, 0,
                   kSnailHoverTint);
}

} // namespace Process
