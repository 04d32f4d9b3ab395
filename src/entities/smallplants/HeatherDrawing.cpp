// Heather's drawing: the wandering stem with its leaves and the small flowers near its top.
#include "entities/smallplants/Heather.h"

#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/PlantKindParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace Process {

// The seed restarts the generator on each call, so the same plant gets the same colours and leaf
// shapes every frame. What each point looks like depends on the order of the draws: one added or
// moved changes everything drawn after it.
void Heather::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax) || stemOffsets.empty()) return;
    const HeatherParameters& parameters = state.parameters.plants.heather;
    const float scale = state.world.cameraScale;
    Random r = PlantRandom(randomSeed);

    drawList->PathClear();
    for (const vec2& offset : stemOffsets)
        drawList->PathLineTo(ToImVec2(state.worldToScreen(position + offset)));
    const ImU32 stem = ColorToU32(EvaluateGradient(parameters.color, r.uniform(0.0f, 1.0f)));
    drawList->PathStroke(stem, 0, 2.0f * scale);

    const float winter = state.winterAmount;
    // Full winter leaves the bare stem already stroked above. The negated test also returns when
    // the amount is not a number.
    if (!(winter < 1.0f)) return;
    const float alpha = 1.0f - winter;
    float side = -1.0f;
    for (const vec2& offset : stemOffsets) {
        const vec2 p = position + offset;
        const vec2 ps = state.worldToScreen(p);
        // Screen y grows downwards, so this holds for points up to maxSize - 10 above the foot:
        // with maxSize 50, a point 40 up gets a leaf and one 41 up a flower.
        if (p.y >= position.y - maxSize + 10.0f) {
            const float a = r.uniform(2.0f, 3.0f);
            vec4 color = EvaluateGradient(parameters.leafColor, r.uniform(0.0f, 1.0f));
            const float b = r.uniform(2.0f, 4.0f);
            // Winter's fade replaces the gradient's own alpha: a winter amount of 0.75 leaves
            // 0.25.
            color.a = alpha;
            const vec2 q1 = state.worldToScreen(vec2(p.x + b * side * a, p.y - 2.0f * a));
            const vec2 q2 = state.worldToScreen(vec2(p.x + a * side, p.y + a));
            drawList->AddTriangleFilled(ToImVec2(ps), ToImVec2(q1), ToImVec2(q2), ColorToU32(color));
        } else {
            vec4 color = EvaluateGradient(parameters.flowerColor, r.uniform(0.0f, 1.0f));
            color.a = alpha;
            drawList->AddCircleFilled(ToImVec2(state.worldToScreen(vec2(p.x + 2.0f * side, p.y))),
                                      2.0f * scale, ColorToU32(color));
        }
        side = -side;
    }
}

} // namespace Process
