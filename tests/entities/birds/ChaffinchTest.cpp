// Chaffinches and their nests as a player meets them, stepped through the game's own simulation step:
// which branches carry a nest, a bought bird flying home to its birch, chicks on the timer and on
// clicks (four at most), leaving for the winter and coming back in spring, hunters carrying a bird off
// or taking a nest with its bird, the eraser, a save, and what the world view draws.
#include "entities/birds/ChaffinchTestWorld.h"

#include "entities/AnimalKit.h"
#include "entities/birds/Chaffinch.h"
#include "entities/birds/NestSpots.h"
#include "entities/trees/Branch.h"
#include "registry/RegisterEntityTypes.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::GroundLifeTestWorld;
using testing::TestCaptor;
using T = EntityType;
using A = Chaffinch::Action;

using FinchWorld = testing::ChaffinchTestWorld;

// Trees are built by hand so that each side branch fails at most one condition. The y axis points
// down, so the stem from 0 to -800 grows upward. FindNestBranches must return the indices of the
// two branches that pass, in the order they were added.
TEST(ChaffinchTest, OnlyLevelSideBranchesLongerThan160ButTheStemsFirstChildCarryANest) {
    FinchWorld world;
    Tree& tree = world.plant(T::Birch, vec2(0.0f, 0.0f));
    GroundLifeTestWorld::SetPath(tree.treeBranches[0], {vec2(0.0f, 0.0f), vec2(0.0f, -800.0f)});
    auto side = [&](std::vector<vec2> points) {
        // Branches are added under branch 0, the stem, and the returned index is what
        // FindNestBranches reports, so the expected list can be built from these values.
        return GroundLifeTestWorld::AddBranch(tree, tree.treeBranches, 0, points).index;
    };
    // This branch is level and 300 long, so it fails only for being the stem's first child. It
    // must be added before the others to hold that place.
    side({vec2(0.0f, -100.0f), vec2(300.0f, -100.0f)});
    EXPECT_TRUE(FindNestBranches(tree).empty()) << "a single child is the first one, left out";
    // 300 across and 50 up gives a length of about 304 with a gentle slope, so a branch need not
    // be exactly level to qualify.
    const int32_t level = side({vec2(0.0f, -200.0f), vec2(300.0f, -250.0f)});
    side({vec2(0.0f, -300.0f), vec2(150.0f, -300.0f)});                       // 150 long
    // 100 across and 200 up is about 224 long, well over 160, so only its slope can rule it out.
    side({vec2(0.0f, -400.0f), vec2(100.0f, -600.0f)});                       // steep
    const int32_t west = side({vec2(0.0f, -600.0f), vec2(-250.0f, -560.0f)}); // level, westward
    EXPECT_EQ(FindNestBranches(tree), (std::vector<int32_t>{level, west}));
}

// Follows one purchase from the click to the finished nest: the nest exists at once but unbuilt
// and unoccupied, and the arrival of its owner completes it, pays the points and starts the chick
// timer.
TEST(ChaffinchTest, ABoughtBirdFliesHomeToANestOnTheNearestBirchAndIsPaidForIt) {
    FinchWorld world;
    // The far birch is planted first, so a search that simply took the first tree would fail here.
    // From x = 350 the trees are 1650 and 50 away.
    world.nestTree(2000.0f);
    Tree& near = world.nestTree(400.0f);
    const uint64_t nearId = near.treeId;
    const Chaffinch& bought = world.buy<Chaffinch>(T::Chaffinch, 350.0f);
    ASSERT_EQ(world.count(T::ChaffinchNest), 1);
    const ChaffinchNest& nest = world.nest();
    EXPECT_EQ(nest.treeId, nearId);
    // Bird and nest refer to each other by id, and both directions must be set as soon as the bird
    // is bought.
    EXPECT_EQ(nest.chaffinchId, world.idOf(T::Chaffinch));
    EXPECT_EQ(bought.nestId, world.idOf(T::ChaffinchNest));
    EXPECT_EQ(bought.currentAction, A::EnterNest);
    EXPECT_EQ(nest.buildProgress, 0.0f);
    // Halfway along the side branch, which is about 301 long.
    EXPECT_NEAR(nest.position.x, 550.0f, 2.0f);
    EXPECT_NEAR(nest.position.y, -315.0f, 2.0f);
    // At the view's middle, at least 200 above the ground.
    EXPECT_EQ(bought.position, vec2(350.0f, -200.0f));
    EXPECT_FALSE(world.nest().isOccupied(world.state().world)) << "its owner is still on its way";

    // The balance is read after the purchase, so the difference holds only what the arrival pays
    // and not the bird's price.
    const int32_t before = world.state().world.balancePoints;
    ASSERT_TRUE(world.stepToNest());
    const Chaffinch& bird = world.bird();
    EXPECT_EQ(bird.position, world.nest().position);
    EXPECT_EQ(world.nest().buildProgress, 1.0f);
    EXPECT_EQ(world.state().world.balancePoints - before, 50) << "the nest's points";
    const float year = world.state().parameters.game.yearDuration;
    // On arrival the bird draws the age of its next action, 0.2 to 0.5 of a year ahead. The
    // remaining time shrinks as the bird ages, so only the lower bound needs the slack of 1.
    EXPECT_GE(bird.nextActionAge - bird.age, 0.2f * year - 1.0f);
    EXPECT_LE(bird.nextActionAge - bird.age, 0.5f * year);
    EXPECT_NEAR(world.nest().timeUntilNextAutoSpawnChick, world.nest().spawnChickInterval, 0.1f);
    EXPECT_TRUE(world.nest().isOccupied(world.state().world));
    EXPECT_EQ(OccupiedChaffinchNestOnTree(world.state().world, T::Birch, nearId), &world.nest());

    // Placed by the forest itself (no view), a bird flies in from 800 to 2000 away.
    PlaceChaffinchWithNest(world.state(), false, nullptr);
    const Chaffinch& second = world.bird(1);
    const ChaffinchNest& secondNest = world.nest(1);
    EXPECT_EQ(second.currentAction, A::EnterNest);
    // The distance is measured sideways to the nest, with 250 of slack, so at least 550 must lie
    // between them.
    EXPECT_GE(std::fabs(second.position.x - secondNest.position.x), 800.0f - 250.0f);
    EXPECT_LE(second.position.y, -400.0f);
}

// Chicks come in two ways that share one limit of four per nest: the timer, which also needs a
// yearly allowance, and clicks, which do not. The nest goes with its fourth chick, and the owner
// then has to leave.
TEST(ChaffinchTest, ChicksHatchOnTheTimerWhileTheAllowanceLastsAndOnEveryClickFourAtMost) {
    FinchWorld world;
    world.nestingBird();
    TreeGameState& state = world.state();
    EntityInfo& info = world.info(T::Chaffinch);
    // The timer is nearly run out, so it passes zero during the 30 steps. It then stays below zero
    // instead of restarting, which is how the nest remembers that a chick is due.
    world.nest().timeUntilNextAutoSpawnChick = 0.05f;
    world.run(30);
    EXPECT_EQ(world.count(T::ChaffinchChick), 0) << "no allowance, no chick of its own";
    EXPECT_LT(world.nest().timeUntilNextAutoSpawnChick, 0.0f);

    // Raising the allowance to 1 lets the overdue chick hatch in the very next step. That uses up
    // the allowance, so the later chicks can only come from clicks.
    info.dynamicInfo.autoAbilitiesPerYear = 1;
    int32_t before = state.world.balancePoints;
    world.step();
    ASSERT_EQ(world.count(T::ChaffinchChick), 1) << "the allowance grew: the chick that waited hatches";
    EXPECT_EQ(info.dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    EXPECT_EQ(state.world.balancePoints - before, 50);
    EXPECT_NEAR(world.nest().timeUntilNextAutoSpawnChick, world.nest().spawnChickInterval, 0.1f);
    const Chaffinch& chick = world.chick();
    EXPECT_TRUE(chick.isChick);
    EXPECT_EQ(chick.currentAction, A::LeaveNest);
    EXPECT_GE(chick.scale, 0.45f);
    EXPECT_LE(chick.scale, 0.65f);
    // Speed follows size: a chick of scale 0.5 flies at 0.5 * 80 * 1.2 = 48, and the range of
    // scales gives about 43 to 62.
    EXPECT_NEAR(chick.speed, chick.scale * 80.0f * 1.2f, 1e-3f);

    // Clicks hatch at any time; the fourth chick is the nest's last.
    ChaffinchNest& nest = world.nest();
    EXPECT_FALSE(nest.onClick(state, nest.position + vec2(0.0f, 10.0f), true)) << "below the nest";
    // With true as the last argument the click is only tested: it reports a hit but hatches
    // nothing. The sums below depend on this, since one chick plus three from clicks makes four
    // and pays 150.
    EXPECT_TRUE(nest.onClick(state, world.nestPoint(nest), true));
    before = state.world.balancePoints;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(world.nest().onClick(state, world.nestPoint(world.nest()), false));
    EXPECT_EQ(world.count(T::ChaffinchChick), 4) << "the click after the fourth chick hatches nothing";
    EXPECT_EQ(state.world.balancePoints - before, 3 * 50);
    // The full nest is removed in one step, and its owner is checked only after another, once it
    // has had a step in which to find the nest missing.
    world.step();
    EXPECT_EQ(world.count(T::ChaffinchNest), 0);
    world.step();
    EXPECT_EQ(world.bird().currentAction, A::LeaveNest) << "its nest gone, the owner leaves";
}

// Takes one bird through a winter: the chick vanishes, the owner waits hidden with its age and
// position frozen, the old nest goes, and spring gives the bird a new nest and a fresh age.
TEST(ChaffinchTest, BirdsLeaveInWinterAndComeBackInSpringWithANewNest) {
    FinchWorld world;
    world.nestingBird();
    TreeGameState& state = world.state();
    const uint64_t firstNest = world.idOf(T::ChaffinchNest);
    world.nest().spawnChick(state, world.nestPoint(world.nest()));
    world.startAt(0.02f);
    // The age of the next action is put in the past, so the bird is due to act in the first winter
    // step and need not wait for the age drawn when it nested.
    world.bird().nextActionAge = world.bird().age - 1.0f;
    world.step();
    ASSERT_GT(state.winterAmount, 0.0f);
    EXPECT_EQ(world.count(T::ChaffinchChick), 0) << "a chick is gone in winter's first step";
    EXPECT_EQ(world.bird().currentAction, A::OutsideForest);
    EXPECT_TRUE(IsHidden(world.bird()));
    const vec2 away = world.bird().position;
    const float age = world.bird().age;
    world.run(60);
    EXPECT_EQ(world.count(T::ChaffinchNest), 0);
    EXPECT_EQ(world.bird().position, away);
    EXPECT_EQ(world.bird().age, age) << "no time passes for it outside the forest";
    EXPECT_FALSE(world.bird().onClick(state, away - vec2(0.0f, 10.0f), true)) << "not to be clicked while away";

    // The clock is set just before spring so that the change of season happens while stepping. A
    // result below zero would mean that the bird had not returned within 120 steps.
    world.startAt(state.springStart - 0.001f);
    ASSERT_GE(world.stepUntil(120, [&] { return world.bird().currentAction != A::OutsideForest; }), 0);
    EXPECT_EQ(world.bird().currentAction, A::EnterNest);
    ASSERT_EQ(world.count(T::ChaffinchNest), 1);
    // A different id shows that the nest was made anew and the old one was not brought back.
    EXPECT_NE(world.idOf(T::ChaffinchNest), firstNest);
    EXPECT_EQ(world.bird().nestId, world.idOf(T::ChaffinchNest));
    EXPECT_LT(world.bird().age, 0.1f) << "its age starts again";
    EXPECT_FALSE(IsHidden(world.bird()));
}

// Being carried outranks the bird's other reasons to change action: neither a lost nest nor winter
// may end it. It ends when the hunter lets go or no longer exists.
TEST(ChaffinchTest, ACarriedBirdStaysCarriedWhenItsNestGoesUntilItsHunterLetsGo) {
    FinchWorld world;
    world.nestingBird();
    TreeGameState& state = world.state();
    const uint64_t eagle = world.addCaptor(T::Eagle);
    const uint64_t owl = world.addCaptor(T::Owl);
    const uint64_t birdId = world.idOf(T::Chaffinch);
    world.bird().setHunter(state, T::Eagle, eagle);
    EXPECT_FALSE(world.bird().canBeHunted(state));
    world.step();
    EXPECT_EQ(world.count(T::ChaffinchNest), 0) << "the nest of a carried bird is left";
    world.run(10);
    EXPECT_EQ(world.bird().currentAction, A::Captured) << "losing its nest does not set it free";
    EXPECT_FALSE(world.bird().canBeHunted(state)) << "so no second hunter can take it unasked";

    // A second hunter takes it over: the first is told to let go.
    world.bird().setHunter(state, T::Owl, owl);
    // The list must hold exactly one entry, so the release is reported once, for this bird, when
    // the owl takes over from the eagle.
    EXPECT_EQ(TestCaptor::released, (std::vector<std::pair<T, uint64_t>>{{T::Chaffinch, birdId}}));
    EXPECT_EQ(world.bird().captorEntityType, T::Owl);

    // In winter a carried bird does not slip away outside the forest.
    world.startAt(0.02f);
    world.run(3);
    EXPECT_EQ(world.bird().currentAction, A::Captured);

    // Its hunter gone, it flies free where it is.
    world.container(T::Owl).deleteEntityWithId<TestCaptor>(owl);
    // The owl was deleted without releasing its prey, so the bird itself has to notice within a
    // step that its captor is gone and clear both captor fields.
    world.step();
    EXPECT_NE(world.bird().currentAction, A::Captured);
    EXPECT_EQ(world.bird().captorEntityType, T::None);
    EXPECT_EQ(world.bird().captorEntityId, 0u);

    // Let go by a hunter's release, a bird flies on from there.
    Chaffinch& again = world.bird();
    again.setHunter(state, T::Eagle, eagle);
    // For a carried bird, setPosition is the release: it puts the bird at the given point and
    // switches its action to LeaveNest.
    again.setPosition(state, vec2(100.0f, -500.0f));
    EXPECT_EQ(again.currentAction, A::LeaveNest);
    EXPECT_EQ(again.position, vec2(100.0f, -500.0f));
}

TEST(ChaffinchTest, AHunterTakesAnOccupiedNestWithItsBirdForTheBirdsPrice) {
    FinchWorld world;
    world.nestingBird();
    TreeGameState& state = world.state();
    EntityInfo& info = world.info(T::Chaffinch);
    const int32_t unlocked = info.dynamicInfo.unlockedCount;
    // The price is read before the nest is taken, because taking it lowers unlockedCount and the
    // award is expected from the price before that.
    const int32_t worth = info.currentCost(state.settings.evolutions);
    ChaffinchNest* nest = OccupiedChaffinchNestOnTree(state.world, world.nest().treeEntityType, world.nest().treeId);
    ASSERT_NE(nest, nullptr);
    const uint64_t nestId = world.idOf(T::ChaffinchNest);
    EXPECT_EQ(FindChaffinchNest(state.world, nestId), nest);
    // What a climbing hunter sees of it.
    const std::optional<NestSpot> spot = FirstOccupiedNestOn(state, nest->treeEntityType, nest->treeId);
    ASSERT_TRUE(spot.has_value());
    EXPECT_EQ(spot->nestId, nestId);
    EXPECT_EQ(spot->birdId, world.idOf(T::Chaffinch));
    EXPECT_EQ(spot->branchId, nest->branchId);
    EXPECT_EQ(spot->branchOffset, nest->branchOffset);
    EXPECT_TRUE(spot->occupied);
    EXPECT_TRUE(NestSpotById(state, nestId).has_value());
    // The neighbouring ids, for the nest here and for the tree below, belong to nothing and must
    // give an empty result, not some other nest.
    EXPECT_FALSE(NestSpotById(state, nestId + 1).has_value());
    EXPECT_FALSE(FirstOccupiedNestOn(state, nest->treeEntityType, nest->treeId + 1).has_value());
    const PreyTaken taken = TakeChaffinchNest(state, *nest, 20.0f);
    EXPECT_TRUE(taken.taken);
    EXPECT_EQ(taken.award, HuntingAward(worth, 20.0f, state.settings));
    EXPECT_EQ(info.dynamicInfo.unlockedCount, unlocked - 1);
    // The nest is still in its container until the next step, so a second take in the same step
    // must be refused, or the award and the lowered count would be applied twice.
    EXPECT_FALSE(TakeChaffinchNest(state, world.nest(), 20.0f).taken) << "taken once";
    world.step();
    EXPECT_EQ(world.count(T::ChaffinchNest), 0);
    EXPECT_EQ(world.count(T::Chaffinch), 0);
}

TEST(ChaffinchTest, TheEraserTakesTheBirdWithItsNestAndAClickFrightensIt) {
    FinchWorld world;
    world.nestTree(400.0f);
    TreeGameState& state = world.state();
    world.buy<Chaffinch>(T::Chaffinch, 350.0f);
    world.step();
    // A click makes a flying bird fly at double speed until its action changes.
    Chaffinch& flying = world.bird();
    const vec2 at = flying.position;
    // The point is 20 above the bird's position and still counts as a hit. With false as the last
    // argument the click takes effect, unlike a mere test.
    EXPECT_TRUE(flying.onClick(state, at - vec2(0.0f, 20.0f), false));
    EXPECT_TRUE(flying.isAfraid);
    ASSERT_TRUE(world.stepToNest());
    EXPECT_FALSE(world.bird().isAfraid) << "calm again once home";

    const int32_t unlocked = world.info(T::Chaffinch).dynamicInfo.unlockedCount;
    world.hold(T::Eraser);
    EXPECT_TRUE(world.nest().onClick(state, world.nestPoint(world.nest()), false));
    EXPECT_EQ(world.count(T::ChaffinchChick), 0) << "the eraser hatches nothing";
    // The count drops at the click itself, while the bird and the nest are removed during the
    // steps that follow.
    EXPECT_EQ(world.info(T::Chaffinch).dynamicInfo.unlockedCount, unlocked - 1);
    world.run(2);
    EXPECT_EQ(world.count(T::Chaffinch), 0);
    EXPECT_EQ(world.count(T::ChaffinchNest), 0);
}

TEST(ChaffinchTest, TheNestGoesWithItsBranchAndItsOwnerLeaves) {
    FinchWorld world;
    world.nestingBird();
    Tree& tree = world.tree(T::Birch, 0);
    Branch* branch = tree.treeBranches.findEntity(world.nest().branchId);
    ASSERT_NE(branch, nullptr);
    // The branch now ends 1 short of the nest's offset, so the nest's point no longer lies on it,
    // although the branch itself still exists.
    branch->length = world.nest().branchOffset - 1.0f;
    world.run(2);
    EXPECT_EQ(world.count(T::ChaffinchNest), 0);
    EXPECT_EQ(world.bird().currentAction, A::LeaveNest);
}

// The save is taken with a sitting bird, a chick and a second bird still in flight, so finished
// and unfinished states both pass through it.
TEST(ChaffinchTest, BirdsChicksAndNestsReadBackTheSame) {
    FinchWorld first;
    first.nestingBird();
    first.nest().spawnChick(first.state(), std::nullopt);
    first.buy<Chaffinch>(T::Chaffinch, 350.0f); // on its way to a second nest
    first.run(5);
    const std::string saved = first.savedText();
    FinchWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    // The birds, the chicks and the nests (the hand-made tree measures its light afresh once read).
    for (const T type : {T::Chaffinch, T::ChaffinchChick, T::ChaffinchNest})
        EXPECT_EQ(testing::SavedContainerText(second, type), testing::SavedContainerText(first, type));
    EXPECT_EQ(second.count(T::ChaffinchChick), 1);
    EXPECT_TRUE(second.chick().isChick);
    EXPECT_EQ(second.count(T::ChaffinchNest), 2);
    // Both worlds go on for 60 steps and are compared again. Equal text right after loading is not
    // enough: any state missing from the save that steers the birds could make them drift apart
    // here.
    first.run(60);
    second.run(60);
    for (const T type : {T::Chaffinch, T::ChaffinchChick, T::ChaffinchNest})
        EXPECT_EQ(testing::SavedContainerText(second, type), testing::SavedContainerText(first, type));

    // Actions travel by name; a name the game does not know reads as the first.
    for (const A action : {A::Nesting, A::LeaveNest, A::EnterNest, A::Captured, A::OutsideForest})
        EXPECT_EQ(ChaffinchActionFromString(ChaffinchActionToString(action)), action);
    // The value 9 has no name and is written as "Unknown", which reads back as Nesting, so such a
    // value does not survive a save unchanged.
    EXPECT_STREQ(ChaffinchActionToString(static_cast<A>(9)), "Unknown");
    EXPECT_EQ(ChaffinchActionFromString("Unknown"), A::Nesting);
}

// The vertices one drawing added to a fresh list.
int DrawnVertices(testing::HeadlessGui& gui, const std::function<void(ImDrawList*)>& draw) {
    ImDrawList* list = gui.DrawList();
    // The reset empties the list together with its clip and texture stacks, so both have to be
    // pushed again before anything is drawn.
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    const int before = list->VtxBuffer.Size;
    draw(list);
    return list->VtxBuffer.Size - before;
}

TEST(ChaffinchTest, TheViewDrawsBirdsAndBuiltNestsButNoBirdFromAMeshWithoutThreeJoints) {
    testing::HeadlessGui gui;
    FinchWorld world;
    world.nestTree(400.0f);
    TreeGameState& state = world.state();
    world.buy<Chaffinch>(T::Chaffinch, 350.0f);
    world.step();
    world.lookAt(vec2(450.0f, -250.0f), 1.0f);
    const auto birds = [&] { return DrawnVertices(gui, [&](ImDrawList* l) { DrawChaffinches(state, l, {}); }); };
    const auto nests = [&] { return DrawnVertices(gui, [&](ImDrawList* l) { DrawChaffinchNests(state, l, {}); }); };
    EXPECT_GT(birds(), 0);
    EXPECT_EQ(nests(), 0) << "a nest is not drawn before its owner has come home";
    ASSERT_TRUE(world.stepToNest());
    world.nest().spawnChick(state, std::nullopt);
    const int sitting = birds();
    EXPECT_GT(sitting, 0);
    EXPECT_GT(nests(), 0);

    // On a dead tree (no sway) the nest's mesh, flipped to its side, is set down at the nest's point
    // plus its own box centre, 10 towards the side it faces and 10 up.
    Tree* nestTree = world.container(world.nest().treeEntityType).findEntity<Tree>(world.nest().treeId);
    ASSERT_NE(nestTree, nullptr);
    nestTree->health = 0.0f;
    for (const bool flipped : {false, true}) {
        world.nest().isFlipped = flipped;
        // This call does more than check: drawing the nest is what fills posedVertices for the
        // current flip, so it has to run before the vertices are read below.
        ASSERT_GT(nests(), 0);
        const Mesh& cup = state.loadMesh(ChaffinchNest::kMeshFile, ChaffinchNest::kMeshScale);
        const vec2 centre = (cup.minVertexPosition() + cup.maxVertexPosition()) * 0.5f;
        vec2 low(1e9f);
        vec2 high(-1e9f);
        for (const vec2 v : cup.posedVertices) {
            low = glm::min(low, v);
            high = glm::max(high, v);
        }
        const float m = flipped ? -1.0f : 1.0f;
        const vec2 at = world.nest().position;
        // The box centre counts twice: once because the mesh's own vertices lie around it, and
        // once because the mesh is set down that much further on. The flip mirrors the mesh about
        // that centre, so only the 10 changes sign and the two results lie 20 apart.
        EXPECT_NEAR((low.x + high.x) * 0.5f, at.x + 2.0f * centre.x + 10.0f * m, 1e-3f) << flipped;
        EXPECT_NEAR((low.y + high.y) * 0.5f, at.y + 2.0f * centre.y - 10.0f, 1e-3f) << flipped;
    }

    world.lookAt(vec2(450.0f, 5000.0f), 1.0f);
    EXPECT_EQ(birds(), 0) << "far out of view";
    world.lookAt(vec2(450.0f, -250.0f), 1.0f);

    // loadMesh hands out the mesh that the drawing itself uses, so changing it through this
    // reference affects the next call of birds().
    Mesh& mesh = state.loadMesh(Chaffinch::kMeshFile, Chaffinch::kMeshScale);
    mesh.joints.pop_back();
    // The pose loses its last entry along with the joints, so that both lists keep the same length
    // and only the joint count is wrong.
    mesh.pose.pop_back();
    EXPECT_EQ(birds(), 0) << "a bird mesh without exactly three joints draws no bird";
    // The nest has a mesh of its own, so spoiling the bird's mesh must not stop it from being
    // drawn.
    EXPECT_GT(nests(), 0);
}

} // namespace
} // namespace Process
