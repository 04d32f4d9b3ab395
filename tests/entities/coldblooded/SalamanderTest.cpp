// The newt as a player meets it, stepped through the game's own simulation step: it walks on its own
// legs, eats the ants at its head, drops its tail to a click or a hunter and grows it back in spring,
// walks on under a pond's water (faster while the tail is on), survives a broken mesh, and a save.
#include "entities/GroundLifeTestWorld.h"

#include "animation/MeshJson.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/coldblooded/SalamanderReach.h"
#include "entities/invertebrates/Ant.h"
#include "model/Evolution.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace Process {
namespace {

using testing::GroundLifeTestWorld;
using T = EntityType;

Salamander& Newt(GroundLifeTestWorld& world, int i = 0) {
    return world.at<Salamander>(T::Salamander, i);
}

// A point inside the newt's box, where a click on it lands.
vec2 BoxPoint(const Salamander& newt) {
    return vec2(newt.position.x, newt.position.y - 2.0f);
}

TEST(SalamanderTest, WalksOnItsLegsAndEatsTheAntsAtItsHead) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    Salamander& bought = world.buy<Salamander>(T::Salamander, 0.0f);
    EXPECT_EQ(bought.animator.error, "");
    EXPECT_FLOAT_EQ(bought.scale, 0.1f);
    EXPECT_FLOAT_EQ(std::abs(bought.animator.speed), 60.0f);
    EXPECT_EQ(bought.animator.facingDirection(bought.mesh), bought.animator.speed > 0.0f ? 1.0f : -1.0f)
        << "mirrored to the way it walks";
    const float x0 = bought.position.x;
    const float way = bought.animator.speed > 0.0f ? 1.0f : -1.0f;
    world.run(120);
    EXPECT_NEAR((Newt(world).position.x - x0) * way, 120.0f, 12.0f) << "60 a second along the flat ground";
    EXPECT_NEAR(Newt(world).position.y, -Newt(world).mesh.joints[0].position.y, 10.0f);

    // An ant just under its head is eaten within a look (every 0.15 s); one farther away is not.
    const vec2 head = Newt(world).animator.headPosition(Newt(world).mesh);
    Ant& near = world.container(T::Ant).addEntity<Ant>();
    near.position = head + vec2(way * 2.0f, 5.0f);
    Ant& far = world.container(T::Ant).addEntity<Ant>();
    far.position = head + vec2(-way * 40.0f, 5.0f);
    const int32_t before = state.world.balancePoints;
    Newt(world).lastHuntT = -1.0f;
    Newt(world).update(state);
    EXPECT_EQ(state.world.balancePoints - before, 10);
    EntityVectorV2& ants = world.container(T::Ant);
    EXPECT_TRUE(ants.entityIsMarkedForDeletion(ants.idOfEntityAtIndex(0)));
    EXPECT_FALSE(ants.entityIsMarkedForDeletion(ants.idOfEntityAtIndex(1)));
}

// The look for ants passes over the places it judges out of reach by their x alone, eight or four at a time
// where it can: the ant it finds must be the first the full measure takes, for every place on the edge of
// the reach and beyond numbers, at every index of a block of eight, of four and of the rest after them.
TEST(SalamanderTest, TheLookForAntsPassesOverOnlyThePlacesOutOfReach) {
    struct Place {
        vec2 position;
        float pad = 0.0f; // a stride other than the position's own
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float justInside = std::nextafter(kNewtReach, 0.0f);
    const float justOutside = std::nextafter(kNewtReach, 2.0f * kNewtReach);
    const std::vector<vec2> mouths{{0.0f, 0.0f}, {1.0e6f, -3.0f}, {-12.5f, 7.25f}, {0.0f, nan}};
    // Offsets of a place from the mouth.
    const std::vector<vec2> offsets{{kNewtReach, 0.0f},
                                    {-kNewtReach, 0.0f},
                                    {justInside, 0.0f},
                                    {-justInside, 0.0f},
                                    {justOutside, 0.0f},
                                    {justInside, 1.0e-3f},
                                    {0.0f, kNewtReach},
                                    {0.0f, justInside},
                                    {kNewtReach, nan},
                                    {kNewtReach, inf},
                                    {2.0f * kNewtReach, nan},
                                    {nan, 0.0f},
                                    {inf, 0.0f},
                                    {-inf, 0.0f},
                                    {3.0f, 4.0f},
                                    {9.0f, -inf},
                                    {1000.0f, 0.0f}};
    auto firstTaken = [](const std::vector<Place>& places, vec2 mouth) {
        for (int i = 0; i < static_cast<int>(places.size()); ++i)
            if (WithinNewtReach(mouth, places[i].position)) return i;
        return static_cast<int>(places.size());
    };
    auto firstFound = [](const std::vector<Place>& places, vec2 mouth) {
        const int count = static_cast<int>(places.size());
        int i = NextMaybeWithinNewtReach(places.data(), count, 0, mouth);
        while (i < count && !WithinNewtReach(mouth, places[i].position))
            i = NextMaybeWithinNewtReach(places.data(), count, i + 1, mouth);
        return i;
    };
    for (const vec2 mouth : mouths) {
        for (const vec2 offset : offsets) {
            // The mouth's own sums, so an offset on the edge stays on it far from the origin.
            const vec2 at(mouth.x + offset.x, mouth.y + offset.y);
            for (int count : {4, 9, 15}) {
                for (int k = 0; k < count; ++k) {
                    std::vector<Place> places(static_cast<std::size_t>(count),
                                              Place{vec2(mouth.x + 500.0f, mouth.y), 0.0f});
                    places[static_cast<std::size_t>(k)].position = at;
                    EXPECT_EQ(firstFound(places, mouth), firstTaken(places, mouth))
                        << "mouth " << mouth.x << "," << mouth.y << " place " << at.x << "," << at.y << " at "
                        << k << " of " << count;
                }
            }
        }
    }
}

TEST(SalamanderTest, DropsItsTailToAClickOnceAndGrowsItBackInSpring) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    world.buy<Salamander>(T::Salamander, 0.0f);
    world.step();
    state.settings.evolutions.insert(Evolution::MoreBPPerClick);
    int32_t before = state.world.balancePoints;
    EXPECT_TRUE(Newt(world).onClick(state, BoxPoint(Newt(world)), false));
    EXPECT_EQ(state.world.balancePoints - before, 200) << "100, doubled by the click evolution";
    EXPECT_FALSE(Newt(world).hasTail());
    EXPECT_NEAR(Newt(world).tailPosition.y, 0.0f, 1e-3f) << "the tail lies on the ground";
    EXPECT_NEAR(Newt(world).tailPosition.x, Newt(world).position.x, 40.0f);

    before = state.world.balancePoints;
    EXPECT_TRUE(Newt(world).onClick(state, BoxPoint(Newt(world)), false)) << "taken, and nothing happens";
    EXPECT_EQ(state.world.balancePoints, before);
    world.run(10);
    EXPECT_FALSE(Newt(world).hasTail());

    // Spring grows it back, but not in the very step the tail was lost.
    Newt(world).tailLoseT = state.world.t;
    state.springStarted = true;
    Newt(world).update(state);
    EXPECT_FALSE(Newt(world).hasTail()) << "lost in the step spring begins: kept for a year";
    state.world.t += state.stepLength;
    Newt(world).update(state);
    EXPECT_TRUE(Newt(world).hasTail());
    state.springStarted = false;
}

TEST(SalamanderTest, AHunterThatStrikesGetsOnlyTheTail) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    world.buy<Salamander>(T::Salamander, 0.0f);
    world.run(3);
    // What every hunter does with a newt that still has its tail: the tail, and the newt runs on.
    ASSERT_TRUE(Newt(world).hasTail());
    Newt(world).loseTail(state, T::Fox);
    EXPECT_FLOAT_EQ(Newt(world).tailLoseT, state.world.t);
    world.run(30);
    EXPECT_EQ(world.count(T::Salamander), 1);
    EXPECT_FALSE(Newt(world).animator.canSwimFast) << "without its tail it swims no faster";
}

TEST(SalamanderTest, WalksOnUnderAPondFasterWithItsTailAndOnlyTheEraserReachesItThere) {
    GroundLifeTestWorld world;
    TreeGameState& state = world.state();
    // A pond 100 deep over ground lowered at 400 … 1400.
    world.setProfile(-4000.0f, [] {
        std::vector<float> heights(41, 0.0f);
        for (int i = 22; i <= 27; ++i)
            heights[static_cast<std::size_t>(i)] = 100.0f;
        return heights;
    }());
    world.normalSoil();
    world.addWater(250.0f, 1550.0f, 0.0f, 100.0f);
    for (const bool tail : {true, false}) {
        SCOPED_TRACE(tail);
        Salamander& newt = world.buy<Salamander>(T::Salamander, 800.0f);
        newt.setPosition(state, vec2(800.0f, 100.0f));
        if (!tail) newt.loseTail(state, T::Snake);
        world.run(3);
        Salamander& in = world.last<Salamander>(T::Salamander);
        ASSERT_TRUE(in.isSubmerged());
        const float start = in.animator._pathOffset;
        const float speed = in.animator.speed;
        world.run(60);
        const Salamander& after = world.last<Salamander>(T::Salamander);
        EXPECT_NEAR((after.animator._pathOffset - start) / speed, tail ? 1.5f : 1.0f, 0.05f);
        EXPECT_FALSE(world.last<Salamander>(T::Salamander).onClick(state, BoxPoint(after), false));
    }
    world.hold(T::Eraser);
    EXPECT_TRUE(Newt(world).onClick(state, BoxPoint(Newt(world)), false));
    world.step();
    EXPECT_EQ(world.count(T::Salamander), 1);
}

TEST(SalamanderTest, ANewtWhoseLegsCannotBeSetUpStaysUnposedAndSafe) {
    struct Case {
        std::vector<const char*> missing;
        const char* error;
    };
    const Case cases[] = {{{"Tail Mid 2"}, "Failed to find tail mid 2 joint"},
                          {{"Tail Mid 2", "Neck"}, "Failed to find neck joint"},
                          {{"Tail Mid 1", "Front Left Ankle"}, "Failed to find tail mid 1 joint"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        GroundLifeTestWorld world;
        TreeGameState& state = world.state();
        Mesh& cached = state.loadMesh(Salamander::kMeshFile, 1.0f);
        const Mesh original = cached;
        for (Joint& joint : cached.joints)
            for (const char* name : c.missing)
                if (joint.name == name) joint.name = "Lost";
        ::testing::internal::CaptureStdout();
        Salamander& newt = world.buy<Salamander>(T::Salamander, 0.0f);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  std::string("Error loading animator: ") + c.error + "\n");
        cached = original;
        EXPECT_EQ(newt.animator.error, c.error);
        const vec2 placed = newt.position;
        world.run(20);
        EXPECT_EQ(Newt(world).position, placed) << "it does not walk";
        EXPECT_TRUE(Newt(world).onClick(state, BoxPoint(Newt(world)), false)) << "its tail drops where it stands";
        EXPECT_NEAR(Newt(world).tailPosition.x, placed.x, 1e-3f);
        Newt(world).setPosition(state, vec2(300.0f, 0.0f));
        EXPECT_NEAR(Newt(world).position.x, 300.0f, 1e-3f);
        world.run(5);
    }
}

TEST(SalamanderTest, NewtsReadBackTheSameAndGoOnTheSame) {
    GroundLifeTestWorld first;
    first.buy<Salamander>(T::Salamander, 0.0f);
    first.buy<Salamander>(T::Salamander, 600.0f);
    first.run(50);
    Newt(first, 1).loseTail(first.state(), T::None);
    first.run(5);
    const std::string saved = first.savedText();

    GroundLifeTestWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    EXPECT_EQ(second.savedText(), saved);
    EXPECT_EQ(Newt(second, 1).mesh, Newt(first, 1).mesh);
    EXPECT_EQ(Newt(second).animator._pathOffset, Newt(first).animator._pathOffset);
    first.run(90);
    second.run(90);
    EXPECT_EQ(testing::SavedContainerText(second, T::Salamander), testing::SavedContainerText(first, T::Salamander));

    // A saved animator whose joints name none of the mesh's is dropped; the newt walks on afresh.
    std::string damaged = saved;
    const std::string key = "\"_tailMid1JointI\":";
    for (std::size_t at = damaged.find(key); at != std::string::npos; at = damaged.find(key, at + 1))
        damaged.insert(at + key.size(), "9");
    GroundLifeTestWorld third;
    ASSERT_EQ(testing::ReadWorldText(third, damaged), "");
    EXPECT_EQ(Newt(third).animator.checkAgainstMesh(Newt(third).mesh), "");
    third.run(30);
    EXPECT_EQ(Newt(third).animator.error, "");
}

} // namespace
} // namespace Process
