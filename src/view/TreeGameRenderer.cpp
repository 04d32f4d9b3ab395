#include "view/TreeGameRenderer.h"

#include "TreeGameState.h"
#include "entities/terrain/FireParticle.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/TreeRenderer.h"
#include "model/Entity.h"
#include "model/WeatherParticles.h"
#include "registry/TypeRegistration.h"
#include "view/Keys.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"
#include "view/SeasonColors.h"
#include "view/WorldReadouts.h"

#define GL_GLEXT_PROTOTYPES
#include "entities/interface/InfoPopup.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Process {

namespace {

using T = EntityType;

// Every entity of the type through its own drawing, in index order. Kinds whose class is not built
// yet have an empty container and draw nothing.
void RenderAll(TreeGameState& state, ImDrawList* drawList, EntityType type) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (record.hasNoContainer || !record.begin || !record.end) return;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
        it->render(state, drawList);
}

bool HasEntities(TreeGameState& state, EntityType type) {
    return state.entityTypeRecord(type).entityCount() > 0;
}

// The entities of `highlightedEntities` of one type, in the set's order.
void RenderHighlighted(TreeGameState& state, ImDrawList* drawList, EntityType type) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (!record.findEntity) return;
    for (const auto& [highlightedType, id] : state.highlightedEntities) {
        if (highlightedType != type) continue;
        if (Entity* entity = record.findEntity(id)) entity->render(state, drawList);
    }
}

// The fill the draw list has outside the kinds' own layers, and the one without anti-aliased fill.
struct FillFlags {
    ImDrawListFlags normal;
    ImDrawListFlags plain;
    ImDrawListFlags of(const TypeRegistration& row) const { return row.plainFillOn ? plain : normal; }
};

// Every kind registered for the layer through `draw`, in the layer's order, each with its own fill;
// the normal fill after.
template <class Draw>
void ForEachInLayer(ImDrawList* drawList, DrawLayer layer, const FillFlags& fill, Draw&& draw) {
    for (const TypeRegistration* row : RowsDrawnIn(layer)) {
        drawList->Flags = fill.of(*row);
        draw(row->type);
    }
    drawList->Flags = fill.normal;
}

void RenderLayer(TreeGameState& state, ImDrawList* drawList, DrawLayer layer, const FillFlags& fill) {
    ForEachInLayer(drawList, layer, fill, [&](EntityType type) { RenderAll(state, drawList, type); });
}

// A layer that only shows at times: all of it while shown, otherwise the highlighted entities.
void RenderLayerOrHighlighted(TreeGameState& state, ImDrawList* drawList, DrawLayer layer,
                              const FillFlags& fill, bool shown) {
    if (shown) {
        RenderLayer(state, drawList, layer, fill);
    } else if (!state.highlightedEntities.empty()) {
        ForEachInLayer(drawList, layer, fill,
                       [&](EntityType type) { RenderHighlighted(state, drawList, type); });
    }
}

void DrawWaterBodies(TreeGameState& state, ImDrawList* drawList, bool opaque) {
    EntityVectorV2& bodies = state.world.container<WaterBody>(T::WaterBody);
    for (int i = 0; i < bodies.size(); ++i)
        bodies.at<WaterBody>(i).draw(state, drawList, opaque);
}

void DrawWaterPreview(TreeGameState& state, ImDrawList* drawList) {
    EntityVectorV2& previews = state.world.container<WaterBody>(T::WaterBodyPreview);
    if (previews.size() == 0) return;
    const auto& tools = state.parameters.toolParameters();
    const int32_t tool = state.world.selectedToolIndex;
    const bool waterTool = tool >= 0 && tool < static_cast<int32_t>(tools.size()) &&
                           tools[static_cast<size_t>(tool)]->type == T::WaterBody;
    if (waterTool && (state.hoveredType == T::Ground || state.waterBodyCreationPending))
        previews.last<WaterBody>().draw(state, drawList, true);
}

void RenderStones(TreeGameState& state, ImDrawList* drawList, bool underground) {
    EntityVectorV2& stones = state.world.container<Stone>(T::Stone);
    for (int i = 0; i < stones.size(); ++i) {
        Stone& stone = stones.at<Stone>(i);
        if (stone.isUnderground == underground) stone.render(state, drawList);
    }
}

// Raindrops, then snowflakes: plain records the weather keeps in their own containers.
void DrawPrecipitation(TreeGameState& state, ImDrawList* drawList) {
    EntityVectorV2& rain = state.world.container<Raindrop>(T::Raindrop);
    for (int i = 0; i < rain.size(); ++i) {
        const Raindrop& drop = rain.at<Raindrop>(i);
        DrawRaindrop(state, drawList, drop.position, drop.velocity, drop.age, drop.lifetime, drop.color);
    }
    EntityVectorV2& snow = state.world.container<Snowflake>(T::Snowflake);
    for (int i = 0; i < snow.size(); ++i) {
        const Snowflake& flake = snow.at<Snowflake>(i);
        DrawSnowflake(state, drawList, flake.position, flake.age, flake.lifetime);
    }
}

// The soil and what lives in it show while the player looks under the surface, and for a moment
// after a dropping or a change to the ground.
bool SoilLayerShown(const TreeGameState& state, bool undergroundView) {
    if (state.inputDisabled) return false;
    if (undergroundView) return true;
    const float t = state.world.t;
    return !(t - state.lastPoopTime >= 4.0f && t - state.lastPlacementTime >= 2.0f);
}

const Ground* WorldGround(TreeGameState& state) {
    if (state.world.untypedContainer(T::Ground).size() == 0) return nullptr;
    return &state.world.ground();
}

// Runs the queued floating messages; one that answers true is finished and taken out at once, the
// last one moving into its place and running in the same frame.
void RunOverlayCallbacks(TreeGameState& state) {
    auto& callbacks = state.overlayCallbacks;
    for (int i = 0; i < static_cast<int>(callbacks._entities.size());) {
        if (callbacks[i](state)) {
            callbacks.deleteEntityAtIndex(i);
        } else {
            ++i;
        }
    }
}

void DrawEntityBounds(TreeGameState& state, ImDrawList* drawList) {
    for (const EntityTypeRecord& record : state.entityTypeRecords()) {
        if (record.hasNoContainer || !record.begin || !record.end) continue;
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
            const Entity& e = *it;
            if (e.boundsMax.x == e.boundsMin.x && e.boundsMax.y == e.boundsMin.y) continue;
            drawList->AddRect(ToImVec2(WorldToScreen(state, e.boundsMin)),
                              ToImVec2(WorldToScreen(state, e.boundsMax)), 0xFF0000FF, 0.0f, 0, 1.0f);
        }
    }
}

} // namespace

void SetOverlayBlendMode(const ImDrawList*, const ImDrawCmd*) {
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

void TreeGameRenderer::render(TreeGameState& state) {
    if (!error.empty()) return;
    UpdateSeasonColors(state);

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const FillFlags fill{dl->Flags, dl->Flags & ~ImDrawListFlags_AntiAliasedFill};
    // Additive light: fire, lightning and the storm's glow.
    auto glow = [&](bool plainLayer, auto&& draw) {
        dl->AddCallback(SetOverlayBlendMode, this);
        if (plainLayer) dl->Flags = fill.plain;
        draw();
        dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
        dl->Flags = fill.normal;
    };

    // ----- Behind the ground: sky, background, weather, the back of the water
    DrawSky(state, dl);
    DrawBackground(state, dl);
    DrawPrecipitation(state, dl);
    DrawWaterBodies(state, dl, true);
    RenderLayer(state, dl, DrawLayer::OverWaterBack, fill);
    DrawWaterPreview(state, dl);

    const bool undergroundView = !state.inputDisabled && state.pointerBelowGround;

    // ----- Plants and animals that stand in front of the water and behind the ground's face
    RenderStones(state, dl, false);
    TreeRenderer::drawFallingBranches(state, dl);
    TreeRenderer::drawFoliage(state, dl);
    TreeRenderer::drawFallingLeaves(state, dl);
    TreeRenderer::drawTreeBranches(state, dl);
    RenderLayer(state, dl, DrawLayer::OnBranches, fill);
    TreeRenderer::drawSeeds(state, dl);
    RenderLayer(state, dl, DrawLayer::BehindWaterFront, fill);
    DrawWaterBodies(state, dl, false);

    // ----- The ground, what lies in it, and what grows and walks on it
    const Ground* ground = WorldGround(state);
    if (ground) DrawGroundFill(state, dl, *ground);
    TreeRenderer::drawRoots(state, dl, undergroundView);
    RenderLayerOrHighlighted(state, dl, DrawLayer::Underground, fill, undergroundView);
    const bool soilShown = SoilLayerShown(state, undergroundView);
    if (soilShown) RenderStones(state, dl, true);
    RenderLayerOrHighlighted(state, dl, DrawLayer::Soil, fill, soilShown);
    if (soilShown && ground) DrawSoilBands(state, dl, *ground);
    if (ground) {
        DrawSteepFaces(state, dl, *ground);
        DrawGroundEdge(dl, ground->path.getKeyFrames(), GroundEdgeColor(state),
                       state.parameters.game.groundEdgeWidth, state);
        DrawGrassBlades(state, dl, *ground);
    }
    RenderLayer(state, dl, DrawLayer::OnGround, fill);
    TreeRenderer::drawFlyingSeeds(state, dl, undergroundView);
    RenderLayer(state, dl, DrawLayer::Foreground, fill);

    // ----- Fire and light: the sparks, then each glowing kind in its own blend section while it has
    // entities
    if (state.world.untypedContainer(T::FireParticle).size() > 0)
        glow(true, [&] { DrawFireParticles(state, dl); });
    for (const TypeRegistration* row : RowsDrawnIn(DrawLayer::Glow)) {
        if (HasEntities(state, row->type)) glow(row->plainFillOn, [&] { RenderAll(state, dl, row->type); });
    }
    if (state.world.stormEndT != -1.0f) glow(true, [&] { DrawStormLight(state, dl); });
    DrawPlacementPointer(state, dl);

    // ----- Over the world
    RunOverlayCallbacks(state);
    RenderLayer(state, dl, DrawLayer::OverWorld, fill);
    DrawInfoPopups(state, dl);
    DrawWorldReadouts(state, dl);

    if (AltHeld() && KeyPressedOrRepeated(Key::B)) _showBounds = !_showBounds;
    if (_showBounds) DrawEntityBounds(state, dl);
}

} // namespace Process
