#pragma once
// How the diggers (the vole in its shaft, the badger in its den) meet and eat a tree's roots. The walk
// goes through the main root's depth-first list and skips every subtree whose box does not hold the
// mouth, so it looks at few roots; a root is within bite when the mouth lies within 5 of its grown part.
// Eating a root takes every root growing from it too (the tree removes them after the step); a root
// growing straight from the main root also costs the tree some health. The main root is never eaten.
#include "base/MathTypes.h"

#include <cstdint>

namespace Process {

class Tree;

inline constexpr float kRootBiteDistanceSquared = 25.0f;
// A meal is paid for this many root branches at most.
inline constexpr int32_t kRootBranchesPaidAtMost = 40;
inline constexpr float kRootFromMainRootHealthCost = 0.2f;

// The index in the tree's root container of the first root within bite of the mouth; -1 when none (or
// when the tree's lists do not fit its roots). A root already marked for deletion is answered too.
int32_t RootWithinBite(const Tree& tree, vec2 mouth);

// Marks the root at `index` and every root growing from it for deletion and takes the health a root
// from the main root costs. Answers how many roots the meal pays for (at most kRootBranchesPaidAtMost).
int32_t EatRootSubtree(Tree& tree, int32_t index);

} // namespace Process
