#pragma once
// Seeds for fuzzing the records of every kind: one small saved world per kind of a grown world that
// holds them all (RecordSeeds.cpp says how it is grown), written as "<Kind>.json" into `folder`.
#include <string>

namespace Process {

// Returns 0 once the seeds are written, otherwise 1 with the reason on the standard error.
int WriteRecordSeeds(const std::string& folder);

} // namespace Process
