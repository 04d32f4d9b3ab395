#include "gui/EntityPreview.h"

#include "TreeGameState.h"
#include "UserSettings.h"
#include "entities/smallplants/BerryBushes.h"
#include "entities/trees/GuiTree.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeDrawingShared.h"
#include "entities/trees/TreeRenderer.h"
#include "parameters/Path.h"
#include "parameters/Random.h"
#include "parameters/SmallPlantParameters.h"
#include "parameters/TreeParameters.h"
#include "view/RendererLayers.h"
#include "widgets/ImGuiCompat.h"
#include "widgets/TextHelpers.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Process {

namespace {

constexpr ImDrawFlags kAllCorners = 0;
constexpr ImDrawFlags kBottomCorners = ImDrawFlags_RoundCornersBottom;

// The icon-font glyph of a tool or interface action; null for other kinds.
const char* ToolGlyph(EntityType type) {
    switch (type) {
    case EntityType::Click:
        return "\uEDDA";
    case EntityType::ExpandForest:
        return "\uEDD9";
    case EntityType::Eraser:
        return "\uEDEB";
    case EntityType::CutBranch:
        return "\uEDE7";
    case EntityType::Storm:
        return "\uEDE3";
    case EntityType::MoveEntity:
        return "\uEE03";
    case EntityType::RaiseGround:
        return "\uEDE9";
    case EntityType::LowerGround:
        return "\uEDE8";
    case EntityType::CreateBranch:
        return "\uEDDF";
    default:
        return nullptr;
    }
}

// Everything the world view override touches, read before and written back after the drawing.
struct ViewOverride {
    explicit ViewOverride(TreeGameState& state)
        : state(state), center(state.world.cameraCenter), scale(state.world.cameraScale),
          perceived(state.world.perceivedCameraScale), time(state.world.t),
          wind(state.parameters.game.currentWind) {}
    ~ViewOverride() {
        state.world.cameraCenter = center;
        state.world.cameraScale = scale;
        state.world.perceivedCameraScale = perceived;
        state.world.t = time;
        state.parameters.game.currentWind = wind;
    }
    ViewOverride(const ViewOverride&) = delete;
    ViewOverride& operator=(const ViewOverride&) = delete;

    // World (0, 0) shows at topLeft + offset · s, one world unit being s pixels.
    void place(vec2 topLeft, vec2 offset, float s) {
        state.world.cameraScale = s;
        state.world.perceivedCameraScale = s;
        state.world.cameraCenter = (state.viewSize * 0.5f - topLeft) / s - offset;
    }

    TreeGameState& state;
    vec2 center;
    float scale;
    float perceived;
    float time;
    WindParameters wind;
};

// The species' young tree from its key-frame document: the stem and its leaves, as at time 0 in the
// standard wind (a storm never tears the leaves off the picture's stem).
void DrawGuiTree(vec2 topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state, float s) {
    std::string error;
    Tree& tree = LoadGuiTree(state, type, error);
    if (!error.empty() || tree.treeBranches.size() == 0) return;

    ViewOverride view(state);
    view.place(topLeft, vec2(20.0f, 39.0f), s);
    state.world.t = 0.0f;
    state.parameters.game.currentWind = state.parameters.game.standardWind;

    const TreeParameters& species =
        *state.parameters.treeParameters()[static_cast<std::size_t>(ToInt(type) - ToInt(EntityType::Birch))];
    const Branch& stem = tree.treeBranches[0];
    const TreeDrawContext context = TreeDrawContextOf(state);
    for (const TreeLeaf& leaf : stem.leaves)
        TreeRenderer::drawLeaf(leaf, stem.windShareAtOffset(leaf.branchOffset),
                               stem.widthAtOffset(leaf.branchOffset), drawList, context, species.leaf,
                               species.leaf.colors.summer, 1.0f);
    TreeRenderer::drawBranch(stem, 0.0f, drawList, context, species.branch, species.branch.color, 1.0f, true,
                             false, false);
}

void DrawGlyph(vec2 p, ImDrawList* drawList, const char* glyph, float s) {
    PushFontIndex(1);
    drawList->AddText(ImVec2(p.x + 4.0f * s, p.y + 5.0f * s), IM_COL32_WHITE, glyph);
    ImGui::PopFont();
}

// The water colour, opaque.
ImU32 WaterColor(const TreeGameState& state) {
    vec4 water = state.parameters.game.colors.water;
    water.a = 1.0f;
    return PackColor(water);
}

void DrawWaterBody(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    drawList->AddRectFilled(ImVec2(p.x, p.y + 20.0f * s), ImVec2(p.x + 40.0f * s, p.y + 40.0f * s),
                            WaterColor(state), 5.0f * s, kBottomCorners);
}

void DrawStone(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const vec4 color = EvaluateGradient(state.parameters.game.stone.color, 0.5f);
    const vec4 rim(vec3(color) * 0.9f, color.a);
    const ImVec2 centre(p.x + 20.0f * s, p.y + 20.0f * s);
    drawList->AddCircleFilled(centre, 15.0f * s, PackColor(color));
    drawList->AddCircle(centre, 15.0f * s, PackColor(rim), 0, 2.0f * s);
}

// A cloud of beetles; the fixed seed keeps the same dots in every frame and every list.
void DrawBarkBeetleSwarm(vec2 p, ImDrawList* drawList, float s) {
    Random random(765456, 765456);
    for (int i = 0; i < 80; ++i) {
        const float radius = random.range(1.0f, 1.5f) * s;
        const float y = p.y + random.range(7.0f, 33.0f) * s;
        const float x = p.x + random.range(7.0f, 33.0f) * s;
        drawList->AddCircleFilled(ImVec2(x, y), radius, 0xFF282832);
    }
}

// A berry bush's picture: one fixed stem of five joints with leaves and berries, drawn in summer
// colours without wind through the kind's own stem drawing.
void DrawBerryBush(vec2 topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state, float s) {
    BerryBushParameters& parameters = type == EntityType::BlueberryBush ? state.parameters.plants.blueberry
                                                                        : state.parameters.plants.lingonberry;
    BerryBush::Stem stem;
    const float L = parameters.lengthPerSegment;
    stem.length = stem.maxLength = 4.5f * L;
    stem.stemColorMixFactor = 0.5f;
    static const float kTurns[5] = {-0.25f, 0.2f, 0.15f, -0.2f, 0.25f};
    float angle = 0.0f;
    for (int i = 0; i < 5; ++i) {
        BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
        angle += kTurns[i];
        segment.direction = vec2(std::sin(angle), -std::cos(angle));
        const float side = i % 2 == 0 ? 0.9f : -0.9f;
        segment.leafDirection = vec2(std::sin(angle + side), -std::cos(angle + side));
        segment.berryDirection = vec2(std::sin(angle - side * 1.4f), -std::cos(angle - side * 1.4f));
        segment.leafSize = 0.9f * 12.0f;
        segment.hasBerry = i >= 2;
        segment.berrySize = segment.hasBerry ? 7.0f : 0.0f;
    }
    ViewOverride view(state);
    // The stem rises from the bottom middle of the 40-unit box.
    const float k = s * 40.0f / (stem.length + 10.0f);
    view.place(topLeft, vec2(20.0f, 39.0f) * (s / k), k);
    const float winter = state.winterAmount;
    const float windAmount = state.world.windAmount;
    std::vector<ColorStop> current = parameters.stemColors.summer;
    std::swap(current, parameters.stemColors.current);
    state.winterAmount = 0.0f;
    state.world.windAmount = 0.0f;
    DrawBerryBushStem(stem, parameters, type, state, drawList, vec2(0.0f), false);
    state.winterAmount = winter;
    state.world.windAmount = windAmount;
    std::swap(current, parameters.stemColors.current);
}

} // namespace

bool HasEntityPreview(EntityType type) {
    if (isTreeType(type) || ToolGlyph(type)) return true;
    return type == EntityType::WaterBody || type == EntityType::Stone ||
           type == EntityType::BarkBeetleSwarm || type == EntityType::BlueberryBush ||
           type == EntityType::LingonberryBush;
}

void DrawEntityPreview(const vec2& topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state) {
    if (!HasEntityPreview(type)) return;
    const float s = state.uiScale;
    // No entity routine draws its highlight, and every routine draws at full detail.
    const EntityType selectedType = state.selectedType;
    const RenderQuality quality = state.settings.renderQuality;
    state.selectedType = EntityType::None;
    state.settings.renderQuality = RenderQuality::QualityHigh;

    if (isTreeType(type)) {
        DrawGuiTree(topLeft, drawList, type, state, s);
    } else {
        // Filled shapes of the pictures get no anti-aliased fringe.
        const ImDrawListFlags flags = drawList->Flags;
        drawList->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        if (const char* glyph = ToolGlyph(type))
            DrawGlyph(topLeft, drawList, glyph, s);
        else if (type == EntityType::WaterBody)
            DrawWaterBody(topLeft, drawList, state, s);
        else if (type == EntityType::Stone)
            DrawStone(topLeft, drawList, state, s);
        else if (type == EntityType::BarkBeetleSwarm)
            DrawBarkBeetleSwarm(topLeft, drawList, s);
        else if (type == EntityType::BlueberryBush || type == EntityType::LingonberryBush)
            DrawBerryBush(topLeft, drawList, type, state, s);
        drawList->Flags = flags;
    }

    state.selectedType = selectedType;
    state.settings.renderQuality = quality;
}

} // namespace Process
