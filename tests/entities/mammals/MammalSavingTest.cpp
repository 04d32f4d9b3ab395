// The deer family and their droppings through a save: a world with walking, browsing, falling and
// carried deer, a moose, a reindeer and droppings on the ground and in the air reads back to the same
// world and goes on the same; a saved captor that no longer lives, or that cannot carry a deer, lets
// go of it.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/interface/HoveringText.h"
#include "entities/trees/TreeSaving.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

namespace Process {
namespace {

using testing::FirstDifference;
using testing::MammalTestWorld;
using T = EntityType;

std::string Save(MammalTestWorld& world) {
    world.game().world.maxGeneratedWaterEdge = 3000.0f;
    world.game().world.minGeneratedWaterEdge = -3000.0f;
    // The clock's target is set by a level's start, not read from the save.
    world.game().world.targetT = world.game().world.t;
    rapidjson::Document document;
    return JsonToText(GameWorldToJSON(world.game().world, document.GetAllocator(), world.game()));
}

std::string Load(MammalTestWorld& world, const std::string& text) {
    rapidjson::Document document;
    const std::string parseError = ParseJsonText(text, document);
    if (!parseError.empty()) return parseError;
    return GameWorldFromJSON(world.game().world, document, world.game());
}

// A small herd busy with everything a deer does but browse (a loaded tree measures its light afresh, so
// a world with trees goes on alike only nearly).
void FillWorld(MammalTestWorld& world) {
    TreeGameState& state = world.game();
    world.put<Deer>(T::Deer, 0.0f, 1.0f);     // walks
    world.put<Deer>(T::Deer, -800.0f, -1.0f); // falls
    world.put<Deer>(T::Deer, 2000.0f, 1.0f);  // carried
    world.put<Moose>(T::Moose, -2000.0f, -1.0f);
    world.put<Reindeer>(T::Reindeer, 2500.0f, 1.0f);
    world.deerInfo().dynamicInfo.autoAbilitiesPerYear = 3;
    world.run(200);
    world.deer(1).setPosition(state, vec2(-800.0f, -900.0f));
    const uint64_t owl = world.addCaptor(T::Owl, vec2(2000.0f, -600.0f));
    world.deer(2).setHunter(state, T::Owl, owl);
    world.deer(2).position = vec2(2000.0f, -500.0f);
    world.deer(0).eatenSeedTreeEntityType = T::Oak;
    world.deer(0).poop(state, nullptr);
    world.run(10);
}

TEST(MammalSavingTest, AWorldOfWalkingFallingAndCarriedDeerReadsBackTheSameAndGoesOnTheSame) {
    MammalTestWorld first;
    first.bindCaptors();
    FillWorld(first);
    ASSERT_TRUE(first.deer(1).isFalling);
    ASSERT_EQ(first.deer(2).captorEntityType, T::Owl);
    ASSERT_GT(first.count(T::PooBall), 0);
    const std::string saved = Save(first);

    MammalTestWorld second;
    second.bindCaptors();
    ASSERT_EQ(Load(second, saved), "");
    EXPECT_EQ(FirstDifference(Save(second), saved), "");
    // The view and the floating point texts (timed by the interface's clock) are the player's, not
    // the world's: both look alike from here on, without texts.
    for (MammalTestWorld* world : {&first, &second}) {
        world->lookAt(vec2(0.0f, -200.0f), 1.0f);
        world->container(T::HoveringText).clear<HoveringText>();
    }
    ASSERT_EQ(second.count(T::Deer), 3);
    EXPECT_EQ(second.deer(2).captorEntityType, T::Owl) << "its captor lives";
    EXPECT_EQ(second.deer(0).mesh, first.deer(0).mesh);

    // Both go on alike: the walker browses, the falling one lands, the carried one hangs on.
    first.run(240);
    second.run(240);
    EXPECT_EQ(FirstDifference(Save(second), Save(first)), "");
    EXPECT_FALSE(second.deer(1).isFalling);
}

TEST(MammalSavingTest, ASavedCaptorThatIsGoneOrCannotCarryADeerLetsItFall) {
    MammalTestWorld first;
    first.bindCaptors();
    first.put<Deer>(T::Deer, 0.0f, 1.0f);
    first.put<Deer>(T::Deer, 500.0f, 1.0f);
    first.put<Deer>(T::Deer, 1000.0f, 1.0f);
    const uint64_t owl = first.addCaptor(T::Owl, vec2(0.0f, -500.0f));
    TreeGameState& state = first.game();
    first.deer(0).setHunter(state, T::Owl, owl);
    first.deer(1).setHunter(state, T::Owl, owl + 7); // an owl that never was
    first.deer(2).setHunter(state, T::Stone, 1);     // not a kind that carries
    std::string saved = Save(first);
    // A damaged file may name a kind the reader does not know.
    const std::string stone = "\"captorEntityType\":\"Stone\"";
    ASSERT_NE(saved.find(stone), std::string::npos);

    for (const char* kind : {"\"Stone\"", "\"NoSuchKind\""}) {
        SCOPED_TRACE(kind);
        std::string text = saved;
        text.replace(text.find(stone), stone.size(), std::string("\"captorEntityType\":") + kind);
        MammalTestWorld second;
        second.bindCaptors();
        ASSERT_EQ(Load(second, text), "");
        EXPECT_EQ(second.deer(0).captorEntityType, T::Owl);
        EXPECT_FALSE(second.deer(0).isFalling);
        for (int i : {1, 2}) {
            EXPECT_EQ(second.deer(i).captorEntityType, T::None) << i;
            EXPECT_EQ(second.deer(i).captorEntityId, 0u) << i;
            EXPECT_TRUE(second.deer(i).isFalling) << i;
        }
        second.run(120);
        EXPECT_FALSE(second.deer(1).isFalling);
    }
}

TEST(MammalSavingTest, AFoxInMidPounceAndACurledHedgehogReadBackTheSameAndGoOnTheSame) {
    MammalTestWorld first;
    TreeGameState& state = first.game();
    for (EntityInfo* info : {&state.parameters.animals.fox.info, &state.parameters.animals.hedgehog.info}) {
        info->dynamicInfo.habitatEdgeWest = -3000.0f;
        info->dynamicInfo.habitatEdgeEast = 3000.0f;
    }
    state.parameters.animals.fox.info.dynamicInfo.autoAbilitiesPerYear = 4;
    Fox& hunter = first.put<Fox>(T::Fox, 0.0f, 1.0f);
    first.put<Hedgehog>(T::Hedgehog, 600.0f, -1.0f);
    first.run(30);
    Fox& fox = first.container(T::Fox).at<Fox>(0);
    Hedgehog& hedgehog = first.container(T::Hedgehog).at<Hedgehog>(0);
    (void)hunter;
    ASSERT_TRUE(hedgehog.onClick(state, (hedgehog.boundsMin + hedgehog.boundsMax) * 0.5f, false));
    ASSERT_TRUE(fox.onClick(state, fox.position - vec2(0.0f, 5.0f), false));
    // Into the jump, past the moment it is put down.
    for (int i = 0; i < 400 && !(fox.animator.action() == FoxAction::Jumping && fox.animator._jumpHasLanded); ++i)
        first.step();
    ASSERT_EQ(fox.animator.action(), FoxAction::Jumping);
    fox.hunt.hasBeenBlockedByPrey = true; // every hunting member differs from its default
    fox.hunt.hasAte = true;
    ASSERT_NE(hedgehog.animator.action(), HedgehogAction::MoveForwards);
    const std::string saved = Save(first);

    MammalTestWorld second;
    ASSERT_EQ(Load(second, saved), "");
    EXPECT_EQ(FirstDifference(Save(second), saved), "");
    Fox& loaded = second.container(T::Fox).at<Fox>(0);
    EXPECT_TRUE(loaded.animator._jumpHasLanded);
    EXPECT_EQ(loaded.animator.action(), FoxAction::Jumping);
    EXPECT_EQ(loaded.mesh, fox.mesh);
    EXPECT_EQ(second.container(T::Hedgehog).at<Hedgehog>(0).animator.action(), hedgehog.animator.action());

    for (MammalTestWorld* world : {&first, &second}) {
        world->lookAt(vec2(0.0f, -200.0f), 1.0f);
        world->container(T::HoveringText).clear<HoveringText>();
    }
    first.run(120);
    second.run(120);
    EXPECT_EQ(FirstDifference(Save(second), Save(first)), "");
}

TEST(MammalSavingTest, WolvesInMidLungeAndAChewingLynxReadBackTheSameAndGoOnTheSame) {
    MammalTestWorld first;
    TreeGameState& state = first.game();
    for (const T type : {T::Wolf, T::Lynx}) {
        first.infoOf(type).dynamicInfo.habitatEdgeWest = -3000.0f;
        first.infoOf(type).dynamicInfo.habitatEdgeEast = 3000.0f;
    }
    first.put<Wolf>(T::Wolf, -600.0f, 1.0f);
    first.put<Wolf>(T::Wolf, -400.0f, 1.0f);
    first.put<Wolf>(T::Wolf, 1500.0f, -1.0f); // far from the others, following the first's howl
    first.put<Lynx>(T::Lynx, 800.0f, -1.0f);
    first.run(20);
    Wolf& howler = first.container(T::Wolf).at<Wolf>(0);
    howler.animator.setAction(WolfAction::Howl, state);
    first.run(30);
    ASSERT_NE(first.container(T::Wolf).at<Wolf>(2).targetHowlingWolf, 0u);
    // The lynx leaps at nothing and lands chewing; late in its leap the pack lunges out of the howl.
    Lynx& lynx = first.container(T::Lynx).at<Lynx>(0);
    lynx.pounce();
    for (int i = 0; i < 200 && !(lynx.animator.action() == LynxAction::Jumping && lynx.animator._actionT > 0.3f);
         ++i)
        first.step();
    howler.startAttack(state);
    for (int i = 0; i < 200 && lynx.animator.action() != LynxAction::Chewing; ++i)
        first.step();
    first.step(); // into the meal: the standing pose is kept
    ASSERT_EQ(lynx.animator.action(), LynxAction::Chewing);
    ASSERT_EQ(howler.animator.action(), WolfAction::Attack);
    ASSERT_EQ(first.container(T::Wolf).at<Wolf>(1).animator.action(), WolfAction::Attack);
    ASSERT_EQ(howler.animator.previousAction(), WolfAction::Howl);
    ASSERT_FALSE(lynx.animator._crouchAnimationStartPose.empty());
    howler.hunt.hasBeenBlockedByPrey = true; // every hunting member differs from its default
    howler.isAutoHunting = true;
    lynx.hunt.hasAte = true;
    const std::string saved = Save(first);

    MammalTestWorld second;
    ASSERT_EQ(Load(second, saved), "");
    EXPECT_EQ(FirstDifference(Save(second), saved), "");
    const Wolf& loaded = second.container(T::Wolf).at<Wolf>(0);
    EXPECT_EQ(loaded.animator.action(), WolfAction::Attack);
    EXPECT_EQ(loaded.animator.previousAction(), WolfAction::Howl);
    EXPECT_EQ(loaded.mesh, howler.mesh);
    EXPECT_EQ(loaded.animator._howlSoundI, -1);
    const Lynx& chewing = second.container(T::Lynx).at<Lynx>(0);
    EXPECT_EQ(chewing.animator.action(), LynxAction::Chewing);
    EXPECT_EQ(chewing.animator._crouchAnimationStartPose, lynx.animator._crouchAnimationStartPose);
    EXPECT_EQ(chewing.mesh, lynx.mesh);

    for (MammalTestWorld* world : {&first, &second}) {
        world->lookAt(vec2(0.0f, -200.0f), 1.0f);
        world->container(T::HoveringText).clear<HoveringText>();
    }
    first.run(150);
    second.run(150);
    EXPECT_EQ(FirstDifference(Save(second), Save(first)), "");
}

TEST(MammalSavingTest, ALynxWhoseKeptCrouchPoseDoesNotFitItsMeshStartsItsWalkerAfresh) {
    MammalTestWorld first;
    first.put<Lynx>(T::Lynx, 0.0f, 1.0f);
    Lynx& lynx = first.container(T::Lynx).at<Lynx>(0);
    lynx.animator._crouchAnimationStartPose = {Joint{"Root", vec2(0.0f), -1}, Joint{"Nose", vec2(1.0f), 7}};
    const std::string saved = Save(first);

    MammalTestWorld second;
    ASSERT_EQ(Load(second, saved), "");
    const Lynx& loaded = second.container(T::Lynx).at<Lynx>(0);
    EXPECT_TRUE(loaded.animator._crouchAnimationStartPose.empty()) << "a pose the mesh cannot use is dropped";
    EXPECT_TRUE(loaded.animator.error.empty());
    second.run(60); // and it walks on
    EXPECT_EQ(second.container(T::Lynx).at<Lynx>(0).animator.action(), LynxAction::MoveForwards);
}

} // namespace
} // namespace Process
