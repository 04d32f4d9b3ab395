/*
 * Checks the top-level game object: how it links its state, renderer and audio, how set-up
 * succeeds or fails, and how language and camera scale are worked out. Tests of plain members use
 * a bare TreeGame, which is not yet initialized; those that need parameters or whole frames use
 * the headless game, which arrives already set up.
 */
#include "TreeGame.h"

#include "HeadlessDriver.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "entities/mammals/Badger.h"
#include "entities/mammals/Vole.h"
#include "view/TreeGameRenderer.h"

#include <cfloat>

#include <gtest/gtest.h>

namespace Process {
namespace {

TEST(TreeGameTest, OwnsItsStateRendererAndAudioAndLinksThemUp) {
    TreeGame game;
    ASSERT_TRUE(game.state && game.renderer && game.audioManager);
    EXPECT_EQ(game.state->renderer, game.renderer.get());
    EXPECT_EQ(game.state->audio, game.audioManager.get());
    EXPECT_FALSE(game.initialized);
    EXPECT_TRUE(game.error.empty());
    EXPECT_EQ(game.pendingLanguage, -1);
}

// The digging loop plays while a vole digs its shaft or a badger its den on screen; the game tells the
// ambience how to ask each kind.
TEST(TreeGameTest, TheDiggingLoopAsksVolesAndBadgersWhetherTheyDig) {
    TreeGame game;
    // The audio manager holds one callable for each kind, looked up by entity type. The counts are
    // asserted first because `at` throws for a kind that was not registered.
    const auto& isDigging = game.audioManager->isDigging;
    ASSERT_EQ(isDigging.count(EntityType::Vole), 1u);
    ASSERT_EQ(isDigging.count(EntityType::Badger), 1u);
    Vole vole;
    vole.state = Vole::State::DiggingDown;
    EXPECT_TRUE(isDigging.at(EntityType::Vole)(vole));
    vole.state = Vole::State::Walking;
    EXPECT_FALSE(isDigging.at(EntityType::Vole)(vole));
    Badger badger;
    EXPECT_FALSE(isDigging.at(EntityType::Badger)(badger));
    badger.animator.digY = 120.0f;
    EXPECT_TRUE(isDigging.at(EntityType::Badger)(badger));
    // FLT_MAX in `digY` stands for no dig height, so the badger counts as digging at 120 and not
    // at FLT_MAX. A test against zero would get this wrong.
    badger.animator.digY = FLT_MAX;
    EXPECT_FALSE(isDigging.at(EntityType::Badger)(badger));
}

TEST(TreeGameTest, ASetUpFailureIsKeptAndStopsTheUpdate) {
    TreeGame game;
    // The error is planted before set-up, which then has to pass it on to the game and leave
    // `initialized` false.
    game.renderer->error = "no drawing surface";
    FrameContext frameContext;
    // Set-up takes a node by reference, and `back()` needs at least one node to refer to.
    frameContext.graph.nodes.emplace_back();
    game.setup(frameContext, frameContext.graph, frameContext.graph.nodes.back(), {});
    EXPECT_EQ(game.error, "no drawing surface");
    EXPECT_FALSE(game.initialized);

    // Both times are non-zero, so an update that ran in spite of the failure would show up in the
    // two clocks checked below.
    frameContext.deltaTime = 0.5f;
    frameContext.time = 3.0f;
    game.update(frameContext, frameContext.graph, frameContext.graph.nodes.back());
    EXPECT_EQ(game.state->world.targetT, 0.0f);
    EXPECT_EQ(game.state->time, 0.0f) << "the update did not even start";
}

TEST(TreeGameTest, SetUpReadsTheParametersAndAddsTheMissingOnes) {
    HeadlessGame game;
    EXPECT_TRUE(game.game.initialized);
    ParameterSet& set = game.frameContext.graph.nodes.back();
    EXPECT_TRUE(set.createMissing);
    EXPECT_TRUE(set.useNameIndex);
    // The lookup gives an index, so 0 is a valid find and only a negative result means the name is
    // not there.
    EXPECT_GE(set.findParameter("game.yearDuration", ParameterType::Float), 0);
    EXPECT_GT(game.state().parameters.game.yearDuration, 0.0f);
}

TEST(TreeGameTest, LanguagesAreClampedToTheNineThereAre) {
    TreeGame game;
    // Nine languages have the indices 0 to 8, so 12 becomes 8 and -3 becomes 0. The return value
    // is the index after clamping.
    EXPECT_EQ(game.setLanguage(12), 8);
    EXPECT_EQ(game.setLanguage(-3), 0);
    EXPECT_EQ(game.setLanguage(4), 4);
    EXPECT_EQ(game.pendingLanguage, 4);
}

TEST(TreeGameTest, TheCameraScaleFollowsTheInterfaceScale) {
    HeadlessGame game;
    TreeGameState& state = game.state();
    state.settings.uiScale = 2.0f;
    state.world.rawCameraScale = 3.0f;
    game.runFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(state.uiScale, 2.0f);
    // The camera scale is the raw scale times the interface scale: 3.0 * 2.0 = 6.0 here, and 0.5 *
    // 2.0 = 1.0 below.
    EXPECT_FLOAT_EQ(state.world.cameraScale, 6.0f);

    state.inputDisabled = true;
    state.world.rawCameraScale = 0.5f;
    game.runFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(state.world.cameraScale, 1.0f) << "with input off the scale still follows";
}

} // namespace
} // namespace Process
