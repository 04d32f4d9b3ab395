// Seeds: pods, winged pairs and berry clusters hanging from branches (and carried by squirrels).
#include "entities/Tree.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "view/TreeDrawingShared.h"
#include "view/TreeRenderer.h"

#include <algorithm>
#include <array>

namespace Process {

using namespace TreeDrawing;

namespace {

constexpr int kClusterDots = 15;
constexpr int kWingEndSegments = 5;

} // namespace

// The directions and lengths are in screen space: size scales along and width scales side. The
// seed hangs from screenPoint, and the shapes extend from there.
void DrawSeedShape(TreeGameState& state, ImDrawList* drawList, vec2 along, vec2 side, vec2 screenPoint,
                   vec4 color, float size, float width, int shapeKind, float randomSeed) {
    const vec2 p = screenPoint;
    const float reach = 2.0f * size;
    // Skips seeds well outside the view before any shape is built. With size 10 the reach is 20,
    // so a point at x = -15 is still drawn and one at -25 is not.
    if (p.x < -reach || p.y < -reach || p.x > state.viewSize.x + reach || p.y > state.viewSize.y + reach) return;
    const vec2 a = along * size;
    const vec2 n = side * width;

    switch (shapeKind) {
    case 0: {
        // The outline starts at the hanging point, is widest halfway along and returns to its
        // start. With along pointing down and side pointing right it runs clockwise on screen, the
        // winding the draw list expects for its anti-aliased edge.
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
            // The two ends mirror each other across the along axis. At width 20 they sit 4 pixels
            // to either side with discs of radius 2.8, so the discs do not touch.
            const vec2 end = p + 0.5f * a + sign * 0.2f * n;
            drawList->AddLine(ToImVec2(p), ToImVec2(end), packed, 0.05f * width);
            drawList->AddCircleFilled(ToImVec2(end), 0.14f * width, packed, kWingEndSegments);
        }
        break;
    }
    case 2: {
        // Seeds below 1 would give the generator a zero state, which only ever yields zeros.
        const auto value = static_cast<uint64_t>(std::max(randomSeed, 1.0f));
        // Seeding anew on each call gives a seed the same dots every frame, so the cluster does
        // not flicker. Only the whole part counts: 3.2 and 3.9 look alike. Changing the order or
        // number of the draws below rearranges every cluster.
        Random random(value, value);
        for (int i = 0; i < kClusterDots; ++i) {
            const float t = random.uniform(0.0f, 0.3f);
            const float v = random.uniform(-0.5f, 0.5f);
            const float u = random.uniform(0.0f, 1.0f);
            // Mixes the colour with up to 30 percent opaque black: at t = 0.3 the channels fall to
            // 0.7 of their value and an alpha of 0.5 rises to 0.65.
            const vec4 dot(vec3(color) * (1.0f - t), color.a * (1.0f - t) + t);
            drawList->AddCircleFilled(ToImVec2(p + u * a + v * n), 0.2f * size, PackColor(dot));
        }
        break;
    }
    default:
        break;
    }
}

// Places the seed in world units first, offset by half the branch's width there and swayed by the
// wind unless the tree's health is used up, and only then maps it to the screen.
void TreeRenderer::drawSeed(const Branch& branch, ImDrawList* drawList, float branchOffset, float energy,
                            float randomSeed, vec2 position, TreeGameState& state, const Tree& tree) {
    const TreeSeedParameters& values = tree.parameters(state).seed;
    vec2 hanging(position.x, position.y + branch.widthAtOffset(branchOffset) * 0.5f);
    if (tree.health > 0.0f)
        hanging += WindDisplacement(state, WindNoise(state, hanging), branch.windShareAtOffset(branchOffset));
    // Energy beyond the maximum does not enlarge the seed, and a maximum of zero counts as ripe
    // instead of dividing by it. Energy 3 of 12 draws it at a quarter of its full length.
    const float ripeness = values.maxEnergy > 0.0f ? std::min(energy / values.maxEnergy, 1.0f) : 1.0f;
    const float size = ripeness * values.maxLength * state.world.cameraScale;
    // The directions are fixed, so a seed hangs straight down the screen whatever the branch's
    // angle.
    DrawSeedShape(state, drawList, vec2(0.0f, 1.0f), vec2(1.0f, 0.0f), WorldToScreen(state, hanging), values.color, size,
                  size * values.widthToLength, static_cast<int>(values.shapeIndex), randomSeed);
}

} // namespace Process
