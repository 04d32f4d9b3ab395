#pragma once
// The vole: a small rodent drawn from its own copy of the vole mesh in its rest shape, moved, turned and
// scaled as a whole with a slow wobble. It walks the ground path (its `groundOffset` is its arc length
// there), nibbles tall grass, digs a shaft straight down, chews the tree roots it meets (the tree loses
// them, the player earns points), digs back up, swims over water, falls when dropped and is prey: a bird
// of prey carries it (`setHunter`), a walking hunter reads its `speed`. While digging it throws dirt.
#include "animation/Mesh.h"
#include "base/MathTypes.h"
#include "model/Entity.h"
#include "parameters/PathCursor.h"
#include "parameters/PathEdge.h"

#include <cstdint>
#include <string_view>

namespace Process {

class EntityVectorV2;
class VoleGrass;
struct DrawPass;
struct TreeGameState;

class Vole : public Entity {
  public:
    enum class State : int32_t { None = 0, Walking, Eating, DiggingDown, DiggingUp, Captured, Falling };

    static constexpr const char* kMeshFile = "vole.json";

    State state = State::Walking;
    float rotationOffset = 0.0f; // phase of the wobble
    vec2 groundForward{0.0f, 0.0f};
    float lastStateSwitchTime = 0.0f;
    float size = 0.1f;
    float depth = 0.0f; // dug below digStartPos
    float lastEatCheckT = 0.0f;
    bool isEatingUnderground = false;
    vec2 closestBranchPoint{0.0f, 0.0f}; // saved only
    float lastDirtTime = -1.0f;
    vec2 digStartPos{0.0f, 0.0f}; // the top of its tunnel
    Mesh mesh;
    float lastDirectionSwitchT = 0.0f;
    bool isUnderwater = false;
    uint64_t waterBodyId = 0;
    float lastDigCompleteT = -1.0f; // end of the last dig, or the last look for roots to dig to
    bool wasOnSteepSegment = false;
    float velocityY = 0.0f;
    EntityType captorEntityType = EntityType::None;
    uint64_t captorEntityId = 0;
    PathCursor groundCursor; // where its last read of the ground landed; not saved
    KeptPathEdge groundEdge; // the edge that read landed on; not saved
    // The edge the read of its heading landed on, with the direction read there; not saved.
    KeptPathDirection groundHeading;

    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);

    bool isUnderground() const;
    // Digging down or up right now (the digging sound plays for it).
    bool isDigging() const { return state == State::DiggingDown || state == State::DiggingUp; }

    void update(TreeGameState& state) override;
    // The step's pass over every vole: the tall grass is gathered once for all of them.
    static void updateContainer(TreeGameState& state, EntityVectorV2& voles);
    void render(const DrawState& state, ImDrawList* drawList) override;
    // The shaft below where it started digging, while it is underground.
    void renderTunnel(const DrawState& state, ImDrawList* drawList) const;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Dropped by the player or let go by a captor: it falls from the point.
    void setPosition(TreeGameState& state, const vec2& point) override;
    void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) override;
    bool canBeHunted(TreeGameState& state) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

  private:
    // The update, reading the grass from `grass`.
    void step(TreeGameState& state, VoleGrass& grass);
    void walk(TreeGameState& state, VoleGrass& grass);
    void digDown(TreeGameState& state, vec2 digPoint);
    void digUp(TreeGameState& state);
    void eatRoots(TreeGameState& state, vec2 digPoint);
    bool startAutomaticDig(TreeGameState& state);
};

const char* VoleStateToString(Vole::State state);
Vole::State VoleStateFromString(std::string_view name);

// The voles' part of the frame: their tunnels and then their bodies on the ground's face.
void DrawVoles(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
// For the digging sound: a vole digging.
bool VoleIsDigging(const Entity& entity);
// For the underground view: a vole underground (digging down or up, or eating a root).
bool VoleWorksUnderground(const Entity& entity);
// After a world is read: a vole held by a captor that no longer lives is let go, and falls.
void CheckVolesAfterLoading(TreeGameState& state);

} // namespace Process
