#pragma once
// The housefly: a small dark fly with a red eye that drifts faster and more loosely than the mosquito
// and, every fraction of a second, looks for somewhere to settle within 200 to either side: a landed
// dropping (to lay its eggs), a sundew or a rowan seed (to feed). It flies to the upper middle of it
// (a sundew's stem tip), sits there two seconds and earns 10 points for the visit. It rests invisibly
// in winter; a spider web can hold it fast. Drawn by hand as four triangles; the interface draws a
// free-standing one as the kind's picture.
#include "entities/invertebrates/FlyingInsect.h"

#include <cstdint>
#include <string_view>

namespace Process {

class EntityVectorV2;
struct DrawState;
template <typename Insect> struct TargetingInsectPhases;
struct TreeGameState;

class Housefly : public FlyingInsect {
  public:
    enum class State : int32_t {
        None = 0,
        FlyingAimlessly = 1,
        FlyingTowardsTarget = 2,
        Eating = 3,
        Hibernate = 4,
        StuckInSpiderWeb = 5,
    };

    static constexpr FlightStyle kFlight{2.0f, 0.02f};
    // A visit lasts this long (world seconds, strictly more) before it is paid.
    static constexpr float kVisitSeconds = 2.0f;
    // Targets are looked for this far to either side.
    static constexpr float kTargetReach = 200.0f;
    // What every visit pays, whatever was visited.
    static constexpr int32_t kVisitPoints = 10;

    State currentState = State::None;
    State lastState = State::None;

    // Sets one loose near the view (bought) or anywhere in the kind's range. Always true.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    // Only the eraser acts on it.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    // The step's pass over every one of them: what is the same for all (the kind's description, the
    // ground and the ponds) is found once.
    static void updateContainer(TreeGameState& state, EntityVectorV2& insects);
    // Reads only its own members, the clock, the view and the hover, so a free-standing fly (the kind's
    // picture) can be drawn too.
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // The search of the aimless flight: every landed dropping out of the water and not buried, every
    // sundew and every rowan seed within reach; one of them becomes the target.
    void searchForTarget(TreeGameState& state);

  private:
    // Its own phases of the step the targeting insects share.
    static const TargetingInsectPhases<Housefly> kOwnPhases;

    void flyToTarget(TreeGameState& state, bool entered);
    void eat(TreeGameState& state);
};

const char* HouseflyStateToString(Housefly::State state);
Housefly::State HouseflyStateFromString(std::string_view name);

} // namespace Process
