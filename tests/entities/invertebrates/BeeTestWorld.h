#pragma once
// A meadow for the bees' tests: the shipped parameters, flat ground at y = 0 from -2000 to 2000 with
// normal soil, the hive kind's range the whole ground, and either a birch grown by its own path
// building at x = 0 or a hand-made birch whose branches the test lays out. Flower heads are owned by
// the birch, so they stay while it stands.
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "entities/invertebrates/Bee.h"
#include "entities/invertebrates/BeeHive.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/trees/TreeTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process::testing {

class BeeTestWorld : public TreeTestWorld {
  public:
    enum class Birch { Grown, HandMade, None };

    explicit BeeTestWorld(Birch birch = Birch::Grown) {
        flatGround(0.0f);
        normalSoil();
        DynamicEntityInfo& range = game().entityInfo(EntityType::BeeHive)->dynamicInfo;
        range.habitatEdgeWest = -2000.0f;
        range.habitatEdgeEast = 2000.0f;
        if (birch == Birch::None) return;
        plant(EntityType::Birch, vec2(0.0f, 0.0f));
        if (birch == Birch::HandMade) {
            // An 800 high stem with no branches yet.
            SetPath(this->birch().stem(), {vec2(0.0f, 0.0f), vec2(0.0f, -400.0f), vec2(0.0f, -800.0f)});
            while (this->birch().treeBranches.size() > 1)
                this->birch().treeBranches.deleteEntityWithIdAndIndex(
                    this->birch().treeBranches.idOfEntityAtIndex(1), 1);
            this->birch().stem().childIndices.clear();
            Refresh(this->birch().treeBranches);
            return;
        }
        for (int round = 0; round < 24; ++round)
            growShape(this->birch(), 25.0f);
    }

    TreeGameState& state() { return game(); }
    GameWorld& world() { return game().world; }
    BeeParameters& beeParameters() { return game().parameters.animals.bee; }
    Tree& birch() { return tree(EntityType::Birch, 0); }
    uint64_t birchId() { return container(EntityType::Birch).idOfEntityAtIndex(0); }

    EntityVectorV2& hives() { return container(EntityType::BeeHive); }
    EntityVectorV2& bees() { return container(EntityType::Bee); }
    EntityVectorV2& heads() { return container(EntityType::FlowerHead); }
    BeeHive& hive(int index = 0) { return hives().at<BeeHive>(index); }
    Bee& bee(int index) { return bees().at<Bee>(index); }
    uint64_t hiveId(int index = 0) { return hives().idOfEntityAtIndex(index); }

    // A branch of the hand-made birch from the stem, through the points.
    Branch& branchOnBirch(const std::vector<vec2>& points) {
        return AddBranch(birch(), birch().treeBranches, 0, points);
    }
    // A free flower head on the ground line at x, `multiplier` times the nectar points.
    uint64_t flowerAt(float x, float multiplier = 1.0f) {
        return AddFlowerHead(game(), EntityType::Birch, birchId(), multiplier, vec2(x, -30.0f));
    }
    FlowerHead* head(uint64_t id) { return heads().findEntity<FlowerHead>(id); }
    // Steps until `done` holds or `steps` have passed; true when it held.
    template <class Done> bool runUntil(Done&& done, int steps) {
        for (int i = 0; i < steps; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
};

class BeeFixture : public ::testing::Test, public BeeTestWorld {};

} // namespace Process::testing
