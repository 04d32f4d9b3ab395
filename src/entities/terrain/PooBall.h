#pragma once
// A dropping: a small soft ball an animal leaves behind. It is eleven mass points joined by springs (a
// centre and a ring of ten) that fall, squash onto the ground and settle. On landing it fertilises the
// soil around it with the kind of the animal that dropped it, lets a tree seed the animal had eaten
// take root there, and it goes half a game year later.
#include "model/Entity.h"

#include <cstdint>
#include <vector>

namespace Process {

class EntityVectorV2;
struct TreeGameState;

// One mass point of a dropping.
struct PooBallSpring {
    bool hasLanded = false; // touched the ground; it no longer moves
    vec2 position{0.0f, 0.0f};
    vec2 velocity{0.0f, 0.0f}; // displacement per simulation step
    vec2 nonDragVelocity{0.0f, 0.0f};
    std::vector<int32_t> neighbors;     // indices of the points it is joined to
    std::vector<float> targetDistances; // rest length of each joint, in the order of `neighbors`

    bool operator==(const PooBallSpring&) const = default;
};

class PooBall : public Entity {
  public:
    static constexpr int kPointCount = 11; // the centre, then the ring
    // The colour every browser's dropping has.
    static constexpr vec4 kDungColor{0.36862746f, 0.2901961f, 0.16078432f, 1.0f};

    bool hasLanded = false;
    float age = 0.0f;          // seconds since landing
    vec2 velocity{0.0f, 0.0f}; // the animal's push, felt until the ball lands
    float size = 0.0f;         // diameter
    bool comesFromClick = false;
    vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    EntityType animalType = EntityType::None;         // the kind that dropped it, which fertilises the soil
    float gravityForce = 0.0f;                        // grows while the ball falls
    EntityType seedTreeEntityType = EntityType::None; // a seed carried in it, None when none
    // A bound under the ground search's answers for every x from floorWest to floorEast (see
    // LeastClosestYNearXs), taken on the ground's cache with the stamp floorStamp (0: none). The points
    // in the air ask it while that cache is the one the searches read, instead of taking it again every
    // step. Not saved.
    uint64_t floorStamp = 0;
    float floorWest = 0.0f;
    float floorEast = 0.0f;
    float floorY = 0.0f;

    PooBall() = default;
    // A ball at the point with the animal's push; the ring's radii vary a little, drawn from the world's
    // generator. The animal sets `seedTreeEntityType` and `comesFromClick` afterwards.
    PooBall(vec2 point, vec2 push, float diameter, vec4 fill, EntityType animal, TreeGameState& state);

    void update(TreeGameState& state) override;
    // The step's pass over every ball, in the container's order: the same as each ball's update.
    static void updateContainer(TreeGameState& state, EntityVectorV2& balls);
    // The same pass with the balls that move taken four at a time, as on a processor without the
    // wider registers: it must give what updateContainer gives.
    static void updateContainerInFours(TreeGameState& state, EntityVectorV2& balls);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // The soil around the landing spot takes the level its fertilisers give (called while the ball is
    // fresh on the ground), and the first dropping a player sees explains itself once.
    void fertilizeSoil(TreeGameState& state);
    // Whether the points form the ring the update expects (a saved ball may not).
    bool hasSoundSprings() const;
    // The centre and the ring around `position`, every joint at its rest length; `radiusFactor` (one per
    // ring point, or empty for all 1) varies the ring.
    void buildSprings(const std::vector<float>& radiusFactors);

    // The points, the centre first. Only the ball's own functions and editSprings() change them, so the
    // ball knows whether their joints are still the ones buildSprings gives.
    const std::vector<PooBallSpring>& springs() const { return _springs; }
    // Moves every point by `offset`, which the ball's position has just moved by (the ground under a
    // lying ball moved): the shape goes along. The joints stay as they are.
    void carryPoints(vec2 offset);
    // The points, for a change from outside the ball's own functions: from then on the ball no longer
    // takes their joints for the built ones, and its step compares them every time, as for a saved ball
    // whose joints differ.
    std::vector<PooBallSpring>& editSprings() {
        _jointsBuilt = false;
        _pointsStamp = 0;
        return _springs;
    }

  private:
    friend struct PooBallPoints; // the step's and the record's way to the points (in PooBall.cpp)

    std::vector<PooBallSpring> _springs;
    // Every point has the joints buildSprings gives it, in its order, with a rest length for each:
    // found when the points are built or read, and dropped by editSprings(). Not saved.
    bool _jointsBuilt = false;
    // Taken anew, from a count the process shares, whenever the ball's own functions (the step's
    // included) change the points, and 0 from editSprings() on, through which they may change at any
    // time: the step's pass keeps a group of balls loaded from one step to the next while each ball
    // still has the stamp the pass's moves gave it. Not saved.
    uint64_t _pointsStamp = 0;
};

} // namespace Process
