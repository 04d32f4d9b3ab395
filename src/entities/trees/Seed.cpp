#include "entities/trees/Seed.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Tree.h"
#include "model/Activity.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Process {

namespace {

// Energy a hanging seed gains per second.
constexpr float kRipening = 100.0f;
// Willow seeds drift off with the cotton in early summer: gone after this share of the year.
constexpr float kWillowSeedEnd = 0.55f;
constexpr float kWillowSeedSpread = 0.00002f;
// A seed marked to let go by itself does so after this share of a year on the branch.
constexpr float kAutoReleaseAge = 0.2f;
constexpr float kPointsPopupTime = 1.5f;
// A click chooses a seed whose hanging point lies closer than 29.
constexpr float kSeedClickRadius = 29.0f;
constexpr float kSeedClickRadiusSquared = kSeedClickRadius * kSeedClickRadius;
// How far a branch may have grown past its box since the box was last measured (every second or two):
// far more than any branch grows in that time.
constexpr float kSeedBoxLag = 100.0f;

} // namespace

int ReleaseFlyingSeeds(TreeGameState& state, EntityType species, vec2 point, bool automatic) {
    const vec2 span = SeedParametersOf(state, species).seed.releaseCount;
    const int lo = std::max(0, static_cast<int>(span.x));
    const int hi = std::max(lo, static_cast<int>(span.y));
    const int n = state.world.random.intRange(lo, hi);
    EntityVectorV2& flying = state.world.container<FlyingSeed>(EntityType::FlyingSeed);
    for (int i = 0; i < n; ++i)
        flying.addEntity<FlyingSeed>(species, point, state).autoCreateTree = automatic;
    return n;
}

namespace {

// Whether the seed must be looked at every step: it lets go by itself, or a flower head follows it.
bool SeedIsBusy(const Seed& seed) {
    return seed.autoRelease || seed.flowerHeadId != 0;
}

// The step of every kSeedRestSteps in which a resting seed looks at its tree and branch. It follows
// the seed's own random number, so the seeds of one branch spread their looks, and not the count of
// its age: a tree that counts its seeds up must not put their looks off.
uint64_t RestSlot(const Seed& seed) {
    return static_cast<uint64_t>(std::clamp(seed.randomSeed, 0.0f, 1e6f)) % Seed::kSeedRestSteps;
}

// Steps from this one on share one wake key; from there on every seed is taken as due.
constexpr uint64_t kLastKeyedStep = (uint64_t{1} << 31) - 1;

// The seed's wake key, which the container keeps beside it: twice the first step in which its update
// may do anything (the next one for a busy seed, its next look for a resting one), plus one for a
// willow's seed, which also wakes in every step once the season has passed the earliest end a willow's
// seed can have (one with a random number below 0, or none, could end before that, and is due always).
uint32_t WakeKey(const Seed& seed) {
    const uint64_t step = std::min(SeedIsBusy(seed) ? uint64_t{0} : seed.nextLookFrame, kLastKeyedStep);
    if (seed.treeEntityType != EntityType::Willow) return static_cast<uint32_t>(step * 2);
    return seed.randomSeed >= 0.0f ? static_cast<uint32_t>(step * 2 + 1) : 0;
}

// The index of a seed in the container, or -1 for a seed kept elsewhere (a copy, a preview).
int IndexInContainer(EntityVectorV2& seeds, const Seed& seed) {
    if (!seeds.holdsClass<Seed>() || seeds.empty()) return -1;
    const Seed* first = seeds.begin<Seed>();
    return &seed >= first && &seed < first + seeds.size() ? static_cast<int>(&seed - first) : -1;
}

// The tree of a species with that id, as FindTree finds it, through the index it stood at last time
// while that index still holds it.
Tree* TreeByHint(GameWorld& world, EntityType species, uint64_t id, int32_t& hint) {
    if (!isTreeType(species)) return nullptr;
    EntityVectorV2& trees = world.untypedContainer(species);
    if (!trees.holdsClass<Tree>()) return nullptr;
    if (id != 0 && trees.idAtIndexOrZero(hint) == id) return &trees.at<Tree>(hint);
    Tree* tree = trees.findEntity<Tree>(id);
    hint = tree != nullptr ? trees.indexOfEntity<Tree>(*tree) : -1;
    return tree;
}

// The same for a branch of the tree's branches.
Branch* BranchByHint(Tree& tree, uint64_t id, int32_t& hint) {
    EntityVector<Branch>& branches = tree.treeBranches;
    if (id != 0 && branches.idAtIndexOrZero(hint) == id) return &branches[hint];
    Branch* branch = branches.findEntity(id);
    hint = branch != nullptr ? branches.indexOfEntity(*branch) : -1;
    return branch;
}

} // namespace

Tree* Seed::findTree(GameWorld& world) {
    return TreeByHint(world, treeEntityType, treeId, treeIndexHint);
}

Branch* Seed::findBranch(Tree& tree) {
    return BranchByHint(tree, branchId, branchIndexHint);
}

void Seed::updateContainer(TreeGameState& state, EntityVectorV2& seeds) {
    if (!seeds.holdsClass<Seed>()) return;
    // Kept from the first pass on: until then every seed is due.
    if (!seeds.keepsWakeKeys()) seeds.keepWakeKeys();
    const int count = seeds.size();
    Seed* const first = seeds.begin<Seed>();
    const uint64_t frame = state.world.frameNumber;
    if (frame >= kLastKeyedStep) {
        for (int i = 0; i < count; ++i)
            first[i].Seed::update(state);
        return;
    }
    // Nothing adds seeds while the seeds update, so neither the seeds nor their keys move; a seed
    // changes only its own key.
    const uint32_t* const keys = seeds.wakeKeys();
    const auto below = static_cast<uint32_t>((frame + 1) * 2);
    const uint32_t willowSeason = state.yearPhase > kWillowSeedEnd ? 1u : 0u;
    const auto due = [below, willowSeason](uint32_t key) {
        return static_cast<uint32_t>(key < below) | (key & willowSeason);
    };
    // In most blocks no seed is due: one test of the whole block passes over them.
    constexpr int kBlock = 16;
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        uint32_t any = 0;
        for (int k = 0; k < kBlock; ++k)
            any |= due(keys[i + k]);
        if (any == 0) continue;
        for (int k = i; k < i + kBlock; ++k)
            if (due(keys[k]) != 0) first[k].Seed::update(state);
    }
    for (; i < count; ++i)
        if (due(keys[i]) != 0) first[i].Seed::update(state);
}

float AddedStepByStep(float value, float step, uint64_t steps, float cap) {
    // One step as the step-by-step sum takes it.
    const auto stepOnce = [step, cap](float v) { return std::min(v + step, cap); };
    // A positive normal float is a whole number of units (its 24-bit significand) of the size its
    // exponent field gives; the floats from 2^k up to 2^(k+1) share the field and the unit.
    const auto field = [](float v) { return std::bit_cast<uint32_t>(v) >> 23; };
    const auto units = [](float v) { return int64_t{(std::bit_cast<uint32_t>(v) & 0x7FFFFFu) | 0x800000u}; };
    constexpr int64_t kTop = int64_t{1} << 24;
    constexpr float kSmallest = std::numeric_limits<float>::min();
    while (steps > 0) {
        // Adding `step` to a value rounds the sum to a whole number of the value's units: the same
        // number each time while the sums stay below the next power of two, unless `step` is exactly
        // halfway between two numbers of units (then the even sum wins, which alternates). Values and
        // steps outside the normal positive range, caps reached, halfway steps and steps into the next
        // power of two go one at a time.
        // A value at its cap stays there (a zero may only change its sign).
        if (value == cap && step >= 0.0f && cap != 0.0f) return cap;
        const float first = value + step;
        if (!(value >= kSmallest && step >= kSmallest && value < cap && first < cap &&
              std::isfinite(first)) ||
            field(first) != field(value)) {
            value = stepOnce(value);
            --steps;
            continue;
        }
        // `step` in the value's units is its significand shifted by the difference of the fields:
        // halfway between two whole numbers when it is shifted right by one more than its trailing zeros.
        const int shift = static_cast<int>(field(value)) - static_cast<int>(field(step));
        const auto stepUnits = static_cast<uint32_t>(units(step));
        if (shift >= 1 && std::countr_zero(stepUnits) == shift - 1) {
            value = stepOnce(value);
            --steps;
            continue;
        }
        const int64_t at = units(value);
        const int64_t added = units(first) - at;
        if (added == 0) return value; // the step is lost in rounding every time
        // Sums at least one unit below the next power of two round within this one.
        const auto within = static_cast<uint64_t>((kTop - 1 - at) / added);
        uint64_t taken = std::min(within, steps);
        // The first sum that reaches the cap ends there, and every later step stays there.
        if (field(cap) == field(value)) {
            const auto reach = static_cast<uint64_t>((units(cap) - at + added - 1) / added);
            if (reach <= taken) return cap;
        }
        value = std::bit_cast<float>(
            (field(value) << 23) |
            (static_cast<uint32_t>(at + static_cast<int64_t>(taken) * added) & 0x7FFFFFu));
        steps -= taken;
    }
    return value;
}

void Seed::countUpTo(TreeGameState& state, uint64_t endFrame) {
    if (firstUncountedFrame >= endFrame) return;
    const float dt = state.stepLength;
    const float maxEnergy =
        HasSeedParameters(treeEntityType) ? SeedParametersOf(state, treeEntityType).seed.maxEnergy : energy;
    const uint64_t steps = endFrame - firstUncountedFrame;
    // Once full it stays full; the age adds up as one step at a time would.
    if (energy != maxEnergy) energy = AddedStepByStep(energy, kRipening * dt, steps, maxEnergy);
    age = AddedStepByStep(age, dt, steps, std::numeric_limits<float>::infinity());
    firstUncountedFrame = endFrame;
}

float Seed::energyAt(GameParameters& parameters, float stepLength, uint64_t endFrame) const {
    if (firstUncountedFrame >= endFrame || !HasSeedParameters(treeEntityType)) return energy;
    const float maxEnergy = SeedParametersOf(parameters, treeEntityType).seed.maxEnergy;
    // Once full it stays full.
    if (!(energy < maxEnergy)) return energy;
    return AddedStepByStep(energy, kRipening * stepLength, endFrame - firstUncountedFrame, maxEnergy);
}

void Seed::update(TreeGameState& state) {
    if (treeEntityType == EntityType::Willow &&
        state.yearPhase > kWillowSeedEnd + randomSeed * kWillowSeedSpread) {
        state.world.container<Seed>(EntityType::Seed).markEntityForDeletion<Seed>(*this);
        return;
    }
    // Resting until its next look. The slot's arithmetic is done once per look instead of every step.
    if (!SeedIsBusy(*this) && state.world.frameNumber < nextLookFrame) return;
    look(state);
}

void Seed::look(TreeGameState& state) {
    const uint64_t frame = state.world.frameNumber;
    if (firstUncountedFrame == kNotCounted) firstUncountedFrame = frame;
    nextLookFrame = frame + kSeedRestSteps - (frame + RestSlot(*this)) % kSeedRestSteps;
    EntityVectorV2& seeds = state.world.container<Seed>(EntityType::Seed);
    if (const int index = IndexInContainer(seeds, *this); index >= 0) seeds.setWakeKey(index, WakeKey(*this));
    Tree* tree = findTree(state.world);
    Branch* branch = tree != nullptr ? findBranch(*tree) : nullptr;
    if (branch == nullptr || branchOffset > branch->length) {
        seeds.markEntityForDeletion<Seed>(*this);
        return;
    }
    // Only a seed that lets go by itself reads its age here; the others are counted up by whoever reads
    // them next, to the same sums.
    if (autoRelease) countUpTo(state, frame + 1);
    position = branch->targetPath.pointAtDistance(branchOffset);
    boundsMin = position - vec2(10.0f, 0.0f);
    boundsMax = position + vec2(10.0f, 10.0f);
    if (flowerHeadId != 0) {
        // The flower head it ripens in goes where the seed goes.
        Entity* head = state.entityTypeRecord(EntityType::FlowerHead).findEntity(flowerHeadId);
        if (head != nullptr) {
            head->position = position;
        } else {
            flowerHeadId = 0;
        }
    }
    if (!autoRelease || !(age > kAutoReleaseAge * state.parameters.game.yearDuration)) return;
    const TreeParameters& species = tree->parameters(state);
    state.registerBPGainedFromActivity(static_cast<int>(species.seed.releasePoints), treeEntityType,
                                       Activity::ReleaseSeed, EntityType::AutoReproduction, false, position,
                                       kPointsPopupTime);
    const uint64_t id = seeds.idOfEntity<Seed>(*this);
    std::erase(branch->seedIds, id);
    seeds.markEntityForDeletion<Seed>(*this);
    ReleaseFlyingSeeds(state, treeEntityType, position, true);
}

namespace {

// The hit test's pass over the seeds: the nearest hanging point so far.
struct SeedChoice {
    float bestDistanceSquared = kSeedClickRadiusSquared;
    uint64_t id = 0;
    vec2 point{0.0f, 0.0f};
};
SeedChoice seedChoice;

// Whether the point may lie within `reach` of what the box holds. A box not measured yet (empty, or
// still inverted) may hold anything.
bool SeedMayBeNear(vec2 lo, vec2 hi, vec2 point, float reach) {
    if (lo == hi || lo.x > hi.x || lo.y > hi.y) return true;
    return point.x >= lo.x - reach && point.x <= hi.x + reach && point.y >= lo.y - reach &&
           point.y <= hi.y + reach;
}

} // namespace

bool Seed::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    EntityVectorV2& seeds = state.world.container<Seed>(EntityType::Seed);
    Tree* tree = findTree(state.world);
    // The hover probe offers every frame's pointer to every seed: the seeds of trees and branches whose
    // boxes lie far from it are passed over before their point on the branch is worked out. A seed
    // hangs under its branch by at most half its width (the box's own margin) and half the seed's
    // length.
    const TreeParameters* treeValues = tree != nullptr ? &tree->parameters(state) : nullptr;
    const float reach =
        treeValues != nullptr
            ? kSeedClickRadius + 0.5f * std::max(treeValues->seed.maxLength, 0.0f) + kSeedBoxLag
            : 0.0f;
    const Branch* branch = tree != nullptr && SeedMayBeNear(tree->boundsMin, tree->boundsMax, point, reach)
                               ? findBranch(*tree)
                               : nullptr;
    if (branch != nullptr && SeedMayBeNear(branch->boundsMin, branch->boundsMax, point, reach)) {
        // The middle of a seed of its present length hanging under the branch, as wide as it is there.
        // A resting seed's stored point and energy may be a few steps old: both are taken as of now.
        const TreeParameters& values = *treeValues;
        const float ripe = energyAt(state, state.world.frameNumber);
        const float ripeness =
            values.seed.maxEnergy > 0.0f ? std::min(ripe / values.seed.maxEnergy, 1.0f) : 1.0f;
        const vec2 at =
            firstUncountedFrame != kNotCounted ? branch->targetPath.pointAtDistance(branchOffset) : position;
        const vec2 hanging(at.x,
                           at.y + 0.5f * ((branch->length - branchOffset) * values.branch.widthToLength +
                                          ripeness * values.seed.maxLength));
        const vec2 d = point - hanging;
        if (glm::dot(d, d) < seedChoice.bestDistanceSquared) {
            seedChoice.bestDistanceSquared = glm::dot(d, d);
            seedChoice.id = seeds.idOfEntity<Seed>(*this);
            seedChoice.point = hanging;
        }
    }
    if (seeds.indexOfEntity<Seed>(*this) != 0) return false;
    const SeedChoice chosen = seedChoice;
    seedChoice = SeedChoice();
    Seed* seed = chosen.id != 0 ? seeds.findEntity<Seed>(chosen.id) : nullptr;
    if (seed == nullptr) return false;
    state.placementTarget.found = true;
    state.placementTarget.point = chosen.point;
    if (testOnly) return true;

    Tree* owner = seed->findTree(state.world);
    Branch* hangsOn = owner != nullptr ? seed->findBranch(*owner) : nullptr;
    if (hangsOn == nullptr) return false;
    const EntityType species = seed->treeEntityType;
    ReleaseFlyingSeeds(state, species, chosen.point, false);
    const float perClick = state.settings.clickPointMultiplier();
    state.registerBPGainedFromActivity(
        static_cast<int>(static_cast<float>(static_cast<int>(owner->parameters(state).seed.releasePoints)) *
                         perClick),
        species, Activity::ReleaseSeed, EntityType::Click, true, chosen.point, kPointsPopupTime);
    std::erase(hangsOn->seedIds, chosen.id);
    seeds.markEntityForDeletion<Seed>(*seed);
    return true;
}

namespace {

const RecordDescription<Seed>& SeedRecord() {
    static const auto record =
        RecordDescription<Seed>(EntityRecord())
            .value("flowerHeadId", &Seed::flowerHeadId)
            .value("age", &Seed::age)
            .value("branchOffset", &Seed::branchOffset)
            .value("energy", &Seed::energy)
            .value("autoRelease", &Seed::autoRelease)
            .value("isTargetedBySquirrel", &Seed::isTargetedBySquirrel)
            .value("branchId", &Seed::branchId)
            .value("treeId", &Seed::treeId)
            .name("treeEntityType", &Seed::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("randomSeed", &Seed::randomSeed);
    return record;
}

} // namespace

// A save holds the seed as of the last finished step: its age and energy counted up, its point on its
// branch as it is now.
Seed Seed::savedCopy(TreeGameState& state) const {
    Seed settled = *this;
    settled.countUpTo(state, state.world.frameNumber);
    Tree* tree = settled.findTree(state.world);
    if (const Branch* branch = tree != nullptr ? settled.findBranch(*tree) : nullptr;
        branch != nullptr && firstUncountedFrame != kNotCounted) {
        settled.position = branch->targetPath.pointAtDistance(branchOffset);
        settled.boundsMin = settled.position - vec2(10.0f, 0.0f);
        settled.boundsMax = settled.position + vec2(10.0f, 10.0f);
    }
    return settled;
}

void Seed::writeSavedRecord(JsonTextWriter& out) const {
    SeedRecord().stream(*this, out);
}

JSONValue Seed::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    return SeedRecord().write(savedCopy(state), allocator);
}

void Seed::setupFromJSON(const JSONValue& value, TreeGameState&) {
    SeedRecord().read(value, *this);
}

} // namespace Process
