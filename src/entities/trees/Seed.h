#pragma once
// A seed hanging on a tree's branch, named in the branch's `seedIds`. It fills with energy while it
// hangs; a seed marked `autoRelease` lets go by itself after a fifth of a year, breaking up into the
// species' number of flying seeds. It goes with its tree or branch, when the branch no longer reaches
// it, and (a willow's) late in the year.
//
// Seeds are many, and a hanging seed changes little from one step to the next, so most look at their
// tree and branch only once in kSeedRestSteps steps (and in their first step). A seed that lets go by
// itself or carries a flower head is looked at every step. Age and energy are not added up every step:
// whoever reads them counts them up first (countUpTo), to the very sums that adding one step at a time
// gives.
//
// Most of those looks find everything as it was. A resting seed whose look in the pass finds it so, on
// a branch that lists it and will not shorten past it before its tree's next growth step, sleeps: it is
// not looked at again until something wakes it, as every look until then would find the same. What
// changes a branch's path, shortens it or takes it away wakes the seeds it lists (WakeHangingSeeds); the
// pass wakes the seeds of a species that lost a tree, and every seed after a container reset or
// WakeAllHangingSeeds. A woken seed looks again in its
// slots, from the first the pass meets on, so it looks in the very steps it would have looked in awake.
//
// The step does not call each seed's update: one pass over the container (updateContainer) reads a
// compact list of the step each seed next has something to do in, kept by the container beside the
// seeds (and, late in the year, a second list of the share of the year at which each willow's seed
// may end), and updates only those seeds, in index order, so whatever they do happens in the same
// order as if every seed had been called.
#include "model/Entity.h"
#include "parameters/PathCursor.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Process {

class Branch;
class EntityVectorV2;
class GameWorld;
class JsonTextWriter;
class Tree;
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
    // returns at once. 0 until the first look; kAsleep while asleep and kWoken from its waking to the
    // pass that meets it (see the top). Not saved.
    uint64_t nextLookFrame = 0;
    // Where the tree in its species' container and the branch in the tree's branches stood when last
    // found; used only while the id there is still the seed's, else found again by id. Not saved.
    int32_t treeIndexHint = -1;
    int32_t branchIndexHint = -1;
    // Where the last look's read of the branch's path landed: the next look tries it first, and the
    // update pass asks for that part of the path ahead of the look. Only ever a guess. Not saved.
    PathCursor pathCursor;
    // The last read of the branch's path: the stamp of the cache it read (0: none), the offset it read
    // at and the point it found. A look that finds the path with that cache, not stale, at the same
    // offset takes the point, which a read would give again, and leaves the path alone. Not saved.
    uint64_t readStamp = 0;
    float readOffset = 0.0f;
    vec2 readPoint{0.0f};
    // Where the seed's id stood in its branch's seedIds when last found there: the pass's question of
    // whether the branch lists the seed asks there first. Only ever a guess. Not saved.
    int32_t listedAtHint = -1;

    static constexpr uint64_t kNotCounted = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t kSeedRestSteps = 60;
    static constexpr uint64_t kAsleep = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t kWoken = kAsleep - 1;

    // The step of the seed's next look as of `frame`, a step whose update has not come yet: its next
    // look for a seed awake, the first step of its slot from `frame` on for one asleep or woken.
    uint64_t nextLookAsOf(uint64_t frame) const;

    // Counts age and energy for every step before `endFrame` not counted yet, step by step.
    void countUpTo(TreeGameState& state, uint64_t endFrame);
    // Energy counted up to `endFrame`, leaving the seed as it is.
    float energyAt(GameParameters& parameters, float stepLength, uint64_t endFrame) const;
    // The same through the game state or a drawing state.
    template <class State> float energyAt(State& state, uint64_t endFrame) const {
        return energyAt(state.parameters, state.stepLength, endFrame);
    }

    void update(TreeGameState& state) override;
    // The same for a seed known to stand at `index` of `seeds` (-1: kept elsewhere), with its tree and
    // branch when the caller found them where the seed's kept indices say (else null: looked up).
    // A seed asleep or woken looks again in its slots from this step on; only the pass puts seeds to
    // sleep.
    void updateAt(TreeGameState& state, EntityVectorV2& seeds, int index, Tree* tree = nullptr,
                  Branch* branch = nullptr);
    // The step's update of every seed: the seeds due in this step, in index order (see the top).
    static void updateContainer(TreeGameState& state, EntityVectorV2& seeds);
    // The seed's tree and branch, as a look-up by their ids finds them (null when gone).
    Tree* findTree(GameWorld& world);
    Branch* findBranch(Tree& tree);
    // The part of the update that reads the tree and branch: the seed's first step, a busy seed's
    // every step and a resting seed's slot.
    void look(TreeGameState& state);
    // The same for a seed at `index` of `seeds`, with its tree and branch as updateAt takes them.
    // Returns the branch it found the seed hanging on, or null when the seed goes.
    Branch* lookAt(TreeGameState& state, EntityVectorV2& seeds, int index, Tree* tree = nullptr,
                   Branch* branch = nullptr);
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

// `value` after `steps` steps of `value = std::min(value + step, cap)` in float, each step rounded as
// it comes, so the result is the very float the step-by-step sum gives; most steps of a run within one
// power of two add the same rounded amount and are taken together. `cap` may be infinite.
float AddedStepByStep(float value, float step, uint64_t steps, float cap);

// The seed with that id, through the index it stood at when last found while the id at that index is
// still its own, else found by id and `hint` set to where it stands (-1 when gone). Finds what
// `seeds.findEntity<Seed>(id)` finds, seeds marked for deletion included.
Seed* SeedByHint(EntityVectorV2& seeds, uint64_t id, int32_t& hint);
// The branch's seed hints made one per id again. Code that pushes ids without hints leaves them for
// the new ids to be found by id; a list of hints longer than the ids (ids taken out alone) can no
// longer say which hint is whose, and starts again without any.
std::vector<int32_t>& SeedHintsInStep(Branch& branch);
// Where the tree stands in its species' container, for a new seed's tree hint; -1 for a tree kept
// elsewhere (a preview).
int32_t IndexAmongTrees(GameWorld& world, const Tree& tree);
// Every tree's branches' seed hints brought up to date, and every seed they list that names that tree
// and branch given their indices and its place in the branch's list as hints: one look-up of each seed by its id where each seed would
// otherwise look up its tree and its branch, and its tree's pass the seed. Run once a world is read
// (hints are not saved, so every seed of a loaded world has none). Hints only: what any look-up finds
// stays the same.
void HintSeedsFromTrees(GameWorld& world, EntityVectorV2& seeds);
void HintSeedsAfterLoading(TreeGameState& state);
// Takes the seed off the branch's list, with its hint.
void ForgetHangingSeed(Branch& branch, uint64_t id);

// Wakes the sleeping seeds the branch lists. Code that changes a branch's path (its key frames, its
// tolerance, its place), shortens it, gives it a growth step below 0 or takes it away calls it, at any
// time before the seeds' next pass. Cheap for a branch without seeds.
void WakeHangingSeeds(GameWorld& world, Branch& branch);
// Wakes the branch's sleeping seeds when its growth step, below 0, may shorten it past one of them
// before its tree's next full update (which sets the step again): the tree calls it with such a step.
void WakeSeedsOfShrinkingBranch(GameWorld& world, Branch& branch);
// Wakes the seed with that id, for code that changes a hanging seed's tree, branch, offset or point.
void WakeHangingSeed(EntityVectorV2& seeds, uint64_t id);
// Wakes every sleeping seed of the container.
void WakeAllSeeds(EntityVectorV2& seeds);
// Wakes every sleeping seed of every world at its container's next pass: for code without the world at
// hand that changes branches that carry seeds, rarely (a new sampling tolerance).
void WakeAllHangingSeeds();

// The indices, in increasing order, of the `count` seeds whose first wake key (`steps`) is at most
// `now` or, given `seasons`, whose second is at most `season`, both compared as signed numbers: the
// seeds the step's pass updates. `indices` is emptied first.
void SeedsDue(int count, const uint32_t* steps, int32_t now, const uint32_t* seasons, int32_t season,
              std::vector<int32_t>& indices);

// Sets off the species' number of flying seeds (a random count within its release range) at the
// point; returns how many.
int ReleaseFlyingSeeds(TreeGameState& state, EntityType species, vec2 point, bool automatic);

} // namespace Process
