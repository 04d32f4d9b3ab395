#pragma once
// The beaver: a walker that fells trees and builds lodges. It walks to and fro on its own copy of the
// beaver mesh, turning at its kind's habitat edges and at steep steps, and now and then (within its
// kind's yearly allowance, never an alder) gnaws down the tree whose stem stands at its head. When the
// stem leaves a fallen trunk it pushes the trunk towards the nearest water at least 100 deep that it can
// reach, ahead or behind; once it is deep in that water with the trunk it builds a lodge there. A click
// makes it cut the nearest tree (an alder too) or pick up a trunk lying at its head, or lets go of the
// trunk it pushes.
#include "animation/BeaverWalkAnimator.h"
#include "animation/Mesh.h"
#include "model/Entity.h"

struct ImDrawList;

namespace Process {

class FallenTrunk;
struct TreeGameState;
struct TreeParameters;

class Beaver : public Entity {
  public:
    static constexpr const char* kMeshFile = "beaver.json";
    // Its feet this far below the water's surface: it swims, builds, and only the eraser reaches it.
    static constexpr float kDeepWater = 34.0f;
    // A lodge is built only in water at least this deep, and pays this much.
    static constexpr float kLodgeWaterDepth = 100.0f;
    static constexpr int32_t kLodgePoints = 500;

    Mesh mesh;
    BeaverWalkAnimator animator;
    float scale = 1.0f;
    float lastDirectionSwitchT = 0.0f;
    float lastHuntT = 0.0f; // the last automatic look for a tree
    bool hasAte = false;    // kept for the saved record only
    uint64_t cutTreeId = 0; // the tree being gnawed, with its species; 0 and None when none
    EntityType cutTreeEntityType = EntityType::None;
    bool wasOnSteepSegment = false;
    bool treeCutComesFromClick = false;
    uint64_t fallenTrunkId = 0; // the trunk it pushes; 0 when none

    // Near the view when bought in the panel (`nearCamera`), else where another beaver can walk to.
    // The point and the offset are not used.
    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);

    // Picks the tree whose stem stands nearest its head, within reach, and starts gnawing it. Only a
    // click takes an alder; the automatic choice of an alder gnaws nothing.
    void findTreeToCut(TreeGameState& state, bool fromClick);

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Put down by the player: on the ground at the point's x, without its trunk.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    bool isCutting() const { return animator.action() == BeaverAction::CutTree; }

  private:
    uint64_t ownId(TreeGameState& state) const;
    void turn(TreeGameState& state);
    // Starts pushing the trunk: it is marked as this beaver's, so no other beaver takes it.
    void takeTrunk(TreeGameState& state, FallenTrunk& trunk, uint64_t trunkId);
    // Moves the trunk along by this step's walk; builds the lodge in deep water. True when it built.
    bool carryTrunk(TreeGameState& state, vec2 oldPosition, bool deepWater);
    void fellTree(TreeGameState& state);
    // Ahead, else behind (turning at once): towards the nearest deep water within the felled species'
    // habitat that no cliff cuts off. False when neither way has one.
    bool chooseCarryingDirection(TreeGameState& state, const TreeParameters& felled);
    bool pickUpTrunk(TreeGameState& state, vec2 clickBoxMin, vec2 clickBoxMax);
};

// A loaded beaver's tree and trunk must still be there; else it forgets them.
void CheckBeaversAfterLoading(TreeGameState& state);

} // namespace Process
