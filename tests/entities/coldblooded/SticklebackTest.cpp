// The stickleback in a pond, through the game's own step: it comes next to a water louse, hunts the lice
// of its water within its yearly allowance (or at a click) for their worth and ten more, falls when it
// finds itself out of water and is gone once it lands on dry ground, stays where a hunter holds it, turns
// back into its range, is drawn from its mesh, and comes back the same from a save.
#include "animation/Mesh.h"
#include "entities/WaterLifeTestWorld.h"
#include "entities/terrain/Ground.h"
#include "gui/EntityPreview.h"
#include "model/EntityStats.h"
#include "view/DrawState.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Process::testing {
namespace {

using T = EntityType;

// Shortcuts for the tests below. The two hunt readers go into the kind's statistics by history
// type and then by activity, so one gives the points that hunting earned and the other the number
// of lice eaten.
class SticklebackTest : public WaterLifeFixture {
  protected:
    // The pointer is dereferenced unchecked, so the world has to know the kind before a test asks
    // for it.
    EntityInfo& fishInfo() { return *state().entityInfo(T::Stickleback); }
    int huntPoints() {
        return world()
            .entityStats[T::Stickleback]
            .entries[BPHistoryType::BPGained]
            .entries[Activity::Hunt]
            .value;
    }
    int hunts() {
        return world()
            .entityStats[T::Stickleback]
            .entries[BPHistoryType::NumberOf]
            .entries[Activity::Hunt]
            .value;
    }
    // The eraser is the tool at index 0; with it selected, a click on a fish marks it for removal
    // instead of setting it darting.
    void useEraser() { world().selectedToolIndex = 0; }
};

// The first spawn has to fail because the lake holds no louse yet. With the view at x 200, the
// louse at 250 is 50 away and the one at -300 is 500 away, so the bought fish must come within 15
// of the first on each axis.
TEST_F(SticklebackTest, ANewFishComesNextToALouseOfItsWater) {
    TreeGameState& s = state();
    EXPECT_FALSE(Stickleback::Spawn(s, true, vec2(0.0f), 0.0f)) << "no louse, no fish";
    louseOnBed(-300.0f);
    louseOnBed(250.0f);
    setView();
    lookAt(vec2(200.0f, 0.0f), 1.0f);
    ASSERT_TRUE(Stickleback::Spawn(s, true, vec2(0.0f), 0.0f));
    const Stickleback& f = fish();
    EXPECT_LE(std::abs(f.position.x - 250.0f), 15.0f) << "bought: beside the louse nearest the view";
    EXPECT_LE(std::abs(f.position.y - kBed), 15.0f);
    EXPECT_EQ(f.waterBodyId, lakeId());
    EXPECT_EQ(f.forward, vec2(0.0f, -1.0f));
    EXPECT_TRUE(f.isFree());
}

// Three lice worth 4 apiece for each introduced: each eaten louse pays its kind's worth before its
// counters fall, plus ten, doubled by the hunting evolution.
TEST_F(SticklebackTest, SticklebacksHuntTheLiceOfTheirWaterForTheirWorthAndTenMore) {
    // Each pass builds its own world, so statistics, points and allowance start afresh and the
    // doubled award is measured alone.
    for (const bool evolved : {false, true}) {
        WaterLifeTestWorld pond;
        TreeGameState& s = pond.game();
        if (evolved) s.settings.evolutions.insert(Evolution::MorePointsFromHunting);
        for (float x : {-200.0f, 0.0f, 200.0f})
            pond.louseOnBed(x);
        // The award depends on the introduced counter, not only on the lice in the water. It
        // stands at 3 here, to match the three lice placed, and must reach 0 when the last is
        // eaten.
        pond.introduce(T::WaterLouse, 3);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(Stickleback::Spawn(s, false, vec2(0.0f), 0.0f));
        s.entityInfo(T::Stickleback)->dynamicInfo.autoAbilitiesPerYear = 10;
        const int pointsBefore = s.world.balancePoints;

        // The limit is 7200 steps, two minutes at 60 steps a second. It ends the loop if the fish
        // stop hunting, and the assertion after it then reports the lice left over.
        for (int i = 0; i < 60 * 120 && pond.count(T::WaterLouse) > 0; ++i)
            pond.step();
        ASSERT_EQ(pond.count(T::WaterLouse), 0) << "two minutes are plenty for three lice";
        // The kind is worth 4 for each one introduced, so the three lice pay 12 + 10, 8 + 10 and 4
        // + 10, which is 54, or 108 with the evolution. Taking the worth after the counter falls
        // would give 8, 4 and 0 instead.
        const int expected = (22 + 18 + 14) * (evolved ? 2 : 1);
        const auto& stats = s.world.entityStats[T::Stickleback];
        EXPECT_EQ(stats.entries.at(BPHistoryType::BPGained).entries.at(Activity::Hunt).value, expected);
        EXPECT_EQ(stats.entries.at(BPHistoryType::NumberOf).entries.at(Activity::Hunt).value, 3);
        EXPECT_EQ(s.world.balancePoints - pointsBefore, expected);
        EXPECT_EQ(s.world.statistics[StatisticType::AnimalsHunted], 3);
        EXPECT_EQ(pond.introduced(T::WaterLouse), 0);
        const DynamicEntityInfo& allowance = s.entityInfo(T::Stickleback)->dynamicInfo;
        // Only bounds are checked, because one hunt can eat more than one louse in reach, so three
        // lice need not mean three uses of the allowance.
        EXPECT_GE(allowance.autoAbilitiesTriggeredThisYear, 1);
        EXPECT_LE(allowance.autoAbilitiesTriggeredThisYear, 10);
        EXPECT_EQ(pond.count(T::Stickleback), 2);
    }
}

TEST_F(SticklebackTest, TwoLiceInReachAreBothEatenInOneStepEachWithItsAward) {
    louseOnBed(0.0f);
    louseOnBed(5.0f);
    louseOnBed(40.0f); // out of reach
    introduce(T::WaterLouse, 3);
    // The fish hangs 10 above the bed, with lice 0, 5 and 40 to its side. The second is about 11
    // away and still in reach, the third at least 40 away and not.
    Stickleback& f = fishAt(vec2(0.0f, kBed - 10.0f));
    // The target is set by hand, so the hunt needs neither a click nor the allowance. It names
    // only the first louse; the second is eaten because it is in reach as well.
    f.targetType = T::WaterLouse;
    f.targetId = idOf(T::WaterLouse, louse(0));
    step();
    EXPECT_EQ(count(T::WaterLouse), 1);
    EXPECT_EQ(hunts(), 2);
    // The worth falls between the two meals even within one step: with three introduced the first
    // louse pays 12, and with two left the second pays 8.
    EXPECT_EQ(huntPoints(), (12 + 10) + (8 + 10));
    EXPECT_EQ(fish().targetId, 0u);
}

TEST_F(SticklebackTest, WithoutAnAllowanceItHuntsOnlyWhenClicked) {
    TreeGameState& s = state();
    louseOnBed(-100.0f);
    louseOnBed(150.0f);
    fishAt(vec2(100.0f, 50.0f), 0.0f);
    fishInfo().dynamicInfo.autoAbilitiesPerYear = 0;
    run(5 * 60);
    EXPECT_EQ(fish().targetId, 0u);
    EXPECT_EQ(count(T::WaterLouse), 2);

    // The fish has moved for 300 steps, so which louse is nearest is worked out from where they
    // all are now, not from where they were placed.
    const vec2 p = fish().position;
    const float toFirst = glm::length(louse(0).position - p);
    const int nearest = toFirst < glm::length(louse(1).position - p) ? 0 : 1;
    // The hit region is a box, not a circle: 20 to the side misses, while the corner at 19 by 19,
    // about 27 away, still hits.
    EXPECT_FALSE(fish().onClick(s, p + vec2(20.0f, 0.0f), false)) << "its hit region ends short of 20";
    ASSERT_TRUE(fish().onClick(s, p + vec2(19.0f, -19.0f), false));
    EXPECT_EQ(fish().targetId, idOf(T::WaterLouse, louse(nearest))) << "the nearest louse of its water";
    EXPECT_EQ(fish().nextJumpT, world().t) << "it darts at the next step";
    EXPECT_EQ(fishInfo().dynamicInfo.autoAbilitiesTriggeredThisYear, 0) << "a click uses no allowance";

    // A fish in a pond without lice keeps its (empty) target and still darts.
    addWater(-1900.0f, -1600.0f, -20.0f, 10.0f);
    Stickleback& lonely = fishAt(vec2(-1750.0f, -10.0f));
    // The fish is assigned by hand to the pond just added, at index 1 after the lake. The lice
    // still living in the lake must then not count as its prey.
    lonely.waterBodyId = container(T::WaterBody).idOfEntityAtIndex(1);
    ASSERT_TRUE(lonely.onClick(s, lonely.position, false));
    EXPECT_EQ(lonely.targetId, 0u);
    EXPECT_EQ(lonely.nextJumpT, world().t);
}

TEST_F(SticklebackTest, OutOfWaterItFallsAndIsGoneOnceItLandsOnDryGround) {
    TreeGameState& s = state();
    introduce(T::Stickleback, 2);
    Stickleback& f = fishAt(vec2(-1000.0f, -200.0f));
    // Setting the position it already has does not move the fish, but it must be falling before
    // any step runs, or the loop below would check nothing.
    f.setPosition(s, f.position);
    ASSERT_TRUE(fish().isFalling);
    float lastSpeed = 0.0f;
    int steps = 0;
    // The speed is compared on the landing step too, so landing must not clear it. The 600 steps
    // bound the loop for a fish that never lands, which the check after it then catches.
    while (fish().isFalling && steps++ < 600) {
        step();
        EXPECT_GT(fish().fallVelocityY, lastSpeed) << "it falls ever faster";
        lastSpeed = fish().fallVelocityY;
    }
    EXPECT_FALSE(fish().isFalling);
    EXPECT_GE(fish().position.y, 0.0f) << "it stopped on the ground";
    EXPECT_EQ(count(T::Stickleback), 1);
    step();
    EXPECT_EQ(count(T::Stickleback), 0) << "removed the step after it landed";
    EXPECT_EQ(introduced(T::Stickleback), 1);

    // Dropped over the lake it falls to the surface and swims on, 5 below it.
    Stickleback& wet = fishAt(vec2(0.0f, -100.0f));
    wet.setPosition(s, wet.position);
    for (int i = 0; i < 600 && fish().isFalling; ++i)
        step();
    // One more step matters here: a fish that had landed on dry ground would be removed by it, so
    // being still there shows that the water took it.
    step();
    ASSERT_EQ(count(T::Stickleback), 1);
    EXPECT_EQ(fish().waterBodyId, lakeId());
    EXPECT_GE(fish().position.y, 5.01f - 1e-4f);
}

TEST_F(SticklebackTest, BeyondItsRangeADartTurnsBackInside) {
    DynamicEntityInfo& range = fishInfo().dynamicInfo;
    // The fish starts 50 beyond an edge, at 300 against 250. Multiplying by the side lets one
    // check serve both: the dart must point west from the east side and east from the west side.
    // Twenty darts a side make a lucky direction unlikely to pass.
    for (const float side : {1.0f, -1.0f}) {
        for (int i = 0; i < 20; ++i) {
            range.habitatEdgeWest = -250.0f;
            range.habitatEdgeEast = 250.0f;
            Stickleback& f = fishAt(vec2(300.0f * side, 60.0f), world().t - 1.0f);
            f.lastHuntT = 1.0e6f;
            step();
            EXPECT_LT(fish().acceleration.x * side, 0.0f) << "dart " << i << " on side " << side;
            // Emptying the container makes the next pass's fish the only one, so that fish() finds
            // it and not an earlier one.
            container(T::Stickleback).clear<Stickleback>();
        }
    }
}

TEST_F(SticklebackTest, AHeldFishMovesOnlyWithItsHunterAndIsLetGoWhereItIsWhenTheHunterGoes) {
    TreeGameState& s = state();
    louseOnBed(0.0f); // stands in for a hunter: any entity that lives
    const uint64_t hunter = idOf(T::WaterLouse, louse());
    Stickleback& f = fishAt(vec2(100.0f, 60.0f), 0.0f);
    f.setHunter(s, T::WaterLouse, hunter);
    EXPECT_FALSE(fish().canBeHunted(s)) << "the move tool cannot take it either";
    const vec2 held = fish().position;
    run(30);
    EXPECT_EQ(fish().position, held);

    // The hunter carried it over dry ground and went: it falls.
    fish().position = vec2(-1000.0f, -100.0f);
    container(T::WaterLouse).clear<WaterLouse>();
    step();
    EXPECT_TRUE(fish().canBeHunted(s));
    EXPECT_EQ(fish().captorEntityId, 0u);
    EXPECT_TRUE(fish().isFalling);
}

TEST(SticklebackSavingTest, APondOfLiceAndSticklebacksComesBackTheSameAndGoesOnTheSame) {
    WaterLifeTestWorld saving;
    TreeGameState& s = saving.game();
    saving.algaeAt(-150.0f);
    saving.algaeAt(150.0f);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(WaterLouse::Spawn(s, false, vec2(0.0f), 0.0f));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Stickleback::Spawn(s, false, vec2(0.0f), 0.0f));
    s.entityInfo(T::Stickleback)->dynamicInfo.autoAbilitiesPerYear = 1;
    saving.run(4 * 60);
    ASSERT_GT(saving.count(T::WaterLouse), 0);

    WaterLifeTestWorld loading;
    ASSERT_EQ(ReadWorldText(loading, SavedWorldText(saving)), "");
    for (EntityType type : {T::WaterLouse, T::Stickleback, T::GreenAlgae}) {
        EXPECT_EQ(loading.count(type), saving.count(type)) << ToInt(type);
        EXPECT_EQ(SavedContainerText(loading, type), SavedContainerText(saving, type)) << ToInt(type);
    }
    // Both go on the same way.
    saving.run(120);
    loading.run(120);
    for (EntityType type : {T::WaterLouse, T::Stickleback})
        EXPECT_EQ(SavedContainerText(loading, type), SavedContainerText(saving, type)) << ToInt(type);

    const std::string fishText = SavedContainerText(saving, T::Stickleback);
    EXPECT_NE(fishText.find("\"captorEntityType\":\"None\",\"captorEntityId\":0"), std::string::npos)
        << fishText;
    // This pins the key as it is spelled in saves. The member the other tests use is called
    // targetId, so the two names differ.
    EXPECT_NE(fishText.find("\"targetWaterLouseId\":"), std::string::npos);
}

// A saved captor that cannot be one (a kind without entities, a kind not built, a value outside the
// table, an id that is gone) is dropped on reading and the fish is let go, never followed.
TEST(SticklebackSavingTest, ASavedCaptorThatNamesNoLivingEntityLetsTheFishGo) {
    for (const char* captor : {"Click", "Eagle", "NoSuchKind", "WaterLouse"}) {
        WaterLifeTestWorld saving;
        Stickleback& f = saving.fishAt(vec2(0.0f, 60.0f));
        // The fish is saved with a captor name the text is known to contain, which is then swapped
        // in the text itself, since a name such as NoSuchKind has no enum value to assign.
        f.captorEntityType = T::Stickleback;
        f.captorEntityId = 77;
        std::string text = SavedWorldText(saving);
        const std::string from = "\"captorEntityType\":\"Stickleback\"";
        const std::size_t at = text.find(from);
        // This has to stop the test before the replacement, because std::string::replace throws
        // when given npos as its position.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), std::string("\"captorEntityType\":\"") + captor + "\"");

        WaterLifeTestWorld loading;
        ASSERT_EQ(ReadWorldText(loading, text), "") << captor;
        ASSERT_EQ(loading.count(T::Stickleback), 1);
        EXPECT_TRUE(loading.fish().isFree()) << captor;
        loading.run(10);
        EXPECT_EQ(loading.count(T::Stickleback), 1) << captor << ": it swims on in its lake";
    }
}

// What one fish draws: how many vertices, and their box.
struct Drawn {
    int vertices = 0;
    vec2 min{1e9f};
    vec2 max{-1e9f};
};
Drawn DrawFishOnce(testing::HeadlessGui& gui, TreeGameState& s, Stickleback& f) {
    ImDrawList* list = gui.DrawList();
    // The draw list may already hold vertices from earlier draws, so only those added after this
    // index are counted and measured.
    const int first = list->VtxBuffer.Size;
    f.render(s, list);
    Drawn drawn;
    drawn.vertices = list->VtxBuffer.Size - first;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        drawn.min = glm::min(drawn.min, vec2(list->VtxBuffer[i].pos.x, list->VtxBuffer[i].pos.y));
        drawn.max = glm::max(drawn.max, vec2(list->VtxBuffer[i].pos.x, list->VtxBuffer[i].pos.y));
    }
    return drawn;
}

TEST_F(SticklebackTest, ItIsDrawnFromItsMeshWhereItSwimsOrWhereThePointerDragsIt) {
    TreeGameState& s = state();
    const Mesh& mesh = s.loadMesh(Stickleback::kMeshFile, 1.0f);
    EXPECT_TRUE(s.meshCache.errors().empty());
    ASSERT_FALSE(mesh.triangles.empty());
    for (const Triangle& triangle : mesh.triangles)
        for (int32_t index : triangle.indices) {
            EXPECT_GE(index, 0);
            EXPECT_LT(index, static_cast<int32_t>(mesh.vertices.size()));
        }
    const vec2 size = (mesh.maxVertexPosition() - mesh.minVertexPosition()) * Stickleback::Model().drawScale;
    EXPECT_GT(size.x, 28.0f) << "at its scale the fish spans most of its 34-wide bounds";
    EXPECT_LE(size.x, 34.0f);
    EXPECT_LE(size.y, 20.0f);

    setView();
    lookAt(vec2(0.0f, 60.0f), 2.0f);
    HeadlessGui gui;
    fishAt(vec2(0.0f, 60.0f));
    step();
    const Drawn plain = DrawFishOnce(gui, s, fish());
    ASSERT_GT(plain.vertices, 0);
    const vec2 middle = s.worldToScreen(fish().position);
    EXPECT_NEAR((plain.min.x + plain.max.x) * 0.5f, middle.x, 4.0f);
    const float k = world().cameraScale;
    // The width is in screen pixels, so the 34 of the bounds is multiplied by the camera's scale;
    // at a scale of 2 the limit is 72.
    EXPECT_LT(plain.max.x - plain.min.x, k * 34.0f + 4.0f);

    s.hoveredType = T::Stickleback;
    s.hoveredId = idOf(T::Stickleback, fish());
    EXPECT_GT(DrawFishOnce(gui, s, fish()).vertices, plain.vertices) << "drawn once more in the hover tint";
    // Hovering is switched off again, or the extra tinted drawing would spoil the later
    // comparisons with the plain one.
    s.hoveredType = T::None;

    s.movingEntityType = T::Stickleback;
    s.movingEntityId = idOf(T::Stickleback, fish());
    s.pointerWorldPosition = fish().position + vec2(100.0f, 0.0f);
    // World distance becomes screen distance through the scale: 100 east at a scale of 2 moves the
    // left edge by 200 pixels.
    EXPECT_NEAR(DrawFishOnce(gui, s, fish()).min.x, plain.min.x + 100.0f * k, 1.0f)
        << "at the pointer, 100 east";
    s.movingEntityType = T::None;
    s.movingEntityId = 0;

    // A fish outside any container (a picture of the kind) is drawn, never hovered nor moved.
    Stickleback loose = fish();
    EXPECT_EQ(DrawFishOnce(gui, s, loose).vertices, plain.vertices);
    // Off screen, nothing.
    fish().position = vec2(3000.0f, 60.0f);
    // No step runs after the position is written, so the bounds are refitted by hand; otherwise
    // they would still describe the old place on screen.
    fish().fitBounds(Stickleback::Model());
    EXPECT_EQ(DrawFishOnce(gui, s, fish()).vertices, 0);

    // The kind's picture: its mesh over a square of water, within the box.
    ImDrawList* list = gui.DrawList();
    const int first = list->VtxBuffer.Size;
    DrawEntityPreview(vec2(200.0f, 200.0f), list, T::Stickleback, s);
    EXPECT_GT(list->VtxBuffer.Size - first, 50);
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        EXPECT_GE(list->VtxBuffer[i].pos.x, 199.0f);
        EXPECT_LE(list->VtxBuffer[i].pos.x, 241.0f);
    }
}

TEST_F(SticklebackTest, TheEraserTakesAFishOnceAndAHeldFishToo) {
    TreeGameState& s = state();
    introduce(T::Stickleback, 2);
    Stickleback& f = fishAt(vec2(0.0f, 60.0f));
    // The captor is written straight into the fields and names no living entity, but no step runs
    // before the clicks, so the fish still counts as held when the eraser reaches it.
    f.captorEntityType = T::Stickleback;
    f.captorEntityId = 12345;
    useEraser();
    // A dart one second ahead makes the two clicks tell apart: the erasing click leaves the time
    // alone, while the second one pulls it back to now.
    fish().nextJumpT = world().t + 1.0f;
    EXPECT_TRUE(fish().onClick(s, fish().position, false));
    EXPECT_GT(fish().nextJumpT, world().t) << "the eraser sets it darting nowhere";
    // Marked already, a second click is a click on a fish again: it darts at once.
    EXPECT_TRUE(fish().onClick(s, fish().position, false));
    EXPECT_EQ(fish().nextJumpT, world().t);
    // The counter falls from 2 to 1 at the first click, before the fish is removed, and the second
    // click must not lower it again.
    EXPECT_EQ(introduced(T::Stickleback), 1);
    step();
    EXPECT_EQ(count(T::Stickleback), 0);
}

} // namespace
} // namespace Process::testing
