#pragma once
// The lynx: a walking hunter that ambushes. It walks to and fro on the ground with its own copy of the
// lynx mesh, turns at its kind's habitat edges and at steep steps, and within its kind's yearly
// allowance of automatic hunts crouches when a prey will be within a leap, leaps, bites in the air and
// just after landing, and after every leap stays down chewing before it rises and walks on. A click
// makes it crouch and leap at once, allowance or not; the eraser removes it.
#include "animation/LynxWalkAnimator.h"
#include "animation/Mesh.h"
#include "entities/mammals/Hunting.h"
#include "model/Entity.h"

#include <array>

namespace Process {

struct TreeGameState;

class Lynx : public Entity {
  public:
    static constexpr const char* kMeshFile = "lynx.json";

    Mesh mesh;
    LynxWalkAnimator animator;
    HuntState hunt;
    float scale = 1.0f;           // drawn at spawn; sizes the bounds and the click box
    bool isAutoHunting = false;   // saved and read back; nothing acts on it
    bool wasOnSteepSegment = false;
    float lastDirectionSwitchT = 0.0f;

    // The kind's spawn: near the middle of the view when bought in the panel (`nearCamera`), else in the
    // walkable stretch around a lynx already there. The point and the offset are not used.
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

    // A click's ambush: walking, it crouches; crouched, it leaps.
    void pounce();
    // Whether its bite reaches now: late in the leap and just after landing, until it has bitten.
    bool biteWindowOpen() const;
    // The points its bite reaches from: under the nose, then the first front foot.
    std::array<vec2, 2> bitePoints() const;
    // From the start of the crouch to the end of the leap: how far ahead it aims.
    float leadTime() const;
};

} // namespace Process
