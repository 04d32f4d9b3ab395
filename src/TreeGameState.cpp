#include "TreeGameState.h"

#include "AppRunner.h"

#include <algorithm>

namespace Process {

TreeGameState::TreeGameState() = default;

TreeGameState& BehaviorTreeReadingState() {
    static TreeGameState state;
    return state;
}

const std::vector<EntityInfo*>& TreeGameState::entityInfosWithAttribute(EntityAttribute attribute) const {
    // Until a world has its description table there is nothing to list, and nothing is cached.
    static const std::vector<EntityInfo*> none;
    if (entityInfosByAttribute.empty()) {
        if (world.entityInfos().empty()) return none;
        const int attributeCount = static_cast<int>(EntityAttribute::Count);
        entityInfosByAttribute.resize(attributeCount);
        for (int a = 1; a < attributeCount; ++a) {
            std::vector<EntityInfo*>& list = entityInfosByAttribute[a];
            for (EntityInfo* info : world.entityInfos()) {
                const auto& attributes = info->attributes;
                const bool listsIt =
                    std::find(attributes.begin(), attributes.end(), EntityAttribute(a)) != attributes.end();
                // Types that share a description (the water body and its preview) enter it once.
                if (listsIt && std::find(list.begin(), list.end(), info) == list.end()) list.push_back(info);
            }
        }
    }
    const int index = static_cast<int>(attribute);
    if (index < 0 || index >= static_cast<int>(entityInfosByAttribute.size())) return none;
    return entityInfosByAttribute[index];
}

Mesh& TreeGameState::loadMesh(const std::string& fileName, float scale) {
    return meshCache.load(AssetFolder(), fileName, scale);
}

} // namespace Process
