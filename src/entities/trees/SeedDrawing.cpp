// Seeds: pods, winged pairs and berry clusters hanging from branches (and carried by squirrels).
#include "GameWorld.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeDrawingShared.h"
#include "entities/trees/TreeRenderer.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "view/DrawState.h"
#include "widgets/DrawListAdditions.h"

#include <algorithm>
#include <array>

namespace Process {

using namespace TreeDrawing;

namespace {

constexpr int kClusterDots = 15;
constexpr int kWingEndSegments = 5;
constexpr float kSmallestSeedPixels = 1.0f;
// A root sprout's stalk: its height and its width range, and the widest link to its root.
constexpr float kSproutHeight = 25.0f;
constexpr float kThinnestStalk = 1.0f;
constexpr float kThickestStalk = 3.0f;
constexpr float kThickestLink = 4.0f;

// A hanging seed's length on screen: it grows with its energy to the species' full length.
float SeedLengthPixels(const ViewTransform& view, const TreeSeedParameters& values, float energy) {
    const float ripeness = values.maxEnergy > 0.0f ? std::min(energy / values.maxEnergy, 1.0f) : 1.0f;
    return ripeness * values.maxLength * view.scale;
}

} // namespace

void DrawSeedShape(const ViewTransform& view, ImDrawList* drawList, vec2 along, vec2 side, vec2 screenPoint,
                   vec4 color, float size, float width, int shapeKind, float randomSeed) {
    const vec2 p = screenPoint;
    const float reach = 2.0f * size;
    if (p.x < -reach || p.y < -reach || p.x > view.viewSize.x + reach || p.y > view.viewSize.y + reach)
        return;
    const vec2 a = along * size;
    const vec2 n = side * width;

    switch (shapeKind) {
    case 0: {
        const std::array<ImVec2, 9> pod{ToImVec2(p),
                                        ToImVec2(p + 0.8f * n + 0.1f * a),
                                        ToImVec2(p + n + 0.5f * a),
                                        ToImVec2(p + 0.8f * n + 0.9f * a),
                                        ToImVec2(p + a),
                                        ToImVec2(p - 0.8f * n + 0.9f * a),
                                        ToImVec2(p - n + 0.5f * a),
                                        ToImVec2(p - 0.8f * n + 0.1f * a),
                                        ToImVec2(p)};
        drawList->AddConvexPolyFilled(pod.data(), static_cast<int>(pod.size()), PackColor(color));
        break;
    }
    case 1: {
        const ImU32 packed = PackColor(color);
        for (const float sign : {1.0f, -1.0f}) {
            const vec2 end = p + 0.5f * a + sign * 0.2f * n;
            drawList->AddLine(ToImVec2(p), ToImVec2(end), packed, 0.05f * width);
            drawList->AddCircleFilled(ToImVec2(end), 0.14f * width, packed, kWingEndSegments);
        }
        break;
    }
    case 2: {
        // Seeds below 1 would give the generator a zero state, which only ever yields zeros.
        const auto value = static_cast<uint64_t>(std::max(randomSeed, 1.0f));
        Random random(value, value);
        for (int i = 0; i < kClusterDots; ++i) {
            const float t = random.uniform(0.0f, 0.3f);
            const float v = random.uniform(-0.5f, 0.5f);
            const float u = random.uniform(0.0f, 1.0f);
            const vec4 dot(vec3(color) * (1.0f - t), color.a * (1.0f - t) + t);
            drawList->AddCircleFilled(ToImVec2(p + u * a + v * n), 0.2f * size, PackColor(dot));
        }
        break;
    }
    default:
        break;
    }
}

void TreeRenderer::drawSeed(const Branch& branch, ImDrawList* drawList, const Seed& seed,
                            const TreeDrawContext& context, const Tree& tree,
                            const TreeSeedParameters& values) {
    const float size = SeedLengthPixels(context.view, values, seed.energy);
    // Seeds are many; one that would be smaller than a pixel costs a wind sample and a shape for nothing.
    if (size < kSmallestSeedPixels) return;
    // The seed hangs from the underside of the branch and sways with it (not on a dead tree).
    vec2 hanging(seed.position.x, seed.position.y + branch.widthAtOffset(seed.branchOffset) * 0.5f);
    if (tree.health > 0.0f)
        hanging += WindDisplacement(context, WindNoise(context, hanging),
                                    branch.windShareAtOffset(seed.branchOffset));
    DrawSeedShape(context.view, drawList, vec2(0.0f, 1.0f), vec2(1.0f, 0.0f),
                  WorldToScreen(context.view, hanging), values.color, size, size * values.widthToLength,
                  static_cast<int>(values.shapeIndex), seed.randomSeed);
}

void TreeRenderer::drawSeeds(const DrawState& state, ImDrawList* drawList) {
    const TreeDrawContext context = TreeDrawContextOf(state);
    const vec2 sway = glm::abs(context.windIntensity);
    const uint64_t frame = state.world.frameNumber;
    // Each species' values, worked out once a frame instead of once a seed: tens of thousands of seeds
    // hang in a grown forest. A seed is never longer than its species' full length, so a species whose
    // ripest seed is shorter than a pixel at this zoom shows none, whatever their energy.
    struct SpeciesView {
        const TreeParameters* values = nullptr;
        float reach = 0.0f;
        bool shown = false;
    };
    constexpr int kFirstTree = ToInt(EntityType::TreeTypeStart) + 1;
    constexpr int kTreeTypes = ToInt(EntityType::TreeTypeEnd) - kFirstTree;
    std::array<SpeciesView, kTreeTypes> species;
    for (int i = 0; i < kTreeTypes; ++i) {
        const TreeParameters& values =
            SeedParametersOf(state.parameters, static_cast<EntityType>(kFirstTree + i));
        species[static_cast<std::size_t>(i)] = {
            &values, 2.0f * values.seed.maxLength + values.leaf.maxBranchWidth + sway.x + sway.y,
            values.seed.maxLength * context.view.scale >= kSmallestSeedPixels};
    }
    for (const Seed& seed : state.world.entityVector<Seed>(EntityType::Seed)) {
        const auto kind = static_cast<unsigned>(ToInt(seed.treeEntityType) - kFirstTree);
        if (kind >= static_cast<unsigned>(kTreeTypes)) continue;
        const SpeciesView& view = species[kind];
        if (!view.shown) continue;
        // Culled by its point before anything else is worked out (most of the world's seeds hang out of
        // view): it hangs at most the branch's half width and the wind's sway away, and reaches its
        // length from there. A resting seed's stored point and energy may be a few steps old; once it
        // is in view, both are taken as of now.
        if (!IsBoxOnScreen(context.view, seed.position, seed.position, view.reach)) continue;
        const float energy = seed.energyAt(state, frame);
        if (SeedLengthPixels(context.view, view.values->seed, energy) < kSmallestSeedPixels) continue;
        const Tree* tree = FindTree(state.world, seed.treeEntityType, seed.treeId);
        if (tree == nullptr) continue;
        const Branch* branch = const_cast<Tree*>(tree)->treeBranches.findEntity(seed.branchId);
        if (branch == nullptr) continue;
        Seed shown = seed;
        shown.energy = energy;
        if (seed.firstUncountedFrame != Seed::kNotCounted)
            shown.position = branch->targetPath.pointAtDistance(seed.branchOffset);
        drawSeed(*branch, drawList, shown, context, *tree, tree->parameters(state).seed);
    }
}

void TreeRenderer::drawFlyingSeeds(const DrawState& state, ImDrawList* drawList, bool undergroundView) {
    const ViewTransform view = state.viewTransform();
    const float scale = view.scale;
    for (const FlyingSeed& seed : state.world.entityVector<FlyingSeed>(EntityType::FlyingSeed)) {
        if (!IsRectOnScreen(view, seed.position - vec2(kSproutHeight), seed.position + vec2(kSproutHeight)))
            continue;
        if (!HasSeedParameters(seed.treeEntityType)) continue;
        const TreeParameters& values = SeedParametersOf(state.parameters, seed.treeEntityType);
        if (seed.parentTreeId == 0 || seed.parentBranchId == 0) {
            const vec4 color = EvaluateGradient(values.seed.colorWhenFlying, seed.colorMixFactor);
            drawList->AddCircleFilled(ToImVec2(WorldToScreen(view, seed.position)), seed.size * 0.5f * scale,
                                      PackColor(color));
            continue;
        }
        // A root sprout: a stalk standing on its root, and below ground the root it grows from.
        Tree* tree = FindTree(state.world, seed.treeEntityType, seed.parentTreeId);
        if (tree == nullptr) continue;
        const Branch* root = tree->rootBranches.findEntity(seed.parentBranchId);
        if (root == nullptr) continue;
        const ImU32 color = PackColor(values.rootColor);
        const float width = root->widthAtOffset(seed.branchOffset);
        PathLineToEx(drawList, ToImVec2(WorldToScreen(view, seed.position + vec2(0.0f, -kSproutHeight))),
                     0.0f, color, color);
        PathLineToEx(drawList, ToImVec2(WorldToScreen(view, seed.position)),
                     std::clamp(width, kThinnestStalk, kThickestStalk) * scale, color, color);
        if (undergroundView) {
            const vec2 onRoot = root->targetPath.pointAtDistance(seed.branchOffset);
            PathLineToEx(drawList, ToImVec2(WorldToScreen(view, onRoot)),
                         std::min(width, kThickestLink) * scale, color, color);
        }
        PathStrokeEx(drawList, kFadeMask);
    }
}

} // namespace Process
