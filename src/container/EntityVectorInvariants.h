#pragma once
// One place that states everything an entity container promises about itself: element count and
// storage, both id maps as exact inverses over 0 … size−1, ids below the counter, and marks that name
// only live entities. Returns an empty text when all hold, else the first broken promise.
#include <string>

namespace Process {

class EntityVectorV2;

std::string VerifyEntityVectorInvariants(const EntityVectorV2& vector);

} // namespace Process
