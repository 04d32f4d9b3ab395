#pragma once
// The mosquito: a small grey insect that drifts a few hundred units above the ground or a pond and,
// every fraction of a second, looks for a host within 200 to either side (any mammal not deep in a
// burrow, or a sundew). It flies to a point on the host, sits there for two seconds and earns points for
// the bite. It rests invisibly in winter; a spider web can hold it fast. Drawn by hand as three
// triangles; the interface draws a free-standing one as the kind's picture.
#include "entities/invertebrates/FlyingInsect.h"

#include <cstdint>
#include <string_view>

namespace Process {

class EntityVectorV2;
struct DrawState;
template <typename Insect> struct TargetingInsectPhases;
struct TreeGameState;

class Mosquito : public FlyingInsect {
  public:
    enum class State : int32_t {
        None = 0,
        FlyingAimlessly = 1,
        FlyingTowardsPrey = 2,
        SuckingBlood = 3,
        Hibernate = 4,
        StuckInSpiderWeb = 5,
    };

    static constexpr FlightStyle kFlight{1.0f, 0.05f};
    // A bite lasts this long (world seconds) before it is paid.
    static constexpr float kBiteSeconds = 2.0f;
    // Hosts are looked for this far to either side.
    static constexpr float kHostReach = 200.0f;

    State currentState = State::None;
    State lastState = State::None;
    KeptGroundBound aimBound; // shows when the aim cannot lie too deep under the ground; not saved

    // Sets one loose near the view (bought) or anywhere in the kind's range. Always true.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    // Only the eraser acts on it.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    // The step's pass over every one of them: what is the same for all (the kind's description, the
    // ground and the ponds) is found once.
    static void updateContainer(TreeGameState& state, EntityVectorV2& insects);
    // Reads only its own members, the clock, the view and the hover, so a free-standing mosquito (the
    // kind's picture) can be drawn too.
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

  private:
    // Its own phases of the step the targeting insects share.
    static const TargetingInsectPhases<Mosquito> kOwnPhases;

    void searchForHost(TreeGameState& state);
    void flyToHost(TreeGameState& state, bool entered);
    void suckBlood(TreeGameState& state);
};

const char* MosquitoStateToString(Mosquito::State state);
Mosquito::State MosquitoStateFromString(std::string_view name);

} // namespace Process
