#pragma once
// Ponds and lakes: a level water surface between a west and an east shore point on the ground,
// filling the profile below it. The terrain of worlds with a water level makes them at y = 0 as
// the ground grows; the player's water tool and storms add more.
#include "model/Entity.h"

namespace Process {

class TreeGameState;
class Ground;
struct DrawPass;

class WaterBody : public Entity {
  public:
    // A basin holding less than this (world units squared) is not a lake.
    static constexpr float kMinVolume = 2000.0f;
    // Ground may rise this far above the surface inside the span before the basin is unusable.
    static constexpr float kMaxRiseAboveSurface = 1.0f;

    bool isInvalid = false;
    vec2 positionWest{0.0f};
    vec2 positionEast{0.0f};
    float surfaceY = 0.0f;
    int32_t cost = 0;
    float depth = 0.0f;
    float width = 0.0f;
    float volume = 0.0f;

    // Recomputes depth, volume, cost, bounds and width from the shores and the surface. It only ever
    // sets isInvalid; callers start from a cleared flag.
    void measure(const TreeGameState& state);
    int32_t volumeCost(const TreeGameState& state) const;

    bool containsX(float x) const { return positionWest.x <= x && x <= positionEast.x; }
    // Both shores lie within this body's span.
    bool liesWithin(const WaterBody& other) const {
        return other.positionWest.x <= positionWest.x && positionEast.x <= other.positionEast.x;
    }

    // The eraser's press on the water under the surface (outside the campaign): asks to remove this
    // body; with testOnly only answers whether it would (WaterBodyTool.cpp).
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // The body as a rectangle from its west shore down past its depth, in the water colour; opaque
    // for the pass behind everything that stands in the water.
    void draw(const DrawState& state, ImDrawList* drawList, bool opaque) const;

    bool operator==(const WaterBody& other) const;
};

// The first body in container order whose span holds x (both shores included), or null.
const WaterBody* WaterBodyAtX(const TreeGameState& state, float x);

// The one preview of the water tool (the last element of the preview container).
WaterBody& WaterBodyPreview(TreeGameState& state);

// Rebuilds the preview from a west-shore point: the other shore is the ground met going the other way
// across the valley, the surface halfway between the shores' heights. A shape that holds too little
// water, crosses a ridge, reaches beyond the unlocked world or lies inside an existing body is
// invalid. Water already standing inside the new span is not paid twice; the price is at least 10.
// Returns whether the preview is valid (WaterBodyTool.cpp).
bool UpdateWaterBodyPreview(const Ground& ground, TreeGameState& state, vec2 shorePoint);

// Turns the preview into a water body, paying its price unless `free`. Nothing happens for an
// invalid preview or one the player cannot afford. Bodies inside the new one go; trees under it
// drown, land plants, bracket fungi and lichens under it go, and branches reaching into it break off.
void CreateWaterBodyFromPreview(TreeGameState& state, bool free);

// The water's two parts in the frame: its back behind the plants, its front before the ground.
void DrawWaterBodies(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
// The water tool's preview of the pond under the pointer.
void DrawWaterBodyPreview(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

// Adds a water body later, after the water bodies' pending deletions: for code that walks the
// water-body container and must not change it underneath itself.
void QueueWaterBody(TreeGameState& state, const WaterBody& body);

// Makes the lakes that the water level y = 0 forms in the ground between fromX and toX: every
// stretch where the profile dips below zero and comes back up, unless a body is already there.
// The work is one sweep over the profile's sampled points plus one measurement per lake found.
void CreateWaterLevelLakes(TreeGameState& state, float fromX, float toX);

// The storm's random lakes: where to look, how deep and how wide.
struct LakeSpawnSettings {
    float chance = 0.01f;
    float minX = -1.0f;
    float maxX = -1.0f;
    vec2 depthRange{30.0f, 150.0f};
    float maxWidth = 1000.0f;
};
// The settings of a storm step: the unlocked world, chance 0.01.
LakeSpawnSettings StormLakeSettings(const TreeGameState& state);
// During a storm: with the chance once per chunk of the span, a lake fills one valley bottom of the
// ground that holds no water yet (every such valley when the chance is 1). Free (WaterBodyTool.cpp).
void SpawnStormLakes(TreeGameState& state, const LakeSpawnSettings& settings);

} // namespace Process
