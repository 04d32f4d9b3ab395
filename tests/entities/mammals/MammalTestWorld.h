#pragma once
// The walking mammals' test world: the tree tests' world (hand-made branches, flat or stepped ground)
// with normal soil, a view, and helpers that put an animal of a kind on the ground at an x facing a
// given way, as its own spawn would, and hand-made leafy branches for the browsers to find.
#include "animation/WalkAnimator.h"
#include "container/EntityVectorJson.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/Bear.h"
#include "entities/mammals/Deer.h"
#include "entities/mammals/Fox.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Hedgehog.h"
#include "entities/mammals/Lynx.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/Moose.h"
#include "entities/mammals/Reindeer.h"
#include "entities/mammals/Wolf.h"
#include "entities/mammals/Wolverine.h"
#include "entities/terrain/PooBall.h"
#include "entities/trees/TreeTestWorld.h"
#include "registry/MakeEntityTypeRecord.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Process::testing {

// A bird of prey as the carried animals see it (the birds come later): an entity of the owl's or the
// eagle's container that remembers which prey told it to let go. Saved with its base record.
struct TestCaptor : Entity {
    static std::vector<std::pair<EntityType, uint64_t>> released;
    void releaseTarget(TreeGameState&, EntityType type, uint64_t id) override {
        released.emplace_back(type, id);
    }
};
inline std::vector<std::pair<EntityType, uint64_t>> TestCaptor::released;

class MammalTestWorld : public TreeTestWorld {
  public:
    MammalTestWorld() {
        flatGround(0.0f, -4000.0f, 4000.0f);
        normalSoil();
        setView();
        game().world.unlockedChunksWest = 4;
        game().world.unlockedChunksEast = 4;
        for (EntityInfo* info : {&deerInfo(), &mooseInfo(), &reindeerInfo()}) {
            info->dynamicInfo.habitatEdgeWest = -3000.0f;
            info->dynamicInfo.habitatEdgeEast = 3000.0f;
        }
        TestCaptor::released.clear();
    }

    // The owl's and the eagle's containers hold test captors (saved, with ids), as the birds' will.
    void bindCaptors() {
        for (const EntityType type : {EntityType::Owl, EntityType::Eagle}) {
            GameWorld& world = game().world;
            world.untypedContainer(type).setupForType<TestCaptor>();
            world.entityTypeRecords()[ToInt(type)] =
                MakeEntityTypeRecord<TestCaptor>(world, type, nullptr, {});
        }
    }
    uint64_t addCaptor(EntityType type, vec2 at) {
        TestCaptor& captor = container(type).addEntity<TestCaptor>();
        captor.position = at;
        return container(type).lastEntityId();
    }

    // A free-play meadow for a scripted run of the real game: flat ground at `groundY` over the whole world,
    // one chunk bought on each side, `points` to spend, no first-time notes (the pointer meets the animals,
    // not the notes), and the view the run shows.
    void scriptedMeadow(float groundY, vec2 camera, float rawScale, int32_t points) {
        flatGround(groundY, -4000.0f, 4000.0f);
        normalSoil();
        GameWorld& world = game().world;
        world.unlockedChunksWest = 1;
        world.unlockedChunksEast = 1;
        world.balancePoints = points;
        world.disableTutorial = true;
        world.cameraCenter = camera;
        world.rawCameraScale = rawScale;
    }
    // A plant or animal of the kind spawned on the ground at x, as the world's own spawns place it.
    bool spawnOnGround(EntityType type, float x) {
        const Path& ground = game().world.ground().path;
        return game().entityTypeRecord(type).spawn(game(), false, vec2(x, ground.pointAtX(x).y),
                                                   ground.distanceAtX(x));
    }

    EntityInfo& deerInfo() { return game().parameters.animals.deer.info; }
    EntityInfo& mooseInfo() { return game().parameters.animals.moose.info; }
    EntityInfo& reindeerInfo() { return game().parameters.animals.reindeer.info; }
    EntityInfo& infoOf(EntityType type) { return *game().entityTypeRecord(type).info; }

    // An animal of the kind spawned as the panel's purchase does, then stood on the ground at x facing
    // `facing` (+1 east), walking.
    template <class T> T& put(EntityType type, float x, float facing) {
        game().world.cameraCenter = vec2(x, 0.0f);
        const bool spawned = game().entityTypeRecord(type).spawn(game(), true, vec2(0.0f), 0.0f);
        EXPECT_TRUE(spawned);
        T& animal = container(type).template last<T>();
        float& way = Facing(animal);
        if (way != facing) TurnWalker(animal.mesh, animal.animator, way);
        animal.directionX = facing;
        PlaceWalkerOnGround(game(), animal.mesh, animal.animator, x);
        animal.animator.startMoving();
        animal.position = PosedRoot(animal.mesh, animal.animator, animal.position);
        return animal;
    }
    Deer& deer(int i = 0) { return container(EntityType::Deer).at<Deer>(i); }
    Moose& moose(int i = 0) { return container(EntityType::Moose).at<Moose>(i); }
    Reindeer& reindeer(int i = 0) { return container(EntityType::Reindeer).at<Reindeer>(i); }
    uint64_t idOf(EntityType type, int i = 0) { return container(type).idOfEntityAtIndex(i); }

    // A birch at x whose one side branch runs level at height `y` from x0 to x1, a key frame every 50,
    // every key frame lit, the stem bare. With the default width every key frame of the branch is a
    // leaf; a wider branch (`widthToLength`) is leafy only toward its tip. The branch carries drawn
    // leaves every 25. Returns the tree.
    Tree& leafyBranch(float x, float y, float x0, float x1, float widthToLength = 0.0001f) {
        Tree& tree = plant(EntityType::Birch, vec2(x, 0.0f));
        Branch& stem = tree.treeBranches[0];
        SetPath(stem, {vec2(x, 0.0f), vec2(x, y - 100.0f)});
        stem.widthToLength = 0.0001f;
        for (BranchSegmentData& segment : stem.perSegmentData)
            segment.smoothSunshine = vec2(0.0f, 0.0f);
        std::vector<vec2> points;
        for (float px = x0; x1 >= x0 ? px <= x1 : px >= x1; px += x1 >= x0 ? 50.0f : -50.0f)
            points.push_back(vec2(px, y));
        Branch& side = AddBranch(tree, tree.treeBranches, 0, points);
        side.widthToLength = widthToLength;
        for (BranchSegmentData& segment : side.perSegmentData)
            segment.smoothSunshine = vec2(1.0f, 1.0f);
        const TreeLeafParameters& leaf = species(EntityType::Birch).leaf;
        for (float u = 25.0f; u < side.length; u += 25.0f) {
            TreeLeaf& drawn = side.addLeaf(game().world.random, leaf, u);
            drawn.size = drawn.maxSizeFactor * leaf.maxSize;
            drawn.sunshine = 1.0f;
        }
        return tree;
    }

  private:
    static float& Facing(Deer& d) { return d.directionX; }
    static float& Facing(Reindeer& r) { return r.directionX; }
    static float& Facing(Moose& m) { return m.direction; }
    static float& Facing(Fox& f) { return f.directionX; }
    static float& Facing(Hedgehog& h) { return h.directionX; }
    static float& Facing(Bear& b) { return b.direction; }
    static float& Facing(Wolverine& w) { return w.directionX; }
    static float& Facing(Wolf& w) { return w.directionX; }
    static float& Facing(Lynx& l) { return l.directionX; }
    static float& Facing(Marten& m) { return m.directionX; }
};

} // namespace Process::testing
