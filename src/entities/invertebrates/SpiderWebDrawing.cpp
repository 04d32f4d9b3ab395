// The web's drawing: every laid thread as a thin anti-aliased white polyline over the anchors' current
// (wind-swayed) points, then the insects it holds on top, each drawn by its own kind.
#include "entities/invertebrates/SpiderWeb.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/Housefly.h"
#include "entities/invertebrates/Mosquito.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

namespace Process {

namespace {

// Threads are this thick per unit of camera scale and interface scale.
constexpr float kWebThreadWidth = 0.3f;
constexpr int kWebHoveredAlpha = 180;
constexpr float kWebAlpha = 130.0f;

} // namespace

uint32_t SpiderWebThreadColor(float cameraScale, bool hovered) {
    // Zoomed far out (a camera scale of 0.2 or less) the threads fade to 40 % of their alpha.
    const auto alpha =
        hovered
            ? kWebHoveredAlpha
            : static_cast<int>(kWebAlpha * std::clamp(1.0f + (cameraScale - 1.5f) * 0.4615385f, 0.4f, 1.0f));
    return (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
}

void SpiderWeb::render(const DrawState& state, ImDrawList* drawList) {
    const vec2 low = state.worldToScreen(boundsMin);
    const vec2 high = state.worldToScreen(boundsMax);
    if (!(state.viewSize.x > low.x && high.x > 0.0f && state.viewSize.y > low.y && high.y > 0.0f)) return;
    if (!anchorsAreValid(state.world)) return;
    const WebTriangle now = anchorPositions(state);
    const uint64_t id = IdIfContained(DrawnContainer(state, EntityType::SpiderWeb), *this);
    const float cameraScale = state.view.scale;
    const ImU32 color =
        SpiderWebThreadColor(cameraScale, id != 0 && IsHovered(state, EntityType::SpiderWeb, id));
    const float thickness = cameraScale * kWebThreadWidth * state.uiScale;

    // One buffer for the whole run, refilled for every thread.
    static std::vector<ImVec2> points;
    for (const SpiderWebLine& line : lines) {
        points.clear();
        for (const vec3 w : line.points)
            points.push_back(ToImVec2(state.worldToScreen(now.at(w))));
        AddPolylineSolidAtSize(drawList, points.data(), static_cast<int>(points.size()), color, thickness,
                               state.view.tinyShapeExtent);
    }

    for (const StuckEntity& stuck : stuckEntities) {
        if (stuck.entityType == EntityType::Mosquito) {
            if (Mosquito* m = FindLivingAs<Mosquito>(state.world, stuck.entityType, stuck.entityId))
                m->render(state, drawList);
        } else if (stuck.entityType == EntityType::Housefly) {
            if (Housefly* f = FindLivingAs<Housefly>(state.world, stuck.entityType, stuck.entityId))
                f->render(state, drawList);
        }
    }
}

} // namespace Process
