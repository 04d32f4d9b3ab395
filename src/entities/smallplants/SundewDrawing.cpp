// The sundew's drawing: the stem, the sticky tentacles of the trap, open or shut, and the flower.
#include "entities/smallplants/Sundew.h"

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

// The generator restarts from the seed each frame, so tentacles and flower keep their places. The
// number and order of draws must not depend on openAmount or winter, or the plant would jump as
// the trap moves.
void Sundew::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax) || stemOffsets.empty()) return;
    const SundewParameters& parameters = state.parameters.plants.sundew;
    const float scale = state.world.cameraScale;
    // Only droplets and blossom take this as their alpha and vanish at full winter; the stem and
    // tentacles stay.
    const float fade = 1.0f - state.winterAmount;
    Random r = PlantRandom(randomSeed);

    vec4 stem = EvaluateGradient(parameters.color, r.uniform(0.0f, 1.0f));
    if (IsSelected(state, EntityType::Sundew,
                   state.world.container<Sundew>(EntityType::Sundew).idOfEntity(*this)))
        stem = Lighten(stem, 0.7f);
    const ImU32 stemColor = ColorToU32(stem);
    drawList->PathClear();
    for (const vec2& offset : stemOffsets)
        drawList->PathLineTo(ToImVec2(state.worldToScreen(position + offset)));
    drawList->PathStroke(stemColor, 0, 2.0f * scale);

    const float open = openAmount;
    for (const vec2& offset : stemOffsets) {
        const vec2 p = position + offset;
        // Tentacles grow only on the top 10 units of the full height: with maxSize 40, on points
        // more than 30 above the foot.
        if (!(p.y < position.y - maxSize + 10.0f)) continue;
        for (float side : {-1.0f, 1.0f}) {
            vec4 droplet = EvaluateGradient(parameters.flowerColor, r.uniform(0.0f, 1.0f));
            droplet.a = fade;
            // Shutting pulls the tentacles in, sideways more than in height: an end at (8, -6)
            // when open sits at (4, -4.5) when shut.
            const float dy = r.uniform(-7.0f, -4.0f) * (0.75f + 0.25f * open);
            const float dx = side * r.uniform(5.0f, 9.0f) * (open + 1.0f) * 0.5f;
            const ImVec2 end = ToImVec2(state.worldToScreen(p + vec2(dx, dy)));
            drawList->AddLine(ToImVec2(state.worldToScreen(p)), end, stemColor, 2.0f * scale);
            drawList->AddCircleFilled(end, 2.0f * scale, ColorToU32(droplet));
        }
    }
    // The flower draws in to half its distance: 10 above the tip when open, 5 when shut.
    const float dy = r.uniform(-12.0f, -8.0f) * (open + 1.0f) * 0.5f;
    const float dx = r.uniform(-2.0f, 2.0f) * (open + 1.0f) * 0.5f;
    const vec2 t = tip();
    const ImVec2 flower = ToImVec2(state.worldToScreen(t + vec2(dx, dy)));
    drawList->AddLine(ToImVec2(state.worldToScreen(t)), flower, stemColor, 2.0f * scale);
    vec4 blossom = EvaluateGradient(parameters.flowerColor, r.uniform(0.0f, 1.0f));
    blossom.a = fade;
    drawList->AddCircleFilled(flower, 2.0f * scale, ColorToU32(blossom));
}

} // namespace Process
