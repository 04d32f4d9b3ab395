// A tall-grass blade's drawing: one tapering, swaying stroke in the season's grass colour.
#include "entities/smallplants/TallGrass.h"

#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <cmath>

namespace Process {

void TallGrassLeaf::render(const DrawState& state, ImDrawList* drawList) {
    const float scale = state.world.cameraScale;
    // The box is measured with maxSize rather than the current size, so it also covers the winter
    // stub of a blade whose size is 0. Up is negative y, so the top edge is position.y - maxSize.
    if (!state.isRectOnScreen(vec2(position.x - 10.0f, position.y - maxSize), position + vec2(10.0f, 1.0f)))
        return;
    const uint64_t id = state.world.container<TallGrassLeaf>(EntityType::TallGrass).idOfEntity(*this);
    const bool selected = IsSelected(state, EntityType::TallGrass, id);
    if (state.winterAmount > 0.0f) {
        vec4 dead = EvaluateGradient(state.parameters.plants.tallGrass.deadColor, colorMixFactor);
        // The stub fades in with the season: a winter amount of 0.25 leaves a quarter of the
        // gradient's alpha.
        dead.a *= state.winterAmount;
        // Its length comes from maxSize because size drops to 0 when winter starts; a maxSize of
        // 40 gives a stub 2 long.
        const ImVec2 stub[2] = {ToImVec2(state.worldToScreen(position)),
                                ToImVec2(state.worldToScreen(position + up * (0.05f * maxSize)))};
        AddPolylineSolid(drawList, stub, 2, ColorToU32(dead), 3.0f * scale);
    }
    // This test must follow the stub, or a blade cut to nothing would show no stub.
    if (size <= 0.0f) return;
    vec4 color = EvaluateGradient(state.parameters.game.colors.grass.current, colorMixFactor);
    if (selected) color = Lighten(color, 0.7f);
    // Only the tip gets the sway, so the foot stays put: noise 0.5 at wind 3 shifts it 3 world
    // units sideways.
    const float sway = SimplexNoise1D(noiseOffset + state.world.t) * state.world.windAmount * 2.0f;
    const ImVec2 points[2] = {ToImVec2(state.worldToScreen(position)),
                              ToImVec2(state.worldToScreen(position + up * size + vec2(sway, 0.0f)))};
    const float widths[2] = {3.0f * scale, 2.0f * scale};
    const ImU32 colors[2] = {ColorToU32(color), ColorToU32(color)};
    AddPolylineEx(drawList, points, 2, widths, colors, colors);
}

} // namespace Process
