#pragma once
// The beaver's and the wild boar's test world: the mammals' flat ground with a lake to the east (the
// ground sinks 100 a key frame from x = 600 to a bed 200 deep between x = 1000 and 1200, and rises again
// to x = 1600; the water spans 600 to 1600 and counts as 200 deep), both kinds free to walk the whole
// world, every tree species' habitat wide, and helpers for a felled-ready birch, beavers, boars and
// plants.
#include <gtest/gtest.h>

#include "entities/mammals/Beaver.h"
#include "entities/mammals/BeaverLodge.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/mammals/WildBoar.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace Process::testing {

class BeaverBoarWorld : public MammalTestWorld {
  public:
    static constexpr float kLakeWest = 600.0f;
    static constexpr float kLakeEast = 1600.0f;

    BeaverBoarWorld() {
        std::vector<float> heights;
        for (float x = -4000.0f; x <= 4000.0f; x += 200.0f) {
            const float down = std::min(std::max(x - kLakeWest, 0.0f), std::max(kLakeEast - x, 0.0f)) * 0.5f;
            heights.push_back(std::min(down, 200.0f));
        }
        setProfile(-4000.0f, heights);
        normalSoil();
        addWater(kLakeWest, kLakeEast, 0.0f, 200.0f);
        for (EntityInfo* info : {&beaverInfo(), &boarInfo()}) {
            info->dynamicInfo.habitatEdgeWest = -3000.0f;
            info->dynamicInfo.habitatEdgeEast = 3000.0f;
            info->dynamicInfo.autoAbilitiesPerYear = 0;
            info->dynamicInfo.autoAbilitiesTriggeredThisYear = 0;
        }
        for (int v = ToInt(EntityType::Birch); v <= ToInt(EntityType::MountainBirch); ++v) {
            species(ToEntityType(v)).info.dynamicInfo.habitatEdgeWest = -3000.0f;
            species(ToEntityType(v)).info.dynamicInfo.habitatEdgeEast = 3000.0f;
        }
    }

    EntityInfo& beaverInfo() { return game().parameters.animals.beaver.info; }
    EntityInfo& boarInfo() { return game().parameters.animals.wildBoar.info; }

    template <class T> T& putWalker(EntityType type, float x, float facing) {
        game().world.cameraCenter = vec2(x, 0.0f);
        EXPECT_TRUE(game().entityTypeRecord(type).spawn(game(), true, vec2(0.0f), 0.0f));
        T& animal = container(type).template last<T>();
        if (animal.directionX != facing) TurnWalker(animal.mesh, animal.animator, animal.directionX);
        PlaceWalkerOnGround(game(), animal.mesh, animal.animator, x);
        animal.animator.startMoving();
        animal.position = PosedRoot(animal.mesh, animal.animator, animal.position);
        animal.update(game()); // its bounds and the water under it
        return animal;
    }
    Beaver& putBeaver(float x, float facing) { return putWalker<Beaver>(EntityType::Beaver, x, facing); }
    WildBoar& putBoar(float x, float facing) { return putWalker<WildBoar>(EntityType::WildBoar, x, facing); }
    Beaver& beaver(int i = 0) { return container(EntityType::Beaver).at<Beaver>(i); }
    WildBoar& boar(int i = 0) { return container(EntityType::WildBoar).at<WildBoar>(i); }
    uint64_t beaverId(int i = 0) { return container(EntityType::Beaver).idOfEntityAtIndex(i); }

    // A tree of the kind at x with a straight stem 600 tall in twelve segments, 12 wide at its foot:
    // cut at its second segment it leaves a trunk.
    Tree& tallTree(EntityType type, float x) {
        Tree& tree = plant(type, vec2(x, ground().path.pointAtX(x).y));
        std::vector<vec2> points;
        const float y = tree.position.y;
        for (int i = 0; i <= 12; ++i)
            points.push_back(vec2(x, y - 50.0f * static_cast<float>(i)));
        SetPath(tree.stem(), points);
        tree.stem().widthToLength = 0.02f;
        return tree;
    }
    // A tall tree standing right at the beaver's head.
    Tree& treeAtHead(EntityType type, Beaver& b) { return tallTree(type, b.animator.headPosition(b.mesh).x + 2.0f); }

    bool stepUntil(const std::function<bool()>& done, int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    int points() { return game().world.balancePoints; }
    int statistic(StatisticType type) { return game().world.statistics[type]; }
};

} // namespace Process::testing
