#pragma once
// What a mycelium's network check needs of its network: how many groundwater pockets and trees it
// holds. The walk reaches the members ConnectedNetwork lists and prunes the lists it prunes, but
// remembers what it met in a hash table instead of looking through everything met for every link, so
// a network of hundreds of members costs in proportion to its links, not to their square.
#include "container/NeighborList.h"

#include <cstdint>

namespace Process {

struct MyceliumNetworkCensus {
    int32_t groundwater = 0; // groundwater pockets reached
    int32_t trees = 0;       // trees reached, of any species

    bool operator==(const MyceliumNetworkCensus&) const = default;
};

// Walks the network from the entity (type, id) as ConnectedNetwork does and counts its members. Every
// list met loses its links to entities that are gone.
MyceliumNetworkCensus CountNetwork(EntityLinkResolver& resolver, EntityType type, uint64_t id);

} // namespace Process
