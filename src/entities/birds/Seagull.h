#pragma once
// The seagull: a large white bird that glides back and forth high over land and water between the edges
// of its kind's range (never beyond the unlocked world), bobbing gently with its wing beat, and drops
// droppings: one for every click of the player, and a few a year by itself on a timer while its kind's
// yearly allowance lasts. Each dropping is a white `PooBall` that falls from its tail and pays balance
// points. It neither hunts nor is hunted; the move tool may carry it.
#include "animation/Mesh.h"
#include "model/Entity.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Process {

struct DrawState;
struct TreeGameState;

class Seagull : public Entity {
  public:
    static constexpr const char* kMeshFile = "seagull.json";
    static constexpr float kMeshScale = 0.16f;
    // Its pose reads one animation: the flight cycle.
    static constexpr int32_t kMeshAnimations = 1;

    enum class State : int32_t {
        None = 0,
        FlyingAimlessly = 1,
    };

    State currentState = State::None;
    State lastState = State::None;
    int32_t rootJointI = -1;
    float lastStateSwitchT = 0.0f;
    float flapT = 0.0f;                 // clock of the flight cycle
    float timeUntilNextAutoPoop = 0.0f; // count-down to the next dropping of its own
    Mesh mesh;
    float lastHuntT = 0.5f; // kept in the record only
    float nextFlyT = 0.0f;  // kept in the record only
    float rotation = 0.0f;  // angle of its flight, radians (y grows downwards)
    float idleHeight = 1200.0f;

    // Sets one loose in the air near the view (bought) or anywhere in its kind's range, at least 200
    // above the ground or the water. False, and no gull, when the kind's mesh cannot be posed.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    // Put down by the move tool: there, gliding again.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // One dropping from the tail, paid at once; the player's when a click point is given. Always true.
    bool poop(TreeGameState& state, std::optional<vec2> clickPoint);
    // The mesh as the last pose noted it. A step only notes the wing beat's clock and the place, and
    // the mesh is posed from them when something reads it (drawing, the record): most steps' poses are
    // never seen.
    Mesh& posedMesh();

  private:
    void glide(TreeGameState& state);
    void pose();

    // Whether the mesh still waits for the pose of the wing beat at `poseFlapT` on `posePosition`. Not
    // saved: the record holds the posed mesh.
    bool posePending = false;
    float poseFlapT = 0.0f;
    vec2 posePosition{0.0f, 0.0f};
};

const char* SeagullStateToString(Seagull::State state);
Seagull::State SeagullStateFromString(std::string_view name);

} // namespace Process
