#pragma once
// The snail: a slow decomposer that creeps along the ground line on its own posed mesh, tilted to the
// slope, and turns at its kind's habitat edges, at steep steps and at water. Every five to six seconds
// it looks for food right where it is (tall grass, or the wood of a fallen trunk, which rots a little)
// and eats for a moment. Clicked while it creeps, it curls into its shell for points, stays curled ten
// seconds and comes out again. While it is not creeping (eating or curled) a hunter's tongue cannot
// take it: the hunter is paid for the attempt instead.
#include "animation/Mesh.h"
#include "model/Entity.h"
#include "parameters/PathEdge.h"

#include <string_view>

namespace Process {

struct PreyKind;
struct TreeGameState;

class Snail : public Entity {
  public:
    enum class Action : int32_t {
        None = 0,
        Walking = 1,
        Eating = 2,
        Contracting = 3,
        Contracted = 4,
        Expanding = 5,
    };

    static constexpr const char* kMeshFile = "snail.json";
    static constexpr float kScale = 0.075f;
    static constexpr float kCreepSpeed = 20.0f;
    // Curled up this long (world seconds, strictly more) before it comes out again.
    static constexpr float kCurledSeconds = 10.0f;
    // A meal lasts this long (strictly more).
    static constexpr float kEatSeconds = 1.5f;

    Action action = Action::Walking;
    Action lastAction = Action::Walking;
    float actionStartT = 0.0f; // set at the first step in the current action
    float nextEatT = 0.0f;     // the next look for food
    Mesh mesh;
    float scale = 1.0f;
    float lastDirectionSwitchT = 0.0f;
    bool wasOnSteepSegment = false;
    float rotation = 0.0f; // tilt of the body, eased towards the ground's slope
    // The edge of the ground its last read of the slope landed on, with the direction read there: a
    // snail creeps a small part of an edge in a step. Not saved.
    KeptPathDirection groundDirection;

    // Near the view when bought from the animal list, else where another snail can creep to (anywhere
    // in the unlocked world for the first). Never on water: a spot in a pond moves to its nearer bank.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);
    // How a hunter meets it: a snail that is not creeping turns the bite away.
    static const PreyKind& AsPrey();

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Put down by the move tool: on the ground at the point's x, creeping.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // In its shell: curling up, curled, or coming out.
    bool isCurled() const {
        return action == Action::Contracting || action == Action::Contracted || action == Action::Expanding;
    }
    // Anything but creeping (eating or in its shell): a hunter's tongue is turned away.
    bool blocksAttacks() const { return action != Action::Walking; }
    // The mesh as the last step left it. A step only notes what the body is posed from, and the mesh is
    // posed when something reads it (drawing, the record): most steps' poses are never seen.
    Mesh& posedMesh();

  private:
    // Its own copy of the kind's mesh at `size`, turned to face `facing`.
    void dress(TreeGameState& state, float facing, float size);
    void eat(TreeGameState& state);

    // What the mesh waits to be posed from, while `posePending`: an animation (none below 0) at a time,
    // then hung on the place and tilted. Not saved: the record holds the posed mesh.
    struct PoseNote {
        int32_t animation = -1;
        float time = 0.0f;
        vec2 position{0.0f, 0.0f};
        float rotation = 0.0f;
    };
    PoseNote poseNote;
    bool posePending = false;
};

const char* SnailActionToString(Snail::Action action);
// Any name not in the table ("Unknown" included) reads as None.
Snail::Action SnailActionFromString(std::string_view name);

} // namespace Process
