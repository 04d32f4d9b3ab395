#pragma once
// How a new fish of a kind that needs a prey comes into the world: next to one entity of an anchor kind
// (a prey of its own), whose water body it takes. Included only by the fish kinds' files.
#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/coldblooded/Fish.h"

#include <cmath>

namespace Process {

// Bought from the animal list, the anchor is the one nearest in x to the middle of the view (the first
// of equals); otherwise any one. False, with nothing added, while the world has no anchor.
template <class Kind, class Anchor>
bool SpawnNextToAnchor(TreeGameState& state, bool fromAnimalList, EntityType kindType, EntityType anchorType) {
    EntityVectorV2& anchors = state.world.untypedContainer(anchorType);
    if (anchors.size() == 0 || !anchors.holdsClass<Anchor>()) return false;
    int anchor = 0;
    if (fromAnimalList) {
        const float x = state.screenToWorld(vec2(state.viewSize.x * 0.5f, 0.0f)).x;
        for (int i = 1; i < anchors.size(); ++i) {
            if (std::abs(anchors.at<Anchor>(i).position.x - x) < std::abs(anchors.at<Anchor>(anchor).position.x - x))
                anchor = i;
        }
    } else {
        anchor = state.world.random.intRange(0, anchors.size() - 1);
    }
    // Read before the fish is added: the anchor may share nothing with the new entity's container, but
    // a reference into a container never outlives an addition.
    const vec2 at = anchors.at<Anchor>(anchor).position;
    const uint64_t bodyId = anchors.at<Anchor>(anchor).waterBodyId;
    Kind& fish = state.world.container<Kind>(kindType).template addEntity<Kind>();
    PlaceNewFish(fish, state, at, bodyId, Kind::Model());
    return true;
}

} // namespace Process
