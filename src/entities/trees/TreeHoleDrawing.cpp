// A tree hole's drawing: the dark rim at its point of the branch, following the branch's sway.
#include "entities/trees/TreeHole.h"

#include "GameWorld.h"
#include "parameters/GameParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <imgui.h>

namespace Process {

namespace {

// Black at alpha 90 of 255.
constexpr ImU32 kHoleColor = 0x5a000000;

} // namespace

void TreeHole::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax) || outline.empty()) return;
    vec2 d(0.0f, 1.0f);
    if (positionOnBranch(state, d, treeEntityType, treeEntityId, targetBranchId, targetBranchOffset,
                         holeNormalizedPositionX)
            .x == FLT_MAX)
        return;
    ImVec2 points[kOutlinePoints * 2];
    const int count = std::min(static_cast<int>(outline.size()), kOutlinePoints * 2);
    for (int i = 0; i < count; ++i) {
        const vec2 local = outline[static_cast<std::size_t>(i)];
        const vec2 world(position.x + d.y * local.x + d.x * local.y,
                         position.y - d.x * local.x + d.y * local.y);
        points[i] = ToImVec2(state.worldToScreen(world));
    }
    drawList->AddConvexPolyFilled(points, count, kHoleColor);
}

} // namespace Process
