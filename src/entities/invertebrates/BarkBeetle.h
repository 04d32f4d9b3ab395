#pragma once
// Bark beetles and the swarm tool that sets them on a tree. A swarm is no entity of its own: starting
// it (`BarkBeetle::startSwarm`, from the tree's click) refuses a tree that is too healthy, dead or
// already attacked, with a red message rising over it, or sends a few hundred beetles flying in from
// far off to spots up the trunk. Each beetle takes its share of the tree's health and a point on
// arrival, eats for three seconds and flies out of the forest, where it is deleted. A full swarm takes a
// little more health than the most a swarm may start on, so an attacked tree dies.
//
// A beetle keeps no random state but a seed: every step and every drawing rebuild its private stream
// from the seed, so its speed, size, colour, place on the trunk and way out never change.
#include "model/Entity.h"
#include "model/EntityType.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Process {

struct BranchClick;
struct DrawState;
struct TreeGameState;

class BarkBeetle : public Entity {
  public:
    enum class State : int32_t {
        None = 0,
        FlyingTowardsTarget = 1,
        Eating = 2,
        LeavingForest = 3,
    };

    static constexpr float kEatingSeconds = 3.0f;
    // Beetles are deleted once they have flown this far on their way out.
    static constexpr float kLeavingDistance = 1000.0f;

    State lastState = State::None;
    State currentState = State::FlyingTowardsTarget;
    float lastStateSwitchT = 0.0f; // world time of the first step in the current state
    bool renderWings = true;
    float lastWingSwitchTime = 0.0f;
    EntityType targetEntityType = EntityType::None; // the tree's species
    uint64_t targetEntityId = 0;
    // Arc length up the trunk where it eats; on the way out, the distance flown.
    float targetOffset = 0.0f;
    float randomSeed = 0.0f; // seed of its private stream, used as a whole number

    // Sets a swarm on the tree (which must exist) at the click's offset up its trunk, or refuses: too
    // healthy, dead, or already attacked. With `showFeedback` a refusal rises over the point in red, and
    // a negative balance refuses too. True when the beetles were created; the price is the caller's.
    static bool startSwarm(TreeGameState& state, vec2 point, EntityType treeType, uint64_t treeId, vec2 unused,
                           float offset, bool showFeedback);
    // The swarm tool's action on a branch, as the tree's click hands it over.
    static bool StartSwarmOnBranch(TreeGameState& state, const BranchClick& click);

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// What a beetle's seed gives its drawing: its place in the kind's colours and its radius.
struct BeetleLooks {
    float colorPosition = 0.0f;
    float radius = 0.0f;
};
BeetleLooks LooksOfBeetle(float randomSeed, vec2 sizeSpan);

// Why a swarm may not start on the tree (empty when it may), in the current language.
std::string SwarmRefusal(TreeGameState& state, EntityType treeType, uint64_t treeId);

const char* BarkBeetleStateToString(BarkBeetle::State state);
BarkBeetle::State BarkBeetleStateFromString(std::string_view name);

} // namespace Process
