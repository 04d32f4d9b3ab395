#pragma once
// The fungus tests' world: flat ground at y = 0, helpers that add myceliums and mushrooms through
// their spawn functions, lay a tree root along given points, arm the Eraser, and check that a
// mycelium's threads still form one sound structure.
#include "entities/fungi/Chanterelle.h"
#include "entities/fungi/FlyAgaric.h"
#include "entities/fungi/Mycelium.h"
#include "entities/trees/TreeTestWorld.h"

#include <algorithm>
#include <string>

namespace Process::testing {

class FungiTestWorld : public TreeTestWorld {
  public:
    FungiTestWorld() {
        flatGround(0.0f, -4000.0f, 4000.0f);
        setView();
    }

    Mycelium& spawnMycelium(vec2 origin) {
        SpawnMycelium(game(), false, origin, 0.0f);
        return container(EntityType::Mycelium).last<Mycelium>();
    }
    Mycelium& mycelium(uint64_t id) { return container(EntityType::Mycelium).entityWithId<Mycelium>(id); }
    uint64_t idOf(const Mycelium& m) { return container(EntityType::Mycelium).idOfEntity(m); }

    FlyAgaric& spawnFlyAgaric(vec2 at) {
        SpawnFlyAgaric(game(), false, at, 0.0f);
        return container(EntityType::FlyAgaric).last<FlyAgaric>();
    }
    Chanterelle& spawnChanterelle(vec2 at) {
        SpawnChanterelle(game(), false, at, 0.0f);
        return container(EntityType::Chanterelle).last<Chanterelle>();
    }

    // A tree whose main root runs through the points, fully grown.
    Tree& treeWithRoot(EntityType species, vec2 at, const std::vector<vec2>& rootPoints) {
        Tree& tree = plant(species, at);
        SetPath(tree.mainRoot(), rootPoints);
        Refresh(tree.rootBranches);
        return tree;
    }

    void armEraser() {
        const auto& tools = game().parameters.toolParameters();
        for (std::size_t i = 0; i < tools.size(); ++i)
            if (tools[i]->type == EntityType::Eraser)
                game().world.selectedToolIndex = static_cast<int32_t>(i);
    }
};

// Empty when every thread has two or more vertices, starts at its parent's fork vertex, and names an
// earlier thread as its parent; else the first fault.
inline std::string ThreadStructureFault(const Mycelium& m) {
    for (std::size_t i = 0; i < m.threads.size(); ++i) {
        const MyceliumThread& t = m.threads[i];
        const std::string at = "thread " + std::to_string(i) + ": ";
        if (t.vertices.size() < 2) return at + "fewer than two vertices";
        if (t.parentI >= static_cast<int32_t>(i)) return at + "parent not earlier";
        if (t.parentI < 0) continue;
        const MyceliumThread& parent = m.threads[static_cast<std::size_t>(t.parentI)];
        if (t.parentVertexI < 0 || t.parentVertexI >= static_cast<int32_t>(parent.vertices.size()))
            return at + "fork vertex outside the parent";
        if (parent.vertices[static_cast<std::size_t>(t.parentVertexI)] != t.vertices.front())
            return at + "does not start at its fork vertex";
    }
    return {};
}

} // namespace Process::testing
