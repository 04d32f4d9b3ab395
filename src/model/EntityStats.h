#pragma once
// The balance-point history of one entity type: totals per section (profit, gained, spent, number of
// events), each split by activity and then by the other entity type involved, plus the gains of the
// last year of world time. The world keeps one per type that has earned or cost points.
#include "model/Activity.h"
#include "model/EntityType.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace Process {

enum class BPHistoryType : int32_t {
    None = 0,
    BPProfit = 1, // gained minus spent
    BPGained = 2,
    BPSpent = 3,
    NumberOf = 4, // counts events rather than points
};

// One activity within a section, split by the other party of each event.
struct ActivityEntry {
    int32_t value = 0;
    std::map<EntityType, int32_t> entries;

    bool operator==(const ActivityEntry&) const = default;
};

struct BPHistoryEntry {
    int32_t value = 0;
    std::map<Activity, ActivityEntry> entries;

    bool operator==(const BPHistoryEntry&) const = default;
};

struct BPGainEntry {
    int32_t value = 0;
    float t = 0.0f; // world time of the gain

    bool operator==(const BPGainEntry&) const = default;
};

// What a source earned from one other party in a list of gains: events and points.
struct BPGain {
    int32_t count = 0;
    int32_t bp = 0;
};

struct EntityStats {
    std::map<BPHistoryType, BPHistoryEntry> entries;
    // Oldest first. A deque: the step drops the oldest gains as they turn a year old, a few at a time, and
    // a vector would move the whole year's gains down each time.
    std::deque<BPGainEntry> bpLastYearEntries;
    int32_t bpLastYear = 0;                     // the sum of bpLastYearEntries

    bool operator==(const EntityStats&) const = default;
};

} // namespace Process
