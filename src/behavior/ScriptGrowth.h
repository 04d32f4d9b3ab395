#pragma once
// What a plant that grows by script holds and calls: its running behaviour tree, started from an asset
// file in "behavior_trees/", ticked once per step on the plant's stem and dropped when done, and the
// two record members ("behaviorTree", "stem") it keeps in a save.
#include "base/JSONTypes.h"

#include <memory>
#include <string>

namespace Process {

struct BehaviorTree;
struct BehaviorTreeContext;
struct Stem;

struct ScriptGrowth {
    std::shared_ptr<BehaviorTree> tree; // empty once the plant has finished growing
    std::string treePath;               // the asset path the tree was read from
    bool isGrowing() const { return tree != nullptr; }
};

// The full path of a tree file in the asset folder's "behavior_trees/".
std::string BehaviorTreeAssetPath(const std::string& fileName);

// Loads the tree for a new plant; false (with the context's errorText set) when it cannot be read, and
// the plant then does not grow by script.
bool StartScriptGrowth(BehaviorTreeContext& context, ScriptGrowth& growth, const std::string& treePath);

// One simulation step of growth on `stem`; drops the tree once it is done. True while still growing.
bool StepScriptGrowth(BehaviorTreeContext& context, ScriptGrowth& growth, Stem& stem);

// Adds "behaviorTree" (while growing) and "stem" to a plant's record object.
void WriteScriptGrowth(const ScriptGrowth& growth, const Stem& stem, JSONValue& plantObject,
                       JSONAllocator& allocator);
// Reads both back. A damaged stem or tree is refused with the reason returned: the stem then stays as it
// was and the plant keeps no tree (it stops growing), so the world still loads.
std::string ReadScriptGrowth(BehaviorTreeContext& context, const JSONValue& plantObject,
                             const std::string& treePath, ScriptGrowth& growth, Stem& stem);

} // namespace Process
