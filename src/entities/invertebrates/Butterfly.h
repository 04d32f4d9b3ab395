#pragma once
// The butterfly: it flutters around a resting point on a damped, noisy course, and after a while picks
// the free flower head of its habitat nearest to it, hovers 200 above it, claims it once it is free,
// settles on it and earns the nectar points (the flower's multiplier and the nectar evolution raise
// them) when it came to rest close enough; then it frees the head and rests somewhere new. It is gone in
// winter and comes back, placed anew above a flower, each spring at a moment of its own. The world view
// draws every butterfly from the one cached mesh "butterfly.json", wings beating, in its own colour of
// the kind's gradient.
#include "entities/invertebrates/FlyingInsect.h"
#include "model/Entity.h"

#include <cstdint>
#include <string_view>

namespace Process {

class Mesh;
struct DrawPass;
struct DrawState;
struct TreeGameState;
struct ButterflyPass;
class EntityVectorV2;

class Butterfly : public Entity {
  public:
    enum class State : int32_t {
        Idle = 0,
        FlyToFlower = 1,
        LandOnFlower = 2,
    };

    static constexpr const char* kMeshFile = "butterfly.json";
    // The mesh is drawn at this share of its size.
    static constexpr float kMeshFactor = 0.25f;
    // A new resting point lies this far above (a draw in [100, 400)) and to the side ([-300, 300)).
    static constexpr float kRestAboveMin = 100.0f;
    static constexpr float kRestAboveMax = 400.0f;
    static constexpr float kRestSide = 300.0f;
    // It waits this far above a flower for it to be free, and lands this far above its head.
    static constexpr float kHoverAboveFlower = 200.0f;
    static constexpr float kLandAboveFlower = 10.0f;
    // A landing pays only when it ends within this distance of the landing point.
    static constexpr float kLandedDistance = 10.0f;

    vec2 velocity{0.0f, 0.0f};
    State state = State::Idle;
    vec2 lastPosition{0.0f, 0.0f}; // position at the start of the step; its facing comes from it
    vec2 idlePosition{0.0f, 0.0f}; // the resting point Idle circles
    uint64_t targetFlowerHeadId = 0;
    float noiseOffsetX = 0.0f; // also picks its colour
    float noiseOffsetY = 0.0f;
    float lastStateSwitchTime = 0.0f;
    float idleDuration = 0.0f;
    float flyToFlowerDuration = 0.0f;
    float landOnFlowerDuration = 0.0f;
    float animationOffset = 0.0f;
    float minYearProgress = 0.0f; // year phase from which it comes out again
    float maxWinterAmount = 0.0f; // winter amount above which it is gone
    KeptGroundBound groundBound;  // shows when the ground cannot hold it down
    // Where its flower head stood in the heads' container when last found: tried first, and taken
    // only while it still holds the id. Not saved.
    int32_t headHint = -1;

    // A new butterfly above a flower of its habitat (near the view's centre when bought). Always true.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);
    // Places a new butterfly, or `existing` anew (every member back to its start first), above a flower
    // head of the habitat, or around the view's centre when there is none.
    static void create(TreeGameState& state, bool fromAnimalList, Butterfly* existing);

    // Only the eraser acts on it; an erased butterfly lets go of its flower.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    // The step's pass over every butterfly: the containers every step reads (the butterflies', the
    // flower heads' and the water bodies') are found once.
    static void updateContainer(TreeGameState& state, EntityVectorV2& butterflies);
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Draws it with `mesh`, which it poses (animation 0, the wing beat) for this butterfly.
    void draw(const DrawState& state, ImDrawList* drawList, Mesh& mesh) const;
    // The nearest free flower head of the habitat becomes its goal; none starts a new rest.
    void findFlowerHead(TreeGameState& state);

  private:
    uint64_t ownId(TreeGameState& state) const;
    // One step, with the containers the pass found.
    void step(TreeGameState& state, const ButterflyPass& pass);
    void flutter(TreeGameState& state, vec2 goal, float pull, float verticalPullShare);
    void land(TreeGameState& state, const ButterflyPass& pass);
    void letGoOfFlower(TreeGameState& state);
};

const char* ButterflyStateToString(Butterfly::State state);
Butterfly::State ButterflyStateFromString(std::string_view name);

// The world view's drawing of every butterfly, with the shared mesh.
void DrawButterflies(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
