/*
 * Saves the game's world as the "world" member of a JSON document and loads it back into the
 * running state. Saving takes a snapshot and writes the file from it. Loading goes through stages,
 * from finding the file to reading the record, and reports the kind of refusal. If a world is
 * already set up, the record is checked before that world is replaced, so a refused file leaves it
 * in place.
 */
#include "serialization/WorldFile.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/trees/TreeJson.h"
#include "serialization/JsonValues.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldJson.h"
#include "serialization/WorldSnapshot.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace Process {

namespace {

// The world held by a save document, or the reason there is none.
const JSONValue* WorldRecordOf(const rapidjson::Document& document, std::string& error) {
    if (!document.IsObject()) {
        error = "the file holds no JSON object";
        return nullptr;
    }
    const JSONValue* world = FindMember(document, "world");
    if (!world || !world->IsObject()) {
        error = "the file holds no world";
        return nullptr;
    }
    return world;
}

void SetUpFreshWorld(TreeGameState& state) {
    state.world = GameWorld();
    state.world.setup(state);
}

} // namespace

rapidjson::Document MakeWorldDocument(TreeGameState& state) {
    rapidjson::Document document(rapidjson::kObjectType);
    // Built with the document's own allocator, so the world's memory lives as long as the returned
    // document.
    JSONValue world = GameWorldToJSON(state.world, document.GetAllocator(), state);
    AddMember(document, "world", std::move(world), document.GetAllocator());
    return document;
}

std::string SaveWorldToFile(const std::string& path, TreeGameState& state) {
    const std::unique_ptr<WorldSnapshot> snapshot = TakeWorldSnapshot(state);
    return SaveWorldSnapshotToFile(path, *snapshot, state);
}

namespace {

std::string ReadWorldFromFile(const std::string& path, TreeGameState& state, SaveRefusal& refusal) {
    std::error_code ignored;
    // Set ahead of each stage, so that an early return already carries the right kind.
    refusal = SaveRefusal::Missing;
    if (!std::filesystem::exists(path, ignored)) return "there is no saved world at " + path;
    refusal = SaveRefusal::Unopened;
    if (!std::ifstream(path, std::ios::binary)) return "'" + path + "' cannot be opened for reading";
    refusal = SaveRefusal::Damaged;
    // `record` points into this document, so it must stay alive until the world has been read.
    LargeDocument file;
    if (std::string error = file.load(path); !error.empty()) return error;
    // A file removed since the check above loads without an error but leaves no document.
    if (file.document() == nullptr) return "there is no saved world at " + path;
    std::string error;
    const JSONValue* record = WorldRecordOf(*file.document(), error);
    if (!record) return error;

    refusal = SaveRefusal::RecordRefused;
    // The branches a tree's check reads aside are the ones its read would make again.
    const CheckedBranchesKept branchesKept;
    // Every world is set up by the same registration, so the world in place tells whether the record
    // fits before it is given up.
    const bool worldIsSetUp = !state.world.entityTypeRecords().empty();
    // With no types registered there is no world to protect, so the record is read without a
    // separate check.
    if (!worldIsSetUp) {
        SetUpFreshWorld(state);
        error = GameWorldFromJSON(state.world, *record, state);
    } else if (error = CheckGameWorldJSON(state.world, *record); error.empty()) {
        SetUpFreshWorld(state);
        ReadCheckedGameWorldJSON(state.world, *record, state);
    }
    if (error.empty()) refusal = SaveRefusal::None;
    return error;
}

} // namespace

std::string LoadWorldFromFile(const std::string& path, TreeGameState& state, SaveRefusal* refusal) {
    // Kept locally so that callers may pass null for `refusal`.
    SaveRefusal kind = SaveRefusal::None;
    std::string error = ReadWorldFromFile(path, state, kind);
    if (refusal != nullptr) *refusal = kind;
    return error;
}

} // namespace Process
