#pragma once
// A save taken in two halves. The main thread takes a snapshot between steps: the world record's own
// members as a small document and a copy of every saved container (container/ContainerSnapshot.h),
// which costs a copy of the entities and nothing of their records. The save worker then writes the
// snapshot as the text of the save document and puts it on disk, while the game steps the world on;
// the text is the same as the document built from the world at the moment of the snapshot.
#include "model/EntityType.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Process {

class ContainerSnapshot;
class JsonTextWriter;
struct TreeGameState;

struct WorldSnapshot {
    // The world record with every member but "entities".
    rapidjson::Document members;
    // Every saved container that holds entities, in type order.
    std::vector<std::pair<EntityType, std::unique_ptr<ContainerSnapshot>>> containers;

    WorldSnapshot();
    ~WorldSnapshot();
};

// Main thread. Applies the world's marked deletions first, as every save does.
std::unique_ptr<WorldSnapshot> TakeWorldSnapshot(TreeGameState& state);

// Any thread: the save document {"world": {...}} as compact text. The entities' records are written
// on up to three helper threads (SaveRecordHelpers) and taken in order: the text is the one a single
// thread writes, handed on in the same pieces. The state is handed to the entity writers only because
// their slot takes it; nothing of it is read. False with the reason in `error` when the writer refuses
// a value.
bool WriteWorldSnapshot(const WorldSnapshot& snapshot, TreeGameState& state, JsonTextWriter& out,
                        std::string& error);

// Any thread: writes the snapshot to `path` as SaveDocumentToFile writes a document (an archive for a
// ".zip" path, the previous file kept as ".backup"). An empty text once it is on disk, else the reason.
std::string SaveWorldSnapshotToFile(const std::string& path, const WorldSnapshot& snapshot,
                                    TreeGameState& state);

} // namespace Process
