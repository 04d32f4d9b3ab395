// The class binders of the trees' and the ground's kinds, the weather and the marks over the world
// (registry/ClassBinderInstances.h says why they are compiled apart from the table).
#include "registry/ClassBinderInstances.h"

#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoCircle.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Fire.h"
#include "entities/terrain/FireParticle.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Lightning.h"
#include "entities/terrain/PooBall.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeHole.h"
#include "model/WeatherParticles.h"

namespace Process {

WILDMERE_BINDERS_DEFINED(WILDMERE_WORLD_BINDERS)
WILDMERE_WORLD_OWN_BINDERS()

} // namespace Process
