// The invertebrates' class binders
// (registry/ClassBinderInstances.h says why they are compiled apart from the table).
#include "registry/ClassBinderInstances.h"

#include "entities/invertebrates/Ant.h"
#include "entities/invertebrates/AntHill.h"
#include "entities/invertebrates/BarkBeetle.h"
#include "entities/invertebrates/Bee.h"
#include "entities/invertebrates/BeeHive.h"
#include "entities/invertebrates/Bumblebee.h"
#include "entities/invertebrates/Butterfly.h"
#include "entities/invertebrates/Dragonfly.h"
#include "entities/invertebrates/Earthworm.h"
#include "entities/invertebrates/Housefly.h"
#include "entities/invertebrates/Mosquito.h"
#include "entities/invertebrates/Snail.h"
#include "entities/invertebrates/Spider.h"
#include "entities/invertebrates/SpiderWeb.h"
#include "entities/invertebrates/WaterLouse.h"

namespace Process {

// The table's file declares this same list with WILDMERE_BINDERS_DECLARED and takes the binders'
// addresses in its rows, such as &BindSavedClass<Ant>. A class added to the list needs its header
// among the includes above, or its binder cannot be compiled here.
WILDMERE_BINDERS_DEFINED(WILDMERE_INVERTEBRATE_BINDERS)

} // namespace Process
