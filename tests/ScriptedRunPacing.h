#pragma once
// How fast a scripted run's program may draw.

namespace Process::Testing {

// The frame-rate limit a scripted run's program gets (WILDMERE_FRAME_RATE_LIMIT; GameProcess sets it
// for the game). A virtual display has no vertical sync: unlimited, a game draws a hundred frames a
// second on an idle machine and takes the processor from the tests beside it. Every wait of a scripted
// run is for something observed (a line, a frame count, a picture), so fewer frames only make a frame's
// wait a little longer. 40 keeps the world's higher speeds whole (they drop under 30 frames a second).
inline constexpr const char* kScriptedFrameRateLimit = "40";

} // namespace Process::Testing
