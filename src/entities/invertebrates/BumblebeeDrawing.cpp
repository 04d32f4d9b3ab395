// The bumblebee's drawing: the rest vertices of the shared mesh "bumblebee.json", centred on the bee and
// mirrored to face its way, every triangle filled in its own colour; the wing triangle blinks from frame
// to frame. A hovered bee is drawn lighter. The cached mesh is only read: other bees (and the kind's
// picture) draw from the same one.
#include "entities/invertebrates/Bumblebee.h"

#include "GameWorld.h"
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/FlyingInsect.h"
#include "view/DrawState.h"

namespace Process {

namespace {

// While its wings show, the wing triangle is left out (drawn clear), hovered or not.
vec4 BumblebeeWingColour(const void* context, int32_t triangle, vec4 colour) {
    const bool wingsShown = *static_cast<const bool*>(context);
    return triangle == Bumblebee::kWingTriangle && wingsShown ? vec4(1.0f, 1.0f, 1.0f, 0.0f) : colour;
}

} // namespace

void Bumblebee::render(const DrawState& state, ImDrawList* drawList) {
    if (boundsMin == boundsMax || !BoundsOnScreen(state, boundsMin, boundsMax)) return;
    BeatWings(*this, state.world.t);
    if (currentState == State::Hibernate) return;

    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Bumblebee, *this);
    const Mesh& mesh = state.loadMesh(kMeshFile, 1.0f);
    DrawRestInsectMesh(state, drawList, mesh, position + drawn.moveOffset, kMeshFactor, directionX,
                       drawn.hovered, &BumblebeeWingColour, &renderWings);
}

} // namespace Process
