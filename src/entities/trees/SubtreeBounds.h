#pragma once
// The bounds pass of a tree's full update, which also tells whether it moved any box.
#include "entities/trees/Branch.h"

namespace Process {

// Branch::recalculateSubtreeBounds over `top`'s subtree by the dense child lists, returning whether some
// record's box came out other than it was, bit for bit. Only then does a pass from a first record (one
// with no parent) count a change of the tree's box (TreeBoxChanges.h): a pass that moves no box leaves
// every record as it was, so the grid's ranges and what the tree keeps of its roots' boxes still hold,
// and the caller need not tell the grid.
bool RecalculateSubtreeBoundsTellingMoves(Branch& top, EntityVector<Branch>& branches,
                                          const DenseChildLists& lists);

} // namespace Process
