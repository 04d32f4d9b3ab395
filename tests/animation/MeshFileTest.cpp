// The mesh JSON form (round trips, strict reading), the mesh cache, and our 38 mesh files with what
// the animals that use them look up.
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "animation/MeshCache.h"
#include "animation/MeshJson.h"
#include "serialization/JsonValues.h"
#include "serialization/SaveDocument.h"
#include "view/ViewTransform.h"
#include "widgets/HeadlessGui.h"

#include "animation/MeshNames.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace Process {
namespace {

// Reads mesh files and hand-written JSON into `Mesh` values and checks the outcome at three
// levels: the text form and its refusals, the cache that hands out loaded meshes, and the joints
// and animations each animal's mesh must carry. Nearly everything goes through `MeshFromJSONText`
// or `MeshFromJSON`, which return an empty string on success and a reason otherwise. Reading fills
// a mesh that may already hold something, so tests that need a clean start make a new one. The
// cache tests write their own asset folder in a temporary place, while the animal tests read the
// real files from the source tree.
const std::string kMeshFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets/meshes/";

const std::vector<std::string>& kMeshNames = AllMeshNames();

// Takes the bare name, such as "deer", and adds the folder and the extension. The cache is asked
// with the extension included, so the two kinds of name can't be swapped.
std::string ReadMeshText(const std::string& name) {
    return Testing::ReadTextFile(kMeshFolder + name + ".json");
}

// Each file is read, written, and read again. The first comparison is between texts, the second
// between meshes, so a field that the writer drops shows up even if the reader would quietly fill
// it in.
TEST(MeshFile, EveryMeshFileLoadsAndRoundTripsExactly) {
    // Pins the count, so a mesh added or removed has to be entered here as well. An empty list
    // would otherwise pass, as the loop would check nothing.
    ASSERT_EQ(kMeshNames.size(), 38u);
    for (const std::string& name : kMeshNames) {
        SCOPED_TRACE(name);
        const std::string text = ReadMeshText(name);
        Mesh mesh;
        ASSERT_EQ(MeshFromJSONText(text, mesh), "");
        EXPECT_FALSE(mesh.triangles.empty());
        EXPECT_FALSE(mesh.joints.empty());
        EXPECT_EQ(mesh.posedVertices.size(), mesh.vertices.size());
        // The file is written the way the game writes a mesh, so writing it again gives the same text.
        rapidjson::Document file;
        // The file is parsed and printed again rather than compared raw, which keeps its
        // whitespace out of the comparison. rapidjson keeps members in their order, so a changed
        // order or an extra member still fails.
        file.Parse(text.c_str());
        EXPECT_EQ(MeshToJSONText(mesh), JsonToText(file)) << "the file does not round-trip exactly";
        Mesh again;
        ASSERT_EQ(MeshFromJSONText(MeshToJSONText(mesh), again), "");
        EXPECT_EQ(again, mesh);
        // The animations are compared on their own too, so this check doesn't rest on what the
        // mesh's equality takes in.
        EXPECT_EQ(again.animations, mesh.animations);
    }
}

// Two joints and one handle whose flag is written as `flag`.
std::string HandleWithFlag(const std::string& flag) {
    // The flag is pasted in as raw JSON, so a text has to bring its own quotes. Middle and tip are
    // both joint 1, which keeps every index in range with only two joints.
    return R"({"joints":[{"parentI":-1},{"parentI":0}],"ikHandles":[{"rootJointI":0,"midJointI":1,)"
           R"("tipJointI":1,"midJointIsLeftOfLine":)" +
           flag + "}]}";
}

TEST(MeshFile, FormOfListsCurvesAndEmptyMeshes) {
    Mesh empty;
    // An empty list is left out of the text altogether, so a mesh with nothing in it is a bare
    // object.
    EXPECT_EQ(MeshToJSONText(empty), "{}");
    Mesh m;
    m.joints = {Joint{"Root", vec2(1, 2), -1}, Joint{"Tip", vec2(3, 4), 0}};
    MeshAnimation a;
    a.name = "wave";
    m.animations = {a};
    // The frame rate and the duration are written though nobody set them here: 60 and 60 are what
    // a new animation holds. Its empty curve lists are left out, as are the mesh's empty pose and
    // vertices.
    EXPECT_EQ(
        MeshToJSONText(m),
        R"({"joints":[{"name":"Root","position":[1.0,2.0],"parentI":-1},{"name":"Tip","position":[3.0,4.0],)"
        R"("parentI":0}],"animations":[{"name":"wave","framesPerSecond":60,"durationInFrames":60}]})");
    // The second curve list is empty but still written, as {}. Curves go by position, so leaving
    // out an empty one in the middle would shift those after it to other joints.
    m.animations[0].rotations = {{KeyFrame{vec2(0, 1)}}, {}};
    const std::string text = MeshToJSONText(m);
    EXPECT_NE(
        text.find(R"("rotations":[{"v":[{"value":[0.0,1.0],"inDir":[0.0,0.0],"outDir":[0.0,0.0]}]},{}])"),
        std::string::npos);
    Mesh back;
    ASSERT_EQ(MeshFromJSONText(text, back), "");
    EXPECT_EQ(back.animations, m.animations);
    EXPECT_EQ(back.pose, back.joints); // an empty pose is filled from the joints

    // Reading {} leaves every list; reading two vertices into five keeps two and overwrites named fields.
    Mesh five;
    five.joints = {Joint{"Root", vec2(0), -1}};
    five.vertices.resize(5);
    // A mark on vertex 1, the one whose entry below is {}, to show that a value already there
    // survives the read.
    five.vertices[1].position = vec2(7, 7);
    rapidjson::Document d;
    d.Parse("{}");
    ASSERT_EQ(MeshFromJSON(d, five), "");
    EXPECT_EQ(five.vertices.size(), 5u);
    // Entry 0 names a position and gets (1, 2), entry 1 names nothing and stays at (7, 7), and
    // vertices 2 to 4 are cut off because the list takes the length of the array.
    d.Parse(R"({"vertices":[{"position":[1,2]},{}]})");
    ASSERT_EQ(MeshFromJSON(d, five), "");
    ASSERT_EQ(five.vertices.size(), 2u);
    EXPECT_EQ(five.vertices[0].position, vec2(1, 2));
    EXPECT_EQ(five.vertices[1].position, vec2(7, 7));
    // Only `true` sets a flag: a number in its place reads as false; a text is of the wrong kind.
    for (const auto& [written, read] : {std::pair{"1", false}, std::pair{"0", false}, std::pair{"true", true},
                                        std::pair{"false", false}, std::pair{"2.5", false}}) {
        SCOPED_TRACE(written);
        d.Parse(HandleWithFlag(written).c_str());
        // A new mesh for each spelling: a read keeps what the text doesn't name, so a shared one
        // could carry the flag over from the round before.
        Mesh flagged;
        ASSERT_EQ(MeshFromJSON(d, flagged), "");
        ASSERT_EQ(flagged.ikHandles.size(), 1u);
        EXPECT_EQ(flagged.ikHandles[0].midJointIsLeftOfLine, read);
    }
    d.Parse(HandleWithFlag("\"yes\"").c_str());
    Mesh refused;
    EXPECT_NE(MeshFromJSON(d, refused).find("midJointIsLeftOfLine: expected true or false"),
              std::string::npos)
        << "a text is not a flag";
}

// The cases run from text that isn't JSON, through values of the wrong kind or length, to
// well-formed text whose indices or counts don't fit together. Each must give its reason and leave
// the target mesh alone.
TEST(MeshFile, InvalidMeshesAreLoadFailuresWithAReason) {
    // A fragment without braces, which a case wraps together with its own faulty member. Its two
    // joints are valid, so 2 is the first joint index out of range and the fault found is the one
    // the case is about.
    const std::string joints = R"("joints":[{"name":"a","position":[0,0],"parentI":-1},)"
                               R"({"name":"b","position":[1,0],"parentI":0}])";
    // The reason is only a part of the message, looked for anywhere in it, so the wording around
    // it may change.
    struct Case {
        std::string text;
        std::string reason;
    };
    // The cut-off text is 14 characters long, so offset 14 is its very end, where a value was due.
    // The triangle of 0, 1, 2 fails at index 0 already because that mesh has no vertices. In the
    // cycle, joint 0 has parent 1 and joint 1 has parent 0, so both indices are in range and only
    // following the chain finds it. Three rotation curves are one too many for two joints.
    const std::vector<Case> cases = {
        {"", "The document is empty"},
        {"{\"vertices\": [", "offset 14"},
        {"[]", "mesh: expected an object"},
        {R"({"vertices":{}})", "mesh.vertices: expected an array"},
        // A failure names the whole path to the value.
        {R"({"vertices":[{"position":[0,0]},{"weights":[{},{"value":"x"},{}]}]})",
         "mesh.vertices[1].weights[1].value: expected a number"},
        {R"({"animations":[{},{"keyFramesX":[{"v":[{"value":[0,0],"inDir":[0,0],"outDir":[0]}]}]}]})",
         "mesh.animations[1].keyFramesX[0].v[0].outDir: expected 2 numbers"},
        {R"({"vertices":[{"position":[1]}]})", "expected 2 numbers"},
        {R"({"vertices":[{"weights":[{"jointI":0},{"jointI":0}]}]})", "expected exactly 3 weights"},
        {R"({"triangles":[{"indices":[0,1.5,2]}]})", "expected 32-bit integers"},
        {R"({"triangles":[{"indices":[0,1,2]}]})", "triangles[0]: vertex index 0 out of range"},
        {"{" + joints + R"(,"vertices":[{"weights":[{"jointI":2,"value":1},{},{}]}]})",
         "weight joint index 2"},
        {R"({"joints":[{"parentI":1},{"parentI":0}]})", "joints[0]: the parent chain has a cycle"},
        {R"({"joints":[{"parentI":5}]})", "parent index 5 out of range"},
        {"{" + joints + R"(,"pose":[{"parentI":-1}]})", "pose: 1 joints for 2 rest joints"},
        {"{" + joints + R"(,"ikHandles":[{"rootJointI":0,"midJointI":1,"tipJointI":2}]})", "ikHandles[0]"},
        {"{" + joints + R"(,"decals":[{"vertexI":0,"triangleI":0}]})", "decals[0]: vertex index"},
        {"{" + joints + R"(,"animations":[{"rotations":[{},{},{}]}]})", "more joint curves than joints"},
        {"{" + joints + R"(,"animations":[{"rootJointX":[{"value":[0,0]}]}]})",
         "needs value, inDir and outDir"},
        {"{" + joints + R"(,"animations":[{"framesPerSecond":"fast"}]})", "expected a 32-bit integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Mesh mesh;
        // One joint is there beforehand. The texts that bring two joints would turn the count into
        // 2 if a failed read reached the mesh.
        mesh.joints = {Joint{"kept", vec2(0), -1}};
        const std::string error = MeshFromJSONText(c.text, mesh);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        ASSERT_EQ(mesh.joints.size(), 1u) << "a failed read leaves the mesh as it was";
    }
}

// A mesh of vertices and triangles without joints is a mesh the game reads: nothing poses it, so its
// posed drawing draws nothing (no vertex is read that was not posed), while a drawing from its rest
// vertices shows it. (A file like this once crashed the first posing.)
TEST(MeshFile, AMeshWithVerticesButNoJointsIsReadAndDrawnOnlyFromItsRestVertices) {
    const std::string text = Testing::ReadTextFile(
        std::string(WILDMERE_SOURCE_DIR) + "/tests/fixtures/damaged/mesh--triangles-without-joints.json");
    ASSERT_FALSE(text.empty());
    Mesh bare;
    ASSERT_EQ(MeshFromJSONText(text, bare), "");
    EXPECT_EQ(bare.vertices.size(), 3u);
    EXPECT_EQ(bare.triangles.size(), 1u);
    EXPECT_TRUE(bare.joints.empty());
    // Posing, animating, mirroring and scaling are all called on the mesh without joints, and each
    // has to get through without filling the posed vertices.
    bare.updatePosedVertices();
    bare.applyAnimation(0, 0.5f, true, true, false, 0.0f);
    bare.mirrorX();
    bare.scaleUniform(0.5f);
    EXPECT_TRUE(bare.posedVertices.empty()) << "nothing was posed";
    EXPECT_FALSE(bare.containsPoint(vec2(2.0f, 2.0f)));

    testing::HeadlessGui gui;
    ImDrawList* list = gui.DrawList();
    // The list may hold vertices already, so both drawings are judged by whether its size grows
    // from here, not by whether it is zero.
    const int before = list->VtxBuffer.Size;
    bare.draw(ViewTransform{}, list);
    EXPECT_EQ(list->VtxBuffer.Size, before);
    bare.drawRestTransformed(vec2(100.0f), vec2(1.0f), vec2(0.5f), 0.0f, list, 0xFFFFFFFFu);
    EXPECT_GT(list->VtxBuffer.Size, before) << "its rest vertices are drawn";
}

TEST(MeshCache, LoadsOncePerFileAndScaleAndReportsFailuresOnce) {
    Testing::TempFolder folder;
    const std::string assets = folder.path() + "/";
    std::filesystem::create_directories(assets + "meshes");
    std::ofstream(assets + "meshes/bee_hive.json") << ReadMeshText("bee_hive");
    // Opening the stream is enough to create the file, with no bytes in it. It stands for a file
    // that exists but has nothing to parse.
    std::ofstream(assets + "meshes/empty.json");
    std::ofstream(assets + "meshes/broken.json") << "{\"joints\": [}";

    // The scale goes into the key with six decimals, so scales that differ only beyond them share
    // a key.
    EXPECT_EQ(MeshCacheKey("deer.json", 0.75f), "deer.json_0.750000");
    MeshCache cache;
    Mesh& one = cache.load(assets, "bee_hive.json", 1.0f);
    // Comparing addresses shows that the second ask gave back the stored mesh and not an equal one
    // loaded anew.
    EXPECT_EQ(&cache.load(assets, "bee_hive.json", 1.0f), &one);
    // `one` is still read after this load, so a reference handed out earlier has to stay valid
    // when the cache takes in another mesh.
    Mesh& half = cache.load(assets, "bee_hive.json", 0.5f);
    EXPECT_EQ(cache.size(), 2u);
    const vec2 size1 = one.maxVertexPosition() - one.minVertexPosition();
    const vec2 size2 = half.maxVertexPosition() - half.minVertexPosition();
    EXPECT_NEAR(size2.x, size1.x * 0.5f, 1e-3f);
    EXPECT_EQ(one.pose, one.joints);

    ::testing::internal::CaptureStdout();
    // A failed load still returns a mesh to use, an empty one, so callers get a reference whatever
    // happens.
    EXPECT_TRUE(cache.load(assets, "empty.json", 1.0f).vertices.empty());
    EXPECT_TRUE(cache.load(assets, "broken.json", 1.0f).joints.empty());
    EXPECT_TRUE(cache.load(assets, "missing.json", 1.0f).joints.empty());
    // The path leads to the very file loaded above, yet the result has no joints: a name that
    // climbs out of the mesh folder is refused, not followed.
    EXPECT_TRUE(cache.load(assets, "../meshes/bee_hive.json", 1.0f).joints.empty());
    // Asks for a failure already in the cache. With it five asks have failed, but the counts below
    // stay at 4.
    cache.load(assets, "broken.json", 1.0f);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // One line per failure on the standard output too, the cached failure silent.
    EXPECT_EQ(printed.rfind("error loading mesh: Failed to load mesh json file: empty.json\n", 0), 0u)
        << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 4) << printed;
    EXPECT_NE(printed.find("error loading mesh: Failed to load mesh json file: missing.json"),
              std::string::npos);
    ASSERT_EQ(cache.errors().size(), 4u) << "each failure is reported once";
    EXPECT_EQ(cache.errors()[0], "Failed to load mesh json file: empty.json");
    // Only the start is compared, as the rest of the message is the parser's own wording.
    EXPECT_EQ(cache.errors()[1].rfind("Failed to parse mesh json file broken.json, error: ", 0), 0u);
}

// The cache answers the last few asks by the name and the scale's bits: each answer is the one the key
// gives, and a copy of the cache answers with its own meshes.
TEST(MeshCache, RecentAnswersAreThoseOfTheKeyAndACopyAnswersWithItsOwn) {
    Testing::TempFolder folder;
    const std::string assets = folder.path() + "/";
    std::filesystem::create_directories(assets + "meshes");
    std::ofstream(assets + "meshes/bee_hive.json") << ReadMeshText("bee_hive");

    MeshCache cache;
    Mesh& half = cache.load(assets, "bee_hive.json", 0.5f);
    // The next float above 0.5 is about 0.50000006, which prints as 0.500000 like 0.5 itself. Its
    // bits differ, so an answer kept by bits can't serve the first ask and the key has to.
    const float nearHalf = std::nextafter(0.5f, 1.0f); // another scale, the same key
    ASSERT_EQ(MeshCacheKey("bee_hive.json", nearHalf), MeshCacheKey("bee_hive.json", 0.5f));
    EXPECT_EQ(&cache.load(assets, "bee_hive.json", nearHalf), &half);
    EXPECT_EQ(&cache.load(assets, "bee_hive.json", nearHalf), &half);
    // More meshes than the answers kept, asked in turn twice.
    std::vector<const Mesh*> first;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 6; ++i) {
            const Mesh& mesh = cache.load(assets, "bee_hive.json", 1.0f + static_cast<float>(i));
            if (round == 0)
                first.push_back(&mesh);
            else
                EXPECT_EQ(&mesh, first[static_cast<std::size_t>(i)]) << i;
        }
    }
    // Seven meshes: one at scale 0.5 and six at scales 1 to 6. The scale just above 0.5 added
    // none, and neither did the second round.
    EXPECT_EQ(cache.size(), 7u);
    // Copied after the cache has answered, so recent answers are there to be copied too. If they
    // still pointed at the original's meshes, the copy would hand those out; hence a different
    // address with equal vertices.
    MeshCache copy = cache;
    const Mesh& copied = copy.load(assets, "bee_hive.json", 1.0f);
    EXPECT_NE(&copied, first[0]);
    EXPECT_EQ(copied.vertices, first[0]->vertices);
    EXPECT_EQ(copy.size(), 7u);
}

// ----- What the animals look up in their meshes

struct LeggedNeeds {
    // Joints looked up by name besides the ankles, which are checked for every animal. None of
    // them may be the mesh's root.
    std::vector<std::string> joints;
    // The least number of animations. The first that many must also last longer than zero.
    size_t animations;
};

// Each ankle must be the tip of a leg of three joints, with its parent as the knee and the knee's
// parent as the leg's root.
const std::vector<std::string> kAnkles = {"Front Left Ankle", "Front Right Ankle", "Back Left Ankle",
                                          "Back Right Ankle"};

// Keyed by the mesh's file name without its extension. The lists differ where the meshes do: the
// lynx has no "Tail Mid 2", the wolf has a single "Tail Mid", and those on the badger's list
// aren't asked for an ear or a nose.
std::map<std::string, LeggedNeeds> LeggedAnimals() {
    const std::vector<std::string> deer = {"Head", "Neck", "Ear", "Nose", "Body Center"};
    const std::vector<std::string> tail4 = {"Tail Base", "Tail Mid 1", "Tail Mid 2", "Tail Tip"};
    // The first list is taken by value, so adding to it leaves the shared lists as they were for
    // the next animal.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> badger = with({"Head", "Neck", "Body Center"}, tail4);
    return {
        {"deer", {deer, 0}},
        {"reindeer", {deer, 0}},
        {"moose", {deer, 0}},
        {"bear", {with(deer, {"Body Back"}), 0}},
        {"fox", {with(deer, tail4), 2}},
        {"lynx", {with(deer, {"Tail Base", "Tail Mid 1", "Tail Tip"}), 3}},
        {"wolf", {with(deer, {"Tail Base", "Tail Mid", "Tail Tip"}), 2}},
        {"wolverine", {with({"Head", "Neck", "Nose", "Body Center"}, tail4), 1}},
        {"beaver", {badger, 1}},
        {"badger", {badger, 1}},
        {"marten", {badger, 1}},
        {"hedgehog", {{"Head", "Neck", "Body Center"}, 1}},
        {"salamander", {badger, 1}},
        {"wild_boar", {with(deer, tail4), 0}},
    };
}

TEST(MeshFile, LeggedMeshesCarryEveryJointAndAnimationTheirAnimatorNeeds) {
    for (const auto& [name, needs] : LeggedAnimals()) {
        SCOPED_TRACE(name);
        Mesh mesh;
        ASSERT_EQ(MeshFromJSONText(ReadMeshText(name), mesh), "");
        const int32_t root = mesh.rootJointIndex();
        ASSERT_NE(root, -1);
        for (const std::string& joint : needs.joints) {
            const int32_t i = mesh.jointIndex(joint);
            EXPECT_NE(i, -1) << joint;
            EXPECT_NE(i, root) << joint << " may not be the root";
        }
        EXPECT_NE(mesh.joints[mesh.jointIndex("Neck")].parentI, -1);
        for (const std::string& ankle : kAnkles) {
            const int32_t a = mesh.jointIndex(ankle);
            ASSERT_NE(a, -1) << ankle;
            // The knee is found by way of the ankle's parent, and further down the leg's handle
            // must name the same joint as its middle. A handle that disagreed would bend the leg
            // at another joint than the skeleton has.
            const int32_t knee = mesh.joints[a].parentI;
            ASSERT_NE(knee, -1);
            EXPECT_NE(mesh.joints[knee].parentI, -1) << ankle << " needs a knee and a leg root";
            const int32_t h = mesh.ikHandleIndexWithTip(a);
            ASSERT_NE(h, -1) << ankle << " is the tip of a leg";
            EXPECT_EQ(mesh.ikHandles[h].midJointI, knee);
        }
        ASSERT_GE(mesh.animations.size(), needs.animations);
        for (size_t i = 0; i < needs.animations; ++i)
            EXPECT_GT(mesh.animationDuration(int32_t(i)), 0.0f);
        // Facing -x as authored: the nose (or head) lies left of the root.
        const int32_t front =
            mesh.jointIndex("Nose") != -1 ? mesh.jointIndex("Nose") : mesh.jointIndex("Head");
        EXPECT_LT(mesh.joints[front].position.x, mesh.joints[root].position.x);
        // Every animation plays without leaving the pose's joints behind at NaN.
        for (size_t i = 0; i < mesh.animations.size(); ++i) {
            // Each animation plays on its own copy, so one can't start from the pose the last one
            // left. The start pose is set before the animation is applied, and the vertices are
            // posed last, since they are what the check reads: a joint that isn't a number shows
            // up in the vertices it moves.
            Mesh m = mesh;
            m.setAnimationStartPose(m.joints);
            m.applyAnimation(int32_t(i), m.animationDuration(int32_t(i)) * 0.5f, false, true, false, 0.1f);
            m.updatePosedVertices();
            for (const vec2& v : m.posedVertices)
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
    }
}

TEST(MeshFile, OtherAnimalsCarryTheirJointsTrianglesAndAnimations) {
    // EXPECT and not ASSERT, because a fatal check can't be used in a function that returns a
    // value. After a failed load the test goes on with an empty mesh.
    auto load = [](const std::string& name) {
        Mesh m;
        EXPECT_EQ(MeshFromJSONText(ReadMeshText(name), m), "") << name;
        return m;
    };
    // All three numbers are minimums, and a 1 only asks that the list isn't empty. The larger
    // joint counts cover the joints read by number further down: 12 for the owl and the eagle
    // allow joint 11, and 10 for the frog allows joint 9.
    struct Needs {
        std::string name;
        size_t animations;
        size_t minJoints;
        size_t minTriangles;
    };
    for (const Needs& n : {Needs{"eagle", 2, 12, 93}, Needs{"owl", 2, 12, 1}, Needs{"swift", 3, 1, 1},
                           Needs{"seagull", 1, 1, 1}, Needs{"woodpecker", 2, 1, 1},
                           Needs{"wood_grouse", 1, 1, 1}, Needs{"snake", 2, 11, 6}, Needs{"frog", 2, 10, 1},
                           Needs{"snail", 2, 1, 1}, Needs{"butterfly", 1, 1, 6}, Needs{"dragonfly", 0, 1, 13},
                           Needs{"bumblebee", 0, 1, 7}, Needs{"hare", 3, 1, 1}}) {
        SCOPED_TRACE(n.name);
        const Mesh m = load(n.name);
        EXPECT_GE(m.animations.size(), n.animations);
        EXPECT_GE(m.joints.size(), n.minJoints);
        EXPECT_GE(m.triangles.size(), n.minTriangles);
        for (size_t i = 0; i < n.animations; ++i)
            EXPECT_GT(m.animationDuration(int32_t(i)), 0.0f);
    }
    EXPECT_EQ(load("bird").joints.size(), 3u);
    const Mesh swan = load("swan");
    for (const char* joint : {"Neck Top", "Nose", "Back"})
        EXPECT_NE(swan.jointIndex(joint), -1) << joint;
    EXPECT_NE(swan.ikHandleIndexWithTip(swan.jointIndex("Neck Top")), -1);
    const Mesh grouse = load("wood_grouse");
    EXPECT_NE(grouse.jointIndex("Root"), -1);
    EXPECT_NE(grouse.jointIndex("Back"), -1);
    const Mesh frog = load("frog");
    EXPECT_GE(frog.vertices.size(), 37u);
    // Joints are checked by number here, so reordering them in the file breaks this even if every
    // name is still there.
    EXPECT_EQ(frog.joints[9].name, "Mouth");
    EXPECT_FALSE(load("butterfly").animations[0].keyFramesY.empty());
    const Mesh owl = load("owl");
    EXPECT_GT(owl.joints[11].position.x, owl.joints[5].position.x)
        << "the owl faces -x: its tail (11) lies east of its face (5)";
    EXPECT_EQ(owl.joints[9].name, "Foot");
    EXPECT_EQ(load("eagle").joints[11].name, "Foot");
    const Mesh hare = load("hare");
    EXPECT_FALSE(hare.animations[0].keyFramesX.empty());
    // The opposite way round from the legged meshes above, whose front must lie at a smaller x
    // than their root.
    EXPECT_GT(hare.joints[hare.jointIndex("Head")].position.x, 0.0f) << "the hare faces +x";
}

} // namespace
} // namespace Process
