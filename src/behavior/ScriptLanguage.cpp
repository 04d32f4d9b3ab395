/*
 * Compiles script text into a packed block of instructions and runs it. CompileScript drives a
 * Parser, which looks two tokens ahead in ScriptTokenizer's stream and builds a syntax tree per
 * statement, then a Linker, which lays the trees out with operands before their users, wires the
 * jumps and packs the result. ScriptProgram::execute chooses how steps are counted, and RunCode
 * jumps from handler to handler, each result staying in its instruction's `value` for later ones
 * to read. Packed code holds raw addresses into itself, host variables and `localValues`, so these
 * must not move between compiling and running.
 */
#include "behavior/ScriptLanguage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>

namespace Process {

namespace {

// Stands for "no jump"; as the largest int32_t it lies beyond any instruction index.
constexpr int32_t kNone = INT32_MAX;
// Fills the unused components of a group of four local values; declareLocal recognises room for
// another local by this value.
constexpr float kFreeComponent = std::numeric_limits<float>::max();
// The units of the closing instruction after a program's own code.
constexpr int64_t kClosingUnits = sizeof(ScriptInstruction) / sizeof(ScriptCodeUnit);

// The characters that end a word. A period is not among them, so `color.x` and `1.5` each come
// through as one word, and component names can be looked up like any other variable name.
bool IsDelimiter(char c) {
    switch (c) {
    case '\n':
    case ' ':
    case '\t':
    case ';':
    case '!':
    case '%':
    case '&':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return false;
    }
}

// Digits with at most one period and an optional trailing `f`. A word such as `1e5` is not a
// number here and is looked up as a name. A sign is not part of a number either, as parseUnary
// handles it. A lone "." passes this test and is refused by parseBase, where strtof finds nothing
// to read.
bool IsNumberWord(std::string_view word) {
    if (word.empty() || word == "f") return false;
    if (word.back() == 'f') word.remove_suffix(1);
    int periods = 0;
    for (char c : word) {
        if (c == '.') {
            if (++periods > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

// ----- Tokenizer

ScriptToken ScriptTokenizer::next() {
    const int32_t size = static_cast<int32_t>(_text.size());
    // Goes round again after a comment, since blanks or the end may follow it. The newline that
    // ends a comment is left in place and still comes out as a token. A semicolon is skipped like
    // a blank, so `a = 1; b = 2` splits where the first expression cannot go on.
    for (;;) {
        while (_position < size &&
               (_text[_position] == ' ' || _text[_position] == '\t' || _text[_position] == ';'))
            ++_position;
        if (_position + 1 < size && _text[_position] == '/' && _text[_position + 1] == '/') {
            while (_position < size && _text[_position] != '\n')
                ++_position;
            continue;
        }
        break;
    }
    // The true end has length 0, while an unsupported bracket below is an End of length 1;
    // parseProgram tells them apart by that. The position stays put, so further calls return the
    // end again.
    if (_position >= size) return {ScriptTokenKind::End, -1, 0};

    const int32_t start = _position;
    int32_t end = start;
    while (end < size && !IsDelimiter(_text[end]))
        ++end;
    // An empty word means the text stands on a delimiter, which is a token of one or two
    // characters.
    if (end == start) {
        const char c = _text[start];
        const bool equalFollows = start + 1 < size && _text[start + 1] == '=';
        auto single = [&](ScriptTokenKind kind) {
            _position = start + 1;
            return ScriptToken{kind, start, 1};
        };
        auto pair = [&](ScriptTokenKind kind) {
            _position = start + 2;
            return ScriptToken{kind, start, 2};
        };
        switch (c) {
        case '\n':
            return single(ScriptTokenKind::Newline);
        case '(':
            return single(ScriptTokenKind::OpenParenthesis);
        case ')':
            return single(ScriptTokenKind::CloseParenthesis);
        case '{':
            return single(ScriptTokenKind::OpenBracket);
        case '}':
            return single(ScriptTokenKind::CloseBracket);
        case ',':
            return single(ScriptTokenKind::Comma);
        case '+':
            return single(ScriptTokenKind::Plus);
        case '-':
            return single(ScriptTokenKind::Minus);
        case '*':
            return single(ScriptTokenKind::Star);
        case '/':
            return single(ScriptTokenKind::Slash);
        case '%':
            return single(ScriptTokenKind::Percent);
        case '=':
            // `==` is tried before `=`, but `+=` and its kin are not joined: they arrive as an
            // operator followed by Assign, and parseStatement puts them together.
            return equalFollows ? pair(ScriptTokenKind::Equal) : single(ScriptTokenKind::Assign);
        case '<':
            return equalFollows ? pair(ScriptTokenKind::LessEqual) : single(ScriptTokenKind::Less);
        case '>':
            return equalFollows ? pair(ScriptTokenKind::GreaterEqual) : single(ScriptTokenKind::Greater);
        case '!':
            return equalFollows ? pair(ScriptTokenKind::NotEqual) : single(ScriptTokenKind::Not);
        case '&':
            // A single `&` means the same as `&&`; the two tokens differ in length alone. The `|`
            // case works likewise.
            return start + 1 < size && _text[start + 1] == '&' ? pair(ScriptTokenKind::And)
                                                               : single(ScriptTokenKind::And);
        case '|':
            return start + 1 < size && _text[start + 1] == '|' ? pair(ScriptTokenKind::Or)
                                                               : single(ScriptTokenKind::Or);
        default:
            return single(ScriptTokenKind::End); // "[" and "]"
        }
    }
    _position = end;
    const std::string_view word = _text.substr(start, end - start);
    ScriptTokenKind kind = ScriptTokenKind::Identifier;
    if (word == "while")
        kind = ScriptTokenKind::While;
    else if (word == "if")
        kind = ScriptTokenKind::If;
    else if (word == "else")
        kind = ScriptTokenKind::Else;
    else if (IsNumberWord(word))
        kind = ScriptTokenKind::Number;
    return {kind, start, end - start};
}

// ----- Variables

void AddScriptVariable(ScriptVariableTable& table, const std::string& name, float* data, int32_t width,
                       bool addXyz, bool addRgb, bool addGroups, int32_t slot) {
    // Registers the name and then names for its components, which share its storage through a
    // shifted pointer or slot. A four-wide `color` at slot 8 gives `color.z` at slot 10 with width
    // 1. Entries already under these names are replaced.
    table[name] = ScriptVariable{data, slot, width};
    auto add = [&](const char* suffix, int32_t k, int32_t componentWidth) {
        // A null pointer and a slot of -1 mean "not stored this way" and are kept as they are
        // rather than shifted.
        table[name + suffix] =
            ScriptVariable{data ? data + k : nullptr, slot == -1 ? -1 : slot + k, componentWidth};
    };
    // A scalar gets no component names. The groups begin at width 3, because `.xy` of a two-wide
    // variable would be the variable itself.
    if (width > 1 && addXyz) add(".x", 0, 1), add(".y", 1, 1);
    if (width > 1 && addRgb) add(".r", 0, 1), add(".g", 1, 1);
    if (width > 2 && addXyz) add(".z", 2, 1);
    if (width > 2 && addRgb) add(".b", 2, 1);
    if (width > 2 && addXyz && addGroups) add(".xy", 0, 2);
    if (width > 2 && addRgb && addGroups) add(".rg", 0, 2);
    if (width > 3 && addXyz) add(".w", 3, 1);
    if (width > 3 && addRgb) add(".a", 3, 1);
    if (width > 3 && addXyz && addGroups) add(".xyz", 0, 3);
    if (width > 3 && addRgb && addGroups) add(".rgb", 0, 3);
}

// ----- Operator functions the parser calls

namespace {

template <int W> void Negate(ScriptInstruction& in) {
    const float* a = in.argument(0);
    for (int i = 0; i < W; ++i)
        in.value[i] = -a[i];
}
// fmod keeps the sign of the left side, so -5 % 3 is -2. One divisor serves all components.
template <int W> void Remainder(ScriptInstruction& in) {
    const float* a = in.argument(0);
    const float b = in.argument(1)[0];
    for (int i = 0; i < W; ++i)
        in.value[i] = std::fmod(a[i], b);
}
// Indexed by width less one.
constexpr ScriptFunction kNegate[4] = {Negate<1>, Negate<2>, Negate<3>, Negate<4>};
constexpr ScriptFunction kRemainder[4] = {Remainder<1>, Remainder<2>, Remainder<3>, Remainder<4>};

// The operand widths of the arithmetic operations, by offset from the operation's first value.
constexpr int32_t kAddWidths[10][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1},
                                       {3, 1}, {4, 1}, {2, 2}, {3, 3}, {4, 4}};
// A number divided by a vector has no entry and is refused by the parser. As in the table above,
// the place of a pair is added to the first op of the operation, so entries cannot be moved
// without moving the ops and their handlers.
constexpr int32_t kDivideWidths[7][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 3}, {4, 4}};

// Ops exist for one to four components, so a wider value is handled by the four-wide op.
int32_t Clamp4(int32_t w) {
    return w > 4 ? 4 : w;
}

// The node kind of an arithmetic operator for a pair of widths; 0 when none exists.
int32_t ArithmeticKind(ScriptTokenKind op, int32_t left, int32_t right) {
    // A vector of 2 less a number finds the pair {2, 1} at place 4 and gives ScriptOpSubtract + 4
    // = 41, the place of opSubtract21 in the run's table. Zero can mean "none" because the
    // arithmetic ops start at 27.
    left = Clamp4(left), right = Clamp4(right);
    if (op == ScriptTokenKind::Slash) {
        for (int32_t i = 0; i < 7; ++i)
            if (kDivideWidths[i][0] == left && kDivideWidths[i][1] == right) return ScriptOpDivide + i;
        return 0;
    }
    // Whatever is not a slash, plus or minus is taken as a product, so callers pass these four
    // operators alone.
    const int32_t base = op == ScriptTokenKind::Plus    ? ScriptOpAdd
                         : op == ScriptTokenKind::Minus ? ScriptOpSubtract
                                                        : ScriptOpMultiply;
    for (int32_t i = 0; i < 10; ++i)
        if (kAddWidths[i][0] == left && kAddWidths[i][1] == right) return base + i;
    return 0;
}

// ----- Parser

class Parser {
  public:
    // Two tokens are read ahead so that a parse method can decide by `_current` and `_next`. Each
    // method starts on its own first token and leaves `_current` on the first one it did not use.
    // Errors are returned as text, an empty string meaning success, and `_current` then still
    // stands where the error was noticed. The tables are held by reference and must outlive the
    // parser.
    Parser(ScriptProgram& program, std::string_view text, const ScriptVariableTable& variables,
           const ScriptFunctionTable& functions)
        : _program(program), _text(text), _tokenizer(text), _variables(variables), _functions(functions) {
        _current = _tokenizer.next();
        _next = _tokenizer.next();
    }

    std::string parseProgram() {
        int32_t count = 0;
        std::string error = parseStatementList(count);
        if (!error.empty()) return error;
        // A stray "}" or a bracket ends the text early; everything after it would be ignored.
        if (_current.kind == ScriptTokenKind::CloseBracket) return "Unexpected closing bracket";
        if (_current.kind == ScriptTokenKind::End && _current.length > 0) return "Unexpected bracket";
        return {};
    }

    const ScriptToken& current() const { return _current; }

  private:
    using Kind = ScriptTokenKind;

    void advance() {
        _current = _next;
        _next = _tokenizer.next();
    }
    void skipNewlines() {
        while (_current.kind == Kind::Newline)
            advance();
    }
    // A copy of the text under `_current`, to be taken before advance(). It needs a token with
    // text: the true end has start -1, for which substr would throw.
    std::string word() const { return std::string(_text.substr(_current.start, _current.length)); }

    // Counts one level of recursion for as long as it lives, so the level is given back on every
    // return, errors included. Statement lists and expressions share the count, as both use up the
    // same call stack.
    struct DepthGuard {
        explicit DepthGuard(int32_t& d) : depth(++d) {}
        ~DepthGuard() { --depth; }
        int32_t& depth;
    };

    std::string parseStatementList(int32_t& count) {
        DepthGuard guard(_depth);
        if (_depth > kScriptMaxNesting) return "The script is nested too deeply";
        count = 0;
        for (;;) {
            if (_current.kind == Kind::Newline) {
                advance();
                continue;
            }
            // The bracket is left for the caller to check and step over. The block end node pushed
            // here carries the jump out of the body or back to a loop's condition, which the
            // caller fills in.
            if (_current.kind == Kind::CloseBracket) {
                ScriptNode end;
                end.kind = ScriptOpBlockEnd;
                _program.nodes.push_back(std::move(end));
                return {};
            }
            // No block end is added here; a caller inside a body sees that the bracket is missing
            // and refuses the script.
            if (_current.kind == Kind::End) return {};
            if (std::string error = parseStatement(); !error.empty()) return error;
            ++count;
        }
    }

    std::string parseStatement() {
        if (_current.kind == Kind::While) {
            advance();
            return parseWhile();
        }
        if (_current.kind == Kind::If) {
            advance();
            return parseIfChain();
        }
        // Decided before an expression is tried, because a name assigned for the first time is not
        // yet a variable and parseVariable would refuse it.
        if (_next.kind == Kind::Assign) return parsePlainAssignment();

        ScriptNode expression;
        if (std::string error = parseExpression(expression); !error.empty()) return error;
        // The additive and multiplicative parsers stop in front of an operator followed by `=`,
        // which leaves both tokens for this test.
        const bool compound = (_current.kind == Kind::Plus || _current.kind == Kind::Minus ||
                               _current.kind == Kind::Star || _current.kind == Kind::Slash) &&
                              _next.kind == Kind::Assign;
        // A plain `=` gets this far when more than a bare name stands before it, as in `(a) = 1`.
        if (compound || _current.kind == Kind::Assign) {
            if (!isVariable(expression)) return "Unassignable expression";
            const Kind op = _current.kind;
            advance();
            if (compound) advance();
            ScriptNode value;
            if (std::string error = parseExpression(value); !error.empty()) return error;
            if (compound) {
                const int32_t kind = ArithmeticKind(op, expression.width, value.width);
                if (kind == 0) return "Invalid operands for this operation";
                // The target is copied before the expression is moved into the operation, since `a
                // += b` is built as `a = a + b` and needs the variable twice.
                ScriptNode target = expression;
                value = makeNode(kind, std::max(expression.width, value.width), std::move(expression),
                                 std::move(value));
                expression = std::move(target);
            }
            return appendStore(std::move(expression), std::move(value));
        }
        // A bare expression is kept as a statement: when it comes last, its value is what
        // lastValue returns.
        _program.nodes.push_back(std::move(expression));
        return {};
    }

    static bool isVariable(const ScriptNode& node) {
        return node.kind == ScriptOpLoadHost || node.kind == ScriptOpLoadLocal;
    }

    std::string appendStore(ScriptNode target, ScriptNode value) {
        // This also catches a compound assignment that widens its target: a number `n += v` with a
        // two-wide `v` yields width 2 and is refused.
        if (target.width != value.width)
            return "The target variable length is different from the expression output length";
        const int32_t kind = target.kind == ScriptOpLoadHost ? ScriptOpStoreHost : ScriptOpStoreLocal;
        const int32_t width = target.width;
        // The target goes in as child 0 for its address or slot alone; the linker emits no
        // instruction for it.
        _program.nodes.push_back(makeNode(kind, width, std::move(target), std::move(value)));
        return {};
    }

    std::string parsePlainAssignment() {
        if (_current.kind != Kind::Identifier) return "The assignment target is not a variable";
        const std::string name = word();
        // Looked up before the right side is parsed, and a new name is declared after it. So `a =
        // a + 1` with an unknown `a` fails to find the variable, and a new local takes the width
        // of its first value.
        const ScriptVariable* found = findVariable(name);
        const bool isNew = found == nullptr;
        ScriptVariable variable = found ? *found : ScriptVariable{};
        const bool isHost = found && !isLocal(name);
        advance();
        advance();
        ScriptNode value;
        if (std::string error = parseExpression(value); !error.empty()) return error;
        if (isNew) variable = declareLocal(name, value.width);
        ScriptNode target;
        target.kind = isHost ? ScriptOpLoadHost : ScriptOpLoadLocal;
        // A host variable is known by its address. A local is known by its slot, because
        // `localValues` can still grow and move while parsing goes on; the linker turns slots into
        // addresses later.
        target.operand = isHost ? reinterpret_cast<uint64_t>(variable.data)
                                : static_cast<uint64_t>(static_cast<uint32_t>(variable.slot));
        target.width = variable.width;
        target.name = name;
        return appendStore(std::move(target), std::move(value));
    }

    // Follows the order of findVariable, so that a name found as a constant or host variable is
    // not treated as a local.
    bool isLocal(const std::string& name) const {
        return !ScriptConstants().count(name) && !_variables.count(name) && _program.locals.count(name);
    }

    // Constants come before host variables and those before locals, so the earlier table hides a
    // like name in the later ones.
    const ScriptVariable* findVariable(const std::string& name) const {
        const ScriptVariableTable& constants = ScriptConstants();
        if (auto it = constants.find(name); it != constants.end()) return &it->second;
        if (auto it = _variables.find(name); it != _variables.end()) return &it->second;
        if (auto it = _program.locals.find(name); it != _program.locals.end()) return &it->second;
        return nullptr;
    }

    ScriptVariable declareLocal(const std::string& name, int32_t width) {
        std::vector<float>& values = _program.localValues;
        int32_t slot = -1;
        // Locals live in groups of four floats, and one of width 1 or 2 goes into the free tail of
        // the last group. After a scalar at slot 0, a two-wide local finds 3 free and takes slots
        // 1 and 2, and another scalar takes slot 3. `size() - 4` relies on the given values being
        // whole groups.
        if (width <= 2 && !values.empty()) {
            int32_t free = 0;
            for (size_t i = values.size() - 4; i < values.size(); ++i)
                if (values[i] == kFreeComponent) ++free;
            if (free >= width) {
                slot = static_cast<int32_t>(values.size()) - free;
                for (int32_t i = 0; i < width; ++i)
                    values[slot + i] = 0.0f;
            }
        }
        // A width of 3 or more, or a full last group, opens a new group. Room left in the group
        // before it is not used again, as the search looks at the last one alone.
        if (slot < 0) {
            slot = static_cast<int32_t>(values.size());
            values.insert(values.end(), {0.0f, 0.0f, 0.0f, 0.0f});
            for (int32_t i = width; i < 4; ++i)
                values[slot + i] = kFreeComponent;
        }
        // No data pointer, just a slot: this is what makes the entry a local. Its component names
        // are added with it.
        AddScriptVariable(_program.locals, name, nullptr, width, true, true, true, slot);
        return _program.locals[name];
    }

    std::string parseConditionalPart(int32_t& conditionalIndex, int32_t& blockEndIndex) {
        // Kept as an index because the body pushes more nodes, which may move the vector. The
        // conditional is pushed before its body, so a true condition simply falls through into it,
        // and the callers fill in where a false one goes.
        conditionalIndex = static_cast<int32_t>(_program.nodes.size());
        ScriptNode conditional;
        conditional.kind = ScriptOpConditional;
        _program.nodes.push_back(std::move(conditional));
        if (_current.kind != Kind::OpenParenthesis)
            return "while and if keyword must be followed by an opening parenthesis";
        advance();
        ScriptNode condition;
        if (std::string error = parseExpression(condition); !error.empty()) return error;
        if (condition.width != 1) return "Condition can't be a vector";
        _program.nodes[conditionalIndex].depth = condition.depth + 1;
        _program.nodes[conditionalIndex].children.push_back(std::move(condition));
        if (_current.kind != Kind::CloseParenthesis) return "Condition must end with a closing parenthesis";
        advance();
        skipNewlines();
        if (_current.kind != Kind::OpenBracket) return "Conditional body must start with an opening bracket";
        advance();
        int32_t count = 0;
        if (std::string error = parseStatementList(count); !error.empty()) return error;
        if (_current.kind != Kind::CloseBracket) return "Conditional body must end with a closing bracket";
        // Since the list stopped at a closing bracket, the last node it pushed is the block end.
        blockEndIndex = static_cast<int32_t>(_program.nodes.size()) - 1;
        advance();
        if (count == 0) return "Empty conditional bodies are not allowed";
        return {};
    }

    std::string parseWhile() {
        int32_t conditional = 0, blockEnd = 0;
        if (std::string error = parseConditionalPart(conditional, blockEnd); !error.empty()) return error;
        // For a loop with one statement the nodes are 0 conditional, 1 statement, 2 block end: the
        // conditional's alternative is 3 and the block end goes back to 0, where the condition is
        // worked out again. An index one past the last node means the end of the run.
        _program.nodes[conditional].alternative = static_cast<int32_t>(_program.nodes.size());
        _program.nodes[blockEnd].next = conditional;
        return {};
    }

    std::string parseIfChain() {
        // Gathered because the end of the chain is not known until all branches are parsed. With
        // one statement in each branch of an if and else, the nodes run 0 to 4: the conditional's
        // alternative is 3, and the block ends at 2 and 4 both go to 5.
        std::vector<int32_t> blockEnds;
        for (;;) {
            int32_t conditional = 0, blockEnd = 0;
            if (std::string error = parseConditionalPart(conditional, blockEnd); !error.empty()) return error;
            blockEnds.push_back(blockEnd);
            // Lets `else` stand on a later line than the closing bracket. If there is none, the
            // newlines used up here mean nothing to the statement list.
            skipNewlines();
            // The next branch has not been parsed yet, so the index now one past the end is where
            // its first node will stand, or the first statement after the chain.
            _program.nodes[conditional].alternative = static_cast<int32_t>(_program.nodes.size());
            if (_current.kind != Kind::Else) break;
            advance();
            if (_current.kind == Kind::If) {
                advance();
                continue;
            }
            skipNewlines();
            if (_current.kind != Kind::OpenBracket) return "Else body most start with an opening bracket";
            advance();
            int32_t count = 0;
            if (std::string error = parseStatementList(count); !error.empty()) return error;
            if (count == 0) return "Empty else bodies are not supported";
            if (_current.kind != Kind::CloseBracket) return "Else body must end with a closing bracket";
            blockEnds.push_back(static_cast<int32_t>(_program.nodes.size()) - 1);
            advance();
            break;
        }
        for (int32_t index : blockEnds)
            _program.nodes[index].next = static_cast<int32_t>(_program.nodes.size());
        return {};
    }

    static ScriptNode makeNode(int32_t kind, int32_t width, ScriptNode left, ScriptNode right) {
        ScriptNode node;
        node.kind = kind;
        node.width = width;
        // The height of the tree, which checkDepth holds to the limit.
        node.depth = std::max(left.depth, right.depth) + 1;
        node.children.push_back(std::move(left));
        node.children.push_back(std::move(right));
        return node;
    }

    static ScriptNode makeCall(ScriptFunction function, int32_t width, std::vector<ScriptNode> arguments) {
        ScriptNode node;
        node.kind = ScriptOpCall;
        // The function's address travels in the operand, which opCall turns back into a pointer.
        node.operand = reinterpret_cast<uint64_t>(function);
        node.width = width;
        for (const ScriptNode& argument : arguments)
            node.depth = std::max(node.depth, argument.depth + 1);
        node.children = std::move(arguments);
        return node;
    }

    // The parser's own depth count cannot see a chain such as `a + b + c`, which is built in a
    // loop but makes the tree one level higher per operator. The linker walks the tree by
    // recursion, so its height needs a limit too.
    std::string checkDepth(const ScriptNode& node) const {
        return node.depth > kScriptMaxNesting ? "The expression is nested too deeply" : std::string();
    }

    std::string parseExpression(ScriptNode& out) {
        DepthGuard guard(_depth);
        if (_depth > kScriptMaxNesting) return "The expression is nested too deeply";
        if (std::string error = parseComparison(out); !error.empty()) return error;
        // And and Or share one level and group from the left: `a || b && c` means `(a || b) && c`.
        // Both sides become instructions that run, so neither operator skips its right side.
        while (_current.kind == Kind::And || _current.kind == Kind::Or) {
            const int32_t kind = _current.kind == Kind::And ? ScriptOpAnd : ScriptOpOr;
            advance();
            ScriptNode right;
            if (std::string error = parseComparison(right); !error.empty()) return error;
            if (out.width != 1 || right.width != 1)
                return "Logical operations are only supported for scalar values";
            out = makeNode(kind, 1, std::move(out), std::move(right));
            if (std::string error = checkDepth(out); !error.empty()) return error;
        }
        return {};
    }

    std::string parseComparison(ScriptNode& out) {
        if (std::string error = parseAdditive(out); !error.empty()) return error;
        // All six comparisons share one level and group from the left, so `3 > 2 > 1` compares the
        // 1 from the first with 1 and gives 0.
        for (;;) {
            int32_t kind = 0;
            switch (_current.kind) {
            case Kind::Less:
                kind = ScriptOpLess;
                break;
            case Kind::Greater:
                kind = ScriptOpGreater;
                break;
            case Kind::LessEqual:
                kind = ScriptOpLessEqual;
                break;
            case Kind::GreaterEqual:
                kind = ScriptOpGreaterEqual;
                break;
            case Kind::Equal:
                kind = ScriptOpEqual;
                break;
            case Kind::NotEqual:
                kind = ScriptOpNotEqual;
                break;
            default:
                return {};
            }
            advance();
            ScriptNode right;
            if (std::string error = parseAdditive(right); !error.empty()) return error;
            if (out.width != 1 || right.width != 1) return "Comparison is only supported for scalar values";
            out = makeNode(kind, 1, std::move(out), std::move(right));
            if (std::string error = checkDepth(out); !error.empty()) return error;
        }
    }

    std::string parseAdditive(ScriptNode& out) {
        if (std::string error = parseMultiplicative(out); !error.empty()) return error;
        // An operator followed by `=` belongs to a compound assignment and ends the expression
        // here.
        while ((_current.kind == Kind::Plus || _current.kind == Kind::Minus) && _next.kind != Kind::Assign) {
            const Kind op = _current.kind;
            advance();
            ScriptNode right;
            if (std::string error = parseMultiplicative(right); !error.empty()) return error;
            const int32_t kind = ArithmeticKind(op, out.width, right.width);
            if (kind == 0) return "Invalid operands for this operation";
            const int32_t width = std::max(out.width, right.width);
            out = makeNode(kind, width, std::move(out), std::move(right));
            if (std::string error = checkDepth(out); !error.empty()) return error;
        }
        return {};
    }

    std::string parseMultiplicative(ScriptNode& out) {
        if (std::string error = parseUnary(out); !error.empty()) return error;
        for (;;) {
            const bool product =
                (_current.kind == Kind::Star || _current.kind == Kind::Slash) && _next.kind != Kind::Assign;
            // The remainder ranks with product and quotient. It has no compound form: after `%` a
            // `=` is no operand, and parseUnary refuses it.
            if (!product && _current.kind != Kind::Percent) return {};
            const Kind op = _current.kind;
            advance();
            ScriptNode right;
            if (std::string error = parseUnary(right); !error.empty()) return error;
            if (op == Kind::Percent) {
                if (right.width != 1) return "Modulo only works for scalar as the second operand";
                // Read before `out` is moved into the arguments.
                const int32_t width = out.width;
                std::vector<ScriptNode> arguments;
                arguments.push_back(std::move(out));
                arguments.push_back(std::move(right));
                out = makeCall(kRemainder[Clamp4(width) - 1], width, std::move(arguments));
            } else {
                const int32_t kind = ArithmeticKind(op, out.width, right.width);
                if (kind == 0) return "Invalid operands for this operation";
                const int32_t width = std::max(out.width, right.width);
                out = makeNode(kind, width, std::move(out), std::move(right));
            }
            if (std::string error = checkDepth(out); !error.empty()) return error;
        }
    }

    // A sign or `!` takes one base expression, so it binds tighter than any operator between two
    // values: `!a == b` means `(!a) == b`. A second sign right after the first, as in `--a`, is
    // refused.
    std::string parseUnary(ScriptNode& out) {
        if (_current.kind == Kind::Minus) {
            advance();
            ScriptNode operand;
            if (std::string error = parseBase(operand); !error.empty()) return error;
            const int32_t width = operand.width;
            std::vector<ScriptNode> arguments;
            arguments.push_back(std::move(operand));
            // There is no op for negation, so it becomes a call to the function for its width.
            out = makeCall(kNegate[Clamp4(width) - 1], width, std::move(arguments));
            return {};
        }
        if (_current.kind == Kind::Not) {
            advance();
            ScriptNode operand;
            if (std::string error = parseBase(operand); !error.empty()) return error;
            if (operand.width != 1) return "Logical not operation is only supported for scalar values";
            out = ScriptNode{};
            out.kind = ScriptOpNot;
            out.depth = operand.depth + 1;
            out.children.push_back(std::move(operand));
            return {};
        }
        return parseBase(out);
    }

    std::string parseBase(ScriptNode& out) {
        out = ScriptNode{};
        switch (_current.kind) {
        case Kind::Number: {
            const std::string text = word();
            // strtof sets errno on a range error and does not clear it otherwise, so an older
            // value has to go first. A trailing `f` is simply left unread.
            errno = 0;
            char* end = nullptr;
            const float value = std::strtof(text.c_str(), &end);
            if (end == text.c_str() || errno == ERANGE) return "Failed to parse number: " + text;
            out.kind = ScriptOpConstant;
            out.number = value;
            advance();
            return {};
        }
        case Kind::Identifier:
            // Blanks may stand before the parenthesis, since the test looks at tokens and not at
            // characters.
            if (_next.kind == Kind::OpenParenthesis) return parseCall(out);
            return parseVariable(out);
        case Kind::OpenParenthesis: {
            advance();
            // "()" as a value would have no node to stand for it.
            if (_current.kind == Kind::CloseParenthesis) return "Empty parentheses are not a value";
            if (std::string error = parseExpression(out); !error.empty()) return error;
            if (_current.kind != Kind::CloseParenthesis)
                return "Missing closing parenthesis after expression";
            advance();
            return {};
        }
        default:
            return "Unexpected token when parsing base expression";
        }
    }

    std::string parseVariable(ScriptNode& out) {
        const std::string name = word();
        const ScriptVariable* variable = findVariable(name);
        if (!variable) return "Failed to find variable: " + name;
        const bool local = isLocal(name);
        out.kind = local ? ScriptOpLoadLocal : ScriptOpLoadHost;
        // The host variable's address goes into the code itself, so the variable has to stay at
        // its place for as long as the program is run.
        out.operand = local ? static_cast<uint64_t>(static_cast<uint32_t>(variable->slot))
                            : reinterpret_cast<uint64_t>(variable->data);
        out.width = variable->width;
        out.name = name;
        advance();
        return {};
    }

    std::string parseCall(ScriptNode& out) {
        const std::string name = word();
        const std::vector<ScriptFunctionOverload>* overloads = nullptr;
        const ScriptFunctionTable& builtins = ScriptBuiltinFunctions();
        // A builtin hides a host function of the same name altogether, even when the host's
        // overload would fit the arguments better.
        if (auto it = builtins.find(name); it != builtins.end())
            overloads = &it->second;
        else if (auto host = _functions.find(name); host != _functions.end())
            overloads = &host->second;
        if (!overloads) return "Failed to find function: " + name;
        advance();
        std::vector<ScriptNode> arguments;
        // `_current` is the opening parenthesis here, so an empty list shows in the token after
        // it. Either way one advance steps past it.
        if (_next.kind == Kind::CloseParenthesis) {
            advance();
        } else {
            advance();
            for (;;) {
                // A list may be broken across lines after the parenthesis or a comma. A newline in
                // front of a comma or the closing parenthesis ends the call with an error.
                skipNewlines();
                ScriptNode argument;
                if (std::string error = parseExpression(argument); !error.empty()) return error;
                arguments.push_back(std::move(argument));
                if (_current.kind != Kind::Comma) break;
                advance();
            }
        }
        if (_current.kind != Kind::CloseParenthesis)
            return "Function call must end with a closing parenthesis";
        // The first overload with the right count and widths is taken; a width of -1 accepts any.
        // Nothing is converted, so a number does not stand in for a vector.
        for (const ScriptFunctionOverload& overload : *overloads) {
            if (overload.argumentWidths.size() != arguments.size()) continue;
            bool matches = true;
            for (size_t i = 0; i < arguments.size(); ++i)
                if (overload.argumentWidths[i] != -1 && overload.argumentWidths[i] != arguments[i].width)
                    matches = false;
            if (!matches) continue;
            // Moving the arguments out inside the loop is sound because this pass always returns.
            out = makeCall(overload.function, overload.resultWidth, std::move(arguments));
            out.userData = overload.userData;
            out.name = name;
            advance();
            return checkDepth(out);
        }
        return "Wrong inputs for this function";
    }

    ScriptProgram& _program;
    std::string_view _text;
    ScriptTokenizer _tokenizer;
    const ScriptVariableTable& _variables;
    const ScriptFunctionTable& _functions;
    ScriptToken _current;
    ScriptToken _next;
    int32_t _depth = 0;
};

// ----- Linking and packing

struct LinkedInstruction {
    // Zero but for a constant, whose number goes in the first component. Packed as it is, so an
    // instruction that has not run reads as zero.
    float value[4] = {0, 0, 0, 0};
    void* userData = nullptr;
    uint64_t operand = 0;
    int32_t op = 0;
    // Both jumps are instruction indices here; pack turns them into offsets in code units.
    int32_t next = kNone;
    int32_t alternative = kNone;
    std::vector<int32_t> arguments; // -1: a store's target
    // A load its user reads through: it is never run, and its user counts its step (see `extraSteps`).
    bool readThrough = false;
    // Steps of the loads read through just before this instruction, counted when it runs.
    int32_t extraSteps = 0;
};

// A load's op is its node kind plus its width, so the bare kinds fall outside both ranges. IsStore
// tests the stores the same way.
bool IsLoad(int32_t op) {
    return (op > ScriptOpLoadHost && op <= ScriptOpLoadHost + 4) ||
           (op > ScriptOpLoadLocal && op <= ScriptOpLoadLocal + 4);
}
bool IsStore(int32_t op) {
    return (op > ScriptOpStoreHost && op <= ScriptOpStoreHost + 4) ||
           (op > ScriptOpStoreLocal && op <= ScriptOpStoreLocal + 4);
}

// Turns the syntax trees into packed code, once per object: instructions are counted, emitted in
// order, the loads that need no copy marked, the chain and the jumps wired, and the whole packed.
// Later steps rely on the indices of earlier ones, so the order cannot change.
class Linker {
  public:
    explicit Linker(ScriptProgram& program) : _program(program) {}

    std::string link() {
        ScriptProgram& p = _program;
        // Taken now that parsing is over and `localValues` no longer grows; pack writes addresses
        // based on it into the code.
        p.localBase = p.localValues.empty() ? nullptr : p.localValues.data();
        // Counted first so that emit can write by index into vectors of their final size. count
        // and emit must therefore agree on which nodes get an instruction.
        int32_t total = 0;
        for (const ScriptNode& node : p.nodes)
            total += count(node, false);
        _instructions.resize(total);
        _firstOfSubtree.resize(total);
        // A statement's root is its last instruction and carries its jumps, while a jump to the
        // statement has to land on the first of its operands.
        std::vector<int32_t> roots;
        roots.reserve(p.nodes.size());
        for (const ScriptNode& node : p.nodes)
            roots.push_back(emit(node));

        markReadThrough();
        // The run's chain: every instruction but the constants (run only when a jump lands on one) and
        // the loads read through. A jump onto such a load goes on to the instruction that counts it.
        std::vector<int32_t> chainFrom(static_cast<size_t>(total) + 1, kNone);
        // Filled from the end, so the entry for i + 1 is known when i needs it. Each entry is the
        // first instruction from there on that the chain runs, or none.
        for (int32_t i = total - 1; i >= 0; --i) {
            const LinkedInstruction& instruction = _instructions[i];
            chainFrom[i] =
                instruction.op != ScriptOpConstant && !instruction.readThrough ? i : chainFrom[i + 1];
        }
        auto land = [&](int32_t index) {
            return index >= 0 && index < total && _instructions[index].readThrough ? chainFrom[index] : index;
        };
        int32_t previous = -1, entry = kNone, skipped = 0;
        for (int32_t i = 0; i < total; ++i) {
            LinkedInstruction& instruction = _instructions[i];
            if (instruction.op == ScriptOpConstant || instruction.readThrough) {
                // Those left out of the chain still get a way on, for a jump that lands on a
                // constant.
                instruction.next = land(i + 1);
                // Loads read through are charged to the next instruction in the chain, so the step
                // count does not depend on which loads were left out. In `a + b` with both read
                // through, the addition costs 1 + 2 = 3 steps.
                skipped += instruction.readThrough ? 1 : 0;
                continue;
            }
            // Each chained instruction leads to the next; the last keeps "none", which becomes the
            // closing instruction.
            if (previous >= 0)
                _instructions[previous].next = i;
            else
                entry = i;
            instruction.extraSteps = skipped;
            skipped = 0;
            previous = i;
        }
        const int32_t nodeCount = static_cast<int32_t>(p.nodes.size());
        auto target = [&](int32_t node) { return land(_firstOfSubtree[roots[node]]); };
        // A jump to the index past the last statement ends the run.
        for (int32_t n = 0; n < nodeCount; ++n) {
            const ScriptNode& node = p.nodes[n];
            if (node.next != kNone)
                _instructions[roots[n]].next = node.next < nodeCount ? target(node.next) : kNone;
            if (node.alternative != kNone)
                _instructions[roots[n]].alternative =
                    node.alternative < nodeCount ? target(node.alternative) : kNone;
        }
        return pack(entry);
    }

  private:
    // A load whose user reads the variable itself instead: from the load to its user nothing runs
    // that could write a variable (only a call could, and no call lies between), and the user is
    // not a store (a store's copy between overlapping parts of one variable needs the load's copy).
    void markReadThrough() {
        const auto total = static_cast<int32_t>(_instructions.size());
        // The instructions come from trees, so each has at most one user; -1 means its value is
        // used by no other.
        std::vector<int32_t> user(static_cast<size_t>(total), -1);
        std::vector<int32_t> callsBefore(static_cast<size_t>(total) + 1, 0);
        for (int32_t i = 0; i < total; ++i) {
            for (int32_t argument : _instructions[i].arguments)
                if (argument >= 0) user[argument] = i;
            callsBefore[i + 1] = callsBefore[i] + (_instructions[i].op == ScriptOpCall ? 1 : 0);
        }
        for (int32_t i = 0; i < total; ++i) {
            // A load without a user, such as a bare variable as a statement, fails `by > i` and is
            // run. Equal call counts mean no call stands between load and user: in `x + f(y)` the
            // order is x, y, call, add, so `x` is copied before the call while `y` is read through
            // by it.
            const int32_t by = user[i];
            _instructions[i].readThrough = IsLoad(_instructions[i].op) && by > i &&
                                           !IsStore(_instructions[by].op) &&
                                           callsBefore[by] == callsBefore[i + 1];
        }
    }

    // A store's target counts for nothing, as emit gives it no instruction; the rest count one
    // each.
    static int32_t count(const ScriptNode& node, bool isTarget) {
        if (isTarget) return 0;
        const bool store = node.kind == ScriptOpStoreHost || node.kind == ScriptOpStoreLocal;
        int32_t total = 1;
        for (size_t i = 0; i < node.children.size(); ++i)
            total += count(node.children[i], store && i == 0);
        return total;
    }

    // Operands are written before their user, so their values are ready when it runs, and the
    // index returned is that of the user. `a + 2 * b` becomes a, 2, b, product, sum at 0 to 4,
    // with 0 as the first of the sum's subtree.
    int32_t emit(const ScriptNode& node) {
        const int32_t start = _write;
        const bool store = node.kind == ScriptOpStoreHost || node.kind == ScriptOpStoreLocal;
        std::vector<int32_t> arguments;
        for (size_t i = 0; i < node.children.size(); ++i)
            arguments.push_back(store && i == 0 ? -1 : emit(node.children[i]));
        LinkedInstruction& instruction = _instructions[_write];
        const int32_t width = Clamp4(node.width);
        instruction.op = node.kind;
        // Loads and stores get their width added here, such as 11 + 3 = 14 for a three-wide local;
        // the arithmetic kinds already carry theirs.
        if (node.kind == ScriptOpLoadHost || node.kind == ScriptOpLoadLocal || store) instruction.op += width;
        instruction.operand = store ? node.children[0].operand : node.operand;
        instruction.userData = node.kind == ScriptOpCall ? node.userData : nullptr;
        if (node.kind == ScriptOpConstant) instruction.value[0] = node.number;
        instruction.arguments = std::move(arguments);
        _firstOfSubtree[_write] = start;
        return _write++;
    }

    // Size in units of 16 bytes: a head of 32 bytes, 8 for each argument and 8 for user data,
    // rounded up. An addition takes 32 + 16 = 48 bytes, or 3 units. A store fits in 2, as its one
    // source address goes into `value`. What pack writes has to match this.
    static int32_t units(const LinkedInstruction& instruction) {
        const bool store = instruction.op >= ScriptOpStoreHost + 1 &&
                           instruction.op <= ScriptOpStoreLocal + 4 && instruction.op != ScriptOpStoreLocal;
        if (store) return 2;
        const int32_t bytes =
            32 + 8 * static_cast<int32_t>(instruction.arguments.size()) + (instruction.userData ? 8 : 0);
        return (bytes + 15) / 16;
    }

    std::string pack(int32_t entry) {
        ScriptProgram& p = _program;
        const int32_t total = static_cast<int32_t>(_instructions.size());
        std::vector<int32_t> offsets(total);
        int64_t size = 0;
        // All offsets are settled before anything is written, because jumps can point forwards.
        for (int32_t i = 0; i < total; ++i) {
            offsets[i] = static_cast<int32_t>(size);
            size += units(_instructions[i]);
        }
        if (size > kScriptMaxCodeUnits) return "The script is too large";
        // The closing instruction stands at `codeSize`, an offset that is never one of the program's
        // own (at most 65535, "none", which it then stands for as well).
        const auto closing = static_cast<uint16_t>(size);
        p.code.assign(static_cast<size_t>(size == 0 ? 0 : size + kClosingUnits), ScriptCodeUnit{});
        p.codeSize = closing;
        // A script of constants alone, such as `5`, has nothing to run: it enters at the closing
        // instruction, and lastValue still finds the 5.
        p.entryOffset = entry == kNone ? closing : static_cast<uint16_t>(offsets[entry]);
        // The last instruction by place, not the last one run. A script that ends in a block thus
        // has the block end's zeros as its value.
        p.lastOffset = total > 0 ? offsets[total - 1] : -1;
        // Without a jump backwards no instruction runs twice, so their number bounds the steps,
        // the loads read through included. A jump backwards leaves no bound, shown by -1.
        p.mostSteps = total;
        for (int32_t i = 0; i < total; ++i) {
            const LinkedInstruction& linked = _instructions[i];
            const bool back =
                (linked.next != kNone && linked.next < total && linked.next <= i) ||
                (linked.alternative != kNone && linked.alternative < total && linked.alternative <= i);
            if (back) p.mostSteps = -1;
        }
        packBlockSteps(offsets);
        auto address = [&](int32_t index) { return p.code[offsets[index]].bytes; };
        // What an argument's user reads: the variable itself for a load read through.
        auto source = [&](int32_t index) -> const void* {
            const LinkedInstruction& argument = _instructions[index];
            if (!argument.readThrough) return address(index);
            // The loads of locals have the higher ops. The address built here is fixed into the
            // code, so `localValues` may change its values but not its place.
            if (argument.op > ScriptOpLoadLocal) return p.localBase + static_cast<uint32_t>(argument.operand);
            return reinterpret_cast<const float*>(argument.operand);
        };
        auto offset = [&](int32_t index) {
            return index == kNone || index >= total ? closing : static_cast<uint16_t>(offsets[index]);
        };
        if (size > 0) {
            // Counts no step of its own (one less than its own one), so a run stops where it always did.
            auto* close = new (p.code[closing].bytes) ScriptInstruction{};
            // Its extra steps come out as -1, which cancels the one step a run charges for any
            // instruction. A run whose steps are just used up can so still finish.
            close->op = ScriptOpClose - (1 << kScriptExtraStepsShift);
            // Points at itself because a run reads `next` before it jumps to the handler.
            close->next = closing;
            close->alternative = closing;
        }
        for (int32_t i = 0; i < total; ++i) {
            const LinkedInstruction& linked = _instructions[i];
            unsigned char* bytes = address(i);
            // Constructed in the raw bytes of the code; the argument addresses follow behind it
            // from byte 32.
            auto* packed = new (bytes) ScriptInstruction{};
            for (int k = 0; k < 4; ++k)
                packed->value[k] = linked.value[k];
            packed->operand = linked.operand;
            packed->op = linked.op | linked.extraSteps << kScriptExtraStepsShift;
            packed->next = offset(linked.next);
            packed->alternative = offset(linked.alternative);
            // A store keeps the address of its source in the first bytes of `value`, where StoreTo
            // and lastValue look for it. The plain address of the instruction is right here, as a
            // load used by a store is never read through.
            if (units(linked) == 2 && linked.arguments.size() == 2 && linked.arguments[0] == -1) {
                const void* source = address(linked.arguments[1]);
                std::memcpy(packed->value, &source, sizeof source);
                continue;
            }
            // The user data goes straight after the last argument, so its place depends on their
            // number.
            int32_t at = 32;
            for (int32_t argument : linked.arguments) {
                const void* read = source(argument);
                std::memcpy(bytes + at, &read, sizeof read);
                at += 8;
            }
            if (linked.userData) std::memcpy(bytes + at, &linked.userData, sizeof linked.userData);
        }
        return {};
    }

    // The program's `blockSteps`: each instruction's own steps plus, unless it is a conditional, those
    // of the block its next instruction begins. Worked out along each chain once; a chain that comes
    // round to an instruction still being worked out has no conditional, and leaves the table empty.
    void packBlockSteps(const std::vector<int32_t>& offsets) {
        ScriptProgram& p = _program;
        const auto total = static_cast<int32_t>(_instructions.size());
        constexpr int64_t kUnknown = -1, kWorking = -2;
        std::vector<int64_t> block(static_cast<size_t>(total), kUnknown);
        std::vector<int32_t> chain;
        auto inCode = [total](int32_t index) { return index != kNone && index >= 0 && index < total; };
        for (int32_t start = 0; start < total; ++start) {
            chain.clear();
            int32_t at = start;
            // Follows the chain until a conditional, an instruction already met or the end of the
            // code. Instructions on the way are marked as being worked out, so that a round trip
            // shows.
            while (inCode(at) && block[at] == kUnknown) {
                block[at] = kWorking;
                chain.push_back(at);
                if (_instructions[at].op == ScriptOpConditional) break;
                at = _instructions[at].next;
            }
            if (chain.empty()) continue;
            const int32_t last = chain.back();
            int64_t running = 0;
            // The chain ran into a block worked out earlier, whose steps then count as part of
            // this one.
            if (_instructions[last].op != ScriptOpConditional && inCode(at)) {
                if (block[at] == kWorking) {
                    p.blockSteps.clear();
                    return;
                }
                running = block[at];
            }
            // Added up from the back: three plain instructions before the end get 3, 2 and 1, and
            // before a block of 5 they get 8, 7 and 6. The cap keeps a sum within the table's
            // int32_t.
            for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
                running = std::min<int64_t>(running + 1 + _instructions[*c].extraSteps, INT32_MAX);
                block[*c] = running;
            }
        }
        // Laid out by code offset and not by instruction index, so a run can look up the offset it
        // stands at. Places where no instruction begins stay 0.
        p.blockSteps.assign(p.code.size(), 0);
        for (int32_t i = 0; i < total; ++i)
            p.blockSteps[static_cast<size_t>(offsets[i])] = static_cast<int32_t>(block[i]);
    }

    ScriptProgram& _program;
    std::vector<LinkedInstruction> _instructions;
    std::vector<int32_t> _firstOfSubtree;
    int32_t _write = 0;
};

} // namespace

void CompileScript(ScriptProgram& program, std::string_view text, const ScriptVariableTable& variables,
                   const ScriptFunctionTable& functions, const ScriptVariableTable& locals,
                   const std::vector<float>& localValues) {
    // Every result of an earlier compile is cleared first, so a program can be compiled again.
    // `compiled` is set even when an error follows: it tells that the text was tried, and
    // `errorText` whether it worked.
    program.compiled = true;
    program.locals = locals;
    program.localValues = localValues;
    program.nodes.clear();
    program.code.clear();
    program.codeSize = 0;
    program.entryOffset = 65535;
    program.lastOffset = -1;
    program.mostSteps = -1;
    program.blockSteps.clear();
    program.errorText.clear();
    program.errorStart = program.errorLength = -1;

    Parser parser(program, text, variables, functions);
    program.errorText = parser.parseProgram();
    if (!program.errorText.empty()) {
        // The token the parser stopped at marks the place of the error; at the true end of the
        // text that is start -1 with length 0.
        program.errorStart = parser.current().start;
        program.errorLength = parser.current().length;
        program.nodes.clear();
        return;
    }
    program.errorText = Linker(program).link();
    program.nodes.clear(); // the syntax tree is not needed once the code is packed
    if (!program.errorText.empty()) {
        // Linking can fail after part of the program has been filled in, so the fields go back to
        // their empty state and a failed program has no code to run.
        program.code.clear();
        program.codeSize = 0;
        program.entryOffset = 65535;
        program.lastOffset = -1;
        program.mostSteps = -1;
        program.blockSteps.clear();
        // An error of the whole script has no token to point at, so its first character is marked.
        program.errorStart = 0;
        program.errorLength = 1;
    }
}

// ----- Execution

namespace {

inline float Truth(bool b) {
    return b ? 1.0f : 0.0f;
}

// Neither equal nor unordered: a number that is not one equals everything.
inline bool Differ(float a, float b) {
    return a < b || a > b;
}

// Every operation of one pair of operand widths is its own case, so the widths are constants and
// the copies and loops below unroll: a script runs every step on every growing plant.
template <int32_t LW, int32_t RW, typename Operation>
inline void Arithmetic(ScriptInstruction& in, Operation f) {
    const float* a = in.argument(0);
    const float* b = in.argument(1);
    constexpr int32_t w = LW > RW ? LW : RW;
    // A scalar side gives its one component to all of the result, so 2 * (1, 3) reads the 2 twice
    // and gives (2, 6).
    for (int32_t i = 0; i < w; ++i)
        in.value[i] = f(a[LW == 1 ? 0 : i], b[RW == 1 ? 0 : i]);
}

// A quotient of a vector by a number multiplies by the reciprocal.
template <int32_t LW, int32_t RW> inline void Quotient(ScriptInstruction& in) {
    if constexpr (LW > 1 && RW == 1) {
        const float* a = in.argument(0);
        // One division instead of one per component; rounding twice can differ in the last bit
        // from dividing each.
        const float reciprocal = 1.0f / in.argument(1)[0];
        for (int32_t i = 0; i < LW; ++i)
            in.value[i] = a[i] * reciprocal;
    } else {
        Arithmetic<LW, RW>(in, [](float a, float b) { return a / b; });
    }
}

// `value` holds the source's address and not a number. The source is always another instruction's
// own result, so the two ranges do not overlap and memcpy is allowed.
template <int32_t W> inline void StoreTo(float* target, const ScriptInstruction& in) {
    const float* source;
    std::memcpy(&source, in.value, sizeof source);
    std::memcpy(target, source, sizeof(float) * W);
}

constexpr float Plus(float a, float b) {
    return a + b;
}
constexpr float Minus(float a, float b) {
    return a - b;
}
constexpr float Times(float a, float b) {
    return a * b;
}

} // namespace

// The operations' values are checked against the tables the parser picks them from.
static_assert(kAddWidths[0][0] == 1 && kAddWidths[0][1] == 1 && kAddWidths[1][1] == 2 &&
              kAddWidths[2][1] == 3 && kAddWidths[3][1] == 4 && kAddWidths[4][0] == 2 &&
              kAddWidths[5][0] == 3 && kAddWidths[6][0] == 4 && kAddWidths[7][0] == 2 &&
              kAddWidths[7][1] == 2 && kAddWidths[8][1] == 3 && kAddWidths[9][1] == 4);
// A pair moved in either table would send a script to the handler of other widths without any
// error, hence these checks.
static_assert(kDivideWidths[0][1] == 1 && kDivideWidths[1][0] == 2 && kDivideWidths[2][0] == 3 &&
              kDivideWidths[3][0] == 4 && kDivideWidths[3][1] == 1 && kDivideWidths[4][1] == 2 &&
              kDivideWidths[5][1] == 3 && kDivideWidths[6][1] == 4);

namespace {

// How a run counts its steps against its limit: not at all (it cannot reach it), instruction by
// instruction, or a block at a time where each block begins (ScriptProgram::blockSteps), which stops
// the run where counting every instruction would.
enum class StepCount { None, EachInstruction, EachBlock };

// A run's jump table by an op's low byte: the handlers by op, and `other` for every byte beyond them.
using HandlerTable = std::array<const void*, 256>;
// The table has an entry for each value of a byte, so a lookup by uint8_t cannot leave it. It is
// filled first and the known handlers are then copied over its start.
template <std::size_t N> HandlerTable PadHandlers(const void* const (&byOp)[N], const void* other) {
    static_assert(N <= 256);
    HandlerTable table;
    table.fill(other);
    std::copy(std::begin(byOp), std::end(byOp), table.begin());
    return table;
}

// One run of the code from `start`, stopped after `stepLimit` instructions unless it counts none. Each
// operation jumps straight to the next one's handler through a table by op (a GNU extension GCC and
// Clang share), which takes fewer instructions than a switch at the top of a loop: a script runs on
// every growing plant. The program's members are read into locals once: a script function, called
// through a pointer, could otherwise have changed them for all the compiler knows.
// GCC would otherwise merge the handlers' identical tails into one shared jump to the next handler:
// an extra jump on every operation, and a single indirect branch whose target the processor must
// guess from every operation of every script at once. Kept apart, each handler has its own jump,
// predicted from the handler it ends.
#if defined(__GNUC__) && !defined(__clang__)
#define WILDMERE_SCRIPT_OWN_JUMPS [[gnu::optimize("no-crossjumping")]]
#else
#define WILDMERE_SCRIPT_OWN_JUMPS
#endif
template <StepCount Count>
WILDMERE_SCRIPT_OWN_JUMPS bool RunCode(ScriptProgram& program, int32_t stepLimit, uint16_t start) {
    // A constant, so the step test drops out of the runs that count nothing or whole blocks.
    constexpr bool Counted = Count == StepCount::EachInstruction;
    // By op; BlockEnd, constants (never run) and anything else carry only their jump.
    static const void* const kByOp[] = {
        &&opOther,       &&opOther,        &&opOther,       &&opOther,      &&opOther,      &&opOther,
        &&opOther,       &&opLoadHost1,    &&opLoadHost2,   &&opLoadHost3,  &&opLoadHost4,  &&opOther,
        &&opLoadLocal1,  &&opLoadLocal2,   &&opLoadLocal3,  &&opLoadLocal4, &&opCall,       &&opOther,
        &&opStoreHost1,  &&opStoreHost2,   &&opStoreHost3,  &&opStoreHost4, &&opOther,      &&opStoreLocal1,
        &&opStoreLocal2, &&opStoreLocal3,  &&opStoreLocal4, &&opAdd11,      &&opAdd12,      &&opAdd13,
        &&opAdd14,       &&opAdd21,        &&opAdd31,       &&opAdd41,      &&opAdd22,      &&opAdd33,
        &&opAdd44,       &&opSubtract11,   &&opSubtract12,  &&opSubtract13, &&opSubtract14, &&opSubtract21,
        &&opSubtract31,  &&opSubtract41,   &&opSubtract22,  &&opSubtract33, &&opSubtract44, &&opMultiply11,
        &&opMultiply12,  &&opMultiply13,   &&opMultiply14,  &&opMultiply21, &&opMultiply31, &&opMultiply41,
        &&opMultiply22,  &&opMultiply33,   &&opMultiply44,  &&opDivide11,   &&opDivide21,   &&opDivide31,
        &&opDivide41,    &&opDivide22,     &&opDivide33,    &&opDivide44,   &&opLess,       &&opGreater,
        &&opLessEqual,   &&opGreaterEqual, &&opEqual,       &&opNotEqual,   &&opAnd,        &&opOr,
        &&opNot,         &&opConditional,  &&opOther,       &&finished};
    // The closing op is the last, so a handler added or left out shows as a wrong length here.
    static_assert(std::size(kByOp) == ScriptOpClose + 1);
    static_assert(ScriptOpLoadHost == 6 && ScriptOpLoadLocal == 11 && ScriptOpCall == 16 &&
                      ScriptOpStoreHost == 17 && ScriptOpStoreLocal == 22 && ScriptOpAdd == 27 &&
                      ScriptOpSubtract == 37 && ScriptOpMultiply == 47 && ScriptOpDivide == 57 &&
                      ScriptOpLess == 64 && ScriptOpConditional == 73 && ScriptOpClose == 75,
                  "the table above lists the handlers at these places");
    // Read by the op word's low byte, so the jump needs no test of its range: the compiler writes only
    // the ops of the table above, whose low byte is the op, and every byte beyond them takes opOther.
    static const HandlerTable kHandlers = PadHandlers(kByOp, &&opOther);
    unsigned char* const base = program.code.empty() ? nullptr : program.code.front().bytes;
    float* const localBase = program.localBase;
    const uint16_t codeSize = program.codeSize;
    // Read by the block-counting run alone; in the others the table may be empty.
    const int32_t* const blockSteps = program.blockSteps.data();
    uint16_t offset = start;
    // A negative limit counts as none left. The steps are not looked at by a run that counts
    // nothing.
    int32_t stepsLeft = stepLimit > 0 ? stepLimit : 0;
    ScriptInstruction* in = nullptr;
    // A block its steps left cover is charged at once; from one they would not, the run counts each
    // instruction with the steps left, and stops where it would have.
#define WILDMERE_SCRIPT_CHARGE()                                                                             \
    do {                                                                                                     \
        if (Count == StepCount::EachBlock && offset < codeSize) {                                            \
            const int32_t block = blockSteps[offset];                                                        \
            if (block > stepsLeft) return RunCode<StepCount::EachInstruction>(program, stepsLeft, offset);   \
            stepsLeft -= block;                                                                              \
        }                                                                                                    \
    } while (false)
// Goes to the instruction at `offset`. Its steps are taken before it runs, so one the limit does
// not cover is not started: with 5 left, five plain instructions run and the sixth stops. `offset`
// is moved to the next one before the jump, so a handler changes it only to go elsewhere.
#define WILDMERE_SCRIPT_NEXT()                                                                               \
    do {                                                                                                     \
        in = std::launder(reinterpret_cast<ScriptInstruction*>(base + size_t(offset) * 16));                 \
        if (Counted && (stepsLeft -= 1 + (in->op >> kScriptExtraStepsShift)) < 0) goto stopped;              \
        offset = in->next;                                                                                   \
        goto* kHandlers[static_cast<uint8_t>(in->op)];                                                       \
    } while (false)

    // The first block is charged here and later ones by the conditional, where a new block begins;
    // the other instructions are already part of the block they stand in.
    WILDMERE_SCRIPT_CHARGE();
    WILDMERE_SCRIPT_NEXT();
opOther:
    WILDMERE_SCRIPT_NEXT();
// The handlers that move values, once for each width so that the copy sizes are constants. Host
// variables are reached by the address in the operand, locals by the slot added to `localBase`.
#define WILDMERE_SCRIPT_MOVES(W)                                                                             \
    opLoadHost##W : std::memcpy(in->value, reinterpret_cast<const float*>(in->operand), sizeof(float) * W);  \
    WILDMERE_SCRIPT_NEXT();                                                                                  \
    opLoadLocal##W                                                                                           \
        : std::memcpy(in->value, localBase + static_cast<uint32_t>(in->operand), sizeof(float) * W);         \
    WILDMERE_SCRIPT_NEXT();                                                                                  \
    opStoreHost##W : StoreTo<W>(reinterpret_cast<float*>(in->operand), *in);                                 \
    WILDMERE_SCRIPT_NEXT();                                                                                  \
    opStoreLocal##W : StoreTo<W>(localBase + static_cast<uint32_t>(in->operand), *in);                       \
    WILDMERE_SCRIPT_NEXT();
    WILDMERE_SCRIPT_MOVES(1)
    WILDMERE_SCRIPT_MOVES(2)
    WILDMERE_SCRIPT_MOVES(3)
    WILDMERE_SCRIPT_MOVES(4)
#undef WILDMERE_SCRIPT_MOVES
opCall:
    // The function gets the instruction alone: its arguments stand behind it and its result goes
    // into `value`.
    reinterpret_cast<ScriptFunction>(in->operand)(*in);
    WILDMERE_SCRIPT_NEXT();
// The widths are pasted into the label, so opAdd21 adds a number to a vector of 2. The labels have
// to be those listed in the jump table.
#define WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, L, R)                                                       \
    op##NAME##L##R : Arithmetic<L, R>(*in, F);                                                               \
    WILDMERE_SCRIPT_NEXT();
#define WILDMERE_SCRIPT_ARITHMETIC(NAME, F)                                                                  \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 1, 1)                                                           \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 1, 2)                                                           \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 1, 3)                                                           \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 1, 4)                                                           \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 2, 1)                                                           \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 3, 1)                                                           \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 4, 1)                                                           \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 2, 2)                                                           \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 3, 3)                                                           \
    WILDMERE_SCRIPT_ARITHMETIC_PAIR(NAME, F, 4, 4)
    WILDMERE_SCRIPT_ARITHMETIC(Add, Plus)
    WILDMERE_SCRIPT_ARITHMETIC(Subtract, Minus)
    WILDMERE_SCRIPT_ARITHMETIC(Multiply, Times)
#undef WILDMERE_SCRIPT_ARITHMETIC
#undef WILDMERE_SCRIPT_ARITHMETIC_PAIR
#define WILDMERE_SCRIPT_QUOTIENT(L, R)                                                                       \
    opDivide##L##R : Quotient<L, R>(*in);                                                                    \
    WILDMERE_SCRIPT_NEXT();
    WILDMERE_SCRIPT_QUOTIENT(1, 1)
    WILDMERE_SCRIPT_QUOTIENT(2, 1)
    WILDMERE_SCRIPT_QUOTIENT(3, 1)
    WILDMERE_SCRIPT_QUOTIENT(4, 1)
    WILDMERE_SCRIPT_QUOTIENT(2, 2)
    WILDMERE_SCRIPT_QUOTIENT(3, 3)
    WILDMERE_SCRIPT_QUOTIENT(4, 4)
#undef WILDMERE_SCRIPT_QUOTIENT
opLess:
    // The comparisons are written as the opposite one negated, so with a NaN on either side all
    // four give 1, in line with Differ, where a NaN equals everything.
    in->value[0] = Truth(!(in->argument(0)[0] >= in->argument(1)[0]));
    WILDMERE_SCRIPT_NEXT();
opGreater:
    in->value[0] = Truth(!(in->argument(0)[0] <= in->argument(1)[0]));
    WILDMERE_SCRIPT_NEXT();
opLessEqual:
    in->value[0] = Truth(!(in->argument(0)[0] > in->argument(1)[0]));
    WILDMERE_SCRIPT_NEXT();
opGreaterEqual:
    in->value[0] = Truth(!(in->argument(0)[0] < in->argument(1)[0]));
    WILDMERE_SCRIPT_NEXT();
opEqual:
    in->value[0] = Truth(!Differ(in->argument(0)[0], in->argument(1)[0]));
    WILDMERE_SCRIPT_NEXT();
opNotEqual:
    in->value[0] = Truth(Differ(in->argument(0)[0], in->argument(1)[0]));
    WILDMERE_SCRIPT_NEXT();
opAnd:
    // A value counts as true unless it is at most 0.5, so a NaN is true here as well as in Or, Not
    // and the conditional. Both operands have been worked out by now.
    in->value[0] = Truth(!(in->argument(0)[0] <= 0.5f || in->argument(1)[0] <= 0.5f));
    WILDMERE_SCRIPT_NEXT();
opOr:
    in->value[0] = Truth(!(in->argument(0)[0] <= 0.5f && in->argument(1)[0] <= 0.5f));
    WILDMERE_SCRIPT_NEXT();
opNot:
    in->value[0] = Truth(in->argument(0)[0] <= 0.5f);
    WILDMERE_SCRIPT_NEXT();
opConditional:
    // A true condition leaves `offset` at the body, which was set before the jump to this handler.
    // The charge has to follow the choice, as the two ways lead to blocks of different length.
    if (in->argument(0)[0] <= 0.5f) offset = in->alternative;
    WILDMERE_SCRIPT_CHARGE();
    WILDMERE_SCRIPT_NEXT();
#undef WILDMERE_SCRIPT_NEXT
#undef WILDMERE_SCRIPT_CHARGE
finished:
    // Set on both ways out, so the flag speaks of the latest run and not of an earlier one.
    program.stepLimitHit = false;
    return true;
stopped:
    // What the run has stored up to here stays stored; nothing is rolled back.
    program.stepLimitHit = true;
    return false;
}

} // namespace

bool ScriptProgram::execute(int32_t stepLimit) {
    // Without code there is no closing instruction either: a run ends at once.
    if (code.empty()) {
        stepLimitHit = false;
        return true;
    }
    // A program of at most 12 steps cannot reach a limit of 1000, so it runs without counting. A
    // bound of -1, from a jump backwards, never takes this way.
    if (mostSteps >= 0 && mostSteps <= stepLimit)
        return RunCode<StepCount::None>(*this, stepLimit, entryOffset);
    // Counting by block needs the table, which is empty when a chain without a conditional runs in
    // a circle; then each instruction is counted.
    if (!blockSteps.empty()) return RunCode<StepCount::EachBlock>(*this, stepLimit, entryOffset);
    return RunCode<StepCount::EachInstruction>(*this, stepLimit, entryOffset);
}

std::array<float, 4> ScriptProgram::lastValue() const {
    std::array<float, 4> result{0, 0, 0, 0};
    // No code and no last instruction both give zeros, as after a failed compile.
    if (lastOffset < 0 || code.empty()) return result;
    const auto& in = *std::launder(reinterpret_cast<const ScriptInstruction*>(code[lastOffset].bytes));
    // The upper bits hold the extra steps and are masked off before the op is compared.
    const int32_t op = in.op & kScriptOpMask;
    // A store has an address in `value`, so the number it stored is fetched from its source. Op 25
    // is a store to a local of width 25 - 22 = 3, and components beyond the width stay zero.
    if (IsStore(op)) {
        const float* source;
        std::memcpy(&source, in.value, sizeof source);
        const int32_t width = op - (op > ScriptOpStoreLocal ? ScriptOpStoreLocal : ScriptOpStoreHost);
        for (int32_t i = 0; i < width; ++i)
            result[i] = source[i];
        return result;
    }
    // All four are copied whatever the width: those the instruction does not write keep the zeros
    // they were packed with.
    for (int32_t i = 0; i < 4; ++i)
        result[i] = in.value[i];
    return result;
}

namespace {
template <size_t N> std::array<float, N> RunScriptN(ScriptProgram& program) {
    std::array<float, N> result{};
    // An empty or refused script gives zeros without a run.
    if (program.code.empty()) return result;
    // The result of the run is not looked at: if the limit stopped it, the caller gets what the
    // last instruction held then and can see `stepLimitHit`.
    program.execute();
    const std::array<float, 4> last = program.lastValue();
    for (size_t i = 0; i < N; ++i)
        result[i] = last[i];
    return result;
}
} // namespace

float RunScript(ScriptProgram& program) {
    return RunScriptN<1>(program)[0];
}
std::array<float, 2> RunScript2(ScriptProgram& program) {
    return RunScriptN<2>(program);
}
std::array<float, 3> RunScript3(ScriptProgram& program) {
    return RunScriptN<3>(program);
}
std::array<float, 4> RunScript4(ScriptProgram& program) {
    return RunScriptN<4>(program);
}

std::array<float, 4> EvaluateExpression4(std::string_view text, const ScriptVariableTable& variables,
                                         const ScriptFunctionTable& functions) {
    ScriptProgram program;
    // Compiled, run once and thrown away with its locals, so code that evaluates the same text
    // often does better to keep a program.
    CompileScript(program, text, variables, functions);
    if (!program.errorText.empty()) {
        std::printf("Failed to compile expression to evaluate: %s\n", program.errorText.c_str());
        // A failure is shown by the largest float in all components, which sets it apart from the
        // zeros of an empty script.
        const float largest = std::numeric_limits<float>::max();
        return {largest, largest, largest, largest};
    }
    return RunScript4(program);
}

float EvaluateExpression(std::string_view text, const ScriptVariableTable& variables,
                         const ScriptFunctionTable& functions) {
    // A vector result is cut to its first component, and a failed compile comes back as the
    // largest float.
    return EvaluateExpression4(text, variables, functions)[0];
}

} // namespace Process
