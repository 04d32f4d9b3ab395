// The ant hill through the game's own step: it is placed near trees, out of water, off stones and steep
// steps (and in the view when bought), refuses a placement with nowhere to go and is then not paid for,
// grows to its size, shrinks when old or drowned and rises anew elsewhere under its id, sends ants on
// its own only in calm weather outside winter, and answers a click with ants and a point.
#include "LogCapture.h"
#include "entities/birds/FlyingBird.h"
#include "entities/invertebrates/AntTestWorld.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/Tree.h"
#include "gui/AnimalDetails.h"
#include "model/EntityStats.h"
#include "parameters/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;

class AntHillTest : public AntFixture {
  protected:
    // Places `count` hills through the kind's spawn and gives their feet.
    std::vector<vec2> placeHills(int count, bool inView) {
        std::vector<vec2> feet;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(AntHill::Spawn(state(), inView, vec2(0.0f), 0.0f));
            feet.push_back(hills().last<AntHill>().position);
        }
        return feet;
    }
    void useEraser() { world().selectedToolIndex = 0; } // the eraser heads the tool list
};

TEST_F(AntHillTest, HillsRiseNearTreesOnTheGroundOutOfWaterAndOffStonesAndSteepSteps) {
    // A lake east of the birch and a stone west of it; a cliff far west.
    addWater(150.0f, 600.0f, 0.0f, 0.0f);
    addStone(vec2(-200.0f, 0.0f), 60.0f, false);
    for (const vec2 foot : placeHills(40, false)) {
        EXPECT_LE(std::abs(foot.x - kTreeX), AntHill::kTreeReach) << "near the only tree";
        EXPECT_NEAR(foot.y, 0.0f, 1e-3f) << "on the ground";
        EXPECT_FALSE(state().isInsideWaterBody(foot)) << foot.x;
        EXPECT_GE(std::abs(foot.x + 200.0f), 60.0f) << "off the stone";
    }
    const AntHill& h = hill();
    const AntParameters& p = antParameters();
    EXPECT_GE(h.maxSize, p.hillSizeSpan.x);
    EXPECT_LE(h.maxSize, p.hillSizeSpan.y);
    EXPECT_EQ(h.size, 0.0f) << "it grows from nothing";
    EXPECT_GE(h.maxAntCount, p.maxAntCountSpan.x);
    EXPECT_LE(h.maxAgeInYears, p.maxAgeSpanInYears.y);

    // Without trees a hill may rise anywhere in its range, half its size in from either end.
    AntTestWorld open(false);
    std::vector<float> xs;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(AntHill::Spawn(open.state(), false, vec2(0.0f), 0.0f));
        const AntHill& last = open.hills().last<AntHill>();
        EXPECT_GE(last.position.x, -2000.0f + 0.5f * last.maxSize - 1.0f);
        EXPECT_LE(last.position.x, 2000.0f - 0.5f * last.maxSize + 1.0f);
        xs.push_back(last.position.x);
    }
    EXPECT_LT(*std::min_element(xs.begin(), xs.end()), -1000.0f);
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()), 1000.0f);

    // A steep step keeps hills 200 away from it.
    AntTestWorld cliff(false);
    cliff.setProfile(-2000.0f,
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300});
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(AntHill::Spawn(cliff.state(), false, vec2(0.0f), 0.0f));
        const float x = cliff.hills().last<AntHill>().position.x;
        for (const float dx : {0.0f, 200.0f, -200.0f})
            EXPECT_FALSE(cliff.ground().isSteepAt(x + dx)) << x;
    }
}

TEST_F(AntHillTest, ABoughtHillRisesInTheViewAndWhereTheViewMissesTheTreesBetweenThem) {
    setView(vec2(1280.0f, 800.0f));
    lookAt(vec2(300.0f, 0.0f), 1.0f); // the view spans x = -340 … 940 at this zoom
    const float halfView = 0.5f * state().viewSize.x / world().cameraScale;
    for (const vec2 foot : placeHills(20, true)) {
        EXPECT_GE(foot.x, std::max(-AntHill::kTreeReach, 300.0f - halfView) - 1.0f);
        EXPECT_LE(foot.x, AntHill::kTreeReach + 1.0f);
    }
    // Far from the birch the narrowed range is inverted: the hill rises between the tree's reach and
    // the view's edge. The view here reaches past the ground's east end, which counts as that end.
    lookAt(vec2(1600.0f, 0.0f), 1.0f);
    const float viewWest = 1600.0f - 0.5f * state().viewSize.x / world().cameraScale;
    ASSERT_GT(viewWest, AntHill::kTreeReach);
    for (const vec2 foot : placeHills(10, true)) {
        EXPECT_GE(foot.x, AntHill::kTreeReach - 1.0f);
        EXPECT_LE(foot.x, viewWest + 1.0f);
    }
}

TEST_F(AntHillTest, WithNowhereToRiseNoHillIsPlacedAndNothingIsCharged) {
    addWater(-2500.0f, 2500.0f, -10.0f, 50.0f); // the whole range lies under a lake
    EXPECT_FALSE(AntHill::Spawn(state(), false, vec2(0.0f), 0.0f));
    EXPECT_FALSE(AntHill::Spawn(state(), true, vec2(0.0f), 0.0f));
    EXPECT_EQ(count(T::AntHill), 0);

    // The purchase in the animal panel takes nothing for it.
    world().balancePoints = 5000;
    EntityInfo& info = *state().entityInfo(T::AntHill);
    EXPECT_EQ(BuyIndividuals(state(), info, 1), 0);
    EXPECT_EQ(world().balancePoints, 5000);
    EXPECT_EQ(info.dynamicInfo.unlockedCount, 0);
    EXPECT_EQ(count(T::AntHill), 0);

    // A hill that must move (drowned) and finds no new place rises again where it stood.
    hillAt(500.0f);
    const uint64_t id = hillId();
    step();
    ASSERT_EQ(count(T::AntHill), 1);
    EXPECT_EQ(hillId(), id);
    EXPECT_EQ(hill().position.x, 500.0f);
    EXPECT_EQ(hill().size, 0.0f);
}

// A drowned hill with nowhere dry to go stays where it is and looks again only after a pause of world
// time, saying so once: its steps in between try no place (the work a step does, not its time, is
// counted) and send no ants. Once the water is gone it grows again where it stands.
TEST(AntHillStuckTest, ADrownedHillWithNowhereToGoWaitsBeforeItLooksAgainAndSaysSoOnce) {
    AntTestWorld world(false);
    WaterBody& lake = world.addWater(-2500.0f, 2500.0f, -10.0f, 50.0f); // the whole range
    world.hillAt(500.0f, 120.0f, 5.0f);
    const int pause = static_cast<int>(AntHill::kStuckRetrySeconds / world.state().stepLength);
    const uint64_t before = AntHillPlacesTried();
    const auto tried = [&] { return AntHillPlacesTried() - before; };
    Testing::LogCapture log;
    ::testing::internal::CaptureStdout();

    world.step();
    EXPECT_EQ(tried(), static_cast<uint64_t>(AntHill::kPlacementAttempts));
    world.run(pause - 2);
    EXPECT_EQ(tried(), static_cast<uint64_t>(AntHill::kPlacementAttempts))
        << "no place is tried while it waits";
    world.run(4);
    EXPECT_EQ(tried(), 2u * AntHill::kPlacementAttempts) << "it looks again after the pause";
    world.run(pause);
    EXPECT_EQ(tried(), 3u * AntHill::kPlacementAttempts);

    const std::string printed = ::testing::internal::GetCapturedStdout();
    const auto occurrences = [](const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(occurrences(printed, "Couldn't find ant hill pos!"), 1) << printed;
    EXPECT_EQ(occurrences(log.text(), "found no place to move to"), 1) << log.text();
    EXPECT_EQ(world.count(EntityType::Ant), 0);
    EXPECT_EQ(world.hill().position.x, 500.0f);
    EXPECT_EQ(world.hill().size, 0.0f);

    // The lake dries up: the hill rises where it stands.
    lake.surfaceY = 100.0f;
    world.run(60);
    EXPECT_EQ(world.hill().position.x, 500.0f);
    EXPECT_GT(world.hill().size, 0.0f);
}

TEST_F(AntHillTest, AHillGrowsAgesShrinksAndRisesAnewElsewhereUnderItsIdWithoutItsAnts) {
    const AntParameters& p = antParameters();
    const float year = state().parameters.game.yearDuration;
    AntHill& h = hillAt(-400.0f, 0.0f, 4.0f);
    h.maxSize = 20.0f;
    h.maxAgeInYears = 6.0f / year; // six seconds here
    const uint64_t id = hillId();

    run(60);
    EXPECT_NEAR(hill().size, p.hillBuildSpeed * 1.0f, 0.2f) << "it grows at its build speed";
    EXPECT_GT(count(T::Ant), 0) << "it sends ants while it grows";
    run(4 * 60);
    EXPECT_EQ(hill().size, 20.0f) << "up to its full size";
    EXPECT_NEAR(hill().boundsMax.y - hill().boundsMin.y, 20.0f, 1e-3f);

    // Past its life it shrinks; at nothing its ants are called off and it rises elsewhere, new.
    bool shrank = false;
    float lastSize = hill().size;
    int steps = 0;
    while (hill().position.x == -400.0f && steps++ < 20 * 60) {
        step();
        shrank |= hill().size < lastSize;
        lastSize = hill().size;
    }
    ASSERT_NE(hill().position.x, -400.0f) << "it moved within twenty seconds";
    EXPECT_TRUE(shrank);
    EXPECT_EQ(hillId(), id) << "the same hill, risen anew";
    EXPECT_EQ(count(T::AntHill), 1);
    EXPECT_EQ(hill().age, 0.0f);
    EXPECT_EQ(hill().size, 0.0f);
    EXPECT_GE(hill().maxSize, p.hillSizeSpan.x);
    EXPECT_LE(std::abs(hill().position.x - kTreeX), AntHill::kTreeReach);
    for (int i = 0; i < count(T::Ant); ++i)
        EXPECT_NE(ant(i).hillId, id) << "its ants went with the old mound";
}

// Each step sets a hill back on the ground at its x, and keeps the answer for as long as the hill
// stands where it was set from on the same ground: over a sloped ground, after the ground is reshaped,
// after a move by hand and past the ground's end (where nothing lies under it and its offset stays),
// each step it stands exactly where the ground's own sample from its last place puts it.
TEST_F(AntHillTest, AHillStandsEachStepWhereTheGroundsSampleFromItsLastPlacePutsIt) {
    const auto slope = [](float wave, float rise) {
        std::vector<float> heights;
        for (int i = 0; i < 21; ++i)
            heights.push_back(wave * std::sin(0.9f * static_cast<float>(i)) + rise * static_cast<float>(i));
        return heights;
    };
    setProfile(-2000.0f, slope(37.0f, 11.3f));
    for (const float x : {-1234.5f, -17.3f, 333.3f, 1999.0f, 2600.0f})
        hillAt(x, 60.0f);
    const auto stepAndCompare = [&](int steps, const char* after) {
        for (int s = 0; s < steps; ++s) {
            std::vector<vec2> points;
            std::vector<float> offsets;
            for (int i = 0; i < hills().size(); ++i) {
                vec2 point = hill(i).position;
                float offset = hill(i).groundOffset;
                ground().path.sampleAtX(point.x, point, offset);
                points.push_back(point);
                offsets.push_back(offset);
            }
            step();
            for (int i = 0; i < hills().size(); ++i) {
                const auto k = static_cast<std::size_t>(i);
                EXPECT_EQ(std::bit_cast<uint64_t>(hill(i).position), std::bit_cast<uint64_t>(points[k]))
                    << after << ", hill " << i << ", step " << s;
                EXPECT_EQ(std::bit_cast<uint32_t>(hill(i).groundOffset), std::bit_cast<uint32_t>(offsets[k]))
                    << after << ", hill " << i << ", step " << s;
            }
        }
    };
    stepAndCompare(4, "placed");
    setProfile(-2000.0f, slope(-23.0f, 4.1f));
    stepAndCompare(3, "reshaped");
    hill(1).position.x += 13.7f;
    hill(2).position.y -= 40.0f;
    stepAndCompare(3, "moved");
    hill(4).groundOffset += 5.0f;
    stepAndCompare(2, "offset beyond the end");
    hill(4).position.y += 3.0f;
    stepAndCompare(2, "point beyond the end");
    EXPECT_EQ(hill(4).position, vec2(2600.0f, 3.0f)) << "nothing lies under it: it stays";
}

TEST_F(AntHillTest, AHillInWaterDropsAtOnceAndRisesElsewhereInTheSameStep) {
    hillAt(-300.0f, 120.0f, 5.0f);
    for (int i = 0; i < 3 * 60 && count(T::Ant) < 5; ++i)
        step();
    ASSERT_EQ(count(T::Ant), 5);
    addWater(-500.0f, -100.0f, -20.0f, 40.0f);
    step();
    EXPECT_EQ(count(T::Ant), 0) << "its ants were marked first and are gone after the step";
    EXPECT_FALSE(state().isInsideWaterBody(hill().position));
    EXPECT_NE(hill().position.x, -300.0f);
    EXPECT_EQ(hill().size, 0.0f);
}

TEST_F(AntHillTest, TheWaterCheckAHillMakesEachStepAnswersAsTheWorldsOwn) {
    addWater(-500.0f, -100.0f, -20.0f, 40.0f);
    addWater(200.0f, 600.0f, 10.0f, 30.0f);
    const struct {
        vec2 point;
        bool inside;
    } points[] = {
        {{-300.0f, 0.0f}, true},    {{-500.0f, 0.0f}, false},   // on the west shore
        {{-100.0f, 0.0f}, false},   {{-300.0f, -20.0f}, false}, // on the surface
        {{-300.0f, -30.0f}, false}, {{0.0f, 50.0f}, false},     // above the surface; between the lakes
        {{599.0f, 10.5f}, true},    {{400.0f, 5000.0f}, true},  // far under the surface still counts
        {{700.0f, 20.0f}, false},
    };
    for (const auto& p : points) {
        EXPECT_EQ(InsideWaterBody(state(), p.point), p.inside) << p.point.x << ", " << p.point.y;
        EXPECT_EQ(InsideWaterBody(state(), p.point), state().isInsideWaterBody(p.point))
            << p.point.x << ", " << p.point.y;
    }
}

TEST_F(AntHillTest, AHillSendsItsFirstAntOneIntervalAfterItRisesWhileStillGrowing) {
    // A hill rises up to 700 from its tree; its ants here reach that far.
    antParameters().antMaxTreeDistance = AntHill::kTreeReach + 100.0f;
    ASSERT_TRUE(AntHill::Spawn(state(), false, vec2(0.0f), 0.0f));
    const float risen = world().t;
    while (count(T::Ant) == 0 && world().t < risen + 5.0f)
        step();
    ASSERT_EQ(count(T::Ant), 1);
    const float interval = antParameters().antSpawnInterval;
    EXPECT_GT(world().t - risen, interval);
    EXPECT_LE(world().t - risen, interval + 2.0f * state().stepLength + 1e-4f);
    EXPECT_LT(hill().size, hill().maxSize);
    EXPECT_EQ(ant(0).hillId, hillId());
    EXPECT_EQ(ant(0).targetTreeEntityType, T::Birch);
    EXPECT_EQ(ant(0).targetTreeId, birchId());
    EXPECT_TRUE(ant(0).isOnAntHill);
    EXPECT_GE(ant(0).maxWinterAmount, 0.5f);
    EXPECT_LE(ant(0).maxWinterAmount, 0.99f);
}

TEST_F(AntHillTest, AFullHillSendsNoMoreAntsWhileABusyHillBesideItIsBetweenTwoAnts) {
    // A busy hill sends an ant every interval and is between two ants in most steps; a full one may
    // send one in every step and must count its ants out in each. Either may come first in the pass.
    for (const bool busyFirst : {true, false}) {
        AntTestWorld glade;
        const float busyX = busyFirst ? -300.0f : 300.0f;
        glade.hillAt(busyFirst ? busyX : -busyX, 120.0f, busyFirst ? 1000.0f : 3.0f);
        glade.hillAt(busyFirst ? -busyX : busyX, 120.0f, busyFirst ? 3.0f : 1000.0f);
        const uint64_t fullId = glade.hillId(busyFirst ? 1 : 0);
        const uint64_t busyId = glade.hillId(busyFirst ? 0 : 1);
        int mostFull = 0;
        int busySent = 0;
        for (int i = 0; i < 360; ++i) {
            glade.step();
            int outFull = 0;
            int outBusy = 0;
            for (int k = 0; k < glade.count(T::Ant); ++k) {
                outFull += glade.ant(k).hillId == fullId;
                outBusy += glade.ant(k).hillId == busyId;
            }
            ASSERT_LE(outFull, 3) << "busy first " << busyFirst << ", step " << i;
            mostFull = std::max(mostFull, outFull);
            busySent = std::max(busySent, outBusy);
        }
        EXPECT_EQ(mostFull, 3) << "busy first " << busyFirst;
        EXPECT_GT(busySent, 10) << "busy first " << busyFirst;
    }
}

TEST_F(AntHillTest, TheKeptCountOfEachHillsAntsIsAFreshCountWhateverCameOrWentSince) {
    // Each change below is followed by the kept count and a count of every ant by its hill's id, and
    // the two must agree: ants sent (appended), an ant gone (the last one moved into its place), hills
    // added and gone (a hill moved into the gone one's index, its ants' hints stale), the ants read
    // back from a record, and every ant gone at once.
    hillAt(-300.0f);
    hillAt(-150.0f);
    hillAt(200.0f);
    const auto freshCount = [&] {
        std::vector<int> out(static_cast<std::size_t>(count(T::AntHill)), 0);
        for (int k = 0; k < count(T::Ant); ++k)
            for (int i = 0; i < count(T::AntHill); ++i)
                out[static_cast<std::size_t>(i)] += ant(k).hillId == hillId(i);
        return out;
    };
    const auto send = [&](int index, int ants) {
        for (int a = 0; a < ants; ++a)
            hill(index).spawnAnt(state());
    };
    const auto removeAnt = [&](int index) {
        ants().markEntityForDeletion<Ant>(ant(index));
        ants().processPendingDeletions<Ant>();
    };
    const auto removeHill = [&](int index) {
        hills().markEntityForDeletion<AntHill>(hill(index));
        hills().processPendingDeletions<AntHill>();
    };
    const auto check = [&](const char* change) {
        EXPECT_EQ(AntsOutByHill(world(), hills()), freshCount()) << change;
    };
    check("nothing out yet");
    send(0, 2);
    send(2, 3);
    send(1, 1);
    ASSERT_EQ(count(T::Ant), 6);
    check("ants sent");
    check("nothing since");
    send(1, 2);
    check("more sent");
    removeAnt(1);
    check("an ant gone from the middle");
    removeAnt(0);
    send(2, 1);
    check("an ant gone and another hill's sent");
    const std::string saved = SavedWorldText(*this);
    hillAt(350.0f);
    send(3, 2);
    check("a hill added");
    removeHill(0);
    send(0, 1);
    check("the first hill gone, the last in its place");
    removeHill(1);
    hillAt(-250.0f);
    check("a hill gone with the same count of hills added");
    ASSERT_EQ(ReadWorldText(*this, saved), "");
    check("the world read back from a record");
    ants().clear<Ant>();
    check("every ant gone");
    send(1, 2);
    check("ants sent after");
}

TEST_F(AntHillTest, NoAntsGoOutInAStormOrInWinterOrToATreeTooFarOrAcrossWater) {
    struct Case {
        const char* what;
        float hillX;
        bool storm;
        float phase; // of the year; spring when negative
        bool water;
    };
    const Case cases[] = {
        {"calm spring day", -300.0f, false, -1.0f, false},
        {"storm", -300.0f, true, -1.0f, false},
        {"winter", -300.0f, false, 0.05f, false},
        {"tree out of reach", -900.0f, false, -1.0f, false},
        {"water between", -300.0f, false, -1.0f, true},
    };
    for (const Case& c : cases) {
        AntTestWorld glade;
        if (c.phase >= 0.0f) glade.startAt(c.phase);
        glade.hillAt(c.hillX, 120.0f, 10.0f);
        if (c.storm) glade.forceStorm(60.0f);
        if (c.water) glade.addWater(-200.0f, -100.0f, -5.0f, 10.0f);
        glade.run(60);
        const bool expected = c.hillX == -300.0f && !c.storm && c.phase < 0.0f && !c.water;
        EXPECT_EQ(glade.count(T::Ant) > 0, expected) << c.what;
    }
}

TEST_F(AntHillTest, AnAntGoesToTheTreeAWalkOverEveryTreeWouldDrawForIt) {
    // The spawn asks the tree grid for the trees near the hill; the ant must draw its tree from the
    // same candidates, in the same order, as a walk over every tree of every species finds them. The
    // forest spans many of the grid's buckets and every species, with a dead tree and one across water
    // in reach.
    AntTestWorld glade(false);
    glade.plantMixedForest(30, 90.0f);
    glade.state().treeGrid.checkEveryAnswer = true;
    glade.antParameters().antMaxTreeDistance = 520.0f;
    const float hillX = 1310.0f;
    AntHill& h = glade.hillAt(hillX);
    glade.tree(T::Aspen, 1).health = 0.0f;
    glade.addWater(1700.0f, 1720.0f, -5.0f, 10.0f);

    struct Candidate {
        T type;
        uint64_t id;
    };
    std::vector<Candidate> walk;
    for (int value = ToInt(T::Birch); value <= ToInt(T::MountainBirch); ++value) {
        const T type = ToEntityType(value);
        for (int i = 0; i < glade.count(type); ++i) {
            const Tree& tree = glade.tree(type, i);
            const vec2 base = tree.stem().targetPath.getKeyFrames().front().value;
            if (tree.health > 0.0f && glm::distance(base, h.position) < 520.0f && base.x < 1700.0f)
                walk.push_back({type, glade.container(type).idOfEntityAtIndex(i)});
        }
    }
    ASSERT_GE(walk.size(), 8u) << "trees in reach across several buckets";
    ASSERT_LT(walk.size(), 30u);

    std::set<uint64_t> drawn;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        glade.world().random.setSeed(seed * 7919u);
        Random copy = glade.world().random;
        const Candidate& expected =
            walk[static_cast<std::size_t>(copy.intRange(0, static_cast<int>(walk.size()) - 1))];
        const int before = glade.count(T::Ant);
        ASSERT_TRUE(h.onClick(glade.state(), vec2(hillX, -60.0f), false));
        ASSERT_GT(glade.count(T::Ant), before);
        const Ant& first = glade.ant(before);
        EXPECT_EQ(first.targetTreeEntityType, expected.type) << "seed " << seed;
        EXPECT_EQ(first.targetTreeId, expected.id) << "seed " << seed;
        drawn.insert(first.targetTreeId * 16u + static_cast<uint64_t>(ToInt(first.targetTreeEntityType)));
    }
    EXPECT_GE(drawn.size(), walk.size() - 2) << "nearly every candidate drawn at least once";
}

TEST_F(AntHillTest, AClickSendsOutAntsAndPaysAPointExceptInDeepWinter) {
    using E = Evolution;
    struct Case {
        EvolutionSet evolutions;
        float winter;
        int ants;
        int points;
    };
    const Case cases[] = {
        {{}, 0.0f, 3, 1},
        {{E::MoreBeesAndAntsPerClick}, 0.0f, 6, 1},
        {{E::MoreBPPerClick}, 0.5f, 3, 2},
        {{E::MoreBPPerClick, E::MoreBPPerClickLevel2}, 0.99f, 3, 4},
        {{}, 1.0f, 0, 0},
    };
    AntHill& h = hillAt(-300.0f);
    const vec2 onHill(-300.0f, -60.0f);
    for (const Case& c : cases) {
        state().settings.evolutions = c.evolutions;
        state().winterAmount = c.winter;
        const int ants = count(T::Ant);
        const int points = world().balancePoints;
        EXPECT_TRUE(h.onClick(state(), onHill, false));
        EXPECT_EQ(count(T::Ant) - ants, c.ants);
        EXPECT_EQ(world().balancePoints - points, c.points);
    }
    EXPECT_EQ(
        world().entityStats[T::Click].entries[BPHistoryType::NumberOf].entries[Activity::SpawnWorker].value,
        4)
        << "booked as clicks that spawned workers";

    // With no tree in reach a click adds no ant but still pays.
    AntTestWorld bare(false);
    AntHill& lone = bare.hillAt(0.0f);
    const int points = bare.world().balancePoints;
    EXPECT_TRUE(lone.onClick(bare.state(), vec2(0.0f, -60.0f), false));
    EXPECT_EQ(bare.count(T::Ant), 0);
    EXPECT_EQ(bare.world().balancePoints - points, 1);
}

TEST_F(AntHillTest, AClickHitsBetweenTheOutlineAndTheGroundOnly) {
    AntHill& h = hillAt(-300.0f);
    const AntHillOutline shape = h.outline();
    // A point on a sample of the east flank, 5 % of the flank's width apart.
    const float sampleX = -300.0f + 6.0f * 0.05f * shape.flankWidth;
    const float flank = shape.eastY(sampleX);
    ASSERT_LT(flank, -5.0f) << "the sample lies on the mound above the ground";
    struct Case {
        vec2 point;
        bool hit;
    };
    const Case cases[] = {
        {{-300.0f, -60.0f}, true},
        {{-300.0f, -h.size - 1.0f}, false}, // above the top
        {{sampleX, flank + 2.0f}, true},
        {{sampleX, flank - 2.0f}, false}, // just outside the flank
        {{-300.0f, 0.0f}, true},          // on the ground line
        {{-300.0f, 2.0f}, false},         // under the ground
        {{shape.right + 10.0f, -1.0f}, false},
    };
    const int ants = count(T::Ant);
    const int points = world().balancePoints;
    for (const Case& c : cases)
        EXPECT_EQ(h.onClick(state(), c.point, true), c.hit) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(count(T::Ant), ants) << "a probe changes nothing";
    EXPECT_EQ(world().balancePoints, points);
}

TEST_F(AntHillTest, TheEraserTakesAHillOnceAndItsAntsFollowAtTheirNextStep) {
    AntHill& h = hillAt(-300.0f);
    ASSERT_TRUE(h.onClick(state(), vec2(-300.0f, -60.0f), false));
    ASSERT_EQ(count(T::Ant), 3);
    EntityInfo& info = *state().entityInfo(T::AntHill);
    info.dynamicInfo.unlockedCount = 2;
    info.maxEntityCount = 2;
    useEraser();
    ASSERT_TRUE(state().isEraserSelected());
    const int points = world().balancePoints;
    EXPECT_TRUE(hill().onClick(state(), vec2(-300.0f, -60.0f), false));
    EXPECT_EQ(world().balancePoints, points) << "erasing pays nothing";
    EXPECT_EQ(info.dynamicInfo.unlockedCount, 1);
    EXPECT_EQ(info.maxEntityCount, 1);
    step();
    EXPECT_EQ(count(T::AntHill), 0);
    EXPECT_EQ(count(T::Ant), 3) << "the ants stay until their own next step";
    step();
    EXPECT_EQ(count(T::Ant), 0);
    EXPECT_EQ(info.dynamicInfo.unlockedCount, 1) << "counted once";
}

} // namespace
} // namespace Process::testing
