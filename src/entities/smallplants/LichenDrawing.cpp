// The lichen's drawing: four to six strands hanging from its branch point, side by side along the
// branch, or fanned across it where the branch runs steeply and is wide enough to hold them.
#include "entities/smallplants/Lichen.h"

#include "GameWorld.h"
#include "entities/smallplants/LichenHost.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/PlantKindParameters.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <cmath>

namespace Process {

// Strand count, lengths, colours and wobble come from a generator restarted from the seed, so an
// unchanged lichen looks the same every frame as long as the order of the draws is kept.
void Lichen::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    // Looked up by id, without the hints the update pass keeps. No branch comes back either when
    // the offset lies beyond the branch's length, and then nothing is drawn.
    const LichenHost host = FindLichenHost(state.world, *this);
    if (host.branch == nullptr) return;
    const Branch& branch = *host.branch;
    const Path& path = branch.targetPath;
    const LichenParameters& parameters = state.parameters.plants.lichen;
    const float scale = state.world.cameraScale;
    const bool selected = IsSelected(state, EntityType::Lichen,
                                     state.world.container<Lichen>(EntityType::Lichen).idOfEntity(*this));
    const bool sways = host.tree->health > 0.0f;
    Random r = PlantRandom(randomSeed);

    const int k = r.intRange(4, 6);
    const float w = 4.0f * static_cast<float>(k);
    const vec2 dir = path.directionAtDistance(offset);
    // A fan needs a branch steeper than 45 degrees and wider than the row: five strands take w =
    // 20.
    const bool across = std::abs(dir.y) > std::abs(dir.x) && branch.widthAtOffset(offset) > w;
    vec2 spread(0.0f);
    if (across) {
        const float mix = r.uniform(0.2f, 0.8f);
        // Blends the branch's direction with its perpendicular: for dir (0, 1) and mix 0.5, v is
        // (-0.5, 0.5), scaled below to length 1.
        const vec2 v = (1.0f - mix) * dir + mix * vec2(-dir.y, dir.x);
        const float vl = glm::length(v);
        spread = vl > 0.0f ? v / vl : vec2(0.0f);
    }
    for (int j = 0; j < k; ++j) {
        const float strand = r.uniform(0.5f, 1.0f) * length;
        // Spaces the strands evenly from -w/2 to w/2: -10, -5, 0, 5, 10 for five. At least four
        // strands keep the divisor above zero.
        const float o = (static_cast<float>(j) / static_cast<float>(k - 1) - 0.5f) * w;
        vec2 base;
        float at = offset;
        if (across) {
            base = path.pointAtDistance(offset) + o * spread;
        } else {
            at = offset + o;
            if (at < 0.0f || at > branch.length) continue;
            base = path.pointAtDistance(at);
        }
        // Displaced by the wind at the strand's own place on the branch, or at the shared offset
        // for a fan. On a tree without health the strands hang still.
        if (sways) base = branch.windDisplaced(state, base, at);
        vec4 color = EvaluateGradient(parameters.color, r.uniform(0.0f, 1.0f));
        if (selected) color = HalfwayToWhite(color);
        const ImU32 packed = ColorToU32(color);
        for (int q = 0; q < 5; ++q) {
            // The last of the five points has width 0, so the strand tapers to its tip.
            const float width = q < 4 ? r.uniform(1.0f, 2.0f) * scale : 0.0f;
            const float dx = r.uniform(-0.5f, 0.5f);
            const vec2 p =
                state.worldToScreen(vec2(base.x + dx, base.y + static_cast<float>(q) * 0.25f * strand));
            PathLineToEx(drawList, ToImVec2(p), width, packed, packed);
        }
        PathStrokeEx(drawList);
    }
}

} // namespace Process
