/*
 * Draws a pocket from its outline in two passes: a filled shape, then a stroked line through the
 * same points if the neighbour list has entries.
 */
#include "GameWorld.h"
#include "entities/terrain/Groundwater.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"

namespace Process {

void Groundwater::render(const DrawState& state, ImDrawList* drawList) {
    // The pocket's own bounds, not the entity's: those stay at zero so the hit test passes it by.
    if (!IsRectOnScreen(state, boundsMin, boundsMax) || outlineOffsets.empty()) return;
    const vec4 c = EvaluateGradient(state.parameters.game.groundwater.color, colorProgress);
    for (const vec2& offset : outlineOffsets)
        drawList->PathLineTo(ToImVec2(WorldToScreen(state, position + offset)));
    drawList->PathFillConvex(PackColor(c));
    if (neighbors.empty()) return;
    // Filling used up the path, so the stroke needs its points again.
    for (const vec2& offset : outlineOffsets)
        drawList->PathLineTo(ToImVec2(WorldToScreen(state, position + offset)));
    // Repeats the first point to close the line, since the stroke is not flagged as closed.
    drawList->PathLineTo(ToImVec2(WorldToScreen(state, position + outlineOffsets.front())));
    drawList->PathStroke(PackColor(vec4(c.r, c.g, c.b, 1.0f)), ImDrawFlags_None,
                         2.0f * state.world.cameraScale);
}

} // namespace Process
