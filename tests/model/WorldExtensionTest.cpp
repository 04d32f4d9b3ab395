#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TempFolder.h"
#include "TestPaths.h"
#include "entities/terrain/GroundTestWorld.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Stone.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Tree.h"
#include "model/GroundOffsets.h"
#include "model/WorldExtension.h"
#include "registry/RegisterEntityTypes.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldFile.h"

namespace Process {
namespace {

class WorldExtensionTest : public GroundTestWorld {
  protected:
    void SetUp() override {
        GroundTestWorld::SetUp();
        state.viewSize = vec2(1280.0f, 800.0f);
        state.world.cameraScale = 1.0f;
    }

    void loadTerrain(const char* fileName) { world.useTerrainPreset(fileName); }

    EntityVectorV2& container(EntityType type) { return state.world.entities[ToInt(type)]; }

    void ExpectPoorSoilCovers(float from, float to) {
        const std::vector<SoilRange>& soil = ground().soil;
        ASSERT_FALSE(soil.empty());
        EXPECT_FLOAT_EQ(soil.front().start, from);
        EXPECT_NEAR(soil.back().end, to, 1e-2f);
        for (size_t i = 0; i < soil.size(); ++i) {
            EXPECT_EQ(soil[i].type, SoilNutrientLevel::NutrientPoor);
            EXPECT_TRUE(soil[i].fertilizers.empty());
            if (i > 0) {
                EXPECT_NEAR(soil[i].start, soil[i - 1].end, 1e-2f);
            }
        }
    }
};

TEST_F(WorldExtensionTest, FirstFrameBuildsKeyFramesAtMultiplesOf200AndPutsTheCameraOnTheGround) {
    loadTerrain("rolling_hills.json");
    GrowGroundTowardView(state, false);

    const std::vector<KeyFrame>& keys = ground().path.getKeyFrames();
    ASSERT_GE(keys.size(), 2u);
    // The view reaches 2 × 1280 world units to each side of the camera at x = 0.
    EXPECT_LE(keys.front().value.x, -2560.0f);
    EXPECT_GE(keys.back().value.x, 2560.0f);
    EXPECT_GT(keys.front().value.x, -2560.0f - 200.0f);
    EXPECT_LT(keys.back().value.x, 2560.0f + 200.0f);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_FLOAT_EQ(keys[i].value.x, keys.front().value.x + 200.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(keys[i].value.y, state.world.settings.groundNoise.heightAt(keys[i].value.x));
        EXPECT_EQ(std::fmod(keys[i].value.x, 200.0f), 0.0f);
    }
    EXPECT_EQ(ground().burntAmounts.size(), keys.size());
    EXPECT_FLOAT_EQ(ground().path._tolerance, 2.0f * state.dpiScale);

    // Unfertilised poor soil over the whole profile, without gaps. (Pieces added at the two ends meet
    // at arc lengths computed along different sums, so they need not join into one stretch.)
    ExpectPoorSoilCovers(0.0f, ground().path.getLength());

    const float viewBottom = 400.0f; // the screen's lower edge was 400 below the old camera centre
    EXPECT_NEAR(state.world.cameraCenter.y, ground().path.pointAtX(0.0f).y - 0.35f * viewBottom, 1e-3f);

    // A second frame with the same view adds nothing.
    const size_t count = keys.size();
    GrowGroundTowardView(state, false);
    EXPECT_EQ(ground().path.getKeyFrames().size(), count);
}

TEST_F(WorldExtensionTest, GrowingWestShiftsStoredSoilByTheAddedLength) {
    loadTerrain("rolling_hills.json");
    GrowGroundTowardView(state, false);
    const float oldWestX = ground().path.getKeyFrames().front().value.x;
    SetSoilRange(ground().soil, SoilNutrientLevel::NutrientRich, {EntityType::Deer}, 1000.0f, 1500.0f);

    state.world.cameraCenter.x -= 3000.0f;
    GrowGroundTowardView(state, false);

    const float added = ground().path.distanceAtX(oldWestX);
    ASSERT_GT(added, 3000.0f);
    auto fertilised = std::find_if(ground().soil.begin(), ground().soil.end(),
                                   [](const SoilRange& r) { return !r.fertilizers.empty(); });
    ASSERT_NE(fertilised, ground().soil.end());
    EXPECT_NEAR(fertilised->start, 1000.0f + added, 1e-2f);
    EXPECT_NEAR(fertilised->end, 1500.0f + added, 1e-2f);
    EXPECT_EQ(fertilised->type, SoilNutrientLevel::NutrientRich);
    EXPECT_FLOAT_EQ(ground().soil.front().start, 0.0f); // the new pieces have soil too
    EXPECT_EQ(ground().soil.front().type, SoilNutrientLevel::NutrientPoor);
    EXPECT_EQ(ground().burntAmounts.size(), ground().path.getKeyFrames().size());
}

// A tree and a landed seed keep the arc length of the point they stand on: the new western piece
// lengthens every arc length by its own length, so theirs must follow or they point at other ground.
TEST_F(WorldExtensionTest, GrowingWestShiftsTreesAndFlyingSeedsWithTheGround) {
    loadTerrain("rolling_hills.json");
    GrowGroundTowardView(state, false);
    const float treeX = 300.0f;
    Tree& tree =
        world.plant(EntityType::Birch, ground().path.pointAtX(treeX), ground().path.distanceAtX(treeX));
    const uint64_t treeId = container(EntityType::Birch).idOfEntity(tree);
    FlyingSeed& seed = container(EntityType::FlyingSeed).addEntity<FlyingSeed>();
    seed.position = ground().path.pointAtX(-500.0f);
    seed.groundOffset = ground().path.distanceAtX(-500.0f);
    const float oldOffsetOfSeed = seed.groundOffset;

    state.world.cameraCenter.x -= 3000.0f;
    GrowGroundTowardView(state, false);

    const Tree& moved = container(EntityType::Birch).entityWithId<Tree>(treeId);
    EXPECT_NEAR(moved.groundOffset, ground().path.distanceAtX(treeX), 0.5f);
    const FlyingSeed& landed = container(EntityType::FlyingSeed).last<FlyingSeed>();
    EXPECT_GT(landed.groundOffset, oldOffsetOfSeed + 3000.0f);
    EXPECT_NEAR(landed.groundOffset, ground().path.distanceAtX(-500.0f), 0.5f);
}

// A camera or a view that cannot be measured, one after another on the first two key frames: a zero or
// not-a-number scale, or a view size a failed read of the window left (as a lost display does), which
// once grew the ground by ten thousand key frames a side in one frame and held the game for minutes.
TEST_F(WorldExtensionTest, AnUnmeasurableCameraStillMakesTheFirstKeyFramesAndStops) {
    const struct {
        const char* what;
        float scale;
        vec2 view;
    } cases[] = {{"no scale", 0.0f, {1280.0f, 800.0f}},
                 {"a scale that is not a number", std::nanf(""), {1280.0f, 800.0f}},
                 {"a view wider than any window", 1.0f, {1.0e9f, 800.0f}},
                 {"a view of negative width", 1.0f, {-1280.0f, 800.0f}},
                 {"a view whose width is not a number", 1.0f, {std::nanf(""), 800.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.world.cameraScale = c.scale;
        state.viewSize = c.view;
        GrowGroundTowardView(state, false);
        EXPECT_EQ(ground().path.getKeyFrames().size(), 2u);
    }
}

TEST_F(WorldExtensionTest, StonesAndGroundwaterFollowTheAmountsAndSkipCliffs) {
    loadTerrain("rolling_hills.json");
    state.world.settings.surfaceStoneAmount = ResourceAmount::None;
    state.world.settings.undergroundStoneAmount = ResourceAmount::None;
    state.world.settings.groundwaterAmount = ResourceAmount::None;
    state.world.cameraScale = 0.1f;
    GrowGroundTowardView(state, false);
    EXPECT_EQ(container(EntityType::Stone).size(), 0);
    EXPECT_EQ(container(EntityType::Groundwater).size(), 0);
    EXPECT_EQ(waterBodyCount(), 0); // no water level in this terrain
}

// A wide first view over the lake preset: lakes at the water level, stones and pockets.
class GeneratedLakeWorldTest : public WorldExtensionTest {
  protected:
    void SetUp() override {
        WorldExtensionTest::SetUp();
        loadTerrain("lake_valleys.json");
        state.world.settings.surfaceStoneAmount = ResourceAmount::Lots;
        state.world.settings.undergroundStoneAmount = ResourceAmount::Lots;
        state.world.settings.groundwaterAmount = ResourceAmount::Lots;
        state.world.cameraScale = 0.1f; // reach 25 600 to each side
        GrowGroundTowardView(state, false);
    }

    void ExpectLakesOnTheWaterLevelAndApart() {
        EntityVectorV2& bodies = container(EntityType::WaterBody);
        for (int i = 0; i < bodies.size(); ++i) {
            const WaterBody& lake = bodies.at<WaterBody>(i);
            EXPECT_FALSE(lake.isInvalid);
            EXPECT_EQ(lake.surfaceY, 0.0f);
            EXPECT_GE(lake.volume, WaterBody::kMinVolume);
            // The shores lie on the ground at the water level.
            EXPECT_NEAR(ground().path.pointAtX(lake.positionWest.x).y, 0.0f, 0.5f);
            EXPECT_NEAR(ground().path.pointAtX(lake.positionEast.x).y, 0.0f, 0.5f);
            EXPECT_GE(lake.positionWest.x, state.world.minGeneratedWaterEdge);
            EXPECT_LE(lake.positionEast.x, state.world.maxGeneratedWaterEdge);
            for (int j = 0; j < i; ++j) {
                const WaterBody& other = bodies.at<WaterBody>(j);
                EXPECT_TRUE(lake.positionWest.x >= other.positionEast.x ||
                            lake.positionEast.x <= other.positionWest.x)
                    << "lakes " << j << " and " << i << " overlap";
            }
        }
    }
};

TEST_F(GeneratedLakeWorldTest, HasLakesAtTheWaterLevelStonesAndPockets) {
    EXPECT_GE(waterBodyCount(), 3);
    EXPECT_GE(container(EntityType::Stone).size(), 10);
    EXPECT_GE(container(EntityType::Groundwater).size(), 5);
    ExpectLakesOnTheWaterLevelAndApart();

    // Moving far east and back grows the profile and finds the new lakes, none twice.
    const int lakes = waterBodyCount();
    state.world.cameraCenter.x += 30000.0f;
    GrowGroundTowardView(state, false);
    state.world.cameraCenter.x -= 60000.0f;
    GrowGroundTowardView(state, false);
    EXPECT_GT(waterBodyCount(), lakes);
    ExpectLakesOnTheWaterLevelAndApart();
}

template <class T> void RoundTrip(TreeGameState& state, const T& source, T& target) {
    rapidjson::Document document;
    JSONValue record = source.JSONRepresentation(document.GetAllocator(), state);
    const std::string text = JsonToText(record);
    rapidjson::Document parsed;
    ASSERT_EQ(ParseJsonText(text, parsed), "");
    target.setupFromJSON(parsed, state);
}

TEST_F(GeneratedLakeWorldTest, GroundSoilStonesPocketsAndLakesSurviveTheirRecords) {
    SetSoilRange(ground().soil, SoilNutrientLevel::VeryNutrientRich, {EntityType::Deer, EntityType::Bear},
                 500.0f, 800.0f);
    ground().burntAmounts[3] = 0.25f;
    ground().noiseOffset = 17.5f;

    Ground ground2;
    RoundTrip(state, ground(), ground2);
    EXPECT_EQ(ground2.path.getKeyFrames(), ground().path.getKeyFrames());
    EXPECT_EQ(ground2.path._tolerance, ground().path._tolerance);
    EXPECT_EQ(ground2.burntAmounts, ground().burntAmounts);
    EXPECT_EQ(ground2.soil, ground().soil);
    EXPECT_EQ(ground2.noiseOffset, ground().noiseOffset);

    EntityVectorV2& stones = container(EntityType::Stone);
    for (int i = 0; i < stones.size(); ++i) {
        const Stone& stone = stones.at<Stone>(i);
        Stone copy;
        RoundTrip(state, stone, copy);
        EXPECT_EQ(copy.position, stone.position);
        EXPECT_EQ(copy.offsets, stone.offsets);
        EXPECT_EQ(copy.colorProgress, stone.colorProgress);
        EXPECT_EQ(copy.radius, stone.radius);
        EXPECT_EQ(copy.minOffsetX, stone.minOffsetX);
        EXPECT_EQ(copy.maxOffsetX, stone.maxOffsetX);
        EXPECT_EQ(copy.nextUndergroundCheckT, stone.nextUndergroundCheckT);
        EXPECT_EQ(copy.isUnderground, stone.isUnderground);
    }

    EntityVectorV2& pockets = container(EntityType::Groundwater);
    for (int i = 0; i < pockets.size(); ++i) {
        const Groundwater& pocket = pockets.at<Groundwater>(i);
        Groundwater copy;
        const Random before = state.world.random;
        RoundTrip(state, pocket, copy);
        EXPECT_NE(state.world.random, before); // a loaded pocket draws a new outline
        EXPECT_EQ(copy.position, pocket.position);
        EXPECT_EQ(copy.radius, pocket.radius);
        EXPECT_EQ(copy.scale, pocket.scale);
        EXPECT_EQ(copy.colorProgress, pocket.colorProgress);
        EXPECT_EQ(copy.outlineOffsets.size(), 60u);
        for (const vec2& offset : copy.outlineOffsets) {
            const vec2 p = copy.position + offset;
            EXPECT_TRUE(p.x >= copy.boundsMin.x && p.y >= copy.boundsMin.y && p.x <= copy.boundsMax.x &&
                        p.y <= copy.boundsMax.y);
        }
    }

    EntityVectorV2& bodies = container(EntityType::WaterBody);
    for (int i = 0; i < bodies.size(); ++i) {
        const WaterBody& lake = bodies.at<WaterBody>(i);
        WaterBody copy;
        RoundTrip(state, lake, copy);
        EXPECT_TRUE(copy == lake);
    }
}

} // namespace
} // namespace Process

namespace Process {
namespace {

// The whole terrain of a generated lake world survives a save to a file and a load into a fresh state.
TEST_F(GeneratedLakeWorldTest, TerrainSurvivesAWorldFileSaveAndLoad) {
    ASSERT_GE(waterBodyCount(), 1);
    Testing::TempFolder folder;
    for (const char* name : {"lakes.zip", "lakes.json"}) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        ASSERT_EQ(SaveWorldToFile(path, state), "");

        testing::TestWorld loadedWorld{testing::TestParameters::BuiltIn};
        TreeGameState& loaded = loadedWorld.game();
        ASSERT_EQ(LoadWorldFromFile(path, loaded), "");
        for (EntityType type : {EntityType::Ground, EntityType::WaterBody, EntityType::Stone}) {
            SCOPED_TRACE(EntityTypeToString(type));
            EntityVectorV2& a = state.world.entities[ToInt(type)];
            EntityVectorV2& b = loaded.world.entities[ToInt(type)];
            ASSERT_EQ(b.size(), a.size());
            rapidjson::Document da, db;
            EXPECT_EQ(JsonToSortedText(b.JSONRepresentation(db.GetAllocator(), loaded)),
                      JsonToSortedText(a.JSONRepresentation(da.GetAllocator(), state)));
        }
        EXPECT_EQ(loaded.world.ground().soil, ground().soil);
        // A loaded pocket draws a fresh outline, so its bounds differ; what was saved comes back.
        EntityVectorV2& pockets = container(EntityType::Groundwater);
        EntityVectorV2& loadedPockets = loaded.world.entities[ToInt(EntityType::Groundwater)];
        ASSERT_EQ(loadedPockets.size(), pockets.size());
        for (int i = 0; i < pockets.size(); ++i) {
            const Groundwater& a = pockets.at<Groundwater>(i);
            const Groundwater& b = loadedPockets.at<Groundwater>(i);
            EXPECT_EQ(b.position, a.position);
            EXPECT_EQ(b.radius, a.radius);
            EXPECT_EQ(b.scale, a.scale);
            EXPECT_EQ(b.colorProgress, a.colorProgress);
            EXPECT_EQ(loadedPockets.idOfEntityAtIndex(i), pockets.idOfEntityAtIndex(i));
        }
    }
}

} // namespace
} // namespace Process
