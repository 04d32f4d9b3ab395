#pragma once
// The red fox: a walking hunter. It walks to and fro on the ground with its own copy of the fox mesh,
// turns at its kind's habitat edges and at steep steps, and hunts small animals within its kind's
// yearly allowance of automatic hunts: it crouches when a prey will be in reach, jumps and bites. A
// click makes it pounce at once, allowance or not; the eraser removes it.
#include "animation/FoxWalkAnimator.h"
#include "animation/Mesh.h"
#include "entities/mammals/Hunting.h"
#include "model/Entity.h"

#include <array>

namespace Process {

struct TreeGameState;

class Fox : public Entity {
  public:
    static constexpr const char* kMeshFile = "fox.json";

    Mesh mesh;
    FoxWalkAnimator animator;
    float scale = 1.0f; // drawn at spawn; sizes the bounds and the click box
    float lastDirectionSwitchT = 0.0f;
    HuntState hunt;
    bool wasOnSteepSegment = false;

    // The kind's spawn: near the middle of the view when bought in the panel (`nearCamera`), else in the
    // walkable stretch around a fox already there. The point and the offset are not used.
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

    // A click's pounce: walking, it crouches; crouched, it jumps.
    void pounce();
    // The points its bite reaches from: the nose, then the first front foot.
    std::array<vec2, 2> bitePoints() const;
};

} // namespace Process
