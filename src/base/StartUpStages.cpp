#include "base/StartUpStages.h"

#include "base/ProcessReset.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include <time.h>
#include <unistd.h>

namespace Process {

namespace {

const std::chrono::steady_clock::time_point kStaticStart = std::chrono::steady_clock::now();

// The process's age from the kernel: its start time in clock ticks since boot, against the boot
// clock now. Negative when it cannot be read.
double KernelProcessAge() {
    std::ifstream stat("/proc/self/stat");
    std::string text;
    std::getline(stat, text);
    // The command name in parentheses may hold spaces; the fields after it are plain numbers.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name come the state (field 3) and on to the start time (field 22).
    unsigned long long startTicks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 22) {
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
            break;
        }
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (startTicks == 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
    const double age = now.tv_sec + now.tv_nsec * 1e-9 - static_cast<double>(startTicks) / ticksPerSecond;
    return age >= 0.0 ? age : -1.0;
}

struct Record {
    std::mutex mutex;
    std::vector<StartUpStage> stages;
    bool closed = false;
    // The static start's distance behind the kernel's start, read once.
    double staticOffset = -1.0;
};

Record& TheRecord() {
    static Record record;
    WILDMERE_PROCESS_RESET("the start-up steps", [] {
        std::lock_guard lock(record.mutex);
        record.stages.clear();
        record.closed = false;
    });
    return record;
}

// The lane of this thread, if any: its name and its last mark.
struct Lane {
    bool active = false;
    std::string name;
    double lastSeconds = 0.0;
};
thread_local Lane currentLane;

} // namespace

double SecondsSinceProcessStart() {
    const double sinceStatic =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - kStaticStart).count();
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    if (record.staticOffset < 0.0) {
        // The kernel counts in ticks (a hundredth of a second); the offset is read once and kept,
        // so every later reading has the steady clock's resolution.
        const double age = KernelProcessAge();
        record.staticOffset = age > sinceStatic ? age - sinceStatic : 0.0;
    }
    return sinceStatic + record.staticOffset;
}

namespace {
double ClockSeconds(clockid_t clock) {
    timespec now{};
    if (clock_gettime(clock, &now) != 0) return 0.0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
} // namespace

double ThreadProcessorSeconds() {
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

double ProcessProcessorSeconds() {
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

void MarkStartUpStage(std::string_view name) {
    const double now = SecondsSinceProcessStart();
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    if (record.closed) return;
    if (currentLane.active) {
        record.stages.push_back(
            StartUpStage{currentLane.name + ": " + std::string(name), now, now - currentLane.lastSeconds, true});
        currentLane.lastSeconds = now;
        return;
    }
    // The main line's previous mark: steps of lanes beside it do not end its steps.
    double previous = 0.0;
    for (auto stage = record.stages.rbegin(); stage != record.stages.rend(); ++stage) {
        if (stage->lane) continue;
        previous = stage->endSeconds;
        break;
    }
    record.stages.push_back(StartUpStage{std::string(name), now, now - previous});
}

StartUpLane::StartUpLane(std::string_view name) {
    currentLane.active = true;
    currentLane.name = std::string(name);
    currentLane.lastSeconds = SecondsSinceProcessStart();
}

StartUpLane::~StartUpLane() {
    currentLane = Lane{};
}

std::string CloseStartUpStages() {
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    record.closed = true;
    std::string text;
    for (const StartUpStage& stage : record.stages) {
        char seconds[32];
        std::snprintf(seconds, sizeof(seconds), " %.3f s", stage.seconds);
        if (!text.empty()) text += ", ";
        text += stage.name + seconds;
    }
    return text;
}

std::vector<StartUpStage> StartUpStages() {
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    return record.stages;
}

void ResetStartUpStages() {
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    record.stages.clear();
    record.closed = false;
}

} // namespace Process
