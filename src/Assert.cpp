/*
 * Turns a failed assertion into critical log entries and then ends the process. The compiler's
 * function signature is first cut down to its qualified name, which becomes the source location of
 * both the message and the stack trace.
 */
#include "Assert.h"

#include "Log.h"
#include "Logging.h"

#include <boost/stacktrace.hpp>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Process {

// For "void Process::Foo<int, 3>::bar(int)" the result is "Process::Foo<int, 3>::bar", as the
// space after the comma lies at depth one. The result points into the caller's buffer, so it lasts
// only as long as that does.
const char* QualifiedFunctionName(const char* prettyFunction, char* buffer, unsigned bufferSize) {
    if (!prettyFunction || bufferSize == 0) return "";
    // The name ends at the parameter list's opening parenthesis at template depth zero and
    // starts after the last space before it that is outside template brackets.
    const char* end = prettyFunction;
    int depth = 0;
    for (; *end; ++end) {
        if (*end == '<') ++depth;
        else if (*end == '>') --depth;
        else if (*end == '(' && depth == 0) break;
    }
    const char* start = prettyFunction;
    depth = 0;
    for (const char* p = prettyFunction; p < end; ++p) {
        if (*p == '<') ++depth;
        else if (*p == '>') --depth;
        else if (*p == ' ' && depth == 0) start = p + 1;
    }
    while (*start == '*' || *start == '&') ++start;
    size_t length = static_cast<size_t>(end - start);
    // One byte stays free for the terminator: a 512-byte buffer holds at most 511 characters.
    if (length >= bufferSize) length = bufferSize - 1;
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    return buffer;
}

void AssertionFailed(const char* condition, const char* file, int line, const char* function) {
    char nameBuffer[512];
    const char* name = QualifiedFunctionName(function, nameBuffer, sizeof(nameBuffer));
    spdlog::source_loc location{file, line, name};
    spdlog::log(location, spdlog::level::critical, "Assertion failed: {:s}", condition);
    std::ostringstream trace;
    trace << "Stack trace (most recent call first):\n" << boost::stacktrace::stacktrace();
    spdlog::log(location, spdlog::level::critical, "{:s}", trace.str());
    DumpLogBacktrace();
    std::abort();
}

} // namespace Process
