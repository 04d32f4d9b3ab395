// Every mammal kind's spawn draws the world's one generator in its own order: a seeded world places,
// turns, sizes and paces its new animals the same in every run. Each case replays the draws the kind
// takes on a copy of the generator (the coin for the facing, the spot near the camera, the spot in the
// world, then the kind's own size and pace) and compares the animal it made and the generator left.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/mammals/Badger.h"
#include "entities/mammals/Beaver.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/Squirrel.h"
#include "entities/mammals/Vole.h"
#include "entities/mammals/WildBoar.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

// What a spawn decided: the facing, the size factor and the signed walking speed (0 where the kind
// has none of its own).
struct Made {
    float direction = 0.0f;
    float size = 0.0f;
    float pace = 0.0f;
};

// The coin: `heads` when it comes up, the other way when not.
float Coin(Random& r, float heads) {
    return r.chance(0.5f) ? heads : -heads;
}

// A spawn away from the camera into a kind with no animal yet: the spot near the camera is drawn all the
// same, then one anywhere in the unlocked world.
void SpotInTheWorld(Random& r, TreeGameState& state) {
    r.uniform(-100.0f, 100.0f);
    r.uniform(state.unlockedWorldWest(), state.unlockedWorldEast());
}

// What a walker's spawn made: its facing is the sign of its walking speed.
template <class K> Made WalkerMade(MammalTestWorld& w, T type) {
    const K& animal = w.container(type).at<K>(0);
    return Made{animal.animator.speed < 0.0f ? -1.0f : 1.0f, animal.scale, animal.animator.speed};
}

// A browser: its coin turns it west; a fixed pace.
Made Browser(Random& r, TreeGameState& state, vec2 sizeRange, float pace) {
    const float d = Coin(r, -1.0f);
    SpotInTheWorld(r, state);
    return Made{d, r.uniformIn(sizeRange), d * pace};
}

// The walkers whose coin turns them east and whose size and pace come from their parameter ranges.
template <auto Block> Made RangedWalker(Random& r, TreeGameState& state) {
    const auto& block = state.parameters.animals.*Block;
    const float d = Coin(r, 1.0f);
    SpotInTheWorld(r, state);
    const float size = r.uniformIn(block.sizeRange);
    return Made{d, size, d * r.uniformIn(block.speedRange)};
}

// The walkers whose coin turns them east, of one size and pace.
template <int Pace> Made SetWalker(Random& r, TreeGameState& state) {
    const float d = Coin(r, 1.0f);
    SpotInTheWorld(r, state);
    return Made{d, 0.17f, d * static_cast<float>(Pace)};
}

struct SpawnCase {
    T type;
    std::function<Made(Random&, TreeGameState&)> expected;
    std::function<Made(MammalTestWorld&, T)> made;
};

TEST(MammalSpawnTest, EachKindDrawsTheGeneratorInItsOwnOrderAndTurnsByItsCoin) {
    using G = AnimalGroup;
    const SpawnCase cases[] = {
        {T::Deer, [](Random& r, TreeGameState& s) { return Browser(r, s, vec2(0.52f, 0.57f), 160.0f); },
         &WalkerMade<Deer>},
        {T::Moose, [](Random& r, TreeGameState& s) { return Browser(r, s, vec2(0.60f, 0.64f), 200.0f); },
         &WalkerMade<Moose>},
        {T::Reindeer,
         [](Random& r, TreeGameState& s) {
             // Anywhere between its kind's habitat edges.
             const float d = Coin(r, -1.0f);
             r.uniform(-100.0f, 100.0f);
             const DynamicEntityInfo& edges = s.parameters.animals.reindeer.info.dynamicInfo;
             r.uniform(edges.habitatEdgeWest, edges.habitatEdgeEast);
             return Made{d, r.uniform(0.38f, 0.42f), d * 230.0f};
         },
         &WalkerMade<Reindeer>},
        {T::Bear,
         [](Random& r, TreeGameState& s) {
             // Its size and pace come first.
             const float size = r.uniform(0.56f, 0.62f);
             const float walk = r.uniform(150.0f, 200.0f);
             const float d = Coin(r, -1.0f);
             SpotInTheWorld(r, s);
             return Made{d, size, d * walk};
         },
         &WalkerMade<Bear>},
        {T::Fox, &RangedWalker<&G::fox>, &WalkerMade<Fox>},
        {T::Wolf, &RangedWalker<&G::wolf>, &WalkerMade<Wolf>},
        {T::Lynx, &RangedWalker<&G::lynx>, &WalkerMade<Lynx>},
        {T::Wolverine, &RangedWalker<&G::wolverine>, &WalkerMade<Wolverine>},
        {T::Beaver, &RangedWalker<&G::beaver>, &WalkerMade<Beaver>},
        {T::WildBoar, &RangedWalker<&G::wildBoar>, &WalkerMade<WildBoar>},
        {T::Badger, &RangedWalker<&G::badger>, &WalkerMade<Badger>},
        {T::Hedgehog, &SetWalker<60>, &WalkerMade<Hedgehog>},
        {T::Marten, &SetWalker<110>, &WalkerMade<Marten>},
        {T::Hare,
         [](Random& r, TreeGameState& s) {
             // Then the phase of its first hop.
             const float d = Coin(r, 1.0f);
             SpotInTheWorld(r, s);
             return Made{d, s.world.t - r.uniform(0.0f, 1.0f), 0.0f};
         },
         [](MammalTestWorld& w, T type) {
             const Hare& a = w.container(type).at<Hare>(0);
             return Made{a.directionX, a.lastStateSwitchTime, 0.0f};
         }},
        {T::Vole,
         [](Random& r, TreeGameState& s) {
             // Then the phase of its wobble, its pace and its size.
             const float d = Coin(r, 1.0f);
             SpotInTheWorld(r, s);
             r.uniform(0.0f, 20.0f);
             const float pace = r.uniformIn(s.parameters.animals.vole.speedRange);
             return Made{d, r.uniformIn(s.parameters.animals.vole.sizeRange), pace};
         },
         [](MammalTestWorld& w, T type) {
             const Vole& a = w.container(type).at<Vole>(0);
             return Made{a.directionX, a.size, a.speed};
         }},
        {T::Squirrel,
         [](Random& r, TreeGameState& s) {
             // Its coin turns it west, and away from the camera no spot near it is drawn.
             const float d = Coin(r, -1.0f);
             r.uniform(s.unlockedWorldWest(), s.unlockedWorldEast());
             return Made{d, 0.0f, r.uniformIn(s.parameters.animals.squirrel.speedSpan)};
         },
         [](MammalTestWorld& w, T type) {
             const Squirrel& a = w.container(type).at<Squirrel>(0);
             return Made{a.directionX, 0.0f, a.speed};
         }},
    };
    for (const SpawnCase& c : cases) {
        // Both ways of the coin: two worlds whose generators start apart.
        for (uint64_t seed : {11u, 12u, 13u, 14u}) {
            MammalTestWorld w;
            TreeGameState& state = w.game();
            state.world.random.setSeed(seed * 7919u);
            Random replay = state.world.random;
            const Made expected = c.expected(replay, state);
            ASSERT_TRUE(state.entityTypeRecord(c.type).spawn(state, false, vec2(0.0f), 0.0f));
            const Made made = c.made(w, c.type);
            const char* kind = EntityTypeToString(c.type);
            EXPECT_EQ(made.direction, expected.direction) << kind << " seed " << seed;
            EXPECT_FLOAT_EQ(made.size, expected.size) << kind << " seed " << seed;
            EXPECT_FLOAT_EQ(made.pace, expected.pace) << kind << " seed " << seed;
            EXPECT_TRUE(replay == state.world.random)
                << kind << " drew the generator otherwise, seed " << seed;
        }
    }
}

} // namespace
} // namespace Process
