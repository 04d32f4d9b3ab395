#pragma once
// A piece of a tree that broke off: one per broken branch. The piece that was cut is the root piece;
// every branch that hung on it becomes a child piece naming the root piece. The whole structure falls
// and turns rigidly about one pivot: every child uses its root piece's pivot, shift and turn and
// follows it one step behind when it comes first in the container. The first ground contact pins the
// structure and the second ends the turning; once the root piece has rotted below a piece's
// `minHealth`, the piece fades out and goes. Tree breaking makes them and sets their start.
//
// Most pieces of an old forest lie still, and a still piece's step only adds to a few sums (its age,
// its time in the ground, its fall speed and velocity, its step count). While every piece lies still
// and nothing has touched the wood, the step leaves the pieces alone but for the few whose bounds are
// due to be made again (see updateContainer), and the sums of the steps left out are added when
// something reads them (countUpTo), to the very floats that adding one step at a time gives.
#include "entities/trees/Branch.h"
#include "model/Entity.h"

#include <cstdint>
#include <limits>

namespace Process {

class Random;
class EntityVectorV2;
class JsonTextWriter;

// An entity's id as its container gave it, kept on the entity so that whoever remembers the entity's
// index can check it without the container's id table. It goes with the entity wherever the container
// moves it (move construction and assignment) and a copy starts without it: a copy is another entity
// or a snapshot. 0: not known.
class OwnId {
  public:
    OwnId() = default;
    OwnId(const OwnId&) noexcept {}
    OwnId(OwnId&& other) noexcept : _id(other._id) {}
    OwnId& operator=(const OwnId&) noexcept {
        _id = 0;
        return *this;
    }
    OwnId& operator=(OwnId&& other) noexcept {
        _id = other._id;
        return *this;
    }
    ~OwnId() = default;

    uint64_t value() const { return _id; }
    void learn(uint64_t id) { _id = id; }

  private:
    uint64_t _id = 0;
};

class FallingBranch : public Entity {
  public:
    EntityType treeEntityType = EntityType::None;
    Branch branch;
    vec2 oldPosition{0.0f, 0.0f};
    float alpha = 1.0f;
    vec2 velocity{0.0f, 0.0f};
    // Sign of the turn while falling.
    float rotationDirection = 1.0f;
    float rotationDirectionAfterGroundHit = 0.0f;
    float health = 0.0f;
    // The piece fades once its root piece's health is at or below this.
    float minHealth = -0.09f;
    // 0 for the root piece itself.
    uint64_t rootFallingBranchId = 0;
    int32_t intersectionIndex1 = -1;
    int32_t intersectionIndex2 = -1;
    float age = 0.0f;
    float fallSpeed = 0.5f;
    float timeInGround = 0.0f;
    float nextRecalculateBoundsT = 0.0f;
    int32_t framesUpdated = 0;

    // Not saved. The id this piece has in its container, once someone has looked it up by id.
    OwnId ownId;
    // Not saved. The index at which the root piece was last found (checked before it is trusted).
    int32_t rootIndexHint = -1;
    // Not saved. The first step whose still-lying sums are not added yet (kAllCounted: none is
    // missing); a save, the drawing and the piece's own next step count them up first.
    uint64_t firstUncountedFrame = kAllCounted;

    static constexpr uint64_t kAllCounted = std::numeric_limits<uint64_t>::max();

    FallingBranch() = default;
    // Copies the broken branch; the generator is part of the signature only.
    FallingBranch(Random& random, const Branch& broken, EntityType species);

    void update(TreeGameState& state) override;
    // The step's pass over every piece, in container order: each as its own update would do.
    static void updateContainer(TreeGameState& state, EntityVectorV2& pieces);
    // Both ground contacts found: the piece lies still.
    bool isResting() const { return intersectionIndex1 != -1 && intersectionIndex2 != -1; }
    // Adds the sums of every step before `endFrame` not added yet, as those steps would have.
    void countUpTo(float stepLength, uint64_t endFrame);
    // The age counted up to `endFrame`, leaving the piece as it is.
    float ageAt(float stepLength, uint64_t endFrame) const;
    // The step before which the pieces of `pieces` stand counted (as saves and steps count them), the
    // step count being `frame`.
    static uint64_t countedUntil(const EntityVectorV2& pieces, uint64_t frame);
    // A copy counted up to the finished steps, as a save's snapshot keeps it; the worker writes such a
    // copy as it is, without the world (which steps on meanwhile, and the pass's notes with it).
    FallingBranch savedCopy(TreeGameState& state) const;
    void writeSavedRecord(JsonTextWriter& out) const;

    // The piece with the id, or null once it is gone: first the piece at `indexHint` if its own id
    // says it is the one, else the container's id table, which then updates the hint. Every step,
    // each piece asks for its root piece and each fallen trunk for its wood.
    static FallingBranch* find(EntityVectorV2& pieces, uint64_t id, int32_t& indexHint);

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

} // namespace Process
