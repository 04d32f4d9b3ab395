// Falling branches and falling leaves: fallen wood darkens with age, a highlighted trunk lights its
// pieces, and a leaf fades over the last stretch of its fall.
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/TreeDrawTestWorld.h"
#include "view/ScreenMapping.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process::testing {
namespace {

// Draws fallen wood and falling leaves into a headless draw list and judges the result by the
// colours and positions of the vertices. Each test aims the camera, adds entities to the world by
// hand without running any simulation step, and passes a drawing function to the helper that
// returns just the vertices of that call. Changing one field and drawing again then shows what
// that field does to the picture.
class TreeFallingWoodTest : public ::testing::Test {
  protected:
    HeadlessGui gui;
    TreeDrawTestWorld world;

    TreeGameState& state() { return world.game(); }

    std::vector<ImDrawVert> drawn(void (*pass)(const DrawState&, ImDrawList*)) {
        ImDrawList* list = gui.DrawList();
        // The list still holds what earlier calls drew, so the old size marks where this pass
        // begins.
        const int before = list->VtxBuffer.Size;
        pass(state(), list);
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + before,
                                       list->VtxBuffer.Data + list->VtxBuffer.Size);
    }

    // The colour of the fully opaque core of a stroke.
    static ImU32 CoreColor(const std::vector<ImDrawVert>& vertices) {
        for (const ImDrawVert& v : vertices) {
            // Vertices with less than full alpha, such as the soft fringe of a smoothed stroke,
            // would give a blended reading.
            if ((v.col >> IM_COL32_A_SHIFT) == 255) return v.col;
        }
        return 0;
    }

    FallingBranch& addPiece(vec2 from, float age) {
        FallingBranch& piece = world.container(EntityType::FallingBranch).addEntity<FallingBranch>();
        piece.treeEntityType = EntityType::Oak;
        piece.age = age;
        TreeTestWorld::SetPath(piece.branch, {from, from + vec2(200.0f, 0.0f)});
        piece.branch.widthToLength = 0.05f;
        // Full sunshine leaves the bark unshaded, so a new piece can be compared with the plain
        // species colour.
        for (BranchSegmentData& data : piece.branch.perSegmentData)
            data.smoothSunshine = vec2(1.0f);
        return piece;
    }
};

TEST_F(TreeFallingWoodTest, FallenWoodDarkensWithAgeUpToItsDarkest) {
    world.lookAt(vec2(100.0f, 0.0f), 1.0f);
    FallingBranch& piece = addPiece(vec2(0.0f, 0.0f), 0.0f);
    struct Case {
        float age;
        float darkening;
    };
    const vec4 bark = world.species(EntityType::Oak).branch.color;
    // Darkening grows by 0.2 per unit of age and stops at 0.4: age 2 just reaches the limit, and
    // age 30 shows that it holds.
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.0f, 0.2f}, Case{2.0f, 0.4f}, Case{30.0f, 0.4f}}) {
        piece.age = c.age;
        const ImU32 color = CoreColor(drawn(&TreeRenderer::drawFallingBranches));
        // The low byte is red. At age 1 it should be 0.8 of the bark's red, give or take one step
        // of rounding.
        EXPECT_NEAR(static_cast<int>(color & 0xFF), bark.r * (1.0f - c.darkening) * 255.0f, 1.0f) << c.age;
    }
}

TEST_F(TreeFallingWoodTest, HighlightedTrunkLightsItsPiecesOnly) {
    world.lookAt(vec2(100.0f, 0.0f), 1.0f);
    addPiece(vec2(0.0f, -100.0f), 0.0f);
    FallingBranch& loose = addPiece(vec2(0.0f, 100.0f), 0.0f);
    EntityVectorV2& pieces = world.container(EntityType::FallingBranch);
    const uint64_t stemPiece = pieces.idOfEntity(pieces.at<FallingBranch>(0));
    loose.rootFallingBranchId = 0;
    FallingBranch& child = addPiece(vec2(0.0f, 0.0f), 0.0f);
    child.rootFallingBranchId = stemPiece;
    FallenTrunk& trunk = world.container(EntityType::FallenTrunk).addEntity<FallenTrunk>();
    trunk.fallingBranchId = stemPiece;

    // At scale 1 the pieces lie 100 pixels apart, so a window of 3 pixels cannot pick up a
    // neighbour. Gives −1 when no opaque vertex lies there.
    auto redOfPieceAt = [&](float y) {
        const std::vector<ImDrawVert> all = drawn(&TreeRenderer::drawFallingBranches);
        const float screenY = WorldToScreen(state(), vec2(0.0f, y)).y;
        for (const ImDrawVert& v : all) {
            if ((v.col >> IM_COL32_A_SHIFT) == 255 && std::abs(v.pos.y - screenY) < 3.0f)
                return static_cast<int>(v.col & 0xFF);
        }
        return -1;
    };
    // The pieces share species, age and sunshine, so one reading before the hover serves as the
    // baseline for all three.
    const int plain = redOfPieceAt(100.0f);
    state().hoveredType = EntityType::FallenTrunk;
    state().hoveredId = world.container(EntityType::FallenTrunk).idOfEntity(trunk);
    EXPECT_GT(redOfPieceAt(-100.0f), plain + 10);
    // This piece is tied to the trunk only through its root id, unlike the one above, which the
    // trunk names directly.
    EXPECT_GT(redOfPieceAt(0.0f), plain + 10);
    EXPECT_EQ(redOfPieceAt(100.0f), plain);
}

TEST_F(TreeFallingWoodTest, FallingLeafFadesOverTheLastStretchOfItsFall) {
    world.lookAt(vec2(0.0f, 0.0f), 2.0f);
    FallingLeaf& falling = world.container(EntityType::FallingLeaf).addEntity<FallingLeaf>();
    falling.treeEntityType = EntityType::Birch;
    falling.leaf.size = 10.0f;
    falling.leaf.forward = vec2(1.0f, 0.0f);
    falling.leaf.right = vec2(0.0f, -1.0f);
    falling.leaf.sunshine = 1.0f;
    // Gives the strongest alpha drawn, or −1 when the pass draws nothing, so a check for at most 0
    // accepts both an invisible leaf and a skipped one.
    auto alpha = [&](float fallen) {
        falling.fallenDistance = fallen;
        int most = -1;
        for (const ImDrawVert& v : drawn(&TreeRenderer::drawFallingLeaves))
            most = std::max(most, static_cast<int>(v.col >> IM_COL32_A_SHIFT));
        return most;
    };
    EXPECT_EQ(alpha(100.0f), 255);
    EXPECT_NEAR(alpha(165.0f), 128, 2);
    EXPECT_LE(alpha(200.0f), 0);
    // Back at the start of its fall the leaf would be opaque, which leaves its size as the reason
    // it is not drawn: 1.5 units at scale 2 are 3 pixels, against 20 before.
    falling.fallenDistance = 0.0f;
    falling.leaf.size = 1.5f;
    EXPECT_TRUE(drawn(&TreeRenderer::drawFallingLeaves).empty());
}

} // namespace
} // namespace Process::testing
