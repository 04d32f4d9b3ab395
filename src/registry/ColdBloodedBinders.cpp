// The cold-blooded kinds' class binders
// (registry/ClassBinderInstances.h says why they are compiled apart from the table).
#include "registry/ClassBinderInstances.h"

#include "entities/coldblooded/Catfish.h"
#include "entities/coldblooded/Frog.h"
#include "entities/coldblooded/Perch.h"
#include "entities/coldblooded/Pike.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/coldblooded/Snake.h"
#include "entities/coldblooded/Stickleback.h"

namespace Process {

WILDMERE_BINDERS_DEFINED(WILDMERE_COLDBLOODED_BINDERS)

} // namespace Process
