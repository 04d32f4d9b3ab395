#pragma once
// The terrain of a world: the one entity that owns the ground profile, the burn state along it and
// the soil stretches. Almost every kind asks it where the surface is, how far a walker may go,
// whether the terrain is steep, how burnt it is and which soil lies at a point.
#include <optional>
#include <vector>

#include "entities/terrain/SoilRange.h"
#include "model/Entity.h"
#include "parameters/Path.h"

namespace Process {

class TreeGameState;
struct DrawPass;
struct EntityInfo;

// Where a press puts a kind placed like a plant: a point of the ground line and its arc length.
struct GroundPoint {
    vec2 point{0.0f};
    float distance = 0.0f;
    // The bed of a water body straight under a press into its water, not the ground point nearest it.
    bool underPress = false;
};

class Ground : public Entity {
  public:
    // A height step between neighbouring key frames from which the terrain counts as a cliff.
    static constexpr float kCliffHeight = 150.0f;
    // How deep the soil band shows under the surface (world units) while the player looks below the
    // ground.
    static constexpr float kSoilBandDepth = 60.0f;
    // How much burnt ground recovers each time the update sees a new year.
    static constexpr float kYearlyBurnRecovery = 0.02f;

    Path path;                       // the profile; key frames evenly spaced in x, west to east
    std::vector<float> burntAmounts; // one per key frame of path, 0 = unburnt
    std::vector<SoilRange> soil;     // sorted by end, no overlaps
    float noiseOffset = 0.0f;

    // ----- Terrain queries (const, no allocation)
    // floor((x - x0) / (x1 - x0)) from the first two key frames; 0 with fewer than two; not clamped.
    int keyFrameIndexAt(float x) const;
    // Whether the key frames around x differ in height by kCliffHeight or more.
    bool isSteepAt(float x) const;
    // Linear between the key frames around x; 0 outside the profile.
    float burntAmountAtPositionX(float x) const;
    // The water surface inside a water body, else the profile's height at x.
    float surfaceHeightAt(const TreeGameState& state, float x) const;
    // (minX, maxX) that a walker starting at x can reach: cliffs stop it unless both of their key
    // frames lie in water, and the unlocked world edges always stop it.
    vec2 walkableRangeAt(const TreeGameState& state, float x) const;
    // The level of the soil at arc length s (binary search); 0 beyond the last stretch.
    SoilNutrientLevel soilTypeAt(float s) const { return SoilTypeAt(soil, s); }

    void shiftSoilRanges(float delta, float from) { ShiftSoilRanges(soil, delta, from); }

    // ----- Entity operations
    // The player's press (or, with testOnly, the pointer's probe) with a kind or tool armed: places
    // the kind on the ground line at its price, erases what stands near it, edits the terrain or digs
    // a pond (GroundClick.cpp). True when the ground takes the press.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Whether a press at `point` with the kind `info` armed lies under the surface inside the soil band
    // yet farther from the ground line than a press reaches: there the ground places nothing, and the
    // press is refused with a reason rather than left to pan without a word.
    bool pressBelowReach(const TreeGameState& state, const EntityInfo& info, const vec2& point) const;
    // Where a press at `point` puts the kind `info` (one placed like a plant): the nearest point of the
    // ground line within a press's reach or, for a kind that lives only under water pressed into a water
    // body above its bed, the bed straight under the press (a lake's bed may lie below the view, and its
    // water is where the player aims). None when the press reaches neither. The pointer's depth line is
    // read there, so it tells what the placement's own check will find.
    std::optional<GroundPoint> placementPointFor(const TreeGameState& state, const EntityInfo& info,
                                                 const vec2& point) const;
    void update(TreeGameState& state) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// The soil record {"ranges": [...]}, written and read only inside the ground's record.
JSONValue SoilToJSON(const std::vector<SoilRange>& soil, JSONAllocator& allocator);
void SoilFromJSON(std::vector<SoilRange>& soil, const JSONValue& value);

// After a world is read: one burn amount per key frame of the profile, whatever the record held.
void FitGroundAfterLoading(TreeGameState& state);

// The ground's drawing in each of its layers (body, soil bands, face with edge and grass).
void DrawGround(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
