#include "entities/trees/FallingLeaf.h"

#include "entities/trees/Tree.h"
#include "parameters/Random.h"

namespace Process {

FallingLeaf::FallingLeaf(Random& random, const Tree& tree, const Branch& branch, const TreeLeaf& fallen)
    : treeEntityType(tree.treeEntityType), leaf(fallen) {
    fallSpeed = random.uniform(0.07f, 0.12f);
    spinSpeed = random.uniform(-0.03f, 0.03f);
    // Measured on the length the branch has now, broken or not: the width the leaf was drawn with.
    width = (branch.length - fallen.branchOffset) * branch.widthToLength;
    windFactor = branch.windShareAtOffset(fallen.branchOffset);
}

} // namespace Process
