#include "serialization/WorldSnapshot.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "container/ContainerSnapshot.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonTextWriter.h"
#include "serialization/JsonValues.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldJson.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Process {

namespace {
constexpr std::size_t kSaveTextPieceBytes = 512 * 1024;

// How many consecutive records of a kind a save's helper thread takes at a time: a tree's record is
// large (tens of kilobytes) and goes alone, the others' few hundred bytes go a few dozen together.
std::size_t SavedRecordsPerTask(EntityType type) {
    return isTreeType(type) ? 1 : 64;
}
} // namespace

WorldSnapshot::WorldSnapshot() : members(rapidjson::kObjectType) {}
WorldSnapshot::~WorldSnapshot() = default;

std::unique_ptr<WorldSnapshot> TakeWorldSnapshot(TreeGameState& state) {
    auto snapshot = std::make_unique<WorldSnapshot>();
    GameWorld& world = state.world;
    JSONValue members = GameWorldMembersToJSON(world, snapshot->members.GetAllocator(), state);
    static_cast<JSONValue&>(snapshot->members).Swap(members);
    for (std::size_t i = 0; i < world.entities.size(); ++i) {
        const EntityType type = ToEntityType(static_cast<int32_t>(i));
        EntityVectorV2& container = world.untypedContainer(type);
        if (!IsContainerSaved(container)) continue;
        std::unique_ptr<ContainerSnapshot> copy = container.snapshot(state);
        if (!copy) continue; // never saved
        snapshot->containers.emplace_back(type, std::move(copy));
    }
    return snapshot;
}

bool WriteWorldSnapshot(const WorldSnapshot& snapshot, TreeGameState& state, JsonTextWriter& out,
                        std::string& error) {
    // The entities' records, nearly all of the text, are written on helper threads a few at a time
    // (a tree, a few dozen seeds) and taken in their order, so the text is the one this thread alone
    // would write; the rest, the world's members and each container's frame, is written here.
    struct Task {
        const ContainerSnapshot* container;
        std::size_t first;
        std::size_t end;
    };
    std::vector<Task> tasks;
    std::vector<std::size_t> tasksOfContainer;
    for (const auto& [type, snapshotOfContainer] : snapshot.containers) {
        const ContainerSnapshot& container = *snapshotOfContainer;
        const std::size_t count = container.recordCount();
        const std::size_t perTask = SavedRecordsPerTask(type);
        tasksOfContainer.push_back((count + perTask - 1) / perTask);
        for (std::size_t first = 0; first < count; first += perTask)
            tasks.push_back({&container, first, std::min(first + perTask, count)});
    }
    ValuesWrittenApart records(
        tasks.size(),
        [&tasks, &state](std::size_t t, JsonTextWriter& to) {
            const Task& task = tasks[t];
            for (std::size_t i = task.first; i < task.end; ++i)
                task.container->writeRecord(i, to, state);
        },
        SaveRecordHelpers());

    out.startObject();
    out.key("world");
    out.startObject();
    for (const auto& member : snapshot.members.GetObject()) {
        out.key(member.name.GetString());
        out.value(member.value);
    }
    out.key("entities");
    out.startArray();
    for (std::size_t c = 0; c < snapshot.containers.size(); ++c) {
        const auto& [type, container] = snapshot.containers[c];
        out.startArray();
        out.string(EntityTypeToString(type));
        container->writeAroundRecords(out, [&] {
            for (std::size_t t = 0; t < tasksOfContainer[c]; ++t)
                records.takeNext(out);
        });
        out.endArray();
    }
    out.endArray();
    out.endObject();
    out.endObject();
    if (out.ok()) return true;
    error = out.error();
    return false;
}

std::string SaveWorldSnapshotToFile(const std::string& path, const WorldSnapshot& snapshot,
                                    TreeGameState& state) {
    // The text goes into the file in pieces as it is written: a grown forest's 35 MB of text is never
    // held whole, and its memory is not touched afresh for every save.
    SaveFileStream file(path);
    JsonTextWriter out;
    out.drainInto([&file](std::string_view piece) { file.add(piece); }, kSaveTextPieceBytes);
    std::string error;
    if (!WriteWorldSnapshot(snapshot, state, out, error)) return error;
    out.flush();
    return file.finish();
}

} // namespace Process
