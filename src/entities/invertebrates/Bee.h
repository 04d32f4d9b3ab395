#pragma once
// A bee of a bee hive (BeeHive.h). It hovers around its hive with a damped, noisy seek, now and then
// picks a flower head and hovers over it, lands when the head is free (claiming it, so one visitor
// drinks at a time) and earns nectar points when it leaves close to the blossom. In winter it turns
// back and goes into the hive. Drawn by hand; it cannot be clicked.
#include "entities/AnimalKitGroundBound.h"
#include "model/Entity.h"

#include <cstdint>
#include <string_view>

namespace Process {

class EntityVectorV2;
struct BeePass;
struct TreeGameState;

class Bee : public Entity {
  public:
    enum class State : int32_t { Idle = 0, FlyToFlower = 1, LandOnFlower = 2 };

    vec2 velocity{0.0f, 0.0f};
    State state = State::Idle;
    vec2 lastPosition{0.0f, 0.0f};   // position at the start of the step: gives its facing
    vec2 idlePosition{0.0f, 0.0f};   // where it was made
    uint64_t targetFlowerHeadId = 0; // the head chosen last (kept after the visit)
    uint64_t hiveId = 0;
    float noiseOffsetX = 0.0f;
    float noiseOffsetY = 0.0f;
    bool renderWings = true;
    float lastWingSwitchTime = 0.0f;
    float lastStateSwitchTime = 0.0f; // last state change or flower search
    float idleDuration = 0.0f;
    float flyToFlowerDuration = 0.0f;
    float landOnFlowerDuration = 0.0f;
    KeptGroundBound groundBound; // shows when the ground cannot hold it down; not saved
    // Where its hive and its flower head stood in their containers when last found: tried first, and
    // taken only while they still hold the ids. Not saved.
    int32_t hiveHint = -1;
    int32_t headHint = -1;

    void update(TreeGameState& state) override;
    // The step's pass over every bee: the containers every step reads (the bees', the hives' and the
    // flower heads') and the ground's path are found once.
    static void updateContainer(TreeGameState& state, EntityVectorV2& bees);
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState&, const vec2&, bool) override { return false; }
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Picks a flower head in the kind's range, nearest radius first, and flies to it; without one it
    // only idles on.
    void chooseFlower(TreeGameState& state);

  private:
    // One step, with what the pass found.
    void step(TreeGameState& state, const BeePass& pass);
    void switchTo(State next, float t);
};

const char* BeeStateToString(Bee::State state);
Bee::State BeeStateFromString(std::string_view name);

} // namespace Process
