#include "entities/trees/FallingLeaf.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/trees/Tree.h"
#include "parameters/Random.h"

#include <cmath>

namespace Process {

FallingLeaf::FallingLeaf(Random& random, const Tree& tree, const Branch& branch, const TreeLeaf& fallen)
    : treeEntityType(tree.treeEntityType), leaf(fallen) {
    fallSpeed = random.uniform(0.07f, 0.12f);
    spinSpeed = random.uniform(-0.03f, 0.03f);
    // Measured on the length the branch has now, broken or not: the width the leaf was drawn with.
    width = (branch.length - fallen.branchOffset) * branch.widthToLength;
    windFactor = branch.windShareAtOffset(fallen.branchOffset);
}

namespace {

// A leaf is gone once it has fallen this far; each step it falls faster by the speed-up.
constexpr float kFallLength = 200.0f;
constexpr float kSpeedUp = 0.02f;

// v turned by the angle whose cosine and sine are given, in the very operations Rotated uses.
vec2 TurnedBy(vec2 v, float c, float s) {
    return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

} // namespace

void FallingLeaf::update(TreeGameState& state) {
    const float v = fallSpeed;
    fallenDistance += v;
    const GameWorld& world = state.world;
    const vec2 drift =
        world.stormEndT != -1.0f ? vec2(2.0f * world.windVelocity.x, world.windVelocity.y) : vec2(0.0f, 1.0f);
    leaf.position += drift * v;
    position = leaf.position;
    fallSpeed = v + kSpeedUp;
    if (!(spinTakenFor == spinSpeed)) {
        spinCos = std::cos(spinSpeed);
        spinSin = std::sin(spinSpeed);
        spinTakenFor = spinSpeed;
    }
    leaf.forward = TurnedBy(leaf.forward, spinCos, spinSin);
    leaf.right = TurnedBy(leaf.right, spinCos, spinSin);
    if (fallenDistance > kFallLength)
        state.world.container<FallingLeaf>(EntityType::FallingLeaf).markEntityForDeletion<FallingLeaf>(*this);
}

} // namespace Process
