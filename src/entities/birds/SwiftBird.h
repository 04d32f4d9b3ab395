#pragma once
// The swift: a small dark bird always on the wing. It sweeps over the forest at one speed, steering by a
// flight angle that wanders with noise and relaxes towards the way it drifts across the world, keeps 200
// to 1000 above the ground or a pond, climbs away from cliffs and turns back at the edges of the
// unlocked world. Clicked, and by itself while its kind's yearly allowance of hunts lasts, it chases the
// nearest flying insect or spider for at most ten seconds and eats it on reaching it, for the prey's
// price and a bonus. Late in the year and in winter it flies out of the world and waits there, unseen
// and out of reach, until the season comes back. Drawn as its own copy of the swift mesh, pitched with
// its flight and flapping while it climbs or dives.
#include "animation/Mesh.h"
#include "model/Entity.h"
#include "model/EntityType.h"
#include "parameters/PathNearX.h"

#include <cstdint>
#include <string_view>

namespace Process {

struct DrawState;
struct TreeGameState;

class SwiftBird : public Entity {
  public:
    static constexpr const char* kMeshFile = "swift.json";
    // Its pose reads three animations: the lift, the pitch and the wing beat.
    static constexpr int32_t kMeshAnimations = 3;

    enum class State : int32_t {
        None = 0,
        FlyingAimlessly = 1,
        FlyingTowardsPrey = 2,
        OutsideForest = 3,
    };

    // A chase is given up after this many seconds of world time.
    static constexpr float kMaxChaseSeconds = 10.0f;
    // World units a second, always.
    static constexpr float kFlightSpeed = 700.0f;

    State currentState = State::None;
    State lastState = State::None;
    vec2 lastPosition{0.0f, 0.0f};
    vec2 targetPosition{0.0f, 0.0f}; // kept in the record only
    vec2 velocity{0.0f, 0.0f};       // the displacement of the last step
    vec2 acceleration{0.0f, 0.0f};   // the change of `velocity` per step, smoothed
    int32_t rootJointI = -1;
    float lastStateSwitchT = 0.0f;
    float lastDirectionSwitchT = 0.0f; // kept in the record only
    float maxWinterAmount = 0.0f;      // kept in the record only
    float idleHeightNoiseOffset = 0.0f;
    float speedXNoiseOffset = 0.0f;
    float speedYNoiseOffset = 0.0f;
    float nextDirectionSwitchT = 0.0f; // kept in the record only
    float speedTowardsTarget = 0.0f;   // kept in the record only
    float flapT = 0.0f;                // clock of the wing beat
    float nextHuntT = 0.0f;            // kept in the record only
    EntityType targetEntityType = EntityType::None;
    uint64_t targetEntityId = 0;
    vec2 targetAnchorPoint{0.5f, 0.5f}; // kept in the record only
    float scale = 1.0f;                 // kept in the record only
    Mesh mesh;
    bool hasTargetAngle = false;
    float targetAngle = 0.0f; // degrees
    float flyAngle = 0.0f;    // degrees: 0 is east, 90 down, -90 up
    float overallDirectionX = 1.0f;
    float rotationSpeedNoiseOffset = 0.0f;
    float angleDeltaNoiseOffset = 0.0f;
    float lastHuntT = 0.5f; // world time of the last hunt of its own

    // Sets one loose in the air near the view (bought) or anywhere in its kind's range. False, and no
    // swift, when the kind's mesh cannot be posed.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Starts a chase from the next step (a click or a hunt of its own); a swift already chasing keeps
    // its chase and its clock.
    void startChase();
    // Out of the world and not back until the season allows: neither drawn nor clickable.
    bool isAway() const { return currentState == State::OutsideForest; }
    // The mesh as the last step posed it. A step only notes what its pose is made of, and the mesh is
    // posed from that when something reads it (drawing, the record): most steps' poses are never seen.
    Mesh& posedMesh();

  private:
    // What a step poses the mesh from: its place, its pitch along the pitch animation, its lift, and
    // the wing beat's clock when it flaps.
    struct PoseInputs {
        vec2 position{0.0f, 0.0f};
        float along = 0.0f;
        float lift = 0.0f;
        float flapT = 0.0f;
        bool flaps = false;
    };

    void chase(TreeGameState& state, bool entered);
    void steer(TreeGameState& state, bool outOfSeason);
    void pose(float dt);

    // Whether the mesh still waits for the pose of `poseInputs`. Not saved: the record holds the posed
    // mesh.
    bool posePending = false;
    PoseInputs poseInputs;
    // The ground's segments its steering searches near, step after step; not saved.
    KeptSegmentsNearX floorSegments;
};

// After a load: a swift's prey must be a living insect or spider of the kinds it eats; any other
// reference is dropped (the chase then ends at its next step).
void CheckSwiftsAfterLoading(TreeGameState& state);

const char* SwiftBirdStateToString(SwiftBird::State state);
SwiftBird::State SwiftBirdStateFromString(std::string_view name);

} // namespace Process
