// Fungi in saves: a forest with a mycelium network and mushrooms comes back the same; a damaged
// thread list is refused at load with the reason, and the rest of the mycelium is still read.
#include "entities/fungi/FungiTestWorld.h"

#include "behavior/BehaviorTree.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

#include <gtest/gtest.h>

namespace Process::testing {
namespace {

// Sends fungi through their saved form and back at two levels. Whole worlds go through
// SavedWorldText and ReadWorldText and are compared by text, then run on to show that growth
// continues. Single myceliums are filled by setupFromJSON from handwritten records or from their
// own JSONRepresentation. CheckMyceliumThreads gives the reason a thread list is refused, or an
// empty text when it is sound, and setupFromJSON leaves the threads empty for the refused lists
// here.
TEST(FungusSaving, AForestWithANetworkAndMushroomsComesBackTheSame) {
    FungiTestWorld world;
    world.plant(EntityType::Birch, vec2(-150.0f, 0.0f));
    world.plant(EntityType::Spruce, vec2(150.0f, 0.0f));
    world.addGroundwater(vec2(0.0f, 160.0f), 60.0f);
    world.spawnFlyAgaric(vec2(-40.0f, 0.0f));
    world.spawnChanterelle(vec2(40.0f, 0.0f));
    world.run(60 * 4); // the fly agaric is still growing: its script is saved with it
    Mycelium& first = world.container(EntityType::Mycelium).at<Mycelium>(0);
    // Seeding and then drawing once puts the generator in the middle of its sequence. If a load
    // restored just the seed, the next number would be the first again instead of the second, and
    // the comparison below would fail. This has to come before the save.
    first.random.setSeed(77);
    first.random.next();
    ASSERT_TRUE(world.container(EntityType::FlyAgaric).at<FlyAgaric>(0).growth.isGrowing());
    ASSERT_GT(first.threads.size(), 4u);
    const std::string saved = SavedWorldText(world);

    FungiTestWorld loaded;
    ASSERT_EQ(ReadWorldText(loaded, saved), "");
    for (const EntityType kind : {EntityType::Mycelium, EntityType::FlyAgaric, EntityType::Chanterelle})
        EXPECT_EQ(SavedContainerText(loaded, kind), SavedContainerText(world, kind))
            << static_cast<int>(kind);
    const Mycelium& back = loaded.container(EntityType::Mycelium).at<Mycelium>(0);
    EXPECT_EQ(back.threads, first.threads);
    // Drawing a number changes a generator, so copies are used and both worlds stay as they were.
    Random continued = first.random;
    Random loadedRandom = back.random;
    EXPECT_EQ(loadedRandom.next(), continued.next()) << "the generator goes on with the same sequence";

    const FlyAgaric& agaric = loaded.container(EntityType::FlyAgaric).at<FlyAgaric>(0);
    ASSERT_TRUE(agaric.growth.isGrowing());
    EXPECT_EQ(agaric.growth.tree->filePath, BehaviorTreeAssetPath(FlyAgaric::kScriptFile));
    // The first 240 steps were lived before the save, so the script must pick up where it stopped
    // and finish within 600 more.
    loaded.run(60 * 10);
    const FlyAgaric& grown = loaded.container(EntityType::FlyAgaric).at<FlyAgaric>(0);
    EXPECT_FALSE(grown.growth.isGrowing()) << "the restored script finishes the cap";
    EXPECT_EQ(grown.stem.nodes.size(), 10u);

    // A finished mushroom is saved without its script and stays without one.
    FungiTestWorld reloaded;
    ASSERT_EQ(ReadWorldText(reloaded, SavedWorldText(loaded)), "");
    EXPECT_FALSE(reloaded.container(EntityType::FlyAgaric).at<FlyAgaric>(0).growth.isGrowing());
}

TEST(FungusSaving, AMyceliumAtTheOriginTakesItsFirstVertexAsItsPosition) {
    // A position of (0, 0) counts as not given: the first record takes its first vertex, (120,
    // -40). Without threads there is nothing to take and it stays at zero. The third record keeps
    // its own (5, 6) although its thread starts elsewhere.
    const struct {
        const char* record;
        vec2 position;
    } cases[] = {
        {R"({"position": [0, 0], "threads": [{"vertices": [[120, -40], [120, -10]]}]})", {120.0f, -40.0f}},
        {R"({"position": [0, 0]})", {0.0f, 0.0f}},
        {R"({"position": [5, 6], "threads": [{"vertices": [[120, -40], [120, -10]]}]})", {5.0f, 6.0f}},
    };
    FungiTestWorld world;
    for (const auto& c : cases) {
        rapidjson::Document document;
        ASSERT_EQ(ParseJsonText(c.record, document), "");
        Mycelium m;
        m.setupFromJSON(document, world.game());
        EXPECT_EQ(m.position, c.position) << c.record;
    }
    // A thread read from only its vertices takes the thread defaults.
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(cases[0].record, document), "");
    Mycelium m;
    m.setupFromJSON(document, world.game());
    ASSERT_EQ(m.threads.size(), 1u);
    EXPECT_EQ(m.threads[0].direction, vec2(0.0f, 1.0f));
    EXPECT_EQ(m.threads[0].distancePerSecond, 20.0f);
    // For the groundwater vertex, the parent and the fork vertex, -1 means there is none.
    EXPECT_EQ(m.threads[0].groundwaterIndex, -1);
    EXPECT_EQ(m.threads[0].collidingEntityType, EntityType::None);
    EXPECT_EQ(m.threads[0].parentI, -1);
    EXPECT_EQ(m.threads[0].parentVertexI, -1);
}

TEST(FungusSaving, ADamagedThreadListIsRefusedAtLoadWithTheReason) {
    // A sound pair: the second thread forks at vertex 1 of the first and starts on that very
    // point, (0, 30).
    const std::string good = R"([{"vertices": [[0, 0], [0, 30], [0, 60]]},
                                 {"vertices": [[0, 30], [20, 50]], "parentI": 0, "parentVertexI": 1}])";
    // Each record breaks one rule. A thread needs two vertices, and a missing list counts as 0.
    // Thread 0 cannot be its own parent, because a parent must come earlier. With two vertices the
    // last fork index is 1, so 2 is outside. Groundwater may be -1 for none, but not -2.
    const struct {
        const char* threads;
        const char* reason;
    } cases[] = {
        {R"([{"vertices": [[0, 0]]}])", "thread 0 has 1 vertices"},
        {R"([{"direction": [0, 1]}])", "thread 0 has 0 vertices"},
        {R"([{"vertices": [[0, 0], [0, 9]], "parentI": 0, "parentVertexI": 0}])", "does not come before it"},
        {R"([{"vertices": [[0, 0], [0, 9]]}, {"vertices": [[0, 9], [1, 9]], "parentI": 0, "parentVertexI": 2}])",
         "forks at vertex 2"},
        {R"([{"vertices": [[0, 0], [0, 9]], "groundwaterIndex": -2}])", "groundwater at vertex -2"},
        {R"([{"vertices": [[0, 0], [0, 9]], "otherThreadCollisions": [{"targetVertexIndex": -1}]}])",
         "crossed at vertex -1"},
        {R"([{"vertices": [[0, 0], "north"]}])", "\"vertices\""},
    };
    FungiTestWorld world;
    for (const auto& c : cases) {
        const std::string record =
            std::string(R"({"mushroomId": 9, "maxLength": 300, "threads": )") + c.threads + "}";
        rapidjson::Document document;
        ASSERT_EQ(ParseJsonText(record, document), "") << record;
        // The reason is looked for as part of the message, so the wording around it may change.
        EXPECT_NE(CheckMyceliumThreads(document).find(c.reason), std::string::npos)
            << c.threads << ": " << CheckMyceliumThreads(document);
        Mycelium m;
        m.setupFromJSON(document, world.game());
        // One bad thread drops the whole list: in the fourth case thread 0 is sound and is still
        // not kept.
        EXPECT_TRUE(m.threads.empty()) << c.threads;
        EXPECT_EQ(m.mushroomId, 9u) << "the rest of the record is read";
        EXPECT_EQ(m.maxLength, 300.0f);
    }
    rapidjson::Document document;
    ASSERT_EQ(ParseJsonText(R"({"threads": )" + good + "}", document), "");
    EXPECT_EQ(CheckMyceliumThreads(document), "");
    Mycelium m;
    m.setupFromJSON(document, world.game());
    EXPECT_EQ(m.threads.size(), 2u);
    EXPECT_EQ(ThreadStructureFault(m), "");
}

// A cut shortens a thread and leaves the vertex where it reached groundwater and the vertices other
// threads crossed as they were, past its new end: the saved mycelium must come back with its threads.
TEST(FungusSaving, AThreadCutShortComesBackWithItsThreads) {
    FungiTestWorld world;
    Mycelium& m = world.spawnMycelium(vec2(0.0f, 0.0f));
    MyceliumThread thread;
    thread.vertices = {{0.0f, 0.0f}, {0.0f, 30.0f}, {0.0f, 60.0f}, {0.0f, 90.0f}};
    thread.groundwaterIndex = 3;
    thread.otherThreadCollisions = {{7, 0, 3}, {8, 1, 1}};
    m.threads = {thread};
    // Vertices 0 and 1 remain, so groundwater index 3 now points past the end. Loading has to
    // accept this, unlike a fork vertex, which must lie inside its parent. An upper limit on the
    // groundwater index would throw away the threads of a mycelium that had been cut.
    m.cutThread(0, 1, vec2(0.0f, 20.0f));
    ASSERT_EQ(m.threads[0].vertices.size(), 2u);

    rapidjson::Document document;
    const JSONValue record = m.JSONRepresentation(document.GetAllocator(), world.game());
    EXPECT_EQ(CheckMyceliumThreads(record), "");
    Mycelium back;
    back.setupFromJSON(record, world.game());
    ASSERT_EQ(back.threads.size(), 1u);
    // Compared with the thread after the cut, not with the four vertices it began with.
    EXPECT_EQ(back.threads[0].vertices, m.threads[0].vertices);
    EXPECT_EQ(back.threads[0].groundwaterIndex, 3);
    EXPECT_EQ(back.threads[0].otherThreadCollisions, m.threads[0].otherThreadCollisions);
}

} // namespace
} // namespace Process::testing
