#pragma once
// The saved forms of a tree's branches. A branch container travels as
//
//     {"_entities": [{branch}, ...], "_indexToEntityId": [id, ...]}
//
// and a branch as an object of its saved members (its leaves, growth step and trailing length are
// not saved). A tree record from a file is outside input: CheckTreeRecordJSON looks at the whole
// record before anything of it is used, and a tree whose lists do not describe one tree is refused.
#include "base/JSONTypes.h"

#include <rapidjson/document.h>

#include <string>

namespace Process {

class Branch;
template <class T> class EntityVector;
template <class T> class RecordDescription;

// A branch's saved members; also the "branch" of a falling piece.
const RecordDescription<Branch>& BranchRecord();

JSONValue BranchToJSON(const Branch& branch, JSONAllocator& allocator);
// Reads the members present, then marks the per-segment light as unmeasured (BranchFromJSON never
// keeps a measured value: the next measurement fills it).
void BranchFromJSON(const JSONValue& value, Branch& branch);

JSONValue BranchContainerToJSON(const EntityVector<Branch>& branches, JSONAllocator& allocator);
// Replaces the container's content; the record must have passed CheckBranchContainerJSON.
void BranchContainerFromJSON(const JSONValue& value, EntityVector<Branch>& branches);

// Branch records of one container (a tree's branches, or its roots). What bounds it: every groundwater
// pocket a tree's network reaches lets each of its branches and roots reach 0.4 of the species' longest
// again, up to Tree::kMostGroundwaterPocketsCounted, and the counts rise about as the square of that
// factor. A spruce (the longest branches) at that many pockets stops rising by its tenth year at about
// 3,000 to 4,000 branches and 23,000 to 33,000 roots; this is four times the most. Far more is damage:
// a container this full that passes the checks of each record on its own is read aside and refused in
// about half a second (an optimised build, BM_BranchContainerCheckAtTheLimit).
inline constexpr rapidjson::SizeType kMostBranchRecords = 1u << 17;

// Empty when the container record describes a whole, consistent branch structure (a first record,
// every index list inside the container and in agreement, ids present, unique and usable, every path
// with at least two key frames and break indices on the path); else what is wrong.
std::string CheckBranchContainerJSON(const JSONValue& value);
// The same for a whole tree record: a tree species and both containers.
std::string CheckTreeRecordJSON(const JSONValue& value);
// Every tree record of a species container record (its "_entities"), each named by its position.
std::string CheckTreeContainerJSON(const JSONValue& value);

// While one lives on this thread, each branch container that CheckBranchContainerJSON passes is kept
// as the check read it, and BranchContainerFromJSON given the same record (the same value, unchanged
// meanwhile) takes the kept branches instead of reading them a second time.
class CheckedBranchesKept {
  public:
    CheckedBranchesKept();
    ~CheckedBranchesKept();
    CheckedBranchesKept(const CheckedBranchesKept&) = delete;
    CheckedBranchesKept& operator=(const CheckedBranchesKept&) = delete;
};

// While one lives on this thread, every tree record read has passed CheckTreeRecordJSON already (a
// world's check runs over all of its trees before any is read), so a tree reads its record without
// checking it a second time. Otherwise a tree checks its record before reading it.
class TreeRecordsChecked {
  public:
    TreeRecordsChecked();
    ~TreeRecordsChecked();
    TreeRecordsChecked(const TreeRecordsChecked&) = delete;
    TreeRecordsChecked& operator=(const TreeRecordsChecked&) = delete;
};

} // namespace Process
