#pragma once
// The marten's and the badger's test world: the squirrels' world (birches with a side branch, seeds,
// squirrels) with both kinds' habitats over it, a marten or badger put on the ground as the panel's
// purchase puts it, and a ground with a hill for the badger to dig into.
#include <gtest/gtest.h>

#include "entities/birds/WoodGrouse.h"
#include "entities/mammals/Badger.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/SquirrelTestWorld.h"

namespace Process::testing {

class MustelidWorld : public SquirrelWorld {
  public:
    MustelidWorld() {
        for (EntityInfo* info : {&martenInfo(), &badgerInfo()}) {
            info->dynamicInfo.habitatEdgeWest = -3000.0f;
            info->dynamicInfo.habitatEdgeEast = 3000.0f;
            info->dynamicInfo.autoAbilitiesPerYear = 0;
            info->dynamicInfo.autoAbilitiesTriggeredThisYear = 0;
        }
    }
    EntityInfo& martenInfo() { return game().parameters.animals.marten.info; }
    EntityInfo& badgerInfo() { return game().parameters.animals.badger.info; }

    // An animal of the kind spawned as the panel's purchase does, then stood on the ground at x facing
    // `facing` (+1 east), walking.
    template <class T> T& putWalker(EntityType type, float x, float facing) {
        game().world.cameraCenter = vec2(x, 0.0f);
        EXPECT_TRUE(game().entityTypeRecord(type).spawn(game(), true, vec2(0.0f), 0.0f));
        T& animal = container(type).template last<T>();
        if (animal.directionX != facing) TurnWalker(animal.mesh, animal.animator, animal.directionX);
        PlaceWalkerOnGround(game(), animal.mesh, animal.animator, x);
        animal.animator.startMoving();
        animal.position = PosedRoot(animal.mesh, animal.animator, animal.position);
        return animal;
    }
    Marten& putMarten(float x, float facing) { return putWalker<Marten>(EntityType::Marten, x, facing); }
    Badger& putBadger(float x, float facing) { return putWalker<Badger>(EntityType::Badger, x, facing); }
    Marten& marten(int i = 0) { return container(EntityType::Marten).at<Marten>(i); }
    Badger& badger(int i = 0) { return container(EntityType::Badger).at<Badger>(i); }

    // A squirrel sitting still on the tree's side branch (index 1) at `offset`, on its way to a seed
    // further out that it never reaches.
    Squirrel& squirrelOnBranch(Tree& tree, float offset) {
        const uint64_t seedId = hangSeed(tree, 1, tree.treeBranches[1].length - 10.0f);
        Squirrel& s = putSquirrel(tree.position.x, 1.0f);
        s.state = Squirrel::State::ClimbingTree;
        s.treeEntityType = tree.treeEntityType;
        s.targetTreeId = tree.treeId;
        s.currentBranchId = s.targetBranchId = tree.treeBranches.idOfEntityAtIndex(1);
        s.targetSeedId = seedId;
        s.currentPathOffset = s.initialPathOffset = offset;
        s.position = tree.treeBranches[1].targetPath.pointAtDistance(offset);
        s.speed = 0.0f;
        return s;
    }

    // A landed egg of the wood grouse centred at x on the ground, worth `points`.
    Egg& landedEgg(float x, float points) {
        Egg& egg = container(EntityType::Egg).addEntity<Egg>();
        egg.position = vec2(x, ground().path.pointAtX(x).y - 8.0f);
        egg.size = vec2(12.0f, 16.0f);
        egg.hasLanded = true;
        egg.basePoints = points;
        egg.animalType = EntityType::WoodGrouse;
        egg.boundsMin = egg.position - vec2(6.0f, 8.0f);
        egg.boundsMax = egg.position + vec2(6.0f, 8.0f);
        return egg;
    }

    // Key frames 200 apart from x = -4000 to 4000 at the heights `height` gives (rounded to the frames).
    template <class Height> void groundOf(Height&& height) {
        std::vector<float> heights;
        for (float x = -4000.0f; x <= 4000.0f; x += 200.0f)
            heights.push_back(height(x));
        setProfile(-4000.0f, heights);
        normalSoil();
    }
    // Flat at 0 up to x0 (a key frame's x), then a hill: 300 up at each of the next two frames, level at
    // -600 to the east.
    void hillEastOf(float x0) {
        groundOf([x0](float x) { return x <= x0 ? 0.0f : x <= x0 + 200.0f ? -300.0f : -600.0f; });
    }

    int points() { return game().world.balancePoints; }
    int hoveringTexts() { return count(EntityType::HoveringText); }
};

} // namespace Process::testing
