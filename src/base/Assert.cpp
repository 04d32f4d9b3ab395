/*
 * Turns the compiler's full function signature into a short qualified name and reports a failed
 * check with it. The name is cut out by two scans, one finding its end and one its start, into a
 * buffer the caller owns. The report logs first and aborts last, since nothing after the abort
 * runs.
 */
#include "base/Assert.h"

#include "base/Log.h"
#include "base/Logging.h"
#include "platform/CrashGuard.h"

#include <cctype>
#include <cstring>

namespace Process {

namespace {
bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool StartsOperatorKeyword(const char* begin, const char* p) {
    // Eight matched characters mean `p[8]` is at worst the terminator; `p == begin` keeps `p[-1]`
    // inside the text.
    return std::strncmp(p, "operator", 8) == 0 && !IsIdentifierChar(p[8]) &&
           (p == begin || !IsIdentifierChar(p[-1]));
}
} // namespace

const char* QualifiedFunctionName(const char* prettyFunction, char* buffer, unsigned bufferSize) {
    if (!prettyFunction || !buffer || bufferSize == 0) return "";
    // The name ends at the parameter list's opening parenthesis at template depth zero and
    // starts after the last space before it that is outside template brackets. An operator's
    // symbol ("operator()", "operator<<") belongs to the name and does not count as brackets.
    const char* end = prettyFunction;
    const char* operatorStart = nullptr;
    int depth = 0;
    for (; *end; ++end) {
        if (depth == 0 && StartsOperatorKeyword(prettyFunction, end)) {
            operatorStart = end;
            end += 8;
            if (std::strncmp(end, "()", 2) == 0) end += 2;
            // Runs over symbols and conversion types alike, so "operator<<" and "operator bool"
            // both end at their parameter list.
            while (*end && *end != '(')
                ++end;
            break;
        }
        if (*end == '<')
            ++depth;
        else if (*end == '>')
            --depth;
        else if (*end == '(' && depth == 0)
            break;
    }
    const char* start = prettyFunction;
    // Stopping at the keyword keeps the space in "operator bool" from becoming the start and the
    // "<" of "operator<" out of the depth.
    const char* startLimit = operatorStart ? operatorStart : end;
    depth = 0;
    for (const char* p = prettyFunction; p < startLimit; ++p) {
        if (*p == '<')
            ++depth;
        else if (*p == '>')
            --depth;
        else if (*p == ' ' && depth == 0)
            start = p + 1;
    }
    // A signature written "char *Process::f()" leaves the star attached to the name.
    while (*start == '*' || *start == '&')
        ++start;
    size_t length = static_cast<size_t>(end - start);
    // A longer name is cut to leave room for the terminator.
    if (length >= bufferSize) length = bufferSize - 1;
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    return buffer;
}

void AssertionFailed(const char* condition, const char* file, int line, const char* function) {
    char nameBuffer[512];
    const char* name = QualifiedFunctionName(function, nameBuffer, sizeof(nameBuffer));
    // The location keeps only the pointer, so `nameBuffer` has to outlive the log calls.
    spdlog::source_loc location{file, line, name};
    spdlog::log(location, spdlog::level::critical, "Assertion failed: {:s}", condition);
    spdlog::log(location, spdlog::level::critical, "{:s}", StackTraceText());
    DumpLogBacktrace();
    AbortAfterFatalLog();
}

} // namespace Process
