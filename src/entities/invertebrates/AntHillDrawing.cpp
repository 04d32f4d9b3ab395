// The ant hill's drawing: its outline filled as one polygon of 80 points in its colour, over the base
// line that the ground hides, and once more in a faint white while the pointer is on it.
#include "entities/invertebrates/AntHill.h"

#include "GameWorld.h"
#include "container/EntityVectorAccess.h"
#include "entities/AnimalKit.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <array>

namespace Process {

namespace {

// Points along each flank, every 2.5 % of its width.
constexpr int kHillFlankPoints = 40;
// How far off the view (in world units at the current zoom) a hill's foot may be and still be drawn.
constexpr float kHillCullMargin = 250.0f;

} // namespace

void AntHill::draw(const DrawState& state, ImDrawList* drawList, float scale, bool highlight) const {
    const float z = state.world.cameraScale;
    const vec2 screen = state.worldToScreen(position);
    const float margin = kHillCullMargin * z;
    if (screen.x < -margin || screen.x > state.viewSize.x + margin || screen.y < -margin ||
        screen.y > state.viewSize.y + margin)
        return;

    const AntHillOutline shape(random, size, screen, z * scale);
    std::array<ImVec2, 2 * kHillFlankPoints> points;
    const float step = shape.flankWidth / static_cast<float>(kHillFlankPoints);
    for (int i = 0; i < kHillFlankPoints; ++i) {
        const float west = shape.left + static_cast<float>(i) * step;
        const float east = screen.x + static_cast<float>(i) * step;
        points[static_cast<std::size_t>(i)] = ImVec2(west, shape.westY(west));
        points[static_cast<std::size_t>(kHillFlankPoints + i)] = ImVec2(east, shape.eastY(east));
    }
    const ImU32 color = PackColor(EvaluateGradient(state.parameters.animals.ant.hillColor, colorMixFactor));
    drawList->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), color);
    if (highlight && DrawnEntityOf(state, EntityType::AntHill, *this).hovered)
        drawList->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), kHoverTint);
}

void DrawAntHills(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& hills = state.world.untypedContainer(EntityType::AntHill);
    if (!hills.holdsClass<AntHill>()) return;
    for (int i = 0; i < hills.size(); ++i)
        hills.at<AntHill>(i).draw(state, drawList, 1.0f, true);
}

} // namespace Process
