#pragma once
// A small world for the tree tests and benchmarks: the shipped parameters, every kind registered, and
// helpers that plant trees, step them as the game's step does, and let their shape grow by hand.
#include "base/Assert.h"
#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Stone.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeInvariants.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/GameParameters.h"
#include "parameters/GraphJson.h"
#include "parameters/TreeParameters.h"
#include "registry/RegisterEntityTypes.h"
#include "serialization/EntityNames.h"
#include "TestPaths.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Process::testing {

// The game's parameter document in the source tree.
inline std::string ShippedParameterDocument() {
    return std::string(WILDMERE_SOURCE_DIR) + "/assets/tree_game.json";
}

class TreeTestWorld {
  public:
    TreeTestWorld() {
        Graph document;
        uint64_t nodeIds = 1;
        const std::string error = LoadParameterDocument(ShippedParameterDocument(), nodeIds, document);
        GAME_ASSERT(error.empty());
        if (!document.nodes.empty()) state->parameters.load(document.nodes.back());
        state->parameters.game.currentWind = state->parameters.game.standardWind;
        state->_registerEntityTypes = RegisterAllEntityTypes;
        state->world.setup(*state);
    }

    TreeGameState& game() { return *state; }
    TreeParameters& species(EntityType type) {
        return *state->parameters
                    .treeParameters()[static_cast<std::size_t>(ToInt(type) - ToInt(EntityType::Birch))];
    }
    EntityVectorV2& container(EntityType type) { return state->world.entities[ToInt(type)]; }

    // Plants through the species' spawn, as the player's placement does.
    Tree& plant(EntityType type, vec2 at, float groundOffset = 0.0f) {
        const bool planted = state->entityTypeRecord(type).spawn(*state, false, at, groundOffset);
        GAME_ASSERT(planted);
        return container(type).last<Tree>();
    }
    Tree& tree(EntityType type, int index) { return container(type).at<Tree>(index); }

    // The pass after a step: marked branches leave and queued ones join, for every tree.
    void settle() {
        for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
            state->entityTypeRecord(ToEntityType(type)).processPendingDeletions();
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
                (*branches)[i].autoBuild(state->world.random, *state, tree);
        }
        settle();
    }

    // One simulation step for the trees and what they make: every tree's update in forest order,
    // then the pending deletions of their kinds, then the clock. The year turns as the game's does.
    void step() {
        TreeGameState& s = *state;
        const float year = s.parameters.game.yearDuration;
        const float before = std::floor((s.world.t + s.springStart * year) / year);
        s.newYearStarted = false;
        const float after = std::floor((s.world.t + s.stepLength + s.springStart * year) / year);
        s.newYearStarted = after != before;
        s.yearPhase = std::fmod(s.world.t + s.springStart * year, year) / year;
        if (s.sunshineTreeIndex >= CountTrees(s.world)) s.sunshineTreeIndex = s.sunshineBranchIndex = 0;
        for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
            EntityVectorV2& trees = container(ToEntityType(type));
            for (int i = 0; i < trees.size(); ++i)
                trees.at<Tree>(i).update(s);
        }
        for (const EntityType kind : {EntityType::FallingBranch, EntityType::Seed, EntityType::FallenTrunk,
                                      EntityType::FlyingSeed, EntityType::FallingLeaf})
            s.entityTypeRecord(kind).processPendingDeletions();
        settle();
        ++s.world.frameNumber;
        s.world.t = static_cast<float>(s.world.frameNumber) * s.stepLength;
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i)
            step();
    }
    int stepsPerYear() const {
        return static_cast<int>(std::lround(state->parameters.game.yearDuration / state->stepLength));
    }

    // Gives a branch a planned path through the points, grown `grown` along it (all of it by default).
    static void SetPath(Branch& branch, const std::vector<vec2>& points, float grown = -1.0f) {
        branch.targetPath._keyFrames.clear();
        for (const vec2 p : points)
            branch.targetPath._keyFrames.push_back(KeyFrame{p, vec2(0.0f), vec2(0.0f)});
        branch.targetPath.rebuild();
        branch.length = grown < 0.0f ? branch.targetPath.getLength() : grown;
        branch.perSegmentData.clear();
        branch.resetPerSegmentData(); // unmeasured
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

    // A flat ground line at height y from x0 to x1, key frames 200 apart.
    void flatGround(float y, float x0 = -2000.0f, float x1 = 2000.0f) {
        Ground& ground = state->world.ground();
        ground.path._keyFrames.clear();
        for (float x = x0; x <= x1; x += 200.0f)
            ground.path._keyFrames.push_back(KeyFrame{vec2(x, y)});
        ground.path.rebuild();
        ground.burntAmounts.assign(ground.path.getKeyFrames().size(), 0.0f);
    }
    WaterBody& addWater(float westX, float eastX, float surfaceY) {
        WaterBody& body = container(EntityType::WaterBody).addEntity<WaterBody>();
        body.positionWest = vec2(westX, surfaceY);
        body.positionEast = vec2(eastX, surfaceY);
        body.surfaceY = surfaceY;
        return body;
    }
    Stone& addStone(vec2 centre, float radius, bool underground) {
        Stone& stone = container(EntityType::Stone).addEntity<Stone>();
        stone.position = centre;
        stone.radius = radius;
        stone.isUnderground = underground;
        return stone;
    }
    Groundwater& addGroundwater(vec2 centre, float radius) {
        Groundwater& pocket = container(EntityType::Groundwater).addEntity<Groundwater>();
        pocket.position = centre;
        pocket.radius = radius;
        return pocket;
    }

    static void Refresh(EntityVector<Branch>& branches) {
        branches[0].rebuildAncestorIndices(branches);
        branches[0].recalculateSubtreeBounds(branches);
    }

  private:
    std::unique_ptr<TreeGameState> state = std::make_unique<TreeGameState>();
};

} // namespace Process::testing
