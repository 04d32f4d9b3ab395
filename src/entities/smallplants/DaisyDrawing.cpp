// The daisy's drawing: its straight stem and, full-grown, the ring of white petals round the yellow disc.
#include "entities/smallplants/Daisy.h"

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

void Daisy::render(const DrawState& state, ImDrawList* drawList) {
    const vec2 s = state.worldToScreen(position);
    if (FootOffScreen(state, s) || state.winterAmount != 0.0f) return;
    const DaisyParameters& parameters = state.parameters.plants.daisy;
    const float scale = state.world.cameraScale;
    // The generator restarts from the plant's seed on each call, so the order of draws is part of
    // the look: disc, stem, petal, sway phase, then the petal lengths. A draw added or moved among
    // them shifts the values of those after it.
    Random r = PlantRandom(randomSeed);
    vec4 disc = EvaluateGradient(parameters.flowerColor, r.uniform(0.0f, 1.0f));
    vec4 stem =
        AutumnTinted(EvaluateGradient(parameters.stemColor, r.uniform(0.0f, 1.0f)), state.autumnAmount);
    vec4 petal = EvaluateGradient(parameters.flowerLeafColor, r.uniform(0.0f, 1.0f));
    if (IsSelected(state, EntityType::Daisy,
                   state.world.container<Daisy>(EntityType::Daisy).idOfEntity(*this))) {
        disc = Lighten(disc, 0.7f);
        stem = Lighten(stem, 0.7f);
        petal = Lighten(petal, 0.7f);
    }
    disc.a *= 1.0f - state.winterAmount;
    const ImU32 stemColor = ColorToU32(stem);
    // The drawn phase sets each daisy at its own place in the noise, so they do not all sway in
    // step; without wind the sway is 0.
    const float w = SimplexNoise1D(r.uniform(0.0f, 20.0f) + state.world.t) * state.world.windAmount * 1.5f;

    const vec2 top = DrawStraightStem(drawList, s, up, size, w, scale, stemColor);
    const vec2 u = up * scale;
    // The exact comparison works because growth clamps size to maxSize with std::min; until then
    // the stem stands without a head.
    if (size == maxSize) {
        const ImU32 petalColor = ColorToU32(petal);
        const float turnCos = std::cos(glm::radians(20.0f));
        const float turnSin = std::sin(glm::radians(20.0f));
        vec2 e = u;
        // Eighteen petals, each turned 20 degrees from the last, close the full 360. e already
        // carries the camera scale, so length stays in world units.
        for (int i = 0; i < 18; ++i) {
            const float length = r.uniform(15.0f, 16.0f);
            const ImVec2 points[3] = {ToImVec2(top), ToImVec2(top + e * (length * 0.5f)),
                                      ToImVec2(top + e * length)};
            // A petal starts as a point at the stem top, is widest halfway and narrows to a
            // quarter of that width at its tip.
            const float widths[3] = {0.0f, 2.0f * scale, 0.5f * scale};
            const ImU32 colors[3] = {petalColor, petalColor, petalColor};
            AddPolylineEx(drawList, points, 3, widths, colors, colors);
            e = vec2(e.x * turnCos - e.y * turnSin, e.x * turnSin + e.y * turnCos);
        }
        drawList->AddCircleFilled(ToImVec2(top), 4.5f * scale, ColorToU32(disc));
    }
    DrawStraightStemLeaves(drawList, s, up, size, w, scale, {20.0f, 16.8f, 0.4f}, stemColor);
}

} // namespace Process
