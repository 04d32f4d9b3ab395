#pragma once
// The largest trees the game's rules grow: spruces (the longest branches of any species) whose roots
// reach many groundwater pockets. Every pocket a tree's network reaches lengthens the longest path any
// of its branches or roots may build and the length its stem reaches for, by 0.4 of the species' own
// (the tree's branch length factor), so such a tree holds thousands of branches and tens of thousands of
// roots once grown. The pockets are made as the terrain makes them, below the tree, and linked as a
// root that grew into each would link it; the growing itself is the game's own step.
#include "entities/trees/TreeTestWorld.h"

#include "entities/terrain/Groundwater.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Process::testing {

// The most pockets that lengthen a tree's reach: more than any one network of the campaign's worlds
// reaches.
inline constexpr int kGiantTreePockets = Tree::kMostGroundwaterPocketsCounted;

// Plants a spruce at `x` on the ground and links it to `pockets` pockets laid out in rows below it.
inline Tree& PlantGiantTree(TreeTestWorld& world, float x, int pockets = kGiantTreePockets) {
    TreeGameState& state = world.game();
    world.plant(EntityType::Spruce, vec2(x, 0.0f));
    EntityVectorV2& spruces = world.container(EntityType::Spruce);
    const int treeIndex = spruces.size() - 1;
    for (int i = 0; i < pockets; ++i) {
        const vec2 centre(x + 220.0f * static_cast<float>(i % 6 - 3) + 110.0f,
                          400.0f + 220.0f * static_cast<float>(i / 6));
        SpawnGroundwater(state, false, centre, 0.0f);
        Tree& tree = spruces.at<Tree>(treeIndex);
        Groundwater& pocket = world.container(EntityType::Groundwater).last<Groundwater>();
        const uint64_t pocketId = world.container(EntityType::Groundwater).lastEntityId();
        tree.neighbors.add(EntityType::Groundwater, pocketId, 0);
        pocket.neighbors.add(EntityType::Spruce, tree.treeId, tree.rootBranches.idOfEntityAtIndex(0));
    }
    return spruces.at<Tree>(treeIndex);
}

// The branch and root counts of every tree of the world, in container order, e.g. "3144+16482 ...".
inline std::string TreeCounts(TreeTestWorld& world) {
    std::string counts;
    for (const Tree& tree : AllTrees(world.game().world))
        counts += (counts.empty() ? "" : " ") + std::to_string(tree.treeBranches.size()) + "+" +
                  std::to_string(tree.rootBranches.size());
    return counts;
}

} // namespace Process::testing
