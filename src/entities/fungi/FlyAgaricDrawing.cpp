// The fly agaric's drawing: the stem and the red cap with its white spots, from the script's nodes.
#include "entities/fungi/FlyAgaric.h"

#include "GameWorld.h"
#include "entities/fungi/Mycelium.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Process {

namespace {

// Moves each channel a quarter of the way to white, so 0 becomes 0.25 and 1 stays 1.
vec4 Lighter(vec4 c) {
    return vec4(vec3(c) * 0.75f + 0.25f, 1.0f);
}

vec4 FromBytes(float r, float g, float b) {
    return vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

} // namespace

void FlyAgaric::render(const DrawState& state, ImDrawList* drawList) {
    const std::size_t count = stem.nodes.size();
    if (count < 2) return;
    const vec2 a = WorldToScreen(state, boundsMin);
    const vec2 b = WorldToScreen(state, boundsMax);
    if (!(state.viewSize.x > a.x && b.x > 0.0f && state.viewSize.y > a.y && b.y > 0.0f)) return;

    // Its own generator, so the mushroom looks the same in every frame.
    Random random(static_cast<uint64_t>(stemSeed), static_cast<uint64_t>(stemSeed));
    const vec2 foot = stem.nodes[0].position;
    const vec2 centre = stem.nodes[1].position;
    const float length = glm::length(centre - foot);
    const float bottomWidth = 0.3f * length;
    const float topWidth = 0.2f * length;
    const vec2 d = length > 0.0f ? (centre - foot) / length : vec2(0.0f, -1.0f);
    // Picks which edge of the stem is the light one; the sign mirrors both base and top, so their
    // corners still match up.
    const float side = random.chance(0.5f) ? -1.0f : 1.0f;
    const vec2 across = side * vec2(-d.y, d.x);
    // For a length of 100 the stem is 30 wide at the foot, 20 at the top, and ends 10 beyond the
    // centre, where the cap is drawn over it.
    const vec2 top = foot + d * 1.1f * length;

    vec4 stemLight = FromBytes(200, 210, 200);
    vec4 stemShade = FromBytes(185, 195, 185);
    vec4 capA = FromBytes(220, 70, 70);
    vec4 capB = FromBytes(180, 60, 59);
    if (state.hoveredType == EntityType::FlyAgaric &&
        state.hoveredId == state.world.container<FlyAgaric>(EntityType::FlyAgaric).idOfEntity(*this)) {
        stemLight = Lighter(stemLight);
        stemShade = Lighter(stemShade);
        capA = Lighter(capA);
        capB = Lighter(capB);
    }

    auto screen = [&](vec2 p) { return ToImVec2(WorldToScreen(state, p)); };
    const vec2 halfBase(side * bottomWidth * 0.5f, 0.0f);
    // The two triangles share the diagonal from one base corner to the opposite top corner; the
    // base stays level however the stem leans.
    drawList->AddTriangleFilled(screen(foot - halfBase), screen(foot + halfBase),
                                screen(top - across * topWidth * 0.5f), PackColor(stemLight));
    drawList->AddTriangleFilled(screen(foot + halfBase), screen(top - across * topWidth * 0.5f),
                                screen(top + across * topWidth * 0.5f), PackColor(stemShade));

    if (count < 4) return;
    const float minimumRadius = state.world.perceivedCameraScale > 0.35f ? 0.5f : 0.0f;
    // Fans out from the centre over neighbouring rim nodes: eight nodes give five triangles. The
    // random draws run in node order, so a triangle keeps its colour and spots while the script
    // adds nodes after it.
    for (std::size_t k = 3; k < count; ++k) {
        const vec2 previous = stem.nodes[k - 1].position;
        const vec2 rim = stem.nodes[k].position;
        const float u = random.unit();
        drawList->AddTriangleFilled(screen(centre), screen(previous), screen(rim),
                                    PackColor(vec4(vec3(capA) * (1.0f - u) + vec3(capB) * u, 1.0f)));
        for (int spot = 0; spot < 2; ++spot) {
            float x = random.uniform(0.0f, 1.0f);
            float y = random.uniform(0.0f, 1.0f);
            // Folds the far half of the square back so the spot lies within the triangle: 0.8 and
            // 0.6 become 0.2 and 0.4.
            if (x + y > 1.0f) {
                x = 1.0f - x;
                y = 1.0f - y;
            }
            vec2 p = centre + (rim - centre) * x + (previous - centre) * y;
            p = p * 0.7f + (centre + previous + rim) * 0.1f; // pulled towards the triangle's centre
            const float v = random.unit();
            const float grey = (1.0f - v) + v * 220.0f / 255.0f;
            // The limit of 1 holds in world units, before the zoom; the minimum holds on screen,
            // after it. At length 20 a spot's radius is 0.56 to 0.8 units, and from about 36 on it
            // is 1 for every spot.
            const float radius =
                std::max(minimumRadius, std::min(random.uniform(0.7f, 1.0f) * length * 0.04f, 1.0f) *
                                            state.world.cameraScale);
            drawList->AddCircleFilled(screen(p), radius, PackColor(vec4(grey, grey, grey, 1.0f)));
        }
    }
}

} // namespace Process
