/*
 * Keeps one process-wide flag about still plants and works out stems and leaves for plants drawn
 * from their foot. The wandering stem is a list of points relative to the foot, while the straight
 * stem and its leaves are drawn at once in screen pixels. Leaves meet their stem only when both
 * calls get the same foot, up, size, sway and scale.
 */
#include "entities/smallplants/PlantShared.h"

#include "GameWorld.h"
#include "base/ProcessReset.h"
#include "entities/smallplants/StillPlants.h"
#include "parameters/Noise.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"

namespace Process {

namespace {
// The reset below must restore this same starting value.
bool stillPlantsLeftUnvisited = true;
WILDMERE_PROCESS_RESET("whether still small plants are left unvisited",
                       [] { stillPlantsLeftUnvisited = true; });
} // namespace

bool StillPlantsLeftUnvisited() {
    return stillPlantsLeftUnvisited;
}

void LeaveStillPlantsUnvisited(bool leave) {
    stillPlantsLeftUnvisited = leave;
}

// The step must be above 0, or the loop would not end. Length 10 with step 3 gives heights 0, 3, 6
// and 9; a point at exactly the full length is left out.
std::vector<vec2> WanderingStem(float length, float step, float phase) {
    std::vector<vec2> points;
    float x = 0.0f;
    float y = 0.0f;
    do {
        points.emplace_back(x, y);
        x += 2.0f * SimplexNoise1D(y * 0.03f + phase);
        y -= step;
    } while (y > -length);
    return points;
}

bool FootOffScreen(const DrawState& state, vec2 s) {
    const float k = state.world.cameraScale;
    return s.x < -40.0f * k || s.x > 40.0f * k + state.viewSize.x || s.y < -150.0f * k ||
           s.y > 150.0f * k + state.viewSize.y;
}

vec2 DrawStraightStem(ImDrawList* drawList, vec2 foot, vec2 up, float size, float sway, float cameraScale,
                      uint32_t color) {
    const vec2 top = foot + (up * size + vec2(sway, 0.0f)) * cameraScale;
    const ImVec2 points[2] = {ToImVec2(foot), ToImVec2(top)};
    const float widths[2] = {3.0f * cameraScale, 2.0f * cameraScale};
    const ImU32 colors[2] = {color, color};
    AddPolylineEx(drawList, points, 2, widths, colors, colors);
    return top;
}

void DrawStraightStemLeaves(ImDrawList* drawList, vec2 foot, vec2 up, float size, float sway,
                            float cameraScale, const StemLeafShape& shape, uint32_t color) {
    const vec2 u = up * cameraScale;
    float c = -u.y;
    // Size 70 with stopBelowTop 10 gives leaves at 20 and 40, since 60 is not below 60. Changing
    // the sign of c puts the next leaf on the other side.
    for (float h = 20.0f; h < size - shape.stopBelowTop; h += 20.0f, c = -c) {
        // The sway grows evenly with height, which keeps the joint on the line DrawStraightStem
        // draws.
        const vec2 j = foot + u * h + vec2(sway * h / size * cameraScale, 0.0f);
        const vec2 a = j + shape.sideScale * vec2(4.0f * c - 4.0f * u.x, 4.0f * u.x - 4.0f * u.y);
        const vec2 b = j + shape.sideScale * vec2(8.0f * c + 6.0f * u.x, 8.0f * u.x + 6.0f * u.y);
        const ImVec2 leaf[4] = {ImVec2(j.x + shape.tipLength * c, j.y + shape.tipLength * u.x), ToImVec2(a),
                                ToImVec2(j), ToImVec2(b)};
        drawList->AddConvexPolyFilled(leaf, 4, color);
    }
}

} // namespace Process
