// The grouse is its posed mesh, under the pointer while the move tool carries it; an egg is a small
// filled oval in its own shade of the egg colours that grows in over its first moments.
#include "entities/birds/WoodGrouse.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

constexpr uint32_t kGrouseHoverTint = 0x1EFFFFFF;
constexpr int kEggOutlinePoints = 16;

} // namespace

void WoodGrouse::render(const DrawState& state, ImDrawList* drawList) {
    if (mesh.joints.empty()) return;
    const uint64_t id = IdIfContained<WoodGrouse>(DrawnContainer(state, EntityType::WoodGrouse), *this);
    DrawWalkerMesh(state, drawList, EntityType::WoodGrouse, id, posedMesh(), position, EntityType::None, 0,
                   kGrouseHoverTint);
}

void Egg::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const float k = std::clamp(age * 8.0f + 0.2f, 0.2f, 1.0f);
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    vec2 outline[kEggOutlinePoints];
    float lowest = 0.0f;
    for (int i = 0; i < kEggOutlinePoints; ++i) {
        const float theta = static_cast<float>(i) / static_cast<float>(kEggOutlinePoints - 1) * 6.2831855f;
        const vec2 local(std::cos(theta) * size.x * k * 0.5f, std::sin(theta) * size.y * k * 0.5f);
        outline[i] = vec2(local.x * c - local.y * s, local.x * s + local.y * c);
        lowest = std::max(lowest, outline[i].y);
    }
    // A landed egg's place is the ground point under it: it is drawn resting on the ground there, not
    // sunk to its middle in the soil.
    const vec2 centre = hasLanded ? position - vec2(0.0f, lowest) : position;
    ImVec2 points[kEggOutlinePoints];
    for (int i = 0; i < kEggOutlinePoints; ++i) {
        const vec2 p = state.worldToScreen(centre + outline[i]);
        points[i] = ImVec2(p.x, p.y);
    }
    const vec4 color = EvaluateGradient(state.parameters.animals.egg.color, colorMixFactor);
    drawList->AddConvexPolyFilled(points, kEggOutlinePoints, PackMeshColor(color));
}

} // namespace Process
