#include "view/TreeGameRenderer.h"

#include "TreeGameState.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/PlacementRequirements.h"
#include "model/Entity.h"
#include "model/PlayerHand.h"
#include "registry/TypeRegistration.h"
#include "view/Keys.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"
#include "view/SeasonColors.h"
#include "view/WorldReadouts.h"
#include "widgets/DrawListFarView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace Process {

namespace {

// Every entity of the type through its own drawing, in index order. Kinds whose class is not built
// yet have an empty container and draw nothing.
void RenderAll(const DrawState& state, ImDrawList* drawList, EntityType type) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (record.hasNoContainer || !record.begin || !record.end) return;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
        it->render(state, drawList);
}

// Whether a kind of the glow layer has something to light this frame.
bool HasEntities(const DrawState& state, const TypeRegistration& row) {
    // Kinds with their own drawing keep plain records (the sparks), without a class record to count.
    if (row.drawHook != nullptr) return state.world.untypedContainer(row.type).size() > 0;
    return state.entityTypeRecord(row.type).entityCount() > 0;
}

// The entities of `highlightedEntities` of one type, in the set's order.
void RenderHighlighted(const DrawState& state, ImDrawList* drawList, EntityType type) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (!record.findEntity) return;
    for (const auto& [highlightedType, id] : state.highlightedEntities) {
        if (highlightedType != type) continue;
        if (Entity* entity = record.findEntity(id)) entity->render(state, drawList);
    }
}

// Notes, while the frame's parts are recorded, what the draw list gained since the last mark.
class PartRecorder {
  public:
    PartRecorder(std::vector<DrawnPart>* parts, const ImDrawList* drawList) : _parts(parts), _list(drawList) {
        mark();
    }
    void mark() {
        if (_parts == nullptr) return;
        _index = _list->IdxBuffer.Size;
        _vertex = _list->VtxBuffer.Size;
    }
    void note(EntityType type, int layer) {
        if (_parts == nullptr) return;
        if (_list->IdxBuffer.Size != _index || _list->VtxBuffer.Size != _vertex)
            _parts->push_back(
                DrawnPart{type, layer, _index, _list->IdxBuffer.Size, _vertex, _list->VtxBuffer.Size});
        mark();
    }

  private:
    std::vector<DrawnPart>* _parts;
    const ImDrawList* _list;
    int _index = 0;
    int _vertex = 0;
};

// The fill the draw list has outside the kinds' own layers, and the one without anti-aliased fill.
struct FillFlags {
    ImDrawListFlags normal;
    ImDrawListFlags plain;
    ImDrawListFlags of(const TypeRegistration& row) const { return row.plainFillOn ? plain : normal; }
};

// Whether the layer shows whole; the underground and soil layers otherwise show only what is
// highlighted.
bool LayerShown(const DrawPass& pass) {
    if (pass.layer == DrawLayer::Underground) return pass.undergroundView;
    if (pass.layer == DrawLayer::Soil) return pass.soilShown;
    return true;
}

// One kind's part in the pass's layer: through its row's hook (a window's with the game state), or
// each entity's own render.
void DrawKind(TreeGameState& game, const DrawState& state, ImDrawList* drawList, const TypeRegistration& row,
              const DrawPass& pass) {
    if (row.windowHook != nullptr) {
        row.windowHook(game, drawList, pass);
    } else if (row.drawHook != nullptr) {
        row.drawHook(state, drawList, pass);
    } else if (LayerShown(pass)) {
        RenderAll(state, drawList, row.type);
    } else if (!state.highlightedEntities.empty()) {
        RenderHighlighted(state, drawList, row.type);
    }
}

// Every kind registered for the layer, in the layer's order, each with its own fill; the normal fill
// after.
void DrawLayerKinds(TreeGameState& game, const DrawState& state, ImDrawList* drawList, DrawPass pass,
                    DrawLayer layer, const FillFlags& fill, PartRecorder& parts) {
    pass.layer = layer;
    const bool farView = DrawnAsFarView(drawList);
    for (const TypeRegistration* row : RowsDrawnIn(layer)) {
        drawList->Flags = fill.of(*row);
        // Animals are drawn from meshes whose triangles meet edge to edge, their fringes overlapping into
        // one solid figure, which the far view's quads, each spreading its triangle's colour over its own
        // box, would thin out: they keep their triangles whole.
        const FarViewDrawing kindFarView(drawList, farView && !isAnimalType(row->type));
        DrawKind(game, state, drawList, *row, pass);
        parts.note(row->type, static_cast<int>(layer));
    }
    drawList->Flags = fill.normal;
}

// Whether the player holds a land plant that grows only where the soil has been fertilised.
bool HoldingPlantForFertilisedSoil(TreeGameState& state) {
    const EntityInfo* plant = SelectedSpecies(state);
    return plant != nullptr && NeedsFertilisedSoil(*plant) && !LivesOnlyUnderWater(*plant);
}

// The soil and what lives in it show while the player looks under the surface, for a moment after a
// dropping or a change to the ground, and while the player holds a plant that needs fertilised soil:
// the soil's colours then tell where it can go.
bool SoilLayerShown(TreeGameState& state, bool undergroundView) {
    if (state.inputDisabled) return false;
    if (undergroundView || HoldingPlantForFertilisedSoil(state)) return true;
    const float t = state.world.t;
    return !(t - state.lastPoopTime >= 4.0f && t - state.lastPlacementTime >= 2.0f);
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

void DrawEntityBounds(const DrawState& state, ImDrawList* drawList) {
    for (const EntityTypeRecord& record : state.world.entityTypeRecords()) {
        if (record.hasNoContainer || !record.begin || !record.end) continue;
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
            const Entity& e = *it;
            if (e.boundsMax.x == e.boundsMin.x && e.boundsMax.y == e.boundsMin.y) continue;
            drawList->AddRect(ToImVec2(WorldToScreen(state, e.boundsMin)),
                              ToImVec2(WorldToScreen(state, e.boundsMax)), 0xFF0000FF, 0.0f, 0, 1.0f);
        }
    }
}

// An animal at work below the surface in view (a vole in its shaft, a badger in its den) shows what it
// digs through: the roots, the mycelium and the soil.
bool AnimalAtWorkBelowInView(TreeGameState& state) {
    for (const TypeRegistration* row : RowsWorkingUnderground()) {
        const EntityTypeRecord& record = state.entityTypeRecord(row->type);
        if (record.hasNoContainer || !record.begin || !record.end) continue;
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
            const Entity& e = *it;
            if (row->worksUnderground(e) && state.isRectOnScreen(e.boundsMin, e.boundsMax)) return true;
        }
    }
    return false;
}

} // namespace

bool UndergroundViewOn(TreeGameState& state) {
    if (state.inputDisabled) return false;
    return state.pointerBelowGround || AnimalAtWorkBelowInView(state) || OpenPopupShowsUnderground(state);
}

void SetOverlayBlendMode(const ImDrawList*, const ImDrawCmd*) {
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

void ClearFrameToColor(const ImDrawList*, const ImDrawCmd* command) {
    const auto color = static_cast<ImU32>(reinterpret_cast<uintptr_t>(command->UserCallbackData));
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(color);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.x, c.y, c.z, c.w);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
}

void ClearFrameBelowToColor(const ImDrawList*, const ImDrawCmd* command) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program == 0) return;
    float projection[16] = {};
    glGetUniformfv(static_cast<GLuint>(program),
                   glGetUniformLocation(static_cast<GLuint>(program), "ProjMtx"), projection);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The projection takes the display's top edge to 1 and its bottom edge to -1; the viewport spreads
    // that over its rows, counted from its bottom.
    const float edge = projection[5] * command->ClipRect.y + projection[13];
    const long rows = std::lround(0.5f * (edge + 1.0f) * static_cast<float>(viewport[3]));
    if (!(rows > 0)) return;
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(
        static_cast<ImU32>(reinterpret_cast<uintptr_t>(command->UserCallbackData)));
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0], viewport[1], viewport[2], static_cast<GLsizei>(std::min<long>(rows, viewport[3])));
    glClearColor(c.x, c.y, c.z, c.w);
    glClear(GL_COLOR_BUFFER_BIT);
}

void TreeGameRenderer::render(TreeGameState& state) {
    if (!error.empty()) return;
    UpdateSeasonColors(state);
    // Taken after the season colours: everything drawn this frame reads the same values.
    DrawState draw = state.drawState();
    if (_simplifyTinyShapes && state.world.perceivedCameraScale < kTinyShapesBelowZoom)
        draw.view.tinyShapeExtent = kTinyShapeExtent;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const FillFlags fill{dl->Flags, dl->Flags & ~ImDrawListFlags_AntiAliasedFill};
    DrawPass pass;
    pass.undergroundView = UndergroundViewOn(state);
    pass.soilShown = SoilLayerShown(state, pass.undergroundView);
    PartRecorder parts(_drawnParts, dl);
    const auto layers = [&](DrawLayer first, DrawLayer last) {
        for (int layer = static_cast<int>(first); layer <= static_cast<int>(last); ++layer)
            DrawLayerKinds(state, draw, dl, pass, static_cast<DrawLayer>(layer), fill, parts);
    };
    // Additive light: fire, lightning and the storm's glow.
    auto glow = [&](bool plainLayer, auto&& draw) {
        dl->AddCallback(SetOverlayBlendMode, this);
        if (plainLayer) dl->Flags = fill.plain;
        draw();
        dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
        dl->Flags = fill.normal;
    };

    {
        // Zoomed far out, the world's shapes and strokes of a pixel or two are written with fewer
        // triangles (DrawListFarView.h). The light, the marks over the world and the pointer are drawn
        // as at every zoom: the glow's blend adds a colour whatever its alpha.
        const FarViewDrawing farView(dl, draw.view.tinyShapeExtent > 0.0f);

        // ----- Behind the world's kinds
        DrawSky(draw, dl);
        DrawBackground(draw, dl);
        parts.note(EntityType::None, -1);

        // ----- The kinds, back to front: weather, water, trees, the ground and what lives in and on it
        layers(DrawLayer::Weather, DrawLayer::Foreground);
    }

    // ----- Fire and light: each glowing kind in its own blend section while it has entities
    pass.layer = DrawLayer::Glow;
    for (const TypeRegistration* row : RowsDrawnIn(DrawLayer::Glow)) {
        if (HasEntities(draw, *row)) glow(row->plainFillOn, [&] { DrawKind(state, draw, dl, *row, pass); });
        parts.note(row->type, static_cast<int>(DrawLayer::Glow));
    }
    if (state.world.stormEndT != -1.0f) glow(true, [&] { DrawStormLight(draw, dl); });
    DrawPlacementPointer(draw, dl);
    parts.note(EntityType::None, static_cast<int>(DrawLayer::Glow));

    // ----- Over the world: the locked chunks, the date and the points, the floating messages, the texts
    // rising over the world, the hints and the altitude guide, then the popups and the warning circles.
    DrawReadoutsUnderMessages(state, dl);
    RunOverlayCallbacks(state);
    parts.note(EntityType::None, static_cast<int>(DrawLayer::OverWorld));
    layers(DrawLayer::OverWorld, DrawLayer::OverWorld);
    DrawWorldGuides(state, dl);
    parts.note(EntityType::None, static_cast<int>(DrawLayer::Popups));
    layers(DrawLayer::Popups, DrawLayer::Popups);

    if (AltHeld() && KeyPressedOrRepeated(Key::B)) _showBounds = !_showBounds;
    if (_showBounds) DrawEntityBounds(draw, dl);
    parts.note(EntityType::None, kDrawLayerCount);
}

} // namespace Process
