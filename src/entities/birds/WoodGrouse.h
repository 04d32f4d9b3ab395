#pragma once
// The wood grouse: a ground bird that walks its stretch of the forest floor back and forth on its own
// copy of the grouse mesh, floats across ponds with its feet under the surface, turns at its kind's
// habitat edges and at steep steps, and lays eggs: one for each click on it and a few a year by itself.
// An egg is thrown out behind the bird, falls until it rests on the ground and rots away at its
// maximum age unless an egg eater takes it first; every eater enriches the soil under it
// (`Egg::fertilizeGround`).
#include "animation/Mesh.h"
#include "model/Entity.h"
#include "parameters/PathCursor.h"
#include "parameters/PathEdge.h"

#include <optional>

namespace Process {

struct TreeGameState;

class WoodGrouse : public Entity {
  public:
    static constexpr const char* kMeshFile = "wood_grouse.json";

    Mesh mesh;          // scaled and mirrored to the facing; posed as posedMesh() says
    float scale = 1.0f; // the mesh's scale, drawn at spawn
    float lastFoodSeekTime = 0.0f;
    float lastDirectionSwitchT = 0.0f;
    float timeUntilNextAutoPoop = 0.0f; // count-down to the next egg of its own
    float animationOffset = 0.0f;       // phase of the walk, so birds side by side do not step together
    bool isSwimming = false;
    float rotation = 0.0f; // tilt towards the slope, eased
    bool wasOnSteepSegment = false;
    PathCursor groundCursor; // where its last read of the ground landed; not saved
    KeptPathEdge groundEdge; // the edge of the ground its last read landed on; not saved
    // The edge its look ahead along the ground landed on, with the direction read there; not saved.
    KeptPathDirection groundAhead;

    // Near the view when bought from the animal list, else where another grouse can walk to. The point
    // and the size are not used.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);
    static vec2 spawnRange(TreeGameState& state, int skip);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    // Put down by the move tool: on the ground at the point's x; it keeps its way and speed.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // One egg, thrown out behind the body; the player's when a click point is given. False, with no
    // egg and no points, when the mesh lacks the joints the egg is placed from.
    bool layEgg(TreeGameState& state, std::optional<vec2> clickPoint);

    // The own copy of the kind's mesh at the bird's scale, facing east (its way at spawn).
    void dressMesh(TreeGameState& state);
    // Notes the pose at the walk's time on the bird's feet, tilted, as the bird stands now: the mesh is
    // posed from that when something reads it (posedMesh).
    void pose(float t);
    // The mesh as the last pose noted it. Each pose starts from the rest joints, so only the last one
    // noted is ever made, when something reads the mesh (drawing, a click, an egg, the record): most
    // steps' poses are never seen.
    Mesh& posedMesh();

  private:
    // What a pose is made from: the walk's time and phase, and where and how the bird stands.
    struct PoseInputs {
        float t = 0.0f;
        float animationOffset = 0.0f;
        float directionX = 1.0f;
        float rotation = 0.0f;
        vec2 position{0.0f, 0.0f};
    };
    // Whether the mesh still waits for the pose of `poseInputs`. Not saved: the record holds the posed
    // mesh.
    bool posePending = false;
    PoseInputs poseInputs;
};

class Egg : public Entity {
  public:
    float age = 0.0f;
    float rotation = 0.0f;
    vec2 size{0.0f, 0.0f}; // full width and height once grown in
    float colorMixFactor = 0.0f;
    vec2 velocity{0.0f, 0.0f};
    float rotationSpeed = 0.0f;
    bool hasLanded = false;
    float basePoints = 1.0f; // what it is worth to an eater, before the eater's own factor
    EntityType animalType = EntityType::None;

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Every egg eater calls this right after its own mark of the egg for deletion was new: the soil
    // around the egg gains the layer as one more kind of fertiliser.
    static void fertilizeGround(const Egg& egg, TreeGameState& state);

    // Every egg eater's meal (the snake, the hedgehog, the marten, the badger): each landed egg whose
    // bounds overlap the eater's strictly is marked for deletion, and each new mark enriches the soil and
    // pays `eater` the egg's points times `pointsMultiplier` (doubled with the eggs' evolution), shown
    // at the egg. An egg someone marked before earns nothing. Answers how many eggs this eater took.
    static int EatLandedEggs(TreeGameState& state, EntityType eater, vec2 boundsMin, vec2 boundsMax,
                             float pointsMultiplier);
};

} // namespace Process
