#pragma once
// A leaf that dropped from a tree: a copy of the branch's leaf record that sinks (straight down, or
// with a storm's wind), spins, and goes once it has fallen 200 units. Its motion is per step, not per
// second. Never saved and without ids.
#include "entities/trees/Branch.h"
#include "model/Entity.h"

#include <limits>

namespace Process {

class Random;
class Tree;

class FallingLeaf : public Entity {
  public:
    EntityType treeEntityType = EntityType::None;
    TreeLeaf leaf;
    float fallSpeed = 0.0f;
    float spinSpeed = 0.0f;
    float fallenDistance = 0.0f;
    // The branch's width at the leaf and its share of the wind sway there, kept for drawing.
    float width = 0.0f;
    float windFactor = 0.0f;
    // The cosine and sine of the spin, taken again whenever `spinSpeed` is not the angle they were
    // taken for (NaN at first): the same turn every step needs no trigonometry.
    float spinTakenFor = std::numeric_limits<float>::quiet_NaN();
    float spinCos = 1.0f;
    float spinSin = 0.0f;

    FallingLeaf() = default;
    FallingLeaf(Random& random, const Tree& tree, const Branch& branch, const TreeLeaf& fallen);

    void update(TreeGameState& state) override;
};

} // namespace Process
