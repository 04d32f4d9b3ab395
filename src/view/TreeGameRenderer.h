#pragma once
// The world view: draws one frame of the world into the current GUI window's draw list, back to
// front: the sky and background, then the layers of DrawLayer in order (weather, water, trees, plants,
// animals, ground, soil, grass, fire and light, then the marks over the world). Which kinds a layer
// draws, in which order and how, are facts of their registration rows; adding a kind never edits the
// renderer. It takes the frame's drawing state (view/DrawState.h) once and hands that to every kind's
// drawing; only the info popups' boxes, which are windows, get the game state. The interface windows
// are built afterwards and lie on top.
#include "model/EntityType.h"
#include "widgets/ImGuiCompat.h"

#include <string>
#include <vector>

namespace Process {

struct TreeGameState;

// The perceived camera scale below which the world view draws shapes far below a pixel with fewer
// corners, and the size on screen, in pixels, of the shapes it does that for.
inline constexpr float kTinyShapesBelowZoom = 0.2f;
inline constexpr float kTinyShapeExtent = 2.0f;

// What one kind drew in one layer, or one of the renderer's own steps (type None, layer -1 before the
// kinds' layers, kDrawLayerCount after them): the draw list's indices and vertices from first to end.
// Kept only while asked for, to tell which kinds and layers a frame's triangles come from.
struct DrawnPart {
    EntityType type = EntityType::None;
    int layer = 0;
    int firstIndex = 0;
    int endIndex = 0;
    int firstVertex = 0;
    int endVertex = 0;
};

class TreeGameRenderer {
  public:
    // Set when the renderer could not be prepared; a renderer with an error draws nothing.
    std::string error;

    void render(TreeGameState& state);

    // Toggled by Alt+B: outlines every entity's bounds over the world.
    bool showEntityBounds() const { return _showBounds; }

    // Zoomed out below kTinyShapesBelowZoom, shapes far below a pixel are drawn with fewer corners
    // (ViewTransform::tinyShapeExtent); off, every shape is drawn whole at every zoom.
    void simplifyTinyShapes(bool on) { _simplifyTinyShapes = on; }

    // Each frame drawn while set appends its parts to the list (not cleared); null stops the record.
    void recordDrawnParts(std::vector<DrawnPart>* parts) { _drawnParts = parts; }

  private:
    bool _showBounds = false;
    bool _simplifyTinyShapes = true;
    std::vector<DrawnPart>* _drawnParts = nullptr;
};

// Whether the frame shows what lies under the ground (roots, mycelium, groundwater, the soil): while the
// pointer is below the surface, an animal at work below it is in view (a digging vole or badger) or an
// open popup explains something down there; never behind a menu.
bool UndergroundViewOn(TreeGameState& state);

// A draw-list callback: from here on the GUI back end blends additively (colour added as source +
// destination × (1 − source alpha)), for glow. The library's reset-render-state callback ends it.
void SetOverlayBlendMode(const ImDrawList* drawList, const ImDrawCmd* command);
// A draw-list callback: fills the whole frame with the packed colour its data holds, as an opaque
// rectangle over the whole frame would, for a fraction of the driver's work.
void ClearFrameToColor(const ImDrawList* drawList, const ImDrawCmd* command);
// A draw-list callback: fills the frame's rows from its command's clip rectangle's top edge down, the
// whole width of the frame, with the packed colour its data holds, as an opaque fill over them would,
// for a fraction of the driver's work. The top edge is placed on the framebuffer as the back end's
// projection places the display's points there, to the nearest row.
void ClearFrameBelowToColor(const ImDrawList* drawList, const ImDrawCmd* command);

} // namespace Process
