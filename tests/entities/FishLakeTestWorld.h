#pragma once
// A deep lake and a shallow pond for the bigger fish's tests: the shipped parameters, ground at y = 0
// with a basin 2000 deep between x = -400 and 400 under a lake from x = -600 to 600 (surface at y = 0,
// 2000 deep), and a basin 300 deep between x = 1000 and 1200 under a pond from x = 900 to 1300 (300
// deep). Every fish kind may roam the whole ground. Helpers place a fish of any kind and reach it.
#include "TestWorld.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "entities/coldblooded/Catfish.h"
#include "entities/coldblooded/Perch.h"
#include "entities/coldblooded/Pike.h"
#include "entities/coldblooded/Stickleback.h"
#include "entities/terrain/WaterBody.h"
#include "model/EntityStats.h"

#include <gtest/gtest.h>

namespace Process::testing {

class FishLakeTestWorld : public TestWorld {
  public:
    static constexpr float kLakeDepth = 2000.0f;
    static constexpr float kPondDepth = 300.0f;

    FishLakeTestWorld() {
        std::vector<float> heights(21, 0.0f); // x = -2000 … 2000, 200 apart
        for (int i = 8; i <= 12; ++i)
            heights[static_cast<size_t>(i)] = kLakeDepth; // x = -400 … 400
        heights[15] = heights[16] = kPondDepth;           // x = 1000, 1200
        setProfile(-2000.0f, heights);
        normalSoil();
        addWater(-600.0f, 600.0f, 0.0f, kLakeDepth);
        addWater(900.0f, 1300.0f, 0.0f, kPondDepth);
        for (EntityType type : {EntityType::Stickleback, EntityType::Perch, EntityType::Pike, EntityType::Catfish,
                                EntityType::WaterLouse}) {
            DynamicEntityInfo& range = game().entityInfo(type)->dynamicInfo;
            range.habitatEdgeWest = -2000.0f;
            range.habitatEdgeEast = 2000.0f;
        }
    }

    TreeGameState& state() { return game(); }
    GameWorld& world() { return game().world; }
    uint64_t lakeId() { return container(EntityType::WaterBody).idOfEntityAtIndex(0); }
    uint64_t pondId() { return container(EntityType::WaterBody).idOfEntityAtIndex(1); }
    WaterBody& lake() { return container(EntityType::WaterBody).at<WaterBody>(0); }

    template <class K> K& at(EntityType type, int index = 0) { return container(type).at<K>(index); }
    template <class K> uint64_t idOf(EntityType type, const K& entity) { return container(type).idOfEntity(entity); }

    // A fish of the kind at the point, in the lake (or the water body given), still, that will not dart on
    // its own before `nextJumpT` nor hunt on its own.
    template <class K> K& fishAt(EntityType type, vec2 point, uint64_t bodyId = 0, float nextJumpT = 1.0e6f) {
        K& f = container(type).addEntity<K>();
        f.position = f.lastPos = point;
        f.waterBodyId = bodyId != 0 ? bodyId : lakeId();
        f.nextJumpT = nextJumpT;
        f.lastHuntT = 1.0e6f;
        f.fitBounds(K::Model());
        return f;
    }
    Stickleback& sticklebackAt(vec2 p, uint64_t body = 0) { return fishAt<Stickleback>(EntityType::Stickleback, p, body); }
    Perch& perchAt(vec2 p, uint64_t body = 0) { return fishAt<Perch>(EntityType::Perch, p, body); }
    Pike& pikeAt(vec2 p, uint64_t body = 0) { return fishAt<Pike>(EntityType::Pike, p, body); }
    Catfish& catfishAt(vec2 p, uint64_t body = 0) { return fishAt<Catfish>(EntityType::Catfish, p, body); }
    Fish& anyFishAt(EntityType type, vec2 p, uint64_t body = 0) {
        switch (type) {
        case EntityType::Stickleback:
            return sticklebackAt(p, body);
        case EntityType::Perch:
            return perchAt(p, body);
        case EntityType::Pike:
            return pikeAt(p, body);
        default:
            return catfishAt(p, body);
        }
    }
    Fish& anyFish(EntityType type, int index = 0) {
        switch (type) {
        case EntityType::Stickleback:
            return at<Stickleback>(type, index);
        case EntityType::Perch:
            return at<Perch>(type, index);
        case EntityType::Pike:
            return at<Pike>(type, index);
        default:
            return at<Catfish>(type, index);
        }
    }

    // What the kind earned by hunting, and how many hunts.
    int huntPoints(EntityType type) {
        return world().entityStats[type].entries[BPHistoryType::BPGained].entries[Activity::Hunt].value;
    }
    int hunts(EntityType type) {
        return world().entityStats[type].entries[BPHistoryType::NumberOf].entries[Activity::Hunt].value;
    }
    // The kind's price now, which a hunter is paid on top of its own extra points.
    int worth(EntityType type) { return game().entityInfo(type)->currentCost(game().settings.evolutions); }
    void introduce(EntityType type, int count) { game().entityInfo(type)->dynamicInfo.unlockedCount = count; }
    void noAutomaticHunts(EntityType type) { game().entityInfo(type)->dynamicInfo.autoAbilitiesPerYear = 0; }
};

class FishLakeFixture : public ::testing::Test, public FishLakeTestWorld {};

} // namespace Process::testing
