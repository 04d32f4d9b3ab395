#pragma once
// The game's invariant check. It is never compiled out: a failed check logs the condition with
// its place and a stack trace, dumps the log's backtrace and aborts.

namespace Process {

[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line, const char* function);

// "void Process::EntityVectorV2::size() const" -> "Process::EntityVectorV2::size"
const char* QualifiedFunctionName(const char* prettyFunction, char* buffer, unsigned bufferSize);

} // namespace Process

#define GAME_ASSERT(condition)                                                                               \
    do {                                                                                                     \
        if (!(condition)) [[unlikely]]                                                                       \
            ::Process::AssertionFailed(#condition, __FILE__, __LINE__, __PRETTY_FUNCTION__);                 \
    } while (0)

// For places that must name the function themselves (for example inside lambdas).
#define GAME_ASSERT_IN(condition, functionName)                                                              \
    do {                                                                                                     \
        if (!(condition)) [[unlikely]]                                                                       \
            ::Process::AssertionFailed(#condition, __FILE__, __LINE__, functionName);                        \
    } while (0)
