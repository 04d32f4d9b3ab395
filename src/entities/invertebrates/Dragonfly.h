#pragma once
// The dragonfly: a fast hunter of the small flying insects. It hangs in the air for a moment, then darts
// to a random point up to 700 to either side, 100 to 500 above the ground or a pond, and hangs there
// again. When hovering ends while its kind's yearly allowance of hunts lasts, and whenever it is
// clicked, it picks the first housefly within 600 (else the first mosquito) and chases it, eating it on
// contact for its price and the dragonfly's extra points. It rests unseen through the winter. Drawn flat
// from its kind's cached mesh with two sets of wings that take turns.
#include "model/Entity.h"
#include "model/EntityType.h"

#include <cstdint>
#include <string_view>

namespace Process {

struct DrawState;
struct TreeGameState;

class Dragonfly : public Entity {
  public:
    enum class State : int32_t { None = 0, Hovering = 1, FlyingToTargetPosition = 2, Hibernate = 3 };

    static constexpr const char* kMeshFile = "dragonfly.json";
    static constexpr float kSpeed = 380.0f;
    // World units per mesh unit in the drawing.
    static constexpr float kDrawFactor = 0.09f;
    // Prey is chosen within this distance (strictly nearer).
    static constexpr float kPreyReach = 600.0f;
    // The wing triangles start here; odd and even ones take turns.
    static constexpr int32_t kFirstWingTriangle = 11;

    State currentState = State::None;
    State lastState = State::None;
    vec2 lastPosition{0.0f, 0.0f};
    vec2 targetPosition{0.0f, 0.0f};
    float lastStateSwitchT = 0.0f;
    float maxWinterAmount = 0.0f; // it rests while the winter amount is above this
    float nextMoveToTargetT = 0.0f;
    bool renderWings = true;
    float lastWingSwitchTime = 0.0f;
    float nextHuntT = 0.0f;
    EntityType targetEntityType = EntityType::None;
    uint64_t targetEntityId = 0;
    vec2 targetAnchorPoint{0.5f, 0.5f};
    float size = 1.0f;
    int32_t wingI = 0; // which wing set shows, 0 to 3

    // Near the view when bought from the animal list, else anywhere in its kind's range. Always true.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    void update(TreeGameState& state) override;
    // Reads only its own members, the clock, the view and the hover, so a free-standing dragonfly (the
    // kind's picture) can be drawn too. Advances the wing beat.
    void render(const DrawState& state, ImDrawList* drawList) override;
    // The eraser removes it; any other click sends it hunting (no allowance used).
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // The first housefly in reach, else the first mosquito, becomes the prey it chases. Any one in
    // reach will do, resting or not, the first in its container rather than the nearest.
    void searchPrey(TreeGameState& state);

  private:
    void hover(TreeGameState& state, bool entered);
    void fly(TreeGameState& state);
};

const char* DragonflyStateToString(Dragonfly::State state);
// Any name not in the table ("Unknown" included) reads as None.
Dragonfly::State DragonflyStateFromString(std::string_view name);

// After a load: a prey reference that names no living housefly or mosquito is dropped.
void CheckDragonfliesAfterLoading(TreeGameState& state);

} // namespace Process
