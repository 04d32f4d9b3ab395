#pragma once
// The earthworm: a small crawler of the ground under the trees. It crawls along the ground line and
// turns back at its kind's habitat edges, at steep steps, at water and where the cover of the trees
// (or of a fallen trunk) ends; in winter it stays underground. Now and then it leaves a dropping: by
// itself, within a yearly allowance its kind shares, or when the player clicks a rested worm. Dead wood
// next to it (fallen trunks, dead trees) rots a little with every dropping, which pays more. It is
// drawn by hand as a wriggling line; it has no mesh.
#include "model/Entity.h"
#include "parameters/PathCursor.h"
#include "parameters/PathEdge.h"

namespace Process {

class EntityVectorV2;
struct TreeGameState;
struct WormPass;

class Earthworm : public Entity {
  public:
    static constexpr float kCrawlSpeed = 14.0f;

    vec2 forward{0.0f, 0.0f}; // smoothed heading; (0, 0) until it first moved
    bool isOnGround = false;
    vec2 velocity{0.0f, 0.0f};
    vec2 acceleration{0.0f, 0.0f};
    float nextJumpT = 0.0f;
    float walkCycleOffset = 0.0f; // phase of the wriggle
    vec2 lastPos{0.0f, 0.0f};
    float lastFertilizeTime = 0.0f;
    bool wasOnSteepSegment = false;
    float lastDirectionSwitchT = 0.0f;
    float timeUntilNextAutoPoop = 0.0f;
    bool hasBeenUnderTreeLastDirection = false;
    // What covered it when it last looked (a fallen trunk or a tree species, and the index there),
    // tried first next time. Never saved: a stale one only costs the full look.
    EntityType coverType = EntityType::None;
    int32_t coverIndex = -1;
    PathCursor groundCursor; // where its last read of the ground landed; not saved
    KeptPathEdge groundEdge; // the edge of the ground its last read landed on; not saved
    // The edge of the ground's cache that its last read of the arc length at its x landed on, with the
    // stretch of x (ends included) whose reads all land there, on the cache with the stamp `stamp` (0:
    // none). Not saved.
    struct KeptXEdge {
        uint64_t stamp = 0;
        float west = 0.0f;
        float east = 0.0f;
        PathPoint from;
        PathPoint to;
    } xEdge;

    // Under a tree near the view when bought from the animal list, else under a random tree. False,
    // with nothing added, while the world has no tree.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);

    // Only a rested worm takes a click (the eraser's aside).
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    // The step's pass over every worm: what is the same for all of them (the ground, the unlocked span
    // and the water bodies) is found once.
    static void updateContainer(TreeGameState& state, EntityVectorV2& worms);
    void render(const DrawState& state, ImDrawList* drawList) override;
    // Put down by the move tool: away from every tree it is set back under the nearest one, with a
    // red note saying why.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // A dropping at the worm, with the points it earns; `isClick` for the player's.
    void poop(TreeGameState& state, bool isClick);
    // Rested: its last dropping lies far enough back.
    bool isRested(const TreeGameState& state) const;

  private:
    // One step, with what the pass found for every worm.
    void step(TreeGameState& state, const WormPass& pass);
};

// The horizontal extent of a tree: the x range of its stem's box, which holds everything the stem
// carries. Ends included.
bool IsUnderTree(TreeGameState& state, float x);

} // namespace Process
