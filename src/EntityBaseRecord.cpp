// The saved form of the members every entity shares belongs with the rest of the save code. Until
// that code is part of the build, writing or reading an entity record is a fatal error rather than
// a silent empty record, so no save can quietly lose entities.
#include "Assert.h"
#include "Entity.h"

#include <rapidjson/document.h>

namespace Process {

JSONValue Entity::JSONRepresentation(JSONAllocator&, TreeGameState&) const {
    AssertionFailed("entity records can be written", __FILE__, __LINE__,
                    "Process::Entity::JSONRepresentation");
}

void Entity::setupFromJSON(const JSONValue&, TreeGameState&) {
    AssertionFailed("entity records can be read", __FILE__, __LINE__, "Process::Entity::setupFromJSON");
}

} // namespace Process
