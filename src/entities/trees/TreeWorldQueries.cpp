/*
 * Answers geometric questions about the terrain: the ground line, whether a point lies in a stone,
 * and which groundwater pocket is nearest. Each query first fetches its kind's container through
 * BoundContainer and treats an unbound one as nothing being there. Distances are compared squared,
 * which avoids square roots.
 */
#include "entities/trees/TreeWorldQueries.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Stone.h"
#include "parameters/Path.h"

#include <cfloat>

namespace Process {

namespace {

// A kind's container, or null while the kind is not bound (worlds that were never set up).
template <class T> EntityVectorV2* BoundContainer(TreeGameState& state, EntityType type) {
    EntityVectorV2& container = state.world.untypedContainer(type);
    return container.holdsClass<T>() ? &container : nullptr;
}

float DistanceSquared(vec2 a, vec2 b) {
    const vec2 d = a - b;
    return glm::dot(d, d);
}

} // namespace

const Path* GroundPathOf(TreeGameState& state) {
    EntityVectorV2* grounds = BoundContainer<Ground>(state, EntityType::Ground);
    // The world's ground is read only once its container is bound and holds an entity.
    if (grounds == nullptr || grounds->empty()) return nullptr;
    return &state.world.ground().path;
}

bool IsInsideStone(TreeGameState& state, vec2 point, std::optional<bool> underground) {
    EntityVectorV2* stones = BoundContainer<Stone>(state, EntityType::Stone);
    if (stones == nullptr) return false;
    for (const Stone& stone : EntityRange<Stone>(*stones)) {
        // The optional tests as true when it holds a value, even the value false, so passing false
        // leaves only the stones that are not underground.
        if (underground && stone.isUnderground != *underground) continue;
        if (DistanceSquared(stone.position, point) < stone.radius * stone.radius) return true;
    }
    return false;
}

std::optional<vec2> NearestUnreachedGroundwater(TreeGameState& state, vec2 from, float reach,
                                                const Path& path) {
    EntityVectorV2* pockets = BoundContainer<Groundwater>(state, EntityType::Groundwater);
    if (pockets == nullptr) return std::nullopt;
    std::optional<vec2> nearest;
    // The squared limit shrinks with each accepted pocket. A reach of 10 starts it at 100; a
    // pocket 8 away lowers it to 64, and another at exactly 8 then fails the strict comparison.
    float best = reach * reach;
    for (const Groundwater& pocket : EntityRange<Groundwater>(*pockets)) {
        const float d2 = DistanceSquared(pocket.position, from);
        if (!(d2 < best)) continue;
        bool reached = false;
        for (const KeyFrame& k : path.getKeyFrames()) {
            if (DistanceSquared(k.value, pocket.position) < pocket.radius * pocket.radius) {
                reached = true;
                break;
            }
        }
        if (reached) continue;
        best = d2;
        nearest = pocket.position;
    }
    return nearest;
}

} // namespace Process
