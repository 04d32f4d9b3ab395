#pragma once
// The moose: the largest browser. It walks the ground with its own copy of the moose mesh, turns at
// its kind's habitat edges and at steep steps, reaches leaves higher and farther than the deer, and
// leaves droppings by itself or when clicked. Nothing carries it; put down by the player it stands on
// the ground at once.
#include "animation/DeerWalkAnimator.h"
#include "animation/Mesh.h"
#include "model/Entity.h"

namespace Process {

struct BrowserKind;
struct TreeGameState;
struct WalkerBox;

class Moose : public Entity {
  public:
    static constexpr const char* kMeshFile = "moose.json";

    MooseWalkAnimator animator;
    Mesh mesh;
    // The way it walks, copied into `directionX` every step.
    float direction = 1.0f;
    float scale = 1.0f;
    float lastFoodSeekTime = 0.0f;
    float timeUntilNextAutoPoop = 0.0f;
    bool wasOnSteepSegment = false;
    float lastDirectionSwitchT = 0.0f;
    EntityType eatenSeedTreeEntityType = EntityType::None;

    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);
    static const BrowserKind& Kind();
    static const WalkerBox& Box();

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Put down by the player: it stands on the ground at the point's x at once.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    bool poop(TreeGameState& state, const vec2* clickPoint);
};

} // namespace Process
