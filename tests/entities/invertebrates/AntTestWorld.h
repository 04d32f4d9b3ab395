#pragma once
// A glade for the ants' tests: the shipped parameters, flat ground at y = 0 from -2000 to 2000 with
// normal soil, a young birch grown by its own path building at x = 0 (a stem with branches on it), the
// ant hill's range the whole ground, and helpers to raise a hill at a given foot and to reach hills,
// ants and the birch.
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "entities/invertebrates/Ant.h"
#include "entities/invertebrates/AntHill.h"
#include "entities/trees/TreeTestWorld.h"

#include <gtest/gtest.h>

namespace Process::testing {

class AntTestWorld : public TreeTestWorld {
  public:
    static constexpr float kTreeX = 0.0f;

    explicit AntTestWorld(bool withBirch = true) {
        flatGround(0.0f);
        normalSoil();
        DynamicEntityInfo& range = game().entityInfo(EntityType::AntHill)->dynamicInfo;
        range.habitatEdgeWest = -2000.0f;
        range.habitatEdgeEast = 2000.0f;
        if (!withBirch) return;
        plant(EntityType::Birch, vec2(kTreeX, 0.0f));
        for (int round = 0; round < 24; ++round)
            growShape(birch(), 25.0f);
    }

    TreeGameState& state() { return game(); }
    GameWorld& world() { return game().world; }
    AntParameters& antParameters() { return game().parameters.animals.ant; }
    Tree& birch() { return tree(EntityType::Birch, 0); }
    uint64_t birchId() { return container(EntityType::Birch).idOfEntityAtIndex(0); }

    EntityVectorV2& hills() { return container(EntityType::AntHill); }
    EntityVectorV2& ants() { return container(EntityType::Ant); }
    AntHill& hill(int index = 0) { return hills().at<AntHill>(index); }
    Ant& ant(int index) { return ants().at<Ant>(index); }
    uint64_t hillId(int index = 0) { return hills().idOfEntityAtIndex(index); }

    // A hill grown to `size` with its foot on the ground at x, that will not age out nor send ants on
    // its own unless told.
    AntHill& hillAt(float x, float size = 120.0f, float maxAntCount = 0.0f) {
        AntHill& h = hills().addEntity<AntHill>();
        h.position = vec2(x, 0.0f);
        ground().path.sampleAtX(x, h.position, h.groundOffset);
        h.size = h.maxSize = size;
        h.maxAntCount = maxAntCount;
        h.maxAgeInYears = 100.0f;
        h.lastAntSpawnTime = world().t;
        h.boundsMin = vec2(x - 0.66f * size, -size);
        h.boundsMax = vec2(x + 0.66f * size, 0.0f);
        return h;
    }
    // The count introduced of a kind, which its price follows.
    int introduced(EntityType type) { return game().entityInfo(type)->dynamicInfo.unlockedCount; }
};

class AntFixture : public ::testing::Test, public AntTestWorld {};

} // namespace Process::testing
