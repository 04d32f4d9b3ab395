/*
 * Paints the dandelion in two passes: first the stem with its flower or seed head, then the two
 * leaves over it. Both passes restart the generator from the plant's seed, so colours, widths and
 * lengths are worked out anew on each call yet stay the same while the seed does. This makes the
 * order of draws part of the look. The plant itself is not changed; its size, its flower head and
 * the season decide what tops the stem.
 */
#include "GameWorld.h"
#include "entities/smallplants/Dandelion.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Process {

void Dandelion::render(const DrawState& state, ImDrawList* drawList) {
    draw(state, drawList, false);
    draw(state, drawList, true);
}

void Dandelion::draw(const DrawState& state, ImDrawList* drawList, bool leavesPass) const {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const DandelionParameters& parameters = state.parameters.plants.dandelion;
    const bool highlighted =
        IsSelected(state, EntityType::Dandelion,
                   state.world.container<Dandelion>(EntityType::Dandelion).idOfEntity(*this));
    const float scale = state.world.cameraScale;
    const float x = position.x;
    const float y = position.y;
    auto screen = [&](vec2 p) { return ToImVec2(state.worldToScreen(p)); };
    Random r = PlantRandom(randomSeed);
    // Drawn in both passes although just the stem uses it: the leaf draws follow it in the
    // sequence, and StemOffset relies on it being the first.
    const float o = r.uniform(0.0f, 30.0f);

    if (leavesPass) {
        const float offsets[2] = {r.uniform(0.0f, 30.0f), r.uniform(0.0f, 30.0f)};
        float directions[2] = {0.707f, -0.707f};
        if (r.chance(0.5f)) std::swap(directions[0], directions[1]);
        vec4 colors[2] = {EvaluateGradient(parameters.leafColor, r.uniform(0.0f, 1.0f)),
                          EvaluateGradient(parameters.leafColor, r.uniform(0.0f, 1.0f))};
        const float full = std::max(maxSize, 1e-3f);
        for (int leaf = 0; leaf < 2; ++leaf) {
            const ImU32 color = ColorToU32(highlighted ? Lighten(colors[leaf], 0.85f) : colors[leaf]);
            // Drawn once per leaf, not per point. At half the full size a draw of 12 gives a width
            // of 6, and a tiny plant keeps 2.
            const float widest = std::max(2.0f, size / full * r.uniform(10.0f, 15.0f));
            const float dir = directions[leaf];
            // Runs past size by less than one step and clamps, so the last point sits exactly at
            // the tip: size 20 gives t = 0, 6, 12, 18, 20.
            for (float m = 0.0f; m < size + 6.0f; m += 6.0f) {
                const float t = std::min(m, size);
                const float f = size > 0.0f ? t / size : 0.0f;
                const float g = t / full;
                const float nz = SimplexNoise1D(t * 0.017f + offsets[leaf]);
                // The leaf rises at 45 degrees to its side, and the noise shifts it at right
                // angles to that line. g is 0 at the foot, so both leaves start at the plant's
                // position.
                const vec2 point(nz * 7.07f * g + dir * t + x, y - 0.707f * t + dir * 10.0f * nz * g);
                PathLineToEx(drawList, screen(point), LeafProfile(f, widest) * scale, color, color);
            }
            PathStrokeEx(drawList);
        }
        return;
    }

    // The stem from the foot up: straight at the foot, following the noise fully from half its height.
    std::vector<vec2> stem;
    // The same clamping puts the last point at the stem's top; at size 0 the loop yields a single
    // point.
    for (float h = y; h > y - size - 6.0f; h -= 6.0f) {
        const float py = std::max(h, y - size);
        // At size 40 the noise counts half at height 10 and in full from height 20.
        const float w = size > 0.0f ? std::clamp((y - py) / (size / 2.0f), 0.0f, 1.0f) : 0.0f;
        stem.emplace_back(SimplexNoise1D(py * 0.017f + o) * 7.0f * w + x, py);
    }
    vec4 stemColor = EvaluateGradient(parameters.color, r.uniform(0.0f, 1.0f));
    if (highlighted) stemColor = Lighten(stemColor, 0.6f);
    const ImU32 stemPacked = ColorToU32(stemColor);
    std::vector<ImVec2> points;
    points.reserve(stem.size());
    for (const vec2& p : stem)
        points.push_back(screen(p));
    AddPolylineSolid(drawList, points.data(), static_cast<int>(points.size()), stemPacked, 1.5f * scale);
    // A plant of size 0 has only its foot: no direction for a flower or a seed head.
    if (stem.size() < 2) return;

    const vec2 top = stem.back();
    const vec2 n = glm::normalize(top - stem[stem.size() - 2]);
    const vec2 q(-n.y, n.x);
    auto calyx = [&] {
        drawList->AddTriangleFilled(screen(top - 3.0f * n), screen(top + 3.0f * n - 4.0f * q),
                                    screen(top + 3.0f * n + 4.0f * q), stemPacked);
    };
    const bool noSeason = state.winterAmount == 0.0f && state.autumnAmount == 0.0f;
    if (flowerHeadId != 0 && noSeason) {
        for (int i = 0; i < 8; ++i) {
            vec4 petal = EvaluateGradient(parameters.flowerColor, r.uniform(0.0f, 1.0f));
            if (highlighted) petal = Lighten(petal, 0.7f);
            // Spreads the eight petal tips evenly from -13 to 13 across the stem. The petals share
            // one base, which the calyx covers because it is drawn after them.
            const float s = static_cast<float>(i) * 26.0f / 7.0f - 13.0f;
            drawList->AddTriangleFilled(screen(top + 2.0f * n - 2.0f * q), screen(top + 12.0f * n + s * q),
                                        screen(top + 2.0f * n + 2.0f * q), ColorToU32(petal));
        }
        calyx();
    } else if (size == maxSize && state.winterAmount == 0.0f && state.autumnAmount != 0.0f) {
        calyx();
        if (hasReleasedSeeds) return;
        // Twenty lines, 18 degrees apart, fill the full 360 around a centre 6 units beyond the
        // stem's top, much where seedPoint lets the flying seeds start.
        const float turnCos = std::cos(glm::radians(18.0f));
        const float turnSin = std::sin(glm::radians(18.0f));
        vec2 u = n;
        for (int i = 0; i < 20; ++i) {
            vec4 seed = EvaluateGradient(parameters.seedColor, r.uniform(0.0f, 1.0f));
            if (highlighted) seed = Lighten(seed, 0.2f);
            const float length = r.uniform(11.0f, 12.0f);
            drawList->AddLine(screen(top + 6.0f * n), screen(top + 6.0f * n + length * u), ColorToU32(seed),
                              1.2f * scale);
            u = vec2(u.x * turnCos - u.y * turnSin, u.y * turnCos + u.x * turnSin);
        }
    }
}

} // namespace Process
