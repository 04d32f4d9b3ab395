// Cow parsley, cranesbill and fern: grown by their behaviour trees through the seasons, their flower
// heads, their records and their drawing.
#include "behavior/BehaviorTree.h"
#include "container/ContainerResets.h"
#include "entities/smallplants/CowParsley.h"
#include "entities/smallplants/Cranesbill.h"
#include "entities/smallplants/Fern.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "parameters/GameParameters.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;

// The fixture spawns plants through their type's record and updates them directly, so the world's
// own step does not run between updates. A fern holds several fronds, each with its own stem and
// growth, while cow parsley and cranesbill are umbel plants with one stem and one growth. The
// static helpers hide that difference behind the entity type, which must match the plant because
// the casts are unchecked.
class ScriptedPlantsTest : public MeadowFixture {
  protected:
    // Direct updates see the step's length the simulation step would hand the scripts.
    ScriptedPlantsTest() { state().behaviorTrees.dt = state().stepLength; }
    // Gives back the plant the record reports as its newest. A failed spawn is reported but does
    // not stop the test. Tests that work with two plants of one type spawn both first and then
    // look them up by id, so that no reference has to outlast a later spawn.
    Entity& spawn(EntityType type, vec2 at = vec2(0.0f)) {
        EntityTypeRecord& record = state().entityTypeRecord(type);
        EXPECT_TRUE(record.spawn(state(), false, at, 0.0f));
        return *record.findEntity(record.lastEntityId(state()));
    }
    // Every node of every stem the plant holds.
    static std::size_t nodeCount(EntityType type, Entity& plant) {
        // The node counts of all fronds are added up, so a fern counts as sprouted as soon as one
        // frond has a node.
        if (type == T::Fern) {
            std::size_t n = 0;
            for (const Fern::StemData& frond : static_cast<Fern&>(plant).stemDatas)
                n += frond.stem.nodes.size();
            return n;
        }
        return static_cast<UmbelPlant&>(plant).stem.nodes.size();
    }
    // The stems are returned as copies, so a result keeps the shape the plant had at the call even
    // when the plant grows on. An umbel plant gives a list of one, which lets callers loop over
    // stems whatever the kind.
    static std::vector<Stem> stems(EntityType type, Entity& plant) {
        if (type != T::Fern) return {static_cast<UmbelPlant&>(plant).stem};
        std::vector<Stem> all;
        for (const Fern::StemData& frond : static_cast<Fern&>(plant).stemDatas)
            all.push_back(frond.stem);
        return all;
    }
    // True while the plant still holds a tree to run. It says nothing about whether the season
    // lets that tree add nodes.
    static bool growing(EntityType type, Entity& plant) {
        return type == T::Fern ? static_cast<Fern&>(plant).isGrowing()
                               : static_cast<UmbelPlant&>(plant).growth.isGrowing();
    }
    // Steps of spring and summer, when all three grow.
    int growingSeasonSteps() { return stepsPerYear() / 2; }
    // Direct updates until the plant's trees are done (at most spring and summer); the steps it took.
    int growUp(EntityType type, Entity& plant) {
        int steps = 0;
        // The step limit ends the loop for a plant that does not finish, and the check after the
        // loop then reports it. A plant that is already done takes no step and returns 0.
        for (; steps < growingSeasonSteps() && growing(type, plant); ++steps)
            plant.update(state());
        EXPECT_FALSE(growing(type, plant)) << ToInt(type) << " finished and released its trees";
        return steps;
    }
    // How far the plant reaches from its foot, as it stands now.
    float reach(EntityType type, Entity& plant) {
        // Growing does not keep node positions up to date, so they are worked out here before they
        // are read. Without this the distances below could come from an earlier shape.
        if (type == T::Fern)
            static_cast<Fern&>(plant).recalculatePositionsAndBounds(state());
        else
            static_cast<UmbelPlant&>(plant).recalculatePositionsAndBounds(state());
        // A plant without nodes has a reach of zero, since nothing raises this start value.
        float farthest = 0.0f;
        for (const Stem& stem : stems(type, plant))
            for (const StemNode& node : stem.nodes)
                farthest = std::max(farthest, glm::length(node.position - plant.position));
        return farthest;
    }
};

TEST_F(ScriptedPlantsTest, EachKindGrowsInItsSeasonsOnlyAndReleasesItsTreesWhenDone) {
    struct Case {
        EntityType type;
        float winter;
        float autumn;
        bool grows;
    };
    // Each row gives the winter share, the autumn share and whether nodes are expected. An autumn
    // of 0.3 stops cow parsley and cranesbill but not the fern, and a winter of 0.2 stops all
    // three.
    const Case cases[] = {
        {T::CowParsley, 0.0f, 0.0f, true},  {T::CowParsley, 0.0f, 0.3f, false},
        {T::CowParsley, 0.2f, 0.0f, false}, {T::Cranesbill, 0.0f, 0.0f, true},
        {T::Cranesbill, 0.0f, 0.3f, false}, {T::Cranesbill, 0.2f, 0.0f, false},
        {T::Fern, 0.0f, 0.0f, true},        {T::Fern, 0.0f, 0.3f, true},
        {T::Fern, 0.2f, 0.0f, false},
    };
    for (const Case& c : cases) {
        season(c.winter, c.autumn);
        Entity& plant = spawn(c.type);
        // A new plant holds its tree even in a season in which it will not grow. The season holds
        // the growth back without releasing the tree, so the node count below is what tells the
        // rows apart.
        EXPECT_TRUE(growing(c.type, plant)) << ToInt(c.type);
        for (int i = 0; i < 30; ++i)
            plant.update(state());
        EXPECT_EQ(nodeCount(c.type, plant) > 0, c.grows)
            << ToInt(c.type) << " winter " << c.winter << " autumn " << c.autumn;
    }
    // The loop above ended on a winter row, so the season has to be set back before plants are
    // grown to the end.
    season(0.0f, 0.0f);
    for (EntityType type : {T::CowParsley, T::Cranesbill, T::Fern}) {
        Entity& plant = spawn(type, vec2(300.0f, 0.0f));
        growUp(type, plant);
        const std::size_t grown = nodeCount(type, plant);
        EXPECT_GT(grown, 5u) << ToInt(type);
        // The sixty further updates come after the trees are released, so a node added here would
        // mean that something besides the tree changes the stem.
        for (int i = 0; i < 60; ++i)
            plant.update(state());
        EXPECT_EQ(nodeCount(type, plant), grown) << ToInt(type) << " keeps its shape once grown";
    }
}

// A new plant comes up as a small shoot and grows over weeks, not in a moment, and stands full grown
// before its growing season is over.
TEST_F(ScriptedPlantsTest, AFreshPlantStartsSmallAndIsFullGrownWithinItsSeason) {
    season(0.0f, 0.0f);
    // Whole steps, rounded down, so 52 of these weeks may fall a little short of the year.
    const int week = stepsPerYear() / 52;
    for (EntityType type : {T::CowParsley, T::Cranesbill, T::Fern}) {
        Entity& plant = spawn(type, vec2(0.0f));
        for (int i = 0; i < 10; ++i)
            plant.update(state());
        const float shoot = reach(type, plant);
        // Counting goes on from 10, so the plant has had exactly two weeks of updates in all when
        // it is measured, the first ten steps included.
        for (int i = 10; i < 2 * week; ++i)
            plant.update(state());
        const float twoWeeks = reach(type, plant);
        // growUp counts just the steps it makes itself, so the two weeks already done are added to
        // get the plant's full growing time.
        const int steps = 2 * week + growUp(type, plant);
        const float grown = reach(type, plant);
        EXPECT_GT(grown, 40.0f) << ToInt(type);
        EXPECT_LT(shoot, 0.1f * grown) << ToInt(type) << " a shoot after ten steps";
        EXPECT_LT(twoWeeks, 0.6f * grown) << ToInt(type) << " still growing after two weeks";
        EXPECT_GT(twoWeeks, shoot) << ToInt(type);
        // Together the two bounds put the growing time above 5 weeks and below half a year, which
        // is about 26 weeks. The upper bound is tighter than growUp's own limit, because the first
        // two weeks count here as well.
        EXPECT_GT(steps, 5 * week) << ToInt(type) << " grows over weeks";
        EXPECT_LT(steps, growingSeasonSteps()) << ToInt(type) << " full grown within spring and summer";
    }
}

TEST_F(ScriptedPlantsTest, SetupDrawsScalesFromTheWorldGeneratorAndTheFernMixesItsFrondsInOrder) {
    for (EntityType type : {T::CowParsley, T::Cranesbill}) {
        // The copy is taken before the spawn and foretells what the world's generator will give
        // next without moving it on. The scale matches only if it is the first number the setup
        // draws, so an extra draw placed before it would fail here.
        Random copy = state().world.random;
        const UmbelPlant& plant = static_cast<UmbelPlant&>(spawn(type, vec2(10.0f, 5.0f)));
        // The range has to be the one the setup uses, since the same draw stretched over other
        // bounds gives another scale.
        const vec2 span = type == T::CowParsley ? vec2(0.34f, 0.41f) : vec2(0.3f, 0.5f);
        EXPECT_EQ(plant.scale, copy.uniform(span.x, span.y)) << ToInt(type);
        EXPECT_EQ(plant.position, vec2(10.0f, 5.0f));
        EXPECT_TRUE(plant.stem.nodes.empty());
    }
    // The spawns above have moved the world's generator on, so the fern needs a fresh copy.
    Random copy = state().world.random;
    const Fern& fern = static_cast<Fern&>(spawn(T::Fern));
    // The scales must be drawn in frond order, with no other draw between them. The mix factors
    // run evenly from the first frond to the last: 0, 1/3, 2/3 and 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fern.stemDatas[i].scale, copy.uniform(0.18f, 0.25f)) << i;
        EXPECT_FLOAT_EQ(fern.stemDatas[i].colorMixFactor, static_cast<float>(i) / 3.0f);
        EXPECT_TRUE(fern.stemDatas[i].growth.isGrowing());
        // Each frond is compared with the next one, and the last with the first. Fronds sharing
        // one tree would also share its progress and could not grow on their own.
        EXPECT_NE(fern.stemDatas[i].growth.tree, fern.stemDatas[(i + 1) % 4].growth.tree)
            << "a tree per frond";
    }
}

// Heads sit at the middle child of every node with a flower child: slot 2 of five, slot 1 of two.
TEST_F(ScriptedPlantsTest, OneHeadPerUmbelAtItsMiddleChildGoneInWinterAndNewInSpring) {
    season(0.0f, 0.0f);
    CowParsley& plant = static_cast<CowParsley&>(spawn(T::CowParsley));
    plant.growth.tree.reset(); // a stem built by hand below
    Stem& stem = plant.stem;
    const int32_t root = stem.createNode(-1, 0.0f);
    stem.setNodeDistance(root, 10.0f);
    const int32_t umbel = stem.createNode(root, 0.0f);
    stem.setNodeDistance(umbel, 100.0f);
    // The rays stand at -40, -20, 0, 20 and 40 degrees. Five children give slot 5 / 2 = 2, which
    // is the upright ray.
    for (int k = 0; k < 5; ++k) {
        const int32_t ray = stem.createNode(umbel, -40.0f + 20.0f * static_cast<float>(k));
        stem.setNodeDistance(ray, 30.0f);
        stem.setNodeType(ray, StemFlower);
    }
    const int32_t side = stem.createNode(root, 60.0f);
    stem.setNodeDistance(side, 40.0f);
    // The leaf is created first and takes slot 0, so the flower lands in slot 1. With two children
    // the middle slot is 2 / 2 = 1, so the head sits on the flower and not on the leaf.
    stem.setNodeType(stem.createNode(side, 0.0f), StemLeaf);
    const int32_t flower = stem.createNode(side, 20.0f);
    stem.setNodeType(flower, StemFlower);
    stem.setNodeDistance(flower, 20.0f);
    // The stem was changed without the plant's growth, so its positions have to be worked out by
    // hand before the update places heads on them.
    plant.recalculatePositionsAndBounds(state());

    plant.update(state());
    // The umbel was created before the side branch and has the lower index, so its head comes
    // first in the list.
    ASSERT_EQ(plant.flowerHeadIds.size(), 2u) << "in the order of their parent nodes";
    const FlowerHead* first = head(plant.flowerHeadIds[0]);
    const FlowerHead* second = head(plant.flowerHeadIds[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->position, stem.nodes[stem.nodes[umbel].childrenI[2]].position);
    EXPECT_EQ(second->position, stem.nodes[flower].position);
    EXPECT_EQ(first->flowerType, T::CowParsley);
    EXPECT_EQ(first->flowerId, idOf(T::CowParsley, plant));
    EXPECT_EQ(first->pointMultiplier, 2.0f);

    // Autumn keeps the heads; the first winter step marks them and forgets them.
    season(0.0f, 0.5f);
    plant.update(state());
    EXPECT_EQ(plant.flowerHeadIds.size(), 2u);
    // The ids are copied because the plant empties its own list in the next step, and they are
    // needed afterwards to look the old heads up.
    const std::vector<uint64_t> old = plant.flowerHeadIds;
    season(0.1f, 0.5f);
    plant.update(state());
    EXPECT_TRUE(plant.flowerHeadIds.empty());
    // Marked heads stay in their container until pending deletions are processed. Only after this
    // call can looking them up by their old ids be expected to give null.
    state().entityTypeRecord(T::FlowerHead).processPendingDeletions();
    EXPECT_EQ(head(old[0]), nullptr);
    EXPECT_EQ(head(old[1]), nullptr);
    season(0.0f, 0.0f);
    plant.update(state());
    ASSERT_EQ(plant.flowerHeadIds.size(), 2u);
    // The heads of the new spring are new entities, not the old ones brought back, so an id
    // remembered from before the winter does not lead to them.
    EXPECT_NE(plant.flowerHeadIds[0], old[0]);
    EXPECT_NE(plant.flowerHeadIds[1], old[1]);

    // A cranesbill's five petals carry one head, with its own multiplier.
    Cranesbill& cranesbill = static_cast<Cranesbill&>(spawn(T::Cranesbill, vec2(200.0f, 0.0f)));
    growUp(T::Cranesbill, cranesbill);
    ASSERT_EQ(cranesbill.flowerHeadIds.size(), 1u);
    EXPECT_EQ(head(cranesbill.flowerHeadIds[0])->pointMultiplier, 50.0f);
}

// The head nodes are those of the walk over every node's child list, whatever the stem: with flowers
// or without, lists with gaps or with indices out of range, flowers no list names, and the stems the
// trees grow at each stage.
TEST_F(ScriptedPlantsTest, TheHeadNodesAreThoseOfTheWalkOverEveryChildList) {
    // A plain reference version to compare the real search with. It gives one entry for each node
    // that has a flower among its children, however many flowers there are, in the order of the
    // nodes.
    const auto walked = [](const Stem& stem) {
        std::vector<int32_t> heads;
        for (const StemNode& node : stem.nodes) {
            bool flowering = false;
            // The index is checked before the node is read, because some of the stems below list
            // children that do not exist.
            for (int32_t child : node.childrenI)
                flowering |= stem.isValidIndex(child) && stem.nodes[child].type == StemFlower;
            // The middle slot is taken whether or not that child is the flower. In a five-ray
            // umbel whose first ray flowers, the head still belongs to slot 2, a ray without a
            // flower.
            if (flowering) heads.push_back(node.childrenI[static_cast<std::size_t>(node.childCount() / 2)]);
        }
        return heads;
    };
    // Builds a root (node 0), a hub (node 1), a leaf on the root (node 2) and the rays on the hub
    // from node 3 on. A flowerRay of -1 matches no ray and leaves the stem without flowers.
    const auto umbel = [](int32_t rays, int32_t flowerRay) {
        Stem stem;
        const int32_t root = stem.createNode(-1, 0.0f);
        const int32_t hub = stem.createNode(root, 0.0f);
        stem.setNodeType(stem.createNode(root, 40.0f), StemLeaf);
        for (int32_t k = 0; k < rays; ++k) {
            const int32_t ray = stem.createNode(hub, 10.0f * static_cast<float>(k));
            if (k == flowerRay) stem.setNodeType(ray, StemFlower);
        }
        return stem;
    };
    std::vector<std::pair<const char*, Stem>> cases = {
        {"empty", Stem()},
        {"leaves only", umbel(5, -1)},
        {"first ray in flower", umbel(5, 0)},
        {"last ray in flower", umbel(7, 6)},
    };
    {
        Stem lone = umbel(3, -1);
        lone.nodes.push_back(StemNode{});
        lone.nodes.back().type = StemFlower; // named by no list
        cases.emplace_back("a flower without parent", lone);
        Stem gaps = umbel(4, 2);
        // Node 1 is the hub. Its four rays fill slots 0 to 3 with the flower in slot 2, so a
        // search that stopped at the first gap would miss it. The stem has 7 nodes, which puts
        // index 99 past the end.
        gaps.nodes[1].childrenI[1] = -1; // a gap before the flower
        gaps.nodes[1].childrenI[6] = 99; // and an index past the end
        cases.emplace_back("lists with gaps and strays", gaps);
        Stem strays = umbel(3, -1);
        // An index far too high and a negative one that is not -1 must both be passed over without
        // being read as nodes.
        strays.nodes[0].childrenI[5] = 1000; // strays only, no flower anywhere
        strays.nodes[1].childrenI[7] = -7;
        cases.emplace_back("strays without flowers", strays);
    }
    // The stems each kind grows, taken every few ticks from the sprout to the full-grown plant.
    season(0.0f, 0.0f);
    for (EntityType type : {T::CowParsley, T::Cranesbill}) {
        auto& plant = static_cast<UmbelPlant&>(spawn(type));
        for (int steps = 0; steps < growingSeasonSteps() && plant.growth.isGrowing(); ++steps) {
            plant.update(state());
            // The sample is taken after the update, so the first one shows the stem after a single
            // step. The stem is copied into the table and stays as it was while the plant grows
            // on.
            if (steps % 97 == 0)
                cases.emplace_back(type == T::CowParsley ? "cow parsley" : "cranesbill", plant.stem);
        }
        cases.emplace_back("grown", plant.stem);
    }
    int flowering = 0;
    for (const auto& [name, stem] : cases) {
        SCOPED_TRACE(name);
        // The list starts out filled, so the search has to replace what it finds there and not add
        // to it. For a stem without flowers it must come back empty.
        std::vector<int32_t> heads{42, 43}; // whatever a plant held before
        FindStemHeadNodes(stem, heads);
        EXPECT_EQ(heads, walked(stem));
        flowering += heads.empty() ? 0 : 1;
    }
    // Among the stems made by hand just three have a head: first ray, last ray, and gaps. Reaching
    // five therefore takes stems from the grown plants too.
    EXPECT_GE(flowering, 5) << "the table holds stems with heads, not only without";
}

// A plant keeps its heads through the ticks that leave its stem's shape as it was, and finds them again
// after one that only turns a node into a flower: a tree whose ticks build an umbel of leaves, wait,
// turn its middle ray into a flower without adding a node, and wait again.
TEST_F(ScriptedPlantsTest, ATickThatOnlyTurnsANodeIntoAFlowerGivesThePlantItsHead) {
    season(0.0f, 0.0f);
    // Makes a leaf node that runs the given script when it is updated. A script that sets result
    // to Running keeps the sequence at that leaf for another tick.
    const auto leaf = [](const char* name, const char* onUpdate) {
        BehaviorNode node;
        node.type = BehaviorNodeType::Leaf;
        node.name = name;
        node.onUpdate = onUpdate;
        return node;
    };
    auto tree = std::make_shared<BehaviorTree>();
    tree->rootNode.type = BehaviorNodeType::Sequence;
    // Build makes root 0, hub 1 and rays 2, 3 and 4 at -20, 0 and 20 degrees. The middle of three
    // children is slot 3 / 2 = 1, which is node 3, the very node Bloom turns into a flower. Bloom
    // leaves the node count at 5, so a plant that watched only that count would not notice the
    // change.
    tree->rootNode.children = {
        leaf("Build",
             "root = Stem.createNode(-1, 0)\nStem.setNodeDistance(root, 10)\n"
             "hub = Stem.createNode(root, 0)\nStem.setNodeDistance(hub, 50)\nk = 0\n"
             "while (k < 3) {\n r = Stem.createNode(hub, k * 20 - 20)\n Stem.setNodeDistance(r, 10)\n"
             " Stem.setNodeType(r, 1)\n k += 1\n}"),
        leaf("Wait", "n += 1\nif (n < 3) { result = Running }"),
        leaf("Bloom", "Stem.setNodeType(3, 2)"),
        leaf("Hold", "m += 1\nif (m < 3) { result = Running }"),
    };
    // The waiting scripts add to n and m without setting them first. Both must exist as tree
    // parameters and keep their values from tick to tick, or the waits would not end.
    for (const char* name : {"n", "m"}) {
        BehaviorTreeParameter parameter;
        parameter.name = name;
        tree->parameters.push_back(parameter);
    }
    tree->filePath = "memory/bloom.json";
    // The nodes are numbered once all children are in place, so that the numbering covers the
    // whole sequence.
    tree->numberNodes();
    auto& plant = static_cast<UmbelPlant&>(spawn(T::CowParsley));
    // The spawned plant brings its own tree and growth state. Stem, tree and owed steps are all
    // replaced before the first update, so that node 0 is the root made by Build and the first
    // update already ticks the new tree.
    plant.stem = Stem();
    plant.growth.tree = tree;
    plant.growth.stepsOwed = 0;
    for (int steps = 0; steps < 200 && plant.growth.isGrowing(); ++steps) {
        plant.update(state());
        ASSERT_EQ(plant.stem.nodes.size(), 5u) << "only the first tick adds nodes";
        // The head must appear in the same step as the flower. A plant that looked for it one
        // update later would fail at the step in which node 3 blooms.
        const bool bloomed = plant.stem.nodes[3].type == StemFlower;
        EXPECT_EQ(plant.flowerHeadIds.size(), bloomed ? 1u : 0u) << "step " << steps;
    }
    ASSERT_FALSE(plant.growth.isGrowing());
    ASSERT_EQ(plant.flowerHeadIds.size(), 1u);
    // The positions are worked out first and the update then puts the head on them, so the
    // comparison below reads the node and the head in the same state.
    plant.recalculatePositionsAndBounds(state());
    plant.update(state());
    EXPECT_EQ(head(plant.flowerHeadIds[0])->position, plant.stem.nodes[3].position);
}

// A grown plant leaves its heads alone while its nodes stay put, and puts them again once the heads may
// have been replaced or drawing has worked the nodes out again in another wind.
TEST_F(ScriptedPlantsTest, AGrownPlantsHeadsFollowItsNodesWhenDrawingSwaysThem) {
    season(0.0f, 0.0f);
    for (EntityType type : {T::CowParsley, T::Cranesbill}) {
        SCOPED_TRACE(ToInt(type));
        auto& plant = static_cast<UmbelPlant&>(spawn(type));
        growUp(type, plant);
        // The check goes through the plant's remembered head nodes, which must pair up one to one
        // with its head ids. A failed ASSERT in here leaves only the lambda, so the test itself
        // carries on after it.
        const auto headsOnNodes = [&] {
            ASSERT_EQ(plant._headNodes.size(), plant.flowerHeadIds.size());
            for (std::size_t k = 0; k < plant.flowerHeadIds.size(); ++k) {
                const FlowerHead* h = head(plant.flowerHeadIds[k]);
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(h->position, plant.stem.nodes[plant._headNodes[k]].position) << "head " << k;
            }
        };
        plant.update(state());
        ASSERT_FALSE(plant.flowerHeadIds.empty());
        headsOnNodes();
        // With nothing changed since the last update, the heads must still stand on their nodes.
        plant.update(state());
        headsOnNodes();
        // Heads replaced wholesale (a container read afresh) are put on the nodes again.
        head(plant.flowerHeadIds[0])->position = vec2(-1.0f, -1.0f);
        // The head was moved without the plant knowing, while the nodes stayed where they were.
        // The reset is counted before the update, so that the plant has a reason to place its
        // heads again.
        CountContainerReset();
        plant.update(state());
        headsOnNodes();

        const vec2 before = plant.stem.nodes[plant._headNodes[0]].position;
        WindParameters& wind = state().parameters.game.currentWind;
        // The wind belongs to the state shared by both kinds. It is copied here and put back at
        // the end of the loop, so that the second kind also starts in the old wind.
        const WindParameters calm = wind;
        wind.noiseFrequency = 0.01f;
        wind.noiseIntensity = vec2(30.0f, 10.0f);
        wind.noiseSpeed = 1.0f;
        state().world.t += 3.7f;
        // This moves the nodes but not the heads, so the two are apart until the next update
        // brings them together.
        plant.recalculatePositionsAndBounds(state());
        ASSERT_NE(plant.stem.nodes[plant._headNodes[0]].position, before) << "the wind moved the umbel";
        plant.update(state());
        headsOnNodes();
        wind = calm;
    }
}

// A growing plant works its positions out only when something reads them: its heads, records and
// grown shape are those of the same plant made to work them out after every step it grows. The heads
// and paths it keeps are those its stem shows.
TEST_F(ScriptedPlantsTest, AGrowingPlantsHeadsAndRecordAreThoseOfOneWorkingItsPositionsOutEachStep) {
    season(0.0f, 0.0f);
    for (EntityType type : {T::CowParsley, T::Cranesbill}) {
        EntityTypeRecord& record = state().entityTypeRecord(type);
        spawn(type);
        const uint64_t lazyId = record.lastEntityId(state());
        spawn(type);
        const uint64_t eagerId = record.lastEntityId(state());
        // Both plants are looked up by id after the second spawn, so neither reference was taken
        // before the container last changed.
        auto& lazy = static_cast<UmbelPlant&>(*record.findEntity(lazyId));
        auto& eager = static_cast<UmbelPlant&>(*record.findEntity(eagerId));
        // Each spawn draws its own scale, and the scale goes into positions and records. With two
        // different scales the plants could not be compared.
        eager.scale = lazy.scale;
        // Turns a plant's record into text for comparison. The plant's own id and those of its
        // heads are left out, because two plants differ in them even when they have grown the
        // same.
        const auto text = [&](UmbelPlant& plant) {
            rapidjson::Document document;
            JSONValue saved = plant.JSONRepresentation(document.GetAllocator(), state());
            saved.RemoveMember("id");
            saved.RemoveMember("flowerHeadIds");
            return JsonToText(saved);
        };
        for (int i = 0; i < growingSeasonSteps() && lazy.growth.isGrowing(); ++i) {
            // Both draw the same numbers from the scripts' shared generator and tick in the same steps.
            const Random before = state().behaviorTrees.random;
            lazy.update(state());
            state().behaviorTrees.random = before;
            // The heads and their paths it kept through the ticks that left the stem's shape as it was.
            if (lazy._headNodesFor == static_cast<int32_t>(lazy.stem.nodes.size())) {
                std::vector<int32_t> heads, paths;
                FindStemHeadNodes(lazy.stem, heads);
                ASSERT_EQ(lazy._headNodes, heads) << ToInt(type) << " step " << i;
                // A stem without heads counts as untrusted and its paths are not asked for. The
                // kept paths are compared only when trusted.
                const bool trusted = !heads.empty() && StemPathsTo(lazy.stem, heads, paths);
                ASSERT_EQ(lazy._headPathsTrusted, trusted) << ToInt(type) << " step " << i;
                if (trusted) ASSERT_EQ(lazy._headPaths, paths) << ToInt(type) << " step " << i;
            }
            eager.update(state());
            // Working the positions out after each step while the plant grows is the one thing
            // that sets this plant apart from the other. If reading positions late changed
            // anything, the two would drift apart.
            if (eager.growth.isGrowing()) eager.recalculatePositionsAndBounds(state());
            // After the first step the second plant takes over the first one's owed steps. From
            // then on both trees tick in the same updates, which the shared random numbers depend
            // on.
            if (i == 0) eager.growth.stepsOwed = lazy.growth.stepsOwed;
            ASSERT_EQ(lazy.flowerHeadIds.size(), eager.flowerHeadIds.size()) << ToInt(type) << " step " << i;
            // The positions must be exactly equal, with no tolerance, so even a different order of
            // floating-point steps would show.
            for (std::size_t k = 0; k < lazy.flowerHeadIds.size(); ++k)
                ASSERT_EQ(head(lazy.flowerHeadIds[k])->position, head(eager.flowerHeadIds[k])->position)
                    << ToInt(type) << " step " << i;
            if (i % 997 == 0) ASSERT_EQ(text(lazy), text(eager)) << ToInt(type) << " step " << i;
            state().world.t += state().stepLength; // the wind moves on, as between the world's steps
        }
        // The loop watches only the first plant, so this shows that the second one finished in the
        // same step.
        EXPECT_FALSE(eager.growth.isGrowing()) << ToInt(type);
        EXPECT_FALSE(lazy.flowerHeadIds.empty()) << ToInt(type);
        EXPECT_EQ(lazy.stem, eager.stem) << ToInt(type);
        EXPECT_EQ(text(lazy), text(eager)) << ToInt(type);
    }
}

TEST_F(ScriptedPlantsTest, ASavedPlantReloadsItsTreesAndGoesOnGrowingTheSame) {
    season(0.0f, 0.0f);
    for (EntityType type : {T::CowParsley, T::Cranesbill, T::Fern}) {
        EntityTypeRecord& record = state().entityTypeRecord(type);
        spawn(type);
        const uint64_t savedId = record.lastEntityId(state());
        spawn(type); // replaced whole by the record below
        const uint64_t copyId = record.lastEntityId(state());
        Entity* plant = record.findEntity(savedId);
        // Runs until the stem has two nodes, so the record holds a partly grown stem together with
        // its tree. The loop also ends if growth stops early, and the ASSERT below then reports
        // it.
        while (growing(type, *plant) && nodeCount(type, *plant) < 2)
            plant->update(state());
        ASSERT_TRUE(growing(type, *plant)) << ToInt(type) << " is saved half grown";

        rapidjson::Document document;
        const JSONValue saved = plant->JSONRepresentation(document.GetAllocator(), state());
        Entity* copy = record.findEntity(copyId);
        copy->setupFromJSON(saved, state());
        ASSERT_TRUE(growing(type, *copy)) << ToInt(type);
        EXPECT_EQ(stems(type, *copy), stems(type, *plant));
        // Both draw the same numbers from the scripts' shared generator, one after the other.
        for (int i = 0; i < growingSeasonSteps() && growing(type, *plant); ++i) {
            // The generator is put back after the original's update, so the copy draws the same
            // numbers in its own. Without this the two would grow apart even if the record had
            // kept everything.
            const Random before = state().behaviorTrees.random;
            plant->update(state());
            state().behaviorTrees.random = before;
            copy->update(state());
        }
        // The loop runs as long as the original grows, so the copy must have needed exactly as
        // many steps or fewer, and its stems are then compared node by node.
        EXPECT_FALSE(growing(type, *copy)) << ToInt(type);
        EXPECT_EQ(stems(type, *copy), stems(type, *plant)) << ToInt(type);
    }
}

TEST_F(ScriptedPlantsTest, RecordsOmitWhatIsEmptyAndADamagedFrondListKeepsTheFronds) {
    season(0.0f, 0.0f);
    CowParsley& plant = static_cast<CowParsley&>(spawn(T::CowParsley));
    rapidjson::Document document;
    JSONValue record = plant.JSONRepresentation(document.GetAllocator(), state());
    EXPECT_TRUE(record.HasMember("behaviorTree"));
    EXPECT_FALSE(record.HasMember("flowerHeadIds"));
    // The keys are gathered before a member is removed below, because RapidJSON may move the last
    // member into the gap and so change the order.
    std::vector<std::string> keys;
    for (const auto& member : record.GetObject())
        keys.emplace_back(member.name.GetString());
    const std::vector<std::string> tail(keys.end() - 3, keys.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"stem", "behaviorTree", "scale"}));

    record.RemoveMember("behaviorTree");
    // This plant is spawned with a tree of its own, so loading the record has to take that tree
    // away and not just leave it in place.
    CowParsley& stopped = static_cast<CowParsley&>(spawn(T::CowParsley));
    stopped.setupFromJSON(record, state());
    EXPECT_FALSE(stopped.growth.isGrowing()) << "a plant saved without its tree does not grow";
    stopped.update(state());
    EXPECT_TRUE(stopped.stem.nodes.empty());

    Fern& fern = static_cast<Fern&>(spawn(T::Fern));
    fern.update(state());
    const Stem before = fern.stemDatas[0].stem;
    // Both texts are valid JSON and parse without error, but their content has the wrong shape: a
    // number in place of the list, then a list whose entry is not an object. The fronds must come
    // through both loads unchanged.
    for (const char* text : {R"({"stemDatas": 3})", R"({"stemDatas": [7]})"}) {
        rapidjson::Document damaged;
        ASSERT_EQ(ParseJsonText(text, damaged), "");
        fern.setupFromJSON(damaged, state());
        EXPECT_EQ(fern.stemDatas[0].stem, before) << text;
        EXPECT_TRUE(fern.isGrowing()) << text;
    }
}

TEST_F(ScriptedPlantsTest, AMeadowOfTheThreeComparesEqualAfterAWorldSaveAndLoad) {
    season(0.0f, 0.0f);
    spawn(T::CowParsley, vec2(-100.0f, 0.0f));
    spawn(T::Cranesbill, vec2(0.0f, 0.0f));
    spawn(T::Fern, vec2(100.0f, 0.0f));
    // Here the world's own steps drive the plants, so heads and containers are kept as in a
    // running game.
    run(stepsPerYear() / 4); // grown and in bloom
    ASSERT_GT(count(T::FlowerHead), 0);
    state().world.maxGeneratedWaterEdge = 3000.0f;
    state().world.minGeneratedWaterEdge = -3000.0f;
    rapidjson::Document document;
    // The world goes through text and is parsed again, so the comparison also covers how numbers
    // are written and read back.
    const std::string text = JsonToText(GameWorldToJSON(state().world, document.GetAllocator(), state()));

    MeadowTestWorld loading;
    rapidjson::Document read;
    ASSERT_EQ(ParseJsonText(text, read), "");
    ASSERT_EQ(GameWorldFromJSON(loading.game().world, read, loading.game()), "");
    // Comparing the saved containers as text covers each field that a record holds. The flower
    // heads are included because plants and heads refer to each other by id.
    for (EntityType type : {T::CowParsley, T::Cranesbill, T::Fern, T::FlowerHead}) {
        rapidjson::Document a, b;
        EXPECT_EQ(JsonToText(container(type).JSONRepresentation(a.GetAllocator(), state())),
                  JsonToText(loading.container(type).JSONRepresentation(b.GetAllocator(), loading.game())))
            << ToInt(type);
    }
    // A single step lets the loaded plants and heads find each other again. Links lost in loading
    // would show as a different number of heads.
    loading.step();
    EXPECT_EQ(loading.count(T::FlowerHead), count(T::FlowerHead)) << "every head still has its plant";
}

// ----- Drawing

TEST(ScriptedPlantColors, SeasonsAndSelectionShiftTheColoursAsDesigned) {
    const CowParsleyColors summer = CowParsleyColorsFor(0.0f, 0.0f, true);
    // Selection mixes 30 percent white into the colour: 0.7 × 95 / 255 + 0.3 is about 0.56. An
    // alpha of 1 stays at 1 under the same sum.
    EXPECT_FLOAT_EQ(summer.leaf.r, 0.7f * 95.0f / 255.0f + 0.3f);
    EXPECT_FLOAT_EQ(summer.leaf.g, 0.7f * 170.0f / 255.0f + 0.3f);
    EXPECT_FLOAT_EQ(summer.leaf.b, summer.leaf.r);
    EXPECT_FLOAT_EQ(summer.leaf.a, 1.0f);
    const CowParsleyColors winter = CowParsleyColorsFor(1.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(winter.leaf.a, 0.0f);
    EXPECT_FLOAT_EQ(winter.blossom.r, 1.0f);
    EXPECT_FLOAT_EQ(winter.stalk.a, 1.0f) << "the stalk stays";
    EXPECT_FLOAT_EQ(winter.stalk.g, 150.0f / 255.0f);

    // The fern mixes in a quarter of white when selected, less than the cow parsley: 0.75 × 90 /
    // 255 + 0.25 is about 0.51.
    EXPECT_FLOAT_EQ(FernColorsFor(0.0f, 0.0f, true).stalk.r, 0.75f * 90.0f / 255.0f + 0.25f);
    const FernColors fernWinter = FernColorsFor(1.0f, 1.0f, false);
    EXPECT_EQ(fernWinter.stalk, vec4(0.3f, 0.4f, 0.4f, 1.0f));
    EXPECT_FLOAT_EQ(fernWinter.leaflet.a, 0.0f);

    // The rows fit a straight line of 11 - depth × 2 / 3 that is held at zero: depth 3 gives 9,
    // depth 15 gives 1, and depth 17 would give -1/3 and so gives 0.
    const struct {
        int32_t depth;
        float thickness;
    } stalks[] = {{0, 11.0f}, {3, 9.0f}, {15, 1.0f}, {17, 0.0f}, {30, 0.0f}};
    for (const auto& s : stalks)
        EXPECT_NEAR(FernStalkThickness(s.depth), s.thickness, 1e-5f) << s.depth;

    // A leaflet two pixels long at camera scale 1: 0.8 × 8 wide, reaching 2.6 from its parent.
    const std::array<vec2, 5> kite = FernLeaflet(vec2(0.0f), vec2(2.0f, 0.0f), 1.0f);
    // Corners 1 and 3 are the two sides of the leaflet and corner 2 is its tip, so the width is
    // measured across and the reach along the x axis.
    EXPECT_NEAR(glm::length(kite[1] - kite[3]), 6.4f, 0.05f);
    EXPECT_NEAR(kite[2].x, 2.6f, 1e-5f);
}

TEST_F(ScriptedPlantsTest, TheCranesbillTakesItsColoursFromItsParameterBlock) {
    const CranesbillParameters& shipped = state().parameters.plants.cranesbill;
    for (const vec4& color : {shipped.flowerColor, shipped.stemColor, shipped.leafColor}) {
        EXPECT_NE(color, vec4(1.0f)) << "the shipped document colours it";
        EXPECT_EQ(color.a, 1.0f);
    }
    const UmbelPlantColors summer = CranesbillColorsFor(shipped, 0.0f, false);
    EXPECT_EQ(summer.blossom, shipped.flowerColor);
    EXPECT_EQ(summer.stalk, shipped.stemColor);
    EXPECT_EQ(summer.leaf, shipped.leafColor);

    CranesbillParameters custom;
    custom.flowerColor = vec4(0.8f, 0.2f, 0.4f, 1.0f);
    custom.stemColor = vec4(0.4f, 0.5f, 0.2f, 1.0f);
    custom.leafColor = vec4(0.2f, 0.6f, 0.2f, 0.8f);
    // Half way into winter the leaves are half gone, the blossom paler and a quarter there.
    const UmbelPlantColors winter = CranesbillColorsFor(custom, 0.5f, false);
    EXPECT_FLOAT_EQ(winter.leaf.a, 0.4f);
    // Half way to white turns 0.8 into 0.9 and 0.2 into 0.6. Alpha falls with the square of what
    // is left of the season, 0.5 × 0.5 = 0.25, while the leaf's own 0.8 is simply halved to 0.4.
    EXPECT_FLOAT_EQ(winter.blossom.r, 0.9f);
    EXPECT_FLOAT_EQ(winter.blossom.g, 0.6f);
    EXPECT_FLOAT_EQ(winter.blossom.a, 0.25f);
    EXPECT_EQ(winter.stalk, custom.stemColor) << "the stalk keeps its colour";
    // Selected, every component is lightened, alpha too.
    const UmbelPlantColors selected = CranesbillColorsFor(custom, 0.0f, true);
    EXPECT_FLOAT_EQ(selected.leaf.g, 0.7f * 0.6f + 0.3f);
    EXPECT_FLOAT_EQ(selected.leaf.a, 0.7f * 0.8f + 0.3f);
    EXPECT_FLOAT_EQ(selected.blossom.r, 0.7f * 0.8f + 0.3f);
}

TEST(ScriptedPlantColors, TheCranesbillLeafIsAClosedOutlineOfFiveLobesAboveAStub) {
    const std::array<vec2, 61>& outline = Cranesbill::leafOutline();
    // The last of the 61 points repeats the first, so the outline has 60 distinct places in its
    // list and needs no closing line.
    EXPECT_EQ(outline[60], outline[0]);
    float top = 0.0f, bottom = 0.0f;
    for (const vec2& p : outline) {
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
    }
    EXPECT_GT(top, 0.8f);
    EXPECT_GT(bottom, -0.3f) << "the lower half is a small stub";
    // The addresses are compared, not the contents, so a function that built the outline anew for
    // each caller would fail here.
    EXPECT_EQ(&outline, &Cranesbill::leafOutline()) << "built once, shared by all";
}

// Adds a headless GUI and a fixed view to the plant fixture, so that drawing can be measured by
// the vertices it adds. The view must be set before a plant is drawn, since a plant out of view
// adds none.
class ScriptedPlantsDrawingTest : public ScriptedPlantsTest {
  protected:
    ScriptedPlantsDrawingTest() {
        setView();
        lookAt(vec2(0.0f, -60.0f), 1.0f);
    }
    std::size_t verticesOf(Entity& plant) {
        ImDrawList* list = gui.DrawList();
        // The draw list keeps what earlier calls added, so the size before rendering is taken off
        // to get the vertices of this plant alone.
        const int first = list->VtxBuffer.Size;
        plant.render(state(), list);
        return static_cast<std::size_t>(list->VtxBuffer.Size - first);
    }
    HeadlessGui gui;
};

TEST_F(ScriptedPlantsDrawingTest, CranesbillPetalsFanFromTheSecondAndEveryKindDrawsOnceGrown) {
    season(0.0f, 0.0f);
    Cranesbill& plant = static_cast<Cranesbill&>(spawn(T::Cranesbill));
    plant.growth.tree.reset();
    plant.update(state()); // its bounds
    Stem& stem = plant.stem;
    const int32_t root = stem.createNode(-1, 0.0f);
    const int32_t top = stem.createNode(root, 0.0f);
    stem.setNodeDistance(top, 80.0f);
    plant.recalculatePositionsAndBounds(state());
    // The stalk alone already draws vertices. They are subtracted below so that the counts hold
    // just what the petals add.
    const std::size_t bare = verticesOf(plant);
    std::vector<std::size_t> counts;
    for (int k = 0; k < 4; ++k) {
        const int32_t petal = stem.createNode(top, -45.0f + 30.0f * static_cast<float>(k));
        stem.setNodeDistance(petal, 20.0f);
        stem.setNodeType(petal, StemFlower);
        // A new petal has no worked-out position yet, so this has to come before each drawing.
        plant.recalculatePositionsAndBounds(state());
        counts.push_back(verticesOf(plant) - bare);
    }
    EXPECT_EQ(counts[0], 0u) << "the first petal draws nothing";
    EXPECT_GT(counts[1], 0u);
    // Each petal after the first adds one triangle, so two petals give one, three give two and
    // four give three.
    EXPECT_EQ(counts[2], 2 * counts[1]);
    EXPECT_EQ(counts[3], 3 * counts[1]) << "four petals, three triangles";

    for (EntityType type : {T::CowParsley, T::Cranesbill, T::Fern}) {
        Entity& grown = spawn(type, vec2(100.0f, 0.0f));
        EXPECT_EQ(verticesOf(grown), 0u) << ToInt(type) << " draws nothing before it has grown";
        growUp(type, grown);
        const std::size_t once = verticesOf(grown);
        EXPECT_GT(once, 30u) << ToInt(type);
        EXPECT_EQ(verticesOf(grown), once) << ToInt(type);
        lookAt(vec2(5000.0f, -60.0f), 1.0f);
        EXPECT_EQ(verticesOf(grown), 0u) << ToInt(type) << " out of view";
        // The camera goes back to the plants for the next kind, which would otherwise draw nothing
        // once grown.
        lookAt(vec2(0.0f, -60.0f), 1.0f);
    }
}

} // namespace
} // namespace Process::testing
