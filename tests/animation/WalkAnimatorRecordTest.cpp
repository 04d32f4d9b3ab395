// The saved record "animator": the deer family's exact round trips mid-stride, every walker's key order
// with its own keys in their places, a record in the order of earlier saves, the reading rules, and a
// loaded record that does not fit its mesh.
#include "animation/WalkAnimatorRecord.h"

#include "TreeGameState.h"
#include "animation/BearWalkAnimator.h"
#include "animation/BeaverWalkAnimator.h"
#include "animation/FoxWalkAnimator.h"
#include "animation/HedgehogWalkAnimator.h"
#include "animation/LynxWalkAnimator.h"
#include "animation/MustelidWalkAnimators.h"
#include "animation/SalamanderWalkAnimator.h"
#include "animation/WalkHarness.h"
#include "animation/WildBoarWalkAnimator.h"
#include "animation/WolfWalkAnimator.h"
#include "animation/WolverineWalkAnimator.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <type_traits>
#include <vector>

namespace Process {
namespace {

using Testing::ExpectSameAnimator;
using Testing::FlatGround;
using Testing::Walker;

// Through text, as a save file carries it.
std::string ToText(const JSONValue& value) {
    // The writer emits compact JSON without spaces, so a test can compare the result with a
    // literal such as [[7,{}]].
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// RapidJSON keeps members in the order they were added, so comparing this list checks the order of
// the keys as well as their presence. The value must be an object.
std::vector<std::string> Keys(const JSONValue& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.GetObject())
        keys.emplace_back(member.name.GetString());
    return keys;
}

// What the deer family writes after its tuning and water keys. There are no tail joints among
// them; RecordKeysOf below builds the lists of the other walkers.
const std::vector<std::string> kMiddleKeys = {"_rootJointI",
                                              "_headJointI",
                                              "_neckJointI",
                                              "_earJointI",
                                              "_noseJointI",
                                              "_bodyCenterJointI",
                                              "_lowPassedBodyRotation",
                                              "_headToNoseTargetRotation",
                                              "_action",
                                              "_lowPassedSpeed",
                                              "_bobFactor",
                                              "_legMovements",
                                              "_ankleJointIndices",
                                              "_kneeDescendantJointIndices",
                                              "_ankleDescendantJoints",
                                              "_noseTargetPosition",
                                              "_targetNosePathOffset",
                                              "_startNosePathOffset",
                                              "_actionT",
                                              "_pathOffset"};
// Shared with RecordKeysOf. The spellings are those of the saved record and have to match it
// letter for letter, the last one included.
const std::vector<std::string> kTuningKeys = {
    "stepLength",    "stepDuration", "stepHeight", "forwardsEdge",
    "backwardsEdge", "speed",        "loopWalk",   "allowBackwardsLegMomement"};

TEST(WalkAnimatorRecord, DeerFamilyRoundTripsMidStrideInKeyOrder) {
    struct Case {
        const char* mesh;
        const WalkTraits& (*traits)();
        float scale;
        // Deer and reindeer write waterSurfaceY ahead of the tuning keys, the moose after them.
        bool waterFirst;
    };
    const Case cases[] = {{"deer", DeerWalkTraits, 0.55f, true},
                          {"reindeer", ReindeerWalkTraits, 0.4f, true},
                          {"moose", MooseWalkTraits, 0.62f, false}};
    const Path ground = Testing::SlopedGround(25.0f);
    TreeGameState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        Walker w(c.mesh, c.traits(), ground, 700.0f, c.scale);
        WalkAnimator& a = w.animator;
        w.startWalking(170.0f);
        w.steps(25);
        // Giving the nose a target puts the walker into MoveToNoseTarget, so the record is taken
        // with an action other than Idle.
        a.moveNoseToTarget(w.mesh, ground, w.joint(a._noseJointI) + vec2(90.0f, 40.0f));
        // This and loopWalk are set away from what a fresh deer animator holds, FLT_MAX and false,
        // so a reader that skipped either key would show up in the comparison.
        a.waterSurfaceY = 123.456f;
        a.loopWalk = true;
        // An empty container leaves its key out of the record, so the expected key list holds only
        // while a leg is in the middle of a step.
        ASSERT_FALSE(a._legMovements.empty());

        // Owns the allocator that the record's values live in, so it has to outlive the record.
        rapidjson::Document document;
        const JSONValue record = a.JSONRepresentation(document.GetAllocator(), state);
        std::vector<std::string> expected;
        if (c.waterFirst) expected.push_back("waterSurfaceY");
        expected.insert(expected.end(), kTuningKeys.begin(), kTuningKeys.end());
        if (!c.waterFirst) expected.push_back("waterSurfaceY");
        expected.insert(expected.end(), kMiddleKeys.begin(), kMiddleKeys.end());
        EXPECT_EQ(Keys(record), expected);
        EXPECT_STREQ(record["_action"].GetString(), "MoveToNoseTarget");

        rapidjson::Document parsed;
        parsed.Parse(ToText(record).c_str());
        ASSERT_FALSE(parsed.HasParseError());
        // Not set up on the mesh: its joint indices can come only from the record.
        DeerFamilyWalkAnimator loaded(c.traits());
        loaded.setupFromJSON(parsed, state);
        ExpectSameAnimator(loaded, a);
        // Reading the same record again, this time with the check against the mesh, must find no
        // problem and leave the walker as it was. The offset of 0 is only the one for a fresh
        // start and must not be taken over.
        EXPECT_EQ(ReadWalkAnimatorRecord(loaded, parsed, w.mesh, ground, 0.0f), "");
        ExpectSameAnimator(loaded, a);
    }
}

TEST(WalkAnimatorRecord, ReadingRules) {
    TreeGameState state;
    // The assertion in this lambda returns from the lambda alone. Text that does not parse leaves
    // the animator unread, and the test is marked as failed but runs on.
    auto read = [&](const char* text, WalkAnimator& into) {
        rapidjson::Document document;
        document.Parse(text);
        ASSERT_FALSE(document.HasParseError()) << text;
        into.setupFromJSON(document, state);
    };
    {
        // Empty containers leave their keys out; an empty hoof list is written as {}.
        DeerWalkAnimator a;
        // The subscript alone creates an entry for 7 with an empty set, which is the case written
        // as {}.
        a._ankleDescendantJoints[7];
        // A number with no action name is written as "Unknown", and reading that name gives Idle.
        a._action = 17;
        rapidjson::Document document;
        const JSONValue record = a.JSONRepresentation(document.GetAllocator(), state);
        EXPECT_FALSE(record.HasMember("_legMovements"));
        EXPECT_FALSE(record.HasMember("_ankleJointIndices"));
        EXPECT_FALSE(record.HasMember("_kneeDescendantJointIndices"));
        EXPECT_EQ(ToText(record["_ankleDescendantJoints"]), "[[7,{}]]");
        EXPECT_STREQ(record["_action"].GetString(), "Unknown");
        DeerWalkAnimator b;
        b.setupFromJSON(record, state);
        EXPECT_EQ(b._ankleDescendantJoints.at(7).size(), 0u);
        EXPECT_EQ(b.action(), DeerAction::Idle);
        EXPECT_TRUE(b._legMovements.empty());
    }
    {
        // Filled beforehand so that the read shows which members are replaced and which are merged
        // with what was there.
        DeerWalkAnimator a;
        a._ankleJointIndices = {1, 2, 3, 4};
        a._legMovements[9] = LegMovement{0.5f, vec2(1, 2), vec2(3, 4)};
        a._kneeDescendantJointIndices = {40};
        a._ankleDescendantJoints[40] = {41};
        // The integer 2 is accepted for a float, but 1 is not accepted for a bool, so loopWalk
        // stays false. "RubbingBack" is no action of the deer and ends as Idle.
        read(R"({"speed": 2, "loopWalk": 1, "_action": "RubbingBack", "_ankleJointIndices": [5, 6, 7],
                 "_legMovements": [[3, {"t": 0.25, "endPos": [5, 6]}], [3, {"endPos": [7, 8]}], [9, {"t": 0.75}]],
                 "_kneeDescendantJointIndices": [1], "_ankleDescendantJoints": [[40, {"s": [42]}], [2, {}]]})",
             a);
        EXPECT_EQ(a.speed, 2.0f);
        EXPECT_FALSE(a.loopWalk);
        EXPECT_EQ(a.action(), DeerAction::Idle);
        // The ankle list is replaced as a whole: four old entries give way to three new ones.
        EXPECT_EQ(a._ankleJointIndices, (std::vector<int32_t>{5, 6, 7}));
        // Key 3 comes twice in the record and both entries are applied to one movement: the first
        // gives t = 0.25 and endPos (5, 6), the second changes only endPos to (7, 8).
        EXPECT_EQ(a._legMovements.at(3), (LegMovement{0.25f, vec2(7, 8), vec2(0, 0)}));
        // Key 9 was there before the read; only its t goes from 0.5 to 0.75, and its two points
        // stay.
        EXPECT_EQ(a._legMovements.at(9), (LegMovement{0.75f, vec2(1, 2), vec2(3, 4)}));
        // The joint sets are merged, unlike the ankle list: 40 was there and 1 is added. The hoof
        // set under 40 grows from {41} to {41, 42} in the same way.
        EXPECT_EQ(a._kneeDescendantJointIndices, (std::unordered_set<int32_t>{1, 40}));
        EXPECT_EQ(a._ankleDescendantJoints.at(40), (std::unordered_set<int32_t>{41, 42}));
        EXPECT_TRUE(a._ankleDescendantJoints.at(2).empty());
        // Members the record does not name keep their values.
        EXPECT_EQ(a.stepLength, DeerWalkTraits().stepLength);
        EXPECT_EQ(a.waterSurfaceY, FLT_MAX);
        // A second read into the same animator, now with a real bool and an action the deer has,
        // shows that both keys do take effect when their values fit.
        read(R"({"loopWalk": true, "_action": "Eating"})", a);
        EXPECT_TRUE(a.loopWalk);
        EXPECT_EQ(a.action(), DeerAction::Eating);
    }
}

// A record that does not fit the animal's mesh is dropped, and the animal walks on with a fresh
// animator instead of writing outside its pose.
TEST(WalkAnimatorRecord, ARecordThatDoesNotFitItsMeshIsReplacedByAFreshAnimator) {
    const Path ground = FlatGround();
    TreeGameState state;
    Walker saved("deer", DeerWalkTraits(), ground, 900.0f, 0.55f);
    saved.startWalking(160.0f);
    saved.steps(20);
    // A real joint of the mesh but not the tip of a leg, so a check of the index range alone would
    // let it through.
    const int32_t toe = saved.mesh.jointIndex("Front Left Toe");
    // The first index past the end, the smallest one that is too large.
    const int32_t count = static_cast<int32_t>(saved.mesh.joints.size());
    struct Case {
        const char* what;
        std::string key;
        // JSON text put in place of the saved value of the key. The problem below is a part of the
        // message that must come back, not the whole of it.
        std::string value;
        const char* problem;
    };
    // Each row spoils one member of an otherwise good record. The rows cover indices outside the
    // mesh on either side, indices inside it that name the wrong joint, a wrong number of ankles,
    // and values of the wrong JSON type.
    const Case cases[] = {
        {"ankle out of range", "_ankleJointIndices", "[13, 17, 21, 999]", "ankle 999"},
        {"ankle that is no leg tip", "_ankleJointIndices", "[13, 17, 21, " + std::to_string(toe) + "]",
         "not the tip"},
        {"three ankles", "_ankleJointIndices", "[13, 17, 21]", "3 ankles"},
        {"neck below zero", "_neckJointI", "-5", "_neckJointI"},
        {"root past the end", "_rootJointI", std::to_string(count), "_rootJointI"},
        {"lower-leg joint out of range", "_kneeDescendantJointIndices", "[1000]", "lower-leg joint 1000"},
        {"hoof out of range", "_ankleDescendantJoints", "[[13, {\"s\": [-2]}]]", "hoof joint -2"},
        {"step of a joint that is no leg tip", "_legMovements", "[[4, {\"t\": 0.1}]]", "not the tip"},
        {"index of the wrong kind", "_headJointI", "\"4\"", "_headJointI"},
        {"action given as a number", "_action", "3", "_action"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rapidjson::Document document;
        // The record is built with the document's allocator but is a value of its own; copying it
        // makes it the document's root, so that its members can be exchanged below.
        document.CopyFrom(saved.animator.JSONRepresentation(document.GetAllocator(), state),
                          document.GetAllocator());
        rapidjson::Document value;
        value.Parse(c.value.c_str());
        ASSERT_FALSE(value.HasParseError());
        // AddMember does not look for an existing key. Without the removal the object would hold
        // the key twice, and a lookup would still find the good value first.
        document.RemoveMember(c.key.c_str());
        document.AddMember(rapidjson::Value(c.key.c_str(), document.GetAllocator()),
                           rapidjson::Value(value, document.GetAllocator()), document.GetAllocator());

        Walker loaded("deer", DeerWalkTraits(), ground, 0.0f, 0.55f);
        // The new mesh takes over the pose in which the saved deer was caught, so the fresh
        // animator has to start from a mesh in mid-stride.
        loaded.mesh.pose = saved.mesh.pose;
        // Left without a set-up on purpose: when the record is refused, the call below has to make
        // this animator ready for the mesh by itself.
        DeerWalkAnimator fresh;
        // 640 is where the animal is to stand if the record is dropped. It differs from the 900 at
        // which the saved walker started, so an offset kept from the record would be noticed.
        const std::string problem = ReadWalkAnimatorRecord(fresh, document, loaded.mesh, ground, 640.0f);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // The problem is reported through the return value only; the animator's own error stays
        // empty because its new set-up succeeded.
        EXPECT_EQ(fresh.error, "");
        EXPECT_EQ(fresh._pathOffset, 640.0f);
        EXPECT_EQ(fresh.checkAgainstMesh(loaded.mesh), "");
        fresh.speed = 160.0f;
        fresh.startMoving();
        for (int i = 0; i < 30; ++i)
            fresh.update(loaded.mesh, ground, 1.0f / 60.0f);
        // Half a second at 160 units per second is at most 80 units, from 640 to 720. Asking for
        // more than 700 leaves 20 units of room and still proves that it walks.
        EXPECT_GT(fresh._pathOffset, 700.0f);
    }
}

} // namespace
} // namespace Process

namespace Process {
namespace {

// The record's keys for a walker of the kind whose containers all hold something, as the save record
// lists them: the shared keys in their order, each kind's own in their places.
std::vector<std::string> RecordKeysOf(const std::string& kind) {
    // Compares with the kind names used in the test's table. A misspelt kind matches nothing here
    // and silently gets only the keys common to the rest.
    auto is = [&](std::initializer_list<const char*> kinds) {
        for (const char* k : kinds)
            if (kind == k) return true;
        return false;
    };
    const bool bear = kind == "Bear";
    std::vector<std::string> keys;
    const bool waterFirst = is({"Deer", "Reindeer", "Lynx"});
    if (waterFirst) keys.push_back("waterSurfaceY");
    keys.insert(keys.end(), kTuningKeys.begin(), kTuningKeys.end());
    // Keys are pushed in the order they are saved, so the place of each line matters. For the
    // marten this part gives the tuning keys, isInTree, waterSurfaceY, then pathForward, pathUp
    // and timeToForcePoseReset.
    if (kind == "Marten") keys.push_back("isInTree");
    if (!waterFirst) keys.push_back("waterSurfaceY");
    if (kind == "Salamander") keys.push_back("canSwimFast");
    if (is({"Badger", "Hedgehog", "Salamander"})) keys.push_back("digY");
    if (kind == "Marten") keys.insert(keys.end(), {"pathForward", "pathUp", "timeToForcePoseReset"});
    keys.insert(keys.end(), {"_rootJointI", "_headJointI", "_neckJointI"});
    // The wolverine has a nose joint but no ear joint; beaver, badger, hedgehog, marten and
    // salamander have neither.
    if (is({"Bear", "Deer", "Reindeer", "Moose", "Fox", "Lynx", "Wolf", "WildBoar"}))
        keys.push_back("_earJointI");
    if (is({"Bear", "Deer", "Reindeer", "Moose", "Fox", "Lynx", "Wolf", "Wolverine", "WildBoar"}))
        keys.push_back("_noseJointI");
    keys.push_back("_bodyCenterJointI");
    if (bear) keys.push_back("_bodyBackJointI");
    // The full tail of four joints. The salamander writes it too, but further down, after
    // _jumpHasLanded. The lynx lacks the second middle joint, and the wolf has a single middle
    // joint under a key of its own.
    const std::vector<std::string> tail = {"_tailBaseJointI", "_tailMid1JointI", "_tailMid2JointI",
                                           "_tailTipJointI"};
    if (is({"Fox", "Wolverine", "Beaver", "Badger", "WildBoar", "Marten"}))
        keys.insert(keys.end(), tail.begin(), tail.end());
    if (kind == "Lynx") keys.insert(keys.end(), {"_tailBaseJointI", "_tailMid1JointI", "_tailTipJointI"});
    if (kind == "Wolf") keys.insert(keys.end(), {"_tailBaseJointI", "_tailMidJointI", "_tailTipJointI"});
    keys.push_back("_lowPassedBodyRotation");
    // The bear aims its back where the others aim their nose, so this key and the three target
    // keys further down change their names for it, though it still writes _noseJointI.
    keys.push_back(bear ? "_headToBackTargetRotation" : "_headToNoseTargetRotation");
    if (kind == "Lynx") keys.push_back("_crouchAnimationStartPose");
    if (is({"Fox", "Wolf", "Wolverine", "Beaver", "Badger", "Hedgehog", "WildBoar", "Marten", "Salamander"}))
        keys.push_back("_jumpHasLanded");
    if (kind == "Salamander") keys.insert(keys.end(), tail.begin(), tail.end());
    if (kind == "Marten") keys.push_back("_footAnimationT");
    if (is({"Wolf", "Wolverine"})) keys.push_back("_prevAction");
    keys.insert(keys.end(), {"_action", "_lowPassedSpeed", "_bobFactor", "_legMovements",
                             "_ankleJointIndices", "_kneeDescendantJointIndices"});
    if (bear) keys.push_back("_backKneeDescendantJointIndices");
    keys.push_back("_ankleDescendantJoints");
    if (bear)
        keys.insert(keys.end(), {"_backTargetPosition", "_targetBackPathOffset", "_startBackPathOffset"});
    else
        keys.insert(keys.end(), {"_noseTargetPosition", "_targetNosePathOffset", "_startNosePathOffset"});
    keys.insert(keys.end(), {"_actionT", "_pathOffset"});
    // The lynx alone has keys after _pathOffset.
    if (kind == "Lynx") keys.insert(keys.end(), {"_bodyCenterInitialPos", "_bodyCenterCrouchPos"});
    return keys;
}

// A walker of the class set up on its mesh and caught in mid-stride; its record, and the record of a
// fresh walker of the class that has read it back.
struct RecordPair {
    // The record as text from the walker that walked, then as text from the one that read it.
    // Equal strings mean the same keys, order and numbers.
    std::string written;
    std::string readBack;
    std::vector<std::string> keys;
};
// When reordered is not empty, the second walker reads that text instead of the record just made.
// This relies on the walk being repeatable: the same class, mesh and scale must give the same
// record on every call.
template <class A>
RecordPair MidStrideRecord(const char* mesh, float scale, const std::string& reordered = {}) {
    const Path ground = Testing::SlopedGround(20.0f);
    Mesh m = Testing::LoadAnimalMesh(mesh);
    // The mesh is scaled and mirrored before the set-up, so the animator is given it in its final
    // size and direction.
    m.scaleUniform(scale);
    m.mirrorX();
    A a;
    a.setup(m, ground, 900.0f);
    EXPECT_EQ(a.error, "") << mesh;
    a.speed = 150.0f;
    a.startMoving();
    TreeGameState state;
    // Walked until a foot is in the air.
    for (int i = 0; i < 12 || (a._legMovements.empty() && i < 240); ++i) {
        // The wolf's update also takes the game state. The choice has to be made at compile time,
        // since an ordinary if would need both calls to compile for each walker.
        if constexpr (std::is_same_v<A, WolfWalkAnimator>)
            a.update(m, ground, 1.0f / 60.0f, state);
        else
            a.update(m, ground, 1.0f / 60.0f);
    }
    // Gives the lynx's pose key something to hold. The line compiles for the other walkers as
    // well, because they have the member even though they do not save it.
    a._crouchAnimationStartPose = m.pose; // saved by the lynx only
    rapidjson::Document document;
    const JSONValue record = a.JSONRepresentation(document.GetAllocator(), state);
    RecordPair pair{ToText(record), {}, Keys(record)};
    rapidjson::Document parsed;
    parsed.Parse((reordered.empty() ? pair.written : reordered).c_str());
    // Not set up on a mesh, so what it writes back can come only from the record or from its
    // initial values.
    A b;
    b.setupFromJSON(parsed, state);
    rapidjson::Document again;
    pair.readBack = ToText(b.JSONRepresentation(again.GetAllocator(), state));
    return pair;
}

// Every walker writes its keys in the record's order, its own among them, and reads back what it wrote.
TEST(WalkAnimatorRecord, EveryWalkerWritesItsKeysInTheRecordsOrderAndReadsThemBack) {
    struct Case {
        const char* kind;
        // A call through a function pointer cannot use default arguments, which is why the callers
        // pass an empty string as {}.
        RecordPair (*record)(const char*, float, const std::string&);
        const char* mesh;
        float scale;
    };
    const Case cases[] = {
        {"Deer", MidStrideRecord<DeerWalkAnimator>, "deer", 0.55f},
        {"Reindeer", MidStrideRecord<ReindeerWalkAnimator>, "reindeer", 0.4f},
        {"Moose", MidStrideRecord<MooseWalkAnimator>, "moose", 0.62f},
        {"Bear", MidStrideRecord<BearWalkAnimator>, "bear", 0.6f},
        {"Fox", MidStrideRecord<FoxWalkAnimator>, "fox", 0.5f},
        {"Lynx", MidStrideRecord<LynxWalkAnimator>, "lynx", 0.5f},
        {"Wolf", MidStrideRecord<WolfWalkAnimator>, "wolf", 0.8f},
        {"Wolverine", MidStrideRecord<WolverineWalkAnimator>, "wolverine", 0.5f},
        {"Beaver", MidStrideRecord<BeaverWalkAnimator>, "beaver", 0.5f},
        {"Badger", MidStrideRecord<BadgerWalkAnimator>, "badger", 0.5f},
        {"Hedgehog", MidStrideRecord<HedgehogWalkAnimator>, "hedgehog", 0.17f},
        {"WildBoar", MidStrideRecord<WildBoarWalkAnimator>, "wild_boar", 0.5f},
        {"Marten", MidStrideRecord<MartenWalkAnimator>, "marten", 0.17f},
        {"Salamander", MidStrideRecord<SalamanderWalkAnimator>, "salamander", 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const RecordPair pair = c.record(c.mesh, c.scale, {});
        // Compared with a list written out by hand, because a key missing from both writer and
        // reader would not show in the round trip below.
        EXPECT_EQ(pair.keys, RecordKeysOf(c.kind));
        EXPECT_EQ(pair.readBack, pair.written);
    }
}

// A record written in the order of earlier saves (the bear's rub and the wolverine's action before the
// last change after every other key) reads as the same walker.
TEST(WalkAnimatorRecord, ARecordInTheEarlierOrderReadsTheSame) {
    struct Case {
        const char* kind;
        RecordPair (*record)(const char*, float, const std::string&);
        const char* mesh;
        float scale;
        // Each key is taken out and added again behind the rest, in the order given here.
        std::vector<std::string> movedToTheEnd;
    };
    const Case cases[] = {
        {"Bear",
         MidStrideRecord<BearWalkAnimator>,
         "bear",
         0.6f,
         {"_headToBackTargetRotation", "_backTargetPosition", "_targetBackPathOffset",
          "_startBackPathOffset"}},
        {"Wolverine", MidStrideRecord<WolverineWalkAnimator>, "wolverine", 0.5f, {"_prevAction"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The first run only supplies the text to rearrange; the second run below reads it.
        const std::string written = c.record(c.mesh, c.scale, {}).written;
        rapidjson::Document document;
        document.Parse(written.c_str());
        for (const std::string& key : c.movedToTheEnd) {
            // A deep copy, taken before the removal destroys the member it comes from.
            rapidjson::Value value(document[key.c_str()], document.GetAllocator());
            document.RemoveMember(key.c_str());
            // The key's text is copied into the allocator, as the document outlives this loop
            // variable. AddMember moves the value, leaving the local one null.
            document.AddMember(rapidjson::Value(key.c_str(), document.GetAllocator()), value,
                               document.GetAllocator());
        }
        const std::string earlier = ToText(document);
        // Makes sure the order really changed; otherwise the check below would only repeat the
        // plain round trip.
        ASSERT_NE(earlier, written);
        // The walker finds its values by key whatever their place, and writes them in the present
        // order again, so the result equals the text before the rearranging.
        EXPECT_EQ(c.record(c.mesh, c.scale, earlier).readBack, written);
    }
}

} // namespace
} // namespace Process
