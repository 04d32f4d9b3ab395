// The small plants' and fungi's class binders
// (registry/ClassBinderInstances.h says why they are compiled apart from the table).
#include "registry/ClassBinderInstances.h"

#include "entities/fungi/BracketFungi.h"
#include "entities/fungi/Chanterelle.h"
#include "entities/fungi/FlyAgaric.h"
#include "entities/fungi/Mycelium.h"
#include "entities/smallplants/Bellflower.h"
#include "entities/smallplants/BerryBushes.h"
#include "entities/smallplants/CowParsley.h"
#include "entities/smallplants/Cranesbill.h"
#include "entities/smallplants/Daisy.h"
#include "entities/smallplants/Dandelion.h"
#include "entities/smallplants/Fern.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/Heather.h"
#include "entities/smallplants/Lichen.h"
#include "entities/smallplants/Moss.h"
#include "entities/smallplants/Poppy.h"
#include "entities/smallplants/StemFlower.h"
#include "entities/smallplants/Sundew.h"
#include "entities/smallplants/TallGrass.h"
#include "entities/smallplants/WaterPlants.h"

namespace Process {

// Class and type names can differ: the table binds T::TallGrass through
// BindSavedClass<TallGrassLeaf>, so the class name is the one that counts for a binder. A binder
// that the table's file declares and uses but no family's file defines shows up only when the
// program is linked.
WILDMERE_BINDERS_DEFINED(WILDMERE_PLANT_BINDERS)

} // namespace Process
