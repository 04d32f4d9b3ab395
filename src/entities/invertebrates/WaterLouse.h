#pragma once
// The water louse: a small crustacean on the bed of a pond. It rests on the bottom, now and then jumps
// up and swims towards a green alga of its own water body (or a random spot), sinks back and earns a
// point when it lands beside the alga it aimed for. Resting, it manures the bed at most every ten
// seconds. It dies when no water body holds it any more; sticklebacks eat it. Drawn by hand with lines
// and circles in its kind's colour; the interface draws a free-standing louse as the kind's picture.
#include "model/Entity.h"
#include "parameters/PathNearX.h"

#include <cstdint>

namespace Process {

struct TreeGameState;
class WaterBody;

class WaterLouse : public Entity {
  public:
    // Seconds of world time between two manurings, counted at the jumps.
    static constexpr float kManureInterval = 10.0f;
    // The stretch of bed one manuring covers on either side of the louse (arc length).
    static constexpr float kManureHalfWidth = 50.0f;

    vec2 forward{0.0f, -1.0f}; // unit direction of the last movement: the body axis
    bool isOnGround = false;   // resting on the bed; false while it swims and sinks
    vec2 velocity{0.0f, 0.0f};
    vec2 acceleration{0.0f, 0.0f};
    float nextJumpT = 0.0f;     // world time of the next jump
    uint64_t targetAlgaeId = 0; // the alga it swims to, 0 for none
    uint64_t waterBodyId = 0;
    int32_t waterBodyHint = -1;   // where that body stood in its container last step; not saved
    float walkCycleOffset = 0.0f; // phase of the legs
    vec2 lastPos{0.0f, 0.0f};     // position at the previous update
    float lastFertilizeTime = 0.0f;
    // Its last rest on the bed: the point it stood at, the bed's point it was put at and the stamp of
    // the ground's cache that was read from (0: none). Not saved.
    struct KeptRest {
        uint64_t stamp = 0;
        vec2 from{0.0f, 0.0f};
        vec2 to{0.0f, 0.0f};
    } keptRest;
    // The bed's segments its swim searches near; not saved.
    KeptSegmentsNearX bedSegments;

    // Places a louse on an alga: near the view when bought from the animal list, else on a random one.
    // False, with nothing added, while the world has no green algae.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);

    // Only the eraser acts on it.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    // Reads the state only; a louse outside the container (the kind's picture) is drawn plainly.
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
    // Dropped by the move tool: in the water body whose span holds the point, not above its surface,
    // sinking from there.
    void setPosition(TreeGameState& state, const vec2& point) override;

  private:
    void swim(TreeGameState& state, const WaterBody& body);
    void jump(TreeGameState& state);
    void manure(TreeGameState& state);
};

} // namespace Process
