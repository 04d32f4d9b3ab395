// Trees in saves: a grown forest comes back exactly and goes on growing; a damaged tree record is
// refused whole, with the reason.
#include "entities/trees/TreeSaving.h"

#include "base/FatalExpectation.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/TreeJson.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

// Takes trees through JSON and back at three levels: a whole world, one branch container and one
// tree record. The checks answer with an empty string for a sound record and with a reason
// otherwise, so the tests first assert an empty answer, then read the record or damage it and
// compare the reason. Whole forests are compared as text, container by container, against the
// world they were saved from. The last test turns to the writing side, where a container must have
// no queued changes left when it is written.
const std::vector<EntityType> kTreeMadeKinds = {EntityType::Seed, EntityType::FlyingSeed,
                                                EntityType::FallingBranch, EntityType::FallenTrunk};

TEST(TreeSaving, AGrownForestComesBackExactlyAndGoesOnGrowing) {
    // The counter is static, so a value left by an earlier test in the same process would
    // otherwise carry over into this one.
    Tree::nextUpdateBucket = 0;
    TreeTestWorld world;
    world.flatGround(0.0f, -8000.0f, 8000.0f);
    // The loop counts on the species standing next to each other in the enum, from Birch to
    // MountainBirch. Each is planted 1000 further east than the one before: Birch at -6000, the
    // next at -5000.
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
        world.plant(ToEntityType(type),
                    vec2(-6000.0f + 1000.0f * static_cast<float>(type - ToInt(EntityType::Birch)), 0.0f));
    world.run(world.stepsPerYear() / 2);
    world.forceStorm(27.0f); // a short storm leaves broken branches and fallen pieces to save
    world.run(60 * 30);
    // Two empty containers compare as equal, so without a seed and a fallen branch in the world
    // the comparisons below would pass without testing them.
    ASSERT_GT(world.container(EntityType::Seed).size(), 0);
    ASSERT_GT(world.container(EntityType::FallingBranch).size(), 0);
    const std::string saved = SaveWorld(world);

    TreeTestWorld loaded;
    ASSERT_EQ(LoadWorld(loaded, saved), "");
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        const EntityType species = ToEntityType(type);
        // FirstDifference is empty for equal texts; on a mismatch its own text lands in the
        // failure message, beside the species name.
        EXPECT_EQ(
            FirstDifference(ContainerText(loaded, species, false), ContainerText(world, species, false)), "")
            << EntityTypeToString(species);
    }
    for (const EntityType kind : kTreeMadeKinds)
        EXPECT_EQ(FirstDifference(ContainerText(loaded, kind, false), ContainerText(world, kind, false)), "")
            << EntityTypeToString(kind);

    // The load measured every branch's light afresh, and every tree runs its full update first thing.
    for (const Tree& tree : AllTrees(loaded.game().world)) {
        EXPECT_EQ(tree.updateBucket, -1);
        EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndFreshBounds), "");
        for (const Branch& b : tree.treeBranches.entities()) {
            // After a load the trailing length has nothing to catch up on; it starts level with
            // the real length.
            EXPECT_EQ(b.trailingLength, b.length);
            for (const BranchSegmentData& segment : b.perSegmentData) {
                EXPECT_GE(segment.sunshine.x, 0.0f);
                // Reading a container leaves the smoothed light at -1, as the next test shows.
                // Equality here therefore proves that the load went on to measure the light and
                // started the smoothing from that measurement.
                EXPECT_EQ(segment.smoothSunshine, segment.sunshine);
            }
        }
    }
    // The reloaded oak must really age: 600 steps have to add more than 9, which is over 0.015 a
    // step.
    const float ageBefore = loaded.tree(EntityType::Oak, 0).age;
    loaded.flatGround(0.0f, -8000.0f, 8000.0f);
    loaded.run(600);
    EXPECT_GT(loaded.tree(EntityType::Oak, 0).age, ageBefore + 9.0f);
    for (const Tree& tree : AllTrees(loaded.game().world))
        EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndBounds), "");
}

TEST(TreeSaving, ABranchRecordKeepsItsIdsAndMeasuresItsLightAgain) {
    // The record is uneven on purpose. Branch 0 has two key frames but three segment records,
    // branch 1 has three key frames and no segment records, and there are three ids for two
    // branches.
    const char* text = R"({"_entities": [
        {"index": 0, "length": 40, "targetPath": {"_keyFrames": [{"value": [0, 0]}, {"value": [0, -40]}]},
         "childIndices": [1], "ancestorIndices": [0, 1],
         "perSegmentData": [{"sunshine": [0.2, 0.3], "smoothSunshine": [0.2, 0.3], "burntAmount": 0.5},
                            {"burntAmount": 0.25}, {"burntAmount": 0.75}]},
        {"index": 1, "parentIndices": [0], "ancestorIndices": [1],
         "targetPath": {"_keyFrames": [{"value": [0, -20]}, {"value": [30, -30]}, {"value": [60, -30]}]}}],
        "_indexToEntityId": [5, 9, 2]})";
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(text, document), "");
    // Surplus ids and segment records do not count as damage, so the check accepts this container.
    // Too few ids are refused, as a later test shows.
    EXPECT_EQ(CheckBranchContainerJSON(document), "");
    EntityVector<Branch> branches;
    BranchContainerFromJSON(document, branches);
    ASSERT_EQ(branches.size(), 2);
    EXPECT_EQ(branches.idOfEntityAtIndex(0), 5u);
    EXPECT_EQ(branches.idOfEntityAtIndex(1), 9u);
    // The highest id held by a branch is 9, so the next one is 10. The record names no next id,
    // and it has to be worked out from the ids.
    EXPECT_EQ(branches.nextEntityId(), 10u);
    // Two key frames, two segment records: the extra one is dropped, the light is unmeasured again.
    ASSERT_EQ(branches[0].perSegmentData.size(), 2u);
    // The saved light of 0.2 and 0.3 is ignored in favour of the starting values, while the burnt
    // amounts beside it are kept.
    EXPECT_EQ(branches[0].perSegmentData[0].sunshine, vec2(1.0f));
    EXPECT_EQ(branches[0].perSegmentData[0].smoothSunshine, vec2(-1.0f));
    EXPECT_EQ(branches[0].perSegmentData[0].burntAmount, 0.5f);
    EXPECT_EQ(branches[0].perSegmentData[1].burntAmount, 0.25f);
    // A branch saved without segment records gets one per segment.
    ASSERT_EQ(branches[1].perSegmentData.size(), 3u);
    EXPECT_EQ(branches[1].perSegmentData[2].burntAmount, 0.0f);
    // The record has no trailing length, so it is taken from the branch's length of 40.
    EXPECT_EQ(branches[0].trailingLength, 40.0f);
    EXPECT_EQ(VerifyBranchContainer(branches, TreeCheck::Structure), "");

    // Kept from its check, the container comes back as a reading of its own makes it, and only once.
    const CheckedBranchesKept kept;
    ASSERT_EQ(CheckBranchContainerJSON(document), "");
    // The first pass takes the branches that the check put aside; the second finds none left and
    // reads the document itself. Both must write the same text as the container read before
    // anything was kept.
    for (int reading = 0; reading < 2; ++reading) {
        EntityVector<Branch> read;
        BranchContainerFromJSON(document, read);
        rapidjson::Document out;
        EXPECT_EQ(JsonToText(BranchContainerToJSON(read, out.GetAllocator())),
                  JsonToText(BranchContainerToJSON(branches, out.GetAllocator())))
            << reading;
        EXPECT_EQ(read.nextEntityId(), branches.nextEntityId());
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read[0].perSegmentData.size(), 2u);
        EXPECT_EQ(read[1].perSegmentData.size(), 3u);
    }

    // A record that keeps its next id (every save makes one) hands out no id of a branch gone before the
    // save, read either way; a next id near the end of the range (damage) is passed over, as is one of
    // another kind.
    const std::string withoutEnd(text, std::string(text).rfind('}'));
    // A next id of 14 is believed, so 10 to 13 are not handed out again. The other two values fall
    // back to 10, one above the highest id in use.
    for (const auto& [next, expected] :
         {std::pair<const char*, uint64_t>{"14", 14u}, {"4611686018427387904", 10u}, {"\"x\"", 10u}}) {
        SCOPED_TRACE(next);
        rapidjson::Document record;
        ASSERT_EQ(ParseJsonText(withoutEnd + ", \"_nextEntityId\": " + next + "}", record), "");
        // This reading has to come before the check of the same record. After it, the kept
        // branches would be handed over and the direct path would go untested.
        EntityVector<Branch> direct;
        BranchContainerFromJSON(record, direct);
        EXPECT_EQ(direct.nextEntityId(), expected);
        ASSERT_EQ(CheckBranchContainerJSON(record), "");
        EntityVector<Branch> checked;
        BranchContainerFromJSON(record, checked);
        EXPECT_EQ(checked.nextEntityId(), expected);
        rapidjson::Document out;
        // The next id must also be written out again, or the ids of branches long gone would come
        // free after a second save.
        EXPECT_EQ(BranchContainerToJSON(checked, out.GetAllocator())["_nextEntityId"].GetUint64(), expected);
    }
}

// A valid tree record to damage in one place at a time.
std::string TreeRecord(TreeTestWorld& world) {
    Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
    // The added branch hangs on branch 0, the stem, and has two path points. The damage cases rely
    // on this: they edit the stem's first child index, and taking one point off record 1 leaves a
    // path too short.
    TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, {vec2(0.0f, -5.0f), vec2(40.0f, -30.0f)});
    rapidjson::Document document;
    // The JSON value lives in the allocator of the local document, so it is turned into text
    // before the function returns.
    return JsonToText(
        world.tree(EntityType::Birch, 0).JSONRepresentation(document.GetAllocator(), world.game()));
}

TEST(TreeSaving, ADamagedTreeRecordIsRefusedWithItsReason) {
    TreeTestWorld world;
    const std::string good = TreeRecord(world);
    struct Case {
        const char* name;
        std::function<void(rapidjson::Document&)> damage;
        const char* reason;
    };
    // The reference has to be spelled out as the return type. Plain auto would drop it and ask for
    // a copy, and the cases must edit the document itself.
    auto branches = [](rapidjson::Document& d) -> JSONValue& { return d["treeBranches"]["_entities"]; };
    auto roots = [](rapidjson::Document& d) -> JSONValue& { return d["rootBranches"]["_entities"]; };
    // Each case changes one thing, so one reason is expected. Several of them index straight into
    // the lists and need them long enough: at least four root records, and six entries in the
    // first root's subtree list.
    const std::vector<Case> cases = {
        {"child beyond the container", [&](auto& d) { branches(d)[0]["childIndices"][0].SetInt(7); },
         "\"treeBranches\": record 0: names child 7"},
        {"parent beyond the container", [&](auto& d) { roots(d)[3]["parentIndices"][0].SetInt(-4); },
         "\"rootBranches\": record 3: is not a child of its parent 0"},
        {"subtree list beyond the container", [&](auto& d) { roots(d)[0]["ancestorIndices"][5].SetInt(60); },
         "\"rootBranches\": record 0: its subtree list is not its pre-order"},
        {"wrong own index", [&](auto& d) { branches(d)[1]["index"].SetInt(0); },
         "\"treeBranches\": record 1: its index reads 0"},
        {"an index of another kind", [&](auto& d) { branches(d)[0]["childIndices"][0].SetString("one"); },
         "\"treeBranches\": branch 0: \"childIndices\" holds something other than a whole number"},
        {"repeated id", [&](auto& d) { d["rootBranches"]["_indexToEntityId"][2].SetUint64(1); },
         "\"rootBranches\": the id of branch 2 is repeated"},
        {"id zero", [&](auto& d) { d["treeBranches"]["_indexToEntityId"][1].SetUint64(0); },
         "\"treeBranches\": the id of branch 1 is not usable"},
        {"too few ids", [&](auto& d) { d["treeBranches"]["_indexToEntityId"].PopBack(); },
         "\"treeBranches\": the container has fewer ids than branches"},
        {"a path of one point", [&](auto& d) { branches(d)[1]["targetPath"]["_keyFrames"].PopBack(); },
         "\"treeBranches\": branch 1: its path has fewer than two key frames"},
        {"a break off the path", [&](auto& d) { branches(d)[0]["breakIndex"].SetInt(2); },
         "\"treeBranches\": branch 0: its break index lies off its path"},
        {"a branch naming no index", [&](auto& d) { branches(d)[1].RemoveMember("index"); },
         "\"treeBranches\": record 1: it names no index"},
        {"no branches", [&](auto& d) { branches(d).Clear(); },
         "\"treeBranches\": the container has no branches"},
        {"no roots at all", [&](auto& d) { d.RemoveMember("rootBranches"); }, "it has no \"rootBranches\""},
        {"no species", [&](auto& d) { d["treeEntityType"].SetString("Deer"); }, "it names no tree species"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document document;
        ASSERT_EQ(ParseJsonText(good, document), "");
        // The record must pass before it is damaged; otherwise the reason below could come from
        // something else.
        EXPECT_EQ(CheckTreeRecordJSON(document), "");
        c.damage(document);
        // The whole reason is compared, so changing the wording of a message means changing it
        // here too.
        EXPECT_EQ(CheckTreeRecordJSON(document), c.reason);
        // A tree given such a record stays as it was.
        Tree untouched;
        untouched.setupFromJSON(document, world.game());
        EXPECT_TRUE(untouched.treeBranches.empty());
        EXPECT_EQ(untouched.treeEntityType, EntityType::None);
    }
}

TEST(TreeSaving, AWorldWithADamagedTreeIsNotLoadedAndTheWorldStaysAsItWas) {
    TreeTestWorld saving;
    saving.plant(EntityType::Oak, vec2(0.0f));
    saving.plant(EntityType::Oak, vec2(500.0f));
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(SaveWorld(saving), document), "");
    // The second oak's main root names a child it does not have.
    for (JSONValue& pair : document["entities"].GetArray()) {
        // Entities are stored as pairs of a kind's name and its container, so the oaks are found
        // by name, not by position.
        if (std::string(pair[0].GetString()) != "Oak") continue;
        pair[1]["_entities"][1]["rootBranches"]["_entities"][0]["childIndices"][4].SetInt(40);
    }
    TreeTestWorld loading;
    // This birch stands in the world before the load. It must still be there afterwards, and the
    // intact first oak must not have been added.
    loading.plant(EntityType::Birch, vec2(0.0f));
    const std::string error = GameWorldFromJSON(loading.game().world, document, loading.game());
    // Trees are counted from 0 in the message, so the second oak is tree 1.
    EXPECT_NE(error.find("tree 1"), std::string::npos) << error;
    EXPECT_NE(error.find("names child 40"), std::string::npos) << error;
    EXPECT_EQ(loading.container(EntityType::Oak).size(), 0);
    EXPECT_EQ(loading.container(EntityType::Birch).size(), 1);
}

// The trees of a large container are checked side by side: an intact forest still loads whole (the
// branches each check read aside are the ones read), and of several damaged trees the first in the
// file is the one named.
TEST(TreeSaving, OfManyDamagedTreesTheFirstInTheFileIsNamedAndAnIntactForestLoadsWhole) {
    TreeTestWorld saving;
    for (int i = 0; i < 16; ++i)
        saving.plant(EntityType::Oak, vec2(500.0f * static_cast<float>(i), 0.0f));
    const std::string saved = SaveWorld(saving);
    TreeTestWorld loaded;
    ASSERT_EQ(LoadWorld(loaded, saved), "");
    EXPECT_EQ(FirstDifference(ContainerText(loaded, EntityType::Oak, false),
                              ContainerText(saving, EntityType::Oak, false)),
              "");

    // In the first set the damaged trees are listed out of order, and tree 6 must be named
    // whichever check ends first. The others try the last tree alone and two neighbours at the
    // start.
    for (const std::vector<int>& damaged : {std::vector<int>{13, 6, 9}, std::vector<int>{15}, std::vector<int>{0, 1}}) {
        rapidjson::Document document;
        ASSERT_EQ(ParseJsonText(saved, document), "");
        for (JSONValue& pair : document["entities"].GetArray()) {
            if (std::string(pair[0].GetString()) != "Oak") continue;
            for (const int tree : damaged)
                pair[1]["_entities"][tree]["rootBranches"]["_entities"][0]["childIndices"][4].SetInt(40);
        }
        TreeTestWorld loading;
        const std::string error = GameWorldFromJSON(loading.game().world, document, loading.game());
        const int first = *std::min_element(damaged.begin(), damaged.end());
        // The colon closes the number, so a search for one digit cannot be met by the start of a
        // longer index such as 13.
        EXPECT_NE(error.find("tree " + std::to_string(first) + ": "), std::string::npos) << error;
        EXPECT_NE(error.find("names child 40"), std::string::npos) << error;
        EXPECT_EQ(loading.container(EntityType::Oak).size(), 0);
    }
}

// Writing a branch container with unapplied changes is a fault of our own code; the failed check
// names the container member that is out of step.
TEST(TreeSavingDeathTest, WritingBranchesWithPendingChangesNamesTheMember) {
    rapidjson::Document document;
    // The expected text is a pattern, hence the escaped brackets. A branch is added first so that
    // there is one to mark, and the mark stays pending because nothing applies it before the
    // write.
    EXPECT_FATAL(
        {
            EntityVector<Branch> branches;
            branches.addEntity();
            branches.markEntityForDeletion(0);
            BranchContainerToJSON(branches, document.GetAllocator());
        },
        "_pendingDeletions.empty\\(\\)");
    // This container holds no branch yet; the queued insertion alone must stop the write.
    EXPECT_FATAL(
        {
            EntityVector<Branch> branches;
            branches.queueInsertion([](Branch&) { return true; });
            BranchContainerToJSON(branches, document.GetAllocator());
        },
        "_pendingInsertions.empty\\(\\)");
}

} // namespace
} // namespace Process::testing
