#pragma once
// The wild boar: a heavy walker that roots up ground plants. It walks to and fro on its own copy of the
// boar mesh, turning at its kind's habitat edges and at steep steps. Every few seconds, within its
// kind's yearly allowance and away from water, it checks whether anything that can be rooted up lies
// under its head; then it lowers its snout, roots up everything of that sort within reach of its nose,
// earning what those plants are worth plus a bonus, and raises its head again. A click makes it root
// where it stands.
#include "animation/Mesh.h"
#include "animation/WildBoarWalkAnimator.h"
#include "model/Entity.h"

struct ImDrawList;

namespace Process {

struct TreeGameState;

class WildBoar : public Entity {
  public:
    static constexpr const char* kMeshFile = "wild_boar.json";
    // The mesh is drawn this much larger than the boar's scale.
    static constexpr float kMeshScale = 1.6666666f;
    // Its feet this far below the water's surface: it swims and only the eraser reaches it.
    static constexpr float kDeepWater = 92.0f;
    // A search finds a plant this close in x to its head; the rooting takes what lies this close to its
    // nose.
    static constexpr float kSearchReach = 20.0f;
    static constexpr float kRootingReach = 40.0f;

    Mesh mesh;
    WildBoarWalkAnimator animator;
    float scale = 1.0f;
    float lastDirectionSwitchT = 0.0f;
    float lastHuntT = 0.0f; // the last automatic search
    bool hasAte = false;    // this eating phase has rooted already
    bool wasOnSteepSegment = false;

    // Near the view when bought in the panel (`nearCamera`), else where another boar can walk to. The
    // point and the offset are not used.
    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    bool isRooting() const { return animator.action() != WildBoarAction::MoveForwards; }

  private:
    // Whether something that can be rooted up lies within kSearchReach in x of the head.
    bool findsFoodUnderHead(TreeGameState& state) const;
    // Roots up and pays for everything within kRootingReach of the nose.
    void rootUp(TreeGameState& state);
};

} // namespace Process
