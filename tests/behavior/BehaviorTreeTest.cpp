/*
 * Exercises behaviour trees built in memory, loaded from JSON files and grown as plants. Most
 * tests tick a tree against a BehaviorTreeContext and read the outcome from the tree's own
 * parameters, which the node scripts write to. The context carries what trees share: the time and
 * step length, the stem that scripts act on, the compiled scripts of each file path and the cache
 * of loaded files. The record tests turn trees and plant growth into JSON and back, and check
 * which damaged input is refused and which falls back to a default.
 */
#include "behavior/BehaviorTree.h"
#include "TempFolder.h"
#include "behavior/ScriptGrowth.h"
#include "behavior/Stem.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Process {
namespace {

using R = BehaviorResult;
using Type = BehaviorNodeType;

// Sets no childTreePath, so tests of child trees and child processes fill that in on the node they
// get back.
BehaviorNode MakeNode(Type type, std::string name, std::vector<BehaviorNode> children = {},
                      std::string onStart = "", std::string onUpdate = "", std::string onDone = "") {
    BehaviorNode node;
    node.type = type;
    node.name = std::move(name);
    node.children = std::move(children);
    node.onStart = std::move(onStart);
    node.onUpdate = std::move(onUpdate);
    node.onDone = std::move(onDone);
    return node;
}

// The scripts come in the opposite order to MakeNode, onUpdate first, so a leaf that only updates
// needs a single script argument.
BehaviorNode Leaf(std::string name, std::string onUpdate = "", std::string onStart = "") {
    return MakeNode(Type::Leaf, std::move(name), {}, std::move(onStart), std::move(onUpdate));
}

// Numbering has to wait until the root is in place, since it walks the finished nodes. Trees that
// keep the default path count as one file to a context and share one entry in its scriptStates.
std::shared_ptr<BehaviorTree> MakeTree(BehaviorNode root, std::vector<BehaviorTreeParameter> parameters = {},
                                       std::string filePath = "memory/test.json") {
    auto tree = std::make_shared<BehaviorTree>();
    tree->rootNode = std::move(root);
    tree->parameters = std::move(parameters);
    tree->filePath = std::move(filePath);
    tree->numberNodes();
    return tree;
}

// Fills only the first float of the value. Wider types start with their other components at zero,
// which several tests below rely on.
BehaviorTreeParameter Parameter(std::string name, BehaviorParameterType type = BehaviorParameterType::Float,
                                float value = 0.0f) {
    BehaviorTreeParameter parameter;
    parameter.name = std::move(name);
    parameter.type = type;
    parameter.value[0] = value;
    return parameter;
}

// Wraps the tree in the "behavior_tree" object that a file on disk has. The record tests further
// down pass the inner object alone, because BehaviorTreeFromJSON takes it without the wrapper.
std::string TreeFile(const std::string& rootNode, const std::string& parameters = "[]") {
    return R"({"behavior_tree":{"parameters":)" + parameters + R"(,"rootNode":)" + rootNode + "}}";
}

TEST(BehaviorTreeTest, LeavesSucceedOrKeepRunningAsTheirScriptsSay) {
    BehaviorTreeContext context;
    // With no script to say otherwise, a leaf succeeds on its first tick.
    auto plain = MakeTree(Leaf("Plain"));
    EXPECT_EQ(plain->tick(context), R::Success);

    // n becomes 1 and 2 on the first two ticks, which ask to keep running. On the third it is 3,
    // the condition no longer holds and the result stays at its default, Success.
    auto counting = MakeTree(Leaf("Count", "n += 1\nif (n < 3) { result = Running }", "starts += 1"),
                             {Parameter("n"), Parameter("starts")});
    EXPECT_EQ(counting->tick(context), R::Running);
    // On a leaf, currentChildI tells whether it has been started: 0 while it is running, -1 again
    // once it has ended.
    EXPECT_EQ(counting->rootNode.currentChildI, 0);
    EXPECT_EQ(counting->tick(context), R::Running);
    EXPECT_EQ(counting->tick(context), R::Success);
    EXPECT_EQ(counting->parameters[0].value[0], 3.0f);
    EXPECT_EQ(counting->parameters[1].value[0], 1.0f) << "onStart runs once per start";
    EXPECT_EQ(counting->rootNode.currentChildI, -1);
    EXPECT_EQ(counting->errorText, "");
}

TEST(BehaviorTreeTest, ScriptResultsAreTruncatedAndAnythingElseFails) {
    // The number a script leaves in result is cut towards zero before it is matched, so 1.7 counts
    // as 1, Success, and -0.5 as 0, Running. Numbers that name no result, such as 7 or -3, fail,
    // and so do the NaN of 0 / 0 and the infinity of 1 / 0. The last case assigns result to itself
    // and shows that it starts out as Success.
    const std::pair<const char*, R> cases[] = {
        {"result = 1.7", R::Success},   {"result = -0.5", R::Running},   {"result = Failure", R::Failure},
        {"result = 7", R::Failure},     {"result = -3", R::Failure},     {"result = 0 / 0", R::Failure},
        {"result = 1 / 0", R::Failure}, {"result = result", R::Success},
    };
    for (const auto& [script, expected] : cases) {
        BehaviorTreeContext context;
        auto tree = MakeTree(Leaf("Leaf", script));
        EXPECT_EQ(tree->tick(context), expected) << script;
    }
    BehaviorTreeContext context;
    // The 5 names no result and fails the first child. That ends the sequence, so the second leaf
    // does not run and reached stays 0.
    auto failing = MakeTree(MakeNode(Type::Sequence, "Seq",
                                     {Leaf("Never", "result = 5"), Leaf("After", "reached = 1")}, "", "", ""),
                            {Parameter("reached")});
    EXPECT_EQ(failing->tick(context), R::Failure);
    EXPECT_EQ(failing->parameters[0].value[0], 0.0f);
}

TEST(BehaviorTreeTest, OnStartFailureEndsAnyNodeAtOnce) {
    for (Type type : {Type::Leaf, Type::Sequence, Type::Selector, Type::Decorator}) {
        BehaviorTreeContext context;
        // Each later stage would leave its own mark in touched: 1 from the child, 2 from onUpdate,
        // 3 from onDone. The 0 expected below therefore shows that nothing ran after the failing
        // onStart.
        auto tree = MakeTree(MakeNode(type, "N", {Leaf("Child", "touched = 1")}, "result = Failure",
                                      "touched = 2", "touched = 3"),
                             {Parameter("touched")});
        EXPECT_EQ(tree->tick(context), R::Failure);
        EXPECT_EQ(tree->parameters[0].value[0], 0.0f);
        EXPECT_EQ(tree->rootNode.currentChildI, -1);
    }
}

TEST(BehaviorTreeTest, SequencesSelectorsAndDecoratorsDriveTheirChildren) {
    BehaviorTreeContext context;
    auto sequence = MakeTree(MakeNode(Type::Sequence, "S", {Leaf("A"), Leaf("B"), Leaf("C")}));
    EXPECT_EQ(sequence->tick(context), R::Success);
    // A single tick carries the sequence through all three children, because each succeeds at once
    // and hands on to the next.
    for (const BehaviorNode& child : sequence->rootNode.children)
        EXPECT_TRUE(child.wasTicked);

    auto selector = MakeTree(
        MakeNode(Type::Selector, "F", {Leaf("A", "result = Failure"), Leaf("B", "result = Failure")}));
    EXPECT_EQ(selector->tick(context), R::Failure);
    // A fails and B succeeds, which settles the selector, so C must be left unticked.
    auto chooses =
        MakeTree(MakeNode(Type::Selector, "F", {Leaf("A", "result = Failure"), Leaf("B"), Leaf("C")}));
    EXPECT_EQ(chooses->tick(context), R::Success);
    EXPECT_FALSE(chooses->rootNode.children[2].wasTicked);

    // onDone finds the child's outcome in result and may replace it. Here the leaf's Success turns
    // into Failure.
    auto invert = MakeTree(MakeNode(Type::Decorator, "Not", {Leaf("A")}, "", "",
                                    "if (result == Success) { result = Failure } else { result = Success }"));
    EXPECT_EQ(invert->tick(context), R::Failure);

    // An onDone that answers Running keeps the decorator going, so its finished child is started
    // afresh on the next tick and n rises by one per tick.
    auto repeat =
        MakeTree(MakeNode(Type::Decorator, "Repeat", {Leaf("Count", "n += 1")}, "", "", "result = Running"),
                 {Parameter("n")});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(repeat->tick(context), R::Running);
    EXPECT_EQ(repeat->parameters[0].value[0], 5.0f);

    // Nodes the tree cannot drive fail instead of reading outside their children.
    const BehaviorNode broken[] = {MakeNode(Type::Decorator, "Empty"), MakeNode(Type::Sequence, "Empty"),
                                   MakeNode(Type::Selector, "Empty"), MakeNode(Type::None, "None"),
                                   MakeNode(Type::ChildTree, "No child")};
    for (const BehaviorNode& node : broken)
        EXPECT_EQ(MakeTree(node)->tick(context), R::Failure) << node.name;
}

TEST(BehaviorTreeTest, NodesAreNumberedChildrenFirst) {
    auto tree = MakeTree(MakeNode(Type::Sequence, "Root", {Leaf("A"), Leaf("B")}));
    // A node takes its number after its children: A gets 0, B gets 1 and the root gets 2, one less
    // than the node count.
    EXPECT_EQ(tree->rootNode.children[0].nodeIndex, 0);
    EXPECT_EQ(tree->rootNode.children[1].nodeIndex, 1);
    EXPECT_EQ(tree->rootNode.nodeIndex, 2);
    EXPECT_EQ(tree->nodeCount, 3);
}

TEST(BehaviorTreeTest, NodeScriptsSeeParametersTimeAndComponentNames) {
    BehaviorTreeContext context;
    context.t = 12.0f;
    context.dt = 0.5f;
    BehaviorTreeParameter p = Parameter("P", BehaviorParameterType::Float3);
    // P.y becomes 2, then P.xy += 1 raises both components, leaving x at 1 and y at 3. The
    // parameter t starts from its own 0 and not from the context's 12, so it ends at 1. late adds
    // dt, 0.5, to Euler's number, since a parameter cannot replace that constant.
    auto tree = MakeTree(Leaf("Use", "P.y = 2\nP.xy += 1\nt = t + 1\nlate = e + dt"),
                         {p, Parameter("t"), Parameter("e"), Parameter("late")});
    EXPECT_EQ(tree->tick(context), R::Success);
    EXPECT_EQ(tree->errorText, "");
    EXPECT_EQ(tree->parameters[0].value[0], 1.0f);
    EXPECT_EQ(tree->parameters[0].value[1], 3.0f);
    EXPECT_EQ(tree->parameters[1].value[0], 1.0f) << "a parameter named t hides the time";
    EXPECT_NEAR(tree->parameters[3].value[0], 2.7182817f + 0.5f, 1e-6f)
        << "the constant e hides the parameter";

    // Two components can be named together, as P.xy above, but three cannot, even on a Float3. The
    // failed compile is reported in errorText with the script and the node it belongs to.
    auto xyz = MakeTree(Leaf("Use", "x = P.xyz"), {p});
    xyz->tick(context);
    EXPECT_EQ(xyz->errorText,
              "Error compiling onUpdate script for node \"Use\": Failed to find variable: P.xyz");
}

// A run hands the script every float of the tree's parameters and takes each back, whatever the widths
// and where the single floats stand among them: every float the script adds to ends up in its own slot.
TEST(BehaviorTreeTest, AScriptRunGivesAndTakesBackEveryParameterFloatWhateverTheirWidths) {
    using P = BehaviorParameterType;
    // The single floats stand alone, before, between and after the wider parameters, so a wrong
    // offset in either direction of the copy shows in at least one layout.
    const std::vector<std::vector<P>> layouts = {
        {P::Float, P::Float, P::Float},
        {P::Float, P::Float, P::Float3, P::Float},
        {P::Float4, P::Float, P::Float},
        {P::Float, P::Color4, P::Float2, P::Float},
    };
    const char* const components[] = {".x", ".y", ".z", ".w"};
    for (std::size_t l = 0; l < layouts.size(); ++l) {
        SCOPED_TRACE(l);
        std::vector<BehaviorTreeParameter> parameters;
        std::string script;
        for (std::size_t k = 0; k < layouts[l].size(); ++k) {
            const std::string name = "p" + std::to_string(k);
            parameters.push_back(Parameter(name, layouts[l][k], 0.0f));
            const int32_t width = BehaviorParameterWidth(layouts[l][k]);
            // Float i of parameter k grows by 10 * k + i + 1 each tick, so the second component of
            // p2 grows by 22. No two floats of a layout share an amount, and a value that lands in
            // the wrong slot cannot pass for the right one.
            for (int32_t i = 0; i < width; ++i)
                script +=
                    name + (width > 1 ? components[i] : "") + " += " + std::to_string(10 * k + i + 1) + "\n";
        }
        BehaviorTreeContext context;
        auto tree = MakeTree(Leaf("Add", script + "result = Running"), parameters,
                             "memory/layout" + std::to_string(l) + ".json");
        // The second tick must start from what the first one left: the first float of p0 goes from
        // 1 to 2. A run that did not take the values back would show 1 again.
        for (int tick = 1; tick <= 2; ++tick) {
            EXPECT_EQ(tree->tick(context), R::Running);
            ASSERT_EQ(tree->errorText, "");
            for (std::size_t k = 0; k < layouts[l].size(); ++k)
                for (int32_t i = 0; i < BehaviorParameterWidth(layouts[l][k]); ++i)
                    EXPECT_EQ(tree->parameters[k].value[static_cast<std::size_t>(i)],
                              static_cast<float>(tick * (10 * static_cast<int32_t>(k) + i + 1)))
                        << "parameter " << k << " float " << i << " after tick " << tick;
        }
    }
}

TEST(BehaviorTreeTest, TreesOfOneFileShareProgramsButKeepTheirOwnParameters) {
    BehaviorTreeContext context;
    context.dt = 0.25f;
    auto first = MakeTree(Leaf("Grow", "age += dt\nresult = Running"), {Parameter("age")});
    // The copy keeps the file path and so uses the programs already compiled for it, while its
    // parameters are separate values.
    auto second = std::make_shared<BehaviorTree>(*first);
    second->parameters[0].value[0] = 10.0f;
    for (int i = 0; i < 4; ++i)
        first->tick(context);
    second->tick(context);
    // Four steps of 0.25 take the first tree from 0 to 1, and a single step takes the second from
    // 10 to 10.25. Ages kept with the shared programs would run into each other.
    EXPECT_FLOAT_EQ(first->parameters[0].value[0], 1.0f);
    EXPECT_FLOAT_EQ(second->parameters[0].value[0], 10.25f);
    EXPECT_EQ(context.scriptStates.size(), 1u);
}

TEST(BehaviorTreeTest, FilesWhosePathsDifferOnlyInTheirFolderKeepTheirOwnPrograms) {
    // Paths of one length and one ending, ticked in turn: each tree runs its own file's script, before
    // and after the context drops everything.
    BehaviorTreeContext context;
    std::vector<std::shared_ptr<BehaviorTree>> trees;
    for (int i = 0; i < 6; ++i)
        trees.push_back(MakeTree(Leaf("Add", "n += " + std::to_string(i + 1) + "\nresult = Running"),
                                 {Parameter("n")}, "f" + std::to_string(i) + "/grow.json"));
    // Tree i adds i + 1 in each of three rounds, so the last one must reach 18. The context is
    // emptied before the third round, and each tree then has to compile its own file's script
    // again without losing its count.
    for (int round = 0; round < 3; ++round) {
        if (round == 2) context.clear();
        for (const auto& tree : trees)
            tree->tick(context);
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(trees[static_cast<std::size_t>(i)]->parameters[0].value[0],
                  3.0f * static_cast<float>(i + 1))
            << trees[static_cast<std::size_t>(i)]->filePath;
    // One entry for each path, made anew after the clear.
    EXPECT_EQ(context.scriptStates.size(), 6u);
}

TEST(BehaviorTreeTest, ATreeLooksItsProgramsUpAgainAfterAClearAPathChangeOrInAnotherContext) {
    // A tree keeps where its file's programs were found. Each program below adds its own amount, so the
    // count tells which file's programs (or which context's) each tick ran.
    BehaviorTreeContext context;
    auto tree = MakeTree(Leaf("Add", "n += 1\nresult = Running"), {Parameter("n")}, "a/grow.json");
    auto other = MakeTree(Leaf("Add", "n += 10\nresult = Running"), {Parameter("n")}, "b/grow.json");
    tree->tick(context);
    // Emptied directly, as the behaviour editor's preview does, not through the context's clear().
    context.scriptStates.clear();
    tree->tick(context);
    EXPECT_EQ(context.scriptStates.size(), 1u);
    other->tick(context);
    tree->filePath = "b/grow.json";
    tree->tick(context);
    // The count is 1 + 1 + 10. After the path change the tree runs what was compiled for
    // b/grow.json, although the script text in its own node still adds 1.
    EXPECT_EQ(tree->parameters[0].value[0], 12.0f);
    BehaviorTreeContext second;
    tree->tick(second);
    EXPECT_EQ(tree->parameters[0].value[0], 13.0f) << "the second context compiles the tree's own text";
    EXPECT_EQ(second.scriptStates.size(), 1u);
    // A copy whose path changed finds its own file's programs.
    BehaviorTree copy = *tree;
    // The copy brings along where the programs of b/grow.json were found, and the new path must
    // make it look again. The count goes from 13 to 14; b's program would have made it 23.
    copy.filePath = "a/grow.json";
    copy.tick(context);
    EXPECT_EQ(copy.parameters[0].value[0], 14.0f);
}

TEST(BehaviorTreeTest, ANodeCompiledBeforeCompilesAgainWhenWhatItsScriptsDependOnChanges) {
    // A node remembers when its scripts were compiled and current, and skips the compile while nothing
    // it depends on changed. Each change below must bring the compile back: "b" then lies elsewhere in
    // the staging, or a script appears, and only a fresh compile counts as the case expects.
    struct Case {
        // Shown through SCOPED_TRACE, so a failure names the case it came from.
        const char* name;
        // Applied between the second and the third tick. The lambdas below capture nothing, which
        // is what lets them convert to a plain function pointer.
        void (*change)(BehaviorTreeContext& context, BehaviorTree& tree);
        // The value of b expected after the third tick.
        float counted;
    };
    const Case cases[] = {
        {"nothing changes", [](BehaviorTreeContext&, BehaviorTree&) {}, 3.0f},
        {"a parameter before the one counted grows in place",
         [](BehaviorTreeContext&, BehaviorTree& tree) {
             // Widening a from one float to two moves b one place further on. A program compiled
             // for the old layout would add to the second float of a.
             tree.parameters[0].type = BehaviorParameterType::Float2;
         },
         3.0f},
        {"another tree of the file, with its parameters laid out otherwise, compiles in between",
         [](BehaviorTreeContext& context, BehaviorTree& tree) {
             // Has the same path but a four-float a, so its tick leaves the shared programs
             // compiled for its own layout. Its b is a separate value and does not count towards
             // the tree under test.
             auto other =
                 MakeTree(Leaf("Count", "b += 1"),
                          {Parameter("a", BehaviorParameterType::Float4), Parameter("b")}, tree.filePath);
             other->tick(context);
         },
         3.0f},
        {"the node is given a start script",
         [](BehaviorTreeContext&, BehaviorTree& tree) { tree.rootNode.onStart = "b += 10"; }, 13.0f},
        {"the context drops its programs",
         [](BehaviorTreeContext& context, BehaviorTree&) { context.scriptStates.clear(); }, 3.0f},
    };
    // Two ticks bring b to 2 before the change, and the third adds 1 for a total of 3. With the
    // added start script the third tick adds 10 and then 1, hence 13.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BehaviorTreeContext context;
        auto tree = MakeTree(Leaf("Count", "b += 1"), {Parameter("a"), Parameter("b")});
        // The leaf succeeds every tick; the tree is set running again, so its leaf starts anew each time.
        const auto tick = [&] {
            tree->result = R::Running;
            EXPECT_EQ(tree->tick(context), R::Success);
        };
        // The second tick finds the scripts compiled and marks the node.
        tick();
        tick();
        c.change(context, *tree);
        tick();
        EXPECT_EQ(tree->errorText, "");
        EXPECT_EQ(tree->parameters[1].value[0], c.counted);
        EXPECT_EQ(tree->parameters[0].value[0], 0.0f);
        // Would be 1 if a program made for the old layout still ran after a was widened.
        EXPECT_EQ(tree->parameters[0].value[1], 0.0f);
    }
}

TEST(BehaviorTreeTest, StemFunctionsGrowTheContextsStemAndRefuseBadIndices) {
    BehaviorTreeContext context;
    Stem stem;
    context.stem = &stem;
    // A parent of -1 makes a root, and createNode answers with the index of the new node. A parent
    // that names no node, such as 99 or the infinity of 1 / 0, adds nothing and gives -1. The
    // setters ignore indices that are too large, negative or NaN, so the script runs to its end
    // with just the two good nodes on the stem.
    auto tree = MakeTree(Leaf("Grow", R"(root = Stem.createNode(-1, 0)
a = Stem.createNode(root, 15)
Stem.setNodeDistance(a, 7)
Stem.setNodeType(a, 2)
Stem.setNodeAngle(a, -20)
bad = Stem.createNode(99, 0)
Stem.setNodeDistance(1000000, 3)
Stem.setNodeType(0 / 0, 1)
Stem.setNodeAngle(-5, 1)
huge = Stem.createNode(1 / 0, 0)
r = random(4, 4)
rounded = round(2.5) + floor(-1.5) + ceil(1.2))"),
                         {Parameter("root"), Parameter("a"), Parameter("bad"), Parameter("huge"),
                          Parameter("r"), Parameter("rounded")});
    EXPECT_EQ(tree->tick(context), R::Success);
    EXPECT_EQ(tree->errorText, "");
    ASSERT_EQ(stem.nodes.size(), 2u);
    EXPECT_EQ(stem.nodes[1].distance, 7.0f);
    EXPECT_EQ(stem.nodes[1].type, 2);
    EXPECT_EQ(stem.nodes[1].angle, -20.0f);
    EXPECT_EQ(tree->parameters[0].value[0], 0.0f);
    EXPECT_EQ(tree->parameters[1].value[0], 1.0f);
    EXPECT_EQ(tree->parameters[2].value[0], -1.0f);
    EXPECT_EQ(tree->parameters[3].value[0], -1.0f);
    // With equal bounds random has only one possible answer, which makes it testable without a
    // seed.
    EXPECT_EQ(tree->parameters[4].value[0], 4.0f);
    // round(2.5) gives 3, floor(-1.5) gives -2 and ceil(1.2) gives 2, so the sum is 3.
    EXPECT_EQ(tree->parameters[5].value[0], 3.0f + -2.0f + 2.0f);

    // With no stem to grow, createNode answers -1 as it does for a bad parent. The script still
    // runs on and the leaf succeeds.
    context.stem = nullptr;
    auto withoutStem =
        MakeTree(Leaf("Grow", "x = Stem.createNode(-1, 0)"), {Parameter("x")}, "memory/other.json");
    EXPECT_EQ(withoutStem->tick(context), R::Success);
    EXPECT_EQ(withoutStem->parameters[0].value[0], -1.0f);
}

TEST(BehaviorTreeTest, AnEndlessScriptIsStoppedWithAnErrorAndTheTreeGoesOn) {
    BehaviorTreeContext context;
    // Being stopped counts as a failure of the leaf, so the selector moves on to its second child.
    // The tree succeeds through that child, and errorText still tells which script was cut short.
    auto tree = MakeTree(
        MakeNode(Type::Selector, "Try", {Leaf("Spin", "while (1) { n += 1 }"), Leaf("Fallback", "ok = 1")}),
        {Parameter("n"), Parameter("ok")});
    EXPECT_EQ(tree->tick(context), R::Success);
    EXPECT_EQ(tree->errorText, "The onUpdate script of node \"Spin\" was stopped after 100000 instructions");
    EXPECT_EQ(tree->parameters[1].value[0], 1.0f);
}

// Gives each file test its own folder and a new context, so no tree loaded by one test is found in
// the treeCache of another.
class BehaviorTreeFileTest : public ::testing::Test {
  protected:
    // Creates the folders on the way and returns the full path, ready to be passed to
    // LoadBehaviorTree.
    std::string write(const std::string& relative, const std::string& text) {
        const std::string path = folder / relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Testing::WriteTextFile(path, text);
        return path;
    }
    Testing::TempFolder folder;
    BehaviorTreeContext context;
};

TEST_F(BehaviorTreeFileTest, ChildTreesLoadFromTheFolderAndExchangeParameters) {
    write(
        "trees/parts/child.json",
        TreeFile(
            R"({"type":"Leaf","onUpdate":"seen = speed\nspeed += 1"})",
            R"([{"type":"Float","name":"speed","value":[0,0,0,0]},{"type":"Float","name":"seen","value":[0,0,0,0]}])"));
    const std::string parent = write(
        "trees/parent.json",
        TreeFile(
            R"({"type":"ChildTree","name":"Child","childTreePath":"parts/child.json","onStart":"child.speed = 3","onDone":"back = child.speed"})",
            R"([{"type":"Float","name":"back","value":[0,0,0,0]}])"));
    // The parameters cross over twice. The parent's onStart sets the child's speed to 3, the
    // child's tick copies that 3 into seen and raises speed to 4, and the parent's onDone then
    // reads the 4 into back.
    auto tree = LoadBehaviorTree(context, parent, "");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->tick(context), R::Success);
    EXPECT_EQ(tree->errorText, "");
    ASSERT_TRUE(tree->rootNode.childTree);
    EXPECT_EQ(tree->rootNode.childTree->relativeFilePath, "parts/child.json");
    // The path written in the node is resolved against the folder of the parent's own file. The
    // relative form is kept beside the full one.
    EXPECT_EQ(tree->rootNode.childTree->filePath, folder / "trees/parts/child.json");
    EXPECT_EQ(tree->rootNode.childTree->parameters[1].value[0], 3.0f);
    EXPECT_EQ(tree->parameters[0].value[0], 4.0f);
    EXPECT_TRUE(tree->isDone(context));
    // The parent and the child file each have an entry.
    EXPECT_EQ(context.treeCache.size(), 2u);
}

TEST_F(BehaviorTreeFileTest, ChildPathsOutsideTheFolderAreRefused) {
    // The file really exists outside trees/, so a refusal below cannot be mistaken for a file that
    // was not found.
    write("secret.json", TreeFile(R"({"type":"Leaf"})"));
    // The first three paths leave the parent's folder, by climbing out of it or by being absolute.
    // The last two would stay inside, but a "." step or an empty step is refused as well.
    for (const std::string& path :
         {std::string("../secret.json"), std::string("parts/../../secret.json"), folder / "secret.json",
          std::string("./x.json"), std::string("a//b.json")}) {
        SCOPED_TRACE(path);
        // Built in memory, this node has not been through the loader, so the tick itself has to
        // refuse the path.
        BehaviorNode node = MakeNode(Type::ChildTree, "Escape");
        node.childTreePath = path;
        auto tree = MakeTree(node, {}, folder / "trees/parent.json");
        EXPECT_EQ(tree->tick(context), R::Failure);
        EXPECT_FALSE(tree->rootNode.childTree);
        EXPECT_NE(tree->errorText.find("Refused child tree path"), std::string::npos);
        // The refusal comes before any loading. From the second path on, this also shows that the
        // refused file of the previous round left nothing in the cache.
        EXPECT_TRUE(context.treeCache.empty());

        // The same path inside a file makes the whole file fail to load, before there is a tree to
        // tick.
        const std::string file =
            write("trees/escape.json",
                  TreeFile(std::string(R"({"type":"ChildTree","childTreePath":")") + path + "\"}"));
        EXPECT_FALSE(LoadBehaviorTree(context, file, ""));
    }
}

TEST_F(BehaviorTreeFileTest, AMissingChildTreeFailsItsNodeAndIsTriedAgain) {
    BehaviorNode node = MakeNode(Type::ChildTree, "Missing");
    node.childTreePath = "missing.json";
    auto tree = MakeTree(node, {}, folder / "parent.json");
    EXPECT_EQ(tree->tick(context), R::Failure);
    // The message holds the resolved path, and the tree and the context both carry it.
    EXPECT_EQ(tree->errorText, "Failed to setup child tree at path: " + (folder / "missing.json"));
    EXPECT_EQ(context.errorText, tree->errorText);

    // A child process whose file is missing fails its node in the same way and must not leave an
    // entry in childProcesses.
    BehaviorNode process = MakeNode(Type::ChildProcess, "Missing process");
    process.childTreePath = "missing.json";
    auto processTree = MakeTree(process, {}, folder / "parent.json");
    EXPECT_EQ(processTree->tick(context), R::Failure);
    EXPECT_TRUE(processTree->childProcesses.empty());

    write("missing.json", TreeFile(R"({"type":"Leaf"})"));
    // The tree has ended in Failure, so it is set running again by hand. The success that follows
    // shows that the earlier miss was not remembered and the file is looked for anew.
    tree->result = R::Running;
    EXPECT_EQ(tree->tick(context), R::Success);
}

TEST_F(BehaviorTreeFileTest, ChildProcessesRunBesideTheTreeUntilTheyFinish) {
    write("process.json", TreeFile(R"({"type":"Leaf","onUpdate":"n += 1\nif (n < 3) { result = Running }"})",
                                   R"([{"type":"Float","name":"n","value":[0,0,0,0]}])"));
    BehaviorNode node = MakeNode(Type::ChildProcess, "Start");
    node.childTreePath = "process.json";
    auto tree = MakeTree(node, {}, folder / "main.json");
    // The node succeeds as soon as the process is started. The process then needs three more tree
    // ticks: n becomes 1 and 2 while it is running, and 3 ends it. isDone stays false until then,
    // even though the tree's own nodes finished on the first tick.
    EXPECT_EQ(tree->tick(context), R::Success);
    ASSERT_EQ(tree->childProcesses.size(), 1u);
    EXPECT_EQ(tree->childProcesses[0]->parameters[0].value[0], 0.0f) << "first ticked on the next tree tick";
    EXPECT_FALSE(tree->isDone(context));
    tree->tick(context);
    tree->tick(context);
    EXPECT_FALSE(tree->isDone(context));
    tree->tick(context);
    EXPECT_TRUE(tree->isDone(context));

    BehaviorNode repeated = MakeNode(Type::Decorator, "Repeat", {node}, "", "", "result = Running");
    auto spawner = MakeTree(repeated, {}, folder / "spawner.json");
    // The repeating decorator asks for one more process every tick, three times the bound in all.
    // The list must stop growing at kMaxBehaviorChildProcesses.
    for (int i = 0; i < 3 * kMaxBehaviorChildProcesses; ++i)
        spawner->tick(context);
    EXPECT_EQ(static_cast<int32_t>(spawner->childProcesses.size()), kMaxBehaviorChildProcesses);
    EXPECT_EQ(spawner->errorText, "Too many child processes");
}

TEST_F(BehaviorTreeFileTest, ATreeThatRunsItselfAsAChildStopsAtTheNestingBound) {
    const std::string path =
        write("self.json", TreeFile(R"({"type":"ChildTree","name":"Again","childTreePath":"self.json"})"));
    auto tree = LoadBehaviorTree(context, path, "");
    ASSERT_TRUE(tree);
    // Each level loads the same file again and ticks it one level deeper, until the bound fails
    // the innermost node and the failure travels back up.
    EXPECT_EQ(tree->tick(context), R::Failure);
    // Every level must undo its own step on the way out. A depth left behind would bring later
    // ticks in this context closer to the bound before they began.
    EXPECT_EQ(context.tickDepth, 0);
}

TEST(BehaviorTreeRecordTest, AFreshTreeIsWrittenWithItsThreeKeys) {
    rapidjson::Document document;
    BehaviorTree tree;
    // Parameters, children and child processes have no key when there are none. The root is a leaf
    // by default, with -1 for not started.
    EXPECT_EQ(
        JsonToText(BehaviorTreeToJSON(tree, document.GetAllocator())),
        R"({"result":"Running","relativeFilePath":"","rootNode":{"name":"","position":[0.0,0.0],"type":"Leaf",)"
        R"("childTreePath":"","currentChildI":-1,"onStart":"","onUpdate":"","onDone":""}})");
}

TEST(BehaviorTreeRecordTest, TreesRoundTripWithRunStateAndUnknownNamesFallBack) {
    BehaviorTreeContext context;
    auto tree = MakeTree(MakeNode(Type::Sequence, "Root", {Leaf("A", "result = Running"), Leaf("B")}),
                         {Parameter("size", BehaviorParameterType::Color3, 0.5f)});
    // Leaves A running, so the record carries a run in progress: the root stands at child 0, which
    // is checked after reading.
    tree->tick(context);
    // Attached by hand so that the record holds a tree within a tree.
    tree->rootNode.childTree = MakeTree(Leaf("Inner"));
    tree->rootNode.childTree->relativeFilePath = "inner.json";
    rapidjson::Document document;
    JSONValue value = BehaviorTreeToJSON(*tree, document.GetAllocator());
    BehaviorTree read;
    ASSERT_EQ(BehaviorTreeFromJSON(value, read), "");
    // Compares the written text of both trees, so a key that reading dropped or altered would show
    // as a difference.
    EXPECT_EQ(JsonToText(BehaviorTreeToJSON(read, document.GetAllocator())), JsonToText(value));
    EXPECT_EQ(read.rootNode.currentChildI, 0);
    // Reading numbers the nodes again, and the nested tree is counted apart from the outer one: 3
    // nodes outside, 1 inside.
    EXPECT_EQ(read.nodeCount, 3);
    EXPECT_EQ(read.rootNode.childTree->nodeCount, 1);

    rapidjson::Document unknown;
    // Names that are not known do not refuse the record. The result falls back to Running, the
    // parameter type to Float and the node type to None, a type that fails when it is ticked.
    ASSERT_EQ(
        ParseJsonText(
            R"({"result":"Maybe","parameters":[{"type":"Float9"}],"rootNode":{"type":"Loop","childTreePath":"x.json"}})",
            unknown),
        "");
    BehaviorTree fallback;
    ASSERT_EQ(BehaviorTreeFromJSON(unknown, fallback), "");
    EXPECT_EQ(fallback.result, R::Running);
    EXPECT_EQ(fallback.parameters[0].type, BehaviorParameterType::Float);
    EXPECT_EQ(fallback.rootNode.type, Type::None);
    EXPECT_EQ(fallback.rootNode.childTreePath, "") << "only child-tree nodes keep a path";
}

TEST(BehaviorTreeRecordTest, DamagedTreeRecordsAreRefused) {
    std::string deep = R"({"rootNode":)";
    // Runs from 0 to kMaxBehaviorNodeDepth + 1, which nests two decorators more than the bound.
    // The closing loop must run equally often, or the text would not be valid JSON.
    for (int i = 0; i <= kMaxBehaviorNodeDepth + 1; ++i)
        deep += R"({"type":"Decorator","children":[)";
    deep += "{}";
    for (int i = 0; i <= kMaxBehaviorNodeDepth + 1; ++i)
        deep += "]}";
    deep += "}";
    // Among these are values of the wrong JSON type, a value array with too few floats and paths
    // that leave the folder. There are also two positions no run can have: -2, below the -1 that
    // means not started, and child 1 of a sequence with a single child.
    const std::string cases[] = {
        R"([])",
        R"({"result":1})",
        R"({"parameters":[{"value":[1,2]}]})",
        R"({"parameters":[{"name":7}]})",
        R"({"rootNode":{"position":"here"}})",
        R"({"rootNode":{"children":{}}})",
        R"({"rootNode":{"currentChildI":-2}})",
        R"({"rootNode":{"type":"Sequence","currentChildI":1,"children":[{}]}})",
        R"({"rootNode":{"type":"ChildTree","childTreePath":"/etc/passwd"}})",
        R"({"rootNode":{"type":"ChildProcess","childTreePath":"../up.json"}})",
        R"({"childProcesses":[7]})",
        R"({"rootNode":{"onUpdate":["x"]}})",
        deep,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        rapidjson::Document document;
        // Each text has to parse as JSON, so that the refusal below comes from reading the tree
        // and not from the parser.
        ASSERT_EQ(ParseJsonText(text, document), "");
        BehaviorTree tree;
        EXPECT_NE(BehaviorTreeFromJSON(document, tree), "");
    }
}

// A plant's script is ticked at once (the shoot shows), then once a stride over the stride's time, so
// the time a plant grows by is the time that passed; the steps owed go into its record and come back.
TEST(ScriptGrowthTest, PlantsTickOnceAStrideOverTheTimeThatPassed) {
    BehaviorTreeContext context;
    context.dt = 0.25f;
    // Both plants get the same script and path, so they differ only in the turn they take within
    // the stride.
    const auto plant = [] {
        ScriptGrowth growth;
        growth.tree = MakeTree(Leaf("Grow", "Stem.createNode(-1, 0)\ngrown = grown + dt\nresult = Running"),
                               {Parameter("grown")});
        return growth;
    };
    ScriptGrowth first = plant();
    ScriptGrowth second = plant();
    Stem firstStem;
    Stem secondStem;
    const auto grown = [](const ScriptGrowth& growth) { return growth.tree->parameters[0].value[0]; };
    int firstTicks = 0;
    int secondTicks = 0;
    // Five whole strides give each plant five ticks, the first of them on step 0.
    const int steps = 5 * kScriptGrowthStride;
    for (int step = 0; step < steps; ++step) {
        firstTicks += StepScriptGrowthInTurn(context, first, firstStem).ticked;
        secondTicks += StepScriptGrowthInTurn(context, second, secondStem).ticked;
        if (step == 0) EXPECT_EQ(firstTicks + secondTicks, 2) << "both shoots show at once";
        if (step == 1) EXPECT_EQ(firstTicks + secondTicks, 2);
    }
    // Every tick grows by the steps since the one before; the second plant took the next place in
    // the stride, a step later, and that step is not made up.
    EXPECT_EQ(firstTicks, 5);
    EXPECT_EQ(secondTicks, 5);
    // The first tick covers a single step, and each of the four after it covers a whole stride.
    const float given = context.dt * static_cast<float>(1 + 4 * kScriptGrowthStride);
    EXPECT_FLOAT_EQ(grown(first), given);
    EXPECT_FLOAT_EQ(grown(second), given);
    // The last step is number 5 * kScriptGrowthStride - 1. The first plant last ticked on step 4 *
    // kScriptGrowthStride, so it owes one step less than a stride. The second ticked a step later
    // and owes one fewer still.
    EXPECT_EQ(first.stepsOwed, kScriptGrowthStride - 1);
    EXPECT_EQ(second.stepsOwed, kScriptGrowthStride - 2);
    EXPECT_EQ(context.dt, 0.25f) << "the step's own length is put back";

    // The steps owed are kept by the record; a count no stride has is let go.
    first.stepsOwed = 2;
    rapidjson::Document document;
    JSONValue record(rapidjson::kObjectType);
    WriteScriptGrowth(first, firstStem, record, document.GetAllocator());
    ScriptGrowth read;
    Stem readStem;
    EXPECT_EQ(ReadScriptGrowth(context, record, "memory/test.json", read, readStem), "");
    EXPECT_EQ(read.stepsOwed, 2);
    // A whole stride is already too many, because the count restarts when a plant is ticked. Such
    // a record still loads.
    for (const int bad : {kScriptGrowthStride, -kScriptGrowthStride, 1 << 30}) {
        record["growthStepsOwed"].SetInt(bad);
        // On the first round read still holds the 2 from above, so the 0 shows that the value was
        // overwritten and not merely left alone.
        EXPECT_EQ(ReadScriptGrowth(context, record, "memory/test.json", read, readStem), "");
        EXPECT_EQ(read.stepsOwed, 0) << bad;
    }
}

// A plant record crafted by hand: the world loads, the bad parts are refused or stopped, the game goes on.
TEST(ScriptGrowthRecordTest, CraftedSavesCannotHoldTheStepOrLeaveTheFolder) {
    BehaviorTreeContext context;
    rapidjson::Document looping;
    ASSERT_EQ(ParseJsonText(R"({"behaviorTree":{"rootNode":{"type":"Leaf","onUpdate":"while (1) { x = 1 }"}},
                               "stem":{"nodes":[{"parentI":-1}],"maxDepth":0,"maxLength":0}})",
                            looping),
              "");
    ScriptGrowth growth;
    Stem stem;
    EXPECT_EQ(ReadScriptGrowth(context, looping, "trees/plant.json", growth, stem), "");
    ASSERT_TRUE(growth.isGrowing());
    // One step is enough: the script hits the instruction limit within its first tick, and the
    // plant then stops growing while its stem stays as it was read.
    EXPECT_FALSE(StepScriptGrowth(context, growth, stem)) << "the stopped script fails and the tree is done";
    EXPECT_FALSE(growth.isGrowing());
    EXPECT_EQ(stem.nodes.size(), 1u);

    rapidjson::Document escaping;
    ASSERT_EQ(
        ParseJsonText(R"({"behaviorTree":{"rootNode":{"type":"ChildTree","childTreePath":"../../x.json"}},
                                "stem":{"nodes":[{"parentI":0}]}})",
                      escaping),
        "");
    ScriptGrowth refused;
    Stem kept;
    // Gives the stem a node before the read, so that a refused record can be seen to leave it
    // untouched. The record's only node names itself as its parent, so parentI would be 0 and not
    // -1 had the stem been taken over.
    kept.createNode(-1, 0.0f);
    EXPECT_NE(ReadScriptGrowth(context, escaping, "trees/plant.json", refused, kept), "");
    EXPECT_FALSE(refused.isGrowing());
    EXPECT_EQ(kept.nodes.size(), 1u);
    EXPECT_EQ(kept.nodes[0].parentI, -1);

    rapidjson::Document embedded;
    // Here the path that leaves the folder belongs to a saved child tree and not to a node's
    // childTreePath. The record is therefore accepted and the plant grows on, without that child.
    ASSERT_EQ(
        ParseJsonText(
            R"({"behaviorTree":{"rootNode":{"type":"ChildTree","childTree":{"relativeFilePath":"../../x.json",
                                "rootNode":{"type":"ChildTree","childTreePath":"y.json"}}}}})",
            embedded),
        "");
    ScriptGrowth dropped;
    EXPECT_EQ(ReadScriptGrowth(context, embedded, "trees/plant.json", dropped, kept), "");
    ASSERT_TRUE(dropped.isGrowing());
    EXPECT_FALSE(dropped.tree->rootNode.childTree)
        << "a saved child tree whose path leaves the folder is dropped";
}

} // namespace
} // namespace Process
