// A player watches two frogs at a swarm of mosquitoes in the real game on a display of its own, and buys
// a dragonfly to hunt them too. A free-play meadow is prepared with the swarm east of the view's middle,
// houseflies among it, a frog facing it with hunts of its own for the year, and a second frog further
// west facing away from it. The first frog's tongue shoots out and takes mosquitoes (a
// picture with the tongue out, checked for its pink, is kept for a look: WILDMERE_TEST_PICTURES); the player
// buys a dragonfly in the animal panel, which comes in near the view's middle and hunts the swarm; a click on
// the second frog, with nothing in reach, makes it leap (a picture shows it in the air). The game tells what
// its animals do through its debug lines (WILDMERE_LOG_DEBUG).
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "entities/coldblooded/Frog.h"
#include "entities/invertebrates/Mosquito.h"
#include "entities/mammals/MammalTestWorld.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/EntityNames.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// Twice the world's size: the frogs and their leaps show plainly, the swarm at the view's east side.
const ScriptedView kPondsideView{vec2(-50.0f, -100.0f), 2.0f};
constexpr float kHunterX = 100.0f;
constexpr float kLeaperX = -150.0f;
constexpr float kSwarmWest = 220.0f;
// After its first leap the leaper hops on by itself. The frogs' habitat keeps it in the view: it turns
// at the west edge, inside the view, and at the east one, just past the hunter. The hunter sits inside
// it facing east, so it keeps facing the swarm (a frog turns only beyond the edge it faces).
constexpr float kFrogsWest = -280.0f;
constexpr float kFrogsEast = kHunterX + 10.0f;

void MakePondsideMeadow(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kPondsideView.camera, kPondsideView.scale, 5000);
    DynamicEntityInfo& swarm = world.infoOf(T::Mosquito).dynamicInfo;
    swarm.habitatEdgeWest = kSwarmWest;
    swarm.habitatEdgeEast = 500.0f;
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(state.entityTypeRecord(T::Mosquito).spawn(state, false, vec2(0.0f), 0.0f));
    swarm.unlockedCount = world.count(T::Mosquito);
    DynamicEntityInfo& flies = world.infoOf(T::Housefly).dynamicInfo;
    flies.habitatEdgeWest = kSwarmWest;
    flies.habitatEdgeEast = 500.0f;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(state.entityTypeRecord(T::Housefly).spawn(state, false, vec2(0.0f), 0.0f));
    flies.unlockedCount = world.count(T::Housefly);

    DynamicEntityInfo& frogs = world.infoOf(T::Frog).dynamicInfo;
    frogs.habitatEdgeWest = kFrogsWest;
    frogs.habitatEdgeEast = kFrogsEast;
    frogs.autoAbilitiesPerYear = 15;
    for (const auto& [x, facing] : {std::pair{kHunterX, 1.0f}, std::pair{kLeaperX, -1.0f}}) {
        state.world.cameraCenter = vec2(x, 0.0f);
        ASSERT_TRUE(state.entityTypeRecord(T::Frog).spawn(state, true, vec2(0.0f), 0.0f));
        Frog& frog = world.container(T::Frog).last<Frog>();
        frog.setPosition(state, vec2(x, 0.0f));
        frog.directionX = facing;
        frog.nextJumpT = 1.0e6f; // they sit where they are until a leap
    }
    frogs.unlockedCount = world.count(T::Frog);
    DynamicEntityInfo& dragonflies = world.infoOf(T::Dragonfly).dynamicInfo;
    dragonflies.habitatEdgeWest = -400.0f;
    dragonflies.habitatEdgeEast = 400.0f;
    dragonflies.autoAbilitiesPerYear = 100;
    ASSERT_TRUE(state.habitatSupports(world.infoOf(T::Dragonfly), 1));
    state.world.cameraCenter = kPondsideView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

bool TonguePink(const unsigned char* c) {
    return c[0] > 195 && c[1] > 60 && c[1] < 125 && c[2] > 80 && c[2] < 145;
}
// The frogs' body green, also under the hover tint. The meadow's grass has it too: only above the grass
// does it tell a frog.
bool FrogGreen(const unsigned char* c) {
    return c[0] > 55 && c[0] < 105 && c[1] > 125 && c[1] < 175 && c[2] > 35 && c[2] < 95;
}
// What only a frog has among the grass: the dark green of its back and the pale green of its belly (not
// under the hover tint).
bool FrogOwnColour(const unsigned char* c) {
    const bool back = c[0] >= 44 && c[0] < 64 && c[1] >= 90 && c[1] < 120 && c[2] >= 28 && c[2] < 48;
    const bool belly = c[0] >= 168 && c[0] < 192 && c[1] >= 192 && c[1] < 212 && c[2] >= 88 && c[2] < 110;
    return back || belly;
}
// Pixels of a kind within the box (screen pixels, ends excluded).
int Count(const Picture& p, vec2 low, vec2 high, bool (*is)(const unsigned char*)) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(low.y)); y < std::min(p.height, static_cast<int>(high.y)); ++y)
        for (int x = std::max(80, static_cast<int>(low.x)); x < std::min(p.width, static_cast<int>(high.x));
             ++x)
            if (is(p.at(x, y))) ++n;
    return n;
}

class FrogAndDragonflyProcessTest : public AnimalPanelProcessTest {};

TEST_F(FrogAndDragonflyProcessTest,
       AFrogsTongueTakesMosquitoesADragonflyBoughtHuntsThemAndAClickedFrogLeaps) {
    MakePondsideMeadow(_forests + "PondsideMeadow.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "PondsideMeadow"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: PondsideMeadow", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    // The hunter's tongue: a pink wedge from its mouth into the swarm, above the ground.
    const vec2 hunter = kPondsideView.toScreen(vec2(kHunterX, 0.0f));
    const vec2 ahead(hunter.x - 20.0f, 0.0f);
    const vec2 ground(1280.0f, hunter.y);
    ASSERT_TRUE(run.waitFor("source: Frog, activity: Hunt, target: Mosquito", 180s)) << run.output();
    const Picture tongue =
        run.shootUntil(PicturePath(_folder, "frog_tongue_mid_catch.png"),
                       [&](const Picture& p) { return Count(p, ahead, ground, TonguePink) > 60; });
    EXPECT_GT(Count(tongue, ahead, ground, TonguePink), 60)
        << "the tongue stands out of the frog towards the swarm";
    EXPECT_GT(Count(tongue, hunter - vec2(60.0f, 80.0f), hunter + vec2(60.0f, 2.0f), FrogOwnColour), 300)
        << "the frog itself shows";

    const std::string name = EntityTypeToString(T::Dragonfly);
    ASSERT_TRUE(buy(run, "dragonfly", name)) << run.output();
    ASSERT_TRUE(run.waitFor("A dragonfly came in at", 60s)) << run.output();

    // The leaper faces away from the swarm: a click finds nothing in front of it and makes it leap. It is
    // looked for anywhere in the view west of the hunter (its habitat keeps it there) and pressed only
    // where a press makes it leap: facing west, as the game's lines about its turns tell, or too far west
    // for the tongue to reach the swarm whichever way it faces. It is pressed with the world's clock
    // stopped, well inside its green where a picture of the still world shows it; the leap begins when
    // the clock starts again. A leap is over in less than half a second of the world's time, so pictures
    // are taken from before the clock starts, looking for its green well above where a sitting frog's
    // head reaches, until the game says the frog landed; a busy machine's pictures may all come after
    // the landing, and the frog is pressed again at its next stop, until a picture shows it in the air or
    // a generous deadline passes.
    const float groundY = kPondsideView.toScreen(vec2(0.0f, 0.0f)).y;
    const float hunterScreenX = kPondsideView.toScreen(vec2(kHunterX, 0.0f)).x;
    const auto leaper = [&](const Picture& p) {
        return LargestColourSquare(p, 80, static_cast<int>(groundY) - 90,
                                   static_cast<int>(hunterScreenX) - 110, static_cast<int>(groundY),
                                   FrogOwnColour);
    };
    const float outOfReachX = kPondsideView.toScreen(vec2(kSwarmWest - Frog::kTongueReach - 20.0f, 0.0f)).x;
    const auto clickable = [&](float x) {
        const bool facingWest = CountText(run.outputPath(), "Frog turned at") % 2 == 0;
        return x >= 0.0f && x < hunterScreenX - 160.0f && (facingWest || x < outOfReachX);
    };
    const auto inAir = [&](const Picture& p, float x) {
        return Count(p, vec2(x - 150.0f, 0.0f), vec2(x + 150.0f, groundY - 100.0f), FrogGreen) > 40;
    };
    const std::string leapLine = "A frog leaps from";
    const std::string landLine = "A frog landed at";
    int leaps = 0;
    bool seenInAir = false;
    const auto leapDeadline = std::chrono::steady_clock::now() + 600s;
    while (!seenInAir && std::chrono::steady_clock::now() < leapDeadline) {
        // The pointer leaves the last press's place first: a hovered frog is drawn tinted.
        ASSERT_TRUE(run.input("mousemove 1200 100"));
        ASSERT_TRUE(run.pause());
        const Picture still = ShootDisplay(run.display(), PicturePath(_folder, "frog_sitting.png"));
        const ColourSquare frog = leaper(still);
        if (frog.side < 6 || !clickable(frog.middle.x)) {
            // Not where a press makes it leap (or mid-hop, behind the grass): the world runs on a little.
            ASSERT_TRUE(run.resume());
            ASSERT_TRUE(run.waitForPlayedSeconds(1));
            continue;
        }
        const float x = frog.middle.x;
        const int leapt = CountText(run.outputPath(), leapLine);
        const int landed = CountText(run.outputPath(), landLine);
        ASSERT_TRUE(run.pressOnWorld(frog.middle, "Frog"));
        if (CountText(run.outputPath(), leapLine) == leapt) {
            ASSERT_TRUE(run.resume());
            continue; // it took the press otherwise (it had just turned to the swarm)
        }
        ++leaps;
        ASSERT_TRUE(run.input("mousemove 1200 100"));
        // Three takers, two drawn frames apart, each taking a picture of every frame the game draws until
        // one shows the frog in the air or the frog has landed.
        std::atomic<bool> done = false;
        const auto over = [&](const Picture& p) {
            return inAir(p, x) || CountText(run.outputPath(), landLine) > landed;
        };
        std::vector<std::future<Picture>> takers;
        for (int taker = 0; taker < 3; ++taker)
            takers.push_back(std::async(std::launch::async, [&, taker] {
                if (taker > 0) WaitForFrames(run.outputPath(), 2 * taker, 30s);
                // Only the last look is written out.
                const std::string path = PicturePath(_folder, "frog_leaping_" + std::to_string(taker) + ".png");
                Picture p = run.shootUntil(
                    path, [&](const Picture& look) { return done || over(look); }, 120s);
                done = true;
                return p;
            }));
        ASSERT_TRUE(run.resume());
        Picture shot;
        int shotBy = 0;
        for (int taker = 0; taker < 3; ++taker) {
            Picture p = takers[static_cast<size_t>(taker)].get();
            if (shot.empty() || (!p.empty() && inAir(p, x) && !inAir(shot, x))) {
                shot = p;
                shotBy = taker;
            }
        }
        seenInAir = inAir(shot, x);
        std::error_code ignored;
        fs::copy_file(PicturePath(_folder, "frog_leaping_" + std::to_string(shotBy) + ".png"),
                      PicturePath(_folder, "frog_leaping.png"), fs::copy_options::overwrite_existing, ignored);
        if (!seenInAir) ASSERT_TRUE(WaitForCount(run.outputPath(), landLine, landed + 1, 60s)) << run.output();
    }
    ASSERT_GE(leaps, 1) << "a click with nothing in reach makes the frog leap\n" << run.output();
    EXPECT_TRUE(seenInAir) << "a picture of the frog in the air, after " << leaps << " leaps\n" << run.output();

    ASSERT_TRUE(run.waitFor("source: Dragonfly, activity: Hunt", 240s)) << run.output();
    run.shoot(PicturePath(_folder, "dragonfly_hunting.png"));
    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Dragonfly in the forest"), 1);
}

} // namespace
} // namespace Process
