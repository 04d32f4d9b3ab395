#pragma once
// The forest floor's test world for the small walkers and crawlers (the grouse and its eggs, the newt,
// the adder, the earthworm): the tree tests' world (for hand-made wood) on flat ground with normal
// soil, a view over it, a wide unlocked world, and every one of these kinds free to roam between -3000
// and 3000, with no automatic activity left unless a test grants it.
#include "GameWorld.h"
#include "container/EntityVectorV2.h"
#include "entities/trees/TreeTestWorld.h"
#include "model/EntityInfo.h"
#include "parameters/GameParameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Process::testing {

class GroundLifeTestWorld : public TreeTestWorld {
  public:
    GroundLifeTestWorld() {
        flatGround(0.0f, -4000.0f, 4000.0f);
        normalSoil();
        setView();
        lookAt(vec2(0.0f, -200.0f), 1.0f);
        game().world.unlockedChunksWest = 4;
        game().world.unlockedChunksEast = 4;
        for (const EntityType type :
             {EntityType::WoodGrouse, EntityType::Salamander, EntityType::Snake, EntityType::Earthworm}) {
            DynamicEntityInfo& range = info(type).dynamicInfo;
            range.habitatEdgeWest = -3000.0f;
            range.habitatEdgeEast = 3000.0f;
            range.autoAbilitiesPerYear = 0;
            range.autoAbilitiesTriggeredThisYear = 0;
        }
    }

    TreeGameState& state() { return game(); }
    EntityInfo& info(EntityType type) { return *game().entityInfo(type); }
    template <class T> T& at(EntityType type, int index = 0) { return container(type).template at<T>(index); }
    template <class T> T& last(EntityType type) { return container(type).template last<T>(); }

    // Bought from the animal list with the view's centre at x.
    template <class T> T& buy(EntityType type, float x) {
        game().world.cameraCenter = vec2(x, -200.0f);
        EXPECT_TRUE(game().entityTypeRecord(type).spawn(game(), true, vec2(0.0f), 0.0f));
        return last<T>(type);
    }

    // Steps until `done` holds, at most `limit` steps: the steps taken, or -1.
    int stepUntil(int limit, const std::function<bool()>& done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            step();
        }
        return done() ? limit : -1;
    }

    // The whole world as the running game saves it. The test's steps advance the world's time alone,
    // while the game's clock runs ahead of it; a load repairs a target time left behind, so the target
    // is caught up first and a save read back compares equal.
    std::string savedText() {
        game().world.targetT = game().world.t;
        return SavedWorldText(*this);
    }

    void hold(EntityType tool) {
        const auto& tools = game().parameters.toolParameters();
        for (std::size_t i = 0; i < tools.size(); ++i)
            if (tools[i]->type == tool) game().world.selectedToolIndex = static_cast<int32_t>(i);
    }
};

} // namespace Process::testing
