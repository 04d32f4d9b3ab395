// The birds' class binders
// (registry/ClassBinderInstances.h says why they are compiled apart from the table).
#include "registry/ClassBinderInstances.h"

#include "entities/birds/Chaffinch.h"
#include "entities/birds/Eagle.h"
#include "entities/birds/Owl.h"
#include "entities/birds/Seagull.h"
#include "entities/birds/Swan.h"
#include "entities/birds/SwiftBird.h"
#include "entities/birds/WoodGrouse.h"
#include "entities/birds/Woodpecker.h"

namespace Process {

WILDMERE_BINDERS_DEFINED(WILDMERE_BIRD_BINDERS)

} // namespace Process
