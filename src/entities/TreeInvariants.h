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
    // Index lists only (boxes may be stale, as they are between bounds passes).
    Structure,
    // Index lists and boxes: every record's box holds its grown path and its children's boxes.
    StructureAndBounds,
};

std::string VerifyBranchContainer(const EntityVector<Branch>& branches, TreeCheck check);
// Both containers, each named in the text.
std::string VerifyTreeInvariants(const Tree& tree, TreeCheck check);

} // namespace Process
