// A grown forest saved and loaded again shows the same leaves: the leaf records are not saved, and
// the foliage pass makes them again from the trees and branches alone.
#include "TempFolder.h"
#include "entities/trees/TreeDrawTestWorld.h"
#include "serialization/WorldFile.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process::testing {
namespace {

// Where each drawn leaf sits and how it looks, tree by tree and branch by branch; its light apart.
std::vector<TreeLeaf> ShownLeaves(TreeGameState& state, std::vector<float>* light = nullptr) {
    std::vector<TreeLeaf> shown;
    for (Tree& tree : AllTrees(state.world)) {
        for (const Branch& branch : tree.treeBranches.entities()) {
            for (const TreeLeaf& leaf : branch.leaves) {
                if (leaf.minHealth == 0.0f || leaf.visibilityFlags != 0) continue;
                TreeLeaf layout = leaf;
                // When it was drawn is not part of its look; its light is eased again from the
                // saved measurements after a load, the same to within rounding.
                layout.lastRenderT = 0.0f;
                layout.sunshine = 0.0f;
                shown.push_back(layout);
                if (light) light->push_back(leaf.sunshine);
            }
        }
    }
    return shown;
}

std::vector<ImDrawVert> DrawFoliage(TreeGameState& state, ImDrawList* drawList) {
    const int before = drawList->VtxBuffer.Size;
    TreeRenderer::drawFoliage(state, drawList);
    return std::vector<ImDrawVert>(drawList->VtxBuffer.Data + before,
                                   drawList->VtxBuffer.Data + drawList->VtxBuffer.Size);
}

TEST(TreeSavedLeaves, ForestSavedAndLoadedDrawsTheSameLeaves) {
    HeadlessGui gui;
    Testing::TempFolder folder;
    const std::string path = folder / "forest.json";

    TreeDrawTestWorld grown;
    grown.plant(EntityType::Maple, vec2(0.0f, 0.0f));
    grown.plant(EntityType::Spruce, vec2(1200.0f, 0.0f));
    grown.plant(EntityType::Rowan, vec2(2400.0f, 0.0f));
    grown.growYears(1.0f);
    // Steady growth: every leaf grown, so nothing differs but what a reload could change.
    for (Tree& tree : AllTrees(grown.game().world))
        for (Branch& branch : tree.treeBranches.entities())
            branch.trailingLength = branch.length;
    grown.setSeason(0.5f, 0.0f);
    grown.lookAt(vec2(1200.0f, -800.0f), 0.5f);
    const std::vector<ImDrawVert> before = DrawFoliage(grown.game(), gui.DrawList());
    std::vector<float> lightBefore;
    const std::vector<TreeLeaf> leavesBefore = ShownLeaves(grown.game(), &lightBefore);
    ASSERT_GT(leavesBefore.size(), 200u);
    // The hand-laid ground never ran the terrain's water generation, whose edges start at the float
    // limits; give them the values a generated world has.
    grown.game().world.maxGeneratedWaterEdge = 0.0f;
    grown.game().world.minGeneratedWaterEdge = 0.0f;
    ASSERT_EQ(SaveWorldToFile(path, grown.game()), "");

    TreeDrawTestWorld loaded;
    ASSERT_EQ(LoadWorldFromFile(path, loaded.game()), "");
    loaded.setSeason(0.5f, 0.0f);
    loaded.lookAt(vec2(1200.0f, -800.0f), 0.5f);
    const std::vector<ImDrawVert> after = DrawFoliage(loaded.game(), gui.DrawList());

    std::vector<float> lightAfter;
    EXPECT_EQ(ShownLeaves(loaded.game(), &lightAfter), leavesBefore);
    ASSERT_EQ(lightAfter.size(), lightBefore.size());
    for (std::size_t i = 0; i < lightBefore.size(); ++i)
        EXPECT_NEAR(lightAfter[i], lightBefore[i], 1e-4f);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].pos.x, before[i].pos.x, 1e-3f);
        EXPECT_NEAR(after[i].pos.y, before[i].pos.y, 1e-3f);
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR((after[i].col >> shift) & 0xFF, (before[i].col >> shift) & 0xFF, 1);
    }
}

} // namespace
} // namespace Process::testing
