#pragma once
// A flat meadow for the small-plant tests: the shipped parameters, flat ground at y = 0 from -2000 to
// 2000, and helpers to reach the plants and their heads and to set the season of a direct update.
#include "TestWorld.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "entities/smallplants/FlowerHead.h"

#include <gtest/gtest.h>

namespace Process::testing {

class MeadowTestWorld : public TestWorld {
  public:
    MeadowTestWorld() { flatGround(0.0f); }

    TreeGameState& state() { return game(); }

    template <class T> T& plant(EntityType type, int index = 0) { return container(type).at<T>(index); }
    template <class T> T& last(EntityType type) { return container(type).last<T>(); }
    template <class T> uint64_t idOf(EntityType type, const T& entity) {
        return container(type).idOfEntity(entity);
    }
    FlowerHead* head(uint64_t id) { return FindFlowerHead(game(), id); }

    // The season amounts a direct update reads; the winter-start flag is cleared.
    void season(float winter, float autumn, bool winterStarts = false) {
        game().winterAmount = winter;
        game().autumnAmount = autumn;
        game().winterStarted = winterStarts;
    }
};

// The same meadow as a test fixture.
class MeadowFixture : public ::testing::Test, public MeadowTestWorld {};

} // namespace Process::testing
