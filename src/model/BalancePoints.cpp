// Balance points: what the ecosystem earns, where it is recorded, and the yearly window of gains.
#include "TreeGameState.h"

#include "base/Log.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "model/PlayerHand.h"
#include "platform/SteamManager.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <limits>

namespace Process {

namespace {

using T = EntityType;

// Pairs a count with the achievement due from that count on; reaching it exactly is enough.
struct Threshold {
    int32_t count;
    Achievement achievement;
};

// Tests every threshold instead of stopping at the first match, so the list needs no order and a
// count that jumps ahead catches up: 1500 against 100, 1000 and 10000 registers the first two if
// the world lacks them. The hasAchievement test keeps later calls from registering one again.
void RegisterAtThresholds(TreeGameState& state, int32_t count, std::initializer_list<Threshold> thresholds) {
    GameWorld& world = state.world;
    for (const Threshold& threshold : thresholds) {
        if (count >= threshold.count && !world.hasAchievement(threshold.achievement))
            world.registerAchievement(state, threshold.achievement, false);
    }
}

// Recomputes profit from the two totals instead of adjusting it, so it has to run after each
// change to gained or spent: 120 gained and 50 spent give 70, however often it is called.
void SetProfit(EntityStats& stats) {
    stats.entries[BPHistoryType::BPProfit].value =
        stats.entries[BPHistoryType::BPGained].value - stats.entries[BPHistoryType::BPSpent].value;
}

// What the target of an event earned from it, under its own activity, keyed by the source.
void RecordForTarget(EntityStats& target, Activity activity, EntityType source, int32_t count, int32_t bp) {
    // Only the target's own record changes here. The world's balance and the yearly window are
    // left alone, so the target's share never adds to the points the source brought in.
    BPHistoryEntry& gained = target.entries[BPHistoryType::BPGained];
    gained.value += bp;
    SetProfit(target);
    gained.entries[activity].value += bp;
    gained.entries[activity].entries[source] += bp;
    // The count goes to the activity and, below it, to the source; the overall NumberOf value is
    // not raised.
    ActivityEntry& events = target.entries[BPHistoryType::NumberOf].entries[activity];
    events.value += count;
    events.entries[source] += count;
}

// Keeps bpLastYear equal to the sum of the queued gains, which trimBPWindow relies on when it
// subtracts what it drops. Gains are appended at world time, so the queue runs oldest first. The
// source must have an entity info, as the pointer is used unchecked.
void AddToYearWindow(TreeGameState& state, EntityStats& stats, EntityType source, int32_t amount) {
    state.entityInfo(source)->bpGainedThisYear += amount;
    stats.bpLastYear += amount;
    const float t = state.world.t;
    stats.bpLastYearEntries.push_back(BPGainEntry{amount, t});
    // The gain may start its window: the bound comes down to it (a time that is not a number leaves the
    // bound unknown, as the trim drops such a gain).
    float& oldest = state.world.bpWindowOldestGain;
    // An empty window has the bound at infinity, so a gain at t = 60 sets it to 60; a later one at
    // 75 leaves it there.
    if (!(t >= oldest)) oldest = t == t ? t : -std::numeric_limits<float>::infinity();
}

// The flag lives in the user's settings, so the notice appears once across worlds. A world with
// the tutorial disabled returns before setting it, which leaves the notice available for another
// world.
void ShowFirstHuntNotice(TreeGameState& state, EntityType source, vec2 position) {
    if (state.settings.hasShownHuntingInfo || state.world.disableTutorial) return;
    state.settings.hasShownHuntingInfo = true;
    vec2 at = position;
    // Owl and Eagle keep the popup where the hunt happened; for other hunters it is anchored to
    // the ground path near the same x.
    if (source != T::Owl && source != T::Eagle) {
        const Ground& ground = state.world.ground();
        vec2 nearest;
        float distance = 0.0f;
        ground.path.sampleWithDistance(vec2(position.x, ground.surfaceHeightAt(state, position.x)), nearest,
                                       distance);
        at = nearest + vec2(0.0f, 40.0f);
    }
    AddInfoPopup(state, T::None, 0, at, "hunting_info");
}

} // namespace

// Books one event: the balance and the source's record get amount, while targetAmount goes to the
// target's record alone. With amount 10 and targetAmount 3 the balance rises by 10, not 13.
void TreeGameState::registerBPGainedFromActivity(int amount, EntityType source, Activity activity,
                                                 EntityType target, bool isClick, const vec2& position,
                                                 float popupDuration, Activity targetActivity,
                                                 int targetAmount) {
    LOG_DEBUG("bp gained: {:d}, source: {:s}, activity: {:s}, target: {:s}, isClick: {:d}", amount,
              EntityTypeToString(source), ActivityToString(activity), EntityTypeToString(target),
              isClick ? 1 : 0);
    world.balancePoints += amount;

    // A click is booked under Click in addition to the source's record below, so adding up the
    // gains of all records would count it twice.
    if (isClick) {
        EntityStats& clicks = world.entityStats[T::Click];
        BPHistoryEntry& events = clicks.entries[BPHistoryType::NumberOf];
        events.value += 1;
        events.entries[activity].value += 1;
        events.entries[activity].entries[source] += 1;
        BPHistoryEntry& gained = clicks.entries[BPHistoryType::BPGained];
        gained.value += amount;
        gained.entries[activity].value += amount;
        gained.entries[activity].entries[source] += amount;
        clicks.entries[BPHistoryType::BPProfit].value = gained.value;
    }

    // Looked up only after the Click record has been made, since making another record may move
    // this one.
    EntityStats& stats = world.entityStats[source];
    AddToYearWindow(*this, stats, source, amount);
    ActivityEntry& events = stats.entries[BPHistoryType::NumberOf].entries[activity];
    events.value += 1;
    if (target != T::None) events.entries[target] += 1;

    if (activity == Activity::Poop) {
        // Incremented before the test, so the hundredth poop itself reaches the first threshold.
        // Poops of all sources share this counter.
        const int32_t poops = ++world.statistics[StatisticType::Poop];
        RegisterAtThresholds(
            *this, poops,
            {{100, ACH_POOP_100}, {1000, ACH_POOP_1000}, {10000, ACH_POOP_10000}, {100000, ACH_POOP_100000}});
    }
    if (activity == Activity::SuckBlood && source == T::Mosquito) {
        world.statistics[StatisticType::MosquitoBites] += 1;
        // The thresholds look at the Mosquito record's own event count, already raised above, not
        // at the MosquitoBites statistic.
        RegisterAtThresholds(*this, events.value,
                             {{1000, ACH_MOSQUITO_BITES_1000}, {10000, ACH_MOSQUITO_BITES_10000}});
    }

    BPHistoryEntry& gained = stats.entries[BPHistoryType::BPGained];
    gained.value += amount;
    gained.entries[activity].value += amount;
    if (target != T::None) gained.entries[activity].entries[target] += amount;
    SetProfit(stats);

    ShowBalancePointsGained(*this, amount, position, popupDuration);

    // `stats` may move once another record is made: the target's record is looked up by itself.
    if (targetActivity != Activity::None && target != T::None)
        RecordForTarget(world.entityStats[target], targetActivity, source, 1, targetAmount);

    if (targetActivity == Activity::Hunted) {
        // The post-increment compares the old value, so only the world's first hunt asks for the
        // achievement; the counter rises even when steam is null.
        if (world.statistics[StatisticType::AnimalsHunted]++ == 0 && steam != nullptr)
            steam->setAchievement(ACH_FIRST_TIME_HUNTING);
        if (source == T::Wolverine) world.statistics[StatisticType::AnimalsEatenByWolverine] += 1;
        if (source == T::Sundew) world.statistics[StatisticType::SundewInsectKills] += 1;
        ShowFirstHuntNotice(*this, source, position);
        // A hunt may come without a target; prey is then null and counts as no fish.
        const EntityInfo* prey = target != T::None ? entityInfo(target) : nullptr;
        const bool fish = prey != nullptr && prey->hasAttribute(EntityAttribute::Fish);
        if (source == T::Eagle && fish) world.statistics[StatisticType::FishEatenByEagle] += 1;
        if (source == T::Catfish && fish) world.statistics[StatisticType::FishEatenByCatfish] += 1;
    }
    if (activity == Activity::EatEgg) world.statistics[StatisticType::EggsEaten] += 1;
    if (activity == Activity::Poop && source == T::Seagull) world.statistics[StatisticType::SeagullPoop] += 1;
}

// Books several targets as one gain with one popup. Gains of 2 for 10 points and 1 for 5, with a
// bonus of 3, give countSum 3 and total 18. Unlike the single-event overload, it keeps no Click
// record and updates no world statistics or achievements.
void TreeGameState::registerBPGainedFromActivity(const std::map<EntityType, BPGain>& gains, int bonus,
                                                 EntityType source, Activity activity, bool isClick,
                                                 const vec2& position, float popupDuration,
                                                 Activity targetActivity) {
    int32_t countSum = 0;
    int32_t total = bonus;
    for (const auto& [type, gain] : gains) {
        countSum += gain.count;
        total += gain.bp;
    }
    world.balancePoints += total;
    LOG_DEBUG("total bp gained: {:d}, source: {:s}, activity: {:s}, isClick: {:d}", total,
              EntityTypeToString(source), ActivityToString(activity), isClick ? 1 : 0);

    EntityStats& stats = world.entityStats[source];
    // The whole total enters the window as a single gain, bonus included.
    AddToYearWindow(*this, stats, source, total);
    ActivityEntry& events = stats.entries[BPHistoryType::NumberOf].entries[activity];
    events.value += countSum;
    BPHistoryEntry& gained = stats.entries[BPHistoryType::BPGained];
    gained.value += total;
    SetProfit(stats);
    ActivityEntry& gainedHere = gained.entries[activity];
    gainedHere.value += total;
    for (const auto& [type, gain] : gains) {
        events.entries[type] += gain.count;
        gainedHere.entries[type] += gain.bp;
    }
    // Booked under its own key so that the entries still add up to the activity's total, 10 + 5 +
    // 3 = 18 in the example; a zero bonus leaves no entry.
    if (bonus != 0) gainedHere.entries[T::Bonus] += bonus;

    ShowBalancePointsGained(*this, total, position, popupDuration);

    if (targetActivity == Activity::None) return;
    // Each target is credited with its own points without the bonus. `stats` must not be used from
    // here on, as these lookups may create records and move it.
    for (const auto& [type, gain] : gains)
        RecordForTarget(world.entityStats[type], targetActivity, source, gain.count, gain.bp);
}

// The balance is not compared with amount, so whether the purchase is affordable must be settled
// before the call.
void SpendBalancePoints(TreeGameState& state, int amount, EntityType type, Activity activity, int count) {
    state.world.balancePoints -= amount;
    ++state.worldEditCount;
    EntityStats& stats = state.world.entityStats[type];
    BPHistoryEntry& spent = stats.entries[BPHistoryType::BPSpent];
    spent.value += amount;
    spent.entries[activity].value += amount;
    // Buying a yearly step counts nothing: an entry made here would read 0 for ever in the statistics.
    if (count != 0) stats.entries[BPHistoryType::NumberOf].entries[activity].value += count;
    SetProfit(stats);
}

// With a year of 100 and world time 250 the window starts at 150: a gain at 120 is dropped, one at
// exactly 150 stays. Only bpLastYear shrinks; bpGainedThisYear is not touched.
void TreeGameState::trimBPWindow() {
    const float yearStart = world.t - parameters.game.yearDuration;
    // The walk below looks at each window's first gain alone: while none of them is older than the
    // year's start, it would drop nothing.
    if (world.bpWindowOldestGain >= yearStart) return;
    // Stays infinite if every window ends up empty, so later calls return early until a new gain
    // lowers the bound.
    float oldest = std::numeric_limits<float>::infinity();
    for (auto& [type, stats] : world.entityStats) {
        // Up to the first gain of the last year, oldest first (a time that compares false with every
        // other, as no gain's should, is kept with all after it).
        auto& entries = stats.bpLastYearEntries;
        while (!entries.empty() && !(entries.front().t >= yearStart)) {
            // Subtracted before the pop, while the entry still exists, to keep the sum in step
            // with the queue.
            stats.bpLastYear -= entries.front().value;
            entries.pop_front();
        }
        if (!entries.empty()) oldest = std::min(oldest, entries.front().t);
    }
    world.bpWindowOldestGain = oldest;
}

} // namespace Process
