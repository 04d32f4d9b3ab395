// A badger's den and a vole's shaft in a real window, lived through the game's own step: both are dug
// under the ground's face, so the ground's edge and its grass run on over their mouths, and the digging
// badger, like a hedgehog on the grass, stands in front of it all. The PNG is kept for a person to look at
// when WILDMERE_TEST_PICTURES names a folder.
#include "ScreenshotWindow.h"
#include "entities/mammals/Hedgehog.h"
#include "entities/mammals/MustelidTestWorld.h"
#include "entities/mammals/Vole.h"
#include "view/TreeGameRenderer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>

namespace Process::testing {
namespace {

using T = EntityType;

constexpr vec2 kBurrowWindow(1280.0f, 800.0f);
constexpr float kBurrowZoom = 1.5f;

TEST(BurrowScreenshot, TheGroundsEdgeAndGrassRunOverADenAndAShaft) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    MustelidWorld w;
    TreeGameState& s = w.game();
    // Flat at 0 to x 200, a shallow hollow at the hill's foot (20 down at 400), then the hill: 300 up at
    // 600 and level at -600 beyond.
    w.groundOf([](float x) {
        return x <= 200.0f ? 0.0f : x <= 400.0f ? 20.0f : x <= 600.0f ? -300.0f : -600.0f;
    });
    Badger& digger = w.putBadger(300.0f, 1.0f);
    digger.update(s);
    ASSERT_TRUE(digger.onClick(s, digger.position - vec2(0.0f, 50.0f), false));
    ASSERT_TRUE(w.badger().isDigging());
    ASSERT_TRUE(w.stepUntil([&] { return w.badger().position.x > 700.0f; }));
    ASSERT_TRUE(w.badger().isDigging());

    // A vole 200 west of the den, 60 down its shaft.
    s.world.cameraCenter = vec2(100.0f, 0.0f);
    ASSERT_TRUE(Vole::Spawn(s, true, vec2(0.0f), 0.0f));
    Vole& vole = w.container(T::Vole).last<Vole>();
    vole.digStartPos = vec2(100.0f, 0.0f);
    vole.position = vec2(100.0f, 60.0f);
    vole.depth = 60.0f;
    vole.state = Vole::State::DiggingDown;
    vole.boundsMin = vole.position - vec2(20.0f, 20.0f);
    vole.boundsMax = vole.position + vec2(20.0f, 20.0f);

    // A hedgehog walking on the level ground between them stands in front of the grass.
    EntityInfo& hedgehogs = s.parameters.animals.hedgehog.info;
    hedgehogs.dynamicInfo.habitatEdgeWest = -3000.0f;
    hedgehogs.dynamicInfo.habitatEdgeEast = 3000.0f;
    w.put<Hedgehog>(T::Hedgehog, 20.0f, 1.0f).update(s);

    s.showMainMenu = false;
    s.settings.disableBPAndWarningPopups = true;
    w.useTextTable();
    w.setView(kBurrowWindow);
    w.lookAt(vec2(420.0f, -150.0f), kBurrowZoom);
    // Where the ground's edge line crosses the den's mouth (half way up the den) and the shaft's top, a
    // pixel to the burrow's side of the line's middle.
    const Badger& b = w.badger();
    vec2 mouth(0.0f);
    ASSERT_GE(w.ground().path.raycast(vec2(b.denPositionX, b.animator.digY - 47.0f),
                                      vec2(-b.denDirectionX, 0.0f), 30.0f, 1000.0f, mouth),
              0.0f);
    const vec2 mouthPixel = s.worldToScreen(mouth) + vec2(b.denDirectionX, 0.0f);
    const vec2 shaftPixel = s.worldToScreen(vole.digStartPos) + vec2(0.0f, 1.0f);

    // The same view with the burrows closed: the badger walks again and the vole is gone far away.
    TreeGameRenderer renderer;
    Testing::ScreenshotWindow window{ivec2(kBurrowWindow)};
    ASSERT_TRUE(window.run(3, [&](int frame) {
        if (frame == 2) {
            w.badger().animator.digY = FLT_MAX;
            Vole& gone = w.container(T::Vole).last<Vole>();
            gone.state = Vole::State::Walking;
            gone.position = vec2(-3000.0f, 0.0f);
        }
        renderer.render(s);
        if (frame == 1) window.shoot("burrows.png");
        if (frame == 2) window.shoot("burrows_closed.png");
    }));
    const Testing::Picture& open = window.picture("burrows.png");
    const Testing::Picture& closed = window.picture("burrows_closed.png");
    ASSERT_FALSE(open.empty());
    ASSERT_FALSE(closed.empty());
    EXPECT_GT(Testing::ChangedShare(open, closed), 0.01) << "the den shows";
    for (const vec2 at : {mouthPixel, shaftPixel}) {
        const int x = static_cast<int>(at.x);
        const int y = static_cast<int>(at.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(open.at(x, y)[c], closed.at(x, y)[c])
                << "channel " << c << " at (" << x << ", " << y << "): the edge runs on over the burrow";
    }
}

} // namespace
} // namespace Process::testing
