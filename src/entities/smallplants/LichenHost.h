#pragma once
// The tree and branch a lichen hangs from. Its update follows the branch (and lets the lichen go when
// the branch is gone); its drawing hangs the strands from the same branch.
#include <cstdint>

namespace Process {

class Branch;
class GameWorld;
class Lichen;
class Tree;

struct LichenHost {
    Tree* tree = nullptr;
    Branch* branch = nullptr; // null too when the tree is gone
};

// The lichen's tree and branch; a branch that no longer reaches the lichen's offset counts as gone.
LichenHost FindLichenHost(GameWorld& world, const Lichen& lichen);

} // namespace Process
