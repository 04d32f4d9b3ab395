#pragma once
// The brown bear: a heavy walker that leaves droppings (by itself within its kind's yearly allowance,
// or when clicked) and rubs its back on tall trees. A click on a walking bear with a tall trunk right
// behind its hindquarters makes it rear up against the trunk and rub: the moment the rub begins the
// tree is shaken, its short low branches break off and fall with their leaves, every seed on it flies,
// the tree loses a little health, and the rub is paid and counted. With no trunk in reach the click
// drops a dropping instead. Nothing hunts or carries a bear.
#include "animation/BearWalkAnimator.h"
#include "animation/Mesh.h"
#include "model/Entity.h"

#include <cstdint>

namespace Process {

struct BrowserKind;
struct DrawPass;
struct TreeGameState;
struct WalkerBox;
class Tree;

class Bear : public Entity {
  public:
    static constexpr const char* kMeshFile = "bear.json";
    // A trunk shorter than this is never rubbed.
    static constexpr float kShortestRubbedStem = 350.0f;
    // Side branches of the stem that break in a rub: starting lower than this and shorter than that.
    static constexpr float kLowBranchOffset = 190.0f;
    static constexpr float kShortBranchLength = 600.0f;
    static constexpr float kHealthLostPerRub = 0.1f;

    BearWalkAnimator animator;
    Mesh mesh;
    // The tree of the current (or last) rub: its species and its id in that species' container.
    uint64_t targetTreeId = 0;
    EntityType targetTreeEntityType = EntityType::None;
    // Later bears are drawn over earlier ones.
    int32_t layerZ = 0;
    float scale = 0.0f;
    float direction = 1.0f; // the way it walks, copied into `directionX` every step
    float timeUntilNextAutoPoop = 0.0f;
    bool wasOnSteepSegment = false;
    float lastDirectionSwitchT = 0.0f;
    bool backRubIsFromClick = false;

    // The number the next bear gets as its `layerZ`; counts up for the whole program.
    static int32_t nextLayerZ;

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

    // Drops a dropping behind the hindquarters; false when the mesh lacks "Body Back" and "Root".
    bool poop(TreeGameState& state, const vec2* clickPoint);
    // The first tall tree (species by species, then container order) whose foot stands within reach of
    // the point behind the bear's back; null when none.
    Tree* treeBehindBack(TreeGameState& state);
    // The shake of the rub's first step: branches, seeds, health, points, the statistic.
    void shakeTargetTree(TreeGameState& state);
};

// The bears in the order they were first placed (their `layerZ`), each its posed mesh.
void DrawBears(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
// A saved rub target that names no living tree is dropped (logged); a saved layer above the counter
// moves the counter past it.
void CheckBearsAfterLoading(TreeGameState& state);

} // namespace Process
