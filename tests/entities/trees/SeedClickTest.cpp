// The hover probe offers the pointer to every hanging seed each frame; seeds of trees and branches whose
// boxes lie far from it are passed over without working out their point on the branch. That must never
// change which seed the probe chooses.
#include "entities/trees/TreeTestWorld.h"

#include "entities/trees/Seed.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace Process::testing {
namespace {

class SeedClick : public ::testing::Test {
  protected:
    SeedClick() { world.flatGround(0.0f, -2000.0f, 3000.0f); }

    // A birch at x with a stem up to 400 and a branch off it planned 200 long and grown `grown`.
    void birch(float x, float grown) {
        Tree& tree = world.plant(EntityType::Birch, vec2(x, 0.0f));
        TreeTestWorld::SetPath(tree.stem(), {vec2(x, 0.0f), vec2(x, -200.0f), vec2(x + 10.0f, -400.0f)});
        // Planned in ten pieces: a box reaches the end of the piece its branch has grown into.
        std::vector<vec2> path;
        for (int i = 0; i <= 10; ++i)
            path.push_back(vec2(x + 20.0f * static_cast<float>(i), -300.0f - 8.0f * static_cast<float>(i)));
        TreeTestWorld::AddBranch(tree, tree.treeBranches, 0, path, grown);
        measureBoxes(tree);
    }

    static void measureBoxes(Tree& tree) {
        TreeTestWorld::Refresh(tree.treeBranches);
        tree.boundsMin = glm::min(tree.stem().boundsMin, tree.mainRoot().boundsMin);
        tree.boundsMax = glm::max(tree.stem().boundsMax, tree.mainRoot().boundsMax);
    }

    void hang(Tree& tree, int branchIndex, float offset) {
        Seed& seed = world.container(EntityType::Seed).addEntity<Seed>();
        seed.treeEntityType = tree.treeEntityType;
        seed.treeId = tree.treeId;
        seed.branchId = tree.treeBranches.idOfEntityAtIndex(branchIndex);
        seed.branchOffset = offset;
        seed.energy = 50.0f;
        // Counted up to now, so its point is taken from the branch.
        seed.firstUncountedFrame = world.game().world.frameNumber;
    }

    // One pass of the probe, last seed to first as the hit test goes: the point chosen, if any.
    std::optional<vec2> probe(vec2 point) {
        TreeGameState& state = world.game();
        state.placementTarget.found = false;
        EntityVectorV2& seeds = world.container(EntityType::Seed);
        for (int i = seeds.size() - 1; i >= 0; --i)
            if (seeds.at<Seed>(i).onClick(state, point, true)) return state.placementTarget.point;
        return std::nullopt;
    }

    std::vector<std::optional<vec2>> probeGrid() {
        std::vector<std::optional<vec2>> chosen;
        for (float y = -520.0f; y <= 40.0f; y += 6.0f)
            for (float x = -150.0f; x <= 1350.0f; x += 6.0f)
                chosen.push_back(probe(vec2(x, y)));
        return chosen;
    }

    TreeTestWorld world;
};

TEST_F(SeedClick, BoxesPassOverNoSeedThePointerReaches) {
    // The branch of the second tree grew from 100 to 200 since its box was measured (the box reaches the
    // end of the piece at 108), and a seed hangs at its new tip: found all the same. (Without the
    // margin for such growth the probe misses it.)
    birch(0.0f, 200.0f);
    birch(1000.0f, 100.0f);
    // Planting moves the trees in their container: both are looked up once both stand.
    Tree& near = world.tree(EntityType::Birch, 0);
    Tree& far = world.tree(EntityType::Birch, 1);
    far.treeBranches[1].length = 200.0f;
    for (Tree* tree : {&near, &far}) {
        hang(*tree, 0, 60.0f);
        hang(*tree, 0, 250.0f);
        hang(*tree, 0, 390.0f);
        hang(*tree, 1, 30.0f);
        hang(*tree, 1, 195.0f);
    }
    const std::vector<std::optional<vec2>> withBoxes = probeGrid();

    // Every box unmeasured: every seed is looked at, as before the boxes were asked.
    for (Tree* tree : {&near, &far}) {
        tree->boundsMax = tree->boundsMin;
        for (Branch& branch : tree->treeBranches.entities())
            branch.boundsMax = branch.boundsMin;
    }
    const std::vector<std::optional<vec2>> everySeed = probeGrid();

    ASSERT_EQ(withBoxes.size(), everySeed.size());
    int found = 0;
    for (std::size_t i = 0; i < everySeed.size(); ++i) {
        ASSERT_EQ(withBoxes[i].has_value(), everySeed[i].has_value()) << "grid point " << i;
        if (!everySeed[i]) continue;
        ++found;
        EXPECT_EQ(*withBoxes[i], *everySeed[i]) << "grid point " << i;
    }
    EXPECT_GT(found, 100) << "the grid reaches every seed";
}

} // namespace
} // namespace Process::testing
