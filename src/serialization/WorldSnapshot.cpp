#include "serialization/WorldSnapshot.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "container/ContainerSnapshot.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonTextWriter.h"
#include "serialization/JsonValues.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldJson.h"

namespace Process {

namespace {
constexpr std::size_t kSaveTextPieceBytes = 512 * 1024;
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
        if (container.empty()) continue;
        std::unique_ptr<ContainerSnapshot> copy = container.snapshot(state);
        if (!copy) continue; // never saved
        snapshot->containers.emplace_back(type, std::move(copy));
    }
    return snapshot;
}

bool WriteWorldSnapshot(const WorldSnapshot& snapshot, TreeGameState& state, JsonTextWriter& out,
                        std::string& error) {
    out.startObject();
    out.key("world");
    out.startObject();
    for (const auto& member : snapshot.members.GetObject()) {
        out.key(member.name.GetString());
        out.value(member.value);
    }
    out.key("entities");
    out.startArray();
    for (const auto& [type, container] : snapshot.containers) {
        out.startArray();
        out.string(EntityTypeToString(type));
        container->write(out, state);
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
