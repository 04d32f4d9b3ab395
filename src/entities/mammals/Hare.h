#pragma once
// The hare: a small hopper without a walk animator. All hares share the one cached hare mesh; each keeps
// only its own pose (the posed joints' positions) and writes it into the shared mesh before posing or
// drawing it. A hop is the mesh's key-frame animation: the hare advances by its root joint's travel.
// It turns at its kind's habitat edges and at steep steps, swims across water, eats at tufts of tall
// grass, jumps and drops a dropping when clicked, and is prey: a bird of prey carries it (`setHunter`),
// a walking hunter reads its `speed` to lead it.
#include "base/MathTypes.h"
#include "model/Entity.h"
#include "parameters/PathNearX.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Process {

class EntityVectorV2;
class Mesh;
struct TreeGameState;

class Hare : public Entity {
  public:
    enum class State : int32_t { Eat = 0, WalkForwards = 1, Captured = 2 };

    static constexpr const char* kMeshFile = "hare.json";
    // The hop and the swim are this fast in the eyes of a hunter leading its prey.
    static constexpr float kSpeed = 145.0f;

    State state = State::WalkForwards;
    vec2 targetTallGrassPosition{0.0f, 0.0f}; // saved only
    float lastStateSwitchTime = 0.0f;         // start of the state or of the hop animation
    float eatDuration = 3.0f;
    float animationOffset = 0.0f; // saved only
    int32_t lastFrameNumber = 0;  // hop frame of the previous step
    float scale = 0.2f;
    int32_t eatCount = 0;   // saved only
    bool hasWalked = false; // hopped on land since its last meal
    bool isJumping = false; // saved only
    vec2 groundPosition{0.0f, 0.0f};
    vec2 jumpOffset{0.0f, 0.0f}; // y < 0 in the air
    float velocityY = 0.0f;
    // One position per joint of the shared mesh. Lags behind while the last step's posing waits (see
    // below): readers go through posedJoints().
    std::vector<vec2> pose;
    float lastDirectionSwitchT = 0.0f;
    float timeUntilNextAutoPoop = 0.0f;
    bool isUnderwater = false;
    bool wasOnSteepSegment = false;
    // Put down in the air: it does not advance until it lands.
    bool waitUntilLandingBeforeJumping = false;
    EntityType captorEntityType = EntityType::None;
    uint64_t captorEntityId = 0;

    // The kind's spawn: near the middle of the view when bought (`nearCamera`), else in the walkable
    // stretch around another hare. The point and the offset are not used.
    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);

    void update(TreeGameState& state) override;
    // The step's pass over every hare: the shared mesh is looked up once for all of them.
    static void updateContainer(TreeGameState& state, EntityVectorV2& hares);
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Dropped by the player or let go by a captor: it falls straight down and hops on once it lands.
    void setPosition(TreeGameState& state, const vec2& point) override;
    void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) override;
    bool canBeHunted(TreeGameState& state) override;
    // The copy a save keeps, posed here on the main thread: the saving thread must not touch the
    // shared mesh that the step and the drawing pose.
    Hare savedCopy(TreeGameState& state) const;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // One dropping behind the hare: the player's at the click point, else its own.
    void poop(TreeGameState& state, const vec2* clickPoint);
    // After reading: a saved pose that does not fit the shared mesh is refused (logged) for the rest pose.
    void loadPose(TreeGameState& state);
    // The hare's pose as its last step left it, posed now if it still waits; `mesh` is the shared mesh.
    const std::vector<vec2>& posedJoints(Mesh& mesh);

  private:
    // How the pose waits to be played: a step reads only the root of it, and most steps' poses are
    // never seen, so the rest of the pose is played when something reads it (drawing, the record).
    enum class Posing : int32_t { None, KeyFrames, Whole };

    // The update, posing `mesh`, the shared hare mesh.
    void step(TreeGameState& state, Mesh& mesh);
    // Notes that the pose is to be played by `posing` of `animation` at `time` on top of the pose as it
    // stands, playing what already waits first unless the new posing sets every joint the old one does.
    void poseLater(Mesh& mesh, Posing posing, int32_t animation, float time);
    // The root as the waiting posing leaves it; none or key frames wait (a whole posing is played first).
    vec2 posedRoot(const Mesh& mesh) const;

    // Not saved: the record holds the posed joints.
    Posing posing = Posing::None;
    int32_t posingAnimation = 0;
    float posingTime = 0.0f;
    // The root the waiting hop leaves, kept from the step that noted it (which read it) while
    // `posingRootKept`.
    bool posingRootKept = false;
    vec2 posingRoot{0.0f};
    // The ground's segments its hops search near, hop after hop; not saved.
    KeptSegmentsNearX groundSegments;
};

const char* HareStateToString(Hare::State state);
Hare::State HareStateFromString(std::string_view name);

// The rest pose of the shared mesh: one position per joint.
std::vector<vec2> HareRestPose(const Mesh& mesh);

// After a world is read: a hare held by a captor that no longer lives, or by a kind that cannot carry
// it, is let go where it is.
void CheckHaresAfterLoading(TreeGameState& state);

} // namespace Process
