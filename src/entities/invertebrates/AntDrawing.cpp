// The ant's drawing, in black: zoomed out a dot or a short stroke along its last move; zoomed in a body
// of three beads on an axis, two antennae and six legs that swing at 15 radians a second. An ant up a
// living tree sways with the branch it walks on, as the branch is drawn.
#include "entities/invertebrates/Ant.h"

#include "GameWorld.h"
#include "container/EntityVectorAccess.h"
#include "entities/AnimalKit.h"
#include "entities/trees/Branch.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <cmath>
#include <numbers>

namespace Process {

namespace {

constexpr ImU32 kAntColor = 0xFF000000;
// At this perceived zoom and below an ant is a dot or a stroke.
constexpr float kAntDetailZoom = 1.5f;
// A move longer than this in x or y is a change of path, not a heading: drawn as a dot.
constexpr float kAntJump = 1.2f;
constexpr float kAntCullMargin = 10.0f;

} // namespace

void Ant::render(const DrawState& state, ImDrawList* drawList) {
    vec2 at = position;
    const Tree* tree = nullptr;
    if (const Branch* branch = walkedBranch(state.world, &tree); branch != nullptr && tree->health > 0.0f)
        at = branch->windDisplaced(state, at, currentPathOffset);
    const float z = state.world.cameraScale;
    const vec2 s = state.worldToScreen(at);
    const float margin = kAntCullMargin * z;
    if (s.x < -margin || s.x > state.viewSize.x + margin || s.y < -margin || s.y > state.viewSize.y + margin)
        return;

    const vec2 f = forwardUnNormalized;
    if (state.world.perceivedCameraScale <= kAntDetailZoom) {
        const bool still = std::abs(f.x) < 0.01f && std::abs(f.y) < 0.01f;
        if (still || std::abs(f.x) > kAntJump || std::abs(f.y) > kAntJump)
            drawList->AddCircleFilled(ToImVec2(s), z, kAntColor);
        else
            drawList->AddLine(ToImVec2(s - 3.0f * z * f), ToImVec2(s + 3.5f * z * f), kAntColor, 1.2f * z);
        return;
    }

    // Before its first move an ant faces the way it will go down its mound.
    vec2 d = SafeNormalize(f);
    if (d == vec2(0.0f)) d = SafeNormalize(hillGroundPoint - spawnPoint);
    if (d == vec2(0.0f)) d = vec2(1.0f, 0.0f);
    const vec2 n(-d.y, d.x);
    constexpr float pi = std::numbers::pi_v<float>;
    const float phase = walkCycleOffset + 15.0f * state.world.t;
    const auto line = [&](vec2 a, vec2 b, float width) {
        drawList->AddLine(ToImVec2(a), ToImVec2(b), kAntColor, width);
    };

    line(s - 1.3f * z * d, s + 1.3f * z * d, 0.25f * z);
    const vec2 head = s + z * d;
    drawList->AddCircleFilled(ToImVec2(s), 0.4f * z, kAntColor);
    drawList->AddCircleFilled(ToImVec2(head), 0.44f * z, kAntColor);
    drawList->AddCircleFilled(ToImVec2(s - z * d), 0.52f * z, kAntColor);

    const float spread = 0.85f + 0.15f * std::sin(phase);
    line(head, head + 0.5f * z * (2.0f * d + spread * n), 0.15f * z);
    line(head, head + 0.5f * z * (2.0f * d - spread * n), 0.15f * z);

    const auto swing = [&](float shift) { return 0.3f * std::sin(phase + shift * pi); };
    const vec2 b1 = s - 0.2f * z * d;
    line(b1, b1 + z * (n + swing(0.0f) * d), z / 3.0f);
    line(b1, b1 - z * (n - swing(1.54f) * d), z / 3.0f);
    const vec2 b2 = s + 0.5f * z * d;
    line(b2, b2 + z * (n + swing(1.22f) * d), 0.25f * z);
    line(b2, b2 - z * (n + swing(1.88f) * d), 0.25f * z);
    const vec2 b3 = s - z * d;
    line(b3, b3 + z * (n + swing(0.46f) * d), 0.25f * z);
    line(b3, b3 - z * (n + swing(0.68f) * d), 0.25f * z);
}

void DrawAnts(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    EntityVectorV2& ants = state.world.untypedContainer(EntityType::Ant);
    if (!ants.holdsClass<Ant>()) return;
    for (int i = 0; i < ants.size(); ++i) {
        Ant& ant = ants.at<Ant>(i);
        const bool onTree = !ant.isOnAntHill && ant.currentBranchParentIndex != Ant::kOnGround;
        bool drawnHere = false;
        switch (pass.layer) {
        case DrawLayer::BehindTrees:
            drawnHere = ant.isOnAntHill;
            break;
        case DrawLayer::OnBranches:
            drawnHere = onTree;
            break;
        case DrawLayer::OnGround:
            drawnHere = !ant.isOnAntHill && !onTree;
            break;
        default:
            break;
        }
        if (drawnHere) ant.render(state, drawList);
    }
}

} // namespace Process
