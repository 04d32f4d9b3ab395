/*
 * Checks where algae, pond weed, reed and water lilies can be planted, how they grow to the water
 * they stand in, what happens when that water changes or goes, and how they are drawn. A plant
 * holds the id of its water body and reads the surface from it as it steps, so many tests change
 * the pond and then step the plant again. The lily also owns a flower head in another container,
 * which has to follow the surface. Most tests call a plant's update directly; one compares that
 * with the pass over a whole container. Up is negative y, with the ground at 0.
 */
#include "entities/smallplants/WaterPlants.h"
#include "base/FloatBits.h"
#include "container/ContainerResets.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/MeadowTestWorld.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/Noise.h"
#include "serialization/JsonValues.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;

// A pond over the flat meadow: its surface 100 above the ground from x = -200 to 200.
class WaterPlantsTest : public MeadowFixture {
  protected:
    WaterPlantsTest() { addWater(-200.0f, 200.0f, -100.0f, 100.0f); }

    // The body at index 0, whichever that is: once the first body is deleted, this gives the id of
    // the one that took its place.
    uint64_t pondId() { return container(T::WaterBody).idOfEntityAtIndex(0); }
    WaterBody& pond() { return container(T::WaterBody).at<WaterBody>(0); }
    // Steps only the newest plant of the kind, 3600 times unless told otherwise; the season, the
    // pond and the other plants stay as they are. The reference points into the container, so use
    // it before plants of that kind are added or removed.
    template <class Plant> Plant& grown(EntityType type, int steps = 60 * 60) {
        Plant& p = last<Plant>(type);
        for (int i = 0; i < steps; ++i)
            p.update(state());
        return p;
    }
};

// The shores and the surface themselves count as outside, so a foot at x = -200 or y = -100 is
// refused.
TEST_F(WaterPlantsTest, APlantNeedsAWaterBodyThatHoldsItsFootEdgesExcluded) {
    TreeGameState& s = state();
    using Spawn = bool (*)(TreeGameState&, bool, const vec2&, float);
    struct Case {
        EntityType type;
        Spawn spawn;
    };
    const Case kinds[] = {{T::GreenAlgae, &SpawnGreenAlgae},
                          {T::PondWeed, &SpawnPondWeed},
                          {T::Reed, &SpawnReed},
                          {T::WaterLily, &SpawnWaterLily}};
    for (const Case& c : kinds) {
        // On the west shore, on the east shore, at the surface itself, on land: refused, nothing made.
        for (vec2 at : {vec2(-200.0f, 0.0f), vec2(200.0f, 0.0f), vec2(0.0f, -100.0f), vec2(300.0f, 0.0f)}) {
            EXPECT_FALSE(c.spawn(s, false, at, 0.0f)) << ToInt(c.type) << " at " << at.x << ", " << at.y;
            EXPECT_EQ(count(c.type), 0) << ToInt(c.type);
        }
    }
    // Of two bodies holding the point the plant takes the later one.
    addWater(-50.0f, 50.0f, -80.0f, 80.0f);
    // Both bodies hold x = 0: the first reaches from -200 to 200, the second from -50 to 50.
    const uint64_t inner = container(T::WaterBody).idOfEntityAtIndex(1);
    for (const Case& c : kinds) {
        ASSERT_TRUE(c.spawn(s, false, vec2(0.0f), 0.0f)) << ToInt(c.type);
        const WaterPlant& plant = *static_cast<WaterPlant*>(
            s.entityTypeRecord(c.type).findEntity(s.entityTypeRecord(c.type).lastEntityId(s)));
        EXPECT_EQ(plant.waterBodyId, inner) << ToInt(c.type);
    }
    // Five is what one planting makes here, so the refused attempts above left nothing behind.
    EXPECT_EQ(count(T::GreenAlgae), 5);
}

// Five candidates stand 7.5 apart around the given x, from 15 west of it to 15 east, and each is
// accepted or refused by itself. The planting succeeds if at least one is made.
TEST_F(WaterPlantsTest, GreenAlgaeSpreadFiveAndSkipCrowdedOrDryPlaces) {
    TreeGameState& s = state();
    // Where the algae stand, to a hundredth.
    const auto xs = [&] {
        // Rounded so that the lists can be compared with == in spite of small float errors.
        std::vector<float> list;
        for (int i = 0; i < count(T::GreenAlgae); ++i)
            list.push_back(std::round(plant<GreenAlgae>(T::GreenAlgae, i).position.x * 100.0f) / 100.0f);
        return list;
    };
    // -205 lies beyond the west shore.
    ASSERT_TRUE(SpawnGreenAlgae(s, false, vec2(-190.0f, 0.0f), 0.0f));
    EXPECT_EQ(xs(), (std::vector<float>{-197.5f, -190.0f, -182.5f, -175.0f}));
    // The same place again: every candidate is dry or crowded, so nothing is made (and nothing paid).
    EXPECT_FALSE(SpawnGreenAlgae(s, false, vec2(-190.0f, 0.0f), 0.0f));
    EXPECT_EQ(count(T::GreenAlgae), 4);
    // -185 and -177.5 stand within 4 of an alga; the rest are made.
    ASSERT_TRUE(SpawnGreenAlgae(s, false, vec2(-170.0f, 0.0f), 0.0f));
    // The third call tries -185, -177.5, -170, -162.5 and -155. The first two are 2.5 from the
    // algae at -182.5 and -175; -170 is 5 from the nearest and is kept.
    EXPECT_EQ(xs(), (std::vector<float>{-197.5f, -190.0f, -182.5f, -175.0f, -170.0f, -162.5f, -155.0f}));
    for (int i = 0; i < count(T::GreenAlgae); ++i)
        EXPECT_EQ(plant<GreenAlgae>(T::GreenAlgae, i).waterBodyId, pondId());
}

TEST_F(WaterPlantsTest, EachKindGrowsToTheDepthOfItsPond) {
    TreeGameState& s = state();
    SpawnGreenAlgae(s, false, vec2(0.0f), 0.0f);
    SpawnPondWeed(s, false, vec2(-100.0f, 0.0f), 0.0f);
    SpawnReed(s, false, vec2(100.0f, 0.0f), 0.0f);
    SpawnWaterLily(s, false, vec2(150.0f, 0.0f), 0.0f);
    // From the ground at y = 0 up to the surface at y = -100.
    const float depth = 100.0f;

    // Only the upper limit is checked: the depth plus at most 5 of noise, which is fixed for each
    // alga by its own offset.
    GreenAlgae& alga = grown<GreenAlgae>(T::GreenAlgae);
    EXPECT_LE(alga.maxSize, depth + 5.0f * SimplexNoise1D(alga.maxSizeNoiseOffset) + 1e-3f);
    EXPECT_EQ(alga.size, alga.maxSize);

    // With noise from -1 to 1 the length lies between 100 and 110.
    PondWeed& weed = grown<PondWeed>(T::PondWeed);
    EXPECT_NEAR(weed.maxSize, depth + 5.0f + 5.0f * SimplexNoise1D(weed.maxSizeNoiseOffset), 1e-3f)
        << "its top ends 0 to 10 above the surface, whatever the 9999 of the spawn";
    EXPECT_EQ(weed.size, weed.maxSize);

    // A reed of 250 at 4 a second needs 62.5 seconds, or 3750 steps at sixty a second, more than
    // the default 3600.
    Reed& reed = grown<Reed>(T::Reed, 60 * 80); // up to 250 high at 4 a second
    EXPECT_GE(reed.maxSize, 180.0f) << "the reed ignores the depth";
    EXPECT_EQ(reed.size, reed.maxSize);
    EXPECT_EQ(reed.topSize, 1.0f);

    // Read before the first update, while the lily still has the length drawn at planting; that
    // update replaces it with the depth.
    WaterLily& lily = last<WaterLily>(T::WaterLily);
    const float drawn = lily.maxSize;
    EXPECT_GE(drawn, 180.0f);
    lily.update(s);
    EXPECT_EQ(lily.maxSize, depth) << "from its first step its stem ends at the surface";
    lily = grown<WaterLily>(T::WaterLily);
    EXPECT_EQ(lily.size, depth);
    ASSERT_EQ(lily.topSize, 1.0f);
    // The local variable hides the fixture's method of the same name, even in its own initializer,
    // so the call needs this->.
    const FlowerHead* head = this->head(lily.flowerHeadId);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->position, vec2(150.0f, -105.0f)) << "5 above the surface";
    EXPECT_EQ(head->pointMultiplier, 10.0f);
    EXPECT_EQ(head->flowerType, T::WaterLily);

    // Deeper water lets the lily and the pond weed grow again; shallower water cuts the weed at once.
    pond().surfaceY = -150.0f;
    grown<WaterLily>(T::WaterLily);
    EXPECT_EQ(last<WaterLily>(T::WaterLily).size, 150.0f);
    EXPECT_EQ(last<WaterLily>(T::WaterLily).topSize, 1.0f) << "the top never shrinks";
    // A single step is enough for the cut: the weed is not left to shrink over time. At a depth of
    // 50 it ends between 50 and 60 long.
    pond().surfaceY = -50.0f;
    PondWeed& cut = grown<PondWeed>(T::PondWeed, 1);
    EXPECT_NEAR(cut.size, 50.0f + 5.0f + 5.0f * SimplexNoise1D(cut.maxSizeNoiseOffset), 1e-3f);
}

// A grown lily leaves its head alone while the head is still there and stands where it was put;
// whatever befell the heads or the pond since, a step ends with one head of the lily's over its flower.
TEST_F(WaterPlantsTest, EveryStepEndsWithALilysHeadOverItsFlowerWhateverBefellTheHeads) {
    TreeGameState& s = state();
    SpawnWaterLily(s, false, vec2(150.0f, 0.0f), 0.0f);
    WaterLily& lily = grown<WaterLily>(T::WaterLily);
    ASSERT_EQ(lily.topSize, 1.0f);
    EntityVectorV2& heads = container(T::FlowerHead);
    // The deletion is carried out at once, so the lily's next update finds the head gone and not
    // merely marked.
    const auto removeHead = [&](uint64_t id) {
        heads.markEntityIDForDeletion(id);
        heads.processPendingDeletions<FlowerHead>();
    };
    // A head that belongs to no lily. It returns the id, so a case can add one and remove it
    // again.
    const auto otherHead = [&] { return AddFlowerHead(s, T::Poppy, 0, 1.0f, vec2(0.0f)); };
    struct Case {
        const char* what;
        std::function<void()> befall;
    };
    // The cases run on one lily in turn and their effects stay: a poppy's head added in the third
    // is still there in the later ones, and the risen pond stays risen. When one head is removed
    // as another comes, the number of heads is the same as before, so the count alone can't tell
    // the lily that its own is gone.
    const Case cases[] = {
        {"nothing", [] {}},
        {"its head removed", [&] { removeHead(lily.flowerHeadId); }},
        {"its head removed as another came",
         [&] {
             removeHead(lily.flowerHeadId);
             otherHead();
         }},
        {"another head removed", [&] { removeHead(otherHead()); }},
        {"the pond rose", [&] { pond().surfaceY -= 10.0f; }},
        {"the heads read afresh",
         [&] {
             // The head is moved off its flower by hand and a container reset is counted. The next
             // step has to put it back, by now at y = -115, since the pond rose by 10 in the case
             // before.
             head(lily.flowerHeadId)->position = vec2(0.0f);
             CountContainerReset();
         }},
    };
    for (const Case& c : cases) {
        // Two steps settle the lily after the previous case, so that each change meets a lily with
        // nothing left to do.
        lily.update(s);
        lily.update(s);
        c.befall();
        // Heads that are not the lily's. If its own was just removed the lookup gives null and all
        // the remaining ones count as others, so the check below demands exactly one new head and
        // no spare.
        const int others = heads.size() - (head(lily.flowerHeadId) != nullptr ? 1 : 0);
        lily.update(s);
        const FlowerHead* now = head(lily.flowerHeadId);
        ASSERT_NE(now, nullptr) << c.what;
        // Compared to the bit: a head left alone and one put afresh must stand in exactly the same
        // place.
        EXPECT_TRUE(SameFloatBits(now->position, vec2(150.0f, pond().surfaceY - 5.0f))) << c.what;
        EXPECT_EQ(heads.size(), others + 1) << c.what;
    }
}

// Both plants stand in the first pond. The body that replaces it ends at x = 150, so it holds the
// reed at 0 but not the pond weed at 190.
TEST_F(WaterPlantsTest, APlantWithoutWaterLeavesAfterTheStepAndOneThatLostItsBodyTakesAnother) {
    TreeGameState& s = state();
    SpawnReed(s, false, vec2(0.0f), 0.0f);
    SpawnPondWeed(s, false, vec2(190.0f, 0.0f), 0.0f);
    // Both find their body once and keep its index, which the new body below moves into.
    last<Reed>(T::Reed).update(s);
    last<PondWeed>(T::PondWeed).update(s);
    // A new body replaces the old one: the reed binds to it.
    addWater(-300.0f, 150.0f, -100.0f, 100.0f);
    // The new body is added before the old one goes and then moves to index 0. A plant that
    // trusted its kept index without checking the id would take it for its old body.
    container(T::WaterBody).markEntityForDeletion(0);
    container(T::WaterBody).processPendingDeletions<WaterBody>();
    last<Reed>(T::Reed).update(s);
    last<PondWeed>(T::PondWeed).update(s);
    // A plant without water only marks itself in its update; it leaves the container here, as it
    // would after a step.
    container(T::PondWeed).processPendingDeletions<PondWeed>();
    EXPECT_EQ(count(T::Reed), 1);
    // The pond's id is read again here, so it is that of the new body.
    EXPECT_EQ(last<Reed>(T::Reed).waterBodyId, pondId());
    EXPECT_EQ(count(T::PondWeed), 0) << "no body holds x = 190 any more";
}

// Each kind's pass over its container steps every plant as the plant's own update does: with two
// ponds, the plants of the first find a later body once it is gone, or leave with none under them.
TEST_F(WaterPlantsTest, EachKindsPassStepsItsPlantsAsTheirOwnUpdatesDo) {
    // The second of two equal worlds. The fixture's own world is stepped by the passes, this one
    // plant by plant.
    MeadowTestWorld single;
    single.addWater(-200.0f, 200.0f, -100.0f, 100.0f);
    const EntityType kinds[] = {T::GreenAlgae, T::PondWeed, T::Reed, T::WaterLily};
    // The cast gives both pointers one type, which the braced list needs.
    for (MeadowTestWorld* w : {static_cast<MeadowTestWorld*>(this), &single}) {
        w->addWater(250.0f, 450.0f, -80.0f, 80.0f);
        TreeGameState& s = w->state();
        // Three groups, each reaching from about 15 west of x to 40 east of it. Those at -150 and
        // 150 start in the first pond, the one at 300 in the second.
        for (const float x : {-150.0f, 150.0f, 300.0f}) {
            SpawnGreenAlgae(s, false, vec2(x, 0.0f), 0.0f);
            SpawnPondWeed(s, false, vec2(x + 20.0f, 0.0f), 0.0f);
            SpawnReed(s, false, vec2(x + 30.0f, 0.0f), 0.0f);
            SpawnWaterLily(s, false, vec2(x + 40.0f, 0.0f), 0.0f);
        }
    }
    // Every plant of the kind as its saved JSON, in container order, so a difference in any saved
    // value or in the order shows up. The document only lends its allocator.
    const auto records = [&](MeadowTestWorld& w, EntityType type) {
        std::string text;
        rapidjson::Document document;
        EntityTypeRecord& record = w.state().entityTypeRecord(type);
        for (auto it = record.begin(); it != record.end(); ++it)
            text += JsonToText(it->JSONRepresentation(document.GetAllocator(), w.state())) + "\n";
        return text;
    };
    // 4200 steps, enough for the tallest reed to finish growing, so growing and grown plants are
    // both compared.
    for (int step = 0; step < 60 * 70; ++step) {
        if (step == 600) {
            // The first pond goes and a wider one comes: the plants at x = -150 are left without water.
            for (MeadowTestWorld* w : {static_cast<MeadowTestWorld*>(this), &single}) {
                // The new pond reaches from -100 to 240. It holds the whole middle group, up to
                // the lily at 190, but not the western one, whose easternmost plant is the lily at
                // -110. The group at 300 keeps its pond.
                w->addWater(-100.0f, 240.0f, -60.0f, 60.0f);
                w->container(T::WaterBody).markEntityForDeletion(0);
                w->container(T::WaterBody).processPendingDeletions<WaterBody>();
            }
        }
        GreenAlgae::updateContainer(state(), container(T::GreenAlgae));
        PondWeed::updateContainer(state(), container(T::PondWeed));
        Reed::updateContainer(state(), container(T::Reed));
        WaterLily::updateContainer(state(), container(T::WaterLily));
        for (const EntityType type : kinds) {
            EntityTypeRecord& record = single.state().entityTypeRecord(type);
            for (auto it = record.begin(); it != record.end(); ++it)
                it->update(single.state());
        }
        // Plants marked in this step are removed in both worlds only after all the updates, so
        // neither container changes while it is being walked.
        for (MeadowTestWorld* w : {static_cast<MeadowTestWorld*>(this), &single})
            for (const EntityType type : kinds)
                w->state().entityTypeRecord(type).processPendingDeletions();
        // Writing out every plant at each step would be slow, so they are compared every 300
        // steps, and also at 601, right after the step in which the ponds changed.
        if (step % 300 != 0 && step != 601) continue;
        for (const EntityType type : kinds)
            ASSERT_EQ(records(*this, type), records(single, type)) << ToInt(type) << " after step " << step;
    }
    EXPECT_EQ(count(T::GreenAlgae), single.count(T::GreenAlgae));
    // Some lilies must be left, or the last comparisons would have been between empty texts.
    EXPECT_GT(count(T::WaterLily), 0);
    EXPECT_LT(count(T::WaterLily), 3) << "the lily at x = -110 lost its water";
}

// Each kind is drawn three times, in summer, in winter and selected in summer, and the colours of
// the vertices are compared.
TEST_F(WaterPlantsTest, DrawingFollowsTheSeasonAndTheSelection) {
    TreeGameState& s = state();
    setView();
    lookAt(vec2(0.0f, -100.0f), 1.5f);
    HeadlessGui gui;
    SpawnGreenAlgae(s, false, vec2(-150.0f, 0.0f), 0.0f);
    SpawnPondWeed(s, false, vec2(-60.0f, 0.0f), 0.0f);
    SpawnReed(s, false, vec2(40.0f, 0.0f), 0.0f);
    SpawnWaterLily(s, false, vec2(120.0f, 0.0f), 0.0f);
    // Returns a copy of only the vertices this plant added. The list keeps growing and may move
    // its buffer, so the start is kept as an index and not as a pointer.
    const auto draw = [&](Entity& plant) {
        ImDrawList* list = gui.DrawList();
        const int first = list->VtxBuffer.Size;
        plant.render(s, list);
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + first,
                                       list->VtxBuffer.Data + list->VtxBuffer.Size);
    };
    // Positions are left out, so a plant that merely moved would not pass for one that changed
    // colour.
    const auto colors = [](const std::vector<ImDrawVert>& vertices) {
        std::vector<ImU32> list;
        for (const ImDrawVert& v : vertices)
            list.push_back(v.col);
        return list;
    };
    s.world.windAmount = 0.0f;
    for (EntityType type : {T::GreenAlgae, T::PondWeed, T::Reed, T::WaterLily}) {
        EntityTypeRecord& record = s.entityTypeRecord(type);
        Entity& plant = *record.findEntity(record.lastEntityId(s));
        for (int i = 0; i < 60 * 60; ++i)
            plant.update(s);
        season(0.0f, 0.0f);
        const auto summer = draw(plant);
        EXPECT_GT(summer.size(), 20u) << ToInt(type);
        // There is no update between the two drawings, so the winter colours have to come from the
        // rendering itself, out of the season in the state.
        season(1.0f, 0.0f);
        const auto winter = draw(plant);
        EXPECT_NE(colors(summer), colors(winter)) << ToInt(type) << " takes its winter colours";
        // Back to summer, so that the selection is the only difference from the first drawing.
        season(0.0f, 0.0f);
        s.selectedType = type;
        s.selectedId = record.lastEntityId(s);
        EXPECT_NE(colors(draw(plant)), colors(summer)) << ToInt(type) << " is lighter when selected";
        s.selectedType = T::None;
    }
}

} // namespace
} // namespace Process::testing
