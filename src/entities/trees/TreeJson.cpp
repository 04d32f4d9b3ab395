// The saved forms of trees and their branches, and the check that keeps a damaged tree record out.
#include "entities/trees/TreeJson.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeInvariants.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/PairJson.h"
#include "serialization/RecordDescription.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Process {

namespace {

const RecordDescription<BranchSegmentData>& SegmentRecord() {
    static const auto record = RecordDescription<BranchSegmentData>()
                                   .value("smoothSunshine", &BranchSegmentData::smoothSunshine)
                                   .value("sunshine", &BranchSegmentData::sunshine)
                                   .value("burntAmount", &BranchSegmentData::burntAmount)
                                   .value("eatenAmount", &BranchSegmentData::eatenAmount);
    return record;
}

// A path's record (Path::JSONRepresentation) straight into the text: a tree's paths are most of its
// saved text, and building each as a value first cost as much again as writing it.
void StreamPath(const Path& path, JsonTextWriter& out) {
    out.startObject();
    if (!path.getKeyFrames().empty()) {
        out.key("_keyFrames");
        out.startArray();
        for (const KeyFrame& k : path.getKeyFrames()) {
            out.startObject();
            for (const auto& [name, point] :
                 {std::pair{"value", k.value}, {"inDir", k.inDir}, {"outDir", k.outDir}}) {
                out.key(name);
                out.startArray();
                out.number(point.x, name);
                out.number(point.y, name);
                out.endArray();
            }
            out.endObject();
        }
        out.endArray();
    }
    out.key("_tolerance");
    out.number(path._tolerance, "_tolerance");
    out.endObject();
}

// The id a branch container hands out next: kept in its record, so that a branch made after a load
// never takes the id of one that went before the save (a link kept elsewhere may still name it).
constexpr const char* kNextBranchIdKey = "_nextEntityId";

// The saved next id, or 0 when the record holds none that can be used (older saves have none; one near
// the end of the range is damage, and its ids would run over).
uint64_t SavedNextBranchId(const JSONValue& container) {
    const JSONValue* next = FindMember(container, kNextBranchIdKey);
    // What bounds it: a container hands out one id a branch it ever held, some thousands a year.
    constexpr uint64_t kLargestUsable = uint64_t{1} << 62;
    return next != nullptr && next->IsUint64() && next->GetUint64() < kLargestUsable ? next->GetUint64() : 0;
}

// ----- Checking a record from a file

std::string CheckBranchRecord(const JSONValue& branch) {
    if (!branch.IsObject()) return "it is not an object";
    if (std::string error = BranchRecord().check(branch); !error.empty()) return error;
    const JSONValue* path = FindMember(branch, "targetPath");
    const JSONValue* keys = path != nullptr ? FindArray(*path, "_keyFrames") : nullptr;
    if (keys == nullptr || keys->Size() < 2) return "its path has fewer than two key frames";
    for (const JSONValue& key : keys->GetArray()) {
        const KeyFrame frame = CurveKeyFromJSON(key, KeyFrame{vec2(NAN)});
        if (!std::isfinite(frame.value.x) || !std::isfinite(frame.value.y))
            return "a key frame is not a point";
    }
    return {};
}

// A branch container member of a tree: left out when empty, refused by the check when damaged.
std::string CheckBranchContainerMember(const char* key, const JSONValue& value) {
    std::string error = CheckBranchContainerJSON(value);
    return error.empty() ? error : fmt::format("\"{}\": {}", key, error);
}

// The branch container's record written straight into a text (defined with its writer below).
void StreamBranchContainer(const EntityVector<Branch>& branches, JsonTextWriter& out);

const RecordDescription<Tree>& TreeRecord() {
    static const auto record =
        RecordDescription<Tree>(EntityRecord())
            .value("treeId", &Tree::treeId)
            .name("treeEntityType", &Tree::treeEntityType, EntityTypeToString, EntityTypeFromString,
                  kRequired)
            .value("health", &Tree::health)
            .value("cutByBeaver", &Tree::cutByBeaver)
            .custom(
                "treeBranches",
                [](const Tree& tree, JSONAllocator& allocator) {
                    return BranchContainerToJSON(tree.treeBranches, allocator);
                },
                [](const JSONValue& value, Tree& tree) { BranchContainerFromJSON(value, tree.treeBranches); },
                CheckBranchContainerMember, kOmitWhenEmpty | kRequired,
                [](const Tree& tree) { return tree.treeBranches.empty(); },
                [](const Tree& tree, JsonTextWriter& out) { StreamBranchContainer(tree.treeBranches, out); })
            .custom(
                "rootBranches",
                [](const Tree& tree, JSONAllocator& allocator) {
                    return BranchContainerToJSON(tree.rootBranches, allocator);
                },
                [](const JSONValue& value, Tree& tree) { BranchContainerFromJSON(value, tree.rootBranches); },
                CheckBranchContainerMember, kOmitWhenEmpty | kRequired,
                [](const Tree& tree) { return tree.rootBranches.empty(); },
                [](const Tree& tree, JsonTextWriter& out) { StreamBranchContainer(tree.rootBranches, out); })
            .value("autoSeedsReleasedThisYear", &Tree::autoSeedsReleasedThisYear)
            .value("age", &Tree::age)
            .value("maxAge", &Tree::maxAge)
            .value("maxAgeAtMaxLength", &Tree::maxAgeAtMaxLength)
            .value("autoBuildPath", &Tree::autoBuildPath)
            .value("nextNeighborCheckT", &Tree::nextNeighborCheckT)
            .value("nextRecalculateBoundsT", &Tree::nextRecalculateBoundsT)
            .value("groundwaterCount", &Tree::groundwaterCount)
            .value("parentTreeId", &Tree::parentTreeId)
            .record("neighbors", &Tree::neighbors, NeighborListRecord())
            .value("stumpInitialChildCount", &Tree::stumpInitialChildCount)
            .value("calcSunshineBranchIndex", &Tree::calcSunshineBranchIndex)
            .afterReading([](Tree& tree) { tree.updateBucket = -1; });
    return record;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Branches
// ---------------------------------------------------------------------------------------------------

const RecordDescription<Branch>& BranchRecord() {
    static const auto record =
        RecordDescription<Branch>()
            .value("autoBuildPath", &Branch::autoBuildPath)
            .value("autoBuildBlocked", &Branch::autoBuildBlocked)
            .value("lastBlockCheckT", &Branch::lastBlockCheckT)
            .value("isRoot", &Branch::isRoot)
            .list("seedIds", &Branch::seedIds, kOmitWhenEmpty)
            .value("lastChildBranchOffset", &Branch::lastChildBranchOffset)
            .value("nextChildBranchOffset", &Branch::nextChildBranchOffset)
            .value("lastChildWasFlipped", &Branch::lastChildWasFlipped)
            .value("widthToLength", &Branch::widthToLength)
            .value("length", &Branch::length)
            .value("lengthBeforeBreaking", &Branch::lengthBeforeBreaking)
            .value("breakIndex", &Branch::breakIndex)
            .value("parentOffset", &Branch::parentOffset)
            .list("parentIndices", &Branch::parentIndices, kOmitWhenEmpty)
            .value("index", &Branch::index)
            .value("rootNoiseProgress", &Branch::rootNoiseProgress)
            .value("aliveLeafCount", &Branch::aliveLeafCount)
            .value("totalChildBranchCount", &Branch::totalChildBranchCount)
            .value("totalBurntBranchCount", &Branch::totalBurntBranchCount)
            .value("isImmuneToBreaking", &Branch::isImmuneToBreaking)
            .value("lastNeighborCheckOffset", &Branch::lastNeighborCheckOffset)
            .records("perSegmentData", &Branch::perSegmentData, SegmentRecord(), kOmitWhenEmpty)
            .value("hasBurnt", &Branch::hasBurnt)
            .value("hasBeenEatenOn", &Branch::hasBeenEatenOn)
            .custom(
                "targetPath",
                [](const Branch& b, JSONAllocator& a) { return b.targetPath.JSONRepresentation(a); },
                [](const JSONValue& j, Branch& b) {
                    if (j.IsObject()) b.targetPath.setupFromJSON(j);
                },
                [](const char* k, const JSONValue& j) {
                    return j.IsObject() ? Path::CheckJSON(k, j) : RecordKindError(k, "an object");
                },
                kRecordDefault, nullptr,
                [](const Branch& b, JsonTextWriter& out) { StreamPath(b.targetPath, out); })
            .list("childIndices", &Branch::childIndices, kOmitWhenEmpty)
            .list("ancestorIndices", &Branch::ancestorIndices, kOmitWhenEmpty)
            .afterReading([](Branch& b) { b.resetPerSegmentData(); });
    return record;
}

JSONValue BranchToJSON(const Branch& b, JSONAllocator& allocator) {
    return BranchRecord().write(b, allocator);
}

void BranchFromJSON(const JSONValue& value, Branch& b) {
    BranchRecord().read(value, b);
}

// The writer's checks name the container's own members, as its other invariant checks do.
#define BRANCH_WRITER_ASSERT(condition, text)                                                                \
    do {                                                                                                     \
        if (!(condition)) [[unlikely]]                                                                       \
            AssertionFailed(text, __FILE__, __LINE__, __PRETTY_FUNCTION__);                                  \
    } while (0)

namespace {

// A container is written only with its marks applied and one id for every branch.
void AssertBranchContainerIsWritable(const EntityVector<Branch>& branches) {
    BRANCH_WRITER_ASSERT(branches.pendingDeletionIds().empty(), "_pendingDeletions.empty()");
    BRANCH_WRITER_ASSERT(branches.pendingDeletionIndexSet().empty(), "_pendingIndexDeletions.empty()");
    BRANCH_WRITER_ASSERT(branches.pendingInsertionCount() == 0, "_pendingInsertions.empty()");
    BRANCH_WRITER_ASSERT(branches.indexToEntityIdMap().size() == static_cast<std::size_t>(branches.size()),
                         "_indexToEntityId.size() == _entities.size()");
}

} // namespace

JSONValue BranchContainerToJSON(const EntityVector<Branch>& branches, JSONAllocator& allocator) {
    AssertBranchContainerIsWritable(branches);
    JSONValue object(rapidjson::kObjectType);
    JSONValue records(rapidjson::kArrayType);
    records.Reserve(static_cast<rapidjson::SizeType>(branches.size()), allocator);
    for (const Branch& branch : branches.entities())
        records.PushBack(BranchToJSON(branch, allocator), allocator);
    AddMember(object, "_entities", std::move(records), allocator);
    JSONValue ids(rapidjson::kArrayType);
    ids.Reserve(static_cast<rapidjson::SizeType>(branches.size()), allocator);
    for (int i = 0; i < branches.size(); ++i)
        ids.PushBack(JSONValue(branches.idOfEntityAtIndex(i)), allocator);
    AddMember(object, "_indexToEntityId", std::move(ids), allocator);
    AddMember(object, kNextBranchIdKey, JSONValue(branches.nextEntityId()), allocator);
    return object;
}

namespace {

void StreamBranchContainer(const EntityVector<Branch>& branches, JsonTextWriter& out) {
    AssertBranchContainerIsWritable(branches);
    out.startObject();
    out.key("_entities");
    out.startArray();
    for (const Branch& branch : branches.entities())
        BranchRecord().stream(branch, out);
    out.endArray();
    out.key("_indexToEntityId");
    out.startArray();
    for (int i = 0; i < branches.size(); ++i)
        out.uint64(branches.idOfEntityAtIndex(i));
    out.endArray();
    out.key(kNextBranchIdKey);
    out.uint64(branches.nextEntityId());
    out.endObject();
}

} // namespace

namespace {

// The branches a container's check read aside, with their ids, kept for the read that follows while
// a CheckedBranchesKept lives on this thread (a scratch that the last scope empties).
struct BranchesReadAside {
    std::vector<Branch> branches;
    std::vector<uint64_t> ids;
    uint64_t nextId = 0;
};
thread_local int checkedBranchesKeptScopes = 0;
thread_local std::unordered_map<const JSONValue*, BranchesReadAside> checkedBranchesKept;

} // namespace

CheckedBranchesKept::CheckedBranchesKept() {
    ++checkedBranchesKeptScopes;
}
CheckedBranchesKept::~CheckedBranchesKept() {
    if (--checkedBranchesKeptScopes == 0) checkedBranchesKept.clear();
}

void BranchContainerFromJSON(const JSONValue& value, EntityVector<Branch>& branches) {
    if (auto kept = checkedBranchesKept.find(&value); kept != checkedBranchesKept.end()) {
        // Read and checked already, from this very record.
        BranchesReadAside aside = std::move(kept->second);
        checkedBranchesKept.erase(kept);
        branches.restore(std::move(aside.branches), aside.ids, aside.nextId);
        return;
    }
    const JSONValue* records = FindArray(value, "_entities");
    const JSONValue* idList = FindArray(value, "_indexToEntityId");
    const rapidjson::SizeType count = records != nullptr ? records->Size() : 0;
    std::vector<Branch> read(count);
    std::vector<uint64_t> ids(count, 0);
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        BranchFromJSON((*records)[i], read[i]);
        ids[i] = (*idList)[i].GetUint64();
    }
    branches.restore(std::move(read), ids, SavedNextBranchId(value));
}

std::string CheckBranchContainerJSON(const JSONValue& value) {
    if (!value.IsObject()) return "the container is not an object";
    const JSONValue* records = FindArray(value, "_entities");
    if (records == nullptr || records->Empty()) return "the container has no branches";
    if (records->Size() > kMostBranchRecords)
        return fmt::format("the container holds {} branches, more than {}", records->Size(),
                           kMostBranchRecords);
    const JSONValue* idList = FindArray(value, "_indexToEntityId");
    if (idList == nullptr || idList->Size() < records->Size())
        return "the container has fewer ids than branches";
    std::vector<uint64_t> seen;
    seen.reserve(records->Size());
    std::unordered_set<uint64_t> distinct;
    for (rapidjson::SizeType i = 0; i < records->Size(); ++i) {
        const JSONValue& id = (*idList)[i];
        if (!id.IsUint64() || id.GetUint64() == 0 || id.GetUint64() == std::numeric_limits<uint64_t>::max())
            return fmt::format("the id of branch {} is not usable", i);
        if (!distinct.insert(id.GetUint64()).second) return fmt::format("the id of branch {} is repeated", i);
        seen.push_back(id.GetUint64());
        if (std::string error = CheckBranchRecord((*records)[i]); !error.empty())
            return fmt::format("branch {}: {}", i, error);
        // Every branch the game writes names its own place: a container that does not is refused here,
        // before any of its branches is read aside.
        int32_t index = -1;
        const JSONValue* saved = FindMember((*records)[i], "index");
        if (saved == nullptr || !NumberAsInt(*saved, index)) return fmt::format("record {}: it names no index", i);
        if (index != static_cast<int32_t>(i)) return fmt::format("record {}: its index reads {}", i, index);
    }

    // With the kinds right, read the branches aside and hold them to every promise of a tree.
    std::vector<Branch> read(records->Size());
    for (rapidjson::SizeType i = 0; i < records->Size(); ++i)
        BranchFromJSON((*records)[i], read[i]);
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Branch& b = read[i];
        if (b.breakIndex < 0 || b.breakIndex >= static_cast<int32_t>(b.targetPath.getKeyFrames().size()))
            return fmt::format("branch {}: its break index lies off its path", i);
    }
    EntityVector<Branch> aside;
    aside.restore(std::move(read), seen);
    std::string error = VerifyBranchContainer(aside, TreeCheck::Structure);
    if (error.empty() && checkedBranchesKeptScopes > 0)
        checkedBranchesKept[&value] =
            BranchesReadAside{std::move(aside.entities()), std::move(seen), SavedNextBranchId(value)};
    return error;
}

std::string CheckTreeRecordJSON(const JSONValue& value) {
    if (!value.IsObject()) return "the tree record is not an object";
    const JSONValue* species = FindMember(value, "treeEntityType");
    if (species == nullptr || !species->IsString() || !isTreeType(EntityTypeFromString(TextOf(*species))))
        return "it names no tree species";
    return TreeRecord().check(value);
}

namespace {

// How many threads check tree records beside the one that loads: none on a machine of one or two
// cores, where the game's own threads need them, at most three elsewhere.
int TreeCheckHelpers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 0 : static_cast<int>(std::min(3u, cores - 2));
}

// A thread is worth its start for a few trees at least.
constexpr rapidjson::SizeType kTreeRecordsPerHelper = 4;

} // namespace

std::string CheckTreeContainerJSON(const JSONValue& value) {
    const JSONValue* records = FindArray(value, "_entities");
    if (records == nullptr) return {};
    const rapidjson::SizeType count = records->Size();
    // Each record is checked (its branches read aside) on its own, so the records are shared among
    // threads; the first refused record in file order is the one named, as one thread would name it.
    std::atomic<rapidjson::SizeType> next{0};
    std::atomic<rapidjson::SizeType> firstRefused{count};
    std::mutex refusedLock;
    std::string refusal;
    const bool keep = checkedBranchesKeptScopes > 0;
    auto check = [&](bool helper) {
        // A helper keeps the branches it read aside in a scope of its own, handed over at the end.
        std::optional<CheckedBranchesKept> helperScope;
        if (helper && keep) helperScope.emplace();
        for (rapidjson::SizeType i = next++; i < count && i < firstRefused.load(); i = next++) {
            std::string error = CheckTreeRecordJSON((*records)[i]);
            if (error.empty()) continue;
            const std::lock_guard<std::mutex> lock(refusedLock);
            if (i < firstRefused.load()) {
                firstRefused = i;
                refusal = fmt::format("tree {}: {}", i, error);
            }
        }
        std::unordered_map<const JSONValue*, BranchesReadAside> kept;
        if (helperScope) kept.swap(checkedBranchesKept);
        return kept;
    };
    const int helpers = std::min<int>(TreeCheckHelpers(), static_cast<int>(count / kTreeRecordsPerHelper));
    std::vector<std::future<std::unordered_map<const JSONValue*, BranchesReadAside>>> helping;
    for (int h = 0; h < helpers; ++h) {
        try {
            helping.push_back(std::async(std::launch::async, check, true));
        } catch (const std::system_error&) {
            break; // no thread to be had: the rest are checked here
        }
    }
    check(false);
    for (auto& helper : helping) {
        for (auto& [record, branches] : helper.get())
            checkedBranchesKept.emplace(record, std::move(branches));
    }
    return refusal;
}

// ---------------------------------------------------------------------------------------------------
// Trees
// ---------------------------------------------------------------------------------------------------

JSONValue Tree::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return TreeRecord().write(*this, allocator);
}

void Tree::writeSavedRecord(JsonTextWriter& out) const {
    TreeRecord().stream(*this, out);
}

namespace {

// The parts of a branch that its record leaves out and that cost the most to copy.
struct UnsavedBranchParts {
    std::vector<TreeLeaf> leaves;
    Path targetPath;
};

// Lends those parts out of every branch of a tree for as long as it lives, then gives them back as
// they were, also when copying fails half-way.
class UnsavedPartsLentOut {
  public:
    explicit UnsavedPartsLentOut(Tree& tree) : _tree(tree) {
        _parts.reserve(static_cast<std::size_t>(tree.treeBranches.size() + tree.rootBranches.size()));
        for (EntityVector<Branch>* branches : {&tree.treeBranches, &tree.rootBranches})
            for (Branch& branch : branches->entities())
                _parts.push_back({std::move(branch.leaves), std::move(branch.targetPath)});
    }
    ~UnsavedPartsLentOut() {
        std::size_t i = 0;
        for (EntityVector<Branch>* branches : {&_tree.treeBranches, &_tree.rootBranches}) {
            for (Branch& branch : branches->entities()) {
                branch.leaves = std::move(_parts[i].leaves);
                branch.targetPath = std::move(_parts[i].targetPath);
                ++i;
            }
        }
    }
    UnsavedPartsLentOut(const UnsavedPartsLentOut&) = delete;
    UnsavedPartsLentOut& operator=(const UnsavedPartsLentOut&) = delete;

  private:
    Tree& _tree;
    std::vector<UnsavedBranchParts> _parts;
};

} // namespace

Tree Tree::savedCopy(TreeGameState&) {
    std::optional<Tree> copy;
    {
        const UnsavedPartsLentOut lent(*this);
        copy.emplace(*this);
    }
    // The copy's paths keep their saved part: the key frames and the tolerance.
    for (auto [from, to] :
         {std::pair{&treeBranches, &copy->treeBranches}, {&rootBranches, &copy->rootBranches}}) {
        for (int i = 0; i < from->size(); ++i) {
            (*to)[i].targetPath.editKeyFrames() = (*from)[i].targetPath.getKeyFrames();
            (*to)[i].targetPath._tolerance = (*from)[i].targetPath._tolerance;
        }
    }
    return std::move(*copy);
}

namespace {
// How many TreeRecordsChecked live on this thread (a scratch count that every scope puts back).
thread_local int treeRecordsCheckedScopes = 0;
} // namespace

TreeRecordsChecked::TreeRecordsChecked() {
    ++treeRecordsCheckedScopes;
}
TreeRecordsChecked::~TreeRecordsChecked() {
    --treeRecordsCheckedScopes;
}

void Tree::setupFromJSON(const JSONValue& value, TreeGameState&) {
    // The world checks every tree record before it reads any (and says so); this guard keeps a record
    // that reaches a tree some other way from leaving half a tree behind.
    if (treeRecordsCheckedScopes > 0) {
        TreeRecord().read(value, *this);
        return;
    }
    if (const std::string error = CheckTreeRecordJSON(value); !error.empty()) {
        LOG_ERROR("Tree record not read: {:s}", error);
        return;
    }
    TreeRecord().read(value, *this);
}

} // namespace Process
