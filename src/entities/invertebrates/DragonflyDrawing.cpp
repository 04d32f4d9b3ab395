// The dragonfly's drawing: its kind's cached mesh laid flat at rest, facing the way it flies, lighter
// while the pointer is on it. Its wings beat in four steps a sixtieth of a second apart; at each step
// the other of its two wing sets shows as a faint white. Nothing shows while it rests in winter.
#include "entities/invertebrates/Dragonfly.h"

#include "GameWorld.h"
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/FlyingInsect.h"
#include "view/DrawState.h"

namespace Process {

namespace {

constexpr vec4 kDragonflyWingShown{1.0f, 1.0f, 1.0f, 30.0f / 255.0f};

// The wing triangles of the set that stands out at this beat are drawn a faint white, hovered or not.
vec4 DragonflyWingColour(const void* context, int32_t triangle, vec4 colour) {
    const int32_t wingI = *static_cast<const int32_t*>(context);
    if (triangle < Dragonfly::kFirstWingTriangle) return colour;
    return (triangle % 2 != 0) == ((wingI + Dragonfly::kFirstWingTriangle) % 2 == 0) ? kDragonflyWingShown
                                                                                     : colour;
}

} // namespace

void Dragonfly::render(const DrawState& state, ImDrawList* drawList) {
    if (boundsMin == boundsMax || !BoundsOnScreen(state, boundsMin, boundsMax)) return;
    const float now = state.world.t;
    if (now - lastWingSwitchTime > 1.0f / 60.0f) {
        wingI = (wingI % 4 + 5) % 4; // a saved phase out of its range comes back into it
        renderWings = !renderWings;
        lastWingSwitchTime = now;
    }
    if (currentState == State::Hibernate) return;

    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Dragonfly, *this);
    const Mesh& mesh = state.loadMesh(kMeshFile, 1.0f);
    DrawRestInsectMesh(state, drawList, mesh, position + drawn.moveOffset, kDrawFactor, directionX,
                       drawn.hovered, &DragonflyWingColour, &wingI);
}

} // namespace Process
