#pragma once
// Small stand-ins for the entity classes the registry binds: a tree with two branch containers whose
// pruning is recorded, and a world whose containers the tests bind by hand.
#include "GameWorld.h"
#include "TreeGameState.h"
#include "model/Entity.h"
#include "registry/MakeEntityTypeRecord.h"
#include "registry/RegisterEntityTypes.h"
#include "registry/TypeRegistration.h"

#include "container/TestEntities.h"

#include <memory>
#include <string>
#include <vector>

namespace Process::testing {

// What a tree's branch container would be; here only a name to tell the two apart.
struct BranchList {
    std::string name;
};

// Records every prune, in order, as "<tree value>:<branch list>".
struct PruneLog {
    static std::vector<std::string> calls;
};

struct TestTree : Entity {
    int value = 0;
    BranchList treeBranches{"tree"};
    BranchList rootBranches{"root"};
    // What the spawn handed to setup.
    uint64_t id = 0;
    EntityType species = EntityType{0};
    bool autoBuildPath = false;

    TestTree() = default;
    explicit TestTree(int v) : value(v) {}

    // Whether the pruning pass has work for it; a test says so by hand.
    bool pendingIndexWork = true;

    void pruneAndUpdateInternalIndices(TreeGameState&, BranchList& branches) {
        PruneLog::calls.push_back(std::to_string(value) + ":" + branches.name);
    }
    bool hasPendingIndexWork() const { return pendingIndexWork; }
    void setup(GameWorld&, uint64_t treeId, const vec2& point, TreeGameState&, EntityType type, float offset,
               bool buildPath) {
        id = treeId;
        position = point;
        species = type;
        groundOffset = offset;
        autoBuildPath = buildPath;
    }
};

// A world with one container bound to T for the given value and the class record of that value.
template <class T>
EntityTypeRecord& BindForTest(GameWorld& world, EntityType type, EntityInfo* info = nullptr) {
    if (world.entityTypeRecords().size() < static_cast<std::size_t>(kEntityTypeSlotCount)) {
        world.entityTypeRecords().resize(kEntityTypeSlotCount);
    }
    world.entities[ToInt(type)].template setupForTypeWithoutJSON<T>();
    world.entityTypeRecords()[ToInt(type)] = MakeEntityTypeRecord<T>(world, type, info, SpawnFunction{});
    return world.entityTypeRecords()[ToInt(type)];
}

// A row that binds a class by size alone, as the tests' classes have no save form.
inline TypeRegistration UnsavedClassRow(EntityType type) {
    TypeRegistration row;
    row.type = type;
    row.record = RecordKind::Class;
    row.storage = Storage::SizeOnly;
    return row;
}

// A game state as start-up leaves it: the registration installed, no world set up yet. Extra binding
// after the registration lets a test put its own classes into a world's containers.
inline std::unique_ptr<TreeGameState>
MakeRegisteringState(std::function<void(TreeGameState&, GameWorld&)> extra = {}) {
    auto state = std::make_unique<TreeGameState>();
    state->_registerEntityTypes = [extra](TreeGameState& s, GameWorld& world) {
        RegisterAllEntityTypes(s, world);
        if (extra) extra(s, world);
    };
    return state;
}

} // namespace Process::testing
