#pragma once
// A container's saved record taken apart from the container: the main thread takes it between steps
// (a copy of each entity as its record would show it, with the ids), and the save worker writes it
// while the game steps the container on. Taking one is a copy; writing it is the record's work.
#include <cstddef>
#include <functional>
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
    void write(JsonTextWriter& out, TreeGameState& state) const {
        writeAroundRecords(out, [&] {
            for (std::size_t i = 0; i < recordCount(); ++i)
                writeRecord(i, out, state);
        });
    }

    // The same record in parts, so that its entities' records may be written elsewhere (on other
    // threads, into writers of their own) and taken in between: the record around them, with
    // `records` called where they stand, and each entity's record (followed by out.releaseScratch(),
    // as the whole record writes it). Like write(), these read nothing but the snapshot.
    virtual void writeAroundRecords(JsonTextWriter& out, const std::function<void()>& records) const = 0;
    virtual std::size_t recordCount() const = 0;
    virtual void writeRecord(std::size_t i, JsonTextWriter& out, TreeGameState& state) const = 0;
};

} // namespace Process
