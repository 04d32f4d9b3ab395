#pragma once
// The frog: hops along the ground one hop animation after another with pauses between (its hop
// animation's stride carries it), swims just below a pond's surface, and turns at its kind's habitat
// edges and at steep steps. Its tongue catches small animals in front of it, within 400: by itself while
// its kind's yearly allowance of hunts lasts (and at any time in the air), and on a click. The tongue
// shoots out, pulls the prey back and the frog eats it for the prey's price and its own extra points; a
// snail that is eating or curled in its shell turns the tongue away and pays only its block points. A
// click with nothing in reach makes it leap; leaping over another frog that faces the same way earns the
// leapfrog achievement. Drawn in screen space from its own posed mesh, the tongue a thin triangle from
// the mouth to its tip.
#include "animation/Mesh.h"
#include "model/Entity.h"
#include "model/EntityType.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Process {

struct DrawPass;
struct TreeGameState;

class Frog : public Entity {
  public:
    enum class State : int32_t { WalkForwards = 0 };

    static constexpr const char* kMeshFile = "frog.json";
    static constexpr float kSpawnScale = 0.11f;
    // The kinds its tongue takes, in the order it looks for them.
    static constexpr std::array<EntityType, 7> kPreyTypes{
        EntityType::Mosquito, EntityType::Housefly,  EntityType::Spider,   EntityType::Butterfly,
        EntityType::Snail,    EntityType::Earthworm, EntityType::Bumblebee};
    // The tongue reaches prey strictly nearer than this.
    static constexpr float kTongueReach = 400.0f;
    // What the mesh gives: the joint drawn at the frog's position, the mouth, the tongue's vertices.
    static constexpr std::size_t kAnchorJoint = 1;
    static constexpr std::size_t kMouthJoint = 9;
    static constexpr std::size_t kTongueTip = 34;

    State state = State::WalkForwards;
    bool jumpIsFromClick = false;
    bool isUnderwater = false;
    float lastStateSwitchT = 0.0f; // it last went into or out of the water: the swim's clock starts here
    float nextJumpT = 0.0f;        // the current or next hop starts here
    float jumpAnimationStartOffsetT = 0.0f;
    float lastDirectionSwitchT = 0.0f;
    Mesh mesh; // its own copy, unscaled and unmirrored: the drawing and the stride apply `scale`
    float lastFrameNumber = 0.0f;
    float scale = 1.0f;
    vec2 groundPosition{0.0f, 0.0f}; // on the ground, or 10 below the surface while it swims
    vec2 jumpOffset{0.0f, 0.0f};     // above the ground point: y < 0 in the air
    float velocityY = 0.0f;
    bool didJustStartJump = false;
    vec2 tonguePosition{0.0f, 0.0f};
    float lastHuntT = 0.0f; // the last prey search, and the start of the tongue's attack
    EntityType targetEntityType = EntityType::None;
    uint64_t targetEntityId = 0;
    bool hasPendingHunt = false;
    float attackDuration = 0.0f;
    vec2 capturePosition{0.0f, 0.0f}; // where the tongue met the prey; FLT_MAX until it does
    bool wasOnSteepSegment = false;
    int32_t currentAttackBlockPoints = -1; // what a turned-away attack pays; -1 while it is not turned away

    // Near the view when bought from the animal list; a later frog near an older one; the first at or
    // beside the pond nearest the view (anywhere in its range without ponds). Always true.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);
    static vec2 spawnRange(TreeGameState& state, int skip);

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Put down by the move tool: on the ground at the point's x.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // The nearest prey in front of it within reach becomes its target and the tongue's attack starts;
    // true when it found one.
    bool searchPrey(TreeGameState& state);
    bool hasPrey() const { return targetEntityId != 0 && targetEntityType != EntityType::None; }
    // Whether the mesh has the joints and vertices the frog poses and draws.
    bool meshUsable() const;
    // The mouth, where the tongue starts, from the current pose.
    vec2 mouth() const;

  private:
    void hop(TreeGameState& state);
    void attack(TreeGameState& state, vec2 mouthAt);
    void dropPrey();
};

// A swimming frog is drawn under the water's front, the others with the ground walkers.
void DrawFrogs(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

// After a load: a prey reference that names no living animal of its prey kinds is dropped.
void CheckFrogsAfterLoading(TreeGameState& state);

const char* FrogStateToString(Frog::State state);
// Every name reads as WalkForwards, its only state.
Frog::State FrogStateFromString(std::string_view name);

} // namespace Process
