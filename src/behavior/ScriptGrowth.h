#pragma once
// What a plant that grows by script holds and calls: its running behaviour tree, started from an asset
// file in "behavior_trees/", ticked on the plant's stem and dropped when done, and the record members
// ("growthStepsOwed", "behaviorTree", "stem") it keeps in a save.
//
// A plant grows over weeks of game time, so the world ticks its script once every
// kScriptGrowthStride steps, over the time of the steps since the last tick: the scripts grow by
// `dt`, so a rate per second stays one. The first tick comes at once (a new plant shows its shoot the
// step it is placed); after it each plant takes its own step of the stride, handed out in turn, so the
// plants placed together do not all tick in the same step. That first stride is longer by the plant's
// place in it, and those few steps are not made up: at most a tenth of a second of weeks of growth.
#include "base/JSONTypes.h"
#include "behavior/Stem.h"

#include <memory>
#include <string>

namespace Process {

struct BehaviorTree;
struct BehaviorTreeContext;

inline constexpr int32_t kScriptGrowthStride = 8;

struct ScriptGrowth {
    std::shared_ptr<BehaviorTree> tree; // empty once the plant has finished growing
    std::string treePath;               // the asset path the tree was read from
    // The steps since the last tick that the next one grows by; below zero while the plant waits for
    // its place in the stride.
    int32_t stepsOwed = 0;
    bool isGrowing() const { return tree != nullptr; }
};

// The full path of a tree file in the asset folder's "behavior_trees/".
std::string BehaviorTreeAssetPath(const std::string& fileName);

// Loads the tree for a new plant; false (with the context's errorText set) when it cannot be read, and
// the plant then does not grow by script.
bool StartScriptGrowth(BehaviorTreeContext& context, ScriptGrowth& growth, const std::string& treePath);

// One tick of the script on `stem`, over the context's `dt`; drops the tree once it is done. True while
// still growing.
bool StepScriptGrowth(BehaviorTreeContext& context, ScriptGrowth& growth, Stem& stem);

// What a plant's update calls once per simulation step: the tick when it is the plant's turn (see
// above). `ticked` tells whether the stem may have changed.
struct ScriptGrowthTurn {
    bool growing = false;
    bool ticked = false;
};
// The tick of a plant whose turn it is (`first`: its stem is still empty), as StepScriptGrowthInTurn
// calls it once the step has been counted.
ScriptGrowthTurn TickScriptGrowthInTurn(BehaviorTreeContext& context, ScriptGrowth& growth, Stem& stem,
                                        bool first);
// Inline: every growing plant calls it every step, and in all but one step of a stride it only counts.
inline ScriptGrowthTurn StepScriptGrowthInTurn(BehaviorTreeContext& context, ScriptGrowth& growth,
                                               Stem& stem) {
    if (!growth.tree) return {};
    ++growth.stepsOwed;
    const bool first = stem.nodes.empty();
    if (!first && growth.stepsOwed < kScriptGrowthStride) return {true, false};
    return TickScriptGrowthInTurn(context, growth, stem, first);
}

// Adds "behaviorTree" (while growing) and "stem" to a plant's record object.
void WriteScriptGrowth(const ScriptGrowth& growth, const Stem& stem, JSONValue& plantObject,
                       JSONAllocator& allocator);
// Reads them back. A damaged stem or tree is refused with the reason returned: the stem then stays as it
// was and the plant keeps no tree (it stops growing), so the world still loads.
std::string ReadScriptGrowth(BehaviorTreeContext& context, const JSONValue& plantObject,
                             const std::string& treePath, ScriptGrowth& growth, Stem& stem);

} // namespace Process
