#pragma once
// Every walk animator in a world, whatever kind of animal keeps it. A kind whose class keeps one (a
// member `animator` of a walk animator class) is found from the class lists every saved animal joins
// (registry/ClassBinderInstances.h), so a new legged kind is visited without being named here: what
// must reach every walker (the ground growing at its west end or changing its length under an edit)
// goes through this walk.
#include "model/EntityType.h"

#include <functional>
#include <vector>

namespace Process {

class GameWorld;
class WalkAnimator;

// Calls `visit` with every walk animator of every kind, kind by kind in the order of the types' values
// and animal by animal in container order.
void ForEachWalkAnimator(GameWorld& world, const std::function<void(EntityType, WalkAnimator&)>& visit);

// The kinds whose containers hold a class that keeps a walk animator, in the order of their values.
std::vector<EntityType> WalkingKinds(GameWorld& world);

} // namespace Process
