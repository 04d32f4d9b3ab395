#pragma once
// The plant script language: a small language whose only data type is a vector of one to four floats.
// A text is compiled once into one packed block of 16-byte units in which every instruction keeps its
// own result and reads its operands through direct addresses; running walks that block and does no
// lookups and no allocation.
//
// Scripts come from tree files and saved worlds, so the compiler refuses expressions nested too deeply
// for its recursion, and every run is bounded in the number of instructions it may execute.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Process {

// ----- Tokens

enum class ScriptTokenKind : int32_t {
    End = 0,
    Plus = 1,
    Minus = 2,
    Star = 3,
    Slash = 4,
    Number = 5,
    OpenParenthesis = 6,
    CloseParenthesis = 7,
    OpenBracket = 8,
    CloseBracket = 9,
    Identifier = 10,
    Comma = 11,
    Newline = 12,
    Assign = 13,
    Percent = 14,
    Less = 15,
    Greater = 16,
    LessEqual = 17,
    GreaterEqual = 18,
    Equal = 19,
    NotEqual = 20,
    And = 21,
    Or = 22,
    Not = 23,
    While = 24,
    If = 25,
    Else = 26,
};

struct ScriptToken {
    ScriptTokenKind kind = ScriptTokenKind::End;
    int32_t start = -1; // byte offset in the text; -1 for the end of the text
    int32_t length = 0;
};

// Cuts a text into tokens, one per call. Blanks, tabs and ";" separate tokens and never form one.
class ScriptTokenizer {
  public:
    explicit ScriptTokenizer(std::string_view text) : _text(text) {}
    ScriptToken next();

  private:
    std::string_view _text;
    int32_t _position = 0;
};

// ----- Variables and functions

struct ScriptVariable {
    float* data = nullptr; // host storage; null for a local of the program
    int32_t slot = -1;     // a local's first float in the program's local values; -1 for host storage
    int32_t width = 1;
};
using ScriptVariableTable = std::unordered_map<std::string, ScriptVariable>;

// The packed form of one instruction. Its byte layout is the calling contract of every script
// function: the value at bytes 0-15, argument addresses from byte 32 on, the user data word after
// the last argument address.
struct ScriptInstruction {
    float value[4];
    uint64_t operand;
    int32_t op;
    uint16_t next;
    uint16_t alternative;

    // The i-th argument: as many floats as the argument's width.
    const float* argument(int32_t i) const {
        const float* address;
        std::memcpy(&address, reinterpret_cast<const unsigned char*>(this) + 32 + 8 * i, sizeof address);
        return address;
    }
    // The overload's user data of a call with `argumentCount` arguments.
    void* userData(int32_t argumentCount) const {
        void* word;
        std::memcpy(&word, reinterpret_cast<const unsigned char*>(this) + 32 + 8 * argumentCount,
                    sizeof word);
        return word;
    }
};
static_assert(sizeof(ScriptInstruction) == 32);

// An argument may be the variable a script names itself rather than a copy of it, so a function reads
// its arguments before it writes any script variable (today's functions write none: only their own
// value and state of their host the scripts do not name). A load with a call between it and its user
// is never skipped, so only the called function's own arguments are read in place.
using ScriptFunction = void (*)(ScriptInstruction&);

struct ScriptFunctionOverload {
    ScriptFunction function = nullptr;
    std::vector<int32_t> argumentWidths; // -1 accepts any width
    int32_t resultWidth = 1;             // 0: gives no value, called as a statement of its own
    void* userData = nullptr;
};
using ScriptFunctionTable = std::unordered_map<std::string, std::vector<ScriptFunctionOverload>>;

// Sets the table's entry for `name` and its component names (".x", ".rgb", ...) as the flags ask.
void AddScriptVariable(ScriptVariableTable& table, const std::string& name, float* data, int32_t width,
                       bool addXyz, bool addRgb, bool addGroups, int32_t slot);

// The tables every script sees before its host's: "pi", "e", "true", "false" and the built-in
// functions. Built on first use; scripts may assign to a constant, so tests can put them back.
ScriptVariableTable& ScriptConstants();
const ScriptFunctionTable& ScriptBuiltinFunctions();
void ResetScriptConstants();

// ----- Programs

enum ScriptOp : int32_t {
    ScriptOpConstant = 5,
    ScriptOpLoadHost = 6, // + width
    ScriptOpLoadLocal = 11,
    ScriptOpCall = 16,
    ScriptOpStoreHost = 17,
    ScriptOpStoreLocal = 22,
    ScriptOpAdd = 27,
    ScriptOpSubtract = 37,
    ScriptOpMultiply = 47,
    ScriptOpDivide = 57,
    ScriptOpLess = 64,
    ScriptOpGreater = 65,
    ScriptOpLessEqual = 66,
    ScriptOpGreaterEqual = 67,
    ScriptOpEqual = 68,
    ScriptOpNotEqual = 69,
    ScriptOpAnd = 70,
    ScriptOpOr = 71,
    ScriptOpNot = 72,
    ScriptOpConditional = 73,
    ScriptOpBlockEnd = 74,
    // After a program's own code, where every way out of it leads (ScriptProgram::codeSize).
    ScriptOpClose = 75,
};

// An instruction's op word: the operation in its low 16 bits, and above them the steps of the loads
// just before it whose values its operands read straight from their variables. Those loads are not
// run; the instruction counts their steps with its own, so a run is stopped where it always was.
inline constexpr int32_t kScriptOpMask = 0xffff;
inline constexpr int32_t kScriptExtraStepsShift = 16;

// One syntax node as the parser builds it.
struct ScriptNode {
    int32_t kind = 0;
    uint64_t operand = 0; // data pointer, slot, or function
    float number = 0.0f;  // a constant's value
    void* userData = nullptr;
    int32_t next = INT32_MAX;
    int32_t alternative = INT32_MAX;
    std::string name;
    std::vector<ScriptNode> children;
    int32_t width = 1;
    int32_t depth = 1; // height of the subtree, bounded so the recursive passes stay shallow
};

struct alignas(16) ScriptCodeUnit {
    unsigned char bytes[16];
};

// Units a packed program may take: offsets are 16-bit and 65535 means "none".
inline constexpr int32_t kScriptMaxCodeUnits = 65535;
// Instructions one run may execute before it is stopped; loops in scripts from files and saves
// cannot hold the simulation step.
inline constexpr int32_t kScriptStepLimit = 100000;
// Deepest nesting of expressions, parentheses and bodies the compiler accepts.
inline constexpr int32_t kScriptMaxNesting = 200;

// A compiled script. Its code holds addresses of its own buffers, so a program is never copied; moving
// it keeps the buffers and therefore the addresses.
class ScriptProgram {
  public:
    ScriptProgram() = default;
    ScriptProgram(const ScriptProgram&) = delete;
    ScriptProgram& operator=(const ScriptProgram&) = delete;
    ScriptProgram(ScriptProgram&&) = default;
    ScriptProgram& operator=(ScriptProgram&&) = default;

    std::string errorText;
    int32_t errorStart = -1;
    int32_t errorLength = -1;
    bool compiled = false;
    std::vector<ScriptNode> nodes;
    ScriptVariableTable locals;
    std::vector<float> localValues; // groups of four floats

    // The program's own code (`codeSize` units), then, unless it is empty, a closing instruction that
    // every jump out of it leads to: a run ends there without testing each offset against the end.
    std::vector<ScriptCodeUnit> code;
    uint16_t codeSize = 0;
    uint16_t entryOffset = 65535;
    int32_t lastOffset = -1;
    float* localBase = nullptr;
    // Set by a run that was stopped at the step limit (cleared by the next run that completes).
    bool stepLimitHit = false;
    // The most instructions one run can execute when every jump leads forward (then each runs at most
    // once); -1 when a loop leads back. A run that cannot reach its limit does not count its steps.
    int32_t mostSteps = -1;
    // By code offset, at the start of every instruction: the steps from it up to and with the next
    // conditional (or the end), along the instructions that go straight on. Only a conditional chooses
    // where a run goes, so a counted run charges a whole block where it begins, and counts instruction
    // by instruction only from the start of a block its steps left would not cover. Empty when a chain
    // comes round to itself without a conditional; a run then counts every instruction.
    std::vector<int32_t> blockSteps;

    // Runs the code once; false when the run was stopped after `stepLimit` instructions.
    bool execute(int32_t stepLimit = kScriptStepLimit);
    // The first four floats of the last instruction's result (an assignment gives the assigned value).
    std::array<float, 4> lastValue() const;
};

// Compiles `text` into `program`; errorText is empty on success, else it holds the message and
// errorStart/errorLength the position of the offending token.
void CompileScript(ScriptProgram& program, std::string_view text, const ScriptVariableTable& variables,
                   const ScriptFunctionTable& functions, const ScriptVariableTable& locals = {},
                   const std::vector<float>& localValues = {});

// Runs the program and returns the first 1 to 4 floats of its last instruction's value; zeros for a
// program without code.
float RunScript(ScriptProgram& program);
std::array<float, 2> RunScript2(ScriptProgram& program);
std::array<float, 3> RunScript3(ScriptProgram& program);
std::array<float, 4> RunScript4(ScriptProgram& program);

// Compiles and runs a text in one call, for trying out expressions; the largest finite float in
// every component when it does not compile.
float EvaluateExpression(std::string_view text, const ScriptVariableTable& variables = {},
                         const ScriptFunctionTable& functions = {});
std::array<float, 4> EvaluateExpression4(std::string_view text, const ScriptVariableTable& variables = {},
                                         const ScriptFunctionTable& functions = {});

} // namespace Process
