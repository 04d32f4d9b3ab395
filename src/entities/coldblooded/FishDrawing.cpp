// A fish's drawing: the rest pose of its kind's mesh at its position, facing its way, tilted and
// stretched by its last impulse, under a thin layer of the water's colour; once more in the hover tint
// while the pointer is on it. A fish the move tool drags, or one held by a dragged hunter, is drawn
// where the pointer takes it.
#include "entities/coldblooded/Fish.h"

#include "GameWorld.h"
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

namespace Process {

void Fish::drawFish(const DrawState& state, ImDrawList* drawList, const FishModel& model,
                    uint64_t ownId) const {
    const DrawnEntity drawn = DrawnEntityOf(state, model.type, ownId, position);
    vec2 offset = drawn.moveOffset;
    if (captorEntityType != EntityType::None && captorEntityId != 0 &&
        state.movingEntityType == captorEntityType && state.movingEntityId == captorEntityId) {
        if (const Entity* captor = FindLiving(state.world, captorEntityType, captorEntityId))
            offset = state.pointerWorldPosition - captor->position;
    }
    if (!BoundsOnScreen(state, boundsMin + offset, boundsMax + offset)) return;

    // A mesh that could not be read is cached empty and draws nothing.
    const Mesh& mesh = state.loadMesh(model.meshFile, 1.0f);
    const vec2 scale = vec2(-directionX * (model.drawScale + model.drawStretch * impactFactor),
                            model.drawScale - model.drawSquash * impactFactor) *
                       state.world.cameraScale;
    const vec2 at = state.worldToScreen(position + offset);
    const vec2 centre(0.5f, 0.5f);
    mesh.drawRestTransformedColored(at, scale, centre, rotation, drawList);
    vec4 water = state.parameters.game.colors.water;
    water.a = 1.0f;
    const uint32_t tint = (PackColor(water) & 0x00FFFFFFu) | (model.waterTintAlpha << 24);
    mesh.drawRestTransformed(at, scale, centre, rotation, drawList, tint);
    if (drawn.hovered) mesh.drawRestTransformed(at, scale, centre, rotation, drawList, model.hoverTint);
}

} // namespace Process
