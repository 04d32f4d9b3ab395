#pragma once
// A seed hanging on a tree's branch, named in the branch's `seedIds`. It fills with energy while it
// hangs; a seed marked `autoRelease` lets go by itself after a fifth of a year, breaking up into the
// species' number of flying seeds. It goes with its tree or branch, when the branch no longer reaches
// it, and (a willow's) late in the year.
//
// Seeds are many, and a hanging seed changes little from one step to the next, so most look at their
// tree and branch only once in kSeedRestSteps steps (and in their first step) and add up their age and
// energy for the steps in between, one step at a time as before, so the sums come out the same. A seed that
// lets go by itself or carries a flower head is looked at every step. Whoever reads a seed's age or energy
// counts it up first (countUpTo).
#include "model/Entity.h"

#include <cstdint>
#include <limits>

namespace Process {

class JsonTextWriter;
struct GameParameters;

class Seed : public Entity {
  public:
    uint64_t flowerHeadId = 0;
    float age = 0.0f;
    float branchOffset = 0.0f;
    float energy = 0.0f;
    bool autoRelease = false;
    bool isTargetedBySquirrel = false;
    uint64_t branchId = 0;
    uint64_t treeId = 0;
    EntityType treeEntityType = EntityType::None;
    float randomSeed = 0.0f;
    // The first step whose age and energy are not yet counted; kNotCounted until the seed's first
    // update (a new or loaded seed counts from then). Not saved: a save writes the counted values.
    uint64_t firstUncountedFrame = kNotCounted;
    // The next step in which a resting seed looks at its tree and branch; before it, its update
    // returns at once. 0 until the first look. Not saved.
    uint64_t nextLookFrame = 0;

    static constexpr uint64_t kNotCounted = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t kSeedRestSteps = 60;

    // Counts age and energy for every step before `endFrame` not counted yet, step by step.
    void countUpTo(TreeGameState& state, uint64_t endFrame);
    // Energy counted up to `endFrame`, leaving the seed as it is.
    float energyAt(GameParameters& parameters, float stepLength, uint64_t endFrame) const;
    // The same through the game state or a drawing state.
    template <class State> float energyAt(State& state, uint64_t endFrame) const {
        return energyAt(state.parameters, state.stepLength, endFrame);
    }

    void update(TreeGameState& state) override;
    // The part of the update that reads the tree and branch: the seed's first step, a busy seed's
    // every step and a resting seed's slot.
    void look(TreeGameState& state);
    // The hit test offers a click to every seed, last to first: each keeps the seed whose hanging
    // point is nearest (within 29), and the call for the first seed releases that one, for points.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;

    // The record holds the counted age and energy and, for a hanging seed, its point on the branch.
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
    // A copy settled as the record shows it (counted up, placed on its branch), and the record of
    // such a copy written into a text, which needs nothing from the world.
    Seed savedCopy(TreeGameState& state) const;
    void writeSavedRecord(JsonTextWriter& out) const;
};

class Tree;

// Sets off the species' number of flying seeds (a random count within its release range) at the
// point; returns how many.
int ReleaseFlyingSeeds(TreeGameState& state, EntityType species, vec2 point, bool automatic);

} // namespace Process
