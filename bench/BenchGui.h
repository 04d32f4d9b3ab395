#pragma once
// The one headless GUI context of the benchmark binary. Benchmarks that build draw lists share it:
// a context of their own would leave the first one current with its frame already begun, and the
// second frame begun on it aborts the run.
#include "../tests/widgets/HeadlessGui.h"

namespace Process::bench {

inline testing::HeadlessGui& SharedBenchGui() {
    static testing::HeadlessGui gui;
    return gui;
}

} // namespace Process::bench
