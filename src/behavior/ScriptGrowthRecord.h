#pragma once
// The record members of a plant that grows by script: "stem" and, while it grows, "behaviorTree" and
// the steps its next tick grows by ("growthStepsOwed", left out when none). They are written here but
// read together by ReadScriptGrowth, which refuses a damaged pair.
#include "behavior/BehaviorTree.h"
#include "behavior/ScriptGrowth.h"
#include "behavior/Stem.h"
#include "serialization/RecordDescription.h"

namespace Process {

// The largest scale a plant grown by script is read with: its stem is drawn, hit-tested and swayed at
// that scale, and one far beyond any the kinds draw (a fraction to a few) is damage.
inline constexpr float kLargestPlantScale = 100.0f;

template <class T, class C>
RecordDescription<T>& AddScriptGrowthMembers(RecordDescription<T>& record, Stem C::*stem,
                                             ScriptGrowth C::*growth) {
    return record
        .custom(
            "growthStepsOwed", [growth](const T& t, JSONAllocator&) { return JSONValue((t.*growth).stepsOwed); },
            nullptr, nullptr, kWriteOnly | kOmitWhenEmpty,
            [growth](const T& t) { return !(t.*growth).isGrowing() || (t.*growth).stepsOwed == 0; })
        .custom(
            "stem", [stem](const T& t, JSONAllocator& a) { return StemToJSON(t.*stem, a); }, nullptr, nullptr,
            kWriteOnly)
        .custom(
            "behaviorTree",
            [growth](const T& t, JSONAllocator& a) { return BehaviorTreeToJSON(*(t.*growth).tree, a); },
            nullptr, nullptr, kWriteOnly | kOmitWhenEmpty,
            [growth](const T& t) { return !(t.*growth).isGrowing(); });
}

} // namespace Process
