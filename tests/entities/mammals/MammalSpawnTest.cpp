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

template <class W> Made WalkerMade(const W& animal, float size) {
    return Made{animal.animator.speed < 0.0f ? -1.0f : 1.0f, size, animal.animator.speed};
}

// The walkers whose coin turns them east and whose size and pace come from their parameter ranges.
Made RangedWalker(Random& r, TreeGameState& state, vec2 sizeRange, vec2 speedRange) {
    const float d = Coin(r, 1.0f);
    SpotInTheWorld(r, state);
    const float size = r.uniformIn(sizeRange);
    return Made{d, size, d * r.uniformIn(speedRange)};
}

// A browser: its coin turns it west; a fixed pace.
Made Browser(Random& r, TreeGameState& state, vec2 sizeRange, float pace) {
    const float d = Coin(r, -1.0f);
    SpotInTheWorld(r, state);
    return Made{d, r.uniformIn(sizeRange), d * pace};
}

struct SpawnCase {
    T type;
    std::function<Made(Random&, TreeGameState&)> expected;
    std::function<Made(MammalTestWorld&)> made;
};

template <class K> K& Only(MammalTestWorld& w, T type) {
    return w.container(type).at<K>(0);
}

TEST(MammalSpawnTest, EachKindDrawsTheGeneratorInItsOwnOrderAndTurnsByItsCoin) {
    const SpawnCase cases[] = {
        {T::Deer, [](Random& r, TreeGameState& s) { return Browser(r, s, vec2(0.52f, 0.57f), 160.0f); },
         [](MammalTestWorld& w) {
             const Deer& a = Only<Deer>(w, T::Deer);
             return WalkerMade(a, a.scale);
         }},
        {T::Moose, [](Random& r, TreeGameState& s) { return Browser(r, s, vec2(0.60f, 0.64f), 200.0f); },
         [](MammalTestWorld& w) {
             const Moose& a = Only<Moose>(w, T::Moose);
             return WalkerMade(a, a.scale);
         }},
        {T::Reindeer,
         [](Random& r, TreeGameState& s) {
             // Anywhere between its kind's habitat edges.
             const float d = Coin(r, -1.0f);
             r.uniform(-100.0f, 100.0f);
             const DynamicEntityInfo& edges = s.parameters.animals.reindeer.info.dynamicInfo;
             r.uniform(edges.habitatEdgeWest, edges.habitatEdgeEast);
             return Made{d, r.uniform(0.38f, 0.42f), d * 230.0f};
         },
         [](MammalTestWorld& w) {
             const Reindeer& a = Only<Reindeer>(w, T::Reindeer);
             return WalkerMade(a, a.scale);
         }},
        {T::Bear,
         [](Random& r, TreeGameState& s) {
             // Its size and pace come first.
             const float size = r.uniform(0.56f, 0.62f);
             const float walk = r.uniform(150.0f, 200.0f);
             const float d = Coin(r, -1.0f);
             SpotInTheWorld(r, s);
             return Made{d, size, d * walk};
         },
         [](MammalTestWorld& w) {
             const Bear& a = Only<Bear>(w, T::Bear);
             return WalkerMade(a, a.scale);
         }},
        {T::Fox,
         [](Random& r, TreeGameState& s) {
             const auto& k = s.parameters.animals.fox;
             return RangedWalker(r, s, k.sizeRange, k.speedRange);
         },
         [](MammalTestWorld& w) {
             const Fox& a = Only<Fox>(w, T::Fox);
             return WalkerMade(a, a.scale);
         }},
        {T::Wolf,
         [](Random& r, TreeGameState& s) {
             const auto& k = s.parameters.animals.wolf;
             return RangedWalker(r, s, k.sizeRange, k.speedRange);
         },
         [](MammalTestWorld& w) {
             const Wolf& a = Only<Wolf>(w, T::Wolf);
             return WalkerMade(a, a.scale);
         }},
        {T::Lynx,
         [](Random& r, TreeGameState& s) {
             const auto& k = s.parameters.animals.lynx;
             return RangedWalker(r, s, k.sizeRange, k.speedRange);
         },
         [](MammalTestWorld& w) {
             const Lynx& a = Only<Lynx>(w, T::Lynx);
             return WalkerMade(a, a.scale);
         }},
        {T::Wolverine,
         [](Random& r, TreeGameState& s) {
             const auto& k = s.parameters.animals.wolverine;
             return RangedWalker(r, s, k.sizeRange, k.speedRange);
         },
         [](MammalTestWorld& w) {
             const Wolverine& a = Only<Wolverine>(w, T::Wolverine);
             return WalkerMade(a, a.scale);
         }},
        {T::Beaver,
         [](Random& r, TreeGameState& s) {
             const auto& k = s.parameters.animals.beaver;
             return RangedWalker(r, s, k.sizeRange, k.speedRange);
         },
         [](MammalTestWorld& w) {
             const Beaver& a = Only<Beaver>(w, T::Beaver);
             return WalkerMade(a, a.scale);
         }},
        {T::WildBoar,
         [](Random& r, TreeGameState& s) {
             const auto& k = s.parameters.animals.wildBoar;
             return RangedWalker(r, s, k.sizeRange, k.speedRange);
         },
         [](MammalTestWorld& w) {
             const WildBoar& a = Only<WildBoar>(w, T::WildBoar);
             return WalkerMade(a, a.scale);
         }},
        {T::Badger,
         [](Random& r, TreeGameState& s) {
             const auto& k = s.parameters.animals.badger;
             return RangedWalker(r, s, k.sizeRange, k.speedRange);
         },
         [](MammalTestWorld& w) {
             const Badger& a = Only<Badger>(w, T::Badger);
             return WalkerMade(a, a.scale);
         }},
        {T::Hedgehog,
         [](Random& r, TreeGameState& s) {
             const float d = Coin(r, 1.0f);
             SpotInTheWorld(r, s);
             return Made{d, 0.17f, d * 60.0f};
         },
         [](MammalTestWorld& w) {
             const Hedgehog& a = Only<Hedgehog>(w, T::Hedgehog);
             return WalkerMade(a, a.scale);
         }},
        {T::Marten,
         [](Random& r, TreeGameState& s) {
             const float d = Coin(r, 1.0f);
             SpotInTheWorld(r, s);
             return Made{d, 0.17f, d * 110.0f};
         },
         [](MammalTestWorld& w) {
             const Marten& a = Only<Marten>(w, T::Marten);
             return WalkerMade(a, a.scale);
         }},
        {T::Hare,
         [](Random& r, TreeGameState& s) {
             // Then the phase of its first hop.
             const float d = Coin(r, 1.0f);
             SpotInTheWorld(r, s);
             return Made{d, s.world.t - r.uniform(0.0f, 1.0f), 0.0f};
         },
         [](MammalTestWorld& w) {
             const Hare& a = Only<Hare>(w, T::Hare);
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
         [](MammalTestWorld& w) {
             const Vole& a = Only<Vole>(w, T::Vole);
             return Made{a.directionX, a.size, a.speed};
         }},
        {T::Squirrel,
         [](Random& r, TreeGameState& s) {
             // Its coin turns it west, and away from the camera no spot near it is drawn.
             const float d = Coin(r, -1.0f);
             r.uniform(s.unlockedWorldWest(), s.unlockedWorldEast());
             return Made{d, 0.0f, r.uniformIn(s.parameters.animals.squirrel.speedSpan)};
         },
         [](MammalTestWorld& w) {
             const Squirrel& a = Only<Squirrel>(w, T::Squirrel);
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
            const Made made = c.made(w);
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
