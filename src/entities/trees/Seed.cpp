#include "entities/trees/Seed.h"

#include "GameWorld.h"
#include "TreeGameState.h"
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

// One step of a hanging seed's ripening.
float RipenedEnergy(float energy, float stepLength, float maxEnergy) {
    return std::min(energy + kRipening * stepLength, maxEnergy);
}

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

} // namespace

void Seed::countUpTo(TreeGameState& state, uint64_t endFrame) {
    if (firstUncountedFrame >= endFrame) return;
    const float dt = state.stepLength;
    const float maxEnergy =
        HasSeedParameters(treeEntityType) ? SeedParametersOf(state, treeEntityType).seed.maxEnergy : energy;
    if (energy == maxEnergy) {
        // Once full it stays full; the age still adds up one step at a time.
        for (uint64_t frame = firstUncountedFrame; frame < endFrame; ++frame)
            age += dt;
    } else {
        for (uint64_t frame = firstUncountedFrame; frame < endFrame; ++frame) {
            energy = RipenedEnergy(energy, dt, maxEnergy);
            age += dt;
        }
    }
    firstUncountedFrame = endFrame;
}

float Seed::energyAt(GameParameters& parameters, float stepLength, uint64_t endFrame) const {
    if (firstUncountedFrame >= endFrame || !HasSeedParameters(treeEntityType)) return energy;
    const float maxEnergy = SeedParametersOf(parameters, treeEntityType).seed.maxEnergy;
    float counted = energy;
    // Once full it stays full.
    for (uint64_t frame = firstUncountedFrame; frame < endFrame && counted < maxEnergy; ++frame)
        counted = RipenedEnergy(counted, stepLength, maxEnergy);
    return counted;
}

void Seed::update(TreeGameState& state) {
    if (treeEntityType == EntityType::Willow &&
        state.yearPhase > kWillowSeedEnd + randomSeed * kWillowSeedSpread) {
        state.world.container<Seed>(EntityType::Seed).markEntityForDeletion<Seed>(*this);
        return;
    }
    // Resting: counted up when next looked at. The test is the whole cost of most seeds' steps, so
    // the slot's arithmetic is done once per look instead of every step.
    if (!SeedIsBusy(*this) && state.world.frameNumber < nextLookFrame) return;
    look(state);
}

void Seed::look(TreeGameState& state) {
    const uint64_t frame = state.world.frameNumber;
    if (firstUncountedFrame == kNotCounted) firstUncountedFrame = frame;
    nextLookFrame = frame + kSeedRestSteps - (frame + RestSlot(*this)) % kSeedRestSteps;
    EntityVectorV2& seeds = state.world.container<Seed>(EntityType::Seed);
    Tree* tree = isTreeType(treeEntityType) ? FindTree(state.world, treeEntityType, treeId) : nullptr;
    Branch* branch = tree != nullptr ? tree->treeBranches.findEntity(branchId) : nullptr;
    if (branch == nullptr || branchOffset > branch->length) {
        seeds.markEntityForDeletion<Seed>(*this);
        return;
    }
    countUpTo(state, frame + 1);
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
    Tree* tree = isTreeType(treeEntityType) ? FindTree(state.world, treeEntityType, treeId) : nullptr;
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
                               ? tree->treeBranches.findEntity(branchId)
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

    Tree* owner = FindTree(state.world, seed->treeEntityType, seed->treeId);
    Branch* hangsOn = owner != nullptr ? owner->treeBranches.findEntity(seed->branchId) : nullptr;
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
    Tree* tree = isTreeType(treeEntityType) ? FindTree(state.world, treeEntityType, treeId) : nullptr;
    if (const Branch* branch = tree != nullptr ? tree->treeBranches.findEntity(branchId) : nullptr;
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
