#pragma once
// The tree tests' and benchmarks' world: the shared test world with helpers that settle the trees'
// queued branches and let their shape grow by hand.
#include "GameWorld.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "TreeGameState.h"
#include "base/Assert.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeInvariants.h"
#include "parameters/GameParameters.h"
#include "parameters/GraphJson.h"
#include "parameters/TreeParameters.h"
#include "registry/RegisterEntityTypes.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Process::testing {

class TreeTestWorld : public TestWorld {
  public:
    // The pass after a step: marked branches leave and queued ones join, for every tree.
    void settle() {
        for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
            game().entityTypeRecord(ToEntityType(type)).processPendingDeletions();
    }

    // Lets every branch and root of the tree grow `amount` along its planned path, side branches
    // up to a share of what their parent has left above them and roots up to half the stem, then
    // plans ahead and applies the queued children: roughly the shape-building part of growth.
    void growShape(Tree& tree, float amount) {
        const float ratio = species(tree.treeEntityType).branch.maxParentLengthRatio;
        const float stemLength = tree.stem().length + amount;
        for (EntityVector<Branch>* branches : {&tree.treeBranches, &tree.rootBranches}) {
            for (Branch& branch : branches->entities()) {
                float target = branch.targetPath.getLength();
                if (branch.isRoot && branch.parentIndices.size() <= 1) {
                    target = std::min(target, 0.5f * stemLength);
                } else if (!branch.parentIndices.empty()) {
                    const Branch& parent = (*branches)[branch.parentIndices.back()];
                    target = std::min(target, ratio * (parent.length - branch.parentOffset));
                }
                branch.length = std::max(branch.length, std::min(branch.length + amount, target));
            }
        }
        buildPaths(tree);
    }

    // Every branch, then every root, in subtree order, plans its path; then the queued children join.
    void buildPaths(Tree& tree) {
        for (EntityVector<Branch>* branches : {&tree.treeBranches, &tree.rootBranches}) {
            const std::vector<int32_t> order = (*branches)[0].ancestorIndices;
            for (const int32_t i : order)
                (*branches)[i].autoBuild(game().world.random, game(), tree);
        }
        settle();
    }

    // Gives a branch a planned path through the points, grown `grown` along it (all of it by default).
    static void SetPath(Branch& branch, const std::vector<vec2>& points, float grown = -1.0f) {
        branch.targetPath.editKeyFrames().clear();
        for (const vec2 p : points)
            branch.targetPath.editKeyFrames().push_back(KeyFrame{p, vec2(0.0f), vec2(0.0f)});
        branch.targetPath.rebuild();
        branch.length = grown < 0.0f ? branch.targetPath.getLength() : grown;
        branch.perSegmentData.clear();
        branch.resetPerSegmentData(); // unmeasured
    }

    // A mixed forest on flat ground: `trees` trees `spacing` apart from x = 0 eastward, the twelve
    // species in turn, the update buckets counted from 0 so the same world seed grows the same forest.
    // Without `layGround`, on the ground the world already has (at y = 0 where the trees stand).
    void plantMixedForest(int trees, float spacing, bool layGround = true) {
        Tree::nextUpdateBucket = 0;
        const float east = spacing * static_cast<float>(trees);
        if (layGround) flatGround(0.0f, -2000.0f, east + 2000.0f);
        for (int i = 0; i < trees; ++i)
            plant(ToEntityType(ToInt(EntityType::Birch) + i % kTreeSpeciesCount),
                  vec2(spacing * static_cast<float>(i), 0.0f));
    }

    // Attaches a hand-made branch (or root) to `parent`, then refreshes the lists and boxes.
    static Branch& AddBranch(Tree& tree, EntityVector<Branch>& branches, int32_t parent,
                             const std::vector<vec2>& points, float grown = -1.0f) {
        Branch& child = branches.addEntity();
        child.index = branches.size() - 1;
        child.isRoot = &branches == &tree.rootBranches;
        child.widthToLength = 0.02f;
        SetPath(child, points, grown);
        const int32_t index = child.index;
        std::vector<int32_t> chain = branches[parent].parentIndices;
        chain.push_back(parent);
        branches[index].parentIndices = chain;
        branches[parent].childIndices.push_back(index);
        Refresh(branches);
        return branches[index];
    }

    static void Refresh(EntityVector<Branch>& branches) {
        branches[0].rebuildAncestorIndices(branches);
        branches[0].recalculateSubtreeBounds(branches);
    }
};

} // namespace Process::testing
