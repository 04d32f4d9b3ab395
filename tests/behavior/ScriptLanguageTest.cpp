/*
 * Compiles small scripts and checks the error text and position, the code size, the computed
 * values and the step at which a run stops. A text goes through CompileScript into a
 * ScriptProgram, which is then run with RunScript or execute; the EvaluateExpression calls take a
 * text straight to its value. The fixture owns the floats that the scripts see as a, v2 and v3, so
 * a test can set inputs before a run and read stored results after it. Two kinds of state outlive
 * a run: a program's locals, and the script constants, which are shared by all scripts and
 * therefore reset around each test.
 */
#include "behavior/ScriptLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace Process {
namespace {

// One text that must be refused, with the exact message and the place it points at. start is a
// zero-based character offset into text; the pair -1 and 0 stands for an error reported without a
// position.
struct CompileErrorCase {
    std::string text;
    std::string message;
    int32_t start;
    int32_t length;
};

class ScriptLanguageTest : public ::testing::Test {
  protected:
    // Scripts can assign to constants such as pi, and the change reaches later scripts, so each
    // test has to begin from the original values.
    void SetUp() override { ResetScriptConstants(); }
    // Resetting again afterwards keeps a changed constant from reaching other suites that run in
    // the same process.
    void TearDown() override { ResetScriptConstants(); }

    // Hands the program back even when compilation failed, so a caller must look at errorText
    // before relying on a result. The program works on the fixture's own floats, so it must not be
    // run after the fixture is gone.
    ScriptProgram compile(const std::string& text) {
        ScriptProgram program;
        CompileScript(program, text, variables, functions);
        return program;
    }

    float a = 0.0f;
    float v2[2] = {0.0f, 0.0f};
    float v3[3] = {0.0f, 0.0f, 0.0f};
    // The table holds pointers to the members above, so a script's store to a is visible in the
    // test at once. Each width has to match its array: a larger one would let scripts write past
    // the end.
    ScriptVariableTable variables = [this] {
        ScriptVariableTable table;
        AddScriptVariable(table, "a", &a, 1, true, true, true, -1);
        AddScriptVariable(table, "v2", v2, 2, true, true, true, -1);
        AddScriptVariable(table, "v3", v3, 3, true, true, true, -1);
        return table;
    }();
    // Left empty, so a function name in a text passed to compile can only resolve to a built-in.
    ScriptFunctionTable functions;
};

TEST_F(ScriptLanguageTest, EveryCompileErrorHasItsTextAndPosition) {
    // Some rows fix details that are easy to lose. A mismatched argument list is reported at the
    // closing parenthesis: in "sin(1, 2)" that is offset 8. In "x = x" the right side fails
    // because x does not exist until its first assignment has compiled. "else" followed by a
    // newline and "if" is refused at the "if", offset 22, although "else if" on one line is
    // accepted. A carriage return is not a separator: it joins the token before it, which makes
    // "1\r" an unknown name of length 2.
    const CompileErrorCase cases[] = {
        {"x = .", "Failed to parse number: .", 4, 1},
        {"x = .f", "Failed to parse number: .f", 4, 2},
        {"x = 1e50", "Failed to find variable: 1e50", 4, 4},
        {"x = 99999999999999999999999999999999999999999",
         "Failed to parse number: 99999999999999999999999999999999999999999", 4, 41},
        {"nothing(1)", "Failed to find function: nothing", 0, 7},
        {"sin(1 2)", "Function call must end with a closing parenthesis", 6, 1},
        {"sin(1\n)", "Function call must end with a closing parenthesis", 5, 1},
        {"sin(1\n, 2)", "Function call must end with a closing parenthesis", 5, 1},
        {"sin(1, 2)", "Wrong inputs for this function", 8, 1},
        {"vec4(vec2(1, 2), 3, 4)", "Wrong inputs for this function", 21, 1},
        {"x = y", "Failed to find variable: y", 4, 1},
        {"x = x", "Failed to find variable: x", 4, 1},
        {"x = (1 + 2", "Missing closing parenthesis after expression", -1, 0},
        {"x = --1", "Unexpected token when parsing base expression", 5, 1},
        {"x = !!1", "Unexpected token when parsing base expression", 5, 1},
        {"x = +1", "Unexpected token when parsing base expression", 4, 1},
        {"x = 1 +", "Unexpected token when parsing base expression", -1, 0},
        {"x = (1\n)", "Missing closing parenthesis after expression", 6, 1},
        {"x = !v2", "Logical not operation is only supported for scalar values", -1, 0},
        {"x = 1 % v2", "Modulo only works for scalar as the second operand", -1, 0},
        {"x = 1 / v2", "Invalid operands for this operation", -1, 0},
        {"x = v2 + v3", "Invalid operands for this operation", -1, 0},
        {"x = v2 < 1", "Comparison is only supported for scalar values", -1, 0},
        {"x = v2 && 1", "Logical operations are only supported for scalar values", -1, 0},
        {"1 = 2", "The assignment target is not a variable", 0, 1},
        {"a = v2", "The target variable length is different from the expression output length", -1, 0},
        {"a += v2", "The target variable length is different from the expression output length", -1, 0},
        {"while 1", "while and if keyword must be followed by an opening parenthesis", 6, 1},
        {"if (v2) { a = 1 }", "Condition can't be a vector", 6, 1},
        {"if (1 { a = 1 }", "Condition must end with a closing parenthesis", 6, 1},
        {"if (1) a = 1", "Conditional body must start with an opening bracket", 7, 1},
        {"if (1) { a = 1", "Conditional body must end with a closing bracket", -1, 0},
        {"if (1) {\n // nothing\n}", "Empty conditional bodies are not allowed", -1, 0},
        {"if (1) { a = 1 } else\nif (1) { a = 2 }", "Else body most start with an opening bracket", 22, 2},
        {"if (1) { a = 1 } else { }", "Empty else bodies are not supported", 24, 1},
        {"if (1) { a = 1 } else { a = 2", "Else body must end with a closing bracket", -1, 0},
        {"1 + 2 = 3", "Unassignable expression", 6, 1},
        {"(1) += 3", "Unassignable expression", 4, 1},
        {"a = ()", "Empty parentheses are not a value", 5, 1},
        {"a = 1 }", "Unexpected closing bracket", 6, 1},
        {"a = 1\r\nb = 2", "Failed to find variable: 1\r", 4, 2},
    };
    for (const CompileErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptProgram program = compile(c.text);
        EXPECT_EQ(program.errorText, c.message);
        EXPECT_EQ(program.errorStart, c.start);
        EXPECT_EQ(program.errorLength, c.length);
        // compiled is set even for a refused text, so it says nothing about success; only
        // errorText does. Running such a program is allowed and gives 0.
        EXPECT_TRUE(program.compiled);
        EXPECT_EQ(RunScript(program), 0.0f);
    }
}

// Each operator has its own operation for every pair of operand widths it accepts: a number with a
// vector on either side, or two vectors of one width. Every pair gives each component its own sum,
// difference, product or quotient, and leaves the components past the result's width at zero.
TEST_F(ScriptLanguageTest, ArithmeticWorksOnEveryPairOfWidths) {
    // The divisors are powers of two and the values short binary fractions, so the six decimals
    // from std::to_string lose nothing and the quotients are exact.
    const float left[4] = {6.0f, -3.0f, 10.0f, 0.5f};
    const float right[4] = {2.0f, 4.0f, -8.0f, 0.25f};
    // Writes the first width values as script text: width 1 gives "6.000000", width 2 gives
    // "vec2(6.000000, -3.000000)".
    auto operand = [](const float* values, int width) {
        if (width == 1) return std::to_string(values[0]);
        std::string text = "vec" + std::to_string(width) + "(";
        for (int i = 0; i < width; ++i)
            text += (i > 0 ? ", " : "") + std::to_string(values[i]);
        return text + ")";
    };
    const std::pair<int, int> widths[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1},
                                          {3, 1}, {4, 1}, {2, 2}, {3, 3}, {4, 4}};
    for (const char op : {'+', '-', '*', '/'}) {
        for (const auto& [lw, rw] : widths) {
            // A number over a vector has no quotient.
            if (op == '/' && lw == 1 && rw > 1) continue;
            const std::string text = operand(left, lw) + " " + op + " " + operand(right, rw);
            const std::array<float, 4> value = EvaluateExpression4(text);
            const int width = std::max(lw, rw);
            // Checks all four components whatever the width, so stray values past the result are
            // caught too.
            for (int i = 0; i < 4; ++i) {
                // A number is spread over the vector's components by always taking its element 0.
                // For widths 1 and 3 with '-', the expected values are 6 - 2 = 4, 6 - 4 = 2, 6 + 8
                // = 14, then 0.
                const float a = left[lw == 1 ? 0 : i], b = right[rw == 1 ? 0 : i];
                const float expected = i >= width  ? 0.0f
                                       : op == '+' ? a + b
                                       : op == '-' ? a - b
                                       : op == '*' ? a * b
                                                   : a / b;
                EXPECT_FLOAT_EQ(value[i], expected) << text << ", component " << i;
            }
        }
    }
}

TEST_F(ScriptLanguageTest, PrecedenceAndGroupingFollowTheLevels) {
    // The levels differ from C in places: "1 || 0 && 0" is (1 || 0) && 0 = 0, where C would bind
    // && first and give 1, and | and & behave likewise. "7 % 4 * 2" goes left to right, 3 * 2 = 6.
    // A text's value is that of its last expression, and a trailing semicolon or comment does not
    // replace it. Names such as ifx and elsewhere show that keywords match whole words only.
    const std::pair<const char*, float> cases[] = {
        {"1 + 2 * 3", 7.0f},    {"1 - 2 - 3", -4.0f},
        {"-2 * 3", -6.0f},      {"2 < 3 < 1", 0.0f},
        {"1 || 0 && 0", 0.0f},  {"1 | 0 & 0", 0.0f},
        {"(1 + 2) * 3", 9.0f},  {"7 % 4 * 2", 6.0f},
        {"-5 % 3", -2.0f},      {"2 + 3 == 5", 1.0f},
        {"!0 + 1", 2.0f},       {"10 / 4", 2.5f},
        {"1;2", 2.0f},          {"  \t 3 ; // comment", 3.0f},
        {"ifx = 2\nifx", 2.0f}, {"whilst = 3; elsewhere = whilst + 1; elsewhere", 4.0f},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_FLOAT_EQ(EvaluateExpression(text), expected) << text;
}

TEST_F(ScriptLanguageTest, LocalsPackIntoGroupsAndKeepTheirValuesBetweenRuns) {
    // Slots come in groups of four and a value may not straddle two groups. p, q and r take 0 to
    // 2; s needs two slots and would cross from 3 to 4, so it starts at 4; u takes 6; w needs
    // three and moves on from 7 to 8.
    ScriptProgram program =
        compile("p = 1\nq = 2\nr = 3\ns = vec2(4, 5)\nu = 6\nw = vec3(7, 8, 9)\nw.y = 0\nw");
    // The lookups below use operator[], which would insert an entry for a missing name, so a
    // failed compile has to end the test here.
    ASSERT_EQ(program.errorText, "");
    EXPECT_EQ(program.locals["p"].slot, 0);
    EXPECT_EQ(program.locals["q"].slot, 1);
    EXPECT_EQ(program.locals["r"].slot, 2);
    EXPECT_EQ(program.locals["s"].slot, 4);
    EXPECT_EQ(program.locals["u"].slot, 6);
    EXPECT_EQ(program.locals["w"].slot, 8);
    // A three-wide local also gets names for its single components and for its first two together,
    // but none for its full width; count looks them up without creating them.
    for (const char* name : {"w.x", "w.y", "w.z", "w.r", "w.g", "w.b", "w.xy", "w.rg"})
        EXPECT_TRUE(program.locals.count(name)) << name;
    EXPECT_FALSE(program.locals.count("w.xyz"));
    EXPECT_FALSE(program.locals.count("s.xy"));
    const std::array<float, 3> w = RunScript3(program);
    EXPECT_EQ(w, (std::array<float, 3>{7, 0, 9}));

    // k is assigned only inside the body yet is known after it: a local belongs to the whole
    // program, not to the block. The second run skips the store, so the 5 it returns is left over
    // from the first.
    ScriptProgram branch = compile("if (a > 0.5) { k = 5 }\nk");
    a = 1.0f;
    EXPECT_EQ(RunScript(branch), 5.0f);
    a = 0.0f;
    EXPECT_EQ(RunScript(branch), 5.0f) << "a local keeps its value from the previous run";

    // A number added to a vector local is spread over its components, giving {2, 3}. The reverse
    // is refused because a local's width is fixed by its first assignment.
    ScriptProgram widths = compile("m = vec2(1, 2)\nm += 1\nm");
    EXPECT_EQ(RunScript2(widths), (std::array<float, 2>{2, 3}));
    EXPECT_EQ(compile("m = 1\nm += vec2(1, 2)").errorText,
              "The target variable length is different from the expression output length");
}

TEST_F(ScriptLanguageTest, WhileAndIfElseChainsRunTheRightBranches) {
    // Ten turns leave i at 10 and n at 20, hence 30.
    EXPECT_EQ(EvaluateExpression("i = 0\nn = 0\nwhile (i < 10) { i += 1\n n = n + 2 }\nn + i"), 30.0f);
    EXPECT_EQ(EvaluateExpression("i = 5\nwhile (i < 3) { i = 100 }\ni"), 5.0f);
    // The text ends in a loop body, and the comment after it adds no value, so the result is 0 and
    // not the 5 held by i.
    EXPECT_EQ(EvaluateExpression("i = 5\nwhile (i < 3) { i = 100 }\n// only a comment\n"), 0.0f);
    const std::pair<float, float> chain[] = {{1.0f, 10.0f}, {2.0f, 20.0f}, {3.0f, 30.0f}};
    ScriptProgram program =
        compile("if (a == 1) { r = 10 } else if (a == 2) { r = 20 }\n\n else { r = 30 }\nr");
    ASSERT_EQ(program.errorText, "");
    for (const auto& [input, expected] : chain) {
        // r survives from the run before, but each input expects a different value, so a branch
        // that failed to run would show up as the previous result.
        a = input;
        EXPECT_EQ(RunScript(program), expected);
    }
    EXPECT_EQ(EvaluateExpression("x = 1\nif (x) { x = 2 } else { x = 3 }\nx"), 2.0f);
    EXPECT_EQ(EvaluateExpression("x = 1\nif (x) { x = 2 } else { x = 3 }"), 0.0f);
    EXPECT_EQ(EvaluateExpression("if (1) { 5 }"), 0.0f) << "a text ending in a body gives its block end's 0";
    // A condition holds only above one half: 0.5 itself is false and 0.50001 is true.
    EXPECT_EQ(EvaluateExpression("x = 0\nif (0.5) { x = 1 }\nx"), 0.0f);
    EXPECT_EQ(EvaluateExpression("x = 0\nif (0.50001) { x = 1 }\nx"), 1.0f);
}

TEST_F(ScriptLanguageTest, InstructionsPackIntoSixteenByteUnits) {
    // The overload stores the address of this counter, so it has to outlive the programs that call
    // "three".
    float counter = 0.0f;
    ScriptFunctionTable host;
    // The user pointer comes after the three arguments, which is why it is read at index 3. The
    // braces that follow the function give the argument widths, the result width and that pointer.
    host["three"].push_back(ScriptFunctionOverload{[](ScriptInstruction& in) {
                                                       in.value[0] = in.argument(0)[0] + in.argument(1)[0] +
                                                                     in.argument(2)[0];
                                                       *static_cast<float*>(in.userData(3)) += 1.0f;
                                                   },
                                                   {1, 1, 1},
                                                   1,
                                                   &counter});
    // The sizes add up per instruction: a constant or a variable load takes 2 units, so "a + 1" is
    // 2 + 2 + 3 and "three(1, 2, 3)" is 3 * 2 + 4.
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0}, {"1", 2}, {"a", 2}, {"a + 1", 7}, {"a = 1", 4}, {"sin(1)", 5}, {"three(1, 2, 3)", 10},
    };
    for (const auto& [text, units] : cases) {
        ScriptProgram program;
        CompileScript(program, text, variables, host);
        ASSERT_EQ(program.errorText, "") << text;
        EXPECT_EQ(program.codeSize, units) << text;
    }
    ScriptProgram call;
    CompileScript(call, "three(1, 2, 3)", variables, host);
    EXPECT_EQ(RunScript(call), 6.0f);
    // "three" was compiled twice but run once, so a count of 1 also shows that compiling does not
    // call host functions.
    EXPECT_EQ(counter, 1.0f);
    // A built-in hides a host function of the same name.
    host["sin"].push_back(
        ScriptFunctionOverload{[](ScriptInstruction& in) { in.value[0] = 42; }, {1}, 1, nullptr});
    // The host's overload would have returned 42.
    EXPECT_FLOAT_EQ(EvaluateExpression("sin(0)", variables, host), 0.0f);
}

TEST_F(ScriptLanguageTest, ProgramsAreLimitedTo65535Units) {
    std::string fits;
    // Each "1 " is a statement of its own, 2 units long: 32765 of them make 65530, and "abs(1)"
    // adds 5 to reach the limit exactly.
    for (int i = 0; i < 32765; ++i)
        fits += "1 ";
    fits += "abs(1)";
    ScriptProgram program = compile(fits);
    EXPECT_EQ(program.errorText, "");
    EXPECT_EQ(program.codeSize, 65535);
    EXPECT_EQ(RunScript(program), 1.0f);

    std::string tooLarge;
    // 32768 constants at 2 units each make 65536, one unit over. The error concerns the whole
    // text, so it is reported at its first character.
    for (int i = 0; i < 32768; ++i)
        tooLarge += "1 ";
    ScriptProgram refused = compile(tooLarge);
    EXPECT_EQ(refused.errorText, "The script is too large");
    EXPECT_EQ(refused.errorStart, 0);
    EXPECT_EQ(refused.errorLength, 1);
    EXPECT_EQ(RunScript(refused), 0.0f);
}

TEST_F(ScriptLanguageTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
    std::string parentheses = "a = " + std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_EQ(compile(parentheses).errorText, "The expression is nested too deeply");
    std::string chain = "a = 1";
    // A flat sum counts as nesting as well, because each further operator wraps the expression
    // before it.
    for (int i = 0; i < 5000; ++i)
        chain += " + 1";
    EXPECT_EQ(compile(chain).errorText, "The expression is nested too deeply");
    // The bodies are never closed, so the depth check has to fire before the compiler gets to the
    // end and finds the brackets missing. Only part of the message is compared here.
    std::string bodies;
    for (int i = 0; i < 300; ++i)
        bodies += "if (1) {";
    EXPECT_NE(compile(bodies).errorText.find("nested too deeply"), std::string::npos);
}

TEST_F(ScriptLanguageTest, ARunIsStoppedAtTheStepLimit) {
    // The condition never becomes false, so the default limit of execute is the only thing that
    // ends this run.
    ScriptProgram program = compile("i = 0\nwhile (1) { i += 1 }");
    ASSERT_EQ(program.errorText, "");
    EXPECT_FALSE(program.execute());
    EXPECT_TRUE(program.stepLimitHit);
    ScriptProgram finite = compile("i = 0\nwhile (i < 10) { i += 1 }\ni");
    EXPECT_TRUE(finite.execute());
    EXPECT_FALSE(finite.stepLimitHit);
}

TEST_F(ScriptLanguageTest, ARunWithoutLoopsStopsAtItsLimitToo) {
    // Three stores, an instruction each; the constants they store are not executed.
    const std::pair<int32_t, float> cases[] = {
        {-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {6, 3}, {kScriptStepLimit, 3}};
    for (const auto& [limit, expected] : cases) {
        a = 0.0f;
        ScriptProgram program = compile("a = 1\na = 2\na = 3");
        // A limit equal to the number of instructions still completes: 3 runs all three stores, 2
        // stops before the last one. Zero and negative limits run nothing, so a stays 0.
        EXPECT_EQ(program.execute(limit), limit >= 3) << limit;
        EXPECT_EQ(program.stepLimitHit, limit < 3) << limit;
        EXPECT_EQ(a, expected) << limit;
    }
}

// A run stops after as many instructions as the limit, every load counted, whether the loads'
// users read the variables through them or straight.
TEST_F(ScriptLanguageTest, ARunStopsAtTheSameInstructionWhateverReadsItsVariables) {
    // a is the value the variable must hold when the run stops, and completes is what execute must
    // return.
    struct StopCase {
        const char* text;
        int32_t limit;
        float a;
        bool completes;
    };
    // The first: a store (1 step), two loads, an add and a store (4), a load, a multiply and a store (3;
    // constants do not run). The second: a store (1), then each turn a load, a comparison and the
    // condition (3) and a load, an add, a store and the jump back (4), and the last test (3).
    const char* const straight = "a = 1\na = a + a\na = a * 3";
    const char* const loop = "a = 0\nwhile (a < 2) { a = a + 1 }";
    // In the straight text the second store is step 5, so limit 4 leaves a at 1 and limit 5 makes
    // it 2. In the loop a turn takes 7 steps after the first store: the stores fall on steps 7 and
    // 14, the jumps on 8 and 15, and the last test on 16 to 18, so 17 has the final value but does
    // not complete.
    const StopCase cases[] = {
        {straight, 0, -1, false}, {straight, 1, 1, false}, {straight, 4, 1, false}, {straight, 5, 2, false},
        {straight, 6, 2, false},  {straight, 7, 2, false}, {straight, 8, 6, true},  {straight, 100, 6, true},
        {loop, 1, 0, false},      {loop, 6, 0, false},     {loop, 7, 1, false},     {loop, 13, 1, false},
        {loop, 14, 2, false},     {loop, 17, 2, false},    {loop, 18, 2, true},
    };
    for (const StopCase& c : cases) {
        // No text stores -1, so finding it afterwards proves that no store ran.
        a = -1.0f;
        ScriptProgram program = compile(c.text);
        ASSERT_EQ(program.errorText, "") << c.text;
        EXPECT_EQ(program.execute(c.limit), c.completes) << c.text << " / " << c.limit;
        EXPECT_EQ(a, c.a) << c.text << " / " << c.limit;
    }
}

// A counted run charges each block where it begins; at every limit it must stop where counting each
// instruction stops (the same program with its block table dropped), with the same variables.
TEST_F(ScriptLanguageTest, ChargingBlocksStopsWhereCountingEveryInstructionDoes) {
    // The texts mix nested loops, branches and calls so that limits fall inside blocks of many
    // shapes. The first takes the "if" body twice (a becomes 1, 2) and the "else" body three times
    // (3, 4, 5). The third adds 0.48, 0.405 and 0.33 to v2.x, then takes the other branch once.
    const char* const texts[] = {
        "a = 0\nwhile (a < 5) { if (a < 2) { a += 1 } else { a = a + min(a, 2) * 0.5 } }",
        "a = 0\nk = 0\nwhile (k < 4) { j = 0\nwhile (j < 3) { a += j * k\nj += 1 }\nk += 1 }\nv2 = vec2(a, "
        "k)",
        "a = 0.3\np = 0\nwhile (p < 4) { q = clamp(a * 1.6 - p * 0.075, 0, 1)\nif (p < 3) { v2.x += q } else "
        "{ v2.y = max(q * 1.25 - 0.25, 0) }\np += 1 }\nif (a < 1) { a = 7 }",
        "a = 1\na = a + a\na = a * 3",
    };
    for (const char* text : texts) {
        ScriptProgram charged = compile(text);
        ScriptProgram counted = compile(text);
        ASSERT_EQ(charged.errorText, "") << text;
        // With an empty table both programs would count instruction by instruction, and the
        // comparison would prove nothing.
        EXPECT_FALSE(charged.blockSteps.empty()) << text;
        counted.blockSteps.clear();
        // Both programs go through the same limits in the same order, so locals left by a stopped
        // run are carried over alike.
        for (int32_t limit = -1; limit <= 400; ++limit) {
            a = -1.0f;
            v2[0] = v2[1] = 0.0f;
            const bool chargedCompletes = charged.execute(limit);
            // Both programs write to the same fixture floats, so the results must be copied before
            // the second run overwrites them.
            const std::array<float, 3> chargedValues{a, v2[0], v2[1]};
            a = -1.0f;
            v2[0] = v2[1] = 0.0f;
            const bool countedCompletes = counted.execute(limit);
            EXPECT_EQ(chargedCompletes, countedCompletes) << text << " / " << limit;
            EXPECT_EQ(charged.stepLimitHit, counted.stepLimitHit) << text << " / " << limit;
            EXPECT_EQ(chargedValues, (std::array<float, 3>{a, v2[0], v2[1]})) << text << " / " << limit;
        }
        EXPECT_TRUE(counted.execute(400)) << text << ": the limits above reach the whole run";
    }
}

TEST_F(ScriptLanguageTest, NotANumberCountsAsTrueAndComparesAsSpecified) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(EvaluateExpression("1 / 0"), inf);
    EXPECT_TRUE(std::isnan(EvaluateExpression("0 / 0")));
    EXPECT_TRUE(std::isnan(EvaluateExpression("5 % 0")));
    // Division by zero is settled per component: 0 / 0 is not a number while 1 / 0 is infinity.
    const std::array<float, 4> divided = EvaluateExpression4("vec2(0, 1) / 0");
    EXPECT_TRUE(std::isnan(divided[0]));
    EXPECT_EQ(divided[1], inf);
    const float negativeZero = EvaluateExpression("-0");
    // Negative zero compares equal to zero, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(EvaluateExpression("-0 == 0"), 1.0f);
    // The comparisons differ from C++, where <, >, <=, >= and == with a NaN are false and != is
    // true; here each of them gives the opposite.
    const std::pair<const char*, float> nan[] = {
        {"n = 0 / 0\nn < 1", 1},  {"n = 0 / 0\nn > 1", 1},
        {"n = 0 / 0\nn <= 1", 1}, {"n = 0 / 0\nn >= 1", 1},
        {"n = 0 / 0\nn == 1", 1}, {"n = 0 / 0\nn != 1", 0},
        {"n = 0 / 0\nn && 1", 1}, {"n = 0 / 0\nn || 0", 1},
        {"n = 0 / 0\n!n", 0},     {"n = 0 / 0\nx = 0\nif (n) { x = 1 }\nx", 1},
    };
    for (const auto& [text, expected] : nan)
        EXPECT_EQ(EvaluateExpression(text), expected) << text;
}

TEST_F(ScriptLanguageTest, BuiltInsComputeTheirTable) {
    // Edge cases worth keeping: map limits its result to the output range, so 20 on 0..10 gives
    // 200, not 300. clamp applies the lower bound before the upper, so "clamp(0.5, 1, 0)" rises to
    // 1 and then falls to 0. fif uses the same threshold as a condition, above one half. The floor
    // of 3000000000 lies beyond a 32-bit signed integer and must not pass through one.
    const std::pair<const char*, float> cases[] = {
        {"sign(0)", 1},
        {"abs(-0)", 0},
        {"nsin(0.25)", 1},
        {"nsin(0.75)", 0},
        {"ncos(0)", 1},
        {"ncos(0.5)", 0},
        {"map(5, 0, 10, 100, 200)", 150},
        {"map(20, 0, 10, 100, 200)", 200},
        {"map(5, 0, 10, 200, 100)", 150},
        {"clamp(5, 0, 1)", 1},
        {"clamp(0.5, 1, 0)", 0},
        {"fif(0.5, 1, 2)", 2},
        {"fif(0.51, 1, 2)", 1},
        {"floor(-1.5)", -2},
        {"floor(3000000000)", 3e9f},
        {"noise(0)", 0.5f},
        {"min(2, 1)", 1},
        {"max(2, 1)", 2},
        {"atan2(1, 0)", 1.5707964f},
        {"pow(2, 10)", 1024},
        {"dot(vec3(1, 2, 3), vec3(4, 5, 6))", 32},
        {"length(vec2(3, 4))", 5},
        {"distance(vec2(1, 1), vec2(4, 5))", 5},
        {"ease(0.5, 0.3)", 0.5f},
        {"ease(0.5, 0.9)", 0.5f},
        {"pi", 3.1415927f},
        {"e", 2.7182817f},
        {"true + false", 1},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_NEAR(EvaluateExpression(text), expected, 1e-5f) << text;

    // Control points (0, 0) and (1, 1) make both coordinates the same function of the curve
    // parameter, so the result must equal x. The looser tolerance allows for solving that
    // parameter numerically.
    for (float x : {0.0f, 0.1f, 0.37f, 0.5f, 0.81f, 1.0f})
        EXPECT_NEAR(EvaluateExpression("bezier(" + std::to_string(x) + ", 0, 0, 1, 1)"), x, 1e-4f);
    EXPECT_NEAR(EvaluateExpression("bezier(0.25, 0.42, 0, 0.58, 1)"), 0.1291f, 1e-3f);

    // Compares only the first width components; the remaining expected values are fillers.
    auto near4 = [](std::array<float, 4> actual, std::array<float, 4> expected, int width) {
        for (int i = 0; i < width; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << i;
    };
    near4(EvaluateExpression4("hsv2rgb(vec3(0, 1, 1))"), {1, 0, 0, 0}, 3);
    near4(EvaluateExpression4("hsv2rgb(vec3(1 / 3, 1, 1))"), {0, 1, 0, 0}, 3);
    near4(EvaluateExpression4("hsv2rgb(vec3(0.7, 0, 0.5))"), {0.5f, 0.5f, 0.5f, 0}, 3);
    near4(EvaluateExpression4("hsv2rgb(vec3(1, 1, 1))"), {1, 0, 0, 0}, 3);
    near4(EvaluateExpression4("hsv2rgb(vec4(0, 1, 1, 0.25))"), {1, 0, 0, 0.25f}, 4);
    // Hue is not wrapped into 0..1: -0.25 gives a blue of 1.5, while the equivalent hue 0.75 would
    // give {0.5, 0, 1}.
    near4(EvaluateExpression4("hsv2rgb(vec3(-0.25, 1, 1))"), {1, 0, 1.5f, 0}, 3);
    near4(EvaluateExpression4("vec4(vec3(1, 2, 3), 4)"), {1, 2, 3, 4}, 4);
    near4(EvaluateExpression4("vec2(5)"), {5, 5, 0, 0}, 2);
    // The input lies below its range and is held at the lower end, here with a vector as output
    // range.
    near4(EvaluateExpression4("map(-5, 0, 10, vec2(0, 0), vec2(10, 20))"), {0, 0, 0, 0}, 2);
    near4(EvaluateExpression4("cross(vec3(1, 0, 0), vec3(0, 1, 0))"), {0, 0, 1, 0}, 3);
    near4(EvaluateExpression4("mix(vec2(0, 10), vec2(10, 20), 0.5)"), {5, 15, 0, 0}, 2);
}

TEST_F(ScriptLanguageTest, EvaluatingAnUndefinedNameGivesTheLargestFloat) {
    // EvaluateExpression returns only a number, so failure is marked by this value, unlike running
    // a refused program, which gives 0.
    EXPECT_EQ(EvaluateExpression("missing + 1"), std::numeric_limits<float>::max());
}

TEST_F(ScriptLanguageTest, AssignmentsReachHostStorageAndComponentNames) {
    // v3 goes from {0, 2, 0} to {1, 3, 1}, so a becomes 1 * 2 and v2 receives {1, 3}. Component
    // names work both as targets and as values.
    ScriptProgram program = compile("v3.y = 2\nv3 += 1\na = v3.z * 2\nv2 = v3.xy");
    ASSERT_EQ(program.errorText, "");
    RunScript(program);
    EXPECT_EQ(v3[0], 1.0f);
    EXPECT_EQ(v3[1], 3.0f);
    EXPECT_EQ(v3[2], 1.0f);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(v2[1], 3.0f);
    // An assignment to a constant changes it for every later script.
    EXPECT_EQ(EvaluateExpression("pi = 3\npi"), 3.0f);
    // A separate script still sees 3; the reset in TearDown is what restores pi.
    EXPECT_EQ(EvaluateExpression("pi"), 3.0f);
}

} // namespace
} // namespace Process
