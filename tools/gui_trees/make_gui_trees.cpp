// Writes the picture tree of every species, "gui_<species>.json", by growing one young tree of each
// with the game's own simulation on flat ground and writing its branches and roots with the same
// key-frame writer the game reads them back with. A fixed world seed makes a run write the same files.
//
//   build/wildmere_make_gui_trees assets/gui_trees
//
// A picture shows the stem with its leaves in a 40-unit box, so each tree grows until its stem is
// about that tall. Growth comes in spurts, so a stem may end a few units longer and its leaves reach
// further; the game shrinks such a picture into its box when it draws it.
#include "TestWorld.h"
#include "entities/trees/GuiTree.h"
#include "entities/trees/Tree.h"
#include "serialization/EntityNames.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace Process;

// The stem length at which a species' picture is taken, and the most simulation steps spent on it.
constexpr float kPictureStemLength = 34.0f;
constexpr int kMostSteps = 60 * 60 * 40;

std::string LowerCaseName(EntityType type) {
    std::string name = EntityTypeToString(type);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

rapidjson::Value BranchList(const EntityVector<Branch>& branches,
                            rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value list(rapidjson::kArrayType);
    for (int i = 0; i < branches.size(); ++i)
        list.PushBack(WriteTreeBranchKeyFrames(branches[i], allocator), allocator);
    return list;
}

bool WriteSpecies(EntityType type, const std::string& folder) {
    testing::TestWorld world;
    world.game().world.random.setSeed(20240 + static_cast<uint64_t>(ToInt(type)));
    world.flatGround(0.0f);
    world.plant(type, vec2(0.0f, 0.0f));
    int steps = 0;
    while (world.tree(type, 0).stem().length < kPictureStemLength && steps < kMostSteps) {
        world.run(60);
        steps += 60;
        if (world.count(type) == 0) {
            std::fprintf(stderr, "%s died while growing\n", EntityTypeToString(type));
            return false;
        }
    }
    const Tree& tree = world.tree(type, 0);
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    document.AddMember("rootBranches", BranchList(tree.rootBranches, allocator), allocator);
    document.AddMember("treeBranches", BranchList(tree.treeBranches, allocator), allocator);
    document.AddMember("type", rapidjson::Value(LowerCaseName(type).c_str(), allocator), allocator);

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    const std::string path = folder + "/" + GuiTreeFileName(type);
    std::ofstream out(path, std::ios::binary);
    out << buffer.GetString() << "\n";
    std::printf("%s: stem %.1f after %d steps, %d branches, %d roots -> %s\n", EntityTypeToString(type),
                tree.stem().length, steps, tree.treeBranches.size(), tree.rootBranches.size(), path.c_str());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    bool ok = true;
    for (int value = ToInt(EntityType::Birch); value <= ToInt(EntityType::MountainBirch); ++value)
        ok &= WriteSpecies(static_cast<EntityType>(value), argv[1]);
    return ok ? 0 : 1;
}
