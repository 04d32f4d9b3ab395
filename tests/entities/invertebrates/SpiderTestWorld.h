#pragma once
// The spiders' test world: the forest floor's world with mosquitoes and houseflies free to roam, no
// automatic catch left for the spiders unless a test grants it, and a birch whose hand-made branches
// offer exactly one web place.
#include "entities/GroundLifeTestWorld.h"
#include "entities/invertebrates/FlyingInsect.h"
#include "entities/invertebrates/Mosquito.h"
#include "entities/invertebrates/Spider.h"
#include "entities/invertebrates/SpiderWeb.h"

#include <vector>

namespace Process::testing {

// A birch at x = 0 whose hand-made branches hold exactly one web: a tall stem, a branch rising straight
// up 100 to its west (from 250 to 450 high) and a level branch 200 high below them. A ray from the
// rising branch's point 300 high reaches the stem 100 east, and the ray down from between them meets
// the level branch 100 below. Mirrored, a second rising branch 100 east of the stem (and the level
// branch reaching under it) offers the same place on the east side, so some place lies downwind
// whichever way the wind blows.
class SpiderTestWorld : public GroundLifeTestWorld {
  public:
    SpiderTestWorld() {
        for (const EntityType kind : {EntityType::Mosquito, EntityType::Housefly}) {
            info(kind).dynamicInfo.habitatEdgeWest = -3000.0f;
            info(kind).dynamicInfo.habitatEdgeEast = 3000.0f;
        }
        info(EntityType::Spider).dynamicInfo.autoAbilitiesPerYear = 0;
        info(EntityType::Spider).dynamicInfo.autoAbilitiesTriggeredThisYear = 0;
    }

    Tree& webTree(bool mirrored = false) {
        Tree& tree = plant(EntityType::Birch, vec2(0.0f, 0.0f));
        SetPath(tree.treeBranches[0], {vec2(0.0f, 0.0f), vec2(0.0f, -1000.0f), vec2(0.0f, -2000.0f)});
        std::vector<vec2> rising;
        for (float y = -250.0f; y >= -450.0f; y -= 50.0f)
            rising.push_back(vec2(-100.0f, y));
        AddBranch(tree, tree.treeBranches, 0, rising).parentOffset = 250.0f;
        if (mirrored) {
            for (vec2& point : rising)
                point.x = 100.0f;
            AddBranch(tree, tree.treeBranches, 0, rising).parentOffset = 250.0f;
        }
        std::vector<vec2> level;
        for (float x = -160.0f; x <= (mirrored ? 160.0f : 60.0f); x += 55.0f)
            level.push_back(vec2(x, -200.0f));
        AddBranch(tree, tree.treeBranches, 0, level).parentOffset = 200.0f;
        tree.autoBuildPath = false;
        for (Branch& branch : tree.treeBranches.entities()) {
            branch.autoBuildPath = false;
            branch.isImmuneToBreaking = true;
        }
        Refresh(tree.treeBranches);
        return tree;
    }

    // A spider bought with the view over the tree, in still air.
    Spider& spiderByTree() {
        webTree();
        game().world.windVelocity = vec2(0.0f);
        return buy<Spider>(EntityType::Spider, -50.0f);
    }
    Spider& spider(int i = 0) { return at<Spider>(EntityType::Spider, i); }
    SpiderWeb& web(int i = 0) { return at<SpiderWeb>(EntityType::SpiderWeb, i); }
    Mosquito& mosquito(int i = 0) { return at<Mosquito>(EntityType::Mosquito, i); }

    // Steps until the spider waits on its web and the web knows it is finished; false when it never does.
    bool stepToFinishedWeb() {
        return stepUntil(60 * 900, [&] {
                   return spider().currentState == Spider::State::WaitingForPrey && web().isBuilt;
               }) >= 0;
    }
    // A mosquito set loose, then put at the point.
    Mosquito& mosquitoAt(vec2 at) {
        EXPECT_TRUE(game().entityTypeRecord(EntityType::Mosquito).spawn(game(), false, vec2(0.0f), 0.0f));
        Mosquito& m = last<Mosquito>(EntityType::Mosquito);
        m.position = m.lastPosition = m.targetPosition = at;
        SetInsectBounds(m, false);
        return m;
    }
};

} // namespace Process::testing
