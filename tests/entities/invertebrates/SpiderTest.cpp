// Spiders and their webs through the real simulation step: a spider bought beside a tree finds the one
// place its branches offer, spins the web in its timed choreography (frame, radii, spiral) and waits; a
// mosquito flying into the finished web is caught within the kind's allowance (or within a second of a
// click), hangs where it was caught while the branches sway, and is eaten for its price after the catch
// and twenty more. Erasing a web takes its spider; a web whose branch is gone goes, and its spider looks
// again. Spider and web read back as they were written mid-build, and a saved building index that runs
// past its web is refused with a logged error, its web dropped.
#include "LogCapture.h"
#include "entities/invertebrates/SpiderTestWorld.h"

#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "parameters/GameParameters.h"
#include "serialization/EntityNames.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace Process {
namespace {

using testing::SpiderTestWorld;
using T = EntityType;
using SpiderState = Spider::State;

using Testing::LogCapture;

TEST(SpiderTest, ASpiderByATreeSpinsItsWebInTheTimedStatesAndThenWaitsOnIt) {
    SpiderTestWorld world;
    Spider& bought = world.spiderByTree();
    ASSERT_EQ(bought.currentState, SpiderState::BuildingWebReleaseTopAnchorSilk);
    ASSERT_EQ(world.count(T::SpiderWeb), 1);
    const SpiderWeb& web = world.web();
    EXPECT_EQ(bought.webId, world.container(T::SpiderWeb).idOfEntityAtIndex(0));
    EXPECT_EQ(web.spiderEntityId, world.container(T::Spider).idOfEntityAtIndex(0));
    // The one place: the rising branch at 300 high, the stem beside it, the level branch below.
    EXPECT_NEAR(web.firstTopAnchor.rawPosition.x, -100.0f, 1e-3f);
    EXPECT_NEAR(web.firstTopAnchor.rawPosition.y, -300.0f, 1e-3f);
    EXPECT_NEAR(web.secondTopAnchor.rawPosition.x, 0.0f, 1e-3f);
    EXPECT_NEAR(web.bottomAnchor.rawPosition.y, -200.0f, 1e-3f);
    EXPECT_EQ(web.boundsMax.y, web.bottomAnchor.rawPosition.y);
    EXPECT_TRUE(web.lines.empty()) << "threads come only as the spider lays them";
    ASSERT_EQ(web.radiEdgePoints.size(), 21u);
    ASSERT_GT(web.spiralPoints.size(), 21u);
    const WebTriangle raw = web.rawTriangle();
    EXPECT_NEAR(glm::length(raw.at(web.spiralPoints[0]) - web.rawCenterPoint), 0.0f, 1e-3f) << "from the hub";
    EXPECT_NEAR(glm::length(raw.at(web.centerPoint) - web.rawCenterPoint), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(bought.position - web.anchorPositions(world.state()).a), 0.0f, 1e-3f)
        << "it starts on the first top anchor, swayed by the wind";

    // Each state's first step, by world time.
    std::map<SpiderState, float> entered;
    const auto note = [&] {
        entered.emplace(world.spider().currentState, world.state().world.t);
        return world.spider().currentState == SpiderState::WaitingForPrey;
    };
    ASSERT_GE(world.stepUntil(60 * 900, note), 0)
        << "still in state " << SpiderStateToString(world.spider().currentState);
    EXPECT_FALSE(entered.contains(SpiderState::BuildingWebMoveOnWeb));
    ASSERT_TRUE(entered.contains(SpiderState::BuildingWebBuildRadiLinesFromCenter));
    const float start = entered[SpiderState::BuildingWebReleaseTopAnchorSilk];
    // The frame takes 32 s, each state a step or two longer.
    EXPECT_NEAR(entered[SpiderState::BuildingWebBuildRadiLinesFromCenter] - start, 32.0f, 0.5f);
    EXPECT_NEAR(entered[SpiderState::BuildingWebBuildSpiral] -
                    entered[SpiderState::BuildingWebBuildRadiLinesFromCenter],
                10 * 4.7f + 4.0f, 21 * 2 * 2.0f / 60.0f);

    world.step();
    const SpiderWeb& built = world.web();
    EXPECT_TRUE(built.isBuilt);
    // The frame's five threads (the bridge pulled into a V has three points), 21 radii, and one thread
    // per spiral point walked from index 21 on.
    ASSERT_EQ(built.lines.size(), 5u + 21u + (built.spiralPoints.size() - 21u));
    EXPECT_EQ(built.lines[1].points.size(), 3u);
    EXPECT_NEAR(glm::length(built.lines[0].points.back() - vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-3f)
        << "the drifting silk reached the second top anchor";
    for (const SpiderWebLine& line : built.lines)
        EXPECT_GE(line.points.size(), 2u);
}

TEST(SpiderTest, AMosquitoFlyingIntoTheWebIsCaughtSwaysWithTheBranchesAndIsEatenForItsPriceAfterTheCatch) {
    SpiderTestWorld world;
    world.spiderByTree();
    ASSERT_TRUE(world.stepToFinishedWeb());
    EntityInfo& spiders = world.info(T::Spider);
    spiders.dynamicInfo.autoAbilitiesPerYear = 4;
    const uint64_t webId = world.container(T::SpiderWeb).idOfEntityAtIndex(0);

    world.mosquitoAt(world.web().rawCenterPoint + vec2(5.0f, 3.0f));
    // One outside the web's triangle, beside it: not caught.
    world.mosquitoAt(world.web().firstTopAnchor.rawPosition + vec2(-15.0f, 0.0f));
    world.step();
    ASSERT_EQ(world.web().stuckEntities.size(), 1u);
    EXPECT_EQ(world.mosquito(0).currentState, Mosquito::State::StuckInSpiderWeb);
    EXPECT_EQ(world.mosquito(0).spiderWebId, webId);
    EXPECT_EQ(world.mosquito(1).currentState, Mosquito::State::FlyingAimlessly);
    EXPECT_EQ(spiders.dynamicInfo.autoAbilitiesTriggeredThisYear, 1);
    world.step();
    EXPECT_EQ(world.web().stuckEntities.size(), 1u) << "never held twice";
    world.container(T::Mosquito).deleteEntityAtIndex<Mosquito>(1);

    // It hangs where the web holds it, and the web moves with the branches in the wind.
    world.state().world.balancePoints = 0;
    // One over a whole batch, so the catch lowers the price of the next mosquito.
    EntityInfo& mosquitoes = world.info(T::Mosquito);
    mosquitoes.dynamicInfo.unlockedCount = 3 * std::max(mosquitoes.countPerPlacement, 1) + 1;
    const int unlockedBefore = mosquitoes.dynamicInfo.unlockedCount;
    const int worthBefore = mosquitoes.currentCost(world.state().settings.evolutions);
    std::vector<vec2> hung;
    const int steps = world.stepUntil(60 * 60, [&] {
        if (world.count(T::Mosquito) == 0) return true;
        const StuckEntity& stuck = world.web().stuckEntities.at(0);
        // Pinned in the last step; the anchors have swayed on by one step's clock since.
        const vec2 pinned = world.web().anchorPositions(world.state()).at(stuck.stuckPosition);
        EXPECT_NEAR(glm::length(world.mosquito(0).position - pinned), 0.0f, 0.25f);
        hung.push_back(world.mosquito(0).position);
        return false;
    });
    ASSERT_GE(steps, 0) << "eaten within a minute";
    EXPECT_TRUE(std::any_of(hung.begin(), hung.end(), [&](vec2 p) {
        return glm::length(p - hung.front()) > 0.01f;
    })) << "swaying with the branches";
    EXPECT_TRUE(world.web().stuckEntities.empty());
    EXPECT_EQ(world.spider().currentState, SpiderState::WaitingForPrey);
    EXPECT_EQ(mosquitoes.dynamicInfo.unlockedCount, unlockedBefore - 1);
    // Paid the mosquito's price as it stands after the catch lowered its counters, and 20 more.
    const int worth = mosquitoes.currentCost(world.state().settings.evolutions);
    EXPECT_NE(worth, worthBefore);
    EXPECT_EQ(world.state().world.balancePoints, worth + 20);
}

TEST(SpiderTest, WithNoAllowanceLeftTheWebCatchesOnlyWithinASecondOfAClickAndCountsNothing) {
    SpiderTestWorld world;
    world.spiderByTree();
    // A web still being built answers no plain click.
    EXPECT_FALSE(world.web().onClick(world.state(), world.web().rawCenterPoint, false));
    ASSERT_TRUE(world.stepToFinishedWeb());
    const vec2 hub = world.web().rawCenterPoint;
    world.mosquitoAt(hub);
    world.run(10);
    EXPECT_TRUE(world.web().stuckEntities.empty()) << "no catches allowed";

    ASSERT_TRUE(world.web().onClick(world.state(), hub, false));
    world.mosquitoAt(hub + vec2(2.0f, 0.0f));
    world.step();
    EXPECT_EQ(world.web().stuckEntities.size(), 2u)
        << "everything within the web in the second after a click";
    EXPECT_EQ(world.info(T::Spider).dynamicInfo.autoAbilitiesTriggeredThisYear, 0);
}

TEST(SpiderTest, ErasingTheWebTakesItsSpiderAndTheWebGoesInItsNextStep) {
    SpiderTestWorld world;
    world.spiderByTree();
    world.run(60);
    EntityInfo& spiders = world.info(T::Spider);
    spiders.dynamicInfo.unlockedCount = 1;
    const vec2 onWeb = world.web().rawCenterPoint;
    world.hold(T::Eraser);
    ASSERT_TRUE(world.web().onClick(world.state(), onWeb, true));
    EXPECT_EQ(world.container(T::Spider).pendingDeletionIds().size(), 0u) << "a test click takes nothing";
    ASSERT_TRUE(world.web().onClick(world.state(), onWeb, false));
    ASSERT_TRUE(world.web().onClick(world.state(), onWeb, false)) << "a second click counts nothing more";
    EXPECT_EQ(spiders.dynamicInfo.unlockedCount, 0);
    world.step();
    EXPECT_EQ(world.count(T::Spider), 0);
    EXPECT_EQ(world.count(T::SpiderWeb), 1);
    world.step();
    EXPECT_EQ(world.count(T::SpiderWeb), 0);
}

TEST(SpiderTest, AWebWhoseBranchIsGoneGoesAndItsSpiderLooksForANewPlace) {
    SpiderTestWorld world;
    Tree& tree = world.webTree();
    world.state().world.windVelocity = vec2(0.0f);
    world.buy<Spider>(T::Spider, -50.0f);
    world.run(120);
    // The level branch that holds the bottom anchor withers below the anchor.
    tree.treeBranches[2].length = world.web().bottomAnchor.offset - 1.0f;
    world.run(2);
    EXPECT_EQ(world.count(T::SpiderWeb), 0);
    EXPECT_EQ(world.spider().currentState, SpiderState::LookingForSpiderWebLocation);
    EXPECT_EQ(world.spider().webId, 0u);
    // With the branch back, a retry a second later settles on it again.
    tree.treeBranches[2].length = tree.treeBranches[2].targetPath.getLength();
    world.state().world.windVelocity = vec2(0.0f);
    ASSERT_GE(world.stepUntil(60 * 3, [&] { return world.count(T::SpiderWeb) == 1; }), 0);
    EXPECT_EQ(world.spider().currentState, SpiderState::BuildingWebReleaseTopAnchorSilk);
}

TEST(SpiderTest, TheWebsKeptSwayIsTheFreshOneAfterEveryChangeOfWhatItComesFrom) {
    SpiderTestWorld world;
    Tree& tree = world.webTree();
    world.state().world.windVelocity = vec2(0.0f);
    world.buy<Spider>(T::Spider, -50.0f);
    TreeGameState& state = world.state();
    WindParameters& wind = state.parameters.game.currentWind;
    wind = WindParameters{0.01f, vec2(20.0f, 10.0f), 1.0f};
    const SpiderWeb& web = world.web();
    Branch& rising = *tree.treeBranches.findEntity(web.firstTopAnchor.branchId);
    rising.rootNoiseProgress = 0.2f;
    const auto fresh = [&] { return web.anchorPositions(state.world, wind, state.windNoiseOffset); };
    const auto same = [](const WebTriangle& p, const WebTriangle& q) {
        return p.a == q.a && p.b == q.b && p.c == q.c;
    };

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool moves; // whether the anchors' points move with it
    };
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"the clock", [&] { state.world.t += 0.25f; }, true},
        {"the noise offset", [&] { state.windNoiseOffset += 1.0f; }, true},
        {"the wind", [&] { wind.noiseIntensity.x *= 2.0f; }, true},
        {"the branch's path, rebuilt",
         [&] {
             rising.targetPath.editKeyFrames()[1].value.x -= 15.0f;
             rising.targetPath.rebuild();
         },
         true},
        {"the branch's last key frame, its cache stale",
         [&] { rising.targetPath.editKeyFrames().back().value.x -= 15.0f; }, false},
        {"the branch's root share", [&] { rising.rootNoiseProgress = 0.5f; }, true},
        {"the branch's length", [&] { rising.length += 10.0f; }, true},
        {"the clock and the branch's path at once",
         [&] {
             state.world.t += 0.25f;
             rising.targetPath.editKeyFrames()[1].value.x += 15.0f;
             rising.targetPath.rebuild();
         },
         true},
        {"the clock and an anchor's offset at once",
         [&] {
             state.world.t += 0.25f;
             world.web().firstTopAnchor.offset *= 0.5f;
         },
         true},
    };
    WebTriangle before = web.anchorPositions(state);
    for (const Change& change : changes) {
        change.apply();
        const WebTriangle kept = web.anchorPositions(state);
        // The very numbers, not near ones: the spider stands on them in place of the fresh ones.
        EXPECT_TRUE(same(kept, fresh())) << change.what;
        EXPECT_EQ(!same(kept, before), change.moves) << change.what;
        before = kept;
    }
}

// The web's anchors looked up by id alone, swayed: none when the tree or a branch is gone or short.
std::optional<WebTriangle> AnchorsByIds(TreeGameState& state, const SpiderWeb& web) {
    Tree* tree = FindTree(state.world, web.treeEntityType, web.treeEntityId);
    if (tree == nullptr) return std::nullopt;
    const std::array<const SpiderWebAnchor*, 3> anchors = {&web.firstTopAnchor, &web.secondTopAnchor,
                                                           &web.bottomAnchor};
    std::array<vec2, 3> swayed{};
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const Branch* branch = tree->treeBranches.findEntity(anchors[i]->branchId);
        if (branch == nullptr || branch->length < anchors[i]->offset) return std::nullopt;
        swayed[i] = branch->windDisplaced(state, branch->targetPath.pointAtDistance(anchors[i]->offset),
                                          anchors[i]->offset);
    }
    return WebTriangle{swayed[0], swayed[1], swayed[2]};
}

TEST(SpiderTest, TheWebFindsItsTreeAndBranchesByIdWhereverTheyMoveInTheirContainers) {
    SpiderTestWorld world;
    // A tree far from the view, ahead of the web's tree in their container.
    world.plant(T::Birch, vec2(2500.0f, 0.0f));
    world.webTree(true);
    world.state().world.windVelocity = vec2(0.0f);
    world.buy<Spider>(T::Spider, -50.0f);
    TreeGameState& state = world.state();
    state.parameters.game.currentWind = WindParameters{0.01f, vec2(20.0f, 10.0f), 1.0f};
    const SpiderWeb& web = world.web();
    EntityVectorV2& birches = world.container(T::Birch);
    ASSERT_EQ(birches.idOfEntityAtIndex(1), web.treeEntityId);
    const auto webTree = [&]() -> Tree& { return *FindTree(state.world, T::Birch, web.treeEntityId); };
    const auto anchorIndex = [&](uint64_t id) { return webTree().treeBranches.indexOfEntityWithId(id); };

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool valid; // whether the web still stands on its branches after it
    };
    // Branches leave their lists at once here; the world is not stepped again, so the tree's branches
    // need not hang together afterwards.
    const Change changes[] = {
        {"nothing", [] {}, true},
        {"the tree ahead of the web's leaves, moving the web's tree",
         [&] { birches.deleteEntityAtIndex<Tree>(0); }, true},
        {"a branch that holds no anchor leaves, the bottom anchor's branch moving into its place",
         [&] {
             EntityVector<Branch>& branches = webTree().treeBranches;
             const std::set<uint64_t> held = {web.firstTopAnchor.branchId, web.secondTopAnchor.branchId,
                                              web.bottomAnchor.branchId};
             ASSERT_EQ(anchorIndex(web.bottomAnchor.branchId), branches.size() - 1);
             for (int i = 0; i < branches.size(); ++i) {
                 if (held.count(branches.idOfEntityAtIndex(i)) != 0) continue;
                 branches.deleteEntityWithIdAndIndex(branches.idOfEntityAtIndex(i), i);
                 break;
             }
             ASSERT_LT(anchorIndex(web.bottomAnchor.branchId), branches.size() - 1);
         },
         true},
        {"the bottom anchor's branch leaves, a new branch moving into its place",
         [&] {
             EntityVector<Branch>& branches = webTree().treeBranches;
             branches.addEntity().length = 1000.0f;
             const uint64_t id = web.bottomAnchor.branchId;
             branches.deleteEntityWithIdAndIndex(id, anchorIndex(id));
         },
         false},
    };
    for (const Change& change : changes) {
        change.apply();
        const std::optional<WebTriangle> expected = AnchorsByIds(state, web);
        ASSERT_EQ(expected.has_value(), change.valid) << change.what;
        EXPECT_EQ(web.anchorsAreValid(state.world), change.valid) << change.what;
        // Asked twice, as the web's step and its spider's ask in one step.
        for (int ask = 0; ask < 2; ++ask) {
            const WebTriangle got = web.anchorPositions(state);
            const WebTriangle want = expected.value_or(WebTriangle{});
            EXPECT_TRUE(got.a == want.a && got.b == want.b && got.c == want.c) << change.what;
        }
    }
}

TEST(SpiderTest, WithoutTreesASpiderKeepsLookingUnseenAndSettlesOnceATreeOffersAPlace) {
    SpiderTestWorld world;
    world.buy<Spider>(T::Spider, -50.0f);
    world.run(150);
    EXPECT_EQ(world.spider().currentState, SpiderState::LookingForSpiderWebLocation);
    EXPECT_EQ(world.spider().webId, 0u);
    world.webTree();
    world.state().world.windVelocity = vec2(0.0f);
    ASSERT_GE(world.stepUntil(60 * 3, [&] { return world.spider().webId != 0; }), 0)
        << "the only tree is the nearest";
}

TEST(SpiderTest, SpiderAndWebReadBackEqualMidBuildAndBuildOnAlike) {
    SpiderTestWorld first;
    first.spiderByTree();
    ASSERT_GE(first.stepUntil(60 * 120,
                              [&] {
                                  return first.spider().currentState ==
                                             SpiderState::BuildingWebMoveToNextRadiLine &&
                                         first.spider().radiEdgePointBuildI == 4;
                              }),
              0);
    first.mosquitoAt(vec2(600.0f, -300.0f));
    const std::string saved = first.savedText();

    SpiderTestWorld second;
    ASSERT_EQ(testing::ReadWorldText(second, saved), "");
    for (const T kind : {T::Spider, T::SpiderWeb, T::Mosquito})
        EXPECT_EQ(testing::SavedContainerText(second, kind), testing::SavedContainerText(first, kind))
            << EntityTypeToString(kind);
    EXPECT_EQ(second.web().lines, first.web().lines);
    EXPECT_EQ(second.web().spiralPoints, first.web().spiralPoints);
    EXPECT_EQ(second.spider().webPosition, first.spider().webPosition);
    first.run(300);
    second.run(300);
    EXPECT_EQ(testing::SavedContainerText(second, T::Spider), testing::SavedContainerText(first, T::Spider));
    EXPECT_EQ(testing::SavedContainerText(second, T::SpiderWeb),
              testing::SavedContainerText(first, T::SpiderWeb));
}

TEST(SpiderTest, ASavedBuildingIndexOutsideItsWebIsRefusedWithALoggedErrorAndTheWebDropped) {
    SpiderTestWorld first;
    first.spiderByTree();
    ASSERT_GE(first.stepUntil(60 * 120,
                              [&] {
                                  return first.spider().currentState ==
                                             SpiderState::BuildingWebBuildRadiLinesFromCenter &&
                                         first.spider().radiEdgePointBuildI == 2;
                              }),
              0);
    first.step();
    const std::string saved = first.savedText();
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = saved;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"a radius index past the 21 ends",
         replaced("\"radiEdgePointBuildI\":2", "\"radiEdgePointBuildI\":40")},
        {"a negative radius index", replaced("\"radiEdgePointBuildI\":2", "\"radiEdgePointBuildI\":-3")},
        {"no thread to follow", replaced("\"lines\":", "\"formerLines\":")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpiderTestWorld second;
        LogCapture log;
        ASSERT_EQ(testing::ReadWorldText(second, c.text), "");
        EXPECT_NE(log.text().find("its web is dropped"), std::string::npos) << log.text();
        EXPECT_EQ(second.spider().currentState, SpiderState::LookingForSpiderWebLocation);
        second.run(3);
        EXPECT_EQ(second.count(T::SpiderWeb), 0);
    }
}

} // namespace
} // namespace Process
