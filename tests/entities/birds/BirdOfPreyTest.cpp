// The eagle and the owl through the real step: they cruise and turn at their range's edges, sit on a
// broad high branch, dive on the nearest prey, carry it to a perch and eat it there, paying the capture
// and then the prey's price; an eagle takes an owl with its prey and all. A bird whose perch or prey
// goes carries on, and both birds read back the same from a save in every action.
#include <gtest/gtest.h>

#include "base/ProcessReset.h"
#include "entities/FishLakeTestWorld.h"
#include "entities/birds/Eagle.h"
#include "entities/birds/Owl.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/mammals/Vole.h"
#include "entities/trees/TreeSaving.h"
#include "model/Achievement.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"

#include <rapidjson/document.h>

#include <functional>

namespace Process {
namespace {

using T = EntityType;
using testing::MammalTestWorld;
using Action = BirdOfPrey::Action;

// The perch branch: level at this height, 400 wide.
constexpr float kPerchY = -900.0f;

struct BirdWorld : MammalTestWorld {
    BirdWorld() {
        for (T type : {T::Eagle, T::Owl, T::Hare, T::Vole}) {
            infoOf(type).dynamicInfo.habitatEdgeWest = -3000.0f;
            infoOf(type).dynamicInfo.habitatEdgeEast = 3000.0f;
            infoOf(type).dynamicInfo.unlockedCount = 1;
        }
    }

    // A birch at x with one broad, lit level branch high up, from x - 200 to x + 200: the only perch.
    Tree& perchTree(float x) {
        Tree& tree = leafyBranch(x, kPerchY, x - 200.0f, x + 200.0f, 0.03f);
        tree.treeBranches[1].isImmuneToBreaking = true;
        return tree;
    }

    template <class Bird> Bird& putBird(T type, vec2 at, float facing) {
        game().world.cameraCenter = at;
        EXPECT_TRUE(game().entityTypeRecord(type).spawn(game(), true, vec2(0.0f), 0.0f));
        Bird& bird = container(type).template last<Bird>();
        if (bird.directionX != facing) bird.mesh.mirrorX();
        bird.directionX = facing;
        bird.position = at;
        bird.pose(game());
        return bird;
    }
    Eagle& eagle(int i = 0) { return container(T::Eagle).at<Eagle>(i); }
    Owl& owl(int i = 0) { return container(T::Owl).at<Owl>(i); }
    Hare& hare(int i = 0) { return container(T::Hare).at<Hare>(i); }
    Vole& vole(int i = 0) { return container(T::Vole).at<Vole>(i); }

    Hare& putHare(float x) {
        game().world.cameraCenter = vec2(x, 0.0f);
        EXPECT_TRUE(Hare::Spawn(game(), true, vec2(0.0f), 0.0f));
        Hare& h = hare(count(T::Hare) - 1);
        h.setPosition(game(), vec2(x, 0.0f));
        return h;
    }
    Vole& putVole(float x) {
        game().world.cameraCenter = vec2(x, 0.0f);
        EXPECT_TRUE(Vole::Spawn(game(), true, vec2(0.0f), 0.0f));
        Vole& v = vole(count(T::Vole) - 1);
        v.position = ground().path.pointAtXWithDistance(x, v.groundOffset);
        return v;
    }
    int64_t balance() { return game().world.balancePoints; }
    int32_t price(T type) { return infoOf(type).currentCost(game().settings.evolutions); }

    // Steps until `done` (true at once when it already holds); false after `limit` steps.
    bool stepUntil(int limit, const std::function<bool()>& done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    void holdEraser() {
        const auto& tools = game().parameters.toolParameters();
        for (std::size_t i = 0; i < tools.size(); ++i)
            if (tools[i]->type == T::Eraser) game().world.selectedToolIndex = static_cast<int32_t>(i);
    }
};

std::string SaveWorld(MammalTestWorld& world) {
    world.game().world.targetT = world.game().world.t;
    rapidjson::Document document;
    return JsonToText(GameWorldToJSON(world.game().world, document.GetAllocator(), world.game()));
}

std::string LoadWorld(MammalTestWorld& world, const std::string& text) {
    rapidjson::Document document;
    const std::string parseError = ParseJsonText(text, document);
    if (!parseError.empty()) return parseError;
    return GameWorldFromJSON(world.game().world, document, world.game());
}

// The bird's own saved record, as text.
std::string BirdRecord(MammalTestWorld& world, const BirdOfPrey& bird) {
    rapidjson::Document document;
    return JsonToText(bird.JSONRepresentation(document.GetAllocator(), world.game()));
}

// ---------------------------------------------------------------------------------------------------
// Flight
// ---------------------------------------------------------------------------------------------------

TEST(BirdOfPreyFlightTest, CruisesAtItsHeightTurnsAtTheRangeEdgeAndSitsOnTheBroadHighBranch) {
    struct Case {
        T type;
        float cruise;
    };
    for (const Case c : {Case{T::Eagle, 1300.0f}, Case{T::Owl, 1000.0f}}) {
        SCOPED_TRACE(EntityTypeToString(c.type));
        BirdWorld world;
        world.infoOf(c.type).dynamicInfo.habitatEdgeEast = 600.0f;
        world.perchTree(-400.0f);
        BirdOfPrey& bird =
            c.type == T::Eagle
                ? static_cast<BirdOfPrey&>(world.putBird<Eagle>(c.type, vec2(0.0f, -500.0f), 1.0f))
                : world.putBird<Owl>(c.type, vec2(0.0f, -500.0f), 1.0f);
        const int index = world.count(c.type) - 1;
        auto self = [&]() -> BirdOfPrey& {
            return c.type == T::Eagle ? static_cast<BirdOfPrey&>(world.eagle(index)) : world.owl(index);
        };
        (void)bird;
        // It climbs towards its cruise height while it flies east, then turns at the edge.
        ASSERT_TRUE(world.stepUntil(2000, [&] { return self().directionX < 0.0f; }));
        EXPECT_GT(self().position.x, 590.0f) << "it turned past the edge";
        EXPECT_LT(self().position.y, -700.0f) << "on its way up to " << c.cruise;
        EXPECT_EQ(self().action, Action::FlyingToBranch);
        ASSERT_TRUE(world.stepUntil(3000, [&] { return self().action == Action::Sitting; }));
        const Tree& tree = world.tree(T::Birch, 0);
        EXPECT_EQ(self().targetTreeId, tree.treeId);
        EXPECT_EQ(self().targetBranchId, tree.treeBranches.idOfEntityAtIndex(1));
        const PerchPlace place = FindPerch(world.game(), self().perch());
        ASSERT_TRUE(place);
        EXPECT_LT(glm::length(self().position - PerchPoint(place, self().perch())), 15.0f) << "on the perch";
        EXPECT_NEAR(self().position.y, kPerchY, 15.0f);
        // Sitting, it stays.
        const vec2 sat = self().position;
        world.run(60);
        EXPECT_EQ(self().action, Action::Sitting);
        EXPECT_EQ(self().position, sat);

        // Its body sways with the branch: the eagle's where it alighted, the owl's on the branch's own
        // point, wherever the owl itself stands.
        self().position += vec2(6.0f, -4.0f);
        world.step();
        const vec2 sway = PerchSway(world.game(), place, self().perch(), self().position);
        const vec2 seat = c.type == T::Owl ? PerchPoint(place, self().perch()) : self().position;
        const Mesh& body = self().posedMesh();
        const vec2 root = body.pose[static_cast<std::size_t>(body.rootJointIndex())].position;
        EXPECT_NEAR(root.x, seat.x + sway.x, 0.5f);
        EXPECT_NEAR(root.y, seat.y + sway.y, 0.5f);
    }
}

TEST(BirdOfPreyFlightTest, WithoutABroadHighBranchItKeepsCruisingAndAPerchThatGoesSendsItFlying) {
    BirdWorld world;
    world.infoOf(T::Eagle).dynamicInfo.habitatEdgeEast = 300.0f;
    // A low branch and a narrow high one: neither will do.
    Tree& low = world.plant(T::Birch, vec2(-300.0f, 0.0f));
    MammalTestWorld::AddBranch(low, low.treeBranches, 0, {vec2(-500.0f, -200.0f), vec2(-100.0f, -200.0f)});
    Tree& narrow = world.plant(T::Birch, vec2(300.0f, 0.0f));
    MammalTestWorld::AddBranch(narrow, narrow.treeBranches, 0,
                               {vec2(300.0f, -900.0f), vec2(450.0f, -900.0f)});
    world.putBird<Eagle>(T::Eagle, vec2(0.0f, -1200.0f), 1.0f);
    ASSERT_TRUE(world.stepUntil(1000, [&] { return world.eagle().directionX < 0.0f; }));
    world.step();
    EXPECT_EQ(world.eagle().action, Action::Flying) << "no perch: it cruises on";
    EXPECT_EQ(world.eagle().targetTreeEntityType, T::None);

    // A perch appears; sitting there, the bird flies on once its tree is gone.
    world.perchTree(-1000.0f);
    ASSERT_TRUE(world.stepUntil(4000, [&] { return world.eagle().action == Action::Sitting; }));
    world.container(T::Birch).markEntityForDeletion<Tree>(world.tree(T::Birch, 2));
    world.step();
    world.step();
    EXPECT_EQ(world.eagle().action, Action::Flying);
}

// ---------------------------------------------------------------------------------------------------
// Hunting
// ---------------------------------------------------------------------------------------------------

TEST(BirdOfPreyHuntTest, AnEagleDivesOnTheNearestHareCarriesItToAPerchAndEatsIt) {
    BirdWorld world;
    world.perchTree(-600.0f);
    world.putVole(1800.0f);
    world.putHare(300.0f);
    world.putBird<Eagle>(T::Eagle, vec2(0.0f, -700.0f), -1.0f);
    world.run(2);
    const int64_t before = world.balance();
    const int32_t harePrice = world.price(T::Hare);
    ASSERT_TRUE(world.eagle().onClick(world.game(), world.eagle().position, false));
    EXPECT_EQ(world.eagle().action, Action::Diving);

    ASSERT_TRUE(world.stepUntil(600, [&] { return world.eagle().hasCapturedTarget; }));
    EXPECT_EQ(world.eagle().diveTargetEntityType, T::Hare) << "the hare is nearer than the vole";
    EXPECT_EQ(world.hare().state, Hare::State::Captured);
    EXPECT_EQ(world.hare().captorEntityType, T::Eagle);
    EXPECT_EQ(world.balance(), before + 200);
    EXPECT_EQ(world.game().world.statistics[StatisticType::AnimalsCapturedByEagle], 1);

    // Carried: the hare hangs under the talons.
    world.run(30);
    const vec2 talons = world.eagle().grip();
    EXPECT_NEAR((world.hare().boundsMin.x + world.hare().boundsMax.x) * 0.5f, talons.x, 1.0f);
    EXPECT_LT(world.hare().position.y, -40.0f) << "off the ground";

    ASSERT_TRUE(world.stepUntil(3000, [&] { return world.eagle().action == Action::Sitting; }))
        << static_cast<int>(world.eagle().action) << " at " << world.eagle().position.x << ", "
        << world.eagle().position.y << " aiming at " << world.eagle().targetPosition.x << ", "
        << world.eagle().targetPosition.y << " tree " << world.eagle().targetTreeId << " branch "
        << world.eagle().targetBranchId << " offset " << world.eagle().targetBranchOffset;
    world.step();
    EXPECT_EQ(world.count(T::Hare), 0);
    EXPECT_EQ(world.balance(), before + 200 + harePrice);
    EXPECT_EQ(world.eagle().diveTargetEntityType, T::None);
    EXPECT_FALSE(world.eagle().hasCapturedTarget);
}

TEST(BirdOfPreyHuntTest, AnOwlDivesOnAVoleCarriesItToAPerchAndEatsIt) {
    BirdWorld world;
    world.perchTree(500.0f);
    world.putVole(-250.0f);
    world.putBird<Owl>(T::Owl, vec2(0.0f, -600.0f), 1.0f);
    world.run(2);
    const int64_t before = world.balance();
    const int32_t volePrice = world.price(T::Vole);
    ASSERT_TRUE(world.owl().onClick(world.game(), world.owl().position, false));
    ASSERT_TRUE(world.stepUntil(600, [&] { return world.owl().hasCapturedTarget; }));
    EXPECT_EQ(world.vole().state, Vole::State::Captured);
    EXPECT_EQ(world.balance(), before + 100);
    ASSERT_TRUE(world.stepUntil(3000, [&] { return world.owl().action == Action::Sitting; }));
    world.step();
    EXPECT_EQ(world.count(T::Vole), 0);
    EXPECT_EQ(world.balance(), before + 100 + volePrice);
}

TEST(BirdOfPreyHuntTest, AnEagleCapturesAnOwlCarryingAVoleAndTheOwlHangsFacingItsWay) {
    BirdWorld world;
    world.perchTree(-1500.0f);
    world.putVole(200.0f);
    world.putBird<Owl>(T::Owl, vec2(100.0f, -500.0f), 1.0f);
    world.run(2);
    ASSERT_TRUE(world.owl().onClick(world.game(), world.owl().position, false));
    ASSERT_TRUE(world.stepUntil(600, [&] { return world.owl().hasCapturedTarget; }));

    world.putBird<Eagle>(T::Eagle, world.owl().position + vec2(250.0f, -250.0f), 1.0f);
    ASSERT_TRUE(world.eagle().onClick(world.game(), world.eagle().position, false));
    ASSERT_TRUE(world.stepUntil(600, [&] { return world.eagle().hasCapturedTarget; }));
    EXPECT_EQ(world.eagle().diveTargetEntityType, T::Owl);
    EXPECT_TRUE(world.game().world.hasAchievement(ACH_EAGLE_CAPTURE_OWL_WITH_PREY));
    EXPECT_EQ(world.owl().action, Action::Captured);
    EXPECT_FALSE(world.owl().canBeHunted(world.game()));
    EXPECT_TRUE(world.owl().hasCapturedTarget) << "it keeps its vole";

    world.run(20);
    // The owl hangs facing the eagle's way: its face on the side the eagle flies to.
    const Mesh& mesh = world.owl().posedMesh();
    const bool faceEast = mesh.pose[5].position.x > mesh.pose[11].position.x;
    EXPECT_EQ(faceEast, world.eagle().directionX > 0.0f);
    EXPECT_EQ(world.owl().directionX, world.eagle().directionX);
    // The vole still hangs from the owl's talons.
    EXPECT_NEAR((world.vole().boundsMin.x + world.vole().boundsMax.x) * 0.5f, world.owl().grip().x, 1.0f);

    // A click without the eraser goes through the captured owl; with it the owl is reached.
    EXPECT_FALSE(world.owl().onClick(world.game(), world.owl().position, true));

    // The eagle eats the owl at its perch; the vole, its captor gone, falls free.
    const int64_t before = world.balance();
    const int32_t owlPrice = world.price(T::Owl);
    ASSERT_TRUE(world.stepUntil(4000, [&] { return world.eagle().action == Action::Sitting; }));
    world.run(3);
    EXPECT_EQ(world.count(T::Owl), 0);
    EXPECT_EQ(world.balance(), before + owlPrice);
    ASSERT_EQ(world.count(T::Vole), 1);
    EXPECT_NE(world.vole().state, Vole::State::Captured);
}

TEST(BirdOfPreyHuntTest, AClickOnACarryingBirdDropsItsPreyAndASecondOneStartsADive) {
    BirdWorld world;
    world.putHare(150.0f);
    world.putBird<Eagle>(T::Eagle, vec2(0.0f, -500.0f), 1.0f);
    world.run(2);
    world.eagle().onClick(world.game(), world.eagle().position, false);
    ASSERT_TRUE(world.stepUntil(600, [&] { return world.eagle().hasCapturedTarget; }));
    world.run(20);
    const float heldY = world.hare().position.y;
    ASSERT_TRUE(world.eagle().onClick(world.game(), world.eagle().position, false));
    EXPECT_FALSE(world.eagle().hasCapturedTarget);
    EXPECT_NE(world.eagle().action, Action::Diving);
    EXPECT_NE(world.hare().state, Hare::State::Captured);
    world.run(5);
    EXPECT_GT(world.hare().position.y, heldY) << "it falls from where it hung";
    ASSERT_TRUE(world.eagle().onClick(world.game(), world.eagle().position, false));
    EXPECT_EQ(world.eagle().action, Action::Diving);
}

// A carried walker faces the way its captor flies: when the bird turns for its perch, a deer or a
// marten in its talons turns its mesh and its steps with it, so once let go it walks on the way it was
// turned, not the way it was taken.
TEST(BirdOfPreyHuntTest, ACarriedDeerOrMartenTurnsWithItsCaptorAndWalksThatWayOnceLetGo) {
    const struct {
        T bird;
        T prey;
    } cases[] = {{T::Eagle, T::Deer}, {T::Eagle, T::Marten}, {T::Owl, T::Marten}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EntityTypeToString(c.bird)) + " with a " + EntityTypeToString(c.prey));
        BirdWorld world;
        world.infoOf(T::Marten).dynamicInfo.habitatEdgeWest = -3000.0f;
        world.infoOf(T::Marten).dynamicInfo.habitatEdgeEast = 3000.0f;
        // The perch lies far west: a bird that seized its prey flying east turns back for it.
        world.perchTree(-2500.0f);
        Entity& prey = c.prey == T::Deer ? static_cast<Entity&>(world.put<Deer>(T::Deer, 250.0f, 1.0f))
                                         : static_cast<Entity&>(world.put<Marten>(T::Marten, 250.0f, 1.0f));
        const uint64_t preyId = world.idOf(c.prey);
        BirdOfPrey& bird =
            c.bird == T::Eagle
                ? static_cast<BirdOfPrey&>(world.putBird<Eagle>(T::Eagle, vec2(0.0f, -500.0f), 1.0f))
                : static_cast<BirdOfPrey&>(world.putBird<Owl>(T::Owl, vec2(0.0f, -400.0f), 1.0f));
        world.run(2);
        ASSERT_TRUE(bird.onClick(world.game(), bird.position, false));
        ASSERT_TRUE(world.stepUntil(900, [&] { return bird.hasCapturedTarget; }));
        ASSERT_EQ(bird.diveTargetEntityType, c.prey);
        ASSERT_TRUE(world.stepUntil(300, [&] { return bird.directionX < 0.0f; })) << "it turns for its perch";
        world.run(10);
        Entity* held = FindLiving(world.game(), c.prey, preyId);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->directionX, -1.0f);

        // Let go over open ground: it falls, lands and walks west. (A bird carrying a deer is clicked
        // above its talons.)
        ASSERT_TRUE(bird.onClick(world.game(), bird.position - vec2(0.0f, 50.0f), false));
        world.run(240);
        held = FindLiving(world.game(), c.prey, preyId);
        ASSERT_NE(held, nullptr);
        const float landedX = held->position.x;
        world.run(120);
        held = FindLiving(world.game(), c.prey, preyId);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->directionX, -1.0f);
        EXPECT_LT(held->position.x, landedX - 10.0f) << "it walks on the way it was turned";
    }
}

// A bird that carries its prey while no branch anywhere will do for a perch flies on with it; it
// takes no other prey by itself meanwhile (a dive would leave the one it holds hanging in the air, or
// seize the same one again and be paid twice).
TEST(BirdOfPreyHuntTest, ABirdCarryingItsPreyWithNowhereToPerchTakesNoOtherByItself) {
    BirdWorld world; // no tree at all
    world.putHare(150.0f);
    world.putHare(-1500.0f);
    world.putBird<Eagle>(T::Eagle, vec2(0.0f, -500.0f), 1.0f);
    world.run(2);
    ASSERT_TRUE(world.eagle().onClick(world.game(), world.eagle().position, false));
    ASSERT_TRUE(world.stepUntil(600, [&] { return world.eagle().hasCapturedTarget; }));
    const uint64_t held = world.eagle().diveTargetEntityId;
    DynamicEntityInfo& allowance = world.infoOf(T::Eagle).dynamicInfo;
    allowance.autoAbilitiesPerYear = 4;
    allowance.autoAbilitiesTriggeredThisYear = 0;
    const int64_t before = world.balance();
    world.run(600);
    EXPECT_LT(world.eagle().position.y, -300.0f) << "high enough to hunt";
    EXPECT_TRUE(world.eagle().isCarrying());
    EXPECT_EQ(world.eagle().diveTargetEntityId, held);
    EXPECT_EQ(allowance.autoAbilitiesTriggeredThisYear, 0);
    EXPECT_EQ(world.game().world.statistics[StatisticType::AnimalsCapturedByEagle], 1);
    EXPECT_EQ(world.balance(), before);
    EXPECT_EQ(world.hare(0).state, Hare::State::Captured);
    EXPECT_NE(world.hare(1).state, Hare::State::Captured);
}

TEST(BirdOfPreyHuntTest, APreyThatGoesIsDroppedAndAFallenPerchLetsTheCarriedPreyGo) {
    BirdWorld world;
    Tree& perch = world.perchTree(-2500.0f);
    (void)perch;
    world.putHare(150.0f);
    world.putBird<Eagle>(T::Eagle, vec2(0.0f, -500.0f), 1.0f);
    world.run(2);
    // The target is erased during the dive: the eagle gives up; the prey stays named, held by nobody.
    world.eagle().onClick(world.game(), world.eagle().position, false);
    world.run(3);
    ASSERT_EQ(world.eagle().diveTargetEntityType, T::Hare);
    world.container(T::Hare).markEntityForDeletion<Hare>(world.hare());
    world.run(2);
    EXPECT_EQ(world.eagle().action, Action::Flying);
    EXPECT_EQ(world.eagle().diveTargetEntityType, T::Hare);
    EXPECT_FALSE(world.eagle().hasCapturedTarget);
    EXPECT_FALSE(world.eagle().isCarrying());

    // Carrying to a perch whose tree goes: the prey is let go and the eagle flies on.
    world.putHare(world.eagle().position.x + 100.0f);
    world.run(2);
    world.eagle().onClick(world.game(), world.eagle().position, false);
    ASSERT_TRUE(world.stepUntil(600, [&] { return world.eagle().hasCapturedTarget; }));
    world.run(5);
    world.container(T::Birch).markEntityForDeletion<Tree>(world.tree(T::Birch, 0));
    world.run(2);
    EXPECT_EQ(world.eagle().action, Action::Flying);
    EXPECT_FALSE(world.eagle().hasCapturedTarget);
    EXPECT_NE(world.hare().state, Hare::State::Captured);
}

TEST(BirdOfPreyHuntTest, AnOwlWithNoPreyOfItsKindsEndsItsDiveAndTheEagleFindsTheOwl) {
    BirdWorld world;
    world.putBird<Owl>(T::Owl, vec2(0.0f, -500.0f), 1.0f);
    world.putBird<Eagle>(T::Eagle, vec2(50.0f, -500.0f), 1.0f);
    world.run(1);
    // The owl's only animals are an eagle (no prey of it) and nothing else: its dive ends at once.
    world.owl().onClick(world.game(), world.owl().position, false);
    world.run(2);
    EXPECT_EQ(world.owl().action, Action::Flying);
    EXPECT_EQ(world.owl().diveTargetEntityType, T::None);
    // The eagle finds the owl.
    const PreyRef found =
        NearestPrey(world.game(), Eagle::Rules().prey, world.eagle().position, 200.0f, &world.eagle());
    EXPECT_EQ(found.type, T::Owl);
    EXPECT_EQ(found.id, world.container(T::Owl).idOfEntityAtIndex(0));
}

TEST(BirdOfPreyHuntTest, AnEagleTakesOnlyFishNearTheSurfaceAndGivesUpOnOneThatDivesDeep) {
    testing::FishLakeTestWorld lake;
    TreeGameState& state = lake.state();
    state.entityInfo(T::Eagle)->dynamicInfo.habitatEdgeWest = -2000.0f;
    state.entityInfo(T::Eagle)->dynamicInfo.habitatEdgeEast = 2000.0f;
    // The pike is nearer, but 250 under the surface.
    lake.pikeAt(vec2(0.0f, 250.0f));
    lake.sticklebackAt(vec2(550.0f, 100.0f));
    state.world.cameraCenter = vec2(0.0f, -600.0f);
    ASSERT_TRUE(Eagle::Spawn(state, true, vec2(0.0f), 0.0f));
    Eagle& eagle = lake.container(T::Eagle).last<Eagle>();
    eagle.position = vec2(0.0f, -600.0f);
    lake.run(1);
    eagle.onClick(state, eagle.position, false);
    lake.run(2);
    ASSERT_EQ(eagle.diveTargetEntityType, T::Stickleback);

    // The stickleback swims down out of reach: the dive ends, the fish named but not held.
    Stickleback& fish = lake.at<Stickleback>(T::Stickleback);
    fish.position.y = 400.0f;
    fish.fitBounds(Stickleback::Model());
    lake.step();
    EXPECT_EQ(eagle.action, Action::Flying);
    EXPECT_EQ(eagle.diveTargetEntityType, T::Stickleback);
    EXPECT_FALSE(eagle.isCarrying());
    // Over the lake and holding nothing, it keeps above the water's surface.
    for (int i = 0; i < 120; ++i) {
        lake.step();
        ASSERT_LE(eagle.position.y, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------------
// Meshes and records
// ---------------------------------------------------------------------------------------------------

TEST(BirdOfPreyMeshTest, TheMeshesHaveTheJointsTheBirdsReadAndAShortOneIsRefused) {
    BirdWorld world;
    for (const BirdOfPreyRules* rules : {&Eagle::Rules(), &Owl::Rules()}) {
        SCOPED_TRACE(rules->meshFile);
        const Mesh& mesh = world.game().loadMesh(rules->meshFile, 1.0f);
        EXPECT_EQ(CheckBirdMesh(mesh, rules->meshNeeds), "");
        EXPECT_GT(static_cast<int32_t>(mesh.joints.size()), rules->gripJoint);
        EXPECT_EQ(mesh.joints[static_cast<std::size_t>(rules->gripJoint)].name, "Foot");
        Mesh shortMesh = mesh;
        shortMesh.joints.resize(5);
        shortMesh.pose.resize(5);
        EXPECT_NE(CheckBirdMesh(shortMesh, rules->meshNeeds), "");
    }
    EXPECT_EQ(world.game().loadMesh(Owl::kMeshFile, 1.0f).joints[5].name, "Face");
    EXPECT_EQ(world.game().loadMesh(Owl::kMeshFile, 1.0f).joints[11].name, "Tail");
    EXPECT_GE(world.game().loadMesh(Eagle::kMeshFile, 1.0f).triangles.size(), 92u);

    // A bird whose mesh is short is neither posed nor drawn, and holds prey at its own position.
    Eagle& eagle = world.putBird<Eagle>(T::Eagle, vec2(0.0f, -500.0f), 1.0f);
    eagle.mesh.joints.resize(3);
    eagle.mesh.pose.resize(3);
    EXPECT_FALSE(eagle.meshUsable());
    EXPECT_EQ(eagle.grip(), eagle.position);
    world.run(5);
    eagle.render(world.game(), nullptr);
}

TEST(BirdOfPreySavingTest, BothBirdsReadBackTheSameInEveryActionCarryingIncluded) {
    BirdWorld first;
    first.perchTree(-800.0f);
    first.putVole(200.0f);
    first.putHare(-1600.0f);
    first.putBird<Owl>(T::Owl, vec2(100.0f, -500.0f), 1.0f);       // will carry a vole
    first.putBird<Eagle>(T::Eagle, vec2(-1500.0f, -600.0f), 1.0f); // will carry a hare
    first.putBird<Eagle>(T::Eagle, vec2(0.0f, -1300.0f), -1.0f);   // flies
    first.run(2);
    first.owl().onClick(first.game(), first.owl().position, false);
    first.eagle(0).onClick(first.game(), first.eagle(0).position, false);
    ASSERT_TRUE(first.stepUntil(
        600, [&] { return first.owl().hasCapturedTarget && first.eagle(0).hasCapturedTarget; }));

    std::vector<Action> seen;
    for (int round = 0; round < 40; ++round) {
        for (BirdOfPrey* bird :
             {static_cast<BirdOfPrey*>(&first.owl()), static_cast<BirdOfPrey*>(&first.eagle(0)),
              static_cast<BirdOfPrey*>(&first.eagle(1))})
            if (std::find(seen.begin(), seen.end(), bird->action) == seen.end()) seen.push_back(bird->action);
        const std::string saved = SaveWorld(first);
        BirdWorld second;
        ASSERT_EQ(LoadWorld(second, saved), "");
        ASSERT_EQ(second.count(T::Eagle), 2);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(BirdRecord(second, second.eagle(i)), BirdRecord(first, first.eagle(i)))
                << "round " << round;
        ASSERT_EQ(BirdRecord(second, second.owl()), BirdRecord(first, first.owl())) << "round " << round;
        EXPECT_EQ(second.eagle(0).posedMesh(), first.eagle(0).posedMesh());
        EXPECT_EQ(second.owl().hasCapturedTarget, first.owl().hasCapturedTarget);
        first.run(30);
        second.run(30);
        EXPECT_EQ(second.eagle(0).position, first.eagle(0).position) << "round " << round;
        EXPECT_EQ(second.owl().position, first.owl().position) << "round " << round;
        if (seen.size() >= 3 && first.owl().action == Action::Sitting) break;
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), Action::FlyingToBranch), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), Action::Flying), seen.end());

    // Sitting and diving read back too, and an eagle record naming "Captured" reads as "None".
    EXPECT_EQ(EagleActionFromString("Captured"), Action::None);
    EXPECT_STREQ(EagleActionToString(Action::Captured), "Unknown");
    EXPECT_EQ(OwlActionFromString("Captured"), Action::Captured);
}

// A step only notes what the pose is made of; the mesh is posed when read. Read after every step or only
// when the step needs the talons and at the save, through a dive, the carry to the perch and the sitting
// there, the world comes out the same. (The two runs go one after the other from the process's starting
// values: the trees' update turns are process-wide.)
TEST(BirdOfPreySavingTest, ItsMeshIsPosedAsItsLastStepLeftItWheneverItIsRead) {
    const auto run = [](bool readEveryStep, std::vector<Action>& seen) {
        ResetProcessWideValues();
        BirdWorld world;
        world.perchTree(-600.0f);
        world.putHare(300.0f);
        world.putBird<Eagle>(T::Eagle, vec2(0.0f, -700.0f), -1.0f);
        world.run(2);
        EXPECT_TRUE(world.eagle().onClick(world.game(), world.eagle().position, false));
        int sitting = 0;
        for (int i = 0; i < 3000 && sitting < 30; ++i) {
            world.step();
            const Action action = world.eagle().action;
            if (std::find(seen.begin(), seen.end(), action) == seen.end()) seen.push_back(action);
            sitting += action == Action::Sitting ? 1 : 0;
            if (readEveryStep) world.eagle().posedMesh();
        }
        return SaveWorld(world);
    };
    std::vector<Action> seen;
    std::vector<Action> seenToo;
    const std::string everyStep = run(true, seen);
    const std::string onlyWhenNeeded = run(false, seenToo);
    for (const Action action : {Action::Diving, Action::FlyingToBranch, Action::Sitting})
        EXPECT_NE(std::find(seen.begin(), seen.end(), action), seen.end()) << static_cast<int>(action);
    EXPECT_EQ(onlyWhenNeeded, everyStep);
}

TEST(BirdOfPreySavingTest, ALoadedBirdWithAGonePerchOrPreyOrAShortMeshRecovers) {
    BirdWorld first;
    first.putBird<Eagle>(T::Eagle, vec2(0.0f, -800.0f), 1.0f);
    first.putBird<Owl>(T::Owl, vec2(300.0f, -800.0f), 1.0f);
    first.run(2);
    Eagle& eagle = first.eagle();
    eagle.action = Action::Sitting;
    eagle.previousAction = Action::Sitting;
    eagle.targetTreeEntityType = T::Birch;
    eagle.targetTreeId = 77;
    eagle.targetBranchId = 3;
    eagle.hasCapturedTarget = true;
    eagle.diveTargetEntityType = T::Hare;
    eagle.diveTargetEntityId = 12;
    Owl& owl = first.owl();
    owl.action = Action::Captured;
    owl.captorEntityType = T::Eagle;
    owl.captorEntityId = 99;
    const std::string saved = SaveWorld(first);
    BirdWorld second;
    ASSERT_EQ(LoadWorld(second, saved), "");
    EXPECT_EQ(second.eagle().diveTargetEntityType, T::None) << "no such hare";
    EXPECT_FALSE(second.eagle().hasCapturedTarget);
    EXPECT_EQ(second.owl().action, Action::Flying) << "no such captor";
    second.run(3);
    EXPECT_EQ(second.eagle().action, Action::Flying) << "no such tree";

    // A saved mesh cut to three joints is dressed afresh.
    BirdWorld third;
    Mesh cut = first.owl().mesh;
    cut.joints.resize(3);
    cut.pose.resize(3);
    first.owl().mesh = cut;
    first.owl().action = Action::Flying;
    first.owl().captorEntityType = T::None;
    first.owl().captorEntityId = 0;
    ASSERT_EQ(LoadWorld(third, SaveWorld(first)), "");
    EXPECT_TRUE(third.owl().meshUsable()) << "dressed afresh from the kind's file";
    third.run(3);

    // So is one saved from an older file whose joints stood in other places (the owl's face and tail
    // were 11 and 5): read as it is, it would face backwards. It keeps its facing.
    BirdWorld fourth;
    Mesh older = fourth.game().loadMesh(Owl::kMeshFile, 1.0f);
    older.scaleUniform(0.2f);
    std::swap(older.joints[5].name, older.joints[11].name);
    older.pose = older.joints;
    first.owl().mesh = older;
    first.owl().directionX = 1.0f;
    ASSERT_EQ(LoadWorld(fourth, SaveWorld(first)), "");
    EXPECT_EQ(fourth.owl().mesh.joints[5].name, "Face");
    const Mesh& redressed = fourth.owl().posedMesh();
    EXPECT_GT(redressed.joints[5].position.x, redressed.joints[11].position.x) << "it faces east, as saved";
}

} // namespace
} // namespace Process
