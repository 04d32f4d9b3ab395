#pragma once
// The flower visitors' test world: the walking mammals' flat meadow in high summer, the bumblebee's,
// the butterfly's and the daisy's range over all of it, daisies whose blossoms (flower heads) stand up
// in their first step, and bumblebees and butterflies set loose by their own spawn.
#include "entities/invertebrates/Bumblebee.h"
#include "entities/invertebrates/Butterfly.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/smallplants/Daisy.h"
#include "entities/smallplants/FlowerHead.h"
#include "model/EntityStats.h"

#include <gtest/gtest.h>

#include <functional>

namespace Process::testing {

class FlowerVisitorWorld : public MammalTestWorld {
  public:
    TreeGameState& state = game();

    FlowerVisitorWorld() {
        for (const EntityType kind : {EntityType::Bumblebee, EntityType::Butterfly, EntityType::Daisy}) {
            EntityInfo& info = *state.entityInfo(kind);
            info.dynamicInfo.habitatEdgeWest = -3000.0f;
            info.dynamicInfo.habitatEdgeEast = 3000.0f;
        }
        startAt(0.45f); // high summer: no winter, nothing wilting
    }

    // A daisy on the ground at x; its blossom's head is made in the step this takes. The head's id.
    uint64_t daisyAt(float x) {
        EXPECT_TRUE(SpawnDaisy(state, false, vec2(x, 0.0f), 0.0f));
        Daisy& daisy = container(EntityType::Daisy).last<Daisy>();
        daisy.update(state);
        return daisy.flowerHeadEntityId;
    }
    FlowerHead& head(uint64_t id) {
        FlowerHead* found = FindFlowerHead(state, id);
        EXPECT_NE(found, nullptr) << "head " << id;
        return *found;
    }
    bool headExists(uint64_t id) { return FindFlowerHead(state, id) != nullptr; }

    // One bumblebee set loose by its own spawn, then moved to `at`.
    Bumblebee& looseBee(vec2 at) {
        EXPECT_TRUE(state.entityTypeRecord(EntityType::Bumblebee).spawn(state, false, vec2(0.0f), 0.0f));
        Bumblebee& b = bee(count(EntityType::Bumblebee) - 1);
        b.position = b.lastPosition = b.targetPosition = at;
        return b;
    }
    Bumblebee& bee(int i = 0) { return container(EntityType::Bumblebee).at<Bumblebee>(i); }
    uint64_t beeId(int i = 0) { return idOf(EntityType::Bumblebee, i); }
    // The bee searches in its next step.
    void searchNow(Bumblebee& b) {
        b.currentState = b.lastState = Bumblebee::State::FlyingAimlessly;
        b.nextHuntT = state.world.t - state.stepLength;
    }

    // One butterfly created by its own spawn (as bought: near the view's centre), then put at `at`, at
    // rest there.
    Butterfly& looseButterfly(vec2 at) {
        EXPECT_TRUE(state.entityTypeRecord(EntityType::Butterfly).spawn(state, true, vec2(0.0f), 0.0f));
        Butterfly& b = butterfly(count(EntityType::Butterfly) - 1);
        b.position = b.lastPosition = b.idlePosition = at;
        b.boundsMin = at - vec2(15.0f);
        b.boundsMax = at + vec2(15.0f);
        return b;
    }
    Butterfly& butterfly(int i = 0) { return container(EntityType::Butterfly).at<Butterfly>(i); }
    uint64_t butterflyId(int i = 0) { return idOf(EntityType::Butterfly, i); }

    bool stepUntil(const std::function<bool()>& condition, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            step();
        }
        return condition();
    }
    int paid(EntityType source, EntityType target) {
        return state.world.entityStats[source]
            .entries[BPHistoryType::BPGained]
            .entries[Activity::EatNectar]
            .entries[target];
    }
};

class FlowerVisitorTest : public ::testing::Test, public FlowerVisitorWorld {};

} // namespace Process::testing
