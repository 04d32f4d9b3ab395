#pragma once
// The birds of prey, eagle and owl: one life, told apart by a table of rules. A bird cruises high over
// the forest, turns at the edges of its kind's flight range, and after a turn flies to a broad high
// branch and sits there (a quarter of a year at most). It dives on the nearest animal of its prey kinds
// when the player clicks it, and by itself while its kind's yearly allowance of hunts lasts; it seizes
// the prey within reach (paid for the capture), carries it to a perch and eats it there (paid the prey's
// price). A click on a bird that carries lets the prey go in mid-air.
//
// The prey protocol: at the capture the bird calls the prey's `setHunter` (a prey held by another hunter
// first tells that one to let go); while it carries, the bird moves the prey (position, bounds, facing)
// every step; it lets go through its own `releaseTarget`, which gives the prey its own position back
// through `setPosition`; eating removes the prey through its kind's record (deferred).
//
// The owl is prey of the eagle in turn: a captured owl hangs in its captor's talons (action `Captured`),
// still holding any prey of its own, until it is let go, eaten, or its captor is gone.
#include "animation/Mesh.h"
#include "entities/AnimalKitGroundBound.h"
#include "entities/birds/FlyingBird.h"
#include "model/Entity.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Process {

struct EntityInfo;
struct TreeGameState;
class BirdOfPrey;

// How one kind of bird of prey differs from the others.
struct BirdOfPreyRules {
    EntityType type = EntityType::None;
    const char* meshFile = "";
    float meshScale = 0.2f;
    BirdMeshNeeds meshNeeds;
    int32_t flightAnimation = 0; // the looped wing cycle, also the hanging pose of a captured bird
    int32_t perchAnimation = 0;
    bool perchAnimationPlays = false; // looped while sitting, or held at its first frame
    bool sitsOnPerchPoint = false;    // perched, its body sits on the branch's point, not at its position
    float cruiseHeight = 1000.0f;     // above the ground
    float speed = 300.0f;             // flying and diving, per second
    bool climbsOutOfWater = false;    // flying to a perch from inside a water body, it rises straight up
    float arrivalSpeed = 500.0f;      // a perch closer than this × dt is reached
    bool aimsAtPerch = false;         // its aim point follows the perch while it flies there
    std::span<const EntityType> prey; // in the order the dive scans them
    float fishDepth = -1.0f;          // a fish deeper than this is neither chosen nor followed; < 0: no rule
    float aimDown = 0.5f;             // the dive aims this share of the prey's height below its top
    bool divesFromGrip = false;       // steers its talons, not its body, at the aim
    int32_t gripJoint = 0;            // posed joint that holds the prey
    float captureSpeed = 600.0f;      // seizes a prey closer than this × dt to the talons
    float hang = 0.5f;                // a carried prey hangs this share of its height below its top
    std::span<const EntityType> turnsCarriedWalkers;
    int32_t perchedLastTriangle = -1; // drawn up to this triangle while sitting; < 0: every one
    // Rest joints that tell which way the mesh faces: the head or face, and the tail.
    int32_t frontJoint = -1;
    int32_t backJoint = -1;
    uint32_t hoverTint = 0x14FFFFFF;
    bool higherClickWhileCarryingHeavy = false; // carrying a deer or a seed-carrying squirrel
    EntityInfo& (*info)(TreeGameState& state) = nullptr;
    float (*capturePoints)(const TreeGameState& state) = nullptr;
    // The kind's own bookkeeping of a capture (statistics, achievements), before it is paid.
    void (*countCapture)(TreeGameState& state, EntityType preyType, Entity& prey) = nullptr;
};

class BirdOfPrey : public Entity {
  public:
    enum class Action : int32_t {
        None = 0,
        FlyUp = 1,
        Flying = 2,
        FlyingToBranch = 3,
        Sitting = 4,
        Diving = 5,
        Captured = 6, // an owl only
    };

    Mesh mesh;
    int32_t timesReachedHabitatEdge = 0;
    int32_t maxHabitatEdgeCount = 1;
    Action action = Action::Flying;
    Action previousAction = Action::None;
    float actionT = 0.0f;
    vec2 velocity{0.0f, 0.0f}; // kept in its record; nothing moves by it
    uint64_t targetTreeId = 0;
    EntityType targetTreeEntityType = EntityType::None;
    uint64_t targetBranchId = 0;
    float targetBranchOffset = 0.0f;
    float animationCycleOffset = 0.0f;
    float lastHuntT = 0.0f;
    bool hasCapturedTarget = false;
    uint64_t diveTargetEntityId = 0;
    EntityType diveTargetEntityType = EntityType::None;
    EntityType captorEntityType = EntityType::None; // the owl's captor
    uint64_t captorEntityId = 0;
    vec2 targetPosition{0.0f, 0.0f};
    KeptGroundBound groundBound; // shows when the ground cannot hold it down; not saved

    virtual const BirdOfPreyRules& rules() const = 0;

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Put down by the move tool or let go by a captor: it flies on from the point.
    void setPosition(TreeGameState& state, const vec2& point) override;
    void releaseTarget(TreeGameState& state, EntityType type, uint64_t id) override;

    // Whether it holds its dive target.
    bool isCarrying() const { return hasCapturedTarget && diveTargetEntityType != EntityType::None; }
    PerchRef perch() const {
        return PerchRef{targetTreeEntityType, targetTreeId, targetBranchId, targetBranchOffset};
    }
    // Whether its mesh has what its kind reads of it; a bird without is not drawn and holds its prey at
    // its own position.
    bool meshUsable() const;
    // The talons: the posed grip joint, or the bird's position with an unusable mesh.
    vec2 grip();
    // Its own id in its kind's container (0 outside it).
    uint64_t ownId(TreeGameState& state);

    // Sets up a bird its kind's spawn has just added: near the view when bought, else high in the kind's
    // flight range; facing either way, dressed, posed, its wing beat at a random phase.
    void placeNew(TreeGameState& state, bool fromAnimalList);
    // The kind's mesh afresh, facing the bird's way, posed; logged when the kind's file lacks what the
    // kind reads.
    void dressMesh(TreeGameState& state);
    // After its record was read: a saved mesh that lacks what the kind reads is dressed afresh.
    void afterReading(TreeGameState& state);

    // ----- The steps of its actions, public for the tests
    void fly(TreeGameState& state);
    void flyToBranch(TreeGameState& state);
    void sit(TreeGameState& state);
    void dive(TreeGameState& state);
    void hangFromCaptor(TreeGameState& state);
    // Turns the mesh to the bird's facing and notes what its pose is made of, as the bird flies or sits
    // now: the mesh is posed from that when something reads it (posedMesh).
    void pose(TreeGameState& state);
    // The mesh as the last pose noted it. Each pose starts from the rest joints, so only the last one
    // noted is ever made, when something reads the mesh (drawing, the talons, the record): most steps'
    // poses are never seen.
    Mesh& posedMesh();
    // Mirrors the mesh when it faces away from `directionX` (a captor or a save may have turned the bird).
    void alignFacing();
    void keepAboveFloor(TreeGameState& state);
    void carry(TreeGameState& state);

  protected:
    // What a pose is made from: the clock and the wing beat's phase, the facing, the place, and on a
    // perch the branch's sway.
    struct PoseInputs {
        float t = 0.0f;
        float animationCycleOffset = 0.0f;
        bool mirrored = false;
        bool sitting = false;
        vec2 position{0.0f, 0.0f};
        vec2 sway{0.0f, 0.0f};
    };
    // Whether the mesh still waits for the pose of `poseInputs`. Not saved: the record holds the posed
    // mesh.
    bool posePending = false;
    PoseInputs poseInputs;

    void eatCarriedPrey(TreeGameState& state);
    void capture(TreeGameState& state, Entity& prey);
    void endDive();
    void dropDiveTarget();
};

const char* BirdOfPreyActionToString(BirdOfPrey::Action action, bool withCaptured);
BirdOfPrey::Action BirdOfPreyActionFromString(std::string_view name, bool withCaptured);

// The perch candidates every bird of prey's search reuses (the search runs on the main thread only).
PerchCandidates& BirdOfPreyPerchBuffer();

// After a world is read: a prey reference that names no living prey of the kind is dropped (and the bird
// holds nothing); an owl whose captor is gone flies on.
void CheckBirdsOfPreyAfterLoading(TreeGameState& state, EntityType type);

} // namespace Process
