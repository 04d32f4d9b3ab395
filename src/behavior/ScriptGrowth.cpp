/*
 * Runs a plant's growth script and moves it to and from save records. StartScriptGrowth loads the
 * tree; both kinds of tick then go through TickOnStem, which lends the plant's stem to the shared
 * context and lets the tree go once it is done, so an empty tree is the sign that growth has
 * ended. TickScriptGrowthInTurn adds the longer time step and deals out places in the stride from
 * one counter that all plants share.
 */
#include "behavior/ScriptGrowth.h"
#include "app/AppRunner.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "behavior/BehaviorTree.h"
#include "behavior/Stem.h"
#include "serialization/JsonValues.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>

namespace Process {

// Joined without a separator, so AssetFolder() has to end in one.
std::string BehaviorTreeAssetPath(const std::string& fileName) {
    return AssetFolder() + "behavior_trees/" + fileName;
}

bool StartScriptGrowth(BehaviorTreeContext& context, ScriptGrowth& growth, const std::string& treePath) {
    growth.treePath = treePath;
    growth.tree = LoadBehaviorTree(context, treePath, "");
    return growth.tree != nullptr;
}

namespace {
// One tick on `stem`; inline, as every growing plant's turn comes to it.
[[gnu::always_inline]] inline bool TickOnStem(BehaviorTreeContext& context, ScriptGrowth& growth,
                                              Stem& stem) {
    if (!growth.tree) return false;
    // The context is shared, so its former stem is put back afterwards. isDone takes the context
    // too and is therefore asked before that.
    Stem* previous = context.stem;
    context.stem = &stem;
    growth.tree->tick(context);
    const bool done = growth.tree->isDone(context);
    context.stem = previous;
    if (done) growth.tree.reset();
    return !done;
}
} // namespace

bool StepScriptGrowth(BehaviorTreeContext& context, ScriptGrowth& growth, Stem& stem) {
    return TickOnStem(context, growth, stem);
}

namespace {
// The step of the stride the next plant growing by script is given, handed out in turn.
int32_t nextScriptGrowthSlot = 0;
WILDMERE_PROCESS_RESET("the script growth's next slot", [] { nextScriptGrowthSlot = 0; });
} // namespace

ScriptGrowthTurn TickScriptGrowthInTurn(BehaviorTreeContext& context, ScriptGrowth& growth, Stem& stem,
                                        bool first) {
    const float stepLength = context.dt;
    // With 8 steps owed the tree ticks over 8 times `dt`. The count can be zero or below on a
    // plant's first tick, which then covers one step.
    context.dt = stepLength * static_cast<float>(std::max(growth.stepsOwed, 1));
    const bool growing = TickOnStem(context, growth, stem);
    context.dt = stepLength;
    growth.stepsOwed = 0;
    if (first) {
        // A plant given slot 3 starts at -3, so its count reaches 8 after 11 steps and that tick
        // still grows by 8 steps' time.
        growth.stepsOwed = -nextScriptGrowthSlot;
        nextScriptGrowthSlot = (nextScriptGrowthSlot + 1) % kScriptGrowthStride;
    }
    return {growing, true};
}

void WriteScriptGrowth(const ScriptGrowth& growth, const Stem& stem, JSONValue& plantObject,
                       JSONAllocator& allocator) {
    // A count of zero is left out, as the reader starts from zero when the member is missing.
    if (growth.tree && growth.stepsOwed != 0)
        AddMember(plantObject, "growthStepsOwed", JSONValue(growth.stepsOwed), allocator);
    if (growth.tree)
        AddMember(plantObject, "behaviorTree", BehaviorTreeToJSON(*growth.tree, allocator), allocator);
    AddMember(plantObject, "stem", StemToJSON(stem, allocator), allocator);
}

std::string ReadScriptGrowth(BehaviorTreeContext& context, const JSONValue& plantObject,
                             const std::string& treePath, ScriptGrowth& growth, Stem& stem) {
    growth.treePath = treePath;
    // Cleared before reading, so a missing or refused member leaves no tree or count from before.
    growth.tree.reset();
    growth.stepsOwed = 0;
    std::string problems;
    if (const JSONValue* owed = FindMember(plantObject, "growthStepsOwed")) {
        // Only a count within the stride is one the game writes; another is let go (the next tick
        // comes within a stride either way).
        if (owed->IsInt() && std::abs(owed->GetInt()) < kScriptGrowthStride)
            growth.stepsOwed = owed->GetInt();
        else
            LOG_ERROR("A growing plant's record had a growth step count that is not one; it starts afresh");
    }
    if (const JSONValue* stemValue = FindMember(plantObject, "stem"))
        if (std::string error = StemFromJSON(*stemValue, stem); !error.empty()) problems = "stem: " + error;
    if (const JSONValue* treeValue = FindMember(plantObject, "behaviorTree")) {
        // The tree is read into an object of its own and handed over after its setup, so a failed
        // read leaves `growth.tree` empty.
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
