// The vole is its mesh's rest shape, placed on the ground (or snout down in its shaft), wobbling a
// little as it goes; its tunnel is a dark shaft with a round end under where it started digging.
#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Vole.h"
#include "parameters/GameParameters.h"
#include "registry/EntityTypeRecord.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"

#include <cmath>

namespace Process {

namespace {

// Our vole mesh is modelled facing west.
constexpr float kVoleMeshFacing = -1.0f;
// The tunnel's lengths are in units of the vole's size. At size 0.1 the shaft reaches 7.5 to each
// side.
constexpr float kVoleTunnelHalfWidth = 75.0f;
constexpr float kVoleTunnelDepth = 190.0f;
constexpr float kVoleTunnelDepthUp = 85.0f;
constexpr float kVoleTunnelRounding = 150.0f;
// Black at alpha 0x32, 50 of 255, so the soil still shows through the shaft.
constexpr ImU32 kVoleTunnelColor = 0x32000000;
constexpr float kVoleCullMargin = 15.0f;
constexpr float kVoleHalfPi = 1.5707964f;

// The class test comes before the first at<Vole>, which would otherwise read entities of another
// class as voles. A container that fails it is passed over.
template <class F> void ForEachVole(const DrawState& state, F&& f) {
    EntityVectorV2& voles = DrawnContainer(state, EntityType::Vole);
    if (!voles.holdsClass<Vole>()) return;
    for (int i = 0; i < voles.size(); ++i)
        f(voles.at<Vole>(i));
}

} // namespace

void Vole::render(const DrawState& state, ImDrawList* drawList) {
    const DrawnEntity drawn = DrawnEntityOf<Vole>(state, EntityType::Vole, *this);
    vec2 offset = drawn.moveOffset;
    // While the player drags the animal that holds this vole, the vole goes along by the captor's
    // own shift: captor at (100, 50) and pointer at (130, 40) give (30, -10). If the captor is no
    // longer found, the vole's own move offset stands.
    if (drawn.id != 0 && captorEntityType != EntityType::None && captorEntityId != 0 &&
        state.movingEntityType == captorEntityType && state.movingEntityId == captorEntityId) {
        if (const Entity* captor = FindLiving(state.world, captorEntityType, captorEntityId))
            offset = state.pointerWorldPosition - captor->position;
    }
    // The box is shifted by the same offset as the drawing. Tested at its resting place, a vole
    // dragged into view could be skipped.
    if (!state.isBoxOnScreen(boundsMin + offset, boundsMax + offset, kVoleCullMargin)) return;
    const vec2 drawPos = position + offset;

    const VoleParameters& values = state.parameters.animals.vole;
    // The phase grows with world time and speed, so at speed 0 it stays 0 and the vole holds one
    // fixed tilt and height.
    const float k = values.rotationSpeedFactor * state.world.t * speed;
    const float wobble = std::cos(k + rotationOffset) * values.rotationAmount;
    // With scaleAmount 0.01 the height swings between 0.9 and 1.1 times the size.
    const float height = size + std::cos(k + values.scaleRotationOffset) * values.scaleAmount * size * 10.0f;
    const float z = state.view.scale;
    // Heading east (1) gives -1 and mirrors the mesh, heading west (-1) gives 1 and leaves it as
    // modelled.
    const float facing = directionX * kVoleMeshFacing;
    vec2 at(0.0f);
    vec2 scale(0.0f);
    vec2 anchor(0.5f, 0.5f);
    float angle = 0.0f;
    if (this->state == State::DiggingDown || this->state == State::DiggingUp || (this->state == State::Eating && isEatingUnderground)) {
        at = state.worldToScreen(drawPos);
        // The mesh stands on end here, so the mirroring goes on its height. On its length it would
        // swap the snout and tail ends.
        scale = vec2(size * z, height * facing * z);
        angle = wobble + (this->state == State::DiggingUp ? -kVoleHalfPi : kVoleHalfPi);
    } else {
        // Shifts the vole two units at right angles to the ground: groundForward (1, 0) gives (0,
        // -2), which is upwards because y grows downwards.
        at = state.worldToScreen(drawPos + 2.0f * vec2(groundForward.y, -groundForward.x));
        scale = vec2(size * facing * z, height * z);
        anchor = vec2(0.6f, 0.8f);
        angle = std::atan2(groundForward.y, groundForward.x) + wobble;
    }
    mesh.drawRestTransformedColored(at, scale, anchor, angle, drawList);
    if (drawn.hovered) mesh.drawRestTransformed(at, scale, anchor, angle, drawList, kBrightHoverTint);
}

void Vole::renderTunnel(const DrawState& state, ImDrawList* drawList) const {
    if (!isUnderground()) return;
    const float s = size;
    const float z = state.view.scale;
    const vec2 a = state.worldToScreen(vec2(digStartPos.x - kVoleTunnelHalfWidth * s, digStartPos.y));
    // At size 0.1 the shaft ends 19 below the vole, or 8.5 below it while it digs up. The bottom
    // follows position.y, while the top stays where the dig began.
    const float bottom = position.y + (this->state == State::DiggingUp ? kVoleTunnelDepthUp : kVoleTunnelDepth) * s;
    const vec2 b = state.worldToScreen(vec2(position.x + kVoleTunnelHalfWidth * s, bottom));
    // The rounding is as large as a straight shaft is wide. ImGui cuts it to about half the width,
    // which gives the round end.
    drawList->AddRectFilled(ImVec2(a.x, a.y), ImVec2(b.x, b.y), kVoleTunnelColor, kVoleTunnelRounding * s * z,
                            ImDrawFlags_RoundCornersBottom);
}

void DrawVoles(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    // The shafts over the soil's bands (which would hide them), the voles over their shafts.
    ForEachVole(state, [&](const Vole& vole) { vole.renderTunnel(state, drawList); });
    // A second pass of its own, so that no shaft is laid over a neighbouring vole.
    ForEachVole(state, [&](Vole& vole) { vole.render(state, drawList); });
}

} // namespace Process
