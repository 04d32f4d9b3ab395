// The perch, the pike and the catfish in a deep lake, through the game's own step: where each comes into
// the world, whom it hunts (the perch every stickleback its strike reaches; the pike and the catfish by
// their order of kinds, biting with the mouth only), what the catfish's depth means, clicks, drawing,
// and a lake of all four fish that comes back the same from a save.
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "entities/FishLakeTestWorld.h"
#include "entities/invertebrates/WaterLouse.h"
#include "entities/mammals/Vole.h"
#include "entities/terrain/Ground.h"
#include "gui/EntityPreview.h"
#include "parameters/Path.h"
#include "view/DrawState.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Process::testing {
namespace {

using T = EntityType;
using SpawnOperation = bool (*)(TreeGameState&, bool, const vec2&, float);

class PredatoryFishTest : public FishLakeFixture {};

// ---------------------------------------------------------------------------------------------------
// Coming into the world
// ---------------------------------------------------------------------------------------------------

TEST(PredatoryFishSpawnTest, PerchAndPikeComeNextToTheirPreyAndNeverWithoutIt) {
    struct Case {
        T kind;
        T anchor;
        SpawnOperation spawn;
    };
    for (const Case& c : {Case{T::Perch, T::Stickleback, &Perch::Spawn}, Case{T::Pike, T::Perch, &Pike::Spawn}}) {
        FishLakeTestWorld lake;
        TreeGameState& s = lake.game();
        EXPECT_FALSE(c.spawn(s, true, vec2(0.0f), 0.0f)) << ToInt(c.kind) << ": none without its prey";
        EXPECT_FALSE(c.spawn(s, false, vec2(0.0f), 0.0f));
        EXPECT_EQ(lake.count(c.kind), 0);

        lake.anyFishAt(c.anchor, vec2(-300.0f, 500.0f));
        lake.anyFishAt(c.anchor, vec2(1100.0f, 150.0f), lake.pondId());
        lake.setView();
        lake.lookAt(vec2(1000.0f, 0.0f), 1.0f);
        ASSERT_TRUE(c.spawn(s, true, vec2(0.0f), 0.0f));
        const Fish& bought = lake.anyFish(c.kind);
        EXPECT_LE(std::abs(bought.position.x - 1100.0f), 15.0f) << ToInt(c.kind) << ": beside the one nearest the view";
        EXPECT_LE(std::abs(bought.position.y - 150.0f), 15.0f);
        EXPECT_EQ(bought.waterBodyId, lake.pondId()) << "it takes its anchor's water";
        EXPECT_TRUE(bought.isFree());
    }
}

// A catfish needs a water body at least 1500 deep within its range; the pond (300 deep) never takes it.
TEST(PredatoryFishSpawnTest, ACatfishComesOnlyIntoWaterAtLeast1500Deep) {
    {
        FishLakeTestWorld lake;
        lake.lake().depth = 1499.0f;
        EXPECT_FALSE(Catfish::Spawn(lake.game(), false, vec2(0.0f), 0.0f)) << "all water too shallow";
        EXPECT_FALSE(Catfish::Spawn(lake.game(), true, vec2(0.0f), 0.0f));
        lake.lake().depth = 1500.0f;
        EXPECT_TRUE(Catfish::Spawn(lake.game(), false, vec2(0.0f), 0.0f)) << "exactly deep enough";
    }
    {
        FishLakeTestWorld lake;
        lake.game().entityInfo(T::Catfish)->dynamicInfo.habitatEdgeWest = 700.0f;
        EXPECT_FALSE(Catfish::Spawn(lake.game(), false, vec2(0.0f), 0.0f)) << "the deep lake lies outside its range";
        EXPECT_EQ(lake.count(T::Catfish), 0);
    }

    // Placed by the world: on the bed of the deep lake, anywhere between its shores; its first step
    // lifts it 24 off the bed.
    FishLakeTestWorld lake;
    TreeGameState& s = lake.game();
    lake.noAutomaticHunts(T::Catfish);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(Catfish::Spawn(s, false, vec2(0.0f), 0.0f));
        const Catfish& c = lake.at<Catfish>(T::Catfish, i);
        EXPECT_EQ(c.waterBodyId, lake.lakeId());
        EXPECT_GE(c.position.x, -600.0f);
        EXPECT_LE(c.position.x, 600.0f);
        EXPECT_NEAR(c.position.y, s.world.ground().path.pointAtX(c.position.x).y, 1e-3f) << "on the bed";
    }
    lake.step();
    ASSERT_EQ(lake.count(T::Catfish), 8) << "each found its water";
    for (int i = 0; i < 8; ++i)
        EXPECT_GT(lake.at<Catfish>(T::Catfish, i).position.y, 0.0f) << "under the surface";

    // Bought: where the view's centre is when that lies over deep water, else at the surface at the
    // nearest shore of deep water (the shallow pond nearer still is passed over).
    lake.setView();
    lake.lookAt(vec2(100.0f, 300.0f), 1.0f);
    ASSERT_TRUE(Catfish::Spawn(s, true, vec2(0.0f), 0.0f));
    EXPECT_EQ(lake.at<Catfish>(T::Catfish, 8).position, vec2(100.0f, 300.0f));
    lake.lookAt(vec2(850.0f, 300.0f), 1.0f);
    ASSERT_TRUE(Catfish::Spawn(s, true, vec2(0.0f), 0.0f));
    EXPECT_EQ(lake.at<Catfish>(T::Catfish, 9).position, vec2(600.0f, 0.0f));
    EXPECT_EQ(lake.at<Catfish>(T::Catfish, 9).waterBodyId, lake.lakeId());
}

// ---------------------------------------------------------------------------------------------------
// Hunting
// ---------------------------------------------------------------------------------------------------

// The perch targets the nearest stickleback of its own water, then its strike takes every stickleback
// of that water within 18, held by a hunter or not, each paid by itself.
TEST_F(PredatoryFishTest, APerchEatsEverySticklebackOfItsWaterInReachEachPaid) {
    TreeGameState& s = state();
    Perch& perch = perchAt(vec2(0.0f, 500.0f));
    sticklebackAt(vec2(5.0f, 500.0f), pondId()); // nearest, but of another water
    const Stickleback& far = sticklebackAt(vec2(30.0f, 500.0f));
    perch.findPrey(s);
    EXPECT_EQ(perch.targetId, idOf(T::Stickleback, far)) << "the nearest of its own water";

    sticklebackAt(vec2(0.0f, 510.0f));
    Stickleback& held = sticklebackAt(vec2(-12.0f, 500.0f));
    held.captorEntityType = T::Pike;
    held.captorEntityId = 4242;
    introduce(T::Stickleback, 4);
    const int first = worth(T::Stickleback);
    introduce(T::Stickleback, 3);
    const int second = worth(T::Stickleback);
    introduce(T::Stickleback, 4);
    step();
    EXPECT_EQ(count(T::Stickleback), 2) << "the two in reach are gone, the far one and the pond's stay";
    EXPECT_EQ(hunts(T::Perch), 2);
    EXPECT_EQ(huntPoints(T::Perch), (first + 30) + (second + 30));
    EXPECT_EQ(at<Perch>(T::Perch).targetId, 0u);
}

// A pike's water holds a closer stickleback and a farther perch: the order of kinds decides before
// distance, so it hunts the perch, through the real step, and is paid the perch's worth and 100 more.
// The perch of the pond nearby is never its prey.
TEST_F(PredatoryFishTest, APikeHuntsThePerchBeforeACloserSticklebackThroughTheRealStep) {
    fishAt<Pike>(T::Pike, vec2(0.0f, 800.0f), 0, 0.0f).lastHuntT = 0.0f;
    state().entityInfo(T::Pike)->dynamicInfo.autoAbilitiesPerYear = 20;
    sticklebackAt(vec2(60.0f, 800.0f));
    perchAt(vec2(-350.0f, 1100.0f));
    perchAt(vec2(1000.0f, 150.0f), pondId());
    for (T kind : {T::Stickleback, T::Perch})
        noAutomaticHunts(kind);
    introduce(T::Perch, 2);
    const int perchWorth = worth(T::Perch);

    for (int i = 0; i < 60 * 600 && count(T::Perch) == 2; ++i)
        step();
    ASSERT_EQ(count(T::Perch), 1) << "ten minutes are plenty for one bite";
    EXPECT_EQ(at<Perch>(T::Perch).waterBodyId, pondId()) << "the lake's perch was taken";
    EXPECT_EQ(count(T::Stickleback), 1) << "the closer stickleback was not first";
    EXPECT_EQ(huntPoints(T::Pike), perchWorth + 100);
    EXPECT_EQ(world().entityStats[T::Pike].entries[BPHistoryType::BPGained].entries[Activity::Hunt].entries[T::Perch],
              perchWorth + 100);
    EXPECT_EQ(world().statistics[StatisticType::AnimalsHunted], 1);
}

// Only the distance from the prey to the mouth, 40 ahead in the facing direction, counts; a prey bitten
// first by another is not paid again, and the target is cleared either way.
TEST(PikeBiteTest, APikeBitesOnlyWhatItsMouthReachesAndNeverPaysTwice) {
    struct Case {
        vec2 offset; // of the perch from the pike, which faces west (its mouth 40 to the west)
        bool bitten;
        const char* what;
    };
    for (const Case& c : {Case{{-40.0f, 0.0f}, true, "at the mouth"},
                          Case{{-60.0f, 10.0f}, true, "just ahead of it"},
                          Case{{-40.0f, 25.0f}, false, "25 below it: not strictly within reach"},
                          Case{{0.0f, 0.0f}, false, "beside the body's middle"},
                          Case{{40.0f, 0.0f}, false, "just behind the body"}}) {
        FishLakeTestWorld lake;
        Pike& pike = lake.pikeAt(vec2(0.0f, 800.0f));
        pike.directionX = -1.0f;
        const Perch& perch = lake.perchAt(vec2(0.0f, 800.0f) + c.offset);
        lake.noAutomaticHunts(T::Perch);
        pike.targetType = T::Perch;
        pike.targetId = lake.idOf(T::Perch, perch);
        lake.step();
        EXPECT_EQ(lake.count(T::Perch), c.bitten ? 0 : 1) << c.what;
        EXPECT_EQ(lake.hunts(T::Pike), c.bitten ? 1 : 0) << c.what;
        EXPECT_EQ(lake.at<Pike>(T::Pike).targetId != 0, !c.bitten) << c.what;
    }

    FishLakeTestWorld lake;
    TreeGameState& s = lake.game();
    Pike& pike = lake.pikeAt(vec2(0.0f, 800.0f));
    pike.directionX = -1.0f;
    Perch& perch = lake.perchAt(vec2(-40.0f, 800.0f));
    pike.targetType = T::Perch;
    pike.targetId = lake.idOf(T::Perch, perch);
    ASSERT_TRUE(MarkForRemoval(s, T::Perch, perch)) << "another hunter got there first";
    lake.step();
    EXPECT_EQ(lake.hunts(T::Pike), 0);
    EXPECT_EQ(lake.huntPoints(T::Pike), 0);
    EXPECT_EQ(lake.at<Pike>(T::Pike).targetId, 0u);
}

// A vole swimming in the pike's water comes first in its order: the pike turns to it before a closer
// perch; a vole swimming in another water is passed over for the perch.
TEST_F(PredatoryFishTest, APikeHuntsASwimmingVoleBeforeACloserPerch) {
    TreeGameState& s = state();
    Pike& pike = pikeAt(vec2(0.0f, 800.0f));
    perchAt(vec2(40.0f, 800.0f));
    Vole& elsewhere = container(T::Vole).addEntity<Vole>();
    elsewhere.position = vec2(1000.0f, 0.0f);
    elsewhere.waterBodyId = pondId();
    pike.findPrey(s);
    EXPECT_EQ(pike.targetType, T::Perch) << "the vole swims in the pond";

    Vole& swimmer = container(T::Vole).addEntity<Vole>();
    swimmer.position = vec2(-400.0f, 0.0f);
    swimmer.waterBodyId = lakeId();
    pike.findPrey(s);
    EXPECT_EQ(pike.targetType, T::Vole);
    EXPECT_EQ(pike.targetId, idOf(T::Vole, swimmer));
}

// Through the real step: a vole swimming at the surface far above the pike comes before the perch
// beside it, so the pike rises to the vole, bites it at its mouth and is paid its worth and 100 more;
// the closer perch is left.
TEST_F(PredatoryFishTest, APikeTakesASwimmingVoleBeforeACloserPerchThroughTheRealStep) {
    fishAt<Pike>(T::Pike, vec2(0.0f, 800.0f), 0, 0.0f).lastHuntT = 0.0f;
    state().entityInfo(T::Pike)->dynamicInfo.autoAbilitiesPerYear = 20;
    perchAt(vec2(-150.0f, 800.0f));
    noAutomaticHunts(T::Perch);
    introduce(T::Perch, 1);
    // The vole keeps to the deep middle of the lake, swimming to and fro.
    DynamicEntityInfo& voles = state().entityInfo(T::Vole)->dynamicInfo;
    voles.habitatEdgeWest = -300.0f;
    voles.habitatEdgeEast = 300.0f;
    setView();
    lookAt(vec2(200.0f, 0.0f), 1.0f);
    ASSERT_TRUE(state().entityTypeRecord(T::Vole).spawn(state(), true, vec2(0.0f), 0.0f));
    step();
    ASSERT_EQ(at<Vole>(T::Vole).waterBodyId, lakeId()) << "the vole swims in the pike's lake";
    introduce(T::Vole, 1);
    const int voleWorth = worth(T::Vole);

    for (int i = 0; i < 60 * 600 && count(T::Vole) == 1; ++i)
        step();
    ASSERT_EQ(count(T::Vole), 0) << "ten minutes are plenty for one bite";
    EXPECT_EQ(count(T::Perch), 1) << "the closer perch was not first";
    EXPECT_EQ(world().entityStats[T::Pike].entries[BPHistoryType::BPGained].entries[Activity::Hunt].entries[T::Vole],
              voleWorth + 100);
    EXPECT_EQ(hunts(T::Pike), 1);
}

// With no other prey in its water, a pike hunts the nearest other pike, never itself; without any it
// keeps its target as it was.
TEST_F(PredatoryFishTest, APikeAmongPikesHuntsTheNearestOtherNeverItself) {
    TreeGameState& s = state();
    pikeAt(vec2(0.0f, 800.0f));
    pikeAt(vec2(300.0f, 800.0f));
    pikeAt(vec2(-200.0f, 800.0f));
    Pike& hunter = at<Pike>(T::Pike, 0);
    hunter.findPrey(s);
    EXPECT_EQ(hunter.targetType, T::Pike);
    EXPECT_EQ(hunter.targetId, idOf(T::Pike, at<Pike>(T::Pike, 2)));

    Pike& lonely = pikeAt(vec2(1100.0f, 150.0f), pondId());
    lonely.findPrey(s);
    EXPECT_EQ(lonely.targetType, T::None);
    EXPECT_EQ(lonely.targetId, 0u);
}

// The catfish hunts a pike before a closer stickleback, bites what its mouth (85 ahead) touches, the
// prey's bounds edge included, and every fish it eats counts as a fish eaten by a catfish and a hunt.
TEST_F(PredatoryFishTest, ACatfishHuntsPikeFirstBitesAtItsMouthAndCountsEveryFish) {
    TreeGameState& s = state();
    Catfish& catfish = catfishAt(vec2(0.0f, 800.0f));
    catfish.directionX = -1.0f;
    noAutomaticHunts(T::Catfish);
    for (T kind : {T::Stickleback, T::Pike})
        noAutomaticHunts(kind);
    sticklebackAt(vec2(200.0f, 800.0f));
    // Its bounds end 65 east of it: exactly at the catfish's mouth.
    pikeAt(vec2(-150.0f, 800.0f));
    catfish.findPrey(s);
    ASSERT_EQ(catfish.targetType, T::Pike) << "pike before a closer stickleback";
    introduce(T::Pike, 1);
    const int pikeWorth = worth(T::Pike);
    step();
    EXPECT_EQ(count(T::Pike), 0) << "the mouth on the edge of its bounds bites";
    EXPECT_EQ(world().statistics[StatisticType::FishEatenByCatfish], 1);
    EXPECT_EQ(huntPoints(T::Catfish), pikeWorth + 150);

    Catfish& again = at<Catfish>(T::Catfish);
    const vec2 mouth = again.position + vec2(again.directionX * 85.0f, 0.0f);
    Stickleback& small = at<Stickleback>(T::Stickleback);
    small.position = small.lastPos = mouth + vec2(-16.0f, 0.0f);
    small.fitBounds(Stickleback::Model());
    again.findPrey(s);
    ASSERT_EQ(again.targetType, T::Stickleback);
    step();
    EXPECT_EQ(count(T::Stickleback), 0);
    EXPECT_EQ(world().statistics[StatisticType::FishEatenByCatfish], 2);
    EXPECT_EQ(world().statistics[StatisticType::AnimalsHunted], 2);
}

// Within 1000 of the surface a catfish's random goal lies 200 lower, so it darts down three times in
// four; deeper it darts up as often as down.
TEST_F(PredatoryFishTest, ACatfishNearTheSurfaceDartsDownMoreOftenThanUp) {
    noAutomaticHunts(T::Catfish);
    catfishAt(vec2(0.0f, 300.0f));
    for (const float depth : {300.0f, 1400.0f}) {
        int down = 0;
        int up = 0;
        for (int i = 0; i < 400; ++i) {
            Catfish& c = at<Catfish>(T::Catfish);
            c.position = c.lastPos = vec2(0.0f, depth);
            c.velocity = c.acceleration = vec2(0.0f);
            c.nextJumpT = world().t - 1.0f;
            step();
            (c.acceleration.y > 0.0f ? down : up) += 1;
        }
        if (depth < 1000.0f) {
            EXPECT_GT(down, 2 * up) << "near the surface";
        } else {
            EXPECT_LT(down, 2 * up) << "in the deep";
            EXPECT_LT(up, 2 * down) << "in the deep";
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Clicks and drawing
// ---------------------------------------------------------------------------------------------------

// Each is hit strictly inside its bounds; a click sets it on its prey at once and it darts next step.
TEST_F(PredatoryFishTest, EachIsHitStrictlyInsideItsBoundsAndAClickSetsItOnItsPrey) {
    TreeGameState& s = state();
    sticklebackAt(vec2(-300.0f, 800.0f));
    perchAt(vec2(300.0f, 800.0f));
    pikeAt(vec2(300.0f, 1200.0f));
    for (const T kind : {T::Perch, T::Pike, T::Catfish}) {
        Fish& f = anyFishAt(kind, vec2(0.0f, 600.0f));
        const vec2 half = (f.boundsMax - f.boundsMin) * 0.5f;
        EXPECT_FALSE(f.onClick(s, f.boundsMax, false)) << ToInt(kind) << ": the edge is outside";
        EXPECT_FALSE(f.onClick(s, vec2(f.position.x, f.boundsMin.y), false)) << ToInt(kind);
        ASSERT_TRUE(f.onClick(s, f.position + half - vec2(0.5f), false)) << ToInt(kind);
        EXPECT_NE(f.targetId, 0u) << ToInt(kind);
        EXPECT_EQ(f.nextJumpT, world().t) << ToInt(kind);
    }
    EXPECT_EQ(at<Perch>(T::Perch, 1).targetType, T::Stickleback);
    EXPECT_EQ(at<Pike>(T::Pike, 1).targetType, T::Perch);
    EXPECT_EQ(at<Catfish>(T::Catfish).targetType, T::Pike);
}

struct FishDrawn {
    int vertices = 0;
    vec2 min{1e9f};
    vec2 max{-1e9f};
};
FishDrawn DrawPredatoryFishOnce(HeadlessGui& gui, TreeGameState& s, Fish& f) {
    ImDrawList* list = gui.DrawList();
    const int first = list->VtxBuffer.Size;
    f.render(s, list);
    FishDrawn drawn;
    drawn.vertices = list->VtxBuffer.Size - first;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        drawn.min = glm::min(drawn.min, vec2(list->VtxBuffer[i].pos.x, list->VtxBuffer[i].pos.y));
        drawn.max = glm::max(drawn.max, vec2(list->VtxBuffer[i].pos.x, list->VtxBuffer[i].pos.y));
    }
    return drawn;
}

// Each kind's mesh, at its scale, fills most of its bounds; the fish is drawn there, once more when
// hovered; its picture in the animal list stays inside its box.
TEST_F(PredatoryFishTest, EachIsDrawnFromItsMeshFillingItsBoundsAndHasItsPicture) {
    TreeGameState& s = state();
    setView();
    lookAt(vec2(0.0f, 600.0f), 2.0f);
    HeadlessGui gui;
    struct Case {
        T kind;
        const FishModel& model;
    };
    for (const Case& c : {Case{T::Perch, Perch::Model()}, Case{T::Pike, Pike::Model()}, Case{T::Catfish, Catfish::Model()}}) {
        const Mesh& mesh = s.loadMesh(c.model.meshFile, 1.0f);
        ASSERT_FALSE(mesh.triangles.empty()) << c.model.meshFile;
        EXPECT_TRUE(s.meshCache.errors().empty());
        const vec2 size = (mesh.maxVertexPosition() - mesh.minVertexPosition()) * c.model.drawScale;
        EXPECT_GT(size.x, 2.0f * c.model.halfSize.x * 0.85f) << c.model.meshFile;
        EXPECT_LE(size.x, 2.0f * c.model.halfSize.x) << c.model.meshFile;
        EXPECT_LE(size.y, 2.0f * c.model.halfSize.y) << c.model.meshFile;

        Fish& f = anyFishAt(c.kind, vec2(0.0f, 600.0f));
        const FishDrawn plain = DrawPredatoryFishOnce(gui, s, f);
        ASSERT_GT(plain.vertices, 0) << c.model.meshFile;
        const float k = world().cameraScale;
        EXPECT_NEAR((plain.min.x + plain.max.x) * 0.5f, s.worldToScreen(f.position).x, 6.0f);
        EXPECT_LT(plain.max.x - plain.min.x, k * 2.0f * c.model.halfSize.x + 4.0f);
        s.hoveredType = c.kind;
        s.hoveredId = container(c.kind).idOfEntityAtIndex(0);
        EXPECT_GT(DrawPredatoryFishOnce(gui, s, f).vertices, plain.vertices) << "the hover tint";
        s.hoveredType = T::None;

        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        DrawEntityPreview(vec2(200.0f, 200.0f), list, c.kind, s);
        EXPECT_GT(list->VtxBuffer.Size - first, 50) << c.model.meshFile;
        for (int i = first; i < list->VtxBuffer.Size; ++i) {
            EXPECT_GE(list->VtxBuffer[i].pos.x, 199.0f);
            EXPECT_LE(list->VtxBuffer[i].pos.x, 241.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------------

TEST(PredatoryFishSavingTest, ALakeOfAllFourFishComesBackTheSameAndGoesOnTheSame) {
    FishLakeTestWorld saving;
    TreeGameState& s = saving.game();
    // All but the pikes search for prey on their own.
    for (int i = 0; i < 6; ++i) {
        Fish& f = saving.sticklebackAt(vec2(-400.0f + 120.0f * static_cast<float>(i), 700.0f));
        f.nextJumpT = f.lastHuntT = 0.0f;
    }
    for (int i = 0; i < 2; ++i) {
        Fish& f = saving.perchAt(vec2(-300.0f + 250.0f * static_cast<float>(i), 1000.0f));
        f.nextJumpT = f.lastHuntT = 0.0f;
    }
    saving.perchAt(vec2(1000.0f, 150.0f), saving.pondId());
    saving.pikeAt(vec2(100.0f, 1300.0f)).nextJumpT = 0.0f;
    saving.pikeAt(vec2(1100.0f, 150.0f), saving.pondId());
    ASSERT_TRUE(Catfish::Spawn(s, false, vec2(0.0f), 0.0f));
    // One perch held by the pond's pike (which does not hunt it), one pike set on another perch.
    Perch& held = saving.at<Perch>(T::Perch, 2);
    held.setHunter(s, T::Pike, saving.idOf(T::Pike, saving.at<Pike>(T::Pike, 1)));
    saving.at<Pike>(T::Pike, 0).targetType = T::Perch;
    saving.at<Pike>(T::Pike, 0).targetId = saving.idOf(T::Perch, saving.at<Perch>(T::Perch, 0));
    for (T kind : {T::Stickleback, T::Perch, T::Pike, T::Catfish})
        s.entityInfo(kind)->dynamicInfo.autoAbilitiesPerYear = 2;
    saving.run(3 * 60);

    FishLakeTestWorld loading;
    ASSERT_EQ(ReadWorldText(loading, SavedWorldText(saving)), "");
    for (T kind : {T::Stickleback, T::Perch, T::Pike, T::Catfish}) {
        EXPECT_EQ(loading.count(kind), saving.count(kind)) << ToInt(kind);
        EXPECT_EQ(SavedContainerText(loading, kind), SavedContainerText(saving, kind)) << ToInt(kind);
    }
    saving.run(120);
    loading.run(120);
    for (T kind : {T::Stickleback, T::Perch, T::Pike, T::Catfish})
        EXPECT_EQ(SavedContainerText(loading, kind), SavedContainerText(saving, kind)) << ToInt(kind);

    const std::string perchText = SavedContainerText(saving, T::Perch);
    EXPECT_NE(perchText.find("\"targetSticklebackId\":"), std::string::npos) << perchText;
    EXPECT_NE(perchText.find("\"captorEntityType\":\"Pike\""), std::string::npos) << perchText;
    const std::string catfishText = SavedContainerText(saving, T::Catfish);
    EXPECT_NE(catfishText.find("\"targetEntityType\":"), std::string::npos) << catfishText;
    EXPECT_NE(catfishText.find("\"targetEntityId\":"), std::string::npos);
}

// A saved target that is no prey of the kind, or no longer lives, is dropped on reading, never followed.
TEST(PredatoryFishSavingTest, ASavedTargetThatIsNoLivingPreyOfTheKindIsDropped) {
    for (const char* target : {"WaterLouse", "Oak", "NoSuchKind", "Perch"}) {
        FishLakeTestWorld saving;
        saving.perchAt(vec2(-200.0f, 900.0f));
        Pike& pike = saving.pikeAt(vec2(0.0f, 900.0f));
        pike.targetType = T::Stickleback;
        pike.targetId = 77;
        std::string text = SavedWorldText(saving);
        const std::string from = "\"targetEntityType\":\"Stickleback\"";
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), std::string("\"targetEntityType\":\"") + target + "\"");

        FishLakeTestWorld loading;
        ASSERT_EQ(ReadWorldText(loading, text), "") << target;
        const Pike& read = loading.at<Pike>(T::Pike);
        EXPECT_EQ(read.targetType, T::None) << target;
        EXPECT_EQ(read.targetId, 0u) << target;
    }
}

} // namespace
} // namespace Process::testing
