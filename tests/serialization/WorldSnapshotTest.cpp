// A save is a snapshot taken between steps and written later on the worker: what it writes is the
// world as it stood when taken, the same text the whole document gave then, and it loads back; saves
// written before snapshots existed load as they did.
#include "serialization/WorldSnapshot.h"

#include "TempFolder.h"
#include "entities/trees/TreeTestWorld.h"
#include "serialization/JsonTextWriter.h"
#include "serialization/SaveDocument.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Process {
namespace {

using testing::TreeTestWorld;

std::string SnapshotText(const WorldSnapshot& snapshot, TreeGameState& state) {
    JsonTextWriter out;
    std::string error;
    EXPECT_TRUE(WriteWorldSnapshot(snapshot, state, out, error)) << error;
    return std::string(out.text());
}

std::string DocumentText(TreeGameState& state) {
    std::string text;
    std::string error;
    EXPECT_TRUE(WriteCompactJson(MakeWorldDocument(state), text, error)) << error;
    return text;
}

// What a load keeps of every saved container: its name, its entities' ids and how many it holds
// (the records themselves change on reading: a branch's light is measured afresh, for one).
std::string ContainersOf(const rapidjson::Document& document) {
    std::string summary;
    for (const JSONValue& pair : document["world"]["entities"].GetArray()) {
        const JSONValue& record = pair[1];
        summary += std::string(pair[0].GetString()) + ":" + std::to_string(record["_entities"].Size());
        if (record.HasMember("_indexToEntityId"))
            for (const JSONValue& id : record["_indexToEntityId"].GetArray())
                summary += "," + std::to_string(id.GetUint64());
        summary += "\n";
    }
    return summary;
}

// Four trees of mixed species grown a third of a year through the real step: branches, roots and
// hanging seeds, some of them resting (counted up only when looked at).
class WorldSnapshotTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        forest = new TreeTestWorld();
        forest->plantMixedForest(4, 300.0f);
        forest->run(forest->stepsPerYear() / 3);
    }
    static void TearDownTestSuite() {
        delete forest;
        forest = nullptr;
    }
    static TreeTestWorld* forest;
};

TreeTestWorld* WorldSnapshotTest::forest = nullptr;

TEST_F(WorldSnapshotTest, WritesTheWorldAsItStoodWhenTakenWhateverHappensAfter) {
    ASSERT_GT(forest->count(EntityType::Seed), 0);
    const std::unique_ptr<WorldSnapshot> snapshot = TakeWorldSnapshot(forest->game());
    const std::string atSnapshot = DocumentText(forest->game());
    EXPECT_EQ(SnapshotText(*snapshot, forest->game()), atSnapshot);
    EXPECT_NE(atSnapshot.find(R"(["Seed",{)"), std::string::npos);

    // The world steps on (seeds ripen and rest, branches grow) while the snapshot waits.
    forest->run(150);
    EXPECT_NE(DocumentText(forest->game()), atSnapshot);
    EXPECT_EQ(SnapshotText(*snapshot, forest->game()), atSnapshot);
}

TEST_F(WorldSnapshotTest, ASavedSnapshotLoadsBackIntoTheSameWorld) {
    const Testing::TempFolder folder;
    for (const char* name : {"forest.zip", "forest.json"}) {
        const std::string path = folder.path() + "/" + name;
        const std::unique_ptr<WorldSnapshot> snapshot = TakeWorldSnapshot(forest->game());
        ASSERT_EQ(SaveWorldSnapshotToFile(path, *snapshot, forest->game()), "") << name;

        TreeTestWorld loaded;
        ASSERT_EQ(LoadWorldFromFile(path, loaded.game()), "") << name;
        EXPECT_EQ(CountTrees(loaded.game().world), CountTrees(forest->game().world)) << name;
        rapidjson::Document saved, reloaded;
        saved.Parse(SnapshotText(*snapshot, forest->game()).c_str());
        // The loaded world saves the same way through a snapshot as through the whole document.
        const std::unique_ptr<WorldSnapshot> again = TakeWorldSnapshot(loaded.game());
        const std::string reloadedText = SnapshotText(*again, loaded.game());
        EXPECT_EQ(reloadedText, DocumentText(loaded.game())) << name;
        reloaded.Parse(reloadedText.c_str());
        EXPECT_EQ(ContainersOf(saved), ContainersOf(reloaded)) << name;
    }
}

// The archive a snapshot is saved as, with its records written on helper threads, is byte for byte the
// archive of the whole document's text written at once, but for the time it was written.
TEST_F(WorldSnapshotTest, ASavedSnapshotIsTheArchiveOfTheWholeDocument) {
    const Testing::TempFolder folder;
    const std::string snapshotPath = folder.path() + "/snapshot.zip";
    const std::string documentPath = folder.path() + "/document.zip";
    const std::unique_ptr<WorldSnapshot> snapshot = TakeWorldSnapshot(forest->game());
    ASSERT_EQ(SaveWorldSnapshotToFile(snapshotPath, *snapshot, forest->game()), "");
    const std::string text = DocumentText(forest->game());
    // Below the size of one deflated piece, however the text reaches the archive.
    ASSERT_LT(text.size(), std::size_t(2) << 20);
    ASSERT_EQ(SaveTextToFile(documentPath, text), "");

    // The archive's time and date: in the local header and in the one directory entry.
    auto withoutTime = [](std::string bytes) {
        constexpr std::size_t kEndRecordBytes = 22;
        EXPECT_GT(bytes.size(), kEndRecordBytes);
        const std::size_t end = bytes.size() - kEndRecordBytes;
        std::size_t directory = 0;
        for (int i = 3; i >= 0; --i)
            directory = (directory << 8) | static_cast<unsigned char>(bytes[end + 16 + static_cast<std::size_t>(i)]);
        for (const std::size_t at : {std::size_t(10), directory + 12})
            bytes.replace(at, 4, 4, '\0');
        return bytes;
    };
    std::string snapshotBytes, documentBytes;
    ASSERT_EQ(ReadFileBytes(snapshotPath, snapshotBytes), "");
    ASSERT_EQ(ReadFileBytes(documentPath, documentBytes), "");
    EXPECT_EQ(withoutTime(snapshotBytes), withoutTime(documentBytes));
}

// A save written by the game before saves were snapshots (the whole document built at once, the
// archive made by the archive library): three young trees with their seeds load, and save again with
// every container and id.
TEST(WorldSnapshotFileTest, ASaveWrittenBeforeSnapshotsLoadsAndSavesItsContainersUnchanged) {
    const std::string path =
        (std::filesystem::path(WILDMERE_SOURCE_DIR) / "tests/fixtures/saves/three_trees_whole_document.zip")
            .string();
    rapidjson::Document old;
    ASSERT_EQ(LoadDocumentFromFile(path, old), "");
    ASSERT_TRUE(old.IsObject() && old.HasMember("world"));

    TreeTestWorld loaded;
    ASSERT_EQ(LoadWorldFromFile(path, loaded.game()), "");
    EXPECT_EQ(CountTrees(loaded.game().world), 3);
    EXPECT_GT(loaded.count(EntityType::Seed), 0);

    const std::unique_ptr<WorldSnapshot> snapshot = TakeWorldSnapshot(loaded.game());
    const std::string text = SnapshotText(*snapshot, loaded.game());
    EXPECT_EQ(text, DocumentText(loaded.game()));
    rapidjson::Document resaved;
    resaved.Parse(text.c_str());
    EXPECT_EQ(ContainersOf(old), ContainersOf(resaved));
}

} // namespace
} // namespace Process
