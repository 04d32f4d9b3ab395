// The bark-beetle swarm through the real step: which trees refuse it and with what words, the beetles'
// flight in from far off, the health and the points each one takes on arrival, their departure and
// deletion, a tree that vanishes under them, and their saved record.
#include "entities/trees/TreeTestWorld.h"

#include "container/EntityVectorJson.h"
#include "entities/invertebrates/BarkBeetle.h"
#include "parameters/GameParameters.h"
#include "text/Language.h"
#include "serialization/JsonValues.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <functional>

namespace Process {
namespace {

using testing::TreeTestWorld;
using T = EntityType;
using BeetleState = BarkBeetle::State;

// A test plants a birch with `tree`, sends beetles at it with `swarm`, then advances the world
// until a condition on the beetles holds. The results are read from the beetle container and from
// `state`, where the points, the refusal flag and the overlay messages are kept.
class BarkBeetleTest : public ::testing::Test {
  protected:
    TreeTestWorld world;
    // Bound to the game inside `world`, so it must stay declared after it: members are initialised
    // in the order of their declaration.
    TreeGameState& state = world.game();

    void SetUp() override {
        world.setView();
        world.useTextTable();
        world.flatGround(0.0f, -4000.0f, 4000.0f);
        state.world.balancePoints = 1000;
    }

    // A birch with a straight stem 1200 tall at x, at the given health.
    Tree& tree(float x, float health) {
        Tree& t = world.plant(T::Birch, vec2(x, 0.0f));
        // Up is negative y, and the stem is straight, so a distance along it equals a height: 600
        // along the path is the point at y = -600.
        TreeTestWorld::SetPath(t.stem(), {vec2(x, 0.0f), vec2(x, -600.0f), vec2(x, -1200.0f)});
        t.health = health;
        return t;
    }
    // The height serves twice, as the clicked point above the foot and as the distance along the
    // stem. The two agree because the stem stands straight.
    bool swarm(const Tree& t, float offset, bool feedback = true) {
        return BarkBeetle::startSwarm(state, t.position + vec2(0.0f, -offset), t.treeEntityType, t.treeId,
                                      vec2(0.0f), offset, feedback);
    }
    EntityVectorV2& beetles() { return world.container(T::BarkBeetle); }
    BarkBeetle& beetle(int i) { return beetles().at<BarkBeetle>(i); }
    // Also true when there are no beetles.
    bool all(const std::function<bool(const BarkBeetle&)>& holds) {
        for (int i = 0; i < beetles().size(); ++i)
            if (!holds(beetle(i))) return false;
        return true;
    }
    // The condition is checked before a step is taken and once more after the loop, so one met by
    // the last permitted step still counts.
    bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            world.step();
        return done();
    }
};

TEST_F(BarkBeetleTest, ARefusedTreeIsToldWhyInOrderAndGetsNoBeetles) {
    struct Case {
        float health;
        bool alreadyAttacked;
        const char* reason; // "" when the swarm starts
    };
    // The second case meets two reasons at once and gets the one about health, which fixes their
    // order. The last one shows that a health of exactly 70% is still accepted.
    const Case cases[] = {
        {0.8f, false, "Tree too healthy (80%, at most 70%)"},
        {0.8f, true, "Tree too healthy (80%, at most 70%)"},
        {0.0f, false, "The tree must be alive"},
        {0.5f, true, "Bark beetles are already on this tree"},
        {0.7f, false, ""},
    };
    float x = -2000.0f;
    for (const Case& c : cases) {
        // The trees stand at -1500, -1000, -500, 0 and 500, so beetles left from one case belong
        // to another tree than the next.
        Tree& t = tree(x += 500.0f, c.health);
        if (c.alreadyAttacked) {
            BarkBeetle& earlier = beetles().addEntity<BarkBeetle>();
            earlier.targetEntityType = t.treeEntityType;
            earlier.targetEntityId = t.treeId;
            // A single beetle that is already leaving is enough for its tree to count as attacked.
            earlier.currentState = BeetleState::LeavingForest;
        }
        EXPECT_EQ(SwarmRefusal(state, t.treeEntityType, t.treeId), c.reason) << c.health;
        const int before = beetles().size();
        // The flag and the messages outlast a case, so both are cleared before the next click.
        state.placementRefused = false;
        state.overlayCallbacks._entities.clear();
        const bool started = swarm(t, 100.0f);
        EXPECT_EQ(started, std::string(c.reason).empty()) << c.health;
        EXPECT_EQ(state.placementRefused, !started);
        EXPECT_EQ(state.overlayCallbacks._entities.size(), started ? 0u : 1u) << "the red message";
        // Counted as a difference, because the beetles added by hand in earlier cases are still in
        // the container.
        EXPECT_EQ(beetles().size() - before, started ? 400 : 0);
    }
    EXPECT_EQ(state.world.balancePoints, 1000) << "the operation itself never charges";
}

TEST_F(BarkBeetleTest, ATranslationWhoseNumbersDifferIsRefusedAndTheEnglishTextUsed) {
    Tree& t = tree(0.0f, 0.9f);
    // The Swedish text asks for a text where the health goes: a crash if it reached printf.
    state.localization.setupFromText(
        "key\tComment\ten\tzh\tsv\tja\tfr\tde\tru\tes\tpt\n"
        "too_high_tree_health_format\t\tToo healthy (%.0f%%, at most %.0f%%)\t\t%s för frisk %.0f\t\t\t\t\t\t\n");
    state.localization.setLanguage(static_cast<int>(Language::Swedish));
    EXPECT_EQ(SwarmRefusal(state, t.treeEntityType, t.treeId), "Too healthy (90%, at most 70%)");
}

TEST_F(BarkBeetleTest, InDebtTheSwarmIsRefusedOnlyWhereTheClickShowsIt) {
    // At 0.4 the health is well within the limit, which leaves the negative balance as the one
    // ground for refusal.
    Tree& weak = tree(0.0f, 0.4f);
    state.world.balancePoints = -5;
    EXPECT_FALSE(swarm(weak, 100.0f));
    EXPECT_TRUE(state.placementRefused);
    EXPECT_TRUE(state.overlayCallbacks._entities.empty()) << "no reason, so no message";
    EXPECT_EQ(beetles().size(), 0);
    // Without feedback the same tree is accepted while the balance is still -5.
    EXPECT_TRUE(swarm(weak, 100.0f, false));
    EXPECT_EQ(beetles().size(), 400);
}

TEST_F(BarkBeetleTest, BeetlesFlyInFromFarOffTakeTheTreesHealthAndAPointEachThenLeaveAndAreDeleted) {
    Tree& t = tree(0.0f, 0.7f);
    const uint64_t id = t.treeId;
    // The click is 10 above the foot, lower than the spread of the beetles' spots.
    ASSERT_TRUE(swarm(t, 10.0f));
    ASSERT_EQ(beetles().size(), 400);
    for (int i = 0; i < beetles().size(); ++i) {
        const BarkBeetle& b = beetle(i);
        // Spots 0 to 1000 up the trunk: the low click is raised to the spread of 500.
        EXPECT_GE(b.targetOffset, 0.0f);
        EXPECT_LT(b.targetOffset, 1000.0f);
        const vec2 spot = t.stem().targetPath.pointAtDistance(b.targetOffset);
        // A beetle starts 1200 to 1600 to one side of its own spot and at most 600 above or below
        // it.
        EXPECT_GE(std::abs(b.position.x - spot.x), 1200.0f - 1e-2f);
        EXPECT_LE(std::abs(b.position.x - spot.x), 1600.0f + 1e-2f);
        EXPECT_LE(std::abs(b.position.y - spot.y), 600.0f + 1e-2f);
        EXPECT_EQ(b.directionX, b.position.x < 0.0f ? 1.0f : -1.0f) << "facing the tree";
    }

    const float health = t.health;
    const int32_t points = state.world.balancePoints;
    // Waits until no beetle is still flying in; by then some may be eating and others on their way
    // out.
    ASSERT_TRUE(stepUntil([&] { return all([](const BarkBeetle& b) { return b.currentState != BeetleState::FlyingTowardsTarget; }); },
                          60 * 30));
    // Looked up again by id after the many steps, not read through the earlier reference.
    const Tree* attacked = FindTree(state.world, T::Birch, id);
    ASSERT_NE(attacked, nullptr);
    // 400 bites of 0.7 × 1.01 / 400; the tree's own updates move its health only a little meanwhile.
    EXPECT_NEAR(health - attacked->health, 0.707f, 0.02f);
    // 0.7 - 0.707 = -0.007, so the bites together take slightly more than the highest health a
    // swarm is allowed on.
    EXPECT_LT(attacked->health, 0.0f) << "a full swarm kills the tree it was allowed on";
    EXPECT_EQ(state.world.balancePoints - points, 400);
    // The bites are booked under the tree's kind, one for each beetle.
    EXPECT_EQ(state.world.entityStats[T::Birch].entries[BPHistoryType::NumberOf].entries[Activity::DecomposeWood].value,
              400);

    ASSERT_TRUE(stepUntil([&] { return beetles().size() == 0; }, 60 * 30)) << "deleted once 1000 away";
    EXPECT_EQ(SwarmRefusal(state, T::Birch, id), "The tree must be alive");
}

TEST_F(BarkBeetleTest, BeetlesOfATreeThatVanishesLeaveFromWhereTheyAreAlongTheirOwnWay) {
    Tree& t = tree(0.0f, 0.5f);
    const uint64_t id = t.treeId;
    ASSERT_TRUE(swarm(t, 600.0f));
    world.run(30);
    // The tree is taken out directly, and the step after `settle` is where the beetles turn to
    // leaving.
    state.entityTypeRecord(T::Birch).removeEntity(&t, false);
    world.settle();
    world.step();
    ASSERT_TRUE(all([](const BarkBeetle& b) { return b.currentState == BeetleState::LeavingForest; }));
    world.step(); // the first step away counts from zero
    std::vector<vec2> from, way;
    for (int i = 0; i < beetles().size(); ++i)
        from.push_back(beetle(i).position);
    world.step();
    for (int i = 0; i < beetles().size(); ++i) {
        way.push_back(beetle(i).position - from[static_cast<size_t>(i)]);
        // Once a beetle is leaving, `targetOffset` holds the distance flown. Two equal steps have
        // been made by now and `way` is one of them, hence the factor of two.
        EXPECT_NEAR(beetle(i).targetOffset, 2.0f * std::sqrt(way.back().x * way.back().x + way.back().y * way.back().y),
                    1e-2f);
        // A beetle moving 10 sideways may rise or sink by 5 at most.
        EXPECT_GE(std::abs(way.back().x), 2.0f * std::abs(way.back().y) - 1e-3f) << "mostly sideways";
    }
    world.step();
    for (int i = 0; i < beetles().size(); ++i) {
        // The position less the start is two steps of travel; taking away the first leaves the
        // second, which must match it.
        const vec2 again = beetle(i).position - from[static_cast<size_t>(i)] - way[static_cast<size_t>(i)];
        EXPECT_NEAR(again.x, way[static_cast<size_t>(i)].x, 1e-2f) << "a fixed direction and speed";
        EXPECT_NEAR(again.y, way[static_cast<size_t>(i)].y, 1e-2f);
    }
    ASSERT_TRUE(stepUntil([&] { return beetles().size() == 0; }, 60 * 15));
    EXPECT_EQ(FindTree(state.world, T::Birch, id), nullptr);
}

TEST_F(BarkBeetleTest, NoBeetlesWhenTheSwarmHasNoneAndBeetlesReadBackAsWritten) {
    Tree& t = tree(0.0f, 0.5f);
    state.parameters.animals.barkBeetleSwarm.beetleCount = 0.0f;
    // A swarm of zero beetles still reports success.
    EXPECT_TRUE(swarm(t, 100.0f));
    EXPECT_EQ(beetles().size(), 0);

    state.parameters.animals.barkBeetleSwarm.beetleCount = 12.0f;
    // Accepted on the same tree, since the empty swarm before it left no beetle there to count as
    // an attack.
    ASSERT_TRUE(swarm(t, 100.0f));
    world.run(60 * 12); // some eat, some have left
    const std::string saved = testing::SavedContainerText(world, T::BarkBeetle);
    EXPECT_EQ(saved.find("_indexToEntityId"), std::string::npos) << "beetles have no ids";
    EXPECT_LT(saved.find("\"lastState\""), saved.find("\"currentState\""));

    TreeTestWorld other;
    rapidjson::Document document;
    // Both readers return an error text, so an empty string means success.
    ASSERT_EQ(ParseJsonText(saved, document), "");
    ASSERT_EQ(ReadContainerJSON(other.container(T::BarkBeetle), document, other.game()), "");
    // Saving the loaded beetles again and comparing the texts covers the saved fields without
    // naming them one by one.
    EXPECT_EQ(testing::SavedContainerText(other, T::BarkBeetle), saved);
    // A name that is no beetle state reads as `None`.
    EXPECT_EQ(BarkBeetleStateFromString("SuckingBlood"), BeetleState::None);
}

} // namespace
} // namespace Process
