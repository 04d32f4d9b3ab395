#pragma once
// A pond for the water animals' tests: the shipped parameters, ground at y = 0 with a flat-bottomed
// basin 150 deep between x = -400 and 400, normal soil, a lake filling it from shore to shore (x = -600
// to 600) with its surface at y = 0, the habitat of both kinds the whole ground, and helpers to place algae,
// lice and sticklebacks and to reach them.
#include "TestWorld.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "entities/coldblooded/Stickleback.h"
#include "entities/invertebrates/WaterLouse.h"
#include "entities/smallplants/WaterPlants.h"
#include "entities/terrain/WaterBody.h"
#include "model/EntityStats.h"

#include <gtest/gtest.h>

namespace Process::testing {

class WaterLifeTestWorld : public TestWorld {
  public:
    static constexpr float kBed = 150.0f;
    static constexpr float kWest = -600.0f;
    static constexpr float kEast = 600.0f;

    WaterLifeTestWorld() {
        std::vector<float> heights(21, 0.0f);
        for (int i = 8; i <= 12; ++i)
            heights[static_cast<size_t>(i)] = kBed; // x = -400 … 400
        setProfile(-2000.0f, heights);
        normalSoil();
        addWater(kWest, kEast, 0.0f, kBed);
        for (EntityType type : {EntityType::WaterLouse, EntityType::Stickleback}) {
            DynamicEntityInfo& range = game().entityInfo(type)->dynamicInfo;
            range.habitatEdgeWest = -2000.0f;
            range.habitatEdgeEast = 2000.0f;
        }
    }

    TreeGameState& state() { return game(); }
    GameWorld& world() { return game().world; }
    uint64_t lakeId() { return container(EntityType::WaterBody).idOfEntityAtIndex(0); }

    template <class T> T& at(EntityType type, int index) { return container(type).at<T>(index); }
    template <class T> T& last(EntityType type) { return container(type).last<T>(); }
    template <class T> uint64_t idOf(EntityType type, const T& entity) {
        return container(type).idOfEntity(entity);
    }
    WaterLouse& louse(int index = 0) { return at<WaterLouse>(EntityType::WaterLouse, index); }
    Stickleback& fish(int index = 0) { return at<Stickleback>(EntityType::Stickleback, index); }

    // A row of algae on the bed around x (up to five, 7.5 apart).
    void algaeAt(float x) { ASSERT_TRUE(SpawnGreenAlgae(game(), false, vec2(x, kBed - 1.0f), 0.0f)); }
    // A louse resting on the bed at x, in the lake, as if it had just landed there.
    WaterLouse& louseOnBed(float x, float nextJumpT = 1.0e6f) {
        WaterLouse& l = container(EntityType::WaterLouse).addEntity<WaterLouse>();
        l.position = l.lastPos = vec2(x, kBed);
        l.isOnGround = true;
        l.nextJumpT = nextJumpT;
        l.waterBodyId = lakeId();
        return l;
    }
    // A stickleback at the point, in the lake, that will not dart on its own before `nextJumpT`.
    Stickleback& fishAt(vec2 point, float nextJumpT = 1.0e6f) {
        Stickleback& f = container(EntityType::Stickleback).addEntity<Stickleback>();
        f.position = f.lastPos = point;
        f.waterBodyId = lakeId();
        f.nextJumpT = nextJumpT;
        return f;
    }
    // What the world's statistics booked for the kind under the activity, in one section.
    int booked(EntityType type, BPHistoryType section, Activity activity) {
        return world().entityStats[type].entries[section].entries[activity].value;
    }
    // The kind's count of individuals introduced, which its price follows.
    void introduce(EntityType type, int count) { game().entityInfo(type)->dynamicInfo.unlockedCount = count; }
    int introduced(EntityType type) { return game().entityInfo(type)->dynamicInfo.unlockedCount; }
};

class WaterLifeFixture : public ::testing::Test, public WaterLifeTestWorld {};

} // namespace Process::testing
