#pragma once
// The chaffinches' test world: the forest floor's world (flat ground, a view, a wide unlocked world)
// with the chaffinch's habitat over it and no chick of their own unless a test grants the allowance,
// birches with a hand-made nest branch, and the owl's and eagle's containers holding test captors when
// a test needs a hunter.
#include "entities/GroundLifeTestWorld.h"
#include "entities/birds/Chaffinch.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/trees/Branch.h"

namespace Process::testing {

class ChaffinchTestWorld : public GroundLifeTestWorld {
  public:
    ChaffinchTestWorld() {
        DynamicEntityInfo& range = info(EntityType::Chaffinch).dynamicInfo;
        range.habitatEdgeWest = -3000.0f;
        range.habitatEdgeEast = 3000.0f;
        range.autoAbilitiesPerYear = 0;
        range.autoAbilitiesTriggeredThisYear = 0;
        TestCaptor::released.clear();
    }

    // A birch at x: its stem rises to 2000 (so the tree keeps its side branches at their length), its
    // first child runs level at 200 (never a nest branch), and a side branch runs 300 eastward, nearly
    // level, at height y.
    Tree& nestTree(float x, float y = -300.0f) {
        Tree& tree = plant(EntityType::Birch, vec2(x, 0.0f));
        SetPath(tree.treeBranches[0], {vec2(x, 0.0f), vec2(x, -1000.0f), vec2(x, -2000.0f)});
        AddBranch(tree, tree.treeBranches, 0, {vec2(x, -200.0f), vec2(x + 250.0f, -200.0f)}).parentOffset = 200.0f;
        Branch& side = AddBranch(tree, tree.treeBranches, 0,
                                 {vec2(x, y), vec2(x + 100.0f, y - 10.0f), vec2(x + 200.0f, y - 20.0f),
                                  vec2(x + 300.0f, y - 20.0f)});
        side.parentOffset = -y;
        // The hand-made shape is the whole tree: it neither grows, plans more nor breaks.
        tree.autoBuildPath = false;
        for (Branch& branch : tree.treeBranches.entities()) {
            branch.autoBuildPath = false;
            branch.isImmuneToBreaking = true;
        }
        Refresh(tree.treeBranches);
        return tree;
    }

    Chaffinch& bird(int i = 0) { return at<Chaffinch>(EntityType::Chaffinch, i); }
    Chaffinch& chick(int i = 0) { return at<Chaffinch>(EntityType::ChaffinchChick, i); }
    ChaffinchNest& nest(int i = 0) { return at<ChaffinchNest>(EntityType::ChaffinchNest, i); }
    uint64_t idOf(EntityType type, int i = 0) { return container(type).idOfEntityAtIndex(i); }

    // Steps until the bird sits on its nest; false when it never gets there.
    bool stepToNest(int i = 0) {
        return stepUntil(60 * 120, [&] { return bird(i).currentAction == Chaffinch::Action::Nesting; }) >= 0;
    }
    // A birch at 400 and a bird bought with the view over it, sitting on its nest.
    Chaffinch& nestingBird() {
        nestTree(400.0f);
        buy<Chaffinch>(EntityType::Chaffinch, 350.0f);
        EXPECT_TRUE(stepToNest());
        return bird();
    }

    // A point inside the nest's click region, whichever way it is drawn.
    vec2 nestPoint(const ChaffinchNest& n) const {
        return vec2(n.position.x + (n.isFlipped ? -10.0f : 10.0f), n.position.y - 10.0f);
    }

    // The owl's and the eagle's containers hold test captors, as the birds' will.
    uint64_t addCaptor(EntityType type) {
        GameWorld& world = game().world;
        if (!world.untypedContainer(type).holdsClass<TestCaptor>()) {
            world.untypedContainer(type).setupForType<TestCaptor>();
            world.entityTypeRecords()[ToInt(type)] = MakeEntityTypeRecord<TestCaptor>(world, type, nullptr, {});
        }
        container(type).addEntity<TestCaptor>();
        return container(type).lastEntityId();
    }
};

} // namespace Process::testing
