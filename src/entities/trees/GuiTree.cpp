#include "entities/trees/GuiTree.h"

#include "app/AppRunner.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeInvariants.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/SaveDocument.h"

#include <cctype>
#include <cmath>
#include <map>
#include <memory>

namespace Process {

namespace {

// Every read draws from a generator with this seed, so a document always yields the same leaves and ages.
constexpr uint64_t kReadSeed = 43663;
// Bounds the leaf walk of a document with an absurd length against a tiny spacing.
constexpr int kMostLeavesPerBranch = 4096;
// The pictures hold a few dozen key frames and a few hundred leaves. Thousands of key frames are
// damage (each piece between two is sampled when the path is built) and refuse the document; the
// leaves of many long branches stop at this many.
constexpr std::size_t kMostKeyFrames = 4096;
constexpr int kMostLeavesPerPicture = 16384;
constexpr const char* kNoBranches = "Tree doesn't have any branches (or potentially roots)";
constexpr const char* kTooFewKeyFrames = "We need at least 2 keyframes per branch";
constexpr const char* kOutOfRange = "A number of the tree document lies out of range";
// The pictures are young trees less than a hundred units tall; a coordinate or length beyond this is
// damage, and refusing it keeps every later sum finite.
constexpr float kLargestCoordinate = 100000.0f;

// A number of the document within the plausible range sets `out`; a number beyond it answers false
// (the document is refused), anything that is no number leaves `out`.
bool ReadCoordinate(const rapidjson::Value& value, float& out) {
    if (!value.IsNumber()) return true;
    float number = 0.0f;
    if (!NumberAsFloat(value, number) || std::fabs(number) > kLargestCoordinate) return false;
    out = number;
    return true;
}

// Trees live in the map's nodes, so a returned reference stays valid while others are added.
std::map<EntityType, std::unique_ptr<Tree>>& Cache() {
    static std::map<EntityType, std::unique_ptr<Tree>> cache;
    WILDMERE_PROCESS_RESET("the picture trees", [] { cache.clear(); });
    return cache;
}

// A pair from the first two numbers of an array; anything else reads as (0, 0). False for a number
// out of range.
bool ReadPair(const rapidjson::Value& object, const char* key, vec2& out) {
    out = vec2(0.0f);
    if (!object.IsObject()) return true;
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsArray() || found->value.Size() < 2) return true;
    const auto& array = found->value;
    if (!array[0].IsNumber() || !array[1].IsNumber()) return true;
    vec2 pair(0.0f);
    if (!ReadCoordinate(array[0], pair.x) || !ReadCoordinate(array[1], pair.y)) return false;
    out = pair;
    return true;
}

// A number member, 0 when it is missing or no number. False for a number out of range.
bool ReadNumber(const rapidjson::Value& object, const char* key, float& out) {
    out = 0.0f;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() || ReadCoordinate(found->value, out);
}

const rapidjson::Value& ReadArray(const rapidjson::Value& object, const char* key) {
    static const rapidjson::Value empty(rapidjson::kArrayType);
    if (!object.IsObject()) return empty;
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsArray()) return empty;
    return found->value;
}

// Numbers cut toward zero; one beyond the 32-bit range becomes its nearer end, which no list reaches.
void ReadIndices(const rapidjson::Value& array, std::vector<int32_t>& out) {
    out.reserve(array.Size());
    for (const auto& number : array.GetArray())
        if (number.IsNumber()) out.push_back(NumberAsClampedInt(number, -1));
}

// Whole numbers, halves away from zero, as the documents hold them.
double Rounded(float value) {
    return std::round(static_cast<double>(value));
}

rapidjson::Value Pair(vec2 value, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value pair(rapidjson::kArrayType);
    pair.PushBack(Rounded(value.x), allocator);
    pair.PushBack(Rounded(value.y), allocator);
    return pair;
}

rapidjson::Value Numbers(const std::vector<int32_t>& values, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (int32_t value : values)
        array.PushBack(value, allocator);
    return array;
}

// The child links must make one tree below element 0 (every index inside the list, no branch reached
// twice, every parent index inside the list): the index and bounds walks that follow rely on it.
bool LinksFormOneTree(EntityVector<Branch>& branches) {
    const int count = branches.size();
    std::vector<bool> reached(static_cast<std::size_t>(count), false);
    std::vector<int32_t> open{0};
    reached[0] = true;
    while (!open.empty()) {
        const int32_t index = open.back();
        open.pop_back();
        for (int32_t child : branches[index].childIndices) {
            if (child < 0 || child >= count || reached[static_cast<std::size_t>(child)]) return false;
            reached[static_cast<std::size_t>(child)] = true;
            open.push_back(child);
        }
    }
    for (int i = 0; i < count; ++i)
        for (int32_t parent : branches[i].parentIndices)
            if (parent < 0 || parent >= count) return false;
    return true;
}

// The stem's leaves of three species sit differently in their pictures.
void TouchStemLeaves(Tree& tree, EntityType type) {
    if (tree.treeBranches.size() == 0) return;
    float grow = 1.0f;
    float turn = 0.0f;
    float lift = 0.0f;
    switch (type) {
    case EntityType::Maple:
        grow = 0.8f, turn = 0.2f, lift = 8.0f;
        break;
    case EntityType::Alder:
        grow = 0.9f;
        break;
    case EntityType::Oak:
        grow = 0.9f, turn = 1.2f;
        break;
    default:
        return;
    }
    for (TreeLeaf& leaf : tree.treeBranches[0].leaves) {
        leaf.position.y += lift;
        leaf.size *= grow;
        leaf.out = Rotated(leaf.out, turn);
        leaf.forward = Rotated(leaf.forward, turn);
        leaf.right = Rotated(leaf.right, turn);
    }
}

} // namespace

std::string GuiTreeFileName(EntityType type) {
    switch (type) {
    case EntityType::Birch:
        return "gui_birch.json";
    case EntityType::Maple:
        return "gui_maple.json";
    case EntityType::Spruce:
        return "gui_spruce.json";
    case EntityType::Pine:
        return "gui_pine.json";
    case EntityType::Alder:
        return "gui_alder.json";
    case EntityType::Aspen:
        return "gui_aspen.json";
    case EntityType::Oak:
        return "gui_oak.json";
    case EntityType::Willow:
        return "gui_willow.json";
    case EntityType::Rowan:
        return "gui_rowan.json";
    case EntityType::Juniper:
        return "gui_juniper.json";
    case EntityType::Beech:
        return "gui_beech.json";
    case EntityType::MountainBirch:
        return "gui_mountain_birch.json";
    default:
        return {};
    }
}

Tree& LoadGuiTree(TreeGameState& state, EntityType type, std::string& error) {
    auto& cache = Cache();
    if (const auto found = cache.find(type); found != cache.end()) return *found->second;
    Tree& tree = *cache.emplace(type, std::make_unique<Tree>()).first->second;

    const std::string fileName = GuiTreeFileName(type);
    if (fileName.empty()) {
        error = std::string("GUI tree entity type is invalid: ") + EntityTypeToString(type);
        LOG_ERROR("{}", error);
        return tree;
    }
    std::string text;
    if (std::string readError = ReadFileToString(AssetFolder() + "gui_trees/" + fileName, text);
        !readError.empty() || text.empty()) {
        error =
            "Failed to load tree json file: " + fileName + (readError.empty() ? "" : " (" + readError + ")");
        LOG_ERROR("{}", error);
        return tree;
    }
    ReadTreeFromBranchKeyFrames(text, vec2(0.0f), state.parameters, state, tree, error);
    tree.treeEntityType = type;
    TouchStemLeaves(tree, type);
    if (!error.empty()) LOG_ERROR("Failed to read the picture tree {}: {}", fileName, error);
    return tree;
}

void ClearGuiTreeCache() {
    Cache().clear();
}

void ReadTreeFromBranchKeyFrames(const std::string& text, const vec2& position, GameParameters& parameters,
                                 TreeGameState& state, Tree& tree, std::string& error) {
    Random random(kReadSeed, kReadSeed);
    rapidjson::Document document;
    if (std::string parseError = ParseJsonText(text, document); !parseError.empty()) {
        error = std::move(parseError);
        return;
    }
    if (!document.IsObject()) {
        error = "The tree document is not an object";
        return;
    }

    std::string species;
    if (const auto found = document.FindMember("type");
        found != document.MemberEnd() && found->value.IsString())
        species = found->value.GetString();
    EntityType type = EntityType::None;
    for (int value = ToInt(EntityType::Birch); value <= ToInt(EntityType::MountainBirch); ++value) {
        std::string name = EntityTypeToString(static_cast<EntityType>(value));
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == species) type = static_cast<EntityType>(value);
    }
    if (type == EntityType::None) {
        error = "The tree document names no tree species: '" + species + "'";
        return;
    }
    tree.treeEntityType = type;
    const TreeParameters& values =
        *parameters.treeParameters()[static_cast<std::size_t>(ToInt(type) - ToInt(EntityType::Birch))];
    const float year = parameters.game.yearDuration;

    // A refused document leaves no half-read branches behind: the picture then draws nothing.
    auto refuse = [&tree] {
        tree.treeBranches = EntityVector<Branch>();
        tree.rootBranches = EntityVector<Branch>();
    };
    std::size_t keyFrames = 0;
    for (const char* list : {"treeBranches", "rootBranches"})
        for (const auto& record : ReadArray(document, list).GetArray())
            keyFrames += ReadArray(record, "t").Size();
    if (keyFrames > kMostKeyFrames) {
        error = "The tree document holds " + std::to_string(keyFrames) + " key frames, more than " +
                std::to_string(kMostKeyFrames);
        return;
    }
    BuildBranchesFromKeyFrames(ReadArray(document, "treeBranches"), tree.treeBranches, position, values,
                               random, false, error);
    if (error.empty())
        BuildBranchesFromKeyFrames(ReadArray(document, "rootBranches"), tree.rootBranches, position, values,
                                   random, true, error);
    if (error.empty() && (!LinksFormOneTree(tree.treeBranches) || !LinksFormOneTree(tree.rootBranches)))
        error = "The branch links of the tree document do not form one tree";
    if (!error.empty()) {
        refuse();
        return;
    }

    tree.maxAgeAtMaxLength = (static_cast<float>(random.intRange(static_cast<int32_t>(values.ageSpan.x),
                                                                 static_cast<int32_t>(values.ageSpan.y))) +
                              0.25f) *
                             year;
    tree.updateMaxAge(state, year);
    tree.age = random.uniform(0.3f * tree.maxAge, 0.8f * tree.maxAge);
    tree.autoBuildPath = true;
    tree.treeBranches[0].rebuildAncestorIndices(tree.treeBranches);
    tree.rootBranches[0].rebuildAncestorIndices(tree.rootBranches);
    tree.treeBranches[0].recalculateSubtreeBounds(tree.treeBranches);
    tree.rootBranches[0].recalculateSubtreeBounds(tree.rootBranches);
    // The ancestor lists must agree with the child links, and every record must hang below the
    // first: a picture that keeps a tree's promises can be drawn and hit-tested like any tree.
    if (std::string broken = VerifyTreeInvariants(tree, TreeCheck::StructureAndBounds); !broken.empty()) {
        error = "The branch links of the tree document do not form one tree (" + broken + ")";
        refuse();
    }
}

void BuildBranchesFromKeyFrames(const rapidjson::Value& records, EntityVector<Branch>& branches,
                                const vec2& position, const TreeParameters& species, Random& random,
                                bool isRoot, std::string& error) {
    if (!records.IsArray() || records.Empty()) {
        error = kNoBranches;
        return;
    }
    branches.reserve(static_cast<int>(records.Size()));
    vec2 origin(0.0f);
    int32_t i = 0;
    int leavesLeft = kMostLeavesPerPicture;
    for (const auto& record : records.GetArray()) {
        Branch& branch = branches.addEntity();
        branch.isRoot = isRoot;
        branch.index = i;
        if (record.IsObject() &&
            (!ReadNumber(record, "l", branch.length) || !ReadNumber(record, "o", branch.parentOffset))) {
            error = kOutOfRange;
            return;
        }
        branch.autoBuildPath = true;
        const rapidjson::Value& frames = ReadArray(record, "t");
        if (frames.Size() < 2) {
            error = kTooFewKeyFrames;
            return;
        }
        if (!KeyFramesFromJson(frames, branch.targetPath.editKeyFrames())) {
            error = kOutOfRange;
            return;
        }
        if (i == 0) origin = branch.targetPath.getKeyFrames().front().value;
        for (KeyFrame& frame : branch.targetPath.editKeyFrames())
            frame.value = position + frame.value - origin;
        branch.targetPath.rebuild();
        ReadIndices(ReadArray(record, "p"), branch.parentIndices);
        ReadIndices(ReadArray(record, "c"), branch.childIndices);

        if (!isRoot) {
            branch.widthToLength = species.branch.widthToLength;
            if (branch.parentIndices.empty() && species.branch.stemWidthToLength != -1.0f)
                branch.widthToLength = species.branch.stemWidthToLength;
            const TreeLeafParameters& leaf = species.leaf;
            // A species without a positive spacing would never finish the walk: it gets no leaves.
            if (leaf.spacing > 0.0f && branch.widthToLength > 0.0f) {
                float offset =
                    std::max(branch.length - leaf.maxBranchWidth / branch.widthToLength, leaf.spacing);
                for (int leaves = 0;
                     offset < branch.length && leaves < kMostLeavesPerBranch && leavesLeft > 0;
                     offset += leaf.spacing, ++leaves, --leavesLeft) {
                    TreeLeaf& added = branch.addLeaf(random, leaf, offset);
                    added.size = added.maxSizeFactor * leaf.maxSize;
                    added.sunshine = 1.0f;
                }
            }
        }
        ++i;
    }
}

bool KeyFramesFromJson(const rapidjson::Value& records, std::vector<KeyFrame>& frames) {
    frames.assign(records.Size(), KeyFrame{});
    rapidjson::SizeType i = 0;
    for (const auto& record : records.GetArray()) {
        KeyFrame& frame = frames[i++];
        if (!ReadPair(record, "v", frame.value) || !ReadPair(record, "i", frame.inDir) ||
            !ReadPair(record, "o", frame.outDir))
            return false;
    }
    return true;
}

rapidjson::Value WriteTreeBranchKeyFrames(const Branch& branch,
                                          rapidjson::Document::AllocatorType& allocator) {
    // Keys in sorted order, so a written document reads the same whichever tool wrote it.
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("c", Numbers(branch.childIndices, allocator), allocator);
    record.AddMember("l", Rounded(branch.length), allocator);
    record.AddMember("o", Rounded(branch.parentOffset), allocator);
    record.AddMember("p", Numbers(branch.parentIndices, allocator), allocator);
    record.AddMember("t", KeyFramesToJson(branch.targetPath.getKeyFrames(), allocator), allocator);
    return record;
}

rapidjson::Value KeyFramesToJson(const std::vector<KeyFrame>& frames,
                                 rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (const KeyFrame& frame : frames) {
        rapidjson::Value record(rapidjson::kObjectType);
        record.AddMember("i", Pair(frame.inDir, allocator), allocator);
        record.AddMember("o", Pair(frame.outDir, allocator), allocator);
        record.AddMember("v", Pair(frame.value, allocator), allocator);
        array.PushBack(record, allocator);
    }
    return array;
}

} // namespace Process
