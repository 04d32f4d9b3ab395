#include "behavior/ScriptGrowth.h"
#include "AppRunner.h"
#include "base/Log.h"
#include "behavior/BehaviorTree.h"
#include "behavior/Stem.h"
#include "serialization/JsonValues.h"

#include <rapidjson/document.h>

namespace Process {

std::string BehaviorTreeAssetPath(const std::string& fileName) {
    return AssetFolder() + "behavior_trees/" + fileName;
}

bool StartScriptGrowth(BehaviorTreeContext& context, ScriptGrowth& growth, const std::string& treePath) {
    growth.treePath = treePath;
    growth.tree = LoadBehaviorTree(context, treePath, "");
    return growth.tree != nullptr;
}

bool StepScriptGrowth(BehaviorTreeContext& context, ScriptGrowth& growth, Stem& stem) {
    if (!growth.tree) return false;
    Stem* previous = context.stem;
    context.stem = &stem;
    growth.tree->tick(context);
    const bool done = growth.tree->isDone(context);
    context.stem = previous;
    if (done) growth.tree.reset();
    return !done;
}

void WriteScriptGrowth(const ScriptGrowth& growth, const Stem& stem, JSONValue& plantObject,
                       JSONAllocator& allocator) {
    if (growth.tree)
        AddMember(plantObject, "behaviorTree", BehaviorTreeToJSON(*growth.tree, allocator), allocator);
    AddMember(plantObject, "stem", StemToJSON(stem, allocator), allocator);
}

std::string ReadScriptGrowth(BehaviorTreeContext& context, const JSONValue& plantObject,
                             const std::string& treePath, ScriptGrowth& growth, Stem& stem) {
    growth.treePath = treePath;
    growth.tree.reset();
    std::string problems;
    if (const JSONValue* stemValue = FindMember(plantObject, "stem"))
        if (std::string error = StemFromJSON(*stemValue, stem); !error.empty()) problems = "stem: " + error;
    if (const JSONValue* treeValue = FindMember(plantObject, "behaviorTree")) {
        auto tree = std::make_shared<BehaviorTree>();
        if (std::string error = BehaviorTreeFromJSON(*treeValue, *tree); !error.empty()) {
            problems += (problems.empty() ? "" : "; ") + std::string("behaviour tree: ") + error;
        } else {
            tree->filePath = treePath;
            tree->setup(context);
            growth.tree = std::move(tree);
        }
    }
    if (!problems.empty()) LOG_ERROR("A growing plant's record was refused in part: {}", problems);
    return problems;
}

} // namespace Process
