/*
 * Turns a walk animator into a JSON object and back. Describe lists a walker's keys from its
 * traits, each tied to a member or to functions that write, read and check it, and
 * WalkAnimatorRecord keeps one such description per traits object. JSONRepresentation and
 * setupFromJSON go through it directly, while ReadWalkAnimatorRecord has the record checked, reads
 * it into a copy and tests that against the mesh before it replaces the animator. The Check
 * functions return the first problem as text.
 */
#include "animation/WalkAnimatorRecord.h"

#include "animation/WalkAnimator.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace Process {

namespace {

using IndexSet = std::unordered_set<int32_t>;

// ----- Joint-index sets: arrays of integers

// The keys of a hash set or map in rising order: a record is written the same whatever order the
// container happens to hold them in, so an animal saved, read back and saved again writes the same text.
template <class Container> std::vector<int32_t> SortedKeys(const Container& container) {
    std::vector<int32_t> keys;
    keys.reserve(container.size());
    for (const auto& entry : container) {
        // A set yields the integers themselves and a map yields pairs. The choice has to be made
        // at compile time, because entry.first would not compile for an integer.
        if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, int32_t>)
            keys.push_back(entry);
        else
            keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

JSONValue IndexSetToJSON(const IndexSet& set, JSONAllocator& allocator) {
    JSONValue array(rapidjson::kArrayType);
    array.Reserve(static_cast<rapidjson::SizeType>(set.size()), allocator);
    for (const int32_t i : SortedKeys(set))
        array.PushBack(JSONValue(i), allocator);
    return array;
}

// Adds the array's integers; the set keeps what it held.
void ReadIndexSet(const JSONValue& array, IndexSet& set) {
    if (!array.IsArray()) return;
    // The array's length is only an upper bound: repeated indices and elements that NumberAsInt
    // refuses add nothing. A set {3, 5} reading [5, 7] reserves room for 4 and ends as {3, 5, 7}.
    set.reserve(set.size() + array.Size());
    for (const JSONValue& element : array.GetArray()) {
        if (int32_t index = 0; NumberAsInt(element, index)) set.insert(index);
    }
}

std::string CheckIndexArray(const char* key, const JSONValue& array) {
    if (!array.IsArray()) return RecordKindError(key, "an array");
    for (const JSONValue& element : array.GetArray()) {
        // IsInt goes by how rapidjson stored the number, so 4 passes while 4.0 and 3000000000,
        // which does not fit 32 bits, are refused.
        if (!element.IsInt()) return RecordElementError(key, "a whole number");
    }
    return {};
}

// [index, value] pairs of the maps.
void PushPair(JSONValue& array, int32_t index, JSONValue&& value, JSONAllocator& allocator) {
    // PushBack takes its argument over and leaves it null, so the pair is filled completely before
    // it goes into the array.
    JSONValue pair(rapidjson::kArrayType);
    pair.PushBack(JSONValue(index), allocator);
    pair.PushBack(std::move(value), allocator);
    array.PushBack(std::move(pair), allocator);
}

// The order of the tests matters: Size and the element accesses are valid only on an array, and
// element[1] only once the length is known. [4, {}] passes, [4] and [4, 7] do not, and elements
// beyond the second are ignored.
bool IsPair(const JSONValue& element) {
    int32_t index = 0;
    return element.IsArray() && element.Size() >= 2 && NumberAsInt(element[0], index) &&
           element[1].IsObject();
}

// The index of a pair that IsPair accepted.
int32_t PairIndex(const JSONValue& pair) {
    int32_t index = 0;
    NumberAsInt(pair[0], index);
    return index;
}

// Tests the shape of each pair before handing its second element to checkValue, which may
// therefore assume an object. An empty array passes.
std::string CheckPairs(const char* key, const JSONValue& array,
                       std::string (*checkValue)(const char*, const JSONValue&)) {
    if (!array.IsArray()) return RecordKindError(key, "an array");
    for (const JSONValue& element : array.GetArray()) {
        if (!IsPair(element)) return RecordElementError(key, "an [index, object] pair");
        if (std::string error = checkValue(key, element[1]); !error.empty()) return error;
    }
    return {};
}

// ----- Leg movements: [ankle, {"t", "endPos", "startPos"}]

JSONValue LegMovementsToJSON(const WalkAnimator& a, JSONAllocator& allocator) {
    JSONValue array(rapidjson::kArrayType);
    array.Reserve(static_cast<rapidjson::SizeType>(a._legMovements.size()), allocator);
    for (const int32_t ankle : SortedKeys(a._legMovements)) {
        const LegMovement& m = a._legMovements.at(ankle);
        JSONValue movement(rapidjson::kObjectType);
        AddFloatMember(movement, "t", m.t, allocator);
        AddVec2Member(movement, "endPos", m.endPos, allocator);
        AddVec2Member(movement, "startPos", m.startPos, allocator);
        PushPair(array, ankle, std::move(movement), allocator);
    }
    return array;
}

// An entry the array names is updated member by member (a new one starts at zero); the others stay.
void ReadLegMovements(const JSONValue& array, WalkAnimator& a) {
    if (!array.IsArray()) return;
    a._legMovements.reserve(a._legMovements.size() + array.Size());
    for (const JSONValue& element : array.GetArray()) {
        if (!IsPair(element)) continue;
        // With entries for ankles 4 and 9, an array naming only 4 leaves 9 alone. If it names 4
        // twice, both elements go to the same entry, in order.
        LegMovement& m = a._legMovements[PairIndex(element)];
        const JSONValue& movement = element[1];
        ReadFloat(movement, "t", m.t);
        ReadVec2(movement, "endPos", m.endPos);
        ReadVec2(movement, "startPos", m.startPos);
    }
}

// Only members that are present are tested, so a movement may leave out any of the three and an
// empty object passes.
std::string CheckLegMovement(const char* key, const JSONValue& movement) {
    if (const JSONValue* t = FindMember(movement, "t"); t && !IsFiniteFloatValue(*t))
        return RecordElementError(key, "a step with a number \"t\"");
    for (const char* position : {"endPos", "startPos"}) {
        const JSONValue* v = FindMember(movement, position);
        if (v && !RecordValue<vec2>::usable(*v))
            return RecordElementError(key, "a step with [x, y] positions");
    }
    return {};
}

// ----- Hoof lists: [ankle, {"s": [joints]}], {} for an empty list

JSONValue AnkleDescendantsToJSON(const WalkAnimator& a, JSONAllocator& allocator) {
    JSONValue array(rapidjson::kArrayType);
    array.Reserve(static_cast<rapidjson::SizeType>(a._ankleDescendantJoints.size()), allocator);
    for (const int32_t ankle : SortedKeys(a._ankleDescendantJoints)) {
        const IndexSet& set = a._ankleDescendantJoints.at(ankle);
        JSONValue joints(rapidjson::kObjectType);
        // An ankle without descendants still gets its pair. Ankle 6 with joints {8, 7} becomes [6,
        // {"s": [7, 8]}], and with none it becomes [6, {}].
        if (!set.empty()) AddMember(joints, "s", IndexSetToJSON(set, allocator), allocator);
        PushPair(array, ankle, std::move(joints), allocator);
    }
    return array;
}

void ReadAnkleDescendants(const JSONValue& array, WalkAnimator& a) {
    if (!array.IsArray()) return;
    a._ankleDescendantJoints.reserve(a._ankleDescendantJoints.size() + array.Size());
    for (const JSONValue& element : array.GetArray()) {
        if (!IsPair(element)) continue;
        // The entry is made before "s" is looked up, so [6, {}] brings ankle 6 back with an empty
        // set. Joints are added to those the entry already held, not put in their place.
        IndexSet& set = a._ankleDescendantJoints[PairIndex(element)];
        if (const JSONValue* s = FindMember(element[1], "s")) ReadIndexSet(*s, set);
    }
}

std::string CheckJointSet(const char* key, const JSONValue& joints) {
    const JSONValue* s = FindMember(joints, "s");
    return s ? CheckIndexArray(key, *s) : std::string();
}

// ----- Actions by name

std::string CheckActionName(const char* key, const JSONValue& j) {
    return j.IsString() ? std::string() : RecordKindError(key, "an action name");
}

JSONValue PreviousActionToJSON(const WalkAnimator& a, JSONAllocator&) {
    // StringRef points at the name's characters without copying them, which is why the allocator
    // goes unused and why the name has to outlive the JSON value.
    return JSONValue(rapidjson::StringRef(a.actionName(a._prevAction)));
}

void ReadPreviousAction(const JSONValue& j, WalkAnimator& a) {
    if (j.IsString()) a._prevAction = a.actionFromName(std::string_view(j.GetString(), j.GetStringLength()));
}

// ----- The kept crouch pose: joint records {"name", "position", "parentI"}

JSONValue CrouchPoseToJSON(const WalkAnimator& a, JSONAllocator& allocator) {
    JSONValue array(rapidjson::kArrayType);
    array.Reserve(static_cast<rapidjson::SizeType>(a._crouchAnimationStartPose.size()), allocator);
    for (const Joint& joint : a._crouchAnimationStartPose) {
        JSONValue record(rapidjson::kObjectType);
        // Given an allocator, the constructor copies the text, so the JSON does not depend on the
        // joint's own string, which can change or go away first.
        AddMember(record, "name", JSONValue(joint.name.c_str(), allocator), allocator);
        AddVec2Member(record, "position", joint.position, allocator);
        AddMember(record, "parentI", JSONValue(joint.parentI), allocator);
        array.PushBack(std::move(record), allocator);
    }
    return array;
}

// The list takes the array's length (new joints start as roots at (0, 0)); each record sets what it names.
void ReadCrouchPose(const JSONValue& array, WalkAnimator& a) {
    if (!array.IsArray()) return;
    a._crouchAnimationStartPose.resize(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const JSONValue& record = array[i];
        // A skipped record still uses up its index, so element i of the array always belongs to
        // joint i of the pose.
        if (!record.IsObject()) continue;
        Joint& joint = a._crouchAnimationStartPose[i];
        if (const JSONValue* name = FindMember(record, "name"); name && name->IsString())
            joint.name.assign(name->GetString(), name->GetStringLength());
        ReadVec2(record, "position", joint.position);
        if (const JSONValue* parent = FindMember(record, "parentI")) NumberAsInt(*parent, joint.parentI);
    }
}

std::string CheckCrouchPose(const char* key, const JSONValue& array) {
    if (!array.IsArray()) return RecordKindError(key, "an array");
    for (const JSONValue& record : array.GetArray()) {
        if (!record.IsObject()) return RecordElementError(key, "a joint record");
        const JSONValue* name = FindMember(record, "name");
        const JSONValue* position = FindMember(record, "position");
        const JSONValue* parent = FindMember(record, "parentI");
        int32_t index = 0;
        // A missing member passes, while one of the wrong kind refuses the whole list. Only
        // NumberAsInt's verdict is wanted here, not the number.
        if ((name && !name->IsString()) || (position && !RecordValue<vec2>::usable(*position)) ||
            (parent && !NumberAsInt(*parent, index)))
            return RecordElementError(key, "a joint with a text name, an [x, y] position and a whole parent index");
    }
    return {};
}

// ----- The description

// Every walker's record has one shape: the keys its traits give it, in this order. The deer, the reindeer
// and the lynx write the water's surface first, the newt its tail after whether its jump has landed, and
// the bear its back target in the place of the nose target.
RecordDescription<WalkAnimator> Describe(const WalkTraits& traits) {
    using A = WalkAnimator;
    // The description holds keys and pointers to members, not values, so one serves every animator
    // with the same traits. Moving a call below moves its key in the saved text.
    RecordDescription<A> r;
    if (traits.waterSurfaceFirstInRecord) r.value("waterSurfaceY", &A::waterSurfaceY);
    r.value("stepLength", &A::stepLength)
        .value("stepDuration", &A::stepDuration)
        .value("stepHeight", &A::stepHeight)
        .value("forwardsEdge", &A::forwardsEdge)
        .value("backwardsEdge", &A::backwardsEdge)
        .value("speed", &A::speed)
        .value("loopWalk", &A::loopWalk)
        .value("allowBackwardsLegMomement", &A::allowBackwardsLegMomement);
    if (traits.climbs) r.value("isInTree", &A::isInTree);
    // This test is the opposite of the one at the top, so the key is entered exactly once, either
    // before stepLength or here.
    if (!traits.waterSurfaceFirstInRecord) r.value("waterSurfaceY", &A::waterSurfaceY);
    if (traits.keepsFastSwim) r.value("canSwimFast", &A::canSwimFast);
    if (traits.digs) r.value("digY", &A::digY);
    if (traits.climbs)
        r.value("pathForward", &A::pathForward)
            .value("pathUp", &A::pathUp)
            .value("timeToForcePoseReset", &A::timeToForcePoseReset);
    r.value("_rootJointI", &A::_rootJointI).value("_headJointI", &A::_headJointI).value("_neckJointI", &A::_neckJointI);
    // An ear key needs both flags, so a walker has keys for ear and nose, for the nose alone or
    // for neither. ReadWalkAnimatorRecord fills the joints without a key from the head joint.
    if (traits.earAndNose && traits.hasEar) r.value("_earJointI", &A::_earJointI);
    if (traits.earAndNose) r.value("_noseJointI", &A::_noseJointI);
    r.value("_bodyCenterJointI", &A::_bodyCenterJointI);
    if (traits.rubsBack) r.value("_bodyBackJointI", &A::_bodyBackJointI);
    // The two arrays run in parallel with traits.tailJoints, which may therefore have at most four
    // entries. The wolf's {true, true, false, true} with its own second key gives _tailBaseJointI,
    // _tailMidJointI and _tailTipJointI.
    const char* const tailKeys[] = {"_tailBaseJointI", traits.tailMid1Key, "_tailMid2JointI", "_tailTipJointI"};
    int32_t A::*const tailMembers[] = {&A::_tailBaseJointI, &A::_tailMid1JointI, &A::_tailMid2JointI,
                                       &A::_tailTipJointI};
    // A lambda, because the same keys can go in at two places; the tests of tailAfterBody at those
    // places are opposites, so it runs once.
    auto tail = [&] {
        for (size_t k = 0; k < traits.tailJoints.size(); ++k) {
            if (traits.tailJoints[k]) r.value(tailKeys[k], tailMembers[k]);
        }
    };
    if (!traits.tailAfterBody) tail();
    // rubsBack changes only the key, and the member behind it stays the same. The target position
    // and the two target path offsets further down follow the same pattern.
    r.value("_lowPassedBodyRotation", &A::_lowPassedBodyRotation)
        .value(traits.rubsBack ? "_headToBackTargetRotation" : "_headToNoseTargetRotation",
               &A::_headToNoseTargetRotation);
    if (traits.keepsCrouchPose)
        r.custom("_crouchAnimationStartPose", CrouchPoseToJSON, ReadCrouchPose, CheckCrouchPose, kOmitWhenEmpty,
                 [](const A& a) { return a._crouchAnimationStartPose.empty(); });
    if (traits.keepsJumpLanded) r.value("_jumpHasLanded", &A::_jumpHasLanded);
    if (traits.tailAfterBody) tail();
    if (traits.climbs) r.value("_footAnimationT", &A::_footAnimationT);
    if (traits.keepsPreviousAction) r.custom("_prevAction", PreviousActionToJSON, ReadPreviousAction, CheckActionName);
    // The action is saved under its name and not its number, so the text does not depend on how an
    // enum is numbered. For the boar, action 3 stands beside "Eating" in the table of names.
    r.custom(
         "_action",
         [](const A& a, JSONAllocator&) { return JSONValue(rapidjson::StringRef(a.actionName(a._action))); },
         [](const JSONValue& j, A& a) {
             if (j.IsString())
                 a._action = a.actionFromName(std::string_view(j.GetString(), j.GetStringLength()));
         },
         CheckActionName)
        .value("_lowPassedSpeed", &A::_lowPassedSpeed)
        .value("_bobFactor", &A::_bobFactor)
        .custom(
            "_legMovements", LegMovementsToJSON, ReadLegMovements,
            [](const char* key, const JSONValue& j) { return CheckPairs(key, j, CheckLegMovement); },
            kOmitWhenEmpty, [](const A& a) { return a._legMovements.empty(); })
        .list("_ankleJointIndices", &A::_ankleJointIndices, kOmitWhenEmpty)
        .custom(
            "_kneeDescendantJointIndices",
            [](const A& a, JSONAllocator& allocator) {
                return IndexSetToJSON(a._kneeDescendantJointIndices, allocator);
            },
            [](const JSONValue& j, A& a) { ReadIndexSet(j, a._kneeDescendantJointIndices); }, CheckIndexArray,
            kOmitWhenEmpty, [](const A& a) { return a._kneeDescendantJointIndices.empty(); });
    if (traits.rubsBack)
        r.custom(
            "_backKneeDescendantJointIndices",
            [](const A& a, JSONAllocator& allocator) {
                return IndexSetToJSON(a._backKneeDescendantJointIndices, allocator);
            },
            [](const JSONValue& j, A& a) { ReadIndexSet(j, a._backKneeDescendantJointIndices); },
            CheckIndexArray, kOmitWhenEmpty,
            [](const A& a) { return a._backKneeDescendantJointIndices.empty(); });
    r.custom(
         "_ankleDescendantJoints", AnkleDescendantsToJSON, ReadAnkleDescendants,
         [](const char* key, const JSONValue& j) { return CheckPairs(key, j, CheckJointSet); },
         kOmitWhenEmpty, [](const A& a) { return a._ankleDescendantJoints.empty(); })
        .value(traits.rubsBack ? "_backTargetPosition" : "_noseTargetPosition", &A::_noseTargetPosition)
        .value(traits.rubsBack ? "_targetBackPathOffset" : "_targetNosePathOffset", &A::_targetNosePathOffset)
        .value(traits.rubsBack ? "_startBackPathOffset" : "_startNosePathOffset", &A::_startNosePathOffset)
        .value("_actionT", &A::_actionT)
        .value("_pathOffset", &A::_pathOffset);
    if (traits.keepsCrouchPose)
        r.value("_bodyCenterInitialPos", &A::_bodyCenterInitialPos)
            .value("_bodyCenterCrouchPos", &A::_bodyCenterCrouchPos);
    return r;
}

} // namespace

// The map is keyed by the address of the traits, not by their content, so equal traits in two
// objects get two descriptions. The returned reference stays good until the reset clears the map.
const RecordDescription<WalkAnimator>& WalkAnimatorRecord(const WalkTraits& traits) {
    // Traits are program constants, so their descriptions live as long as the program.
    static std::mutex mutex;
    static std::map<const WalkTraits*, std::unique_ptr<RecordDescription<WalkAnimator>>> descriptions;
    // A test's own traits may stand where another test's stood.
    WILDMERE_PROCESS_RESET("the walk records' descriptions", [] {
        const std::lock_guard<std::mutex> lock(mutex);
        descriptions.clear();
    });
    // Held over both the lookup and the build, so two threads asking for new traits at once end up
    // with one description.
    const std::lock_guard<std::mutex> lock(mutex);
    auto& description = descriptions[&traits];
    if (!description) description = std::make_unique<RecordDescription<WalkAnimator>>(Describe(traits));
    return *description;
}

JSONValue WalkAnimator::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return WalkAnimatorRecord(traits()).write(*this, allocator);
}

// Reads straight into this animator; the check of the record and the test against the mesh belong
// to ReadWalkAnimatorRecord. For a value that is not an object, only forgetMovedSubtrees runs.
void WalkAnimator::setupFromJSON(const JSONValue& value, TreeGameState&) {
    forgetMovedSubtrees();
    if (value.IsObject()) WalkAnimatorRecord(traits()).read(value, *this);
}

std::string ReadWalkAnimatorRecord(WalkAnimator& animator, const JSONValue& record, Mesh& mesh,
                                   const Path& ground, float pathOffset) {
    const RecordDescription<WalkAnimator>& description = WalkAnimatorRecord(animator.traits());
    std::string problem = description.check(record);
    if (problem.empty()) {
        // Reading goes into a copy, so a failed mesh check leaves no half-loaded state behind, and
        // members without a key in the description start with the animator's present values.
        WalkAnimator loaded = animator;
        description.read(record, loaded);
        // Joints that have no key take the head joint, which must have been read by now, and
        // checkAgainstMesh then sees the final indices. With earAndNose set and hasEar not, the
        // next line replaces only the ear.
        if (!loaded.traits().earAndNose) loaded._earJointI = loaded._noseJointI = loaded._headJointI;
        if (!loaded.traits().hasEar) loaded._earJointI = loaded._headJointI;
        problem = loaded.checkAgainstMesh(mesh);
        if (problem.empty()) {
            animator = std::move(loaded);
            return {};
        }
    }
    LOG_ERROR("Dropped the saved walk animator of a {}: {}; it starts afresh", animator.traits().name,
              problem);
    animator = WalkAnimator(animator.traits());
    animator.setup(mesh, ground, pathOffset);
    return problem;
}

} // namespace Process
