#pragma once
// What the browsing mammals (deer, moose, reindeer; later others) do with the trees and their own
// droppings: look ahead for the nearest low leaf, eat every leaf and seed within reach of the nose, drop
// droppings by themselves within the kind's yearly allowance or when the player clicks them.
//
// A leaf, as the browsers see it, is a key frame of a branch's path in its leafy part (where the branch
// is no wider than its species' leaf-bearing width) whose light on both sides is at least 0.1.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>
#include <vector>

namespace Process {

class Entity;
class Mesh;
class WalkAnimator;
struct EntityInfo;
struct TreeGameState;

// Appends the species of every leaf within `radius` of the point, once per leaf, and marks each such
// leaf eaten on its branch.
void CollectLeavesInReach(TreeGameState& state, vec2 point, float radius, std::vector<EntityType>& out);

// The nearest leaf ahead of the nose (facing `direction`): at least `offset.x` and at most `reach.x`
// ahead, between `offset.y` and `reach.y` below the nose (negative: above), hanging less than
// `maxGroundDistance` from the ground under it, and nearer than 5000. (FLT_MAX, FLT_MAX) when none.
vec2 FindClosestLeafInReach(TreeGameState& state, float direction, vec2 nose, vec2 offset, vec2 reach,
                            float maxGroundDistance);

// One browser kind's numbers.
struct BrowserKind {
    EntityType type = EntityType::None;
    vec2 searchOffset{150.0f, -50.0f};
    vec2 searchReach{350.0f, 200.0f};
    float maxGroundDistance = 200.0f;
    float eatingRadius = 50.0f;
    // The chewing is heard while the nose is on screen (else while the animal's bounds are).
    bool chewsWhenNoseOnScreen = false;
    // The dropping leaves the body along the line from the body's centre joint to its back joint: at f
    // of that line's length along it and k across it (downward), its size s of the length; each is
    // worth `droppingPoints`. Our meshes stand their root joint on the ground between the hooves, so
    // the line runs level through the body to the rump.
    const char* backJoint = "Body Back";
    const char* rootJoint = "Body Center";
    float droppingAlong = 1.3f;
    float droppingAcross = 0.5f;
    float droppingSize = 0.34f;
    int32_t droppingPoints = 1;
};

// The browse on the step the animal's nose reaches the leaf: every leaf and tree seed within the eating
// radius of the nose is eaten and paid (the seed's species is remembered in `eatenSeed` for the next
// dropping). With nothing to eat the head comes up at once, silently and unpaid.
void EatAtNose(TreeGameState& state, const BrowserKind& kind, const Entity& animal, const Mesh& mesh,
               WalkAnimator& animator, float chewingPoints, EntityType& eatenSeed);

// While walking on dry land, at most every 0.5 s of world time: looks for a leaf ahead and, when one is
// found, sends the animator to it. `lastFoodSeekTime` is the time of the last look.
void LookForLeaf(TreeGameState& state, const BrowserKind& kind, Mesh& mesh, WalkAnimator& animator,
                 float facing, float& lastFoodSeekTime);

// The browse's share of a step, after any turn: on the step the animator starts eating the animal eats
// at its nose; from Idle it walks on (its last look for food counting as now); walking, it looks ahead.
void BrowseStep(TreeGameState& state, const BrowserKind& kind, const Entity& animal, Mesh& mesh,
                WalkAnimator& animator, float chewingPoints, float facing, float& lastFoodSeekTime,
                EntityType& eatenSeed);

// Drops one dropping from the animal's hind part; false, with nothing dropped or paid, when the mesh
// lacks the two joints or has them at one point. A click point makes it the player's (paid with the
// click evolutions, shown where the click was); none makes it the animal's own.
bool DropDropping(TreeGameState& state, const BrowserKind& kind, const Entity& animal, const Mesh& mesh,
                  EntityType& eatenSeed, const vec2* clickPoint);

// The automatic droppings: the timer runs down every step; when it has run out, the animal is not over
// water and the kind's yearly allowance has some left, one act of it is used, the timer is set to 8 to 11
// % of a year, and the animal drops a dropping.
void AutomaticDropping(TreeGameState& state, const BrowserKind& kind, EntityInfo& info, const Entity& animal,
                       const Mesh& mesh, float waterSurfaceY, float& timeUntilNextAutoPoop,
                       EntityType& eatenSeed);

} // namespace Process
