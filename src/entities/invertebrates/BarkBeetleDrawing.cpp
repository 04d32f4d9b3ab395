// A bark beetle is drawn as one filled circle of its own size and colour, only while on screen.
#include "entities/invertebrates/BarkBeetle.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"

#include <imgui.h>

namespace Process {

void BarkBeetle::render(const DrawState& state, ImDrawList* drawList) {
    // A beetle that has not had its first step has no bounds yet.
    if (boundsMin == boundsMax || !BoundsOnScreen(state, boundsMin, boundsMax)) return;
    const float now = state.world.t;
    if (now - lastWingSwitchTime > 1.0f / 60.0f) {
        renderWings = !renderWings;
        lastWingSwitchTime = now;
    }
    const BarkBeetleParameters& beetles = state.parameters.animals.barkBeetle;
    const BeetleLooks looks = LooksOfBeetle(randomSeed, beetles.sizeSpan);
    const ImU32 color = PackColor(EvaluateGradient(beetles.color, looks.colorPosition));
    drawList->AddCircleFilled(ToImVec2(state.worldToScreen(position)), looks.radius * state.world.cameraScale, color, 0);
}

} // namespace Process
