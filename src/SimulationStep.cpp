#include "SimulationStep.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "container/ContainerMark.h"
#include "container/ContainerResets.h"
#include "container/EntityStorageChanges.h"
#include "container/NeighborList.h"
#include "entities/mammals/DirtParticle.h"
#include "entities/terrain/FireParticle.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeNetwork.h"
#include "gui/WelcomeNotice.h"
#include "model/Entity.h"
#include "model/Reproduction.h"
#include "model/Weather.h"
#include "model/WorldExtension.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace Process {

namespace {

template <class Stage, class... Args> void Run(const Stage& stage, Args&&... args) {
    if (stage) stage(std::forward<Args>(args)...);
}

// The trees of all twelve species; a species whose class is not bound has none.
int64_t TreeCount(TreeGameState& state) {
    int64_t count = 0;
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        const EntityVectorV2& trees = state.world.untypedContainer(static_cast<EntityType>(type));
        if (trees.entityByteSize() != 0) count += trees.size();
    }
    return count;
}

// The world's one ground is the last entity of its container.
void UpdateGround(TreeGameState& state) {
    EntityTypeRecord& record = state.entityTypeRecord(EntityType::Ground);
    if (record.hasNoContainer || !record.begin) return;
    const EntityIterator begin = record.begin();
    if (begin.count > 0) begin.entityAt(begin.count - 1)->update(state);
}

} // namespace

SimulationStages BuiltSimulationStages() {
    SimulationStages stages;
    stages.growGroundTowardView = GrowGroundTowardView;
    stages.showWelcomeNotice = ShowWelcomeNotice;
    stages.updateUnlockedAndMaxEntityCount = [](TreeGameState& s) { s.updateUnlockedAndMaxEntityCount(); };
    stages.updateStatistics = [](TreeGameState& s) { s.updateStatistics(); };
    stages.checkAchievements = [](TreeGameState& s) { s.checkAchievements(); };
    stages.showFirstTimeNotices = ShowFirstTimeNotices;
    stages.reproduceType = ReproduceType;
    stages.generateStormLakes = [](TreeGameState& s) { SpawnStormLakes(s, StormLakeSettings(s)); };
    stages.trimBPWindow = [](TreeGameState& s) { s.trimBPWindow(); };
    stages.stepFireParticles = StepFireParticles;
    stages.moveDirtParticles = MoveDirtParticles;
    return stages;
}

float EffectiveSpeed(float speed, float frameRate) {
    if (speed > 1.0f && frameRate < 30.0f) {
        // (frameRate / 30)^4, with 1 / 30^4 written out.
        const float rate2 = frameRate * frameRate;
        return std::max(1.0f, speed * rate2 * rate2 * 1.2345682e-6f);
    }
    return speed;
}

float AdvanceTargetTime(TreeGameState& state, float deltaTime) {
    if (!state.running) return 0.0f;
    GameWorld& world = state.world;
    const float advance =
        EffectiveSpeed(state.speed, state.frameRate) * std::min(deltaTime, kLongestFrameTime);
    // A compensated sum: the part of each advance the addition rounds away is carried into the next.
    const float before = world.targetT;
    const float owed = advance - world.targetTCarry;
    world.targetT = before + owed;
    world.targetTCarry = (world.targetT - before) - owed;
    return world.targetT - before;
}

bool StepIsDue(const TreeGameState& state) {
    return !(state.world.t >= state.world.targetT - 0.5f * state.stepLength);
}

int RunDueSteps(TreeGameState& state, const SimulationStages& stages) {
    if (!StepIsDue(state)) {
        ProcessAllPendingDeletions(state);
        return 0;
    }
    int steps = 0;
    while (StepIsDue(state)) {
        RunSimulationStep(state, stages);
        ++steps;
    }
    return steps;
}

void RunSimulationStep(TreeGameState& state, const SimulationStages& stages) {
    GameWorld& world = state.world;

    EndStormAndScheduleAutosave(state);
    Run(stages.updateBehaviorClock, state);
    const float previousPhase = AdvanceYear(state);
    UpdateWindAndPrecipitation(state);

    // The sunshine pass visits one branch of one tree per step and starts over after the last tree.
    if (state.sunshineTreeIndex >= TreeCount(state)) state.sunshineTreeIndex = state.sunshineBranchIndex = 0;

    MarkSeasonStarts(state, previousPhase);
    // The ground goes first so this step's plants and fires already see the new year's burn recovery.
    // The walk over every entity below updates it once more: a new year recovers the yearly amount
    // twice, and the recovery constant is chosen with that in mind.
    UpdateGround(state);
    if (world.stormEndT != -1.0f) Run(stages.generateStormLakes, state);
    Run(stages.stepFireParticles, state);

    UpdateAllEntities(state);
    ProcessAllPendingDeletions(state);

    if (!world.disableTutorial) Run(stages.showFirstTimeNotices, state);
    if (stages.reproduceType) {
        // Called for every type value each step: the built stage takes the pass over every kind that
        // finds the kinds with nothing to do in place, and another plain function is called directly.
        using ReproduceFunction = void (*)(TreeGameState&, EntityType, EntityTypeRecord&);
        const ReproduceFunction* direct = stages.reproduceType.target<ReproduceFunction>();
        if (direct != nullptr && *direct == &ReproduceType) {
            ReproduceEveryType(state);
        } else {
            std::vector<EntityTypeRecord>& records = state.entityTypeRecords();
            for (size_t type = 0; type < records.size(); ++type) {
                if (direct != nullptr) {
                    (*direct)(state, static_cast<EntityType>(type), records[type]);
                } else {
                    stages.reproduceType(state, static_cast<EntityType>(type), records[type]);
                }
            }
        }
    }
    Run(stages.trimBPWindow, state);

    // Recomputed from the count rather than accumulated, so a reloaded world resumes at the same time.
    world.frameNumber += 1;
    world.t = static_cast<float>(world.frameNumber) * state.stepLength;
    state.behaviorTrees.t = world.t;
    state.behaviorTrees.dt = state.stepLength;
}

void SetStepClocksFromWorld(TreeGameState& state, const GameWorld& world) {
    SetCalendarFromWorldClock(state, world);
    state.behaviorTrees.t = world.t;
    state.behaviorTrees.dt = state.stepLength;
}

namespace {

bool ContainerHasPendingWork(const EntityVectorV2& container) {
    return !container.pendingDeletionIds().empty() || !container.pendingDeletionIndexSet().empty() ||
           container.pendingInsertionCount() > 0;
}

// The links of one species' trees that were last all found alive, in the order of a walk over the
// trees and their lists, with the containers they name as those stood then. While the walk meets the
// same links, no container named has lost an entity (its size grew by as many as its next id, and no
// container anywhere was read afresh or destroyed), every link still names an entity that is there.
struct KeptLinks {
    struct Target {
        EntityType type = EntityType::None;
        const EntityVectorV2* container = nullptr;
        int64_t size = 0;
        uint64_t nextId = 0;
    };
    const EntityVectorV2* trees = nullptr;
    uint64_t resets = 0;
    // The neighbour lists' change count (which the lists' stamps are compared with), the trees' lists'
    // own count and the species' container when the links were last found the same: while the trees'
    // count and the container are as they were, no tree's list can differ and the comparison is not
    // needed.
    uint64_t listChanges = ~uint64_t{0};
    uint64_t treeListChanges = ~uint64_t{0};
    ContainerMark treesMark;
    // The counts of storage changes, container resets and the trees' list changes when the look last
    // found no work. While all three stand still, no container has lost an entity, the species holds the
    // trees it held and no tree's list has changed: with no branch list anywhere pending, no work either.
    uint64_t quietStorage = ~uint64_t{0};
    uint64_t quietResets = ~uint64_t{0};
    uint64_t quietLists = ~uint64_t{0};
    std::vector<std::pair<EntityType, uint64_t>> links;
    std::vector<Target> targets;

    bool stillAlive(GameWorld& world, const EntityVectorV2& species) const {
        if (trees != &species || resets != ContainerResetCount()) return false;
        for (const Target& target : targets) {
            const EntityVectorV2& container = world.untypedContainer(target.type);
            const int64_t grown = static_cast<int64_t>(container.size()) - target.size;
            if (&container != target.container || grown < 0 ||
                static_cast<uint64_t>(grown) != container.nextEntityId() - target.nextId)
                return false;
        }
        return true;
    }
};

std::array<KeptLinks, kTreeSpeciesCount> keptLinks;
WILDMERE_PROCESS_RESET("the tree species' links found alive", [] { keptLinks = {}; });

// What a tree species' pass does besides its container's marks: for every tree, it drops the links to
// entities that are gone and applies the marks and queued additions of both branch lists. A container
// that holds another class (a test's stand-in) is not looked into. Links are looked up only when they
// differ from those last found alive or an entity may have left since. Kept out of line: the check
// of every other kind, twice a step, would otherwise pay for this walk's frame.
[[gnu::noinline]] bool TreeListsHaveWork(TreeGameState& state, EntityType species, EntityVectorV2& trees) {
    if (!trees.holdsClass<Tree>()) return true;
    KeptLinks& kept = keptLinks[static_cast<std::size_t>(ToInt(species) - ToInt(EntityType::Birch))];
    // Asked twice a step, and in a quiet step nothing changes between the two looks.
    const bool listsMayBePending = EntityVector<Branch>::ListsWithPendingChanges() > 0;
    const uint64_t storage = EntityStorageChangeCount();
    if (!listsMayBePending && kept.trees == &trees && kept.quietStorage == storage &&
        kept.quietResets == ContainerResetCount() && kept.quietLists == TreeNeighborListChangeCount())
        return false;
    const auto noWork = [&kept, storage] {
        kept.quietStorage = storage;
        kept.quietResets = ContainerResetCount();
        kept.quietLists = TreeNeighborListChangeCount();
        return false;
    };
    const auto compared = [&kept] {
        kept.listChanges = NeighborListChangeCount();
        kept.treeListChanges = TreeNeighborListChangeCount();
    };
    bool same = kept.stillAlive(state.world, trees);
    const bool listsAsFound = same && kept.treeListChanges == TreeNeighborListChangeCount() &&
                              kept.treesMark.lostNoneSince(trees) &&
                              trees.nextEntityId() == kept.treesMark.nextId;
    Tree* const first = trees.begin<Tree>();
    Tree* const end = first + trees.size();
    // When no branch list anywhere holds a mark or a queued addition, no tree's lists are read: a walk
    // over them would miss the cache once or more per tree to learn nothing.
    const auto branchesPending = [listsMayBePending](const Tree& tree) {
        return listsMayBePending &&
               (Tree::HasPendingChanges(tree.treeBranches) || Tree::HasPendingChanges(tree.rootBranches));
    };
    if (listsAsFound) {
        // Most steps: the links need no second look, only the branch lists' marks and additions.
        return (listsMayBePending && std::any_of(first, end, branchesPending)) || noWork();
    }
    // A tree's list has changed somewhere, mostly another species'. While the species holds the
    // very trees it held when its links were last found the same, a tree whose list has not changed
    // since then (its stamp is no later) holds the same links: when that is so of every tree, the
    // links are as found without comparing them.
    if (same && kept.treesMark.lostNoneSince(trees) && trees.nextEntityId() == kept.treesMark.nextId) {
        if (listsMayBePending && std::any_of(first, end, branchesPending)) return true;
        const uint64_t comparedAt = kept.listChanges;
        if (std::none_of(first, end, [comparedAt](const Tree& tree) {
                return tree.neighbors.changeStamp() > comparedAt;
            })) {
            compared();
            return noWork();
        }
    }
    std::size_t k = 0;
    for (Tree* tree = first; tree != end; ++tree) {
        if (branchesPending(*tree)) return true;
        if (!same) continue;
        const std::vector<EntityNeighbor>& entries = tree->neighbors.entries;
        if (entries.size() > kept.links.size() - k) {
            same = false;
            continue;
        }
        for (const EntityNeighbor& link : entries) {
            const std::pair<EntityType, uint64_t>& known = kept.links[k++];
            if (known.first != link.entityType || known.second != link.entityId) {
                same = false;
                break;
            }
        }
    }
    if (same && k == kept.links.size()) {
        compared();
        kept.treesMark = ContainerMark::Of(trees);
        return noWork();
    }

    kept.trees = nullptr;
    kept.links.clear();
    kept.targets.clear();
    WorldLinks links(state);
    for (Tree *tree = trees.begin<Tree>(), *end = trees.end<Tree>(); tree != end; ++tree) {
        for (const EntityNeighbor& link : tree->neighbors.entries) {
            if (links.findEntity(link.entityType, link.entityId) == nullptr) return true;
            kept.links.emplace_back(link.entityType, link.entityId);
            const bool known =
                std::any_of(kept.targets.begin(), kept.targets.end(),
                            [&link](const KeptLinks::Target& t) { return t.type == link.entityType; });
            if (!known) {
                const EntityVectorV2& container = state.world.untypedContainer(link.entityType);
                kept.targets.push_back(
                    {link.entityType, &container, container.size(), container.nextEntityId()});
            }
        }
    }
    kept.trees = &trees;
    kept.resets = ContainerResetCount();
    compared();
    kept.treesMark = ContainerMark::Of(trees);
    return noWork();
}

} // namespace

WILDMERE_PROCESS_RESET("the state last left without pending work",
                       [] { detail::lastCleanPendingPass = detail::CleanPendingPass(); });

bool detail::PendingPassHasWorkInFull(TreeGameState& state, EntityType type) {
    EntityVectorV2& container = state.world.untypedContainer(type);
    if (ContainerHasPendingWork(container)) return true;
    return isTreeType(type) && TreeListsHaveWork(state, type, container);
}

void ProcessAllPendingDeletions(TreeGameState& state) {
    const uint64_t queuedBefore = PendingWorkQueuedCount();
    // Some kinds' passes leave their queued additions to their own update: such a container keeps work.
    bool workLeft = false;
    std::vector<EntityTypeRecord>& records = state.entityTypeRecords();
    constexpr auto firstSpecies = static_cast<size_t>(ToInt(EntityType::Birch));
    for (size_t type = 0; type < records.size(); ++type) {
        // While nothing has been queued anywhere since a pass left no container with work, only a tree
        // species' lists can have any (as PendingPassHasWork knows): the kinds before the first species
        // are passed over unread, and after the last species the pass is done. Asked at every kind, as
        // a species' pass may queue work.
        if (!isTreeType(static_cast<EntityType>(type)) && detail::lastCleanPendingPass.state == &state &&
            detail::lastCleanPendingPass.queued == PendingWorkQueuedCount()) {
            if (type >= firstSpecies) break;
            type = firstSpecies - 1;
            continue;
        }
        EntityTypeRecord& record = records[type];
        // A record without a container has nothing that could be pending. What PendingPassHasWork
        // asks, asked here in place: most kinds have nothing pending in most steps.
        if (record.hasNoContainer) continue;
        const auto value = static_cast<EntityType>(type);
        EntityVectorV2& container = state.world.untypedContainer(value);
        if (ContainerHasPendingWork(container) ||
            (isTreeType(value) && TreeListsHaveWork(state, value, container))) {
            record.processPendingDeletions();
            workLeft = workLeft || ContainerHasPendingWork(container);
        }
    }
    // Work queued during the pass may have gone to a kind already passed.
    if (!workLeft && PendingWorkQueuedCount() == queuedBefore)
        detail::lastCleanPendingPass = {&state, queuedBefore};
    else
        detail::lastCleanPendingPass = detail::CleanPendingPass();
}

namespace {

KindPassTimes* kindPassTimes = nullptr;
WILDMERE_PROCESS_RESET("the entity pass's kind times", [] { kindPassTimes = nullptr; });

// Inline in both loops of the pass, as the loop it was before.
[[gnu::always_inline]] inline void UpdateKind(TreeGameState& state, EntityTypeRecord& record) {
    if (record.updateAll) {
        record.updateAll(state);
        return;
    }
    if (record.updateEach != nullptr) {
        if (EntityVectorV2* container = record.begin.container()) {
            record.updateEach(state, *container);
            return;
        }
    }
    // The range's own count ends the walk (the record's end is the same snapshot), and the walk
    // steps an address by the stride instead of multiplying an index for every entity.
    const EntityIterator range = record.begin();
    auto* at = reinterpret_cast<uint8_t*>(range.entityAt(range.index));
    for (int64_t left = range.count - range.index; left > 0; --left, at += range.stride)
        reinterpret_cast<Entity*>(at)->update(state);
}

} // namespace

void SetKindPassTimes(KindPassTimes* times) {
    kindPassTimes = times;
}

void UpdateAllEntities(TreeGameState& state) {
    if (KindPassTimes* const times = kindPassTimes) {
        using Clock = std::chrono::steady_clock;
        for (EntityTypeRecord& record : state.entityTypeRecords()) {
            const Clock::time_point start = Clock::now();
            UpdateKind(state, record);
            times->nanoseconds[static_cast<std::size_t>(ToInt(record.type))] +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        }
        ++times->passes;
        return;
    }
    for (EntityTypeRecord& record : state.entityTypeRecords())
        UpdateKind(state, record);
}

} // namespace Process
