// A player watches the eagle and the owl in the real game on a display of its own. A free-play meadow
// is prepared with one broad high branch to sit on, hares in the east and voles in the west, an eagle
// over the hares and an owl over the voles, each kind with one automatic hunt bought for the year. Both
// are seen flying; each dives on its prey, captures it and carries it to the branch, and the eagle eats
// its hare sitting there. The game tells what its animals do through its debug lines
// (WILDMERE_LOG_DEBUG); pictures of the two in flight and of the eagle on its perch are kept for a look
// (WILDMERE_TEST_PICTURES).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/birds/Eagle.h"
#include "entities/birds/Owl.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/Vole.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// The whole sky of the meadow in view: from the ground up to 1,800 above it.
const ScriptedView kSkyView{vec2(0.0f, -750.0f), 0.35f};
constexpr float kPerchX = 0.0f;
constexpr float kPerchY = -850.0f;
constexpr float kRange = 1300.0f;

vec2 SkyToScreen(vec2 world) {
    return kSkyView.toScreen(world);
}

// The eagle's white head and tail, the owl's pale face: colours nothing else in the meadow's sky has.
bool BirdPixel(const unsigned char* p) {
    const bool eagleHead = p[0] > 215 && p[1] > 205 && p[2] > 180 && p[0] >= p[2] + 10;
    const bool owlFace = p[0] > 200 && p[0] < 235 && p[1] > 185 && p[1] < 220 && p[2] > 160 && p[2] < 195;
    return eagleHead || owlFace;
}

int BirdPixelsAround(const Picture& picture, vec2 screen, int half) {
    const int x = static_cast<int>(screen.x);
    const int y = static_cast<int>(screen.y);
    return PixelsIn(picture, x - half, y - half, x + half, y + half, BirdPixel);
}

void MakeSky(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kSkyView.camera, kSkyView.scale, 20000);
    world.game().world.unlockedChunksWest = 2;
    world.game().world.unlockedChunksEast = 2;
    // A spruce: its dark bark is nothing like the birds' pale heads.
    Tree& tree = world.plant(T::Spruce, vec2(kPerchX, 0.0f));
    testing::MammalTestWorld::SetPath(tree.treeBranches[0], {vec2(kPerchX, 0.0f), vec2(kPerchX, kPerchY - 60.0f)});
    Branch& perch = testing::MammalTestWorld::AddBranch(
        tree, tree.treeBranches, 0, {vec2(kPerchX - 250.0f, kPerchY), vec2(kPerchX + 250.0f, kPerchY)});
    // Lit, so the tree keeps it.
    for (BranchSegmentData& segment : perch.perSegmentData)
        segment.smoothSunshine = vec2(1.0f, 1.0f);
    for (const T kind : {T::Eagle, T::Owl, T::Hare, T::Vole}) {
        EntityInfo& info = world.infoOf(kind);
        info.dynamicInfo.habitatEdgeWest = -kRange;
        info.dynamicInfo.habitatEdgeEast = kRange;
        info.dynamicInfo.unlockedCount = 1;
    }
    for (const float x : {900.0f, 1150.0f}) {
        state.world.cameraCenter = vec2(x, 0.0f);
        ASSERT_TRUE(Hare::Spawn(state, true, vec2(0.0f), 0.0f));
        world.container(T::Hare).last<Hare>().setPosition(state, vec2(x, 0.0f));
    }
    for (const float x : {-900.0f, -1100.0f}) {
        state.world.cameraCenter = vec2(x, 0.0f);
        ASSERT_TRUE(Vole::Spawn(state, true, vec2(0.0f), 0.0f));
        Vole& vole = world.container(T::Vole).last<Vole>();
        vole.position = world.ground().path.pointAtXWithDistance(x, vole.groundOffset);
    }
    // The birds start high over their prey, each with one hunt of its own for the year.
    state.world.cameraCenter = vec2(700.0f, -1000.0f);
    ASSERT_TRUE(Eagle::Spawn(state, true, vec2(0.0f), 0.0f));
    state.world.cameraCenter = vec2(-700.0f, -900.0f);
    ASSERT_TRUE(Owl::Spawn(state, true, vec2(0.0f), 0.0f));
    world.run(2);
    world.infoOf(T::Eagle).dynamicInfo.autoAbilitiesPerYear = 1;
    world.infoOf(T::Owl).dynamicInfo.autoAbilitiesPerYear = 1;
    state.world.cameraCenter = kSkyView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

class BirdsOfPreyProcessTest : public AnimalPanelProcessTest {};
class EagleAndMartenProcessTest : public AnimalPanelProcessTest {};

// The meadow of the eagle and the marten: the marten's range in view with the sky over it, and a spruce
// far west beyond the view, its broad branch the only perch.
const ScriptedView kMartenView{vec2(200.0f, -500.0f), 0.5f};
constexpr float kFarPerchX = -1800.0f;
constexpr float kMartenWestEdge = -400.0f;
constexpr float kMartenEastEdge = 1600.0f;

// A marten walking east at 500, and an eagle over it with one automatic hunt for the year: it dives on
// the marten at once and, holding it, turns west for the far perch.
void MakeMartenMeadow(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kMartenView.camera, kMartenView.scale, 20000);
    // The ground reaches two view widths beyond the view on both sides, so the game need not grow it
    // (a marten's walk is kept as an arc length along it).
    world.flatGround(0.0f, -12000.0f, 12000.0f);
    world.normalSoil();
    world.game().world.unlockedChunksWest = 3;
    world.game().world.unlockedChunksEast = 3;
    Tree& tree = world.plant(T::Spruce, vec2(kFarPerchX, 0.0f));
    testing::MammalTestWorld::SetPath(tree.treeBranches[0],
                                      {vec2(kFarPerchX, 0.0f), vec2(kFarPerchX, kPerchY - 60.0f)});
    Branch& perch = testing::MammalTestWorld::AddBranch(
        tree, tree.treeBranches, 0, {vec2(kFarPerchX - 250.0f, kPerchY), vec2(kFarPerchX + 250.0f, kPerchY)});
    for (BranchSegmentData& segment : perch.perSegmentData)
        segment.smoothSunshine = vec2(1.0f, 1.0f);
    EntityInfo& eagle = world.infoOf(T::Eagle);
    eagle.dynamicInfo.habitatEdgeWest = -2300.0f;
    eagle.dynamicInfo.habitatEdgeEast = 1900.0f;
    eagle.dynamicInfo.unlockedCount = 1;
    EntityInfo& marten = world.infoOf(T::Marten);
    marten.dynamicInfo.habitatEdgeWest = kMartenWestEdge;
    marten.dynamicInfo.habitatEdgeEast = kMartenEastEdge;
    marten.dynamicInfo.unlockedCount = 1;
    marten.dynamicInfo.autoAbilitiesPerYear = 0; // it keeps to the ground
    world.put<Marten>(T::Marten, 500.0f, 1.0f);
    state.world.cameraCenter = vec2(200.0f, -700.0f);
    ASSERT_TRUE(Eagle::Spawn(state, true, vec2(0.0f), 0.0f));
    world.run(1);
    eagle.dynamicInfo.autoAbilitiesPerYear = 1;
    state.world.cameraCenter = kMartenView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// Whether the pixel at (px, py) is the red of a warning circle ("!" over an animal its habitat cannot
// hold: in this meadow both the eagle and the marten have one).
bool WarningRedAt(const Picture& picture, int px, int py) {
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return false;
    const unsigned char* c = &picture.rgb[(static_cast<std::size_t>(py) * picture.width + px) * 3];
    return c[0] > 140 && c[1] < 70 && c[2] < 50;
}

// A point of the eagle's white (its head and tail) in the sky, the marten hanging below it and the ground
// far below, as a screen point; (-1, -1) when it does not show. The warning circles float over the two
// animals, their white "!" looks like the eagle's white and a press there opens the warning: so only
// white with no circle's red within 10 pixels counts, and the point is the white pixel nearest those
// pixels' middle, on the eagle itself (the middle alone may lie between head and tail, on a circle).
vec2 EagleHead(const Picture& picture) {
    const int groundY = static_cast<int>(kMartenView.toScreen(vec2(0.0f, -40.0f)).y);
    const auto nearWarning = [&](int px, int py) {
        constexpr int kNear = 10;
        for (int dy = -kNear; dy <= kNear; dy += kNear)
            for (int dx = -kNear; dx <= kNear; dx += kNear)
                if (WarningRedAt(picture, px + dx, py + dy)) return true;
        return false;
    };
    std::vector<vec2> white;
    for (int py = 0; py < groundY; ++py)
        for (int px = 0; px < picture.width; ++px) {
            const unsigned char* c = &picture.rgb[(static_cast<std::size_t>(py) * picture.width + px) * 3];
            if (c[0] > 215 && c[1] > 205 && c[2] > 180 && c[0] >= c[2] + 10 && !nearWarning(px, py))
                white.emplace_back(static_cast<float>(px), static_cast<float>(py));
        }
    if (white.size() < 5) return vec2(-1.0f);
    vec2 middle(0.0f);
    for (const vec2& p : white)
        middle += p / static_cast<float>(white.size());
    vec2 nearest = white.front();
    for (const vec2& p : white)
        if (glm::distance(p, middle) < glm::distance(nearest, middle)) nearest = p;
    return nearest;
}

// The marten's brown on the ground (the band just over the ground line): the mean screen x of its
// pixels, or -1 while fewer than 20 show there.
float MartenOnGroundX(const Picture& picture) {
    const vec2 a = kMartenView.toScreen(vec2(kMartenView.camera.x - 2200.0f, -90.0f));
    const vec2 b = kMartenView.toScreen(vec2(kMartenView.camera.x + 2200.0f, -2.0f));
    double x = 0.0;
    int n = 0;
    for (int py = std::max(0, static_cast<int>(a.y)); py < std::min(picture.height, static_cast<int>(b.y));
         ++py)
        for (int px = 0; px < picture.width; ++px) {
            const unsigned char* c = &picture.rgb[(static_cast<std::size_t>(py) * picture.width + px) * 3];
            if (c[0] > 80 && c[0] < 140 && c[1] > 45 && c[1] < 90 && c[2] < 60) {
                x += px;
                ++n;
            }
        }
    return n < 20 ? -1.0f : static_cast<float>(x / n);
}

TEST_F(BirdsOfPreyProcessTest, BothFlyTheyCaptureAndCarryTheirPreyAndTheEagleEatsOnItsPerch) {
    MakeSky(_forests + "Sky.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Sky"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: Sky", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    // Both in the air: the eagle's white head and the owl's pale face show in the sky.
    const Picture flying = run.shootUntil(PicturePath(_folder, "birds_of_prey_flying.png"), [](const Picture& p) {
        return PixelsIn(p, 0, 0, p.width, p.height / 2 + 100, BirdPixel) > 20;
    });
    EXPECT_GT(PixelsIn(flying, 0, 0, flying.width, flying.height / 2 + 100, BirdPixel), 20);

    ASSERT_TRUE(run.waitFor("A Eagle captured a Hare", 300s)) << run.output();
    ASSERT_TRUE(run.waitFor("A Owl captured a Vole", 300s)) << run.output();
    ASSERT_TRUE(run.waitFor("A Eagle ate a Hare", 300s)) << run.output();
    // The eagle sits on the branch: its figure over the middle of the branch.
    const vec2 perch = SkyToScreen(vec2(kPerchX, kPerchY));
    const Picture sitting = run.shootUntil(PicturePath(_folder, "eagle_on_perch.png"), [&](const Picture& p) {
        return BirdPixelsAround(p, perch, 40) > 10;
    });
    EXPECT_GT(BirdPixelsAround(sitting, perch, 40), 10);

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    const std::string log = run.output();
    EXPECT_NE(log.find("bp gained: 200, source: Eagle, activity: Capture, target: Hare"), std::string::npos);
    EXPECT_NE(log.find("bp gained: 100, source: Owl, activity: Capture, target: Vole"), std::string::npos);
    EXPECT_NE(log.find("source: Eagle, activity: Hunt, target: Hare"), std::string::npos);
}

// The eagle dives on a marten walking east and carries it off west to its far perch: the marten turns
// in its talons. Pressed in mid-air (the world stopped, the eagle pressed where the picture shows its
// head), the eagle lets the marten go; it falls, lands and walks on west, the way it was turned, until
// the west edge of its range turns it (its first turn after the fall). Pictures of the eagle with the
// marten, of the drop and of the marten walking west on the ground are kept for a look.
TEST_F(EagleAndMartenProcessTest, AnEagleTakesAMartenAndTheMartenLetGoWalksTheOtherWay) {
    MakeMartenMeadow(_forests + "Martens.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "Martens"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitForPlay()) << run.output();
    // Holding it, the eagle turns west for its perch in its next step, and is still far from it a second
    // later.
    ASSERT_TRUE(run.waitFor("A Eagle captured a Marten", 300s)) << run.output();
    ASSERT_TRUE(run.waitForPlayedSeconds(1)) << run.output();

    // The world stopped, the eagle is pressed where the picture shows its head.
    ASSERT_TRUE(run.pause());
    const Picture carried = run.shoot(PicturePath(_folder, "eagle_carries_marten.png"));
    const vec2 head = EagleHead(carried);
    ASSERT_GE(head.x, 0.0f) << "the eagle shows in the sky";
    ASSERT_TRUE(run.pressOnWorld(head, "Eagle"));
    ASSERT_TRUE(run.waitFor("A Eagle let its prey go at a click", 60s)) << run.output();
    run.shoot(PicturePath(_folder, "marten_let_go.png"));
    EXPECT_EQ(CountText(run.outputPath(), "Marten turned at"), 0) << "it has not walked yet";

    // It falls, lands and walks west: its first turn is at the west edge of its range.
    ASSERT_TRUE(run.input("mousemove 640 60"));
    ASSERT_TRUE(run.resume());
    const Picture landed = run.shootUntil(PicturePath(_folder, "marten_landed.png"),
                                          [](const Picture& p) { return MartenOnGroundX(p) >= 0.0f; });
    const float landedX = MartenOnGroundX(landed);
    ASSERT_GE(landedX, 0.0f) << "the marten walks on the ground";
    ASSERT_TRUE(run.waitForPlayedSeconds(2)) << run.output();
    const Picture walking =
        run.shootUntil(PicturePath(_folder, "marten_walks_west.png"), [&](const Picture& p) {
            const float x = MartenOnGroundX(p);
            return x >= 0.0f && x < landedX - 10.0f;
        });
    EXPECT_LT(MartenOnGroundX(walking), landedX - 10.0f) << "it walks west, the way the eagle turned it";
    EXPECT_EQ(CountText(run.outputPath(), "Marten turned at"), 0) << "on its first way after the fall";
    ASSERT_TRUE(run.waitForWorld([&] { return CountText(run.outputPath(), "Marten turned at") > 0; }, 120.0));
    const std::string log = run.output();
    EXPECT_NE(log.find("Marten turned at the west edge of its habitat"), std::string::npos) << log;
    EXPECT_EQ(log.find("Marten turned at the east edge of its habitat"), std::string::npos) << log;

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
}

} // namespace
} // namespace Process
