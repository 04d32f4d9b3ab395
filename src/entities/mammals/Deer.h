#pragma once
// The roe deer: a browser that walks the ground with its own copy of the deer mesh, turns at its
// kind's habitat edges and at steep steps, browses leaves and tree seeds ahead of it, and leaves
// droppings by itself or when clicked. A bird of prey may carry it; dropped, it falls until it lands.
#include "animation/DeerWalkAnimator.h"
#include "animation/Mesh.h"
#include "model/Entity.h"

#include <cstdint>

namespace Process {

struct BrowserKind;
struct TreeGameState;
struct WalkerBox;

class Deer : public Entity {
  public:
    static constexpr const char* kMeshFile = "deer.json";

    DeerWalkAnimator animator;
    Mesh mesh;
    float scale = 1.0f; // size factor drawn at spawn
    float lastFoodSeekTime = 0.0f;
    float lastDirectionSwitchT = 0.0f;
    float timeUntilNextAutoPoop = 0.0f;
    bool wasOnSteepSegment = false;
    float fallVelocityY = 0.0f;
    EntityType captorEntityType = EntityType::None;
    uint64_t captorEntityId = 0;
    bool isFalling = false;
    // The species of the last tree seed eaten; the next dropping carries it.
    EntityType eatenSeedTreeEntityType = EntityType::None;

    // The kind's spawn: near the middle of the view when bought in the panel (`nearCamera`), else in the
    // walkable stretch around a deer already there. The point and the offset are not used.
    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);
    static const BrowserKind& Kind();
    static const WalkerBox& Box();

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Dropped by the player or let go by a captor: it falls from the point.
    void setPosition(TreeGameState& state, const vec2& point) override;
    void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) override;
    bool canBeHunted(TreeGameState& state) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // A dropping: the player's at the click point, else the deer's own.
    bool poop(TreeGameState& state, const vec2* clickPoint);
};

// After a world is read: a deer held by a captor that no longer lives, or by a kind that cannot carry
// it, is free again and falls from where it was.
void CheckDeerAfterLoading(TreeGameState& state);

} // namespace Process
