/*
 * Lets walking hunters look for prey, bite it and get paid for it. A hunter first searches at
 * intervals, aiming at where the prey will be once its wind-up ends, and later bites at points or
 * with a whole box. HuntState links the two: the search clears its flags, and a kill or a
 * fended-off bite sets them so that one attack does not bite again. What differs between prey lies
 * in the optional hooks of PreyKind, and each pass over the animals goes through PreyRecord, which
 * skips kinds that cannot be looked at.
 */
#include "entities/mammals/Hunting.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "animation/WalkAnimator.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/invertebrates/Snail.h"
#include "entities/mammals/Hedgehog.h"
#include "model/Entity.h"
#include "model/EntityInfo.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityNames.h"

#include <array>
#include <cmath>

namespace Process {

namespace {

// The record of a prey kind whose entities can be looked at; null for a kind without a container
// (its class not part of the game yet, or no container in this world).
EntityTypeRecord* PreyRecord(TreeGameState& state, EntityType type) {
    // The type is used as an index into the world's containers, so it is bounded before any
    // lookup.
    if (type == EntityType::None || ToInt(type) >= static_cast<int>(state.world.entities.size()))
        return nullptr;
    EntityTypeRecord& record = state.entityTypeRecord(type);
    if (record.hasNoContainer || !record.begin || !record.end) return nullptr;
    if (state.world.untypedContainer(type).entityByteSize() == 0) return nullptr;
    return &record;
}

// Asks by index, which the iterating caller has at hand; KillPreyNow and LivingTarget ask by id
// instead.
bool MarkedForDeletion(TreeGameState& state, EntityType type, int64_t index) {
    return state.world.untypedContainer(type).pendingDeletionIndexSet().count(static_cast<int>(index)) != 0;
}

void RunPendingDeletions(EntityTypeRecord& record) {
    if (record.processPendingDeletions) record.processPendingDeletions();
}

// Pays the hunter for an attack its prey fended off.
void PayFendedOff(TreeGameState& state, const HuntRules& rules, const PreyKind& kind, Entity& prey,
                  float extraPoints) {
    const float own = kind.fendPoints ? kind.fendPoints(state) : 0.0f;
    // The sum is cut to whole points once: 10.6 and 5.6 give 16, where cutting each first would
    // give 15.
    const auto amount = static_cast<int>(own + extraPoints);
    // The same amount is given for the hunter's hunt and for the prey's own activity. The text
    // appears 50 units above the prey.
    state.registerBPGainedFromActivity(amount, rules.hunter, Activity::Hunt, kind.type, false,
                                       vec2(prey.position.x, prey.position.y - 50.0f),
                                       rules.pointsTextSeconds, kind.fendActivity, amount);
    LOG_DEBUG("A {:s} fended off a {:s}: {:d} points", EntityTypeToString(kind.type),
              EntityTypeToString(rules.hunter), amount);
}

enum class KindBite { Nothing, Killed, FendedOff };

// The bite of one kind at one point: the first of its animals within reach answers.
KindBite BiteKind(TreeGameState& state, const HuntRules& rules, const PreyKind& kind, HuntState& hunt,
                  vec2 point, float radius, float extraPoints, vec2 textAt) {
    EntityTypeRecord* record = PreyRecord(state, kind.type);
    if (record == nullptr) return KindBite::Nothing;
    KindBite result = KindBite::Nothing;
    // Squared distances avoid a root. Prey exactly at the radius is out of reach.
    const float r2 = radius * radius;
    // The end is read once; this holds because deletions run only after the loop or just before
    // returning from it.
    const EntityIterator end = record->end();
    for (EntityIterator it = record->begin(); it.index < end.index; ++it) {
        Entity& prey = *it;
        const vec2 d = prey.position - point;
        if (d.x * d.x + d.y * d.y >= r2) continue;
        // The kind's bite ends here even if another of its animals is in reach; BiteAt then goes
        // on to the next kind.
        if (MarkedForDeletion(state, kind.type, it.index)) break; // someone took it first: nothing to earn
        if (kind.fendsOff && kind.fendsOff(state, prey)) {
            // Both flags are needed: hasAte refuses later bites until the next search, and
            // hasBeenBlockedByPrey stops the remaining points of this one.
            hunt.hasAte = true;
            hunt.hasBeenBlockedByPrey = true;
            PayFendedOff(state, rules, kind, prey, extraPoints);
            if (kind.afterFendOff) kind.afterFendOff(state, prey, rules.hunter);
            result = KindBite::FendedOff;
        } else if (KillPreyNow(state, rules, kind, prey, extraPoints, textAt)) {
            hunt.hasAte = true;
            return KindBite::Killed; // KillPreyNow ran the kind's deletions
        }
        break;
    }
    // Reached on a miss, a fend-off or a failed kill, so animals already marked are cleared out on
    // these paths too.
    RunPendingDeletions(*record);
    return result;
}

} // namespace

const PreyKind& PreyKindOf(EntityType type) {
    if (type == EntityType::Hedgehog) return Hedgehog::AsPrey();
    if (type == EntityType::Salamander) return Salamander::AsPrey();
    if (type == EntityType::Snail) return Snail::AsPrey();
    // Kinds without a row of their own carry only their type. With no hooks set they cannot fend
    // off a bite, and nothing runs before they are killed.
    static const auto plainRows = [] {
        std::array<PreyKind, kEntityTypeSlotCount> rows{};
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].type = static_cast<EntityType>(i);
        return rows;
    }();
    const auto i = static_cast<size_t>(ToInt(type));
    // A type outside the table gets the row of slot 0 instead of reading past the end.
    return i < plainRows.size() ? plainRows[i] : plainRows[0];
}

// ----- The search

bool PreyWillBeInReach(const HuntRules& rules, vec2 position, float velocityX, vec2 nose, float hunterY,
                       float facing, float leadTime) {
    // Prey at 100 moving at 60 with a lead of 0.5 is expected at 130. For a nose at 110 that is 20
    // ahead when facing 1, and -20, behind it, when facing -1.
    const float predictedX = position.x + velocityX * leadTime;
    const float ahead = (predictedX - nose.x) * facing;
    // The limits themselves are out of reach. The height is compared as it is now, since only x is
    // predicted.
    return ahead > rules.aheadMin && ahead < rules.aheadMax &&
           std::abs(position.y - hunterY) < rules.heightMax;
}

bool SearchForPrey(TreeGameState& state, const HuntRules& rules, EntityInfo& hunterInfo, HuntState& hunt,
                   bool waterUnder, vec2 nose, float hunterY, float facing, float leadTime) {
    // The animals are gone through only when a look is due, which spares the loops on the other
    // steps.
    return PreySearchLooks(state, rules, hunterInfo, hunt, waterUnder) &&
           PreyFound(state, rules, hunterInfo, nose, hunterY, facing, leadTime);
}

bool PreySearchLooks(TreeGameState& state, const HuntRules& rules, EntityInfo& hunterInfo, HuntState& hunt,
                     bool waterUnder) {
    // Cleared on each call, even when no look is due. A call made in the middle of an attack would
    // therefore let that attack bite a second time.
    hunt.hasAte = false;
    hunt.hasBeenBlockedByPrey = false;
    const float t = state.world.t;
    // Water or a used-up activity refuses the look without stamping the time, so a hunter leaving
    // the water can look at once if its interval has passed.
    if (!HasAutoActivityLeft(hunterInfo) || !(t - hunt.lastHuntT > rules.searchInterval) || waterUnder)
        return false;
    // The interval runs from look to look, whether or not prey is found.
    hunt.lastHuntT = t;
    return true;
}

bool PreyFound(TreeGameState& state, const HuntRules& rules, EntityInfo& hunterInfo, vec2 nose, float hunterY,
               float facing, float leadTime) {
    // The order is a preference: any prey in reach of an earlier kind wins over a closer one of a
    // later kind.
    for (const PreyKind* kind : rules.searchOrder) {
        EntityTypeRecord* record = PreyRecord(state, kind->type);
        if (record == nullptr) continue;
        const EntityIterator end = record->end();
        for (EntityIterator it = record->begin(); it.index < end.index; ++it) {
            const Entity& prey = *it;
            if (!PreyWillBeInReach(rules, prey.position, prey.speed * prey.directionX, nose, hunterY, facing,
                                   leadTime))
                continue;
            // Charged when the attack starts, so a bite that then misses has still used it up.
            UseAutoActivity(hunterInfo);
            LOG_DEBUG("A {:s} attacks a {:s}", EntityTypeToString(rules.hunter),
                      EntityTypeToString(kind->type));
            return true;
        }
    }
    return false;
}

float HuntLeadTime(const HuntRules& rules, const Mesh& mesh, int32_t windUp) {
    // The time until the jaws close: a wind-up of 0.6 seconds and an extra of 0.1 aim 0.7 seconds
    // ahead.
    return AnimationSeconds(mesh, windUp) + rules.leadExtra;
}

// ----- The bite

bool KillPreyNow(TreeGameState& state, const HuntRules& rules, const PreyKind& kind, Entity& prey,
                 float extraPoints, vec2 textAt) {
    EntityTypeRecord* record = PreyRecord(state, kind.type);
    if (record == nullptr) return false;
    const EntityVectorV2& container = state.world.untypedContainer(kind.type);
    // A kind that cannot tell ids gives 0, which skips the check for marked prey and leaves the
    // answer to TakePrey.
    const uint64_t id = record->idOfEntity ? record->idOfEntity(prey) : 0;
    if (id != 0 && container.pendingDeletionIds().count(id) != 0) return false;
    // Must run while the prey is still there, and after the check above, so that prey already
    // marked is not prepared twice.
    if (kind.beforeKill) kind.beforeKill(state, prey);
    const PreyTaken taken = TakePrey(state, kind.type, prey, extraPoints);
    RunPendingDeletions(*record); // `prey` is gone from here on
    if (!taken.taken) return false;
    // Uses only the award, the kind and the caller's text position, because the prey can no longer
    // be read.
    state.registerBPGainedFromActivity(taken.award, rules.hunter, Activity::Hunt, kind.type, false, textAt,
                                       rules.pointsTextSeconds, Activity::Hunted, taken.award);
    LOG_DEBUG("A {:s} took a {:s}: {:d} points", EntityTypeToString(rules.hunter),
              EntityTypeToString(kind.type), taken.award);
    return true;
}

BiteResult BiteAt(TreeGameState& state, const HuntRules& rules, HuntState& hunt, std::span<const vec2> points,
                  float extraPoints, vec2 boundsMin, vec2 boundsMax) {
    // An attack that has killed or been fended off bites no more until the next search clears the
    // flag.
    if (hunt.hasAte || points.empty()) return BiteResult::Missed;
    BiteResult result = BiteResult::Missed;
    for (const vec2 point : points) {
        // Tested between points only: after a fend-off the other kinds still get their bite at the
        // same point, and a kill there makes the whole result Killed.
        if (hunt.hasBeenBlockedByPrey) break;
        for (size_t k = 0; k < rules.biteOrder.size(); ++k) {
            // The radii go with the bite order by place. With two radii and three kinds, the third
            // kind uses the common radius.
            const float radius = k < rules.biteRadii.size() ? rules.biteRadii[k] : rules.biteRadius;
            const KindBite bite =
                BiteKind(state, rules, *rules.biteOrder[k], hunt, point, radius, extraPoints, points.front());
            if (bite == KindBite::Killed) {
                // The sound needs an audio manager and the caller's box on screen; the kill counts
                // either way.
                if (state.audio && state.isRectOnScreen(boundsMin, boundsMax))
                    state.audio->playChewing(state);
                return BiteResult::Killed;
            }
            if (bite == KindBite::FendedOff) result = BiteResult::FendedOff;
        }
    }
    return result;
}

// ----- Whatever stands in the way

namespace {

// Boxes that merely touch do not overlap: one ending at x 10 misses one starting at 10.
bool OverlapsStrictly(const Entity& prey, vec2 boundsMin, vec2 boundsMax) {
    return prey.boundsMax.x > boundsMin.x && boundsMax.x > prey.boundsMin.x && prey.boundsMax.y > boundsMin.y &&
           boundsMax.y > prey.boundsMin.y;
}

} // namespace

bool PreyInSight(TreeGameState& state, std::span<const PreyKind* const> kinds, vec2 at, float facing, vec2 reach,
                 float nearest) {
    for (const PreyKind* kind : kinds) {
        EntityTypeRecord* record = PreyRecord(state, kind->type);
        if (record == nullptr) continue;
        const EntityIterator end = record->end();
        for (EntityIterator it = record->begin(); it.index < end.index; ++it) {
            const Entity& prey = *it;
            // Prey at exactly the same x counts as being on the -1 side. The facing is compared
            // for equality, so it must be exactly 1 or -1.
            const float side = prey.position.x > at.x ? 1.0f : -1.0f;
            if (side != facing) continue;
            // The prey's box is widened by the reach, edges included: a box from 100 to 140 with a
            // reach of 50 is seen from x 50 to 190. Prey whose root is no farther than the nearest
            // distance is left out.
            if (prey.boundsMin.x - reach.x <= at.x && at.x <= prey.boundsMax.x + reach.x &&
                prey.boundsMin.y - reach.y <= at.y && at.y <= prey.boundsMax.y + reach.y &&
                std::abs(prey.position.x - at.x) > nearest)
                return true;
        }
    }
    return false;
}

// ----- The lunge

BiteResult BiteOverlapping(TreeGameState& state, const HuntRules& rules, HuntState& hunt,
                           std::span<const PreyKind* const> kinds, vec2 boundsMin, vec2 boundsMax,
                           float extraPoints, vec2 textAt, std::vector<EntityType>* eaten) {
    // Tested only on entry, so the flag set by a first kill does not keep this lunge from taking
    // prey of the remaining kinds.
    if (hunt.hasAte) return BiteResult::Missed;
    BiteResult result = BiteResult::Missed;
    for (const PreyKind* kind : kinds) {
        EntityTypeRecord* record = PreyRecord(state, kind->type);
        if (record == nullptr) continue;
        const EntityIterator end = record->end();
        for (EntityIterator it = record->begin(); it.index < end.index; ++it) {
            Entity& prey = *it;
            if (!OverlapsStrictly(prey, boundsMin, boundsMax)) continue;
            if (kind->fendsOff && kind->fendsOff(state, prey)) {
                // A fend-off ends the whole lunge, kinds not yet tried included.
                hunt.hasAte = true;
                hunt.hasBeenBlockedByPrey = true;
                PayFendedOff(state, rules, *kind, prey, extraPoints);
                if (kind->afterFendOff) kind->afterFendOff(state, prey, rules.hunter);
                // What was taken before the fend-off in this lunge stays taken.
                return result == BiteResult::Killed ? result : BiteResult::FendedOff;
            }
            if (kind->beforeKill) kind->beforeKill(state, prey);
            // Unlike KillPreyNow, this lunge does not run the kind's deletions itself, so the loop
            // can go on when the prey turns out to be taken.
            const PreyTaken taken = TakePrey(state, kind->type, prey, extraPoints);
            if (!taken.taken) continue; // another hunter's (or the eraser's) already: the next one
            hunt.hasAte = true;
            // The list is optional and gains one type per kill, in the order of the kinds; it is
            // not emptied first.
            if (eaten != nullptr) eaten->push_back(kind->type);
            if (state.audio && state.isRectOnScreen(boundsMin, boundsMax)) state.audio->playChewing(state);
            state.registerBPGainedFromActivity(taken.award, rules.hunter, Activity::Hunt, kind->type, false,
                                               textAt, rules.pointsTextSeconds, Activity::Hunted, taken.award);
            LOG_DEBUG("A {:s} took a {:s}: {:d} points", EntityTypeToString(rules.hunter),
                      EntityTypeToString(kind->type), taken.award);
            result = BiteResult::Killed;
            break; // one of each kind
        }
    }
    return result;
}

// Stops at the first animal the test accepts, and is false when there are no kinds or none of them
// can be looked at.
bool AnyPreyOf(TreeGameState& state, std::span<const PreyKind* const> kinds,
               const std::function<bool(const Entity&)>& sees) {
    for (const PreyKind* kind : kinds) {
        EntityTypeRecord* record = PreyRecord(state, kind->type);
        if (record == nullptr) continue;
        const EntityIterator end = record->end();
        for (EntityIterator it = record->begin(); it.index < end.index; ++it) {
            if (sees(*it)) return true;
        }
    }
    return false;
}

// ----- Kept targets

Entity* LivingTarget(TreeGameState& state, EntityType type, uint64_t id) {
    Entity* entity = FindLiving(state, type, id);
    if (entity == nullptr) return nullptr;
    // Prey marked for deletion can still be found in its container; counting it as gone keeps a
    // hunter from following it until it is removed.
    if (state.world.untypedContainer(type).pendingDeletionIds().count(id) != 0) return nullptr;
    return entity;
}

// Takes both by reference and clears them together, so a kept type is not left paired with an id
// that no longer belongs to it.
void DropTarget(EntityType& type, uint64_t& id) {
    type = EntityType::None;
    id = 0;
}

} // namespace Process
