#pragma once
// Values the game keeps for the whole process (a counter handed out in turn, a cache filled on first
// use, a window's state kept between frames, a hook) register here how to put them back to their
// start. The test program runs every registered reset before each test, so a test sees the same
// process whatever ran before it in that process; the game itself never calls them.
//
// Beside a value at namespace scope:
//     int32_t Tree::nextUpdateBucket = 0;
//     WILDMERE_PROCESS_RESET("Tree::nextUpdateBucket", [] { Tree::nextUpdateBucket = 0; });
// Inside a function, right after its static (registered the first time the function runs; until then
// the value is still at its start):
//     static std::map<std::string, GLuint> textures;
//     WILDMERE_PROCESS_RESET("asset image textures", [] { textures.clear(); });
#include <string>
#include <vector>

namespace Process {

// Registers `reset` under `name` (the same reset registered again is ignored); returns true so
// it can initialise a static.
bool RegisterProcessReset(const char* name, void (*reset)());
// Runs every registered reset, in the order they were registered.
void ResetProcessWideValues();
// The names registered so far.
std::vector<std::string> ProcessResetNames();

} // namespace Process

#define WILDMERE_PROCESS_RESET_JOIN2(a, b) a##b
#define WILDMERE_PROCESS_RESET_JOIN(a, b) WILDMERE_PROCESS_RESET_JOIN2(a, b)
// __COUNTER__ keeps the names apart when several files share one combined unit.
#define WILDMERE_PROCESS_RESET(name, ...)                                                                    \
    [[maybe_unused]] static const bool WILDMERE_PROCESS_RESET_JOIN(processResetRegistered_, __COUNTER__) =   \
        ::Process::RegisterProcessReset(name, __VA_ARGS__)
