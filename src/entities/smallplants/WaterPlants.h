#pragma once
// The plants of the ponds: green algae, pond weed, reed and the water lily. Each belongs to the water
// body that holds its foot and keeps that body's id; it removes itself once no body holds it. Each
// grows from nothing to its full height in every season; the algae, the pond weed and the lily follow
// the depth of their water. Reed and lily grow a top once full grown (a seed head; a pad with a white
// flower, where the lily offers a flower head to the nectar eaters). Winter only changes their colours.
#include "container/ContainerMark.h"
#include "entities/smallplants/FlowerHeadLink.h"
#include "model/Entity.h"

#include <cstdint>

namespace Process {

class EntityVectorV2;
class GameWorld;
struct TreeGameState;
class WaterBody;

// What the four kinds share.
class WaterPlant : public Entity {
  public:
    vec2 up{0.0f, -1.0f}; // lean of the stem; drawn by the algae only
    float size = 0.0f;    // height above the foot
    float maxSize = 0.0f;
    float colorMixFactor = 0.0f;  // where the colour lists are read
    float noiseOffset = 0.0f;     // phase of the sway
    float maxWinterAmount = 0.0f; // drawn at spawn and saved; nothing reads it
    float sizePerSecond = 0.0f;
    float maxSizeNoiseOffset = 0.0f; // input of the depth limit's noise (algae and pond weed)
    uint64_t waterBodyId = 0;
    // Never saved: the depth limit's noise with the offset it was worked out for (the offset never
    // changes once drawn or read).
    bool _depthNoiseKnown = false;
    float _depthNoiseFor = 0.0f;
    float _depthNoise = 0.0f;
    // Never saved: where its water body stood in the bodies' container when last found.
    int32_t _waterBodyHint = -1;
};

class GreenAlgae : public WaterPlant {
  public:
    void update(TreeGameState& state) override;
    // The step's pass over every plant of the kind: the same as each one's update.
    static void updateContainer(TreeGameState& state, EntityVectorV2& plants);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

class PondWeed : public WaterPlant {
  public:
    void update(TreeGameState& state) override;
    // The step's pass over every plant of the kind: the same as each one's update.
    static void updateContainer(TreeGameState& state, EntityVectorV2& plants);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// A water plant of noise-length segments with one leaf each, on alternating sides, and a top.
class SegmentedWaterPlant : public WaterPlant {
  public:
    float segmentHeightNoiseOffset = 0.0f; // drawn at spawn and saved; nothing reads it
    bool startWithLeafRight = false;       // side of the lowest leaf
    float topSize = 0.0f;                  // growth of the top, 0 to 1, once full grown
};

class Reed : public SegmentedWaterPlant {
  public:
    void update(TreeGameState& state) override;
    // The step's pass over every plant of the kind: the same as each one's update.
    static void updateContainer(TreeGameState& state, EntityVectorV2& plants);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

class WaterLily : public SegmentedWaterPlant {
  public:
    float lilySizeFactor = 0.0f; // size of pad and flower
    uint64_t flowerHeadId = 0;
    FlowerHeadLink flowerHeadLink; // where the head stood and was put last; never saved
    // The heads' container as it stood when the head was last found or added there (never saved):
    // while it has lost no head since, the head is still there.
    ContainerMark _headFoundIn;

    void update(TreeGameState& state) override;
    // The step's pass over every plant of the kind: the same as each one's update.
    static void updateContainer(TreeGameState& state, EntityVectorV2& plants);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Whether the body holds the point: strictly between its shores and strictly below its surface.
bool WaterBodyContains(const WaterBody& body, vec2 point);
// The id of the first water body in container order that holds the point; 0 when none does.
uint64_t FirstWaterBodyHolding(GameWorld& world, vec2 point);
// What lives in one water body finds it again every step: the body with the id, or, once that body is
// gone, the first that holds the point, whose id `id` then takes (0 when none does). Null when none.
WaterBody* OwnOrHoldingWaterBody(GameWorld& world, uint64_t& id, vec2 point);
// The same, trying first the index in `hint` (kept by the caller, never saved) and refreshing it.
WaterBody* OwnOrHoldingWaterBody(GameWorld& world, uint64_t& id, int32_t& hint, vec2 point);

// Up to five algae in a row centred on the point, each on the bed of the water body that holds the
// point; false when no body holds it or not one alga could be placed (so nothing is paid).
bool SpawnGreenAlgae(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);
// One plant at the point on the bed of the water body that holds it; false when none does.
bool SpawnPondWeed(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);
bool SpawnReed(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);
bool SpawnWaterLily(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
