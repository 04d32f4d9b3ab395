#pragma once
// The bumblebee: a round, striped bee that drifts over the meadow on the small insects' shared flight
// and, every fraction of a second, looks for a free flower head within 200 to either side. It claims
// the head (no other visitor takes it meanwhile), flies to it, drinks for two seconds and earns the
// nectar points, which the flower's multiplier and the nectar evolution raise; then it frees the head.
// It rests in winter, letting go of any head it held. Drawn from the shared cached mesh
// "bumblebee.json", whose seventh triangle is the blinking wing.
#include "entities/invertebrates/FlyingInsect.h"

#include <cstdint>
#include <string_view>

namespace Process {

struct DrawState;
struct TreeGameState;

class Bumblebee : public FlyingInsect {
  public:
    enum class State : int32_t {
        None = 0,
        FlyingAimlessly = 1,
        FlyingTowardsTarget = 2,
        Eating = 3,
        Hibernate = 4,
    };

    static constexpr const char* kMeshFile = "bumblebee.json";
    static constexpr FlightStyle kFlight{2.0f, 0.02f};
    // A visit lasts this long (world seconds, strictly more) before it is paid.
    static constexpr float kVisitSeconds = 2.0f;
    // Flower heads are looked for this far to either side.
    static constexpr float kFlowerReach = 200.0f;
    static constexpr float kFlightSpeed = 150.0f;
    // The mesh is drawn at this share of its size (times the view's scale).
    static constexpr float kMeshFactor = 0.075f;
    // The mesh's triangle that is the wing, hidden every other frame.
    static constexpr int32_t kWingTriangle = 6;

    State currentState = State::None;
    State lastState = State::None;

    // Sets one loose near the view (bought) or anywhere in the kind's range; it rests whenever winter
    // comes. Always true.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    // Only the eraser acts on it; an erased bee lets go of its flower at once.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // The search of the aimless flight: one free flower head within reach is claimed and becomes the
    // target.
    void searchForFlower(TreeGameState& state);

  private:
    uint64_t ownId(TreeGameState& state) const;
    void flyToFlower(TreeGameState& state, bool entered);
    void drink(TreeGameState& state);
    void letGoOfFlower(TreeGameState& state);
};

const char* BumblebeeStateToString(Bumblebee::State state);
Bumblebee::State BumblebeeStateFromString(std::string_view name);

// After a world is read: a bee's target that is not a living flower head is dropped.
void CheckBumblebeesAfterLoading(TreeGameState& state);

} // namespace Process
