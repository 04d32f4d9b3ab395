// The saved forms of trees and their branches, and the check that keeps a damaged tree record out.
#include "entities/trees/TreeJson.h"

#include "base/Log.h"
#include "TreeGameState.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeInvariants.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/PairJson.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace Process {

namespace {

JSONValue TypeName(EntityType type) {
    return JSONValue(rapidjson::StringRef(EntityTypeToString(type)));
}

template <class Int> JSONValue IntList(const std::vector<Int>& list, JSONAllocator& allocator) {
    JSONValue array(rapidjson::kArrayType);
    array.Reserve(static_cast<rapidjson::SizeType>(list.size()), allocator);
    for (const Int value : list)
        array.PushBack(JSONValue(value), allocator);
    return array;
}

void AddListIfAny(JSONValue& object, const char* key, const std::vector<int32_t>& list,
                  JSONAllocator& allocator) {
    if (!list.empty()) AddMember(object, key, IntList(list, allocator), allocator);
}

// Integer lists read element by element; an element of another kind keeps what the list held.
void ReadIntList(const JSONValue& object, const char* key, std::vector<int32_t>& list) {
    const JSONValue* array = FindArray(object, key);
    if (array == nullptr) return;
    list.resize(array->Size(), 0);
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i)
        if ((*array)[i].IsInt()) list[i] = (*array)[i].GetInt();
}

void ReadIdList(const JSONValue& object, const char* key, std::vector<uint64_t>& list) {
    const JSONValue* array = FindArray(object, key);
    if (array == nullptr) return;
    list.resize(array->Size(), 0);
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i)
        if ((*array)[i].IsUint64()) list[i] = (*array)[i].GetUint64();
}

JSONValue SegmentToJSON(const BranchSegmentData& segment, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddVec2Member(object, "smoothSunshine", segment.smoothSunshine, allocator);
    AddVec2Member(object, "sunshine", segment.sunshine, allocator);
    AddFloatMember(object, "burntAmount", segment.burntAmount, allocator);
    AddFloatMember(object, "eatenAmount", segment.eatenAmount, allocator);
    return object;
}

void SegmentFromJSON(const JSONValue& value, BranchSegmentData& segment) {
    ReadVec2(value, "smoothSunshine", segment.smoothSunshine);
    ReadVec2(value, "sunshine", segment.sunshine);
    ReadFloat(value, "burntAmount", segment.burntAmount);
    ReadFloat(value, "eatenAmount", segment.eatenAmount);
}

// ----- Checking a record from a file

std::string CheckIntList(const JSONValue& branch, const char* key) {
    const JSONValue* list = FindMember(branch, key);
    if (list == nullptr) return {};
    if (!list->IsArray()) return fmt::format("\"{}\" is not an array", key);
    for (const JSONValue& element : list->GetArray())
        if (!element.IsInt()) return fmt::format("\"{}\" holds something other than a whole number", key);
    return {};
}

std::string CheckBranchRecord(const JSONValue& branch) {
    if (!branch.IsObject()) return "it is not an object";
    for (const char* key : {"parentIndices", "childIndices", "ancestorIndices"})
        if (std::string error = CheckIntList(branch, key); !error.empty()) return error;
    for (const char* key : {"index", "breakIndex"}) {
        const JSONValue* number = FindMember(branch, key);
        if (number != nullptr && !number->IsInt()) return fmt::format("\"{}\" is not a whole number", key);
    }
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

} // namespace

// ---------------------------------------------------------------------------------------------------
// Branches
// ---------------------------------------------------------------------------------------------------

JSONValue BranchToJSON(const Branch& b, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    AddBoolMember(object, "autoBuildPath", b.autoBuildPath, allocator);
    AddBoolMember(object, "autoBuildBlocked", b.autoBuildBlocked, allocator);
    AddFloatMember(object, "lastBlockCheckT", b.lastBlockCheckT, allocator);
    AddBoolMember(object, "isRoot", b.isRoot, allocator);
    if (!b.seedIds.empty()) AddMember(object, "seedIds", IntList(b.seedIds, allocator), allocator);
    AddFloatMember(object, "lastChildBranchOffset", b.lastChildBranchOffset, allocator);
    AddFloatMember(object, "nextChildBranchOffset", b.nextChildBranchOffset, allocator);
    AddBoolMember(object, "lastChildWasFlipped", b.lastChildWasFlipped, allocator);
    AddFloatMember(object, "widthToLength", b.widthToLength, allocator);
    AddFloatMember(object, "length", b.length, allocator);
    AddFloatMember(object, "lengthBeforeBreaking", b.lengthBeforeBreaking, allocator);
    AddIntMember(object, "breakIndex", b.breakIndex, allocator);
    AddFloatMember(object, "parentOffset", b.parentOffset, allocator);
    AddListIfAny(object, "parentIndices", b.parentIndices, allocator);
    AddIntMember(object, "index", b.index, allocator);
    AddFloatMember(object, "rootNoiseProgress", b.rootNoiseProgress, allocator);
    AddIntMember(object, "aliveLeafCount", b.aliveLeafCount, allocator);
    AddIntMember(object, "totalChildBranchCount", b.totalChildBranchCount, allocator);
    AddIntMember(object, "totalBurntBranchCount", b.totalBurntBranchCount, allocator);
    AddBoolMember(object, "isImmuneToBreaking", b.isImmuneToBreaking, allocator);
    AddFloatMember(object, "lastNeighborCheckOffset", b.lastNeighborCheckOffset, allocator);
    if (!b.perSegmentData.empty()) {
        JSONValue segments(rapidjson::kArrayType);
        segments.Reserve(static_cast<rapidjson::SizeType>(b.perSegmentData.size()), allocator);
        for (const BranchSegmentData& segment : b.perSegmentData)
            segments.PushBack(SegmentToJSON(segment, allocator), allocator);
        AddMember(object, "perSegmentData", std::move(segments), allocator);
    }
    AddBoolMember(object, "hasBurnt", b.hasBurnt, allocator);
    AddBoolMember(object, "hasBeenEatenOn", b.hasBeenEatenOn, allocator);
    AddMember(object, "targetPath", b.targetPath.JSONRepresentation(allocator), allocator);
    AddListIfAny(object, "childIndices", b.childIndices, allocator);
    AddListIfAny(object, "ancestorIndices", b.ancestorIndices, allocator);
    return object;
}

void BranchFromJSON(const JSONValue& value, Branch& b) {
    ReadBool(value, "autoBuildPath", b.autoBuildPath);
    ReadBool(value, "autoBuildBlocked", b.autoBuildBlocked);
    ReadFloat(value, "lastBlockCheckT", b.lastBlockCheckT);
    ReadBool(value, "isRoot", b.isRoot);
    ReadIdList(value, "seedIds", b.seedIds);
    ReadFloat(value, "lastChildBranchOffset", b.lastChildBranchOffset);
    ReadFloat(value, "nextChildBranchOffset", b.nextChildBranchOffset);
    ReadBool(value, "lastChildWasFlipped", b.lastChildWasFlipped);
    ReadFloat(value, "widthToLength", b.widthToLength);
    ReadFloat(value, "length", b.length);
    ReadFloat(value, "lengthBeforeBreaking", b.lengthBeforeBreaking);
    ReadInt(value, "breakIndex", b.breakIndex);
    ReadFloat(value, "parentOffset", b.parentOffset);
    ReadIntList(value, "parentIndices", b.parentIndices);
    ReadInt(value, "index", b.index);
    ReadFloat(value, "rootNoiseProgress", b.rootNoiseProgress);
    ReadInt(value, "aliveLeafCount", b.aliveLeafCount);
    ReadInt(value, "totalChildBranchCount", b.totalChildBranchCount);
    ReadInt(value, "totalBurntBranchCount", b.totalBurntBranchCount);
    ReadBool(value, "isImmuneToBreaking", b.isImmuneToBreaking);
    ReadFloat(value, "lastNeighborCheckOffset", b.lastNeighborCheckOffset);
    if (const JSONValue* segments = FindArray(value, "perSegmentData")) {
        b.perSegmentData.resize(segments->Size());
        for (rapidjson::SizeType i = 0; i < segments->Size(); ++i)
            SegmentFromJSON((*segments)[i], b.perSegmentData[i]);
    }
    ReadBool(value, "hasBurnt", b.hasBurnt);
    ReadBool(value, "hasBeenEatenOn", b.hasBeenEatenOn);
    if (const JSONValue* path = FindMember(value, "targetPath"); path != nullptr && path->IsObject())
        b.targetPath.setupFromJSON(*path);
    ReadIntList(value, "childIndices", b.childIndices);
    ReadIntList(value, "ancestorIndices", b.ancestorIndices);
    b.resetPerSegmentData();
}

JSONValue BranchContainerToJSON(const EntityVector<Branch>& branches, JSONAllocator& allocator) {
    GAME_ASSERT(branches.pendingDeletionIds().empty());
    GAME_ASSERT(branches.pendingDeletionIndexSet().empty());
    GAME_ASSERT(branches.pendingInsertionCount() == 0);
    JSONValue object(rapidjson::kObjectType);
    JSONValue records(rapidjson::kArrayType);
    records.Reserve(static_cast<rapidjson::SizeType>(branches.size()), allocator);
    for (const Branch& branch : branches.entities())
        records.PushBack(BranchToJSON(branch, allocator), allocator);
    AddMember(object, "_entities", std::move(records), allocator);
    GAME_ASSERT(branches.indexToEntityIdMap().size() == static_cast<std::size_t>(branches.size()));
    JSONValue ids(rapidjson::kArrayType);
    ids.Reserve(static_cast<rapidjson::SizeType>(branches.size()), allocator);
    for (int i = 0; i < branches.size(); ++i)
        ids.PushBack(JSONValue(branches.idOfEntityAtIndex(i)), allocator);
    AddMember(object, "_indexToEntityId", std::move(ids), allocator);
    return object;
}

void BranchContainerFromJSON(const JSONValue& value, EntityVector<Branch>& branches) {
    const JSONValue* records = FindArray(value, "_entities");
    const JSONValue* idList = FindArray(value, "_indexToEntityId");
    const rapidjson::SizeType count = records != nullptr ? records->Size() : 0;
    std::vector<Branch> read(count);
    std::vector<uint64_t> ids(count, 0);
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        BranchFromJSON((*records)[i], read[i]);
        ids[i] = (*idList)[i].GetUint64();
    }
    branches.restore(std::move(read), ids);
}

std::string CheckBranchContainerJSON(const JSONValue& value) {
    if (!value.IsObject()) return "the container is not an object";
    const JSONValue* records = FindArray(value, "_entities");
    if (records == nullptr || records->Empty()) return "the container has no branches";
    const JSONValue* idList = FindArray(value, "_indexToEntityId");
    if (idList == nullptr || idList->Size() < records->Size())
        return "the container has fewer ids than branches";
    std::vector<uint64_t> seen;
    for (rapidjson::SizeType i = 0; i < records->Size(); ++i) {
        const JSONValue& id = (*idList)[i];
        if (!id.IsUint64() || id.GetUint64() == 0 || id.GetUint64() == std::numeric_limits<uint64_t>::max())
            return fmt::format("the id of branch {} is not usable", i);
        if (std::find(seen.begin(), seen.end(), id.GetUint64()) != seen.end())
            return fmt::format("the id of branch {} is repeated", i);
        seen.push_back(id.GetUint64());
        if (std::string error = CheckBranchRecord((*records)[i]); !error.empty())
            return fmt::format("branch {}: {}", i, error);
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
    return VerifyBranchContainer(aside, TreeCheck::Structure);
}

std::string CheckTreeRecordJSON(const JSONValue& value) {
    if (!value.IsObject()) return "the tree record is not an object";
    const JSONValue* species = FindMember(value, "treeEntityType");
    if (species == nullptr || !species->IsString() || !isTreeType(EntityTypeFromString(TextOf(*species))))
        return "it names no tree species";
    for (const char* key : {"treeBranches", "rootBranches"}) {
        const JSONValue* container = FindMember(value, key);
        if (container == nullptr) return fmt::format("it has no \"{}\"", key);
        if (std::string error = CheckBranchContainerJSON(*container); !error.empty())
            return fmt::format("\"{}\": {}", key, error);
    }
    return {};
}

std::string CheckTreeContainerJSON(const JSONValue& value) {
    const JSONValue* records = FindArray(value, "_entities");
    if (records == nullptr) return {};
    for (rapidjson::SizeType i = 0; i < records->Size(); ++i) {
        if (std::string error = CheckTreeRecordJSON((*records)[i]); !error.empty())
            return fmt::format("tree {}: {}", i, error);
    }
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Trees
// ---------------------------------------------------------------------------------------------------

JSONValue Tree::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue object = Entity::JSONRepresentation(allocator, state);
    AddUInt64Member(object, "treeId", treeId, allocator);
    AddMember(object, "treeEntityType", TypeName(treeEntityType), allocator);
    AddFloatMember(object, "health", health, allocator);
    AddBoolMember(object, "cutByBeaver", cutByBeaver, allocator);
    if (!treeBranches.empty())
        AddMember(object, "treeBranches", BranchContainerToJSON(treeBranches, allocator), allocator);
    if (!rootBranches.empty())
        AddMember(object, "rootBranches", BranchContainerToJSON(rootBranches, allocator), allocator);
    AddIntMember(object, "autoSeedsReleasedThisYear", autoSeedsReleasedThisYear, allocator);
    AddFloatMember(object, "age", age, allocator);
    AddFloatMember(object, "maxAge", maxAge, allocator);
    AddFloatMember(object, "maxAgeAtMaxLength", maxAgeAtMaxLength, allocator);
    AddBoolMember(object, "autoBuildPath", autoBuildPath, allocator);
    AddFloatMember(object, "nextNeighborCheckT", nextNeighborCheckT, allocator);
    AddFloatMember(object, "nextRecalculateBoundsT", nextRecalculateBoundsT, allocator);
    AddIntMember(object, "groundwaterCount", groundwaterCount, allocator);
    AddUInt64Member(object, "parentTreeId", parentTreeId, allocator);
    AddMember(object, "neighbors", NeighborListToJSON(neighbors, allocator), allocator);
    AddIntMember(object, "stumpInitialChildCount", stumpInitialChildCount, allocator);
    AddIntMember(object, "calcSunshineBranchIndex", calcSunshineBranchIndex, allocator);
    return object;
}

void Tree::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    // The world checks every tree record before it reads any; this guard keeps a record that reaches
    // a tree some other way from leaving half a tree behind.
    if (const std::string error = CheckTreeRecordJSON(value); !error.empty()) {
        LOG_ERROR("Tree record not read: {:s}", error);
        return;
    }
    Entity::setupFromJSON(value, state);
    ReadUInt64(value, "treeId", treeId);
    treeEntityType = EntityTypeFromString(TextOf(*FindMember(value, "treeEntityType")));
    ReadFloat(value, "health", health);
    ReadBool(value, "cutByBeaver", cutByBeaver);
    BranchContainerFromJSON(*FindMember(value, "treeBranches"), treeBranches);
    BranchContainerFromJSON(*FindMember(value, "rootBranches"), rootBranches);
    ReadInt(value, "autoSeedsReleasedThisYear", autoSeedsReleasedThisYear);
    ReadFloat(value, "age", age);
    ReadFloat(value, "maxAge", maxAge);
    ReadFloat(value, "maxAgeAtMaxLength", maxAgeAtMaxLength);
    ReadBool(value, "autoBuildPath", autoBuildPath);
    ReadFloat(value, "nextNeighborCheckT", nextNeighborCheckT);
    ReadFloat(value, "nextRecalculateBoundsT", nextRecalculateBoundsT);
    ReadInt(value, "groundwaterCount", groundwaterCount);
    ReadUInt64(value, "parentTreeId", parentTreeId);
    if (const JSONValue* links = FindMember(value, "neighbors")) NeighborListFromJSON(*links, neighbors);
    ReadInt(value, "stumpInitialChildCount", stumpInitialChildCount);
    ReadInt(value, "calcSunshineBranchIndex", calcSunshineBranchIndex);
    updateBucket = -1;
}

} // namespace Process
