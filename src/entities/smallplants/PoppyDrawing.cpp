// The poppy's drawing: a straight stem swaying in the wind with two leaves and, full-grown, a red cup
// that fades out in winter.
#include "entities/smallplants/Poppy.h"

#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/TextHelpers.h"

namespace Process {

// Projects the foot to the screen once and builds the rest there, multiplying lengths by the
// camera scale. The stem goes first because its returned tip anchors the cup.
void Poppy::render(const DrawState& state, ImDrawList* drawList) {
    const vec2 s = state.worldToScreen(position);
    if (FootOffScreen(state, s)) return;
    const PoppyParameters& parameters = state.parameters.plants.poppy;
    const float scale = state.world.cameraScale;
    vec4 blossom = EvaluateGradient(parameters.color, colorMixFactor);
    vec4 stem = EvaluateGradient(parameters.stemColors.current, colorMixFactor);
    if (IsSelected(state, EntityType::Poppy,
                   state.world.container<Poppy>(EntityType::Poppy).idOfEntity(*this))) {
        blossom = Lighten(blossom, 0.7f);
        stem = Lighten(stem, 0.7f);
    }
    const ImU32 stemColor = ColorToU32(stem);
    // Only the blossom fades: the stem colour is already packed. A winterAmount of 0.25 leaves
    // three quarters of the alpha.
    blossom.a *= 1.0f - state.winterAmount;
    // Stem and leaves take this same sway, so they bend together.
    const float w =
        SimplexNoise1D(state.world.t + noiseOffset) * state.world.windAmount * parameters.noiseFactor;

    const vec2 top = DrawStraightStem(drawList, s, up, size, w, scale, stemColor);
    // An exact comparison: a size just under maxSize draws no cup.
    if (size == maxSize) {
        const vec2 u = up * scale;
        const vec2 p(-u.y, u.x);
        // Corners run in order round the outline, as the convex fill needs. With a unit up and
        // scale 2, the rim is 40 pixels wide and the base 12.
        const ImVec2 cup[4] = {ToImVec2(top + 5.0f * u - 10.0f * p), ToImVec2(top + 5.0f * u + 10.0f * p),
                               ToImVec2(top - 3.0f * u + 3.0f * p), ToImVec2(top - 3.0f * u - 3.0f * p)};
        drawList->AddConvexPolyFilled(cup, 4, ColorToU32(blossom));
    }
    DrawStraightStemLeaves(drawList, s, up, size, w, scale, {12.0f, 24.0f, 1.0f}, stemColor);
}

} // namespace Process
