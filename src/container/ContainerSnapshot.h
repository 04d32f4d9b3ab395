#pragma once
// A container's saved record taken apart from the container: the main thread takes it between steps
// (a copy of each entity as its record would show it, with the ids), and the save worker writes it
// while the game steps the container on. Taking one is a copy; writing it is the record's work.
#include <memory>

namespace Process {

class JsonTextWriter;
struct TreeGameState;

class ContainerSnapshot {
  public:
    virtual ~ContainerSnapshot() = default;
    // Writes the container record as it stood when the snapshot was taken (the same text the
    // container's writer gave then). Reads nothing but the snapshot: the entity writers are handed the
    // state only because their slot takes it (model/Entity.h).
    virtual void write(JsonTextWriter& out, TreeGameState& state) const = 0;
};

} // namespace Process
