#pragma once
// How long each step of a start takes, from the process start to the main menu's first frame. The
// steps mark their end; the log gets one line with every step, and the start-up benchmark reads the
// same record, so both always name the same steps.
#include <string>
#include <string_view>
#include <vector>

namespace Process {

struct StartUpStage {
    std::string name;
    double endSeconds = 0.0; // since the process started
    double seconds = 0.0;    // since the previous mark of its line (or the process start)
    bool lane = false;       // taken beside the main line (StartUpLane)
};

// Seconds since the process started: the kernel's start time of the process when it can be read,
// else the time the program's static objects were built.
double SecondsSinceProcessStart();

// Processor time used so far by the calling thread and by the whole process, in seconds. On a busy
// machine a start's wall time is mostly waiting for a processor; these say what it asked for.
double ThreadProcessorSeconds();
double ProcessProcessorSeconds();

// Ends a step of the start-up. Marks after the record was closed are ignored. On a thread inside a
// StartUpLane the step is named "lane: step" and timed from the lane's previous mark (or its start).
void MarkStartUpStage(std::string_view name);

// The steps a thread takes beside the main line of the start (loading while the window opens): while
// the lane lives, this thread's marks are timed among themselves, not from the main line's last mark.
class StartUpLane {
  public:
    explicit StartUpLane(std::string_view name);
    ~StartUpLane();
    StartUpLane(const StartUpLane&) = delete;
    StartUpLane& operator=(const StartUpLane&) = delete;
};
// Closes the record (the first frame is on its way) and returns it as one line of text:
// "window 0.120 s, audio 0.040 s, …".
std::string CloseStartUpStages();
std::vector<StartUpStage> StartUpStages();
// Empties the record and opens it again (tests, the benchmark's repeated starts).
void ResetStartUpStages();

} // namespace Process
