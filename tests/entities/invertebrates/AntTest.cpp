// The ants through the game's own step: each walks down its mound, along the ground to its birch, up
// the chain of branches that carries its target branch, out to a leafy spot for a point, and all the
// way back into its hill; storms, the cold and a lost hill, tree or branch end it; a saved ant whose
// place in its tree can no longer be read turns home; hills and ants come back the same from a save;
// hills, ants and the kind's picture are drawn as a player sees them.
#include "SimulationStep.h"
#include "base/ProcessReset.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/AntTestWorld.h"
#include "entities/terrain/Ground.h"
#include "gui/EntityPreview.h"
#include "model/EntityStats.h"
#include "parameters/TreeParameters.h"
#include "registry/TypeRegistration.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"
#include "view/DrawState.h"
#include "view/RendererLayers.h"
#include "widgets/HeadlessGui.h"
#include "widgets/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;

class AntTest : public AntFixture {
  protected:
    AntTest() { antParameters().antSpeed = 150.0f; } // five units a step: trips of seconds
    int leafAwards() {
        return world()
            .entityStats[T::AntHill]
            .entries[BPHistoryType::NumberOf]
            .entries[Activity::LeafNeedle]
            .value;
    }
    // An ant sent out by a click on a hill at x, the last one added.
    Ant& clickOutAnts(AntHill& h) {
        EXPECT_TRUE(h.onClick(state(), h.position - vec2(0.0f, 0.5f * h.size), false));
        return ants().last<Ant>();
    }
};

// What one ant did on its trip, step by step.
struct AntTrip {
    std::vector<int32_t> indices; // the paths it walked, each once in the order walked
    int32_t chainLength = -1;
    bool startedOnMound = false;
    bool goalOnTarget = true;
    bool sawGoal = false;
    bool lastSeenGoingIn = false; // on its mound on the way home when last seen
    uint64_t targetBranchId = 0;
};

TEST_F(AntTest, AntsClimbTheirBranchesToALeafySpotForAPointAndWalkBackIntoTheirHill) {
    ASSERT_GT(birch().treeBranches.size(), 3) << "a birch with branches on its stem";
    hillAt(-250.0f, 120.0f, 6.0f);
    const float leafWidth = species(T::Birch).leaf.maxBranchWidth;
    const float stride = antParameters().antSpeed * state().stepLength;
    const int pointsBefore = world().balancePoints;
    std::map<uint64_t, AntTrip> trips;
    std::set<uint64_t> home;
    std::set<uint64_t> shed; // the growing birch shed the branch it was headed for
    for (int i = 0; i < 120 * 60 && home.size() < 8; ++i) {
        step();
        std::set<uint64_t> living;
        for (int k = 0; k < count(T::Ant); ++k) {
            const Ant& a = ant(k);
            const uint64_t id = ants().idOfEntityAtIndex(k);
            living.insert(id);
            AntTrip& trip = trips[id];
            if (trip.indices.empty()) {
                trip.startedOnMound = a.isOnAntHill;
                const Branch* target = birch().treeBranches.findEntity(a.targetBranchId);
                ASSERT_NE(target, nullptr);
                trip.chainLength = static_cast<int32_t>(target->parentIndices.size());
                trip.targetBranchId = a.targetBranchId;
            }
            if (trip.indices.empty() || trip.indices.back() != a.currentBranchParentIndex)
                trip.indices.push_back(a.currentBranchParentIndex);
            trip.lastSeenGoingIn = a.isOnAntHill && a.hasReachedTarget;
            if (a.hasReachedTarget && !trip.sawGoal) {
                // On the target branch, between where it is thin enough for leaves and its tip (a
                // branch still to sprout has a length below 0), give or take the stride that took it
                // there.
                trip.sawGoal = true;
                const Branch& target = *birch().treeBranches.findEntity(a.targetBranchId);
                const float leafy = std::max(0.0f, std::min(target.offsetForWidth(leafWidth), target.length));
                const float lo = std::min(leafy, target.length) - stride;
                const float hi = std::max(leafy, target.length) + stride;
                trip.goalOnTarget =
                    a.currentBranchParentIndex == trip.chainLength &&
                    glm::distance(a.position, target.targetPath.pointAtDistance(a.currentPathOffset)) <
                        1e-3f &&
                    a.currentPathOffset >= lo && a.currentPathOffset <= hi;
            }
        }
        for (auto& [id, trip] : trips) {
            if (living.count(id) || home.count(id) || shed.count(id)) continue;
            if (trip.lastSeenGoingIn) {
                home.insert(id);
            } else {
                EXPECT_EQ(birch().treeBranches.findEntity(trip.targetBranchId), nullptr)
                    << "ant " << id << " ended on its way though its branch is still there";
                shed.insert(id);
            }
        }
    }
    ASSERT_GE(home.size(), 8u) << "eight ants made the whole trip within two minutes";
    for (const uint64_t id : home) {
        const AntTrip& trip = trips[id];
        std::vector<int32_t> expected{Ant::kOnGround};
        for (int32_t k = 0; k <= trip.chainLength; ++k)
            expected.push_back(k);
        for (int32_t k = trip.chainLength - 1; k >= 0; --k)
            expected.push_back(k);
        expected.push_back(Ant::kOnGround);
        EXPECT_TRUE(trip.startedOnMound);
        EXPECT_EQ(trip.indices, expected) << "ant " << id;
        EXPECT_TRUE(trip.sawGoal);
        EXPECT_TRUE(trip.goalOnTarget) << "ant " << id;
    }
    // One point for each ant that reached its goal, booked to the hills and to the birch, none on the
    // way home.
    int atGoal = 0;
    for (const auto& [id, trip] : trips)
        atGoal += trip.sawGoal;
    EXPECT_EQ(leafAwards(), atGoal);
    EXPECT_EQ(world().balancePoints - pointsBefore, leafAwards());
    EXPECT_EQ(
        world().entityStats[T::Birch].entries[BPHistoryType::NumberOf].entries[Activity::LeafNeedle].value,
        leafAwards());
}

TEST_F(AntTest, AnAntSentUpTheStemItselfWalksStraightFromTheGroundOntoItAndBack) {
    AntHill& h = hillAt(-250.0f);
    Ant& a = clickOutAnts(h);
    a.targetBranchId = birch().treeBranches.idOfEntityAtIndex(0);
    const uint64_t id = ants().idOfEntity(a);
    std::vector<int32_t> indices;
    while (Ant* walking = ants().findEntity<Ant>(id)) {
        if (indices.empty() || indices.back() != walking->currentBranchParentIndex)
            indices.push_back(walking->currentBranchParentIndex);
        step();
        ASSERT_LT(world().t, 120.0f);
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{Ant::kOnGround, 0, Ant::kOnGround}));
}

// The ant read back from its own record with one member changed: how an ant comes to name a hill, a
// tree or a branch other than those it was sent out with.
void RereadWith(AntTestWorld& world, Ant& ant, void (*change)(JSONValue& record)) {
    rapidjson::Document document;
    JSONValue record = ant.JSONRepresentation(document.GetAllocator(), world.state());
    change(record);
    ant.setupFromJSON(record, world.state());
}

// Some cases take the first of three ants out of a hill, others (its hill or its tree gone for good,
// after the ants found them at their last step) all three.
TEST_F(AntTest, AStormTheColdOrALostHillTreeOrBranchEndsAnAnt) {
    struct Case {
        const char* what;
        int left;
        void (*change)(AntTestWorld&, Ant&);
    };
    const Case cases[] = {
        {"storm", 0, [](AntTestWorld& w, Ant&) { w.forceStorm(30.0f); }},
        {"colder than it bears", 2, [](AntTestWorld&, Ant& a) { a.maxWinterAmount = -1.0f; }},
        {"hill gone", 2,
         [](AntTestWorld& w, Ant& a) {
             RereadWith(w, a, [](JSONValue& r) { r["hillId"].SetUint64(r["hillId"].GetUint64() + 100); });
         }},
        {"tree gone", 2,
         [](AntTestWorld& w, Ant& a) {
             RereadWith(w, a, [](JSONValue& r) {
                 r["targetTreeId"].SetUint64(r["targetTreeId"].GetUint64() + 100);
             });
         }},
        {"not a tree", 2,
         [](AntTestWorld& w, Ant& a) {
             RereadWith(w, a, [](JSONValue& r) { r["targetTreeEntityType"].SetString("Stone"); });
         }},
        {"branch gone", 2,
         [](AntTestWorld& w, Ant& a) {
             RereadWith(w, a, [](JSONValue& r) {
                 r["targetBranchId"].SetUint64(r["targetBranchId"].GetUint64() + 1000);
             });
         }},
        {"its hill removed", 0,
         [](AntTestWorld& w, Ant&) {
             w.hills().markEntityForDeletion<AntHill>(w.hill());
             ProcessAllPendingDeletions(w.state());
         }},
        {"its tree removed", 0,
         [](AntTestWorld& w, Ant&) {
             w.container(T::Birch).markEntityForDeletion<Tree>(w.birch());
             ProcessAllPendingDeletions(w.state());
         }},
    };
    for (const Case& c : cases) {
        AntTestWorld glade;
        AntHill& h = glade.hillAt(-250.0f);
        ASSERT_TRUE(h.onClick(glade.state(), vec2(-250.0f, -60.0f), false));
        glade.step();
        ASSERT_EQ(glade.count(T::Ant), 3);
        c.change(glade, glade.ant(0));
        glade.step();
        EXPECT_EQ(glade.count(T::Ant), c.left) << c.what;
    }
}

TEST_F(AntTest, AntsKeepToTheirOwnHillWhenAnotherHillsGoingMovesItInItsContainer) {
    AntHill& first = hillAt(-250.0f);
    ASSERT_TRUE(first.onClick(state(), vec2(-250.0f, -60.0f), false));
    AntHill& second = hillAt(250.0f);
    ASSERT_TRUE(second.onClick(state(), vec2(250.0f, -60.0f), false));
    const uint64_t firstId = hillId(0), secondId = hillId(1);
    step();
    ASSERT_EQ(count(T::Ant), 6);
    // The first hill goes at once: the second takes its place at the front of the container.
    hills().deleteEntityWithId<AntHill>(firstId);
    ASSERT_EQ(hillId(0), secondId);
    step();
    ASSERT_EQ(count(T::Ant), 3) << "the first hill's ants end, the second's walk on";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ant(i).hillId, secondId);
    const vec2 before = ant(0).position;
    step();
    EXPECT_EQ(count(T::Ant), 3);
    EXPECT_NE(ant(0).position, before);
}

TEST_F(AntTest, ASavedAntWhosePlaceInItsTreeIsGoneTurnsHomeInsteadOfReadingPastTheChain) {
    AntHill& h = hillAt(-250.0f);
    Ant& a = clickOutAnts(h);
    const uint64_t id = ants().idOfEntity(a);
    // Up its tree, then saved with a place in the chain that its branch no longer has.
    while (ants().findEntity<Ant>(id)->currentBranchParentIndex < 0)
        step();
    rapidjson::Document document;
    JSONValue record = ants().findEntity<Ant>(id)->JSONRepresentation(document.GetAllocator(), state());
    const auto chain = static_cast<int32_t>(
        birch().treeBranches.findEntity(ants().findEntity<Ant>(id)->targetBranchId)->parentIndices.size());
    record["currentBranchParentIndex"].SetInt(chain + 5);
    ants().findEntity<Ant>(id)->setupFromJSON(record, state());

    step();
    const Ant& lost = *ants().findEntity<Ant>(id);
    EXPECT_TRUE(lost.hasReachedTarget);
    EXPECT_FALSE(lost.isOnAntHill);
    EXPECT_EQ(lost.currentBranchParentIndex, Ant::kOnGround) << "on the ground by its tree, heading home";
    while (ants().findEntity<Ant>(id) != nullptr) {
        step();
        ASSERT_LT(world().t, 120.0f) << "it reaches its hill";
    }
}

// An ant reads its place in its branch chain again whenever its tree's branches may have changed
// since its last step. Here they are replaced by a list that holds its target branch at the same
// index under the same id but hung straight from the stem, so the place it walks is past the new
// chain's end: at its next step it turns home from the foot of its tree, as an ant does whose place
// cannot be read, instead of walking on along the target branch.
TEST_F(AntTest, AnAntUpItsTreeFindsItsChainGoneWhenItsTreesBranchesAreReplaced) {
    struct Case {
        const char* what;
        void (*replace)(Tree& tree, const EntityVector<Branch>& shortened);
    };
    const Case cases[] = {
        {"assigned",
         [](Tree& tree, const EntityVector<Branch>& shortened) { tree.treeBranches = shortened; }},
        {"read from a record",
         [](Tree& tree, const EntityVector<Branch>& shortened) {
             std::vector<uint64_t> ids;
             for (int i = 0; i < shortened.size(); ++i)
                 ids.push_back(shortened.idOfEntityAtIndex(i));
             tree.treeBranches.restore(shortened.entities(), ids);
         }},
    };
    for (const Case& c : cases) {
        AntTestWorld glade;
        glade.antParameters().antSpeed = 150.0f;
        EntityVector<Branch>& branches = glade.birch().treeBranches;
        int deep = -1;
        for (int i = 0; i < branches.size() && deep < 0; ++i)
            if (branches[i].parentIndices.size() >= 2) deep = i;
        ASSERT_GE(deep, 0) << "a branch on a branch of the stem";
        const uint64_t targetId = branches.idOfEntityAtIndex(deep);
        AntHill& h = glade.hillAt(-250.0f);
        ASSERT_TRUE(h.onClick(glade.state(), vec2(-250.0f, -60.0f), false));
        const uint64_t id = glade.ants().idOfEntityAtIndex(0);
        glade.ant(0).targetBranchId = targetId;
        // Up past the stem, onto a branch that the new list's chain no longer has.
        const auto walker = [&glade, id] { return glade.ants().findEntity<Ant>(id); };
        for (int i = 0; i < 2400 && walker() != nullptr && walker()->currentBranchParentIndex < 2; ++i)
            glade.step();
        ASSERT_NE(walker(), nullptr) << c.what;
        ASSERT_EQ(walker()->currentBranchParentIndex, 2) << c.what;
        glade.step();
        ASSERT_NE(walker(), nullptr) << c.what;
        ASSERT_EQ(glade.birch().treeBranches.idOfEntityAtIndex(deep), targetId) << c.what;

        EntityVector<Branch> shortened = glade.birch().treeBranches;
        shortened[deep].parentIndices = {0};
        c.replace(glade.birch(), shortened);
        glade.step();
        ASSERT_NE(walker(), nullptr) << c.what;
        const Ant& lost = *walker();
        EXPECT_TRUE(lost.hasReachedTarget) << c.what;
        EXPECT_FALSE(lost.isOnAntHill) << c.what;
        EXPECT_EQ(lost.currentBranchParentIndex, Ant::kOnGround) << c.what;
    }
}

TEST_F(AntTest, WhereTheGroundGrowsWestTheAntsOnItKeepTheirPlace) {
    AntHill& h = hillAt(-250.0f);
    Ant& a = clickOutAnts(h);
    const uint64_t id = ants().idOfEntity(a);
    while (ants().findEntity<Ant>(id)->isOnAntHill)
        step();
    Ant& walking = *ants().findEntity<Ant>(id);
    const float current = walking.currentPathOffset;
    const float target = walking.targetPathOffset;
    ShiftAntGroundOffsets(state(), 200.0f, 0.0f);
    EXPECT_EQ(walking.currentPathOffset, current + 200.0f);
    EXPECT_EQ(walking.targetPathOffset, target + 200.0f);
    walking.isOnAntHill = true; // on the mound its offsets are distances of its own
    ShiftAntGroundOffsets(state(), 200.0f, 0.0f);
    EXPECT_EQ(walking.currentPathOffset, current + 200.0f);
}

std::string AntContainerText(AntTestWorld& world, EntityType type) {
    rapidjson::Document document;
    return JsonToText(world.container(type).JSONRepresentation(document.GetAllocator(), world.game()));
}

// An ant that found its hill, tree and branch at its last step, with nothing gone since, walks on by
// what it kept: its hints and where the path of the branch it walks lies. Ants made to look everything
// up again before every step walk the very same way, up and down chains of several branches, through
// the birch's growth and whatever it sheds. The two glades run one after the other, each from the
// process-wide values a test starts with: the ants' pass keeps its last look at the world there.
TEST(AntKeptReferencesTest, AntsWalkTheSameWhetherTheyKeepWhatTheyFoundOrLookItUpEveryStep) {
    const auto walk = [](bool lookUpEveryStep, int& keptUpBranches) {
        ResetProcessWideValues();
        AntTestWorld glade;
        glade.antParameters().antSpeed = 150.0f;
        glade.hillAt(-250.0f, 120.0f, 6.0f);
        std::vector<std::string> texts;
        for (int i = 0; i < 40 * 60; ++i) {
            if (lookUpEveryStep)
                for (int k = 0; k < glade.count(T::Ant); ++k)
                    glade.ant(k).referencesChecked = false;
            glade.step();
            for (int k = 0; k < glade.count(T::Ant); ++k)
                keptUpBranches +=
                    glade.ant(k).referencesChecked && glade.ant(k).currentBranchParentIndex >= 1;
            texts.push_back(AntContainerText(glade, T::Ant));
        }
        return texts;
    };
    int kept = 0, unused = 0;
    const std::vector<std::string> keeping = walk(false, kept);
    const std::vector<std::string> lookingUp = walk(true, unused);
    EXPECT_GT(kept, 600) << "ants walked branches past the stem on what they kept";
    ASSERT_EQ(keeping.size(), lookingUp.size());
    for (std::size_t i = 0; i < keeping.size(); ++i)
        ASSERT_EQ(keeping[i], lookingUp[i]) << "after step " << i + 1;
}

TEST(AntSavingTest, HillsAndAntsComeBackTheSameAndGoOnTheSame) {
    AntTestWorld saving;
    saving.antParameters().antSpeed = 150.0f;
    saving.antParameters().antMaxTreeDistance = AntHill::kTreeReach + 100.0f; // wherever the hills rise
    ASSERT_TRUE(AntHill::Spawn(saving.state(), false, vec2(0.0f), 0.0f));
    ASSERT_TRUE(AntHill::Spawn(saving.state(), false, vec2(0.0f), 0.0f));
    saving.run(6 * 60);
    ASSERT_GT(saving.count(T::Ant), 10);

    saving.world().maxGeneratedWaterEdge = 3000.0f;
    saving.world().minGeneratedWaterEdge = -3000.0f;
    rapidjson::Document out;
    const std::string text = JsonToText(GameWorldToJSON(saving.world(), out.GetAllocator(), saving.state()));
    AntTestWorld loading(false);
    loading.antParameters().antSpeed = 150.0f;
    loading.antParameters().antMaxTreeDistance = AntHill::kTreeReach + 100.0f;
    rapidjson::Document in;
    ASSERT_EQ(ParseJsonText(text, in), "");
    ASSERT_EQ(GameWorldFromJSON(loading.world(), in, loading.state()), "");
    for (EntityType type : {T::AntHill, T::Ant}) {
        EXPECT_EQ(loading.count(type), saving.count(type)) << ToInt(type);
        EXPECT_EQ(AntContainerText(loading, type), AntContainerText(saving, type)) << ToInt(type);
    }
    // And they walk on the same. The birch's growth of the next step is not saved, so only the ants
    // off its branches are compared.
    std::set<uint64_t> offTree;
    for (int i = 0; i < saving.count(T::Ant); ++i)
        if (saving.ant(i).currentBranchParentIndex == Ant::kOnGround)
            offTree.insert(saving.ants().idOfEntityAtIndex(i));
    ASSERT_FALSE(offTree.empty());
    saving.step();
    loading.step();
    int compared = 0;
    for (const uint64_t id : offTree) {
        const Ant* before = saving.ants().findEntity<Ant>(id);
        const Ant* after = loading.ants().findEntity<Ant>(id);
        ASSERT_EQ(before == nullptr, after == nullptr) << id;
        if (before == nullptr || before->currentBranchParentIndex != Ant::kOnGround) continue;
        rapidjson::Document document;
        EXPECT_EQ(JsonToText(after->JSONRepresentation(document.GetAllocator(), loading.state())),
                  JsonToText(before->JSONRepresentation(document.GetAllocator(), saving.state())));
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// What one drawing added: its colours, how many vertices and how far the farthest lies from a centre.
struct AntDrawn {
    std::set<ImU32> colors;
    int vertices = 0;
    float reach = 0.0f;
};
template <class Draw> AntDrawn AntDrawnBy(HeadlessGui& gui, Draw&& draw, vec2 centre = vec2(0.0f)) {
    ImDrawList* list = gui.DrawList();
    const int first = list->VtxBuffer.Size;
    draw(list);
    AntDrawn drawn;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        const ImDrawVert& v = list->VtxBuffer[i];
        drawn.colors.insert(v.col);
        drawn.reach = std::max(drawn.reach, glm::distance(vec2(v.pos.x, v.pos.y), centre));
    }
    drawn.vertices = list->VtxBuffer.Size - first;
    return drawn;
}

TEST_F(AntTest, AnAntIsADotOrAStrokeFromAfarAndAnInsectWithLegsCloseUp) {
    setView();
    HeadlessGui gui;
    AntHill& h = hillAt(-250.0f);
    Ant& a = clickOutAnts(h);
    lookAt(a.position, 1.0f);
    const auto drawAt = [&](float perceived) {
        world().perceivedCameraScale = perceived;
        return AntDrawnBy(
            gui, [&](ImDrawList* list) { a.render(state(), list); }, state().worldToScreen(a.position));
    };
    a.forwardUnNormalized = vec2(0.0f);
    const AntDrawn still = drawAt(1.5f);
    a.forwardUnNormalized = vec2(0.6f, -0.8f);
    const AntDrawn stroke = drawAt(1.5f);
    a.forwardUnNormalized = vec2(0.0f, 3.0f); // a jump onto another path
    const AntDrawn jumped = drawAt(1.5f);
    a.forwardUnNormalized = vec2(0.6f, -0.8f);
    const AntDrawn close = drawAt(1.6f);
    EXPECT_GT(still.vertices, 0);
    EXPECT_EQ(jumped.vertices, still.vertices) << "a dot";
    EXPECT_NEAR(jumped.reach, still.reach, 1e-3f);
    EXPECT_GT(stroke.reach, 2.0f * still.reach) << "a stroke three and a half times its last move long";
    EXPECT_GT(close.vertices, 3 * still.vertices) << "three beads, antennae and six legs";
    for (const AntDrawn& d : {still, stroke, close})
        for (const ImU32 c : d.colors)
            EXPECT_EQ(c & 0x00FFFFFFu, 0u) << "black";
    a.forwardUnNormalized = vec2(0.0f);
    EXPECT_GT(drawAt(2.0f).vertices, 3 * still.vertices) << "an ant that has not moved yet is drawn whole";

    lookAt(a.position + vec2(2000.0f, 0.0f), 1.0f);
    EXPECT_EQ(drawAt(2.0f).vertices, 0) << "off the view, nothing";
}

TEST_F(AntTest, EachAntIsDrawnOnceInTheLayerOfWhereItWalks) {
    setView();
    HeadlessGui gui;
    AntHill& h = hillAt(-250.0f);
    Ant& a = clickOutAnts(h);
    lookAt(a.position, 1.0f);
    const uint64_t id = ants().idOfEntity(a);
    for (int i = 0; i < count(T::Ant); ++i) // the others of the click walk off the view
        if (ants().idOfEntityAtIndex(i) != id) ant(i).position.x += 5000.0f;
    struct Where {
        const char* what;
        bool onMound;
        int32_t index;
        DrawLayer layer;
    };
    const Where cases[] = {
        {"on its mound", true, Ant::kOnGround, DrawLayer::BehindTrees},
        {"on the ground", false, Ant::kOnGround, DrawLayer::OnGround},
        {"up the stem", false, 0, DrawLayer::OnBranches},
    };
    for (const Where& c : cases) {
        Ant& walking = *ants().findEntity<Ant>(id);
        walking.isOnAntHill = c.onMound;
        walking.currentBranchParentIndex = c.index;
        for (const DrawLayer layer : {DrawLayer::BehindTrees, DrawLayer::OnBranches, DrawLayer::OnGround}) {
            const AntDrawn drawn =
                AntDrawnBy(gui, [&](ImDrawList* list) { DrawAnts(state(), list, DrawPass{layer}); });
            EXPECT_EQ(drawn.vertices > 0, layer == c.layer)
                << c.what << " in layer " << static_cast<int>(layer);
        }
    }
}

TEST_F(AntTest, AHillIsFilledInItsColourAndTintedUnderThePointerAndItsPictureFitsItsBox) {
    setView();
    HeadlessGui gui;
    AntHill& h = hillAt(-250.0f);
    h.colorMixFactor = 0.4f;
    lookAt(vec2(-250.0f, -50.0f), 1.0f);
    const ImU32 own = PackColor(EvaluateGradient(antParameters().hillColor, 0.4f));
    ASSERT_NE(own >> 24, 0u) << "the shipped colours are visible";
    const auto drawHill = [&](bool highlight) {
        return AntDrawnBy(gui, [&](ImDrawList* list) { h.draw(state(), list, 1.0f, highlight); });
    };
    const AntDrawn plain = drawHill(true);
    EXPECT_GE(plain.vertices, 80);
    EXPECT_TRUE(plain.colors.count(own));
    state().hoveredType = T::AntHill;
    state().hoveredId = hillId();
    const AntDrawn hovered = drawHill(true);
    EXPECT_TRUE(hovered.colors.count(kHoverTint));
    EXPECT_FALSE(drawHill(false).colors.count(kHoverTint)) << "only where highlighting is allowed";
    lookAt(vec2(-250.0f + 5000.0f, 0.0f), 1.0f);
    EXPECT_EQ(drawHill(true).vertices, 0);

    // The picture: a hill of its own in its box over a strip of ground, the world's view untouched and
    // the hovered hill of the world not tinting it.
    const vec2 camera = world().cameraCenter;
    const float scale = world().cameraScale;
    ImDrawList* list = gui.DrawList();
    const int first = list->VtxBuffer.Size;
    DrawEntityPreview(vec2(100.0f, 100.0f), list, T::AntHill, state());
    const float s = state().uiScale;
    std::set<ImU32> colors;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        const ImDrawVert& v = list->VtxBuffer[i];
        colors.insert(v.col);
        EXPECT_GE(v.pos.x, 100.0f - 1.0f);
        EXPECT_LE(v.pos.x, 100.0f + 40.0f * s + 1.0f);
        EXPECT_GE(v.pos.y, 100.0f - 1.0f);
        EXPECT_LE(v.pos.y, 100.0f + 40.0f * s + 1.0f);
    }
    EXPECT_GT(list->VtxBuffer.Size - first, 80);
    EXPECT_FALSE(colors.count(kHoverTint));
    EXPECT_EQ(world().cameraCenter, camera);
    EXPECT_EQ(world().cameraScale, scale);
}

} // namespace
} // namespace Process::testing
