#pragma once
// The hedgehog: a small walker that rolls itself into a ball when clicked and stays rolled up for a
// little over ten seconds. While it curls, is curled or unrolls, a hunter's bite cannot take it: the
// hunter is paid for the attempt instead. Walking, it is prey like any other.
#include "animation/HedgehogWalkAnimator.h"
#include "animation/Mesh.h"
#include "model/Entity.h"

namespace Process {

struct DrawPass;
struct PreyKind;
struct TreeGameState;

class Hedgehog : public Entity {
  public:
    static constexpr const char* kMeshFile = "hedgehog.json";
    static constexpr float kScale = 0.17f;
    static constexpr float kWalkSpeed = 60.0f;
    // Rolled up this long (world seconds, strictly more) before it unrolls.
    static constexpr float kCurledSeconds = 10.0f;

    Mesh mesh;
    HedgehogWalkAnimator animator;
    float scale = kScale;
    float lastDirectionSwitchT = 0.0f;
    bool wasOnSteepSegment = false;
    float lastEggHuntT = 0.0f;

    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);
    // How a hunter meets it.
    static const PreyKind& AsPrey();

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Anything but walking: curling, curled, unrolling (or standing idle).
    bool isRolledUp() const { return animator.action() != HedgehogAction::MoveForwards; }
};

// The world view's part of the hedgehogs in a layer: those over water behind the water's front, the others
// in front of the ground.
void DrawHedgehogs(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
