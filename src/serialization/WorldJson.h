#pragma once
// The world record: the object a save document holds under "world". Its keys are the names of the
// saved GameWorld members, in declaration order, ending with "entities", one [type name, container
// record] pair per saved container that holds entities or has handed out ids, in type order:
//
//     {"random": {...}, "settings": {...}, "hasClickedOnAnimalOrPlant": false, ..., "stormEndT": -1.0,
//      "_dynamicEntityInfo": [["Birch", {...}], ...], "entities": [["Ground", {...}], ["Birch", {...}]]}
//
// The maps keyed by an enumeration ("entityStats", "statistics", "_dynamicEntityInfo") are arrays of
// [name, value] pairs in key order, left out when empty.
//
// A saved world is outside input. The reader checks the whole record before it changes anything:
// members of the wrong kind, pairs that are not [name, value], vectors that are not [x, y] and every
// container record (EntityVectorJson.h) are reported with an error text, and the world is then left
// as it was. Booleans follow the rule of every record: only JSON true reads as true.
#include "GameWorld.h"
#include "GameWorldSettings.h"
#include "base/JSONTypes.h"

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace Process {

struct TreeGameState;

const char* BackgroundTypeToString(BackgroundType type);
BackgroundType BackgroundTypeFromString(std::string_view name);
const char* ResourceAmountToString(ResourceAmount amount);
ResourceAmount ResourceAmountFromString(std::string_view name);

// {"bgType", "bgOffset", "groundNoise", "hasWaterLevel", "treesNeverDieOfOldAge", "infiniteBp",
//  "ignoreHabitatNeeds", "surfaceStoneAmount", "undergroundStoneAmount", "groundwaterAmount"}
JSONValue GameWorldSettingsToJSON(const GameWorldSettings& settings, JSONAllocator& allocator);
void GameWorldSettingsFromJSON(const JSONValue& value, GameWorldSettings& settings);

// Whether a save writes the record of a container of a saved kind: it holds entities, or it is empty
// but has handed out ids. The record of such an empty container keeps its next id, so the loaded world
// never gives a new entity the id of one it had before (which a link kept somewhere may still name).
bool IsContainerSaved(const EntityVectorV2& container);

// Applies every type's marked deletions (in type order, through the type records), copies the
// descriptions' changing part into `_dynamicEntityInfo`, and writes the record.
JSONValue GameWorldToJSON(GameWorld& world, JSONAllocator& allocator, TreeGameState& state);
// The same record without "entities" (its last member), after the same deletions and copying.
JSONValue GameWorldMembersToJSON(GameWorld& world, JSONAllocator& allocator, TreeGameState& state);

// Whether `value` can be read into a world set up like `world` (the same registration): an empty text,
// or the first problem found, naming the member or container and what is wrong with it.
std::string CheckGameWorldJSON(const GameWorld& world, const JSONValue& value);

// Reads a world record into `world`, which has been set up in its final place. Checks the record
// first: when the check fails its text is returned and the world is unchanged. Otherwise every present
// member is read (absent ones keep the set-up values), each saved container replaces its container's
// content with its ids, and the descriptions get their changing part back.
std::string GameWorldFromJSON(GameWorld& world, const JSONValue& value, TreeGameState& state);
// The same for a record that CheckGameWorldJSON has passed against a world set up the same way.
void ReadCheckedGameWorldJSON(GameWorld& world, const JSONValue& value, TreeGameState& state);

} // namespace Process
