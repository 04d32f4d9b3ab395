/*
 * Drives dandelions through their clicks, seed releases and yearly cycle by setting size, season,
 * year phase and budget by hand and then calling the plant directly. The plants share the world's
 * parameters: the habitat edges, the yearly budget and the count of releases so far decide who may
 * release. A release needs its steps in order: a full-grown plant in autumn first measures its
 * distance to neighbours or edges, then releases once the window's later bound has passed. The
 * winter start puts size, release flag and measure back, so a plant can go through the cycle
 * again.
 */
#include "entities/smallplants/Dandelion.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/trees/FlyingSeed.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace Process::testing {
namespace {

using T = EntityType;

class DandelionTest : public MeadowFixture {
  protected:
    Dandelion& spawn(float x) {
        SpawnDandelion(state(), false, vec2(x, 0.0f), 0.0f);
        return last<Dandelion>(T::Dandelion);
    }
    // Returned by reference, so a test writes the edges, the budget and the release count straight
    // into the parameters the plants read.
    DynamicEntityInfo& counts() { return state().parameters.plants.dandelion.info.dynamicInfo; }
    int seeds() { return count(T::FlyingSeed); }
    void selectEraser(bool on) {
        const auto& tools = state().parameters.toolParameters();
        const auto it = std::find_if(tools.begin(), tools.end(),
                                     [](const EntityInfo* info) { return info->type == T::Eraser; });
        // The index counts from the start of the tool list, which therefore has to contain the
        // eraser. -1 stands for no tool.
        state().world.selectedToolIndex = on ? static_cast<int32_t>(it - tools.begin()) : -1;
    }
    // Every dandelion once, as the update pass does.
    void updateAll() {
        // Runs in container order, so a plant at a lower index decides before a later one has
        // released in the same pass.
        for (int i = 0; i < count(T::Dandelion); ++i)
            plant<Dandelion>(T::Dandelion, i).update(state());
    }
};

TEST_F(DandelionTest, ClicksReleaseOnlyARipeHeadAndTheEraserOnlyRemoves) {
    enum class Stage { Growing, Summer, Ripe, Released, Winter };
    // taken is both the return value of the click and whether the dandelion became the selected
    // type. released covers seeds and points together, marked only the deletion mark.
    struct Case {
        Stage stage;
        bool eraser;
        bool testOnly;
        bool taken;
        bool released;
        bool marked;
    };
    const Case cases[] = {
        {Stage::Growing, false, false, false, false, false},
        {Stage::Summer, false, false, false, false, false},
        {Stage::Ripe, false, true, true, false, false}, // a press only selects
        {Stage::Ripe, false, false, true, true, false},
        {Stage::Released, false, false, false, false, false},
        {Stage::Winter, false, false, false, false, false},
        {Stage::Growing, true, false, true, false, true},
        {Stage::Ripe, true, true, true, false, false},
        {Stage::Ripe, true, false, true, false, true},
        {Stage::Winter, true, false, true, false, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        // index is raised here, before the checks print it, so messages count from 1: "case 4" is
        // the fourth row, planted at 3 * 200 - 800 = -200.
        Dandelion& plant = spawn(static_cast<float>(index++) * 200.0f - 800.0f);
        plant.size = c.stage == Stage::Growing ? plant.maxSize * 0.5f : plant.maxSize;
        plant.hasReleasedSeeds = c.stage == Stage::Released;
        // The first value is winter, the second autumn. Released has the same season and size as
        // Ripe, so only its flag refuses the click; Winter differs from Ripe only by the winter
        // value.
        season(c.stage == Stage::Winter ? 0.5f : 0.0f,
               c.stage == Stage::Summer || c.stage == Stage::Growing ? 0.0f : 0.6f);
        selectEraser(c.eraser);
        const int32_t balance = state().world.balancePoints;
        const int seedsBefore = seeds();
        // Cleared for each row, or a selection left by an earlier row would pass for this one's.
        state().selectedType = T::None;
        const uint64_t id = idOf(T::Dandelion, plant);
        const bool taken = plant.onClick(state(), plant.position - vec2(0.0f, 10.0f), c.testOnly);
        EXPECT_EQ(taken, c.taken) << "case " << index;
        EXPECT_EQ(seeds() > seedsBefore, c.released) << "case " << index;
        EXPECT_EQ(state().world.balancePoints > balance, c.released) << "case " << index;
        EXPECT_EQ(container(T::Dandelion).entityIsMarkedForDeletion(id), c.marked) << "case " << index;
        EXPECT_EQ(state().selectedType == T::Dandelion, c.taken) << "case " << index;
        if (c.eraser && !c.testOnly) {
            // A second eraser click on the marked plant still releases nothing.
            EXPECT_TRUE(plant.onClick(state(), plant.position - vec2(0.0f, 10.0f), false));
            EXPECT_EQ(seeds(), seedsBefore) << "case " << index;
        }
    }
    selectEraser(false);
    season(0.0f, 0.6f);
    // The click box reaches 26 to each side and from the foot to 26 above the top, bounds
    // included. The two misses come first, since the hit releases the seeds and a released head
    // refuses clicks anyway.
    Dandelion& ripe = spawn(900.0f);
    ripe.size = ripe.maxSize;
    EXPECT_FALSE(ripe.onClick(state(), ripe.position + vec2(27.0f, -5.0f), false)) << "beyond 26 to the side";
    EXPECT_FALSE(ripe.onClick(state(), ripe.position + vec2(0.0f, 1.0f), false)) << "below its foot";
    EXPECT_TRUE(ripe.onClick(state(), ripe.position + vec2(26.0f, -ripe.size - 26.0f), false));
}

TEST_F(DandelionTest, AReleaseSetsOffFourToSevenSeedsAtTheSeedPointAndPaysByEvolution) {
    Dandelion& plant = spawn(0.0f);
    plant.size = plant.maxSize;
    const vec2 range = state().parameters.plants.dandelionTreeParameters.seed.releaseCount;
    ASSERT_EQ(range, vec2(4.0f, 7.0f));
    std::set<int> counts;
    // The same plant releases 200 times: releaseSeeds itself does not look at hasReleasedSeeds,
    // the click does. If the four counts are equally likely, 200 draws practically never leave one
    // out, and a single 3 or 8 would break the equality.
    for (int i = 0; i < 200; ++i) {
        const int before = seeds();
        last<Dandelion>(T::Dandelion).releaseSeeds(state(), true);
        counts.insert(seeds() - before);
    }
    EXPECT_EQ(counts, (std::set<int>{4, 5, 6, 7}));
    const FlyingSeed& seed = container(T::FlyingSeed).last<FlyingSeed>();
    EXPECT_EQ(seed.treeEntityType, T::Dandelion);
    EXPECT_EQ(seed.position, last<Dandelion>(T::Dandelion).seedPoint());
    EXPECT_TRUE(last<Dandelion>(T::Dandelion).hasReleasedSeeds);

    const std::pair<std::vector<Evolution>, int> payments[] = {
        {{}, 1},
        {{Evolution::MoreBPPerClick}, 2},
        {{Evolution::MoreBPPerClick, Evolution::MoreBPPerClickLevel2}, 4}};
    for (const auto& [evolutions, points] : payments) {
        state().settings.evolutions.clear();
        for (Evolution e : evolutions)
            state().settings.evolutions.insert(e);
        // The balance keeps growing over the rows, so each payment is taken as a difference.
        const int32_t before = state().world.balancePoints;
        last<Dandelion>(T::Dandelion).releaseSeeds(state(), false);
        EXPECT_EQ(state().world.balancePoints - before, points);
    }
}

TEST_F(DandelionTest, TheWindowMatchesTheSeasonStartsAndEveryMomentLiesInIt) {
    const DandelionWindow window = DandelionReleaseWindow(state());
    // 243 / 365 is 0.66575, less 0.09 gives 0.57575, which the next check repeats as a plain
    // number.
    EXPECT_NEAR(window.measureFrom, 243.0f / 365.0f - 0.09f, 1e-5f);
    EXPECT_NEAR(window.measureFrom, 0.5758f, 1e-4f);
    EXPECT_NEAR(window.releaseAfter, 0.7865f, 1e-4f);
    for (float seed = 10.0f; seed < 10000.0f; seed += 97.0f) {
        const float e = DandelionMeasureMoment(state(), seed);
        EXPECT_GE(e, window.measureFrom);
        // Each moment lies at least 0.05 before the release bound, so plants updated through the
        // year have their measure before the first release compares them.
        EXPECT_LE(e, window.releaseAfter - 0.05f);
    }
}

// Four full-grown dandelions with a budget of two: the two loneliest (tied) release in the same step,
// the others wait; a larger budget lets the next loneliest follow, one step after the other.
TEST_F(DandelionTest, TheLoneliestReleaseFirstOnePerStepWithinTheYearlyBudget) {
    counts().habitatEdgeWest = -1000.0f;
    counts().habitatEdgeEast = 1000.0f;
    counts().reproductionPerYear = 2;
    counts().autoAbilitiesTriggeredThisYear = 0;
    // Gaps to the west and east are 100 and 50, 50 and 1150, 1150 and 60, 60 and 640. The larger
    // one of each pair counts, so an edge matters only where it is farther than the neighbour on
    // the other side.
    for (float x : {-900.0f, -850.0f, 300.0f, 360.0f}) {
        Dandelion& plant = spawn(x);
        plant.size = plant.maxSize;
    }
    season(0.0f, 0.5f);
    const DandelionWindow window = DandelionReleaseWindow(state());

    // The lone one's measure: its larger squared distance, each side to its nearest neighbour or edge.
    state().yearPhase = window.releaseAfter - 0.01f;               // every moment has come, no release yet
    // A fresh measure would give 640² = 409600. 20000 ranks this plant between the pair at 1150²
    // and the first one at 10000.
    plant<Dandelion>(T::Dandelion, 3).distance2ToOther = 20000.0f; // measured already: kept
    updateAll();
    EXPECT_FLOAT_EQ(plant<Dandelion>(T::Dandelion, 0).distance2ToOther, 100.0f * 100.0f) << "its west edge";
    EXPECT_FLOAT_EQ(plant<Dandelion>(T::Dandelion, 1).distance2ToOther, 1150.0f * 1150.0f);
    EXPECT_FLOAT_EQ(plant<Dandelion>(T::Dandelion, 2).distance2ToOther, 1150.0f * 1150.0f);
    EXPECT_FLOAT_EQ(plant<Dandelion>(T::Dandelion, 3).distance2ToOther, 20000.0f);
    EXPECT_EQ(seeds(), 0);

    // -850 and 300 tie at 1150²: both release in the same step; the budget is then spent.
    state().yearPhase = window.releaseAfter + 0.001f;
    updateAll();
    EXPECT_TRUE(plant<Dandelion>(T::Dandelion, 1).hasReleasedSeeds);
    EXPECT_TRUE(plant<Dandelion>(T::Dandelion, 2).hasReleasedSeeds);
    // A released plant drops to 0 and no longer outranks those still waiting.
    EXPECT_EQ(plant<Dandelion>(T::Dandelion, 1).distance2ToOther, 0.0f);
    EXPECT_EQ(counts().autoAbilitiesTriggeredThisYear, 2);
    for (int i = 0; i < 5; ++i)
        updateAll();
    EXPECT_FALSE(plant<Dandelion>(T::Dandelion, 0).hasReleasedSeeds);
    EXPECT_FALSE(plant<Dandelion>(T::Dandelion, 3).hasReleasedSeeds);

    // A larger budget lets the next loneliest follow, one step after the other.
    counts().reproductionPerYear = 4;
    // The plant at index 0 is updated first and waits, because its 10000 is below the 20000 at
    // index 3. That one then releases and drops to 0, so index 0 leads only in the next pass.
    updateAll();
    EXPECT_TRUE(plant<Dandelion>(T::Dandelion, 3).hasReleasedSeeds);
    EXPECT_FALSE(plant<Dandelion>(T::Dandelion, 0).hasReleasedSeeds);
    updateAll();
    EXPECT_TRUE(plant<Dandelion>(T::Dandelion, 0).hasReleasedSeeds);

    // The winter start resets the year's state and frees the head's claim.
    season(0.5f, 0.0f, true);
    updateAll();
    for (int i = 0; i < 4; ++i) {
        // The new variable hides the fixture's method of the same name, even in its own
        // initializer, hence this->.
        const Dandelion& plant = this->plant<Dandelion>(T::Dandelion, i);
        EXPECT_FALSE(plant.hasReleasedSeeds);
        EXPECT_EQ(plant.distance2ToOther, Dandelion::kNotMeasured);
        EXPECT_EQ(plant.size, 0.0f);
    }
}

TEST_F(DandelionTest, ALoneDandelionMeasuresAgainstTheHabitatEdgesAndANoBudgetYearReleasesNothing) {
    counts().habitatEdgeWest = -400.0f;
    counts().habitatEdgeEast = 100.0f;
    counts().reproductionPerYear = 0;
    Dandelion& plant = spawn(0.0f);
    plant.size = plant.maxSize;
    season(0.0f, 0.5f);
    state().yearPhase = DandelionReleaseWindow(state()).releaseAfter + 0.01f;
    plant.update(state());
    EXPECT_EQ(plant.distance2ToOther, Dandelion::kNotMeasured) << "no budget, no measuring";
    counts().reproductionPerYear = 1;
    // This one update takes the plant from unmeasured to released, so the measure already reads 0
    // afterwards.
    plant.update(state());
    EXPECT_TRUE(plant.hasReleasedSeeds);
    EXPECT_EQ(plant.distance2ToOther, 0.0f);

    Dandelion& other = spawn(50.0f);
    other.size = other.maxSize;
    // Back before the release bound, so the measure stays readable instead of being set to 0 by a
    // release.
    state().yearPhase = DandelionReleaseWindow(state()).releaseAfter - 0.01f;
    counts().autoAbilitiesTriggeredThisYear = 0;
    last<Dandelion>(T::Dandelion).update(state());
    // The released plant still counts as the western neighbour; without it the west edge would
    // give 450² = 202500.
    EXPECT_FLOAT_EQ(last<Dandelion>(T::Dandelion).distance2ToOther, 2500.0f) << "max(50², 50²)";
}

TEST_F(DandelionTest, AutumnClaimsItsOwnHeadAndAPlantOfSizeZeroDrawsOnlyItsFoot) {
    Dandelion& plant = spawn(0.0f);
    season(0.0f, 0.0f);
    plant.size = plant.maxSize;
    plant.update(state());
    const uint64_t headId = last<Dandelion>(T::Dandelion).flowerHeadId;
    ASSERT_NE(headId, 0u);
    EXPECT_EQ(head(headId)->position, last<Dandelion>(T::Dandelion).headPoint());
    season(0.0f, 0.3f);
    state().yearPhase = DandelionReleaseWindow(state()).measureFrom + 0.01f;
    last<Dandelion>(T::Dandelion).update(state());
    // The plant enters itself in the fields an insect's claim uses, so the head no longer counts
    // as free.
    EXPECT_EQ(head(headId)->targetedByEntityType, T::Dandelion);
    EXPECT_EQ(head(headId)->targetedByEntityId, idOf(T::Dandelion, last<Dandelion>(T::Dandelion)));
    season(0.5f, 0.0f, true);
    last<Dandelion>(T::Dandelion).update(state());
    EXPECT_TRUE(head(headId)->isFree());

    // Back in spring with its head and no height yet: only the foot, no flower read from before it.
    setView();
    // The foot lies at the centre of the view, so an empty vertex buffer comes from the size of 0
    // and not from a plant out of sight.
    lookAt(vec2(0.0f), 1.0f);
    season(0.0f, 0.0f);
    Dandelion& small = last<Dandelion>(T::Dandelion);
    small.size = 0.0f;
    HeadlessGui gui;
    ImDrawList* list = gui.DrawList();
    small.draw(state(), list, false);
    small.draw(state(), list, true);
    EXPECT_EQ(list->VtxBuffer.Size, 0) << "one-point lines draw nothing";
}

} // namespace
} // namespace Process::testing
