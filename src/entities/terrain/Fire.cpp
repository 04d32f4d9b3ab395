/*
 * Lights fires on trees, animals and plants, runs each one step by step, and applies what it
 * leaves behind. The player's click is resolved by LightFireAt, first against branches, then
 * animals and plants, and ends in Fire::Spawn, which checks, charges and queues the fire; start
 * then fills it in once the queue runs. From there update follows the target, moves the glow,
 * emits particles and spreads, until burnOut removes the burnt target and marks soil and ground. A
 * fire holds its target by type and id, not by pointer, so the target is looked up afresh and may
 * vanish between steps.
 */
#include "entities/terrain/Fire.h"

#include "TreeGameState.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"
#include "entities/terrain/FireParticle.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Lightning.h"
#include "entities/trees/BranchStepping.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeHitTests.h"
#include "registry/TypeRegistration.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"

#include <algorithm>
#include <set>

namespace Process {

namespace {

using T = EntityType;

// The player's fires that earn the many-strikes achievement.
constexpr int32_t kStrikesForAchievement = 50;

// A box flat along one axis only is not empty; both corners must coincide. followTarget takes an
// empty box as a lost target, and LightFireAt passes over it.
bool IsBurningBoundsEmpty(const Entity& e) {
    return e.boundsMin == e.boundsMax;
}

EntityVectorV2& Fires(GameWorld& world) {
    return world.container<Fire>(T::Fire);
}

// A spread fire does not start on an animal or plant that already burns.
bool TargetAlreadyBurns(TreeGameState& state, EntityType type, uint64_t id) {
    // Reads the container only, so a fire still waiting in the insertion queue is not counted.
    EntityVectorV2& fires = Fires(state.world);
    for (int i = 0; i < fires.size(); ++i) {
        const Fire& fire = fires.at<Fire>(i);
        if (fire.targetEntityType == type && fire.targetEntityId == id) return true;
    }
    return false;
}

bool AnyFireWithin(TreeGameState& state, vec2 point, float distance) {
    EntityVectorV2& fires = Fires(state.world);
    for (int i = 0; i < fires.size(); ++i) {
        const vec2 d = fires.at<Fire>(i).position - point;
        // Squared lengths are compared, which spares a root. The test is strict, so a fire at
        // exactly the given distance does not count.
        if (glm::dot(d, d) < distance * distance) return true;
    }
    return false;
}

// The price of the player's fire, paid and written into the world's statistics; false (with the red
// message and nothing paid) when the balance is too low.
bool PayForPlayerFire(TreeGameState& state, vec2 point) {
    GameWorld& world = state.world;
    const int32_t price = static_cast<int32_t>(state.parameters.tools.fire.info.cost);
    // A balance equal to the price is enough, and leaves zero.
    if (world.balancePoints < price) {
        state.placementRefused = true;
        ShowWarningText(state, FormatWithNumber(state.localization.text("not_enough_bp"), price), point);
        return false;
    }
    world.balancePoints -= price;
    EntityStats& stats = world.entityStats[T::Fire];
    BPHistoryEntry& spent = stats.entries[BPHistoryType::BPSpent];
    spent.value += price;
    spent.entries[Activity::Use].value += price;
    // Worked out from the new total, so it must follow the two additions above: with 40 gained, 10
    // spent before and a price of 15, spent becomes 25 and profit 15.
    stats.entries[BPHistoryType::BPProfit].value = stats.entries[BPHistoryType::BPGained].value - spent.value;
    // The count is taken after the addition, so the 50th fire already qualifies. Testing for at
    // least 50 together with hasAchievement still awards a world that is past the mark, and awards
    // it once.
    const int32_t uses = (stats.entries[BPHistoryType::NumberOf].entries[Activity::Use].value += 1);
    if (uses >= kStrikesForAchievement && !world.hasAchievement(ACH_MANY_LIGHTNING_STRIKES))
        world.registerAchievement(state, ACH_MANY_LIGHTNING_STRIKES, false);
    world.statistics[StatisticType::FiresStarted] += 1;
    return true;
}

// Removal through the type's record, marked; a removal that takes lowers the kind's counters.
void RemoveBurnt(TreeGameState& state, EntityTypeRecord& record, Entity& entity, const char* what) {
    // The counters below fall only when the record reports a removal; a missing or refusing
    // remover leaves them as they are.
    if (!record.removeEntity || !record.removeEntity(&entity, false)) return;
    LOG_DEBUG("{:s}: {:s}", what, EntityTypeToString(record.type));
    if (record.info != nullptr) {
        record.info->maxEntityCount -= 1;
        record.info->dynamicInfo.unlockedCount -= 1;
    }
}

bool Contains(vec2 lo, vec2 hi, vec2 p) {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

} // namespace

// burnOut uses this to choose which targets vanish, and LightFireAt to choose what a click can
// light, so a kind added here gains both.
bool IsBurningPlantType(EntityType type) {
    return (isSmallPlantType(type) && type != T::Stone && type != T::Groundwater) || type == T::PooBall ||
           type == T::SpiderWeb || type == T::Lichen || type == T::BracketFungi;
}

// ---------------------------------------------------------------------------------------------------
// Asking for a fire, and its start
// ---------------------------------------------------------------------------------------------------

bool Fire::Spawn(TreeGameState& state, vec2 point, EntityType targetType, uint64_t targetId, int64_t branchId,
                 vec2 offset, bool byPlayer) {
    // Trees are left out because one tree can carry several fires at different places; for spread
    // fires the minimum distance below keeps those apart.
    const bool burnsOnce = isAnimalType(targetType) || isSmallPlantType(targetType) ||
                           targetType == T::Lichen || targetType == T::BracketFungi;
    if (!byPlayer && burnsOnce && TargetAlreadyBurns(state, targetType, targetId)) return false;
    // Tested for the player as well, and before the payment, so a click into water costs nothing.
    if (state.isInsideWaterBody(point)) return false;
    if (!byPlayer && AnyFireWithin(state, point, state.parameters.tools.fire.minDistance)) return false;
    if (byPlayer) {
        // Last of the checks, since it takes the money: whatever could still refuse the fire has
        // to come before it.
        if (!PayForPlayerFire(state, point)) return false;
        SpawnLightningBolt(state, point, targetType, targetId, branchId, offset);
        LOG_DEBUG("Starting fire with target: {:s}, id: {}, branch id: {}, offset: {:f}, {:f}",
                  EntityTypeToString(targetType), targetId, branchId, offset.x, offset.y);
    }
    // Fires are walked while they spread, so the new one joins with the Fire type's pending deletions.
    TreeGameState* s = &state;
    // The target is captured by value and may be gone when this runs. start copes with a missing
    // tree or branch, and the fire's first update then drops it. The state is held by pointer and
    // must outlive the queue.
    Fires(state.world).queueInsertion([s, point, targetType, targetId, branchId, offset] {
        EntityVectorV2& fires = Fires(s->world);
        fires.addEntity<Fire>();
        fires.last<Fire>().start(*s, point, targetType, targetId, branchId, offset);
    });
    // True means the fire is queued, not that it is already in the container.
    return true;
}

void Fire::start(TreeGameState& state, vec2 point, EntityType targetType, uint64_t targetId, int64_t branchId,
                 vec2 at) {
    GameWorld& world = state.world;
    position = point;
    // The particle test in update is strict, so the first particle comes on the first step whose
    // world time is later than this.
    nextParticleT = world.t;
    targetEntityType = targetType;
    targetEntityId = targetId;
    targetBranchId = branchId;
    glowAlpha = 0.0f;
    // The meaning depends on the target: for a branch, x is the distance along it; for an animal,
    // both parts are fractions of its bounding box.
    offset = at;
    lifetimeScale = world.random.uniform(0.7f, 1.3f);
    nextSpreadT = world.t + world.random.uniformIn(state.parameters.tools.fire.spreadIntervalRange);
    updateBounds(state);

    if (!isTreeType(targetType)) return;
    Tree* tree = FindTree(world, targetType, targetId);
    Branch* branch = tree ? tree->treeBranches.findEntity(static_cast<uint64_t>(branchId)) : nullptr;
    // The fields are set by now, so the fire exists all the same; followTarget applies the same
    // test and ends it.
    if (branch == nullptr || branch->length < offset.x) return;
    Ground& ground = world.ground();
    GAME_ASSERT(ground.burntAmounts.size() == ground.path.getKeyFrames().size());
    // The first segment at or beyond the fire starts to burn, and the ground below it darkens.
    branch->targetPath.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = branch->targetPath.getSegments();
    // One index serves both lists, so the shorter one sets the limit.
    const size_t count = std::min(segments.size(), branch->perSegmentData.size());
    for (size_t i = 0; i < count; ++i) {
        // With segments starting at 0, 40 and 80 and a fire at 55, the one starting at 80 is
        // taken. Segments without points are skipped.
        if (segments[i].points.empty() || segments[i].points.front().distance < offset.x) continue;
        BranchSegmentData& data = branch->perSegmentData[i];
        // Only lifts an unburnt segment off zero; one that is burnt further keeps its amount.
        data.burntAmount = std::max(data.burntAmount, 0.01f);
        const int k = ground.keyFrameIndexAt(segments[i].points.front().position.x);
        // Darkens key frame k and the one after it, the two ends of the stretch below. A negative
        // k darkens nothing, and the size test covers a k that is the last key frame.
        for (int j = k; k >= 0 && j <= k + 1; ++j) {
            if (static_cast<size_t>(j) < ground.burntAmounts.size())
                ground.burntAmounts[static_cast<size_t>(j)] =
                    std::min(ground.burntAmounts[static_cast<size_t>(j)] + 0.2f, 1.0f);
        }
        break;
    }
    // Set even when no segment starts beyond the fire, as happens close to the branch's tip.
    branch->hasBurnt = true;
    // The trees' lists of branches to ease are drawn up again.
    CountTreeLightChange();
}

// ---------------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------------

void Fire::update(TreeGameState& state) {
    GameWorld& world = state.world;
    const float dt = state.stepLength;
    age += dt;
    // The save record does not carry this time; -1 marks it as unset, and the particle clock then
    // starts now.
    if (nextParticleT == -1.0f) nextParticleT = world.t;
    if (targetEntityType == T::None) {
        remove(state);
        return;
    }
    // The chance is drawn per step and is not scaled by the step length. Outside a storm no random
    // number is used up.
    if (world.stormEndT != -1.0f && world.random.chance(kStormPutOutChance)) {
        remove(state);
        return;
    }
    // Kept before followTarget, which moves a fire on an animal; spread is given this earlier x.
    const float xAtStart = position.x;
    if (!followTarget(state)) {
        remove(state);
        return;
    }
    // Rises to 1 within one unit of time, holds until kBurnTime, then falls. With steps of 0.25 a
    // full glow goes 0.75, 0.5, 0.25, 0, and burnOut follows on the fourth step.
    glowAlpha = std::clamp(glowAlpha + (age <= kBurnTime ? dt : -dt), 0.0f, 1.0f);
    if (age > kBurnTime && glowAlpha == 0.0f) {
        burnOut(state);
        return;
    }
    // One particle a step at most; a backlog is not caught up.
    if (nextParticleT < world.t) {
        // Counted on from the old due time rather than from now, so uneven steps do not lower the
        // rate; a birthRate of 20 gives intervals of 0.05.
        nextParticleT += 1.0f / state.parameters.tools.fire.birthRate;
        EmitFireParticle(state, *this);
    }
    // A false from spread ends the step at once, before the bounds are touched.
    if (nextSpreadT < world.t && !spread(state, xAtStart)) return;
    updateBounds(state);
}

// False tells update to remove the fire without burnOut, so a lost target leaves no ashes. Only a
// fire on an animal is moved; on trees and plants it stays where it started.
bool Fire::followTarget(TreeGameState& state) {
    if (isTreeType(targetEntityType)) {
        Tree* tree = FindTree(state.world, targetEntityType, targetEntityId);
        if (tree == nullptr) return false;
        const Branch* branch = tree->treeBranches.findEntity(static_cast<uint64_t>(targetBranchId));
        // A branch that broke below the fire takes the fire with it.
        return branch != nullptr && branch->length >= offset.x;
    }
    EntityTypeRecord& record = state.entityTypeRecord(targetEntityType);
    if (record.hasNoContainer || !record.findEntity) return false;
    const Entity* target = record.findEntity(targetEntityId);
    if (target == nullptr || IsBurningBoundsEmpty(*target)) return false;
    // Turns the stored fraction back into a point: a box from x 100 to 140 with offset 0.25 gives
    // 110, wherever the animal has moved to.
    if (isAnimalType(targetEntityType))
        position = target->boundsMin + (target->boundsMax - target->boundsMin) * offset;
    return true;
}

void Fire::burnOut(TreeGameState& state) {
    GameWorld& world = state.world;
    EntityTypeRecord& record = state.entityTypeRecord(targetEntityType);
    Entity* target =
        (!record.hasNoContainer && record.findEntity) ? record.findEntity(targetEntityId) : nullptr;
    // Only an animal or a burning plant kind is removed. For a tree just the effects on the ground
    // follow.
    if (isAnimalType(targetEntityType) && target != nullptr) {
        RemoveBurnt(state, record, *target, "Deleted animal with fire");
    } else if (IsBurningPlantType(targetEntityType) && target != nullptr) {
        // Plants close to the burning one go with it.
        std::vector<EntityType> nearby;
        for (int v = ToInt(T::Groundwater) + 1; v < ToInt(T::SmallPlantTypeEnd); ++v)
            nearby.push_back(ToEntityType(v));
        nearby.insert(nearby.end(), {T::SpiderWeb, T::PooBall, T::BracketFungi, T::Lichen});
        for (EntityType type : nearby) {
            EntityTypeRecord& other = state.entityTypeRecord(type);
            if (other.hasNoContainer || !other.begin) continue;
            // The end is taken once, which relies on removals being marks that do not shift the
            // container during the walk.
            for (EntityIterator it = other.begin(), end = other.end(); it != end; ++it) {
                if (&*it == target) continue;
                // Tests the fire's position, not the burning plant's box: a plant spanning x 100
                // to 120 is reached by a fire at x 92, but not at 88.
                if (Contains(it->boundsMin - vec2(10.0f), it->boundsMax + vec2(10.0f), position))
                    RemoveBurnt(state, other, *it, "Deleted nearby plant with fire");
            }
        }
        // Comes last because the walk above still compares addresses with the target.
        RemoveBurnt(state, record, *target, "Deleted plant with fire");
    }

    // The ashes feed the soil at the fire's foot.
    Ground& ground = world.ground();
    const std::vector<KeyFrame>& keyFrames = ground.path.getKeyFrames();
    // y grows downwards, so this looks 50 below the fire.
    const vec2 query(position.x, position.y + 50.0f);
    vec2 g = query;
    float a = 0.0f;
    // The search near x is used from two key frames on, and a lone one takes the general search.
    // With none, soil and ground are left alone.
    if (keyFrames.size() >= 2) {
        ground.path.closestPointAndDistanceNearX(query, g, a);
    } else if (!keyFrames.empty()) {
        ground.path.closestPointAndDistance(query, g, a);
    }
    if (!keyFrames.empty()) {
        // Takes the first range whose end reaches a, so the ranges must be in order: with ends
        // 100, 250 and 400, a = 180 finds the second.
        const auto stretch = std::find_if(ground.soil.begin(), ground.soil.end(),
                                          [a](const SoilRange& r) { return r.end >= a; });
        std::set<EntityType> fertilizers =
            stretch != ground.soil.end() ? stretch->fertilizers : std::set<EntityType>();
        fertilizers.insert(T::Fire);
        // Fire alone gives level 2, two fertilizers 3, three or more 4. As the set holds no
        // duplicates, a second fire on the same soil does not raise it.
        const int level = std::min(static_cast<int>(fertilizers.size()), 3) + 1;
        SetSoilRange(ground.soil, static_cast<SoilNutrientLevel>(level), fertilizers, a - 50.0f, a + 50.0f);
    }

    // A fire close above the ground blackens it; one on an animal never does.
    if (!isAnimalType(targetEntityType) && !keyFrames.empty() && g.y < position.y + 50.0f) {
        GAME_ASSERT(ground.burntAmounts.size() == keyFrames.size());
        // Takes the spacing of the first two key frames for all: 200 gives a reach of 250, so a
        // fire at x 1000 darkens key frames at 800, 1000 and 1200.
        const float reach =
            keyFrames.size() > 1 ? 1.25f * (keyFrames[1].value.x - keyFrames[0].value.x) : 250.0f;
        for (size_t i = 0; i < keyFrames.size(); ++i) {
            const float x = keyFrames[i].value.x;
            if (x >= position.x - reach && x <= position.x + reach)
                ground.burntAmounts[i] = std::min(ground.burntAmounts[i] + 0.2f, 1.0f);
        }
    }
    remove(state);
}

// The box encloses the glow, not the foot, and has to be worked out again whenever position
// changes.
void Fire::updateBounds(const TreeGameState& state) {
    const float r = state.parameters.tools.fire.bgRadius;
    const vec2 centre(position.x, position.y - kGlowHeight);
    boundsMin = centre - vec2(r);
    boundsMax = centre + vec2(r);
}

void Fire::remove(TreeGameState& state) {
    state.entityTypeRecord(T::Fire).removeEntity(this, false);
}

// ---------------------------------------------------------------------------------------------------
// Putting a fire out by hand
// ---------------------------------------------------------------------------------------------------

bool Fire::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (!state.isEraserSelected() && !state.isWaterBodyToolSelected()) return false;
    // Within 100 of the glow's lower part.
    const vec2 d = point - vec2(position.x, position.y - 60.0f);
    // The limit is 100 squared; a point at exactly 100 still hits.
    if (glm::dot(d, d) > 10000.0f) return false;
    // A test reports the hit and leaves the fire burning.
    if (!testOnly) remove(state);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The player's fire tool
// ---------------------------------------------------------------------------------------------------

bool LightFireOnEntity(TreeGameState& state, EntityType type, uint64_t id, const Entity& entity, vec2 point) {
    const vec2 size = entity.boundsMax - entity.boundsMin;
    // An axis without extent keeps the middle, which avoids a division by zero. Otherwise this is
    // the reverse of followTarget: x 110 in a box from 100 to 140 gives 0.25.
    vec2 at(0.5f);
    if (size.x != 0.0f) at.x = (point.x - entity.boundsMin.x) / size.x;
    if (size.y != 0.0f) at.y = (point.y - entity.boundsMin.y) / size.y;
    return Fire::Spawn(state, point, type, id, -1, at, true);
}

bool LightFireOnBranch(TreeGameState& state, const BranchClick& click) {
    return Fire::Spawn(state, click.pointOnBranch, click.species, click.treeId,
                       static_cast<int64_t>(click.branchId), vec2(click.offset, 0.0f), true);
}

bool LightFireAt(TreeGameState& state, vec2 point) {
    // Shared by all trees, so each search competes with the best hit so far.
    BranchHit best;
    for (Tree& tree : AllTrees(state.world))
        FindBranchAtPoint(best, point, tree, tree.treeBranches, false);
    // A root does not catch fire; the click goes on to the animals and plants instead.
    if (best.branch != nullptr && !best.isRoot) {
        const uint64_t branchId = best.tree->treeBranches.idOfEntity(*best.branch);
        return Fire::Spawn(state, best.closestPoint, best.tree->treeEntityType, best.tree->treeId,
                           static_cast<int64_t>(branchId), vec2(best.offset, 0.0f), true);
    }
    for (EntityType type : HitTestOrder()) {
        if (!isAnimalType(type) && !IsBurningPlantType(type)) continue;
        EntityTypeRecord& record = state.entityTypeRecord(type);
        if (record.hasNoContainer || !record.begin) continue;
        const EntityIterator begin = record.begin();
        // Walks from the newest index down and stops at the first hit, even if Spawn then refuses
        // it. The signed index lets an empty container start at -1 and skip the loop.
        for (int64_t i = begin.count - 1; i >= 0; --i) {
            Entity& e = *begin.entityAt(i);
            if (IsBurningBoundsEmpty(e) || !Contains(e.boundsMin, e.boundsMax, point)) continue;
            return LightFireOnEntity(state, type, record.idOfEntity(e), e, point);
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Save record
// ---------------------------------------------------------------------------------------------------

namespace {

// Branch ids travel as unsigned 64-bit values; the player's −1 comes back as −1.
uint64_t BranchIdOf(const Fire& fire) {
    return static_cast<uint64_t>(fire.targetBranchId);
}
void SetBranchId(Fire& fire, uint64_t id) {
    fire.targetBranchId = static_cast<int64_t>(id);
}

// Built once, on first use. nextSpreadT is saved as a point on the world's clock, not as time
// remaining, so it needs that clock restored with it.
const RecordDescription<Fire>& FireRecord() {
    static const auto record =
        RecordDescription<Fire>(EntityRecord())
            .name("targetEntityType", &Fire::targetEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetEntityId", &Fire::targetEntityId)
            .value("targetBranchId", &BranchIdOf, &SetBranchId)
            .value("glowAlpha", &Fire::glowAlpha)
            .value("lifetimeScale", &Fire::lifetimeScale)
            .value("nextSpreadT", &Fire::nextSpreadT)
            .value("age", &Fire::age)
            .value("offset", &Fire::offset);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Fire, FireRecord)

} // namespace Process
