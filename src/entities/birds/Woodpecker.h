#pragma once
// The woodpecker: a small rigged bird that flies from tree to tree. At each tree it clings to a steep
// stretch of a thick branch well above the tree's foot, pecks in short bouts (a knock and a point for
// every peck), rests a moment between bouts and flies on to another tree after 8 to 16 seconds. A bout
// that is due to make a hole (a click, or the kind's yearly allowance) ends after its first peck with a
// `TreeHole` in the branch: 50 points, and the tree loses a hundredth of its health. Eagles and owls
// may carry it off.
//
// Its tree, branch and captor are (type, id) references looked up again at every step: a tree that fell,
// a branch that broke or shrank past its spot, a hunter that is gone are simply not found.
#include "animation/Mesh.h"
#include "entities/AnimalKitGroundBound.h"
#include "entities/birds/KeptPosedBounds.h"
#include "model/Entity.h"

#include <cstdint>
#include <string_view>

namespace Process {

struct DrawState;
struct TreeGameState;

class Woodpecker : public Entity {
  public:
    static constexpr const char* kMeshFile = "woodpecker.json";
    // Its pose reads two animations: 0 the flight cycle, 1 one peck per cycle.
    static constexpr int32_t kMeshAnimations = 2;

    enum class State : int32_t {
        None = 0,
        FindingNewTree = 1,
        FlyingAimlessly = 2,
        FlyingToTree = 3,
        Pecking = 4,
        RecoveringFromPecking = 5,
        Captured = 6,
    };

    State currentState = State::None;
    State lastState = State::None;
    int32_t rootJointI = -1;
    float lastStateSwitchT = 0.0f;
    int32_t peckCount = 0;
    float peckAnimationProgress = 0.0f; // 0 to 1 through the peck cycle; a drop is one peck
    float peckT = 0.0f;
    int32_t targetPeckCount = 0;
    float peckRecoveryTime = 0.0f;
    bool timeToCreateHole = false;
    float flapT = 0.0f;
    float nextHuntT = 0.0f; // end of an aimless flight
    EntityType targetTreeType = EntityType::None;
    uint64_t targetTreeId = 0;
    uint64_t targetBranchId = 0;
    float targetBranchOffset = 0.0f;
    float holeNormalizedPositionX = 0.0f;
    EntityType captorEntityType = EntityType::None;
    uint64_t captorEntityId = 0;
    Mesh mesh;
    float lastHuntT = 0.5f;      // kept in the record only
    float nextFlyT = 0.0f;       // it stays at its tree until then
    KeptGroundBound groundBound; // shows when the ground cannot hold it down; not saved
    KeptPosedBounds posedBounds; // what its bounds are worked out with every step; not saved

    // One in the air 200 to 500 above the ground, near the view (bought) or anywhere in its kind's range.
    // False, and no bird, when the kind's mesh cannot be posed.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    void setPosition(TreeGameState& state, const vec2& point) override;
    void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) override;
    bool canBeHunted(TreeGameState& state) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // The step of FlyingToTree; on its first step it chooses a tree and a spot on it.
    void flyToTree(TreeGameState& state, bool first);
    // The spot it pecks at (and its branch's direction in `direction`); x is the largest float when the
    // tree or branch is gone or the branch no longer reaches 5 past the spot.
    vec2 targetPoint(TreeGameState& state, vec2& direction) const;

  private:
    void flyAimlessly(TreeGameState& state, bool first);
    void peck(TreeGameState& state, bool first);
    void recover(TreeGameState& state, bool first);
    void makeHole(TreeGameState& state);
    void chooseTarget(TreeGameState& state);
    // The pose of animation `animation` at `time`, hung on the position.
    float pose(int32_t animation, float time);
    void flap(TreeGameState& state);
};

const char* WoodpeckerStateToString(Woodpecker::State state);
Woodpecker::State WoodpeckerStateFromString(std::string_view name);

} // namespace Process
