// A player meets a wolf pack and a lynx in the real game on a display of its own. A free-play meadow is
// prepared whose habitat feeds a pack of three (deer and a moose far to the east, voles there too, eight
// chunks of forest); one wolf already stands still in the middle of the view. The
// player buys two more wolves in the animal panel, which come down near the middle of the view, and
// clicks the standing wolf: no prey is in its sight, so it howls, and the two bought wolves turn to the
// howl, come near and howl along. A picture of the pack is kept (WILDMERE_TEST_PICTURES) and checked
// for the wolves' grey coats in the middle of the view. Then the player pans the view to the forest's
// western end and buys a lynx there, as far from the pack as the deer are in the east (a lynx beside the
// roaming wolves was once in their sight): its habitat, the deer, hares, fox, chaffinches and voles of
// the east, holds; it comes down at the forest's western end and a picture shows it there.
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/birds/Chaffinch.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/Vole.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

const ScriptedView kPackView{vec2(0.0f, -200.0f), 1.0f};

// A birch at x whose second side branch runs level 300 east at 300 up: a chaffinch's nest branch (the
// stem's first child never is). The hand-made shape neither grows nor breaks.
void PackMeadowNestBirch(testing::MammalTestWorld& world, float x) {
    using W = testing::MammalTestWorld;
    Tree& tree = world.plant(T::Birch, vec2(x, 0.0f));
    W::SetPath(tree.treeBranches[0], {vec2(x, 0.0f), vec2(x, -1000.0f), vec2(x, -2000.0f)});
    W::AddBranch(tree, tree.treeBranches, 0, {vec2(x, -200.0f), vec2(x + 250.0f, -200.0f)}).parentOffset = 200.0f;
    W::AddBranch(tree, tree.treeBranches, 0,
                 {vec2(x, -300.0f), vec2(x + 100.0f, -300.0f), vec2(x + 200.0f, -305.0f), vec2(x + 300.0f, -305.0f)})
        .parentOffset = 300.0f;
    tree.autoBuildPath = false;
    for (Branch& branch : tree.treeBranches.entities()) {
        branch.autoBuildPath = false;
        branch.isImmuneToBreaking = true;
    }
    W::Refresh(tree.treeBranches);
}

// The standing wolf's screen point to click: the middle of its box.
vec2 MakePackMeadow(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kPackView.camera, kPackView.scale, 200000);
    state.world.unlockedChunksWest = 4; // the forest width a pack of three needs
    state.world.unlockedChunksEast = 4;
    // The prey keeps far east, out of the wolves' sight: deer and a moose for the pack, hares, a fox and
    // chaffinches nesting in two birches for the lynx the player buys.
    for (const T kind : {T::Deer, T::Moose, T::Hare, T::Fox, T::Chaffinch}) {
        world.infoOf(kind).dynamicInfo.habitatEdgeWest = 2200.0f;
        world.infoOf(kind).dynamicInfo.habitatEdgeEast = 3100.0f;
    }
    world.put<Deer>(T::Deer, 2400.0f, 1.0f);
    world.put<Deer>(T::Deer, 2700.0f, -1.0f);
    world.put<Moose>(T::Moose, 2900.0f, -1.0f);
    for (int i = 0; i < 6; ++i) {
        state.world.cameraCenter = vec2(2500.0f + 80.0f * static_cast<float>(i), 0.0f);
        EXPECT_TRUE(Vole::Spawn(state, true, vec2(0.0f), 0.0f));
    }
    for (const float x : {2300.0f, 2800.0f}) {
        PackMeadowNestBirch(world, x);
        state.world.cameraCenter = vec2(x, -200.0f);
        EXPECT_TRUE(Chaffinch::Spawn(state, true, vec2(0.0f), 0.0f));
        EXPECT_TRUE(Hare::Spawn(state, true, vec2(0.0f), 0.0f));
    }
    world.put<Fox>(T::Fox, 2600.0f, 1.0f);
    world.infoOf(T::Chaffinch).dynamicInfo.unlockedCount = 2;
    world.infoOf(T::Hare).dynamicInfo.unlockedCount = 2;
    world.infoOf(T::Fox).dynamicInfo.unlockedCount = 1;
    world.deerInfo().dynamicInfo.unlockedCount = 2;
    world.mooseInfo().dynamicInfo.unlockedCount = 1;
    world.infoOf(T::Vole).dynamicInfo.unlockedCount = 6;

    EntityInfo& wolves = world.infoOf(T::Wolf);
    wolves.dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
    wolves.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
    wolves.dynamicInfo.unlockedCount = 1;
    Wolf& standing = world.put<Wolf>(T::Wolf, -150.0f, 1.0f);
    standing.animator.speed = 0.0f; // the player can find it where it stands
    world.run(2);
    state.updateStatistics();
    state.updateUnlockedAndMaxEntityCount();
    EXPECT_TRUE(state.habitatSupports(wolves, 3)) << "the meadow feeds a pack of three";
    // What the animal list sees of a lynx not yet bought: the whole forest as its habitat.
    EntityInfo& lynxes = world.infoOf(T::Lynx);
    lynxes.dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
    lynxes.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
    EXPECT_TRUE(state.habitatSupports(lynxes, 1)) << "the east feeds a lynx";
    const Wolf& still = world.container(T::Wolf).at<Wolf>(0);
    const vec2 middle = (still.boundsMin + still.boundsMax) * 0.5f;
    state.world.cameraCenter = kPackView.camera;
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_EQ(SaveWorldToFile(path, state), "");
    return kPackView.toScreen(middle);
}

// A wolf's grey coat: near (125, 120, 115), the howl's head raised or not.
bool WolfGrey(const unsigned char* p) {
    auto near = [](int v, int c) { return v > c - 14 && v < c + 14; };
    return near(p[0], 125) && near(p[1], 120) && near(p[2], 115);
}

// The lynx's tawny coat near (190, 150, 105), also in the shade beyond the forest's end: red over green
// over blue, unlike the grass, the ground and the grey rain.
bool LynxTan(const unsigned char* p) {
    return p[0] > 70 && p[0] > p[1] + 12 && p[1] > p[2] + 12;
}

class WolfPackProcessTest : public AnimalPanelProcessTest {};

TEST_F(WolfPackProcessTest, TwoBoughtWolvesFollowTheClickedWolfsHowlAndHowlAlong) {
    const vec2 standing = MakePackMeadow(_forests + "Pack.zip");
    if (HasFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Pack"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Pack", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    ASSERT_TRUE(press(run, "mousemove 30 634 click 1", "Opened the animal list")) << run.output();
    ASSERT_TRUE(search(run, "wolf")) << run.output();
    ASSERT_TRUE(press(run, "mousemove 160 325 click 1", "Showing the details of Wolf")) << run.output();
    Drive(run.display(), "mousemove 900 120");
    ShootDisplay(run.display(), PicturePath(_folder, "wolf_details.png"));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(press(run, "mousemove 465 353 click 1", "Bought 1 Wolf in the forest")) << run.output();
    ASSERT_TRUE(closeList(run)) << run.output();

    // The standing wolf is pressed well inside its coat, where a picture of the still world shows it: the
    // bought wolves walk about it, and one aimed at from an older picture could have walked on.
    ASSERT_TRUE(run.pause());
    const Picture before = ShootDisplay(run.display(), PicturePath(_folder, "wolf_standing.png"));
    const int x = static_cast<int>(standing.x);
    const int y = static_cast<int>(standing.y);
    const ColourSquare wolf = LargestColourSquare(before, x - 60, y - 60, x + 60, y + 60, WolfGrey);
    ASSERT_GE(wolf.side, 8) << "the standing wolf shows; see " << PicturePath(_folder, "wolf_standing.png");
    ASSERT_TRUE(run.pressOnWorld(wolf.middle, "Wolf"));
    ASSERT_TRUE(run.waitFor("A Wolf howls at a click", 60s)) << run.output();
    ASSERT_TRUE(run.input("mousemove 640 60"));
    ASSERT_TRUE(run.resume());
    // The pack stands while it howls, a few seconds of the world's time: it is pictured with the world's
    // clock stopped (see shootMoment), so a slow machine's pictures cannot all come after the howl.
    const Picture pack = run.shootMoment(
        PicturePath(_folder, "wolf_pack_howls.png"),
        [&] { return CountText(run.outputPath(), "A Wolf howls along") > 0 ? 1 : -1; },
        [](const Picture& p) { return PixelsIn(p, 240, 200, 1040, 600, WolfGrey) > 1500; }, 120.0);
    EXPECT_GT(PixelsIn(pack, 240, 200, 1040, 600, WolfGrey), 1500) << "the pack stands in the middle of the view";

    EXPECT_EQ(CountText(run.outputPath(), "A Wolf lunges"), 0) << "no prey was in sight";

    // The lynx: the view panned to the forest's western end (Shift and the left arrow, held until the
    // game says the view stops there), then bought there in the animal panel.
    ASSERT_TRUE(HoldKeyUntil(run.display(), run.outputPath(), "shift+Left",
                             "The view stops at the forest's western end", 180s))
        << run.output();
    ASSERT_TRUE(press(run, "mousemove 30 634 click 1", "Opened the animal list")) << run.output();
    ASSERT_TRUE(search(run, "lynx")) << run.output();
    ASSERT_TRUE(press(run, "mousemove 160 325 click 1", "Showing the details of Lynx")) << run.output();
    Drive(run.display(), "mousemove 900 120");
    ShootDisplay(run.display(), PicturePath(_folder, "lynx_details.png"));
    ASSERT_TRUE(press(run, "mousemove 465 353 click 1", "Bought 1 Lynx in the forest")) << run.output();
    // The bought lynx where it came down, the list closed so nothing stands over it. The view stops a
    // chunk beyond the forest's end, and the lynx comes down at the forest's end, 800 east of the view's
    // middle and out of it. The view is dragged east (the pointer held still before it lets go, so the
    // view does not glide on) until a picture shows the lynx: it walks east from where it came down, and
    // on a slow machine it may be further on by the time the view gets there, or a drag may not be
    // taken; the drags follow it, never overtaking it by more than the view's width.
    const std::string cameIn = "A Lynx came in at (";
    ASSERT_TRUE(run.waitFor(cameIn, 60s)) << run.output();
    const std::string log = run.output();
    const float cameX = std::stof(log.substr(log.find(cameIn) + cameIn.size()));
    EXPECT_LT(cameX, -2000.0f) << "the lynx came down at the western end, at x " << cameX;
    ASSERT_TRUE(closeList(run)) << run.output();
    const auto lynxCoat = [](const Picture& p) { return PixelsIn(p, 80, 480, 1280, 598, LynxTan); };
    const std::string lynxPicture = PicturePath(_folder, "lynx_bought.png");
    Picture lynx = ShootDisplay(run.display(), lynxPicture);
    for (int drag = 0; drag < 12 && lynxCoat(lynx) <= 300; ++drag) {
        // The first drag takes the view the 800 to where the lynx came down, the next ones 400 on.
        const int to = drag == 0 ? 300 : 700;
        ASSERT_TRUE(run.dragWorld(vec2(1100.0f, 300.0f), vec2(static_cast<float>(to), 300.0f)));
        ASSERT_TRUE(run.input("mousemove 640 60"));
        lynx = run.shoot(lynxPicture);
    }
    EXPECT_GT(lynxCoat(lynx), 300) << "the bought lynx in the view";

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Wolf in the forest"), 2);
    // The forest saved on closing holds the lynx.
    testing::MammalTestWorld saved;
    ASSERT_EQ(LoadWorldFromFile(_forests + "Pack.zip", saved.game()), "");
    EXPECT_EQ(saved.count(T::Lynx), 1);
}

} // namespace
} // namespace Process
