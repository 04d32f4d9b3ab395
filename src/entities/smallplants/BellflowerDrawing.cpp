// The bellflower's drawing: the curved stem swaying above its lower part, and the blue bells on their
// short stalks.
#include "entities/smallplants/Bellflower.h"

#include "GameWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Process {

namespace {

// The width of a bell along its length, from the stalk (0.221) to the mouth (0.666).
const std::array<float, 8>& BellOutline() {
    // The angle runs from -60 to 66 degrees in seven equal steps, so the width grows at each point
    // towards the mouth.
    static const std::array<float, 8> outline = [] {
        std::array<float, 8> b{};
        for (int k = 0; k < 8; ++k)
            b[static_cast<std::size_t>(k)] =
                0.25f * std::sin(static_cast<float>(k) / 7.0f * 2.199114820062152f - 1.0471975511965976f) +
                0.4375f;
        return b;
    }();
    return outline;
}

} // namespace

void Bellflower::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const BellflowerParameters& parameters = state.parameters.plants.bellflower;
    const bool highlighted =
        IsSelected(state, EntityType::Bellflower,
                   state.world.container<Bellflower>(EntityType::Bellflower).idOfEntity(*this));
    const float scale = state.world.cameraScale;
    // Seeded alike on each call, so the plant keeps its look from frame to frame. The draws depend
    // on their order: one added or moved changes those after it.
    Random r = PlantRandom(randomSeed);
    const float n = r.uniform(0.0f, 30.0f);
    vec4 stem = AutumnTinted(EvaluateGradient(parameters.color, r.uniform(0.0f, 1.0f)), state.autumnAmount);
    if (highlighted) stem = Lighten(stem, 0.6f);
    const ImU32 stemColor = ColorToU32(stem);
    auto screen = [&](vec2 p) { return ToImVec2(state.worldToScreen(p)); };

    // The clamp ends the stem exactly at its tip: size 20 gives points at 0, 6, 12, 18 and 20.
    for (float m = 0.0f; m < size + 6.0f; m += 6.0f)
        PathLineToEx(drawList, screen(stemPoint(state.world, std::min(m, size), n)),
                     StemWidth(m, maxSize) * scale, stemColor, stemColor);
    PathStrokeEx(drawList);

    const std::array<float, 8>& outline = BellOutline();
    float side = n > 15.0f ? 1.0f : -1.0f;
    // Bells go from the lowest up, so growth adds new ones after the old, whose draws stay the
    // same. With maxSize 100 they sit at 40, 52, 64, 76, 88 and 100; at size 70 only the first
    // three show. The extra 0.1 keeps rounding from dropping the top one.
    for (float h = maxSize - 60.0f; h < size + 0.1f; h += 12.0f, side = -side) {
        vec4 bell = EvaluateGradient(parameters.flowerColor, r.uniform(0.0f, 1.0f));
        if (highlighted) bell = HalfwayToWhite(bell);
        const ImU32 bellColor = ColorToU32(bell);
        const vec2 p = stemPoint(state.world, h, n);
        const float e = r.uniform(1.0f, 4.0f);
        const float f = r.uniform(3.0f, 4.5f);
        // Points outward and, as e is positive, downward; it is never zero, so it can be
        // normalized.
        const vec2 d = glm::normalize(vec2(side * f, e));
        const vec2 q = p + d * r.uniform(4.0f, 6.0f);
        drawList->AddLine(screen(p), screen(q), stemColor, 1.5f * scale);
        const float length = r.uniform(8.0f, 9.0f);
        const float width = r.uniform(10.0f, 11.0f);
        // The bell is a thick line of eight points along the stalk's direction, its width taken
        // from the outline: a width of 10 opens from about 2.2 to 6.7. Widths need the camera
        // scale by hand, while the points get theirs in worldToScreen.
        for (int k = 0; k < 8; ++k)
            PathLineToEx(drawList, screen(q + d * (length * static_cast<float>(k) / 7.0f)),
                         width * outline[static_cast<std::size_t>(k)] * scale, bellColor, bellColor);
        PathStrokeEx(drawList);
    }
}

} // namespace Process
