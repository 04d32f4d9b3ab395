#pragma once
// The part of the game state one frame's drawing reads: the world (its containers, clock, wind,
// camera, ground and random numbers), the parameters, the view, the season and weather amounts, the
// pointer and selection, and the drawing detail. The renderer builds one per frame from the game state
// (TreeGameState::drawState) and hands it to every kind's drawing, so drawing code includes this
// header, the world's and the parameters', not the whole game state.
//
// Members carry the game state's names, so a drawing reads `state.winterAmount` or
// `state.worldToScreen(p)` whichever it holds (view/ScreenMapping.h works with both). The values are
// copies taken when it is built; the world, parameters and texts are the game's own. Drawing that
// shows a fixed specimen (the pictures) draws from a copy with its own view and seasons.
#include "base/MathTypes.h"
#include "model/EntityType.h"
#include "model/PlacementTarget.h"
#include "view/RenderQuality.h"
#include "view/ViewMapping.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Process {

class GameWorld;
class Mesh;
class MeshCache;
struct GameParameters;
struct TreeGameState;
class Localization;
struct EntityInfo;
struct EntityTypeRecord;

// The entities drawn highlighted, by (type, id).
using HighlightSet = std::set<std::pair<EntityType, uint64_t>>;

struct DrawState {
    // Drawing may use the world's random numbers and caches, so the world stays writable.
    GameWorld& world;
    // The parameters build their species lists on first use, so they stay writable too.
    GameParameters& parameters;
    const Localization& localization;
    const HighlightSet& highlightedEntities;

    // ----- View
    ViewTransform view;
    vec2 viewSize{0.0f, 0.0f};
    float dpiScale = 1.0f;
    float uiScale = 1.0f;

    // ----- Clock, seasons and weather
    // Frame time in seconds since the start (not world time).
    float time = 0.0f;
    float rainAmount = 0.0f;
    float snowAmount = 0.0f;
    float winterAmount = 0.0f;
    float autumnAmount = 0.0f;
    float stormAmount = 0.0f;
    float springStart = 0.0f;
    float summerStart = 0.0f;
    float fallStart = 0.0f;
    float winterStart = 0.0f;
    float yearPhase = 0.0f;
    float windNoiseOffset = 0.0f;
    // The simulation step's length, for resting seeds counted up to this frame.
    float stepLength = 1.0f / 60.0f;
    // This frame's blended ground and background-tree colours (view/SeasonColors.h).
    std::array<vec4, 4> seasonColors{};

    // ----- Pointer and selection
    bool inputDisabled = false;
    bool pointerBelowGround = false;
    vec2 pointerWorldPosition{0.0f, 0.0f};
    EntityType hoveredType = EntityType::None;
    uint64_t hoveredId = 0;
    EntityType selectedType = EntityType::None;
    uint64_t selectedId = 0;
    // The entity the move tool carries (drawn at the pointer until it is put down); None when none.
    EntityType movingEntityType = EntityType::None;
    uint64_t movingEntityId = 0;
    PlacementTarget placementTarget;
    bool waterBodyCreationPending = false;
    // World times of the last droppings or egg and of the player's last placement.
    float lastPoopTime = -1000.0f;
    float lastPlacementTime = -1000.0f;
    // The kind the player holds to place, and the tool; None when nothing is held.
    EntityType heldSpecies = EntityType::None;
    EntityType heldTool = EntityType::None;

    // ----- The player's drawing choices
    struct Settings {
        RenderQuality renderQuality = RenderQuality::QualityHigh;
        // Balance-point texts and warning circles are not shown.
        bool disableBPAndWarningPopups = false;
    } settings;

    // The game's meshes, read on first use: kinds drawn in the rest pose of their kind's mesh share it.
    MeshCache& meshCache;

    // The game state's values now (TreeGameState.cpp). Not explicit: tests and tools that hold the
    // game state hand it to a drawing directly, and it converts as the renderer's once-a-frame copy
    // does.
    DrawState(TreeGameState& state); // NOLINT(google-explicit-constructor)

    // The mesh of "meshes/" + fileName at the scale, from the game's cache (an empty mesh when it cannot
    // be read, which draws nothing).
    Mesh& loadMesh(const std::string& fileName, float scale) const;

    // The current world's record and description of a type value (no range check).
    EntityTypeRecord& entityTypeRecord(EntityType type) const;
    EntityInfo* entityInfo(EntityType type) const;
    // The unlocked world span in world x.
    float unlockedWorldWest() const;
    float unlockedWorldEast() const;

    // The species being placed or the tool in use is of this type.
    bool isEntityTypeSelected(EntityType type) const {
        return type != EntityType::None && (heldSpecies == type || heldTool == type);
    }
    bool isEraserSelected() const { return heldTool == EntityType::Eraser; }
    bool isFireToolSelected() const { return heldTool == EntityType::Fire; }
    bool isWaterBodyToolSelected() const { return heldTool == EntityType::WaterBody; }
    bool isGroundToolSelected() const {
        return heldTool == EntityType::RaiseGround || heldTool == EntityType::LowerGround;
    }

    // ----- View mapping and visibility, as the game state's
    ViewTransform viewTransform() const { return view; }
    vec2 worldToScreen(const vec2& worldPoint) const { return WorldToScreen(view, worldPoint); }
    vec2 screenToWorld(const vec2& screenPoint) const { return ScreenToWorld(view, screenPoint); }
    bool isRectOnScreen(const vec2& minCorner, const vec2& maxCorner) const {
        return IsRectOnScreen(view, minCorner, maxCorner);
    }
    bool isBoxOnScreen(const vec2& minCorner, const vec2& maxCorner, float margin) const {
        return IsBoxOnScreen(view, minCorner, maxCorner, margin);
    }
    bool anyPointOnScreen(const std::vector<vec2>& points) const { return AnyPointOnScreen(view, points); }
};

} // namespace Process
