#pragma once
// One place that states every promise a tree's two branch containers keep, for tests and for
// checking trees read from outside. Each check returns an empty text when all holds, else the first
// broken promise.
#include <string>

namespace Process {

class Branch;
class Tree;
template <class T> class EntityVector;

enum class TreeCheck {
    // Index lists only.
    Structure,
    // Index lists, and boxes that nest: every record's box holds its base and its children's boxes.
    // This holds at all times; hit and ray tests rely on it to skip whole subtrees.
    StructureAndBounds,
    // As above, and every box also holds its branch's grown path as a bounds pass measures it: true
    // right after a bounds pass (growth lengthens branches between passes).
    StructureAndFreshBounds,
};

std::string VerifyBranchContainer(const EntityVector<Branch>& branches, TreeCheck check);
// Both containers, each named in the text.
std::string VerifyTreeInvariants(const Tree& tree, TreeCheck check);

} // namespace Process
