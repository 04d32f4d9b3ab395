// Seeds for fuzzing the records of every kind (wildmere_replay --record-seeds): a world holding every
// kind a player can place or buy, grown by the game's own code, then one small saved world per kind,
// which the world reader's fuzz target mutates record by record.
//
// The world is the benchmarks' living forest reduced as its kinds' test grows it (a third of the trees,
// their crowns grown by hand, the ground prepared and every row of kinds placed where its habitat
// allows), stepped for a few seconds of world time so that the animals are under way. Each seed holds
// the world's own values, its ground and water, and the first records of one container (as many as fit
// in about 64 KB, at least one), named for the kind ("Wolf.json"). scripts/fuzz writes them into the
// corpus of its "records" run once.
#include "RecordSeeds.h"

#include "../../bench/LivingForest.h"

#include "serialization/SaveDocument.h"

#include <rapidjson/document.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace Process {
namespace {

// A seed's records stop once they reach this size (the fuzz inputs are at most 1 MB).
constexpr std::size_t kRecordBytes = 64 * 1024;
// The containers every seed keeps: what the world stands on.
const std::set<std::string> kKeptInEverySeed = {"Ground", "WaterBody", "WaterBodyPreview"};

std::string Compact(const rapidjson::Value& value) {
    std::string text;
    std::string error;
    if (!WriteCompactJson(value, text, error)) {
        std::fprintf(stderr, "a record could not be written: %s\n", error.c_str());
        std::exit(1);
    }
    return text;
}

// The container with its first records only, and their ids.
rapidjson::Value FirstRecords(const rapidjson::Value& container,
                              rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value copy(container, allocator);
    if (!copy.IsObject()) return copy;
    const auto records = copy.FindMember("_entities");
    if (records == copy.MemberEnd() || !records->value.IsArray()) return copy;
    rapidjson::SizeType kept = 0;
    std::size_t bytes = 0;
    for (const rapidjson::Value& record : records->value.GetArray()) {
        bytes += Compact(record).size();
        if (kept > 0 && bytes > kRecordBytes) break;
        ++kept;
    }
    while (records->value.Size() > kept)
        records->value.PopBack();
    if (const auto ids = copy.FindMember("_indexToEntityId"); ids != copy.MemberEnd() && ids->value.IsArray())
        while (ids->value.Size() > kept)
            ids->value.PopBack();
    return copy;
}

// The grown world's record, saved and read back.
bool GrowWorld(rapidjson::Document& world) {
    testing::TreeTestWorld forest;
    const bench::LivingLayout layout = bench::PlantReducedLivingForest(forest);
    bench::PopulateLivingRows(forest, layout, 1);
    for (int step = 0; step < 300; ++step) {
        forest.step();
        if (step % 18 == 17) bench::LivingForestFrame(forest);
    }

    // The world's record as a save holds it under "world".
    world.Parse(testing::SavedWorldText(forest));
    return !world.HasParseError() && world.IsObject() && world.HasMember("entities") &&
           world["entities"].IsArray();
}

} // namespace

int WriteRecordSeeds(const std::string& folderName) {
    const std::filesystem::path folder = folderName;
    std::filesystem::create_directories(folder);
    spdlog::set_level(spdlog::level::warn);
    rapidjson::Document world;
    if (!GrowWorld(world)) {
        std::fprintf(stderr, "the grown world's save could not be read back\n");
        return 1;
    }
    const rapidjson::Value& containers = world["entities"];
    int written = 0;
    for (const rapidjson::Value& entry : containers.GetArray()) {
        if (!entry.IsArray() || entry.Size() != 2 || !entry[0].IsString()) continue;
        const std::string kind = entry[0].GetString();
        if (kKeptInEverySeed.contains(kind)) continue;
        rapidjson::Document seed(rapidjson::kObjectType);
        auto& allocator = seed.GetAllocator();
        rapidjson::Value seedWorld(rapidjson::kObjectType);
        for (const auto& member : world.GetObject()) {
            if (std::string(member.name.GetString()) == "entities") continue;
            seedWorld.AddMember(rapidjson::Value(member.name, allocator),
                                rapidjson::Value(member.value, allocator), allocator);
        }
        rapidjson::Value entities(rapidjson::kArrayType);
        for (const rapidjson::Value& other : containers.GetArray())
            if (other.IsArray() && other.Size() == 2 && other[0].IsString() &&
                kKeptInEverySeed.contains(other[0].GetString()))
                entities.PushBack(rapidjson::Value(other, allocator), allocator);
        rapidjson::Value own(rapidjson::kArrayType);
        own.PushBack(rapidjson::Value(entry[0], allocator), allocator);
        own.PushBack(FirstRecords(entry[1], allocator), allocator);
        entities.PushBack(own, allocator);
        seedWorld.AddMember("entities", entities, allocator);
        seed.AddMember("world", seedWorld, allocator);
        std::ofstream out(folder / (kind + ".json"), std::ios::binary | std::ios::trunc);
        out << Compact(seed);
        if (!out) {
            std::fprintf(stderr, "could not write %s\n", (folder / (kind + ".json")).c_str());
            return 1;
        }
        ++written;
    }
    std::fprintf(stderr, "%d seeds written to %s\n", written, folder.c_str());
    return written > 0 ? 0 : 1;
}

} // namespace Process
