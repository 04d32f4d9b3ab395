// The lily's and the orchid's drawing: two leaves from the foot, then the curved stem with its
// flowers hanging to the side away from where the stem's top leans.
#include "entities/smallplants/StemFlower.h"

#include "GameWorld.h"
#include "container/EntityVectorV2.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>

namespace Process {

// Both passes restart the generator from the plant's seed, so every frame repeats the same draws
// and the plant keeps its look without storing it. Adding, removing or reordering a draw changes
// the look of existing plants.
void DrawStemFlower(const DrawState& state, ImDrawList* drawList, const LilyLikeFlower& plant,
                    bool highlighted, bool leavesPass, const StemFlowerLook& look,
                    const StemFlowerColors& colors, const StemPointFunction& stemPoint) {
    if (!state.isRectOnScreen(plant.boundsMin, plant.boundsMax)) return;
    const float scale = state.world.cameraScale;
    const float x = plant.position.x;
    const float y = plant.position.y;
    const float size = plant.size;
    // The floor keeps the divisions by the full height below from dividing by zero.
    const float maxSize = std::max(plant.maxSize, 1e-3f);
    Random r = PlantRandom(plant.randomSeed);
    // Drawn before the passes part because the stem's noise offset has to be the generator's first
    // draw, as in StemNoiseOffset. The leaves do not use it, but their own draws follow it.
    const float n = r.uniform(0.0f, 30.0f);

    if (leavesPass) {
        const float offsets[2] = {r.uniform(0.0f, 30.0f), r.uniform(0.0f, 30.0f)};
        const float side = r.chance(0.5f) ? -1.0f : 1.0f;
        // A braced list evaluates its entries from left to right, so these draws keep a fixed
        // order; as plain function arguments they would not.
        vec4 leafColors[2] = {EvaluateGradient(colors.leaf, r.uniform(0.0f, 1.0f)),
                              EvaluateGradient(colors.leaf, r.uniform(0.0f, 1.0f))};
        const float length = size * look.leafLengthFactor;
        for (int leaf = 0; leaf < 2; ++leaf) {
            const float leafSide = leaf == 0 ? side : -side;
            const vec4 color = highlighted ? Lighten(leafColors[leaf], 0.85f) : leafColors[leaf];
            const ImU32 packed = ColorToU32(color);
            // The width grows with the plant but stays at 2 or more: a draw of 20 gives 10 at half
            // the full height, and a plant of size 0 gets 2.
            const float widest = std::max(size / maxSize * r.uniformIn(look.leafWidthSpan), 2.0f);
            // Running up to one step past the length and clamping t puts the last point exactly on
            // the leaf's tip: length 20 with step 6 gives 0, 6, 12, 18 and 20. Length 0 leaves one
            // point, at the foot.
            for (float m = 0.0f; m < length + look.leafStep; m += look.leafStep) {
                const float t = std::min(m, length);
                const float g = SimplexNoise1D(0.017f * t + offsets[leaf]);
                // The noise term is multiplied by t, so a leaf starts exactly at the foot and can
                // bend more the further out it gets. Each leaf has its own offset, so the two are
                // not mirror images.
                const vec2 point(x + look.leafDirection.x * leafSide * t + 7.07f * g * t / maxSize,
                                 y + look.leafDirection.y * t + 9.07f * leafSide * g * t / maxSize);
                const float u = length > 0.0f ? t / length : 0.0f;
                PathLineToEx(drawList, ToImVec2(state.worldToScreen(point)), LeafProfile(u, widest) * scale,
                             packed, packed);
            }
            PathStrokeEx(drawList);
        }
        return;
    }

    vec4 stem = EvaluateGradient(colors.stem, r.uniform(0.0f, 1.0f));
    if (highlighted) stem = Lighten(stem, 0.6f);
    const ImU32 stemColor = ColorToU32(stem);
    for (float m = 0.0f; m < size + look.stemStep; m += look.stemStep) {
        PathLineToEx(drawList, ToImVec2(state.worldToScreen(stemPoint(std::min(m, size), n))),
                     StemWidth(m, maxSize) * scale, stemColor, stemColor);
    }
    PathStrokeEx(drawList);

    // Taken at the full height, not the present one, so the flowers do not change sides while the
    // stem grows. They hang to the side the top leans to: foot at x 100 and top at 94 gives -1, to
    // the left.
    const float v = x >= stemPoint(plant.maxSize, n).x ? -1.0f : 1.0f;
    // Flowers open from the bottom up as the stem passes their heights. With the look's default
    // numbers and a full height of 60 they sit at 18, 25 and so on to 60: two at size 30, seven
    // when full grown. The 0.1 keeps rounding from dropping the top one. Lower flowers draw first,
    // so a new one leaves their colours and places alone.
    for (float h = plant.maxSize - look.firstFlowerBelowTop; h < size + 0.1f; h += look.flowerSpacing) {
        vec4 flower = EvaluateGradient(colors.flower, r.uniform(0.0f, 1.0f));
        if (highlighted) flower = HalfwayToWhite(flower);
        const vec2 p = stemPoint(h, n);
        const float dy = r.uniformIn(look.flowerDySpan);
        const float dx = r.uniformIn(look.flowerDxSpan);
        const vec2 b(p.x + v * dx, p.y + dy);
        drawList->AddLine(ToImVec2(state.worldToScreen(p)), ToImVec2(state.worldToScreen(b)), stemColor,
                          scale);
        if (look.triangleFlowers) {
            // Normalizing a stalk of no length would give NaN, so such a flower points straight
            // down; y grows downwards.
            const vec2 d = glm::length(b - p) > 0.0f ? glm::normalize(b - p) : vec2(0.0f, 1.0f);
            const vec2 across(d.y, -d.x);
            drawList->AddTriangleFilled(
                ToImVec2(state.worldToScreen(b)), ToImVec2(state.worldToScreen(b + 4.0f * d + 2.0f * across)),
                ToImVec2(state.worldToScreen(b + 4.0f * d - 2.0f * across)), ColorToU32(flower));
        } else {
            drawList->AddCircleFilled(ToImVec2(state.worldToScreen(vec2(b.x, b.y + 1.0f))), 2.0f * scale,
                                      ColorToU32(flower));
        }
    }
}

template <class Self>
void LilyFamilyFlower<Self>::draw(const DrawState& state, ImDrawList* drawList, bool leavesPass,
                                  bool highlighted) const {
    // The noise offset is handed back by DrawStemFlower, which draws it from the seed, so the stem
    // function needs only the plant's position and sizes.
    DrawStemFlower(state, drawList, *this, highlighted, leavesPass, Self::kKind.look,
                   Self::kKind.colors(state.parameters),
                   [this](float h, float n) { return stemPoint(h, n); });
}

template <class Self> void LilyFamilyFlower<Self>::render(const DrawState& state, ImDrawList* drawList) {
    const bool highlighted = IsSelected(state, Self::kKind.type, ownId(state.world));
    draw(state, drawList, true, highlighted);
    draw(state, drawList, false, highlighted);
}

namespace {

template <class Self> void DrawLilyFamily(const DrawState& state, ImDrawList* drawList) {
    EntityVectorV2& plants = state.world.container<Self>(Self::kKind.type);
    for (const bool leavesPass : {true, false}) {
        for (int i = 0; i < plants.size(); ++i) {
            // The index gives the id here, so the search by plant that render makes through ownId
            // is not needed.
            const bool highlighted = IsSelected(state, Self::kKind.type, plants.idOfEntityAtIndex(i));
            plants.at<Self>(i).draw(state, drawList, leavesPass, highlighted);
        }
    }
}

} // namespace

void DrawLilies(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    DrawLilyFamily<Lily>(state, drawList);
}

void DrawOrchids(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    DrawLilyFamily<Orchid>(state, drawList);
}

// The drawing members of both kinds; the others are instantiated beside the update.
template void LilyFamilyFlower<Lily>::render(const DrawState&, ImDrawList*);
template void LilyFamilyFlower<Lily>::draw(const DrawState&, ImDrawList*, bool, bool) const;
template void LilyFamilyFlower<Orchid>::render(const DrawState&, ImDrawList*);
template void LilyFamilyFlower<Orchid>::draw(const DrawState&, ImDrawList*, bool, bool) const;

} // namespace Process
