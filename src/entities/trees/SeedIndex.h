#pragma once
// The hanging seeds filed by where they hang along x, for the searches that look for seeds near a
// point (a fly's meal, a browser's mouthful) without walking every seed of the world.
//
// The seeds lie in strips of kSeedStripWidth along x. A search reads the strips its range touches and
// hands back the container indices of the seeds filed there, in increasing order: every seed whose x
// lies in the range is among them (others near it may be too), so a caller that tests each one as it
// did in a walk over the whole container meets the same seeds in the same order.
//
// The index follows the container by itself: a seed added since the last search is filed when a
// search next comes (by the ids handed out since), an entry whose index no longer holds its id is
// found again by id or dropped, and a container read afresh or replaced is filed anew. Only a seed's
// x moving it out of its strip needs a word: its look says so (NoteSeedMoved), and code that moves
// seeds in some other way says so for all of them (NoteSeedsMoved). One index serves one container
// at a time; asking about another files that one anew.
#include "model/EntityType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Process {

class EntityVectorV2;

constexpr float kSeedStripWidth = 128.0f;

// The indices, in increasing order, of the seeds that may lie within [lo, hi] in x, of `species` only
// unless it is None. `out` is emptied first.
void SeedsNearX(EntityVectorV2& seeds, float lo, float hi, EntityType species, std::vector<int32_t>& out);

// The seed at this index of `seeds` moved from `fromX` to `toX`.
void NoteSeedMoved(EntityVectorV2& seeds, int32_t index, float fromX, float toX);
// Any seed of the container may have moved: the next search files them all anew, and every sleeping
// seed is woken (see Seed.h).
void NoteSeedsMoved(EntityVectorV2& seeds);

// Whether the index holds exactly the seeds of the container, each once, in the strip of its x, with
// its species; an empty text when it does, else what is wrong. Brings the index up to date first.
std::string VerifySeedIndex(EntityVectorV2& seeds);

} // namespace Process
