// A player brings a bumblebee and a butterfly to a flowering meadow in the real game on a display of its
// own. A free-play meadow is prepared with bellflowers and cow parsley under the view, daisies far west
// of it and a willow east of it (what the bumblebee's habitat asks for); the player buys a bumblebee and
// then a butterfly in the animal panel, one straight after the other, while the meadow's summer flowers
// are open. The bee claims a blossom, drinks and is paid its nectar; the butterfly settles on a blossom
// of its own and is paid too. A picture taken while the bee is at a flower in the view is checked for the
// bee's yellow, and one taken while the butterfly sits on its flower in the view for the butterfly's dark
// body at its flower (two pictures: between its visits the bee may fly out of the view); both are kept
// for a look (WILDMERE_TEST_PICTURES). The game tells what its animals do through its debug lines
// (WILDMERE_LOG_DEBUG).
//
// The daisies stand west of the bought chunk, outside the insects' habitat: they count for what the bee
// asks of the forest, but no insect flies to them. A butterfly flies to the free flower nearest to it, so
// daisies it could reach would hold it: once at one, it went back and forth between the two, out of the
// view, for as long as they flowered. Only visits to flowers in the view are pictured (a visit to the
// willow cannot show, and looks at it would only let the world run on), and both insects are bought
// before either is pictured, so a slow machine's long wait for the bee's picture cannot carry the
// butterfly's visits past the summer.
//
// At an interface scale of 1 on the 1280 × 800 display a free-play forest's column holds the animals
// button at (30, 634); the animal panel's search button stands at (104, 268), the first row a search
// leaves at (160, 325) and the details' purchase button at (465, 353).
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "entities/mammals/MammalTestWorld.h"
#include "gui/AnimalPanelProcess.h"
#include "serialization/EntityNames.h"
#include "serialization/WorldFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace Process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Testing;
using T = EntityType;

// Close over the flowers, with room above them for the insects' flight.
const ScriptedView kFlowerView{vec2(0.0f, -180.0f), 2.0f};

void MakeFlowerMeadow(const std::string& path) {
    testing::MammalTestWorld world;
    TreeGameState& state = world.game();
    world.scriptedMeadow(0.0f, kFlowerView.camera, kFlowerView.scale, 5000);
    // Late spring: the bee rests whenever there is any winter, and the run lasts well into the summer.
    world.startAt(0.2f);
    // Under the view the blue bellflowers and the white cow parsley; the yellow daisies (their yellow is
    // the bee's) stand west of the bought chunk, outside the insects' habitat, the willow east of the view.
    for (const float x : {-200.0f, -60.0f, 80.0f, 220.0f})
        ASSERT_TRUE(world.spawnOnGround(T::Bellflower, x));
    for (const float x : {-130.0f, 10.0f, 150.0f})
        ASSERT_TRUE(world.spawnOnGround(T::CowParsley, x));
    for (const float x : {state.unlockedWorldWest() - 200.0f, state.unlockedWorldWest() - 150.0f})
        ASSERT_TRUE(world.spawnOnGround(T::Daisy, x));
    world.plant(T::Willow, vec2(700.0f, 0.0f));
    for (int i = 0; i < 60 * 15; ++i)
        world.step();
    ASSERT_GE(world.count(T::FlowerHead), 5) << "the flowers carry their blossoms";
    state.world.cameraCenter = kFlowerView.camera;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(SaveWorldToFile(path, state), "");
}

// Where the butterfly's last landing is, from the game's own line about it; false when none was told.
bool LastButterflyLanding(const std::string& outputPath, vec2& at) {
    std::ifstream in(outputPath);
    const std::string marker = "A Butterfly settles on a flower of a ";
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find(marker);
        if (start == std::string::npos) continue;
        const std::size_t open = line.find(" at (", start);
        float x = 0.0f;
        float y = 0.0f;
        if (open != std::string::npos && std::sscanf(line.c_str() + open, " at (%f, %f)", &x, &y) == 2) {
            at = vec2(x, y);
            found = true;
        }
    }
    return found;
}

// The visit under way at a flower in the view: the number of `lands` lines told so far when the last of
// them names such a flower (`inView`) and no `ends` line has followed it, else -1.
int VisitInViewUnderWay(const std::string& outputPath, const std::string& lands, const std::string& ends,
                        const std::function<bool(const std::string&)>& inView) {
    std::ifstream in(outputPath);
    int landings = 0;
    bool underWay = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find(lands) != std::string::npos) {
            ++landings;
            underWay = inView(line);
        } else if (line.find(ends) != std::string::npos) {
            underWay = false;
        }
    }
    return underWay ? landings : -1;
}

struct VisitorPixels {
    int beeYellow = 0;     // the bumblebee's yellow bands, anywhere right of the panels' column
    int butterflyDark = 0; // near-black body and wing edge within 50 pixels of the butterfly's flower
};
VisitorPixels VisitorPixelsIn(const Picture& picture, vec2 flowerOnScreen) {
    VisitorPixels found;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 80; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            const int r = p[0], g = p[1], b = p[2];
            if (r > 215 && g > 160 && g < 225 && b < 90) ++found.beeYellow;
            const bool nearFlower = std::abs(static_cast<float>(x) - flowerOnScreen.x) < 50.0f &&
                                    std::abs(static_cast<float>(y) - flowerOnScreen.y) < 50.0f;
            if (nearFlower && r < 60 && g < 60 && b < 60) ++found.butterflyDark;
        }
    return found;
}

class FlowerVisitorProcessTest : public AnimalPanelProcessTest {
  protected:
    bool buy(GameOnOwnDisplay& run, const std::string& searchText, T kind) {
        return AnimalPanelProcessTest::buy(run, searchText, EntityTypeToString(kind));
    }
};

TEST_F(FlowerVisitorProcessTest, ABumblebeeAndAButterflyBoughtOverAMeadowDrinkAtItsFlowersAndArePaid) {
    MakeFlowerMeadow(_forests + "FlowerMeadow.zip");
    if (HasFatalFailure()) return;
    GameOnOwnDisplay run(_home, {{"WILDMERE_START_LEVEL", "FlowerMeadow"}, {"WILDMERE_LOG_DEBUG", "1"}});
    ASSERT_EQ(run.problem(), "");
    ASSERT_TRUE(run.waitFor("Starting level with identifier: FlowerMeadow", 120s)) << run.output();
    ASSERT_TRUE(run.waitForPlay()) << run.output();

    // Each picture is of a visit under way, taken with the world's clock stopped (see shootMoment): a
    // visit lasts a few seconds of the world's time, which a slow machine's pictures could all miss.
    ASSERT_TRUE(buy(run, "bumblebee", T::Bumblebee)) << run.output();
    ASSERT_TRUE(buy(run, "butterfly", T::Butterfly)) << run.output();
    const std::string beeLands = "A Bumblebee lands on a flower of a";
    const std::string beePaid = "source: Bumblebee, activity: EatNectar";
    // The bee's line names the flower's kind: the bellflowers and the cow parsley stand in the view.
    const auto beeVisit = [&] {
        return VisitInViewUnderWay(run.outputPath(), beeLands, beePaid, [](const std::string& line) {
            return line.find("Bellflower") != std::string::npos ||
                   line.find("CowParsley") != std::string::npos;
        });
    };
    // The bee's yellow bands anywhere in the view (the daisies' yellow stands outside it).
    const auto showsBee = [](const Picture& p) { return VisitorPixelsIn(p, vec2(-1000.0f)).beeYellow > 15; };
    const Picture bee =
        run.shootMoment(PicturePath(_folder, "bumblebee_at_flowers.png"), beeVisit, showsBee, 600.0);
    EXPECT_TRUE(showsBee(bee)) << "the bee's yellow shows; the game's last lines:\n"
                               << LastLines(run.outputPath());
    ASSERT_TRUE(run.waitForWorld([&] { return CountText(run.outputPath(), beePaid) > 0; }, 120.0));

    // A landing lasts from the butterfly's line about it until its drink is told, at most seven seconds
    // of the world's time (one that ends short of the flower tells no drink); where it lands is in the
    // line, and only landings whose flower is on the screen are pictured.
    const std::string settles = "A Butterfly settles on a flower of a";
    const auto onScreen = [](const std::string& line) {
        float x = 0.0f;
        float y = 0.0f;
        const std::size_t open = line.find(" at (");
        if (open == std::string::npos || std::sscanf(line.c_str() + open, " at (%f, %f)", &x, &y) != 2)
            return false;
        const vec2 screen = kFlowerView.toScreen(vec2(x, y));
        return screen.x > 130.0f && screen.x < 1230.0f && screen.y > 10.0f && screen.y < 790.0f;
    };
    int landingSeen = -1;
    double landingSeenAt = 0.0;
    const auto landing = [&]() -> int {
        const int landings =
            VisitInViewUnderWay(run.outputPath(), settles, "A Butterfly drank at a flower of a", onScreen);
        if (landings < 0) return -1;
        if (landings != landingSeen) {
            landingSeen = landings;
            landingSeenAt = run.playedSeconds();
        }
        return run.playedSeconds() - landingSeenAt < 8.0 ? landings : -1;
    };
    // The flower of the landing a picture was taken in (a later one may be told by the time it is checked).
    vec2 landedAt(-1000.0f);
    const auto nearItsFlower = [&](const Picture& p) {
        return VisitorPixelsIn(p, kFlowerView.toScreen(landedAt - vec2(0.0f, 10.0f))).butterflyDark > 15;
    };
    const Picture atFlower = run.shootMoment(
        PicturePath(_folder, "butterfly_at_flower.png"), landing,
        [&](const Picture& p) {
            return LastButterflyLanding(run.outputPath(), landedAt) && nearItsFlower(p);
        },
        600.0);
    EXPECT_TRUE(nearItsFlower(atFlower)) << "the butterfly at its flower shows; the game's last lines:\n"
                                         << LastLines(run.outputPath());
    ASSERT_TRUE(run.waitForWorld(
        [&] { return CountText(run.outputPath(), "source: Butterfly, activity: EatNectar") > 0; }, 240.0));

    run.game().signal(SIGTERM);
    EXPECT_EQ(run.game().waitForExit(60s), 0) << run.output();
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Bumblebee in the forest"), 1);
    EXPECT_EQ(CountText(run.outputPath(), "Bought 1 Butterfly in the forest"), 1);
}

} // namespace
} // namespace Process
