// The mammals' class binders
// (registry/ClassBinderInstances.h says why they are compiled apart from the table).
#include "registry/ClassBinderInstances.h"

#include "entities/mammals/Badger.h"
#include "entities/mammals/Bear.h"
#include "entities/mammals/Beaver.h"
#include "entities/mammals/BeaverLodge.h"
#include "entities/mammals/Deer.h"
#include "entities/mammals/DirtParticle.h"
#include "entities/mammals/Fox.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/Hedgehog.h"
#include "entities/mammals/Lynx.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/Moose.h"
#include "entities/mammals/Reindeer.h"
#include "entities/mammals/Squirrel.h"
#include "entities/mammals/Vole.h"
#include "entities/mammals/WildBoar.h"
#include "entities/mammals/Wolf.h"
#include "entities/mammals/Wolverine.h"

namespace Process {

// Each class in the list has to be complete at this point, which the entity headers above provide.
// MakeEntityTypeRecord, for one, checks that its class derives from Entity, and the compiler can
// answer that only from the full class definition.
WILDMERE_BINDERS_DEFINED(WILDMERE_MAMMAL_BINDERS)

} // namespace Process
