#pragma once
// The wolverine: a walking hunter that takes nearly any animal. It walks to and fro on the ground with
// its own copy of the wolverine mesh, turns at its kind's habitat edges and at steep steps, and lunges
// when prey stands ahead of it (within its kind's yearly allowance of automatic hunts) or at once when
// clicked. During the lunge every animal of a prey kind whose bounds meet its own may be eaten, one of
// each kind; a curled hedgehog or a newt that still has its tail fends it off. Each wolverine remembers
// the kinds it has eaten; one that has eaten all fourteen earns the world its achievement.
#include "animation/Mesh.h"
#include "animation/WolverineWalkAnimator.h"
#include "entities/mammals/Hunting.h"
#include "model/Entity.h"

#include <cstdint>
#include <unordered_set>

namespace Process {

struct TreeGameState;

class Wolverine : public Entity {
  public:
    static constexpr const char* kMeshFile = "wolverine.json";
    // Every kind it hunts; eating all of them earns the achievement.
    static constexpr size_t kPreyKindCount = 14;

    Mesh mesh;
    WolverineWalkAnimator animator;
    float scale = 1.0f;
    HuntState hunt;
    bool wasOnSteepSegment = false;
    // Saved and restored; nothing of the wolverine sets or reads them.
    uint64_t targetHowlingWolverine = 0;
    float targetHowlingWolverineDistance = 0.0f;
    bool isAutoHunting = false;
    std::unordered_set<EntityType> eatenEntityTypes;

    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);
    static const HuntRules& Rules();

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Put down by the player: it stands on the ground at the point's x at once.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Whether an animal of a prey kind stands ahead within its reach (not too close).
    bool canSeePrey(TreeGameState& state) const;
    void startAttack(TreeGameState& state);
    // The kinds eaten in this step join the ones it remembers; all of them earn the achievement once.
    void rememberEaten(TreeGameState& state, const std::vector<EntityType>& eaten);
};

} // namespace Process
