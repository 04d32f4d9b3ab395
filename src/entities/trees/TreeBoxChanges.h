#pragma once
// A count of changes to whole-tree boxes (the box of a tree's first branch or root record, which holds
// all the others). The grid of trees compares it with the count it has taken in: a box changed by code
// that does not tell the grid (a test shaping a tree by hand, a picture's specimen) makes the grid
// build afresh at its next question.
#include <cstdint>

namespace Process {

uint64_t TreeBoxChangeCount();
void CountTreeBoxChange();

} // namespace Process
