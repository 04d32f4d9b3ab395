/*
 * Checks six meadow flowers (poppy, daisy, lily, orchid, bellflower and dandelion) from their
 * spawn values through their growth over the seasons to the vertices they draw. Several tests
 * compare two routes to the same result: a copied random generator against the spawns, a kept head
 * point against the plain stem calculation, the poppies' joint pass against single updates, and a
 * kind's draw hook against its plants drawn one by one. Seasons are set by hand on the shared
 * state, so a test must set the season it needs before it updates or draws. Drawings are read back
 * as the vertices added to one growing draw list.
 */
#include "entities/smallplants/Bellflower.h"
#include "entities/smallplants/Daisy.h"
#include "entities/smallplants/Dandelion.h"
#include "entities/smallplants/Heather.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/smallplants/Poppy.h"
#include "entities/smallplants/StemFlower.h"
#include "entities/terrain/PlacingWorld.h"
#include "registry/TypeRegistration.h"
#include "view/CameraInput.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;

using MeadowFlowersTest = MeadowFixture;

// The order of the checks is the order of the draws. Each check takes one value from the replayed
// generator, so a draw added, removed or moved in a spawn function shifts the values after it and
// fails the checks from there on. Reordering these lines breaks the test in the same way.
TEST_F(MeadowFlowersTest, EachFlowerDrawsItsSpawnValuesFromTheWorldGeneratorInOrder) {
    TreeGameState& s = state();
    const vec2 at(40.0f, 0.0f);
    // A copy taken before the first spawn: it starts from the same state as the world's generator
    // and then advances on its own.
    Random replay = s.world.random;

    SpawnPoppy(s, false, at, 12.0f);
    const Poppy& poppy = last<Poppy>(T::Poppy);
    const PoppyParameters& pp = s.parameters.plants.poppy;
    EXPECT_EQ(poppy.position, at);
    EXPECT_EQ(poppy.up, LeanUp(replay.uniform(-0.2f, 0.2f)));
    EXPECT_EQ(poppy.maxSize, replay.uniformIn(pp.lengthSpan));
    EXPECT_EQ(poppy.colorMixFactor, replay.uniform(0.0f, 1.0f));
    EXPECT_EQ(poppy.stemColorMixFactor, replay.uniform(0.0f, 1.0f));
    EXPECT_EQ(poppy.noiseOffset, replay.uniform(0.0f, 30.0f));
    EXPECT_EQ(poppy.maxWinterAmount, replay.uniform(0.0f, 0.5f));
    EXPECT_EQ(poppy.sizePerSecond, replay.uniformIn(pp.sizePerSecondSpan));
    EXPECT_EQ(poppy.groundOffset, 12.0f);
    EXPECT_EQ(poppy.size, 0.0f);

    SpawnDaisy(s, false, at, 12.0f);
    const Daisy& daisy = last<Daisy>(T::Daisy);
    EXPECT_EQ(daisy.up, LeanUp(replay.uniform(-0.1f, 0.1f)));
    EXPECT_EQ(daisy.maxSize, replay.uniform(80.0f, 100.0f));
    EXPECT_EQ(daisy.randomSeed, replay.uniform(100.0f, 12000.0f));
    EXPECT_EQ(daisy.groundOffset, 12.0f);

    struct StemKind {
        EntityType type;
        std::function<bool(TreeGameState&, bool, const vec2&, float)> spawn;
        vec2 heights;
    };
    // These three share one spawn recipe, first the seed and then the height, and differ only in
    // the span of heights, given as lowest and highest.
    const StemKind kinds[] = {{T::Lily, SpawnLily, vec2(70.0f, 90.0f)},
                              {T::Orchid, SpawnOrchid, vec2(30.0f, 40.0f)},
                              {T::Bellflower, SpawnBellflower, vec2(90.0f, 120.0f)}};
    for (const StemKind& kind : kinds) {
        EXPECT_TRUE(kind.spawn(s, false, at, 12.0f));
        // The cast relies on the table holding only kinds whose class derives from LilyLikeFlower;
        // a kind of another class must not be added here.
        const LilyLikeFlower& plant =
            static_cast<const LilyLikeFlower&>(*state().entityTypeRecord(kind.type).findEntity(
                state().entityTypeRecord(kind.type).lastEntityId(s)));
        EXPECT_EQ(plant.randomSeed, replay.uniform(10.0f, 10000.0f)) << ToInt(kind.type);
        EXPECT_EQ(plant.maxSize, replay.uniformIn(kind.heights)) << ToInt(kind.type);
        EXPECT_EQ(plant.position, at);
        EXPECT_EQ(plant.groundOffset, 12.0f);
        EXPECT_EQ(plant.size, 0.0f);
        EXPECT_EQ(plant.flowerHeadId, 0u);
    }

    SpawnDandelion(s, false, at, 12.0f);
    const Dandelion& dandelion = last<Dandelion>(T::Dandelion);
    EXPECT_EQ(dandelion.randomSeed, replay.uniform(10.0f, 10000.0f));
    EXPECT_EQ(dandelion.maxSize, replay.uniform(40.0f, 65.0f));
    EXPECT_EQ(dandelion.distance2ToOther, Dandelion::kNotMeasured);
    // Equal generators at the end show that the spawns drew nothing beyond the values checked
    // above.
    EXPECT_EQ(s.world.random, replay);
}

// What one update did to a plant's size, as judged from the half height it started at.
enum class Change { Grows, Holds, Zero };

// Through a year: each plant starts every row at half its height and takes one update.
TEST_F(MeadowFlowersTest, SizesFollowEachKindsSeasonRule) {
    TreeGameState& s = state();
    SpawnPoppy(s, false, vec2(-300.0f, 0.0f), 0.0f);
    SpawnDaisy(s, false, vec2(-200.0f, 0.0f), 0.0f);
    SpawnLily(s, false, vec2(-100.0f, 0.0f), 0.0f);
    SpawnOrchid(s, false, vec2(0.0f, 0.0f), 0.0f);
    SpawnBellflower(s, false, vec2(100.0f, 0.0f), 0.0f);
    SpawnDandelion(s, false, vec2(200.0f, 0.0f), 0.0f);
    // Spawning draws this limit at random from 0 to 0.5, which would make the poppy's rows a
    // matter of luck. At 0.3 the winter of 0.2 lies below it and the poppy still grows, while 0.4
    // lies above it and the poppy holds.
    last<Poppy>(T::Poppy).maxWinterAmount = 0.3f;

    struct Kind {
        const char* name;
        std::function<float&()> size;
        std::function<float()> maxSize;
        std::function<void()> update;
    };
    // The pointer only carries the plant's class into the lambda and is never read, so null will
    // do. The inner lambdas capture the type by value, because they are called after this call has
    // returned, and they look the plant up again each time.
    auto kind = [&](const char* name, EntityType type, auto* tag) {
        using C = std::remove_pointer_t<decltype(tag)>;
        return Kind{name, [this, type]() -> float& { return last<C>(type).size; },
                    [this, type] { return last<C>(type).maxSize; },
                    [this, type] { last<C>(type).update(state()); }};
    };
    const std::vector<Kind> kinds = {
        kind("poppy", T::Poppy, static_cast<Poppy*>(nullptr)),
        kind("daisy", T::Daisy, static_cast<Daisy*>(nullptr)),
        kind("lily", T::Lily, static_cast<Lily*>(nullptr)),
        kind("orchid", T::Orchid, static_cast<Orchid*>(nullptr)),
        kind("bellflower", T::Bellflower, static_cast<Bellflower*>(nullptr)),
        kind("dandelion", T::Dandelion, static_cast<Dandelion*>(nullptr)),
    };
    using C = Change;
    struct Row {
        const char* season;
        float winter;
        float autumn;
        bool winterStarts;
        std::vector<Change> expected; // in the order of `kinds`
    };
    // Read down the columns, the rows show three rules. The poppy grows until winter passes its
    // own limit, the daisy grows through autumn but stops once there is some winter, and the other
    // four stop in autumn and drop to zero in winter. The winter start takes every kind to zero,
    // the poppy and daisy included.
    const Row rows[] = {
        {"spring", 0.0f, 0.0f, false, {C::Grows, C::Grows, C::Grows, C::Grows, C::Grows, C::Grows}},
        {"autumn", 0.0f, 0.5f, false, {C::Grows, C::Grows, C::Holds, C::Holds, C::Holds, C::Holds}},
        {"early winter", 0.2f, 0.3f, false, {C::Grows, C::Holds, C::Zero, C::Zero, C::Zero, C::Zero}},
        {"winter", 0.4f, 0.0f, false, {C::Holds, C::Holds, C::Zero, C::Zero, C::Zero, C::Zero}},
        {"winter start", 1.0f, 0.0f, true, {C::Zero, C::Zero, C::Zero, C::Zero, C::Zero, C::Zero}},
    };
    // Taken before the rows, of which only the last one starts a winter.
    const float seedBefore = last<Lily>(T::Lily).randomSeed;
    for (const Row& row : rows) {
        season(row.winter, row.autumn, row.winterStarts);
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const float half = kinds[k].maxSize() * 0.5f;
            kinds[k].size() = half;
            kinds[k].update();
            const float after = kinds[k].size();
            const Change seen = after == 0.0f ? C::Zero : after > half ? C::Grows : C::Holds;
            EXPECT_EQ(seen, row.expected[k]) << kinds[k].name << " in " << row.season;
        }
    }
    EXPECT_NE(last<Lily>(T::Lily).randomSeed, seedBefore) << "a new stem every winter start";

    // The last row left the world in full winter, where nothing grows, so spring has to be set
    // again before the check at full height.
    season(0.0f, 0.0f);
    for (const Kind& k : kinds) {
        // One update has to cover the missing 0.01 and then stop. The exact comparison below fails
        // if the size runs past the limit, even slightly.
        k.size() = k.maxSize() - 0.01f;
        k.update();
        EXPECT_EQ(k.size(), k.maxSize()) << k.name << " stops at its full height";
    }
}

TEST_F(MeadowFlowersTest, ABellflowersHeadHangsBesideItsStemOnTheSideItsNoiseOffsetChooses) {
    SpawnBellflower(state(), false, vec2(0.0f), 0.0f);
    Bellflower& bellflower = last<Bellflower>(T::Bellflower);
    season(0.0f, 0.0f);
    // The side depends on the noise offset worked out from the seed, so a run of neighbouring
    // seeds is tried instead of one.
    for (float seed : {10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f, 18.0f}) {
        bellflower.randomSeed = seed;
        bellflower.size = bellflower.maxSize;
        bellflower.update(state());
        const float n = StemNoiseOffset(seed);
        const vec2 stem = bellflower.stemPoint(state().world, bellflower.maxSize - 8.0f, n);
        const vec2 at = head(bellflower.flowerHeadId)->position;
        // The head hangs from the stem point 8 below the top, moved 5 to the left when the offset
        // is above 15 and 5 to the right otherwise. It also sits 2 lower, as y grows downwards.
        EXPECT_FLOAT_EQ(at.x, stem.x + (n > 15.0f ? -5.0f : 5.0f)) << "seed " << seed;
        EXPECT_FLOAT_EQ(at.y, stem.y + 2.0f);
    }
}

// The head's point keeps the lean's noise for the full height and noise offset it was worked out for:
// through every change of either, of the time, the wind and the foot, it must be stemPoint's to the bit.
TEST_F(MeadowFlowersTest, ABellflowersKeptHeadPointIsItsStemPointAtTheHeadsHeight) {
    SpawnBellflower(state(), false, vec2(0.0f), 0.0f);
    Bellflower& bellflower = last<Bellflower>(T::Bellflower);
    struct Case {
        float maxSize;
        float n;
        float t;
        float wind;
        vec2 foot;
    };
    // The order matters, since each case follows the one before on the same plant and could
    // wrongly reuse what that one kept. Some steps change a single input: the third to the fourth
    // only the offset (3.5 to 17), the sixth to the seventh only the sign of a zero height, the
    // last two only the time. Heights below 8 ask for a point under the foot: 6 - 8 = -2.
    const Case cases[] = {
        {100.0f, 3.5f, 0.0f, 0.0f, vec2(0.0f)},         {100.0f, 3.5f, 1.25f, 0.7f, vec2(0.0f)},
        {100.0f, 3.5f, 2.5f, 0.7f, vec2(40.0f, -3.0f)}, {100.0f, 17.0f, 2.5f, 0.7f, vec2(40.0f, -3.0f)},
        {6.0f, 17.0f, 9.0f, 1.5f, vec2(40.0f, -3.0f)},  {0.0f, 17.0f, 9.0f, 1.5f, vec2(-7.0f, 2.0f)},
        {-0.0f, 17.0f, 9.0f, 1.5f, vec2(-7.0f, 2.0f)},  {117.0f, -0.0f, 30.0f, 0.2f, vec2(-7.0f, 2.0f)},
        {117.0f, 0.0f, 30.0f, 0.2f, vec2(-7.0f, 2.0f)}, {117.0f, 0.0f, 31.0f, 0.2f, vec2(-7.0f, 2.0f)},
    };
    for (const Case& c : cases) {
        bellflower.maxSize = c.maxSize;
        bellflower.position = c.foot;
        state().world.t = c.t;
        state().world.windAmount = c.wind;
        const vec2 kept = bellflower.headStemPoint(state().world, c.n);
        const vec2 plain = bellflower.stemPoint(state().world, c.maxSize - 8.0f, c.n);
        EXPECT_TRUE(SameBits(kept.x, plain.x) && SameBits(kept.y, plain.y))
            << "height " << c.maxSize << ", offset " << c.n << ", time " << c.t;
    }
}

// The poppies' pass works out their sways four at a time: it must put every head and grow every
// poppy as each poppy's own update does, bit for bit, for any count (groups of four and a rest) and
// any offset, one far beyond the short way of the noise among them.
TEST(PoppyPassTest, ThePassPutsTheHeadsAndGrowsThePoppiesAsTheirOwnUpdatesDo) {
    // One poppy is a rest alone, 4 are one full group, 7 are a group and a rest of three, and 9
    // are two groups and a rest of one.
    for (const int count : {1, 4, 7, 9}) {
        SCOPED_TRACE(count);
        MeadowTestWorld pass;
        MeadowTestWorld own;
        // Both worlds get the same wind, season, spawns and offsets, so any later difference comes
        // from the way they are updated.
        for (MeadowTestWorld* w : {&pass, &own}) {
            w->state().world.windVelocity = vec2(3.0f, -1.5f);
            w->season(0.0f, 0.0f);
            for (int i = 0; i < count; ++i)
                SpawnPoppy(w->state(), false, vec2(-400.0f + 90.0f * static_cast<float>(i), 0.0f), 0.0f);
            // Index 5 exists only in the larger counts. Among 7 poppies it falls in the rest,
            // among 9 in the second group of four, so the far offset goes through both ways of
            // working.
            if (count > 4) w->plant<Poppy>(T::Poppy, 5).noiseOffset = 3.0e9f;
            w->plant<Poppy>(T::Poppy, 0).noiseOffset = -17.25f;
        }
        for (int step = 0; step < 40 && !::testing::Test::HasFailure(); ++step) {
            for (MeadowTestWorld* w : {&pass, &own})
                w->state().world.t = 0.37f * static_cast<float>(step);
            // Only the poppies are updated here, with the time set by hand; neither world takes a
            // whole step that could change other things.
            Poppy::updateContainer(pass.state(), pass.container(T::Poppy));
            for (int i = 0; i < count; ++i)
                own.plant<Poppy>(T::Poppy, i).update(own.state());
            ASSERT_EQ(SavedContainerText(pass, T::Poppy), SavedContainerText(own, T::Poppy))
                << "step " << step;
            ASSERT_EQ(SavedContainerText(pass, T::FlowerHead), SavedContainerText(own, T::FlowerHead))
                << "step " << step;
        }
    }
}

// The vertices of one plant's drawing.
struct Drawn {
    std::vector<ImDrawVert> vertices;
    std::size_t count() const { return vertices.size(); }
    // Positions and colours must be exactly equal, without a tolerance; texture coordinates are
    // not compared.
    bool operator==(const Drawn& other) const {
        if (vertices.size() != other.vertices.size()) return false;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const ImDrawVert& a = vertices[i];
            const ImDrawVert& b = other.vertices[i];
            if (a.pos.x != b.pos.x || a.pos.y != b.pos.y || a.col != b.col) return false;
        }
        return true;
    }
};

// Gives the drawing tests a fixed view and a draw list to render into, so that two drawings of an
// unchanged plant can be compared vertex by vertex.
class MeadowDrawingTest : public MeadowFixture {
  protected:
    MeadowDrawingTest() {
        setView();
        lookAt(vec2(0.0f, -50.0f), 1.0f);
    }

    // Remembers where the list ended, renders, and copies out what was added. A copy is needed
    // because the list's buffer may move when later drawings make it grow.
    Drawn draw(Entity& plant) {
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        plant.render(state(), list);
        Drawn drawn;
        drawn.vertices.assign(list->VtxBuffer.Data + first, list->VtxBuffer.Data + list->VtxBuffer.Size);
        return drawn;
    }

    HeadlessGui gui;
};

TEST_F(MeadowDrawingTest, EveryKindDrawsTheSameVerticesTwiceAndLighterWhenSelected) {
    TreeGameState& s = state();
    season(0.0f, 0.0f);
    SpawnPoppy(s, false, vec2(-200.0f, 0.0f), 0.0f);
    SpawnDaisy(s, false, vec2(-120.0f, 0.0f), 0.0f);
    SpawnLily(s, false, vec2(-40.0f, 0.0f), 0.0f);
    SpawnOrchid(s, false, vec2(40.0f, 0.0f), 0.0f);
    SpawnBellflower(s, false, vec2(120.0f, 0.0f), 0.0f);
    SpawnDandelion(s, false, vec2(200.0f, 0.0f), 0.0f);
    const EntityType types[] = {T::Poppy, T::Daisy, T::Lily, T::Orchid, T::Bellflower, T::Dandelion};
    for (EntityType type : types) {
        EntityTypeRecord& record = s.entityTypeRecord(type);
        Entity& plant = *record.findEntity(record.lastEntityId(s));
        // Full grown, with its head and its bounds.
        for (int i = 0; i < 2000; ++i)
            plant.update(s);
        const Drawn once = draw(plant);
        EXPECT_GT(once.count(), 20u) << ToInt(type);
        EXPECT_TRUE(once == draw(plant)) << ToInt(type);
        // The selection is set in the game state, where rendering finds it, and taken back
        // straight after the drawing so that it does not reach the next kind.
        s.selectedType = type;
        s.selectedId = record.lastEntityId(s);
        const Drawn selected = draw(plant);
        s.selectedType = T::None;
        // With the same number of vertices, the difference found below must lie in their colours
        // or positions and not in an extra shape.
        EXPECT_EQ(selected.count(), once.count()) << ToInt(type);
        EXPECT_FALSE(selected == once) << ToInt(type) << " is lighter when selected";
    }
}

// In the world every lily's (and orchid's) leaves go down before any stem, so a neighbour's leaves never
// cover a stem: the kind's draw hook is the leaves pass of each plant, then the stem pass of each.
TEST_F(MeadowDrawingTest, LiliesAndOrchidsDrawAllLeavesThenAllStems) {
    TreeGameState& s = state();
    season(0.0f, 0.0f);
    // Takes the class from a null pointer used only for its type. A failed ASSERT inside leaves
    // just this lambda, so the orchids are still checked when the lilies fail.
    const auto check = [&](auto* kind, EntityType type, auto hook) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        for (float x : {-30.0f, 0.0f, 30.0f})
            ASSERT_TRUE(s.entityTypeRecord(type).spawn(s, false, vec2(x, 0.0f), 0.0f));
        for (int i = 0; i < 3; ++i)
            for (int step = 0; step < 2000; ++step)
                plant<Kind>(type, i).update(s);
        ImDrawList* list = gui.DrawList();
        const auto since = [&](int first) {
            return std::vector<ImDrawVert>(list->VtxBuffer.Data + first,
                                           list->VtxBuffer.Data + list->VtxBuffer.Size);
        };
        // Builds the expected order by hand in six parts: the leaves of plants 0, 1 and 2, then
        // their stems in the same order. Swapping the two loops would give leaves and stem plant
        // by plant, which is the order this test rules out.
        Drawn expected;
        for (const bool leaves : {true, false}) {
            for (int i = 0; i < 3; ++i) {
                const int first = list->VtxBuffer.Size;
                plant<Kind>(type, i).draw(s, list, leaves, false);
                const std::vector<ImDrawVert> part = since(first);
                EXPECT_FALSE(part.empty()) << ToInt(type) << (leaves ? " leaves" : " stem");
                expected.vertices.insert(expected.vertices.end(), part.begin(), part.end());
            }
        }
        const int first = list->VtxBuffer.Size;
        // Nothing is updated between the parts drawn by hand and the hook, so both see the same
        // plants and the vertices can match exactly.
        hook(s, list, DrawPass{});
        Drawn drawn;
        drawn.vertices = since(first);
        EXPECT_TRUE(drawn == expected) << ToInt(type);
    };
    check(static_cast<Lily*>(nullptr), T::Lily, DrawLilies);
    check(static_cast<Orchid*>(nullptr), T::Orchid, DrawOrchids);
}

// With the fire tool the hover picks out the orchid or heather under the pointer, which is then the
// selection the kind draws lighter, as with every other meadow plant (the eraser's press near the
// ground is the ground's).
TEST_F(MeadowDrawingTest, OrchidsAndHeatherAreFoundByTheHitTest) {
    TreeGameState& s = state();
    season(0.0f, 0.0f);
    ASSERT_TRUE(SpawnOrchid(s, false, vec2(-100.0f, 0.0f), 0.0f));
    ASSERT_TRUE(SpawnHeather(s, false, vec2(100.0f, 0.0f), 0.0f));
    run(600);
    Arm(s, T::Fire);
    for (const EntityType type : {T::Orchid, T::Heather}) {
        EntityTypeRecord& record = s.entityTypeRecord(type);
        Entity& plant = *record.findEntity(record.lastEntityId(s));
        // The middle of the plant's bounds, which must be those of the grown plant, hence the 600
        // steps before.
        const vec2 inside = (plant.boundsMin + plant.boundsMax) * 0.5f;
        ClickSound sound = ClickSound::None;
        // Reset before each kind, so that the heather cannot pass on what the orchid's hit left
        // behind.
        ResetHighlight(s);
        ASSERT_TRUE(HitTestWorld(inside, s, true, sound)) << ToInt(type);
        EXPECT_EQ(s.hoveredType, type);
        EXPECT_EQ(s.hoveredId, record.lastEntityId(s));
        EXPECT_EQ(s.selectedType, type) << "drawn highlighted";
        EXPECT_EQ(s.selectedId, record.lastEntityId(s));
    }
}

TEST_F(MeadowDrawingTest, ALilyShowsItsFlowersOneByOneAndADaisyHidesInWinter) {
    TreeGameState& s = state();
    season(0.0f, 0.0f);
    SpawnLily(s, false, vec2(0.0f), 0.0f);
    Lily& lily = last<Lily>(T::Lily);
    lily.update(s); // its bounds
    // One unit short of the first flower: a lily of full height 80 is drawn at 37 here and at 38
    // below, where the flower has to be there already.
    lily.size = lily.maxSize - 43.0f;
    lily.update(s);
    const std::size_t bare = draw(lily).count();
    lily.size = lily.maxSize - 42.0f;
    const std::size_t oneFlower = draw(lily).count();
    EXPECT_GT(oneFlower, bare) << "the first flower appears 42 below the top";

    SpawnDaisy(s, false, vec2(50.0f, 0.0f), 0.0f);
    Daisy& daisy = last<Daisy>(T::Daisy);
    daisy.size = daisy.maxSize;
    EXPECT_GT(draw(daisy).count(), 0u);
    // The slightest winter is enough. No update runs in between, so the daisy still has its full
    // size and it is the drawing itself that leaves it out.
    season(0.01f, 0.0f);
    EXPECT_EQ(draw(daisy).count(), 0u);
}

} // namespace
} // namespace Process::testing
