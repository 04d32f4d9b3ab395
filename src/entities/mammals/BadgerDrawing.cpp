// The badger is its posed mesh; its den, while it digs, a dark tunnel in the hill drawn over the soil
// with the badger inside it.
#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/Badger.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/terrain/Ground.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/ImGuiCompat.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// Its height over the feet and how far its end lies short of the hill's far side (as it was dug).
constexpr float kBadgerDenDrawnHeight = 94.0f;
constexpr float kBadgerDenDrawnShort = 115.15f;
// Its front is a half circle of this radius, this far ahead of the badger's root.
constexpr float kBadgerDenFront = 68.15f;
constexpr float kBadgerDenRadius = 47.0f;
constexpr float kBadgerDenRayMinDraw = 30.0f;
constexpr float kBadgerDenRayMaxDraw = 1000.0f;
constexpr uint32_t kBadgerDenColor = 0x46000000;

float BadgerDrawnSide(float d) {
    return d < 0.0f ? -1.0f : 1.0f;
}

template <class Visit> void ForEachBadger(const DrawState& state, Visit&& visit) {
    EntityVectorV2& badgers = DrawnContainer(state, EntityType::Badger);
    if (!badgers.holdsClass<Badger>()) return;
    for (int i = 0; i < badgers.size(); ++i)
        visit(badgers.at<Badger>(i));
}

} // namespace

void Badger::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Badger, *this, EntityType::None, 0, kBrightHoverTint);
}

void Badger::renderDen(const DrawState& state, ImDrawList* drawList) const {
    if (!isDigging()) return;
    const float digY = animator.digY;
    const float e = denPositionX + denDirectionX * kBadgerDenDrawnShort;
    const float c = digStartPositionX - denDirectionX * kBadgerDenRadius;
    if (!state.isRectOnScreen(vec2(std::min(e, c), digY - kBadgerDenDrawnHeight), vec2(std::max(e, c), digY))) return;
    const Path& ground = state.world.ground().path;
    ground.updateSegmentsIfNeeded();
    // Where the den's roof and floor lines leave the hill toward the entrance.
    vec2 a(0.0f);
    vec2 b(0.0f);
    const vec2 back(-denDirectionX, 0.0f);
    if (ground.raycast(vec2(denPositionX, digY - kBadgerDenDrawnHeight), back, kBadgerDenRayMinDraw, kBadgerDenRayMaxDraw,
                       a) < 0.0f)
        return;
    if (ground.raycast(vec2(denPositionX, digY), back, kBadgerDenRayMinDraw, kBadgerDenRayMaxDraw, b) < 0.0f)
        return;
    const float front = position.x + denDirectionX * kBadgerDenFront;
    const float edge = denDirectionX >= 0.0f ? std::max(a.x, b.x) : std::min(a.x, b.x);
    if (BadgerDrawnSide(-(front - edge)) == denDirectionX) return; // its front is not inside the hill yet, or any more
    const auto screen = [&state](vec2 p) {
        const vec2 s = state.worldToScreen(p);
        return ImVec2(s.x, s.y);
    };
    drawList->PathLineTo(screen(ground.pointAtX(a.x)));
    drawList->PathLineTo(screen(ground.pointAtX(a.x + (b.x - a.x) / 3.0f)));
    drawList->PathLineTo(screen(ground.pointAtX(a.x + 2.0f * (b.x - a.x) / 3.0f)));
    drawList->PathLineTo(screen(b));
    const float radius = kBadgerDenRadius * state.view.scale;
    const float from = static_cast<float>(M_PI_2);
    const float to = denDirectionX > 0.0f ? -from : static_cast<float>(3.0 * M_PI_2);
    drawList->PathArcTo(screen(vec2(front, digY - kBadgerDenRadius)), radius, from, to);
    drawList->PathLineTo(screen(a));
    PathFillTriangleFan(drawList, kBadgerDenColor);
}

void DrawBadgers(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    if (pass.layer == DrawLayer::OnGround) {
        // The dens over the soil, each digging badger inside its own.
        ForEachBadger(state, [&](const Badger& badger) { badger.renderDen(state, drawList); });
        ForEachBadger(state, [&](Badger& badger) {
            if (badger.isDigging()) badger.render(state, drawList);
        });
        return;
    }
    ForEachBadger(state, [&](Badger& badger) {
        if (!badger.isDigging()) badger.render(state, drawList);
    });
}

} // namespace Process
