#pragma once
// The squirrels' test world: the walking mammals' world with the squirrel's habitat over it, hand-made
// birches whose level side branch a squirrel runs along, seeds hung on them, and a squirrel put on the
// ground as the panel's purchase puts it.
#include <gtest/gtest.h>

#include "entities/mammals/MammalTestWorld.h"
#include "entities/mammals/Squirrel.h"
#include "entities/trees/Seed.h"

#include <functional>
#include <vector>

namespace Process::testing {

// Ten seconds of steps is far more than any single move below takes.
inline constexpr int kSquirrelStepsDeadline = 60 * 60;

class SquirrelWorld : public MammalTestWorld {
  public:
    SquirrelWorld() {
        EntityInfo& info = game().parameters.animals.squirrel.info;
        info.dynamicInfo.habitatEdgeWest = -3000.0f;
        info.dynamicInfo.habitatEdgeEast = 3000.0f;
    }

    // A squirrel on the ground at x running `facing` (+1 east), spawned as the panel's purchase does.
    Squirrel& putSquirrel(float x, float facing) {
        game().world.cameraCenter = vec2(x, 0.0f);
        EXPECT_TRUE(game().entityTypeRecord(EntityType::Squirrel).spawn(game(), true, vec2(0.0f), 0.0f));
        Squirrel& squirrel = container(EntityType::Squirrel).last<Squirrel>();
        vec2 p(0.0f);
        ground().path.sampleWithDistance(vec2(x, 0.0f), p, squirrel.currentPathOffset);
        squirrel.position = p;
        squirrel.directionX = squirrel.overallDirectionX = facing;
        squirrel.scale = vec2(-facing, 1.0f);
        return squirrel;
    }
    Squirrel& squirrel(int i = 0) { return container(EntityType::Squirrel).at<Squirrel>(i); }
    uint64_t squirrelId(int i = 0) { return idOf(EntityType::Squirrel, i); }

    // A birch at x with a bare stem `stemHeight` tall and one level side branch at height `y` from the
    // stem to x + `reach` (key frames every 50). A side branch grows toward a share of the stem above it:
    // the stem stands tall enough that the branch keeps its whole length. Another species may be given.
    Tree& birchWithBranch(float x, float y, float reach, float stemHeight = 4000.0f,
                          EntityType species = EntityType::Birch) {
        Tree& tree = plant(species, vec2(x, 0.0f));
        SetPath(tree.treeBranches[0], {vec2(x, 0.0f), vec2(x, -0.5f * stemHeight), vec2(x, -stemHeight)});
        std::vector<vec2> points;
        for (float d = 0.0f; d <= reach + 0.5f; d += 50.0f)
            points.push_back(vec2(x + d, y));
        Branch& side = AddBranch(tree, tree.treeBranches, 0, points);
        side.parentOffset = -y;
        side.isImmuneToBreaking = true;
        tree.treeBranches[0].isImmuneToBreaking = true;
        Refresh(tree.treeBranches);
        // The hand-made shape is the whole tree: it neither grows nor plans more.
        tree.autoBuildPath = false;
        for (Branch& branch : tree.treeBranches.entities())
            branch.autoBuildPath = false;
        return tree;
    }
    // A seed hanging `offset` along the tree's branch at `index`.
    uint64_t hangSeed(Tree& tree, int index, float offset) {
        EntityVectorV2& seeds = container(EntityType::Seed);
        Seed& seed = seeds.addEntity<Seed>();
        const uint64_t id = seeds.lastEntityId();
        Branch& branch = tree.treeBranches[index];
        seed.treeId = tree.treeId;
        seed.treeEntityType = tree.treeEntityType;
        seed.branchId = tree.treeBranches.idOfEntityAtIndex(index);
        seed.branchOffset = offset;
        seed.position = branch.targetPath.pointAtDistance(offset);
        seed.randomSeed = 4321.0f;
        branch.seedIds.push_back(id);
        return id;
    }
    Seed* seed(uint64_t id) { return container(EntityType::Seed).findEntity<Seed>(id); }
    // Steps until the condition holds; false when the deadline passes first.
    bool stepUntil(const std::function<bool()>& condition, int limit = kSquirrelStepsDeadline) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            step();
        }
        return condition();
    }
    // A click in the middle of the squirrel's hit box.
    bool click(Squirrel& s) { return s.onClick(game(), s.position - vec2(0.0f, 30.0f), false); }
    int releasePoints() { return static_cast<int>(species(EntityType::Birch).seed.releasePoints); }
    void hold(EntityType tool) {
        const auto& tools = game().parameters.toolParameters();
        for (std::size_t i = 0; i < tools.size(); ++i)
            if (tools[i]->type == tool) game().world.selectedToolIndex = static_cast<int32_t>(i);
    }
};

} // namespace Process::testing
