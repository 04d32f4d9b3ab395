#pragma once
// The adder: a snake that slithers over the ground (its looped slither animation pushes it on by the
// forward reach of one of its joints), swims at the surface of ponds, turns at its kind's habitat edges
// and at steep steps, strikes at frogs, voles and newts ahead of it, and eats the landed eggs it crosses.
// A newt that still has its tail escapes with the loss of it. A click makes it strike; strikes of its
// own come within its kind's yearly allowance. Drawn in screen space from its unmirrored mesh, turned
// and tilted about one joint.
#include "animation/Mesh.h"
#include "model/Entity.h"

#include <array>
#include <string_view>

namespace Process {

struct DrawPass;
struct TreeGameState;

class Snake : public Entity {
  public:
    enum class State : int32_t { WalkForwards = 0, Attacking = 1 };
    static constexpr const char* kMeshFile = "snake.json";
    // The kinds it strikes at, in the order it looks for them.
    static constexpr std::array<EntityType, 3> kPreyTypes{EntityType::Frog, EntityType::Vole,
                                                          EntityType::Salamander};

    State state = State::WalkForwards;
    bool isUnderwater = false;
    float lastStateSwitchT = 0.0f; // it last entered or left water: the swim's clock starts here
    float nextSlitherT = 0.0f;     // the current slither or strike cycle runs from here
    float jumpAnimationStartOffsetT = 0.0f;
    float lastDirectionSwitchT = 0.0f;
    Mesh mesh; // unscaled and unmirrored: the drawing turns it
    float lastFrameNumber = 0.0f;
    float scale = 1.0f;
    float velocityY = 0.0f;
    float lastHuntT = 0.0f;
    vec2 capturePosition{0.0f, 0.0f};
    bool wasOnSteepSegment = false;
    float rotation = 0.0f;
    bool hasBeenBlockedByPrey = false; // this strike met a newt that dropped its tail
    bool hasAte = false;               // this strike took a prey
    float tongueNoiseOffset = 0.0f;
    float lastEggHuntT = 0.0f;

    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);
    static vec2 spawnRange(TreeGameState& state, int skip);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Whether a strike now would find prey ahead (within 130).
    bool hasPreyInRange(TreeGameState& state) const;
    void startStrike(TreeGameState& state);
    // The mesh as the last step left it. A step poses only the joints its stride is read from and notes
    // the animation and its time; the rest of the mesh is posed when something reads it (drawing, the
    // record): most steps' poses are never seen.
    Mesh& posedMesh();

  private:
    bool isAhead(const Entity& prey) const;
    void strike(TreeGameState& state);
    void eatEggs(TreeGameState& state);
    // Plays `animation` at `time` up to the stride's joint and notes it for posedMesh(); the frame.
    float animate(int32_t animation, float time);

    // Whether the mesh still waits for the rest of the pose of `poseAnimation` at `poseTime`. Not
    // saved: the record holds the posed mesh.
    bool posePending = false;
    int32_t poseAnimation = 0;
    float poseTime = 0.0f;
};

// A swimming snake is drawn under the water's front, the others with the ground walkers.
void DrawSnakes(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

const char* SnakeStateToString(Snake::State state);
Snake::State SnakeStateFromString(std::string_view name);

} // namespace Process
