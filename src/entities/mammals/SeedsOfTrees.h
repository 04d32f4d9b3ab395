#pragma once
// The hanging seeds filed by the tree they hang on, for a climbing squirrel that looks for the nearest
// seed of its own tree without reading every seed of the world.
//
// A seed's tree (its species and id) is set where it is made and never changes, so each seed is filed
// once under its tree's id: a seed added since the last look is filed when a look next comes (by the
// ids handed out since), an entry whose index no longer holds its id is found again by id or dropped,
// and a container read afresh, replaced or another one is filed anew. Nothing needs a word when seeds
// come, go or move. One list serves one container at a time.
#include "model/EntityType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Process {

class EntityVectorV2;

// The indices, in increasing order, of every seed of `seeds` that hangs on the tree `treeId` of
// `species`, and of no other. `out` is emptied first.
void SeedsOfTree(EntityVectorV2& seeds, EntityType species, uint64_t treeId, std::vector<int32_t>& out);

// Whether the lists hold exactly the seeds of the container, each once, under its own tree; an empty
// text when they do, else what is wrong. Brings the lists up to date first.
std::string VerifySeedsOfTrees(EntityVectorV2& seeds);

} // namespace Process
