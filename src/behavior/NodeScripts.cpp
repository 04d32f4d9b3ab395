// How a behaviour-tree node's scripts are compiled and run, and what they can see: the tree's
// parameters, the child tree's parameters under "child.", time, the result codes, the Stem functions
// and a few number functions.
#include "base/Log.h"
#include "behavior/BehaviorTree.h"
#include "behavior/Stem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Process {

namespace {

using In = ScriptInstruction;

// Node indices reach the stem as floats; anything that is not a plain int32 is no index.
int32_t ToIndex(float value) {
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

BehaviorTreeContext& ContextOf(const In& in, int32_t arguments) {
    return *static_cast<BehaviorTreeContext*>(in.userData(arguments));
}

float KeepLarge(float x, float (*round)(float)) {
    if (std::isnan(x) || std::fabs(x) >= 2147483648.0f) return x;
    return round(x);
}

void StemCreateNode(In& in) {
    Stem* stem = ContextOf(in, 2).stem;
    in.value[0] =
        stem ? static_cast<float>(stem->createNode(ToIndex(in.argument(0)[0]), in.argument(1)[0])) : -1.0f;
}
void StemSetNodeDistance(In& in) {
    if (Stem* stem = ContextOf(in, 2).stem)
        stem->setNodeDistance(ToIndex(in.argument(0)[0]), in.argument(1)[0]);
}
void StemSetNodeAngle(In& in) {
    if (Stem* stem = ContextOf(in, 2).stem) stem->setNodeAngle(ToIndex(in.argument(0)[0]), in.argument(1)[0]);
}
void StemSetNodeType(In& in) {
    Stem* stem = ContextOf(in, 2).stem;
    const float type = in.argument(1)[0];
    if (stem && ToIndex(type) != INT32_MIN) stem->setNodeType(ToIndex(in.argument(0)[0]), ToIndex(type));
}
void RandomUniform(In& in) {
    in.value[0] = ContextOf(in, 2).random.uniform(in.argument(0)[0], in.argument(1)[0]);
}
void Floor(In& in) {
    in.value[0] = KeepLarge(in.argument(0)[0], std::floor);
}
void Ceil(In& in) {
    in.value[0] = KeepLarge(in.argument(0)[0], std::ceil);
}
void Round(In& in) {
    in.value[0] = KeepLarge(in.argument(0)[0], std::round);
}

ScriptFunctionTable NodeFunctions(BehaviorTreeContext& context) {
    ScriptFunctionTable table;
    auto add = [&](const char* name, ScriptFunction function, int32_t arguments, int32_t result) {
        table[name].push_back(
            ScriptFunctionOverload{function, std::vector<int32_t>(arguments, 1), result, &context});
    };
    add("Stem.createNode", StemCreateNode, 2, 1);
    add("Stem.setNodeDistance", StemSetNodeDistance, 2, 0);
    add("Stem.setNodeAngle", StemSetNodeAngle, 2, 0);
    add("Stem.setNodeType", StemSetNodeType, 2, 0);
    add("random", RandomUniform, 2, 1);
    add("floor", Floor, 1, 1);
    add("ceil", Ceil, 1, 1);
    add("round", Round, 1, 1);
    return table;
}

// Every tick's compile check counts them: a single float, most of them, counts one without the table.
int32_t ParameterFloats(const std::vector<BehaviorTreeParameter>& parameters) {
    int32_t total = 0;
    for (const BehaviorTreeParameter& parameter : parameters)
        total += parameter.type == BehaviorParameterType::Float ? 1 : BehaviorParameterWidth(parameter.type);
    return total;
}

void AddParameters(ScriptVariableTable& table, const std::vector<BehaviorTreeParameter>& parameters,
                   std::vector<float>& storage, const std::string& prefix) {
    int32_t at = 0;
    for (const BehaviorTreeParameter& parameter : parameters) {
        const int32_t width = BehaviorParameterWidth(parameter.type);
        AddScriptVariable(table, prefix + parameter.name, storage.data() + at, width, true, true, true, -1);
        at += width;
    }
}

// The parameters' floats, in order, as far as the storage goes. Every script run stages them and takes
// them back, and most parameters are single floats: those are moved one by one without the width table.
[[gnu::always_inline]] inline void StageParameters(const std::vector<BehaviorTreeParameter>& parameters,
                                                   std::vector<float>& storage) {
    float* to = storage.data();
    float* const end = to + storage.size();
    const BehaviorTreeParameter* parameter = parameters.data();
    const BehaviorTreeParameter* const last = parameter + parameters.size();
    // With a staging float for every parameter, the single floats that lead cannot reach its end.
    if (storage.size() >= parameters.size())
        for (; parameter != last && parameter->type == BehaviorParameterType::Float; ++parameter)
            *to++ = parameter->value[0];
    for (; parameter != last; ++parameter) {
        if (to == end) return;
        if (parameter->type == BehaviorParameterType::Float) {
            *to++ = parameter->value[0];
            continue;
        }
        const std::size_t count = std::min(static_cast<std::size_t>(BehaviorParameterWidth(parameter->type)),
                                           static_cast<std::size_t>(end - to));
        for (std::size_t i = 0; i < count; ++i)
            to[i] = parameter->value[i];
        to += count;
    }
}

[[gnu::always_inline]] inline void UnstageParameters(std::vector<BehaviorTreeParameter>& parameters,
                                                     const std::vector<float>& storage) {
    const float* from = storage.data();
    const float* const end = from + storage.size();
    BehaviorTreeParameter* parameter = parameters.data();
    BehaviorTreeParameter* const last = parameter + parameters.size();
    if (storage.size() >= parameters.size())
        for (; parameter != last && parameter->type == BehaviorParameterType::Float; ++parameter)
            parameter->value[0] = *from++;
    for (; parameter != last; ++parameter) {
        if (from == end) return;
        if (parameter->type == BehaviorParameterType::Float) {
            parameter->value[0] = *from++;
            continue;
        }
        const std::size_t count = std::min(static_cast<std::size_t>(BehaviorParameterWidth(parameter->type)),
                                           static_cast<std::size_t>(end - from));
        for (std::size_t i = 0; i < count; ++i)
            parameter->value[i] = from[i];
        from += count;
    }
}

// The entry the tree kept, while the context's map still holds it under the tree's file path.
BehaviorTreeScripts* KeptTreeScripts(const BehaviorTreeContext& context, const BehaviorTree& tree) {
    const BehaviorTreeScriptsLink& link = tree.scriptsLink;
    if (link.scripts && link.stamp == context.scriptStates.stamp() && *link.key == tree.filePath)
        return link.scripts;
    return nullptr;
}

// The compiled scripts of the tree being worked on, made when missing; looked up once per work on it,
// and in the map only when the tree's kept entry is not the one.
BehaviorTreeScripts& TreeScripts(BehaviorTreeContext& context, const BehaviorTree& tree) {
    if (context.treeScripts) return *context.treeScripts;
    BehaviorTreeScripts* state = KeptTreeScripts(context, tree);
    if (!state) {
        BehaviorTreeScriptsLink& link = tree.scriptsLink;
        state = &context.scriptStates.get(tree.filePath, &link.key);
        link.scripts = state;
        link.stamp = context.scriptStates.stamp();
    }
    context.treeScripts = state;
    return *state;
}

// Null when the tree's file has no compiled scripts yet.
BehaviorTreeScripts* FindTreeScripts(BehaviorTreeContext& context, const BehaviorTree& tree) {
    if (context.treeScripts) return context.treeScripts;
    BehaviorTreeScripts* state = KeptTreeScripts(context, tree);
    if (!state) state = context.scriptStates.find(tree.filePath);
    context.treeScripts = state;
    return state;
}

BehaviorNodeScripts* FindNodeScripts(BehaviorTreeScripts* state, int32_t nodeIndex) {
    if (!state) return nullptr;
    std::vector<BehaviorNodeScripts>& scripts = state->nodeScripts;
    if (nodeIndex < 0 || nodeIndex >= static_cast<int32_t>(scripts.size())) return nullptr;
    return &scripts[nodeIndex];
}

// Script results are truncated toward zero; anything but Running, Success and Failure is a failure.
BehaviorResult ResultFromScript(float value) {
    if (!(value > -1.0f && value < 3.0f)) return BehaviorResult::Failure;
    return static_cast<BehaviorResult>(static_cast<int32_t>(value));
}

} // namespace

namespace {

// Loads the child tree a node names, or notes why it cannot be loaded.
[[gnu::noinline]] void LoadChildTree(BehaviorNode& node, BehaviorTreeContext& context, BehaviorTree& tree) {
    if (!IsSafeBehaviorTreePath(node.childTreePath)) {
        const std::string text =
            "Refused child tree path outside the behaviour tree folder: " + node.childTreePath;
        if (tree.errorText != text) LOG_WARN("Behaviour tree '{}': {}", tree.filePath, text);
        tree.errorText = text;
        return;
    }
    const std::string folder = BehaviorTreeFolder(tree.filePath);
    const std::string path = folder.empty() ? node.childTreePath : folder + "/" + node.childTreePath;
    node.childTree = LoadBehaviorTree(context, path, tree.filePath);
    if (!node.childTree && !context.errorText.empty()) tree.errorText = context.errorText;
}

// What a compile does once the node's facts differ from its mark: the staging and the programs brought
// in line with them, and the node marked when that finds nothing left to compile. Out of line, so the
// check every tick makes stays small.
[[gnu::noinline]] void CompileNode(BehaviorNode& node, BehaviorTreeContext& context, BehaviorTree& tree,
                                   BehaviorTreeScripts& state, const BehaviorNodeCompiledMark& mark) {
    const int32_t parameterFloats = mark.parameterFloats;
    const int32_t childFloats = mark.childFloats;
    const int32_t nodeIndex = node.nodeIndex;
    if (parameterFloats != static_cast<int32_t>(state.parameterValues.size())) {
        state.nodeScripts.clear();
        state.parameterValues.assign(parameterFloats, 0.0f);
        ++state.changes;
    }
    if (static_cast<int32_t>(state.nodeScripts.size()) != tree.nodeCount) {
        state.nodeScripts.clear();
        state.nodeScripts.resize(tree.nodeCount);
        ++state.changes;
    }
    BehaviorNodeScripts& scripts = state.nodeScripts[nodeIndex];
    ScriptProgram* programs[3] = {&scripts.onStartProgram, &scripts.onUpdateProgram, &scripts.onDoneProgram};
    const std::string* texts[3] = {&node.onStart, &node.onUpdate, &node.onDone};

    if (node.childTree && childFloats != static_cast<int32_t>(scripts.childParameterValues.size()))
        for (ScriptProgram* program : programs)
            if (program->compiled) {
                *program = ScriptProgram();
                ++state.changes;
            }

    bool pending = false;
    for (int32_t i = 0; i < 3; ++i)
        pending |= !texts[i]->empty() && !programs[i]->compiled;
    if (!pending) {
        // Nothing was changed above when the count is the mark's: the compile that finds the same
        // facts next finds nothing to do either.
        node.compiledMark = mark;
        node.compiledMark.changes = state.changes;
        return;
    }
    ++state.changes;

    ScriptFunctionTable functions = NodeFunctions(context);
    ScriptVariableTable variables;
    if (node.childTree) {
        scripts.childParameterValues.assign(childFloats, 0.0f);
        AddParameters(variables, node.childTree->parameters, scripts.childParameterValues, "child.");
    }
    AddScriptVariable(variables, "dt", &context.dt, 1, true, true, true, -1);
    AddScriptVariable(variables, "t", &context.t, 1, true, true, true, -1);
    AddScriptVariable(variables, "result", &context.result, 1, true, true, true, -1);
    AddScriptVariable(variables, "Running", &context.resultCodes[0], 1, true, true, true, -1);
    AddScriptVariable(variables, "Success", &context.resultCodes[1], 1, true, true, true, -1);
    AddScriptVariable(variables, "Failure", &context.resultCodes[2], 1, true, true, true, -1);
    AddParameters(variables, tree.parameters, state.parameterValues, "");

    static const char* const kPrefixes[3] = {"Error compiling onStartScript script for node ",
                                             "Error compiling onUpdate script for node ",
                                             "Error compiling onDone script for node "};
    for (int32_t i = 0; i < 3; ++i) {
        if (texts[i]->empty() || programs[i]->compiled) continue;
        CompileScript(*programs[i], *texts[i], variables, functions);
        if (!programs[i]->errorText.empty()) {
            tree.errorText = fmt::format("{}\"{}\": {}", kPrefixes[i], node.name, programs[i]->errorText);
            LOG_WARN("Behaviour tree '{}': {}", tree.filePath, tree.errorText);
        }
    }
}

// A run stopped at the step limit, told once per text; out of line, as it almost never comes.
[[gnu::noinline]] void NoteStoppedRun(BehaviorTree& tree, const std::string& nodeName, int32_t which) {
    static const char* const kNames[3] = {"onStart", "onUpdate", "onDone"};
    const std::string text = fmt::format("The {} script of node \"{}\" was stopped after {} instructions",
                                         kNames[which], nodeName, kScriptStepLimit);
    if (tree.errorText != text) LOG_ERROR("Behaviour tree '{}': {}", tree.filePath, text);
    tree.errorText = text;
}

} // namespace

void BehaviorNode::compileScripts(BehaviorTreeContext& context) {
    BehaviorTree* tree = context.tree;
    if (!tree) return;
    if (!childTreePath.empty() && !childTree) LoadChildTree(*this, context, *tree);

    if (onStart.empty() && onUpdate.empty() && onDone.empty()) return;
    if (nodeIndex < 0 || tree->nodeCount <= 0 || nodeIndex >= tree->nodeCount) return;

    BehaviorTreeScripts& state = TreeScripts(context, *tree);
    // Every tick compiles its nodes: one whose facts are those it last found nothing to do with would
    // find nothing again, since only a compile changes the compiled scripts (and counts it).
    const BehaviorNodeCompiledMark mark{&state,
                                        context.scriptStates.stamp(),
                                        state.changes,
                                        ParameterFloats(tree->parameters),
                                        childTree ? ParameterFloats(childTree->parameters) : -1,
                                        tree->nodeCount,
                                        nodeIndex,
                                        (onStart.empty() ? 0u : 1u) | (onUpdate.empty() ? 0u : 2u) |
                                            (onDone.empty() ? 0u : 4u)};
    if (compiledMark == mark) return;
    CompileNode(*this, context, *tree, state, mark);
}

void BehaviorNode::runScript(BehaviorTreeContext& context, int32_t which, BehaviorResult& result) {
    BehaviorTree* tree = context.tree;
    if (!tree || which < 0 || which > 2) return;
    BehaviorTreeScripts* state = FindTreeScripts(context, *tree);
    BehaviorNodeScripts* scripts = FindNodeScripts(state, nodeIndex);
    if (!scripts) return;
    ScriptProgram& program = which == 0   ? scripts->onStartProgram
                             : which == 1 ? scripts->onUpdateProgram
                                          : scripts->onDoneProgram;
    if (program.code.empty()) return; // not compiled, failed, or nothing to run

    std::vector<float>& parameterValues = state->parameterValues;
    StageParameters(tree->parameters, parameterValues);
    if (childTree) StageParameters(childTree->parameters, scripts->childParameterValues);
    context.result = static_cast<float>(static_cast<int32_t>(result));

    const bool completed = program.execute();
    if (completed) {
        result = ResultFromScript(context.result);
    } else {
        NoteStoppedRun(*tree, name, which);
        result = BehaviorResult::Failure;
    }

    UnstageParameters(tree->parameters, parameterValues);
    if (childTree) UnstageParameters(childTree->parameters, scripts->childParameterValues);
}

} // namespace Process
