#include "gui/EntityPreview.h"

#include "TreeGameState.h"
#include "UserSettings.h"
#include "entities/trees/GuiTree.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeDrawingShared.h"
#include "entities/trees/TreeRenderer.h"
#include "gui/PreviewKinds.h"
#include "gui/PreviewShared.h"
#include "parameters/Path.h"
#include "parameters/Random.h"
#include "parameters/SmallPlantParameters.h"
#include "parameters/TreeParameters.h"
#include "view/RendererLayers.h"
#include "widgets/ImGuiCompat.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Process {

namespace {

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

// The species' young tree from its key-frame document: the stem and its leaves, as at time 0 in the
// standard wind (a storm never tears the leaves off the picture's stem).
void DrawGuiTree(vec2 topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state, float s) {
    std::string error;
    Tree& tree = LoadGuiTree(state, type, error);
    if (!error.empty() || tree.treeBranches.size() == 0) return;

    PreviewViewOverride view(state);
    view.place(topLeft, vec2(20.0f, 39.0f), s, s);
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
    // The willow is told apart by the catkin hanging from its stem.
    if (type == EntityType::Willow) {
        Seed seed;
        seed.position = stem.targetPath.pointAtDistance(30.0f);
        seed.directionX = 1.0f;
        seed.branchOffset = 30.0f;
        seed.energy = 999999.0f;
        seed.treeEntityType = type;
        seed.randomSeed = 34534.0f;
        TreeRenderer::drawSeed(stem, drawList, seed, context, tree, species.seed);
    }
}

void DrawGlyph(vec2 p, ImDrawList* drawList, const char* glyph, float s) {
    PushFontIndex(1);
    drawList->AddText(ImVec2(p.x + 4.0f * s, p.y + 5.0f * s), IM_COL32_WHITE, glyph);
    ImGui::PopFont();
}

// Keeps what a picture drew from `firstVertex` on inside its box of side `side` at `topLeft`: a picture
// that reaches out of it (a young tree taller than the box, a mesh wider than it) is shrunk about
// `anchor` until it is no larger than the box, then moved in where it still sticks out. A picture
// within its box is left as drawn. Without this the lists' pictures crossed into the rows and headings
// around them.
void KeepInsideBox(ImDrawList* drawList, int firstVertex, vec2 topLeft, float side, vec2 anchor) {
    ImDrawVert* const begin = drawList->VtxBuffer.Data + firstVertex;
    ImDrawVert* const end = drawList->VtxBuffer.Data + drawList->VtxBuffer.Size;
    if (begin >= end) return;
    vec2 low(begin->pos.x, begin->pos.y);
    vec2 high = low;
    for (const ImDrawVert* v = begin; v != end; ++v) {
        low = glm::min(low, vec2(v->pos.x, v->pos.y));
        high = glm::max(high, vec2(v->pos.x, v->pos.y));
    }
    const vec2 boxEnd = topLeft + vec2(side);
    if (low.x >= topLeft.x && low.y >= topLeft.y && high.x <= boxEnd.x && high.y <= boxEnd.y) return;
    const vec2 size = high - low;
    const float k = std::min({1.0f, side / std::max(size.x, 1e-6f), side / std::max(size.y, 1e-6f)});
    low = anchor + (low - anchor) * k;
    high = anchor + (high - anchor) * k;
    // What still sticks out after the shrink: moved in by as much (one side at most, as it now fits).
    const vec2 shift = glm::max(topLeft - low, vec2(0.0f)) - glm::max(high - boxEnd, vec2(0.0f));
    for (ImDrawVert* v = begin; v != end; ++v) {
        const vec2 p = anchor + (vec2(v->pos.x, v->pos.y) - anchor) * k + shift;
        v->pos = ImVec2(p.x, p.y);
    }
}

} // namespace

bool HasEntityPreview(EntityType type) {
    switch (type) {
    case EntityType::WaterBody:
    case EntityType::Fire:
    case EntityType::BarkBeetleSwarm:
    case EntityType::Stone:
    case EntityType::Lichen:
    case EntityType::BracketFungi:
    case EntityType::Earthworm:
    case EntityType::Spider:
    case EntityType::AntHill:
    case EntityType::WaterLouse:
    case EntityType::Mosquito:
    case EntityType::Housefly:
        return true;
    default:
        return isTreeType(type) || ToolGlyph(type) != nullptr || HasMeshPreview(type) ||
               (ToInt(type) >= ToInt(EntityType::TallGrass) && ToInt(type) <= ToInt(EntityType::Sundew));
    }
}

void DrawEntityPreview(const vec2& topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state) {
    if (!HasEntityPreview(type)) return;
    const float s = state.uiScale;
    // No entity routine draws its highlight, and every routine draws at full detail.
    const EntityType selectedType = state.selectedType;
    const EntityType hoveredType = state.hoveredType;
    const RenderQuality quality = state.settings.renderQuality;
    state.selectedType = EntityType::None;
    state.hoveredType = EntityType::None;
    state.settings.renderQuality = RenderQuality::QualityHigh;
    const int firstVertex = drawList->VtxBuffer.Size;

    if (isTreeType(type)) {
        DrawGuiTree(topLeft, drawList, type, state, s);
        // A tree shrinks toward its foot, which stays on the box's ground.
        KeepInsideBox(drawList, firstVertex, topLeft, 40.0f * s, topLeft + vec2(20.0f, 39.0f) * s);
    } else {
        // Filled shapes of the pictures get no anti-aliased fringe.
        const ImDrawListFlags flags = drawList->Flags;
        drawList->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        if (const char* glyph = ToolGlyph(type))
            DrawGlyph(topLeft, drawList, glyph, s);
        else if (!DrawMeshPreview(topLeft, drawList, type, state, s) &&
                 !DrawPlantPreview(topLeft, drawList, type, state, s) &&
                 !DrawShapePreview(topLeft, drawList, type, state, s))
            DrawStaticEntityPreview(topLeft, drawList, type, state, s);
        drawList->Flags = flags;
        KeepInsideBox(drawList, firstVertex, topLeft, 40.0f * s, topLeft + vec2(20.0f) * s);
    }

    state.selectedType = selectedType;
    state.hoveredType = hoveredType;
    state.settings.renderQuality = quality;
}

} // namespace Process
