/*
 * Turns five enumerations into the names that files hold, and back. Each enumeration has one
 * table, which both directions share, so a name written by a ToString function is found again by
 * its FromString partner. A name's position, counted from 0, is the number of its enumerator,
 * which makes the order as binding as the spelling. Because files hold names and not numbers,
 * enumerators may be renumbered as long as table and enumeration change together, but after a
 * change of spelling, entries saved under the old name read as 0.
 */
#include "serialization/EntityNames.h"

#include "serialization/NameTable.h"

namespace Process {

namespace {

// Unknown is 0 and None is 1 here, unlike the activity, attribute and statistic tables, where None
// is 0; a name that is not found therefore gives Unknown, not None. Entries such as TreeTypeStart
// (50) and TreeTypeEnd (63) take up positions like the others: without TreeTypeStart, Birch would
// move from 51 to 50 and each later name would be off by one as well. A new type goes where its
// enumerator stands, and the 135 in the return type and in the declaration below grows with it.
// EntityCount, the last name, is at 134.
const NameTable<135>& EntityTypeTable() {
    // Built on the first call, so code that runs during the static initialization of another
    // source file can already use it. The language makes concurrent first calls wait until the one
    // that builds the table is done.
    static const NameTable<135> table({"Unknown",
                                       "None",
                                       "FallingLeaf",
                                       "FallingBranch",
                                       "FlyingSeed",
                                       "PooBall",
                                       "ChaffinchNest",
                                       "Bee",
                                       "Ant",
                                       "BarkBeetle",
                                       "Ground",
                                       "Seed",
                                       "InfoCircle",
                                       "InfoPopup",
                                       "ChaffinchChick",
                                       "FlowerHead",
                                       "SpiderWeb",
                                       "TreeHole",
                                       "MycorrhizalNetwork",
                                       "WaterBodyPreview",
                                       "Mycelium",
                                       "Lightning",
                                       "Egg",
                                       "HoveringText",
                                       "Click",
                                       "Automatic",
                                       "AutoReproduction",
                                       "Bonus",
                                       "FallenTrunk",
                                       "ExpandForest",
                                       "BeaverLodge",
                                       "DirtParticle",
                                       "Raindrop",
                                       "Snowflake",
                                       "FireParticle",
                                       "ToolTypeStart",
                                       "WaterBody",
                                       "Eraser",
                                       "CutBranch",
                                       "Fire",
                                       "Storm",
                                       "BarkBeetleSwarm",
                                       "MoveEntity",
                                       "RaiseGround",
                                       "LowerGround",
                                       "CreateBranch",
                                       "ToolTypeEnd",
                                       "PlantTypeStart",
                                       "Lichen",
                                       "BracketFungi",
                                       "TreeTypeStart",
                                       "Birch",
                                       "Maple",
                                       "Spruce",
                                       "Pine",
                                       "Alder",
                                       "Aspen",
                                       "Oak",
                                       "Willow",
                                       "Rowan",
                                       "Juniper",
                                       "Beech",
                                       "MountainBirch",
                                       "TreeTypeEnd",
                                       "SmallPlantTypeStart",
                                       "Stone",
                                       "Groundwater",
                                       "TallGrass",
                                       "Poppy",
                                       "Dandelion",
                                       "BlueberryBush",
                                       "LingonberryBush",
                                       "FlyAgaric",
                                       "CowParsley",
                                       "Lily",
                                       "Orchid",
                                       "Daisy",
                                       "Bellflower",
                                       "Cranesbill",
                                       "Fern",
                                       "GreenAlgae",
                                       "PondWeed",
                                       "Reed",
                                       "WaterLily",
                                       "Moss",
                                       "Heather",
                                       "Chanterelle",
                                       "Sundew",
                                       "SmallPlantTypeEnd",
                                       "PlantTypeEnd",
                                       "AnimalTypeStart",
                                       "Butterfly",
                                       "Squirrel",
                                       "Chaffinch",
                                       "Earthworm",
                                       "Deer",
                                       "Reindeer",
                                       "BeeHive",
                                       "Bumblebee",
                                       "AntHill",
                                       "Vole",
                                       "Hare",
                                       "WoodGrouse",
                                       "Beaver",
                                       "WildBoar",
                                       "Fox",
                                       "Owl",
                                       "Lynx",
                                       "Moose",
                                       "Wolf",
                                       "Wolverine",
                                       "WaterLouse",
                                       "Stickleback",
                                       "Perch",
                                       "Pike",
                                       "Catfish",
                                       "Bear",
                                       "Mosquito",
                                       "Seagull",
                                       "Housefly",
                                       "Dragonfly",
                                       "Spider",
                                       "SwiftBird",
                                       "Woodpecker",
                                       "Snail",
                                       "Frog",
                                       "Hedgehog",
                                       "Marten",
                                       "Swan",
                                       "Salamander",
                                       "Snake",
                                       "Badger",
                                       "Eagle",
                                       "AnimalTypeEnd",
                                       "EntityCount"});
    return table;
}

// The names run left to right, two to a row, so the row with index r holds 2r and 2r + 1:
// LeafNeedle opens the row with index 6 and is 12. Capture (29) and Captured (30), like Hunt (31)
// and Hunted (32), are separate activities told apart only by their full spelling. No count closes
// this table; the last name, BuildLodge (38), is an ordinary activity.
const NameTable<39>& ActivityTable() {
    static const NameTable<39> table({"None",          "Poop",
                                      "Dig",           "BackRub",
                                      "TreeCut",       "EatEgg",
                                      "TakeSeed",      "ReleaseSeed",
                                      "PlantSeed",     "Purchase",
                                      "AutoReproduce", "AutoActivity",
                                      "LeafNeedle",    "RemoveStone",
                                      "EatRoot",       "EatNectar",
                                      "DecomposeWood", "CreateNest",
                                      "SpawnChicks",   "BlockAttack",
                                      "LoseTail",      "Eat",
                                      "CurlUp",        "LayEggInPoop",
                                      "SuckBlood",     "EatAnt",
                                      "LayEgg",        "CreateHole",
                                      "Peck",          "Capture",
                                      "Captured",      "Hunt",
                                      "Hunted",        "SpawnWorker",
                                      "Use",           "TallestTree",
                                      "ConnectedTree", "SproutsFromSingleSeed",
                                      "BuildLodge"});
    return table;
}

// Five names to a row: Tool opens the row with index 3 and is 15, Underwater is 16. The closing
// Count (21) is a name like the others, so "Count" in a file reads as 21 and not as 0. An
// attribute added before it moves Count up by one, as it must in the enumeration too.
const NameTable<22>& EntityAttributeTable() {
    static const NameTable<22> table({"None",        "Tree",       "Conifer",  "Deciduous",  "BerryBush",
                                      "Flower",      "Mushroom",   "Bird",     "Mammal",     "Amphibian",
                                      "Rodent",      "Insect",     "Predator", "Fertilizer", "Decomposer",
                                      "Tool",        "Underwater", "Fish",     "EggEater",   "Mustelid",
                                      "GroundCover", "Count"});
    return table;
}

// Some texts also occur in other tables with other numbers: "Poop" is 27 here and 1 among the
// activities. A name therefore means something only together with the enumeration it was written
// from, and must be read by the matching function. The last name, MosquitoBites (35), is a
// statistic and not a count.
const NameTable<36>& StatisticTypeTable() {
    static const NameTable<36> table({"None",
                                      "BalancePoints",
                                      "AnimalsHunted",
                                      "SquirrelsPerYear",
                                      "VolesPerYear",
                                      "HaresPerYear",
                                      "BirchesPerYear",
                                      "BearTreeRubs",
                                      "WaterDepth",
                                      "WaterWidth",
                                      "ForestWidth",
                                      "TypesOfFlowers",
                                      "TypesOfPredators",
                                      "TypesOfEggEaters",
                                      "TypesOfAmphibians",
                                      "TypesOfTrees",
                                      "Altitude",
                                      "DeadTrees",
                                      "BurntTrees",
                                      "BeaverTreeCuts",
                                      "BeaverLodges",
                                      "EggsEaten",
                                      "TallTree",
                                      "FiresStarted",
                                      "StormsStarted",
                                      "SundewInsectKills",
                                      "SeagullPoop",
                                      "Poop",
                                      "SquirrelsCapturedByOwl",
                                      "DeerCapturedByEagle",
                                      "BarkBeetleSwarms",
                                      "FishEatenByEagle",
                                      "AnimalsCapturedByEagle",
                                      "FishEatenByCatfish",
                                      "AnimalsEatenByWolverine",
                                      "MosquitoBites"});
    return table;
}

// The levels rise from NutrientPoor (1) to VeryNutrientRich (4), with Unknown at 0. The text for a
// value outside the table is the same "Unknown", so a level of 7 would be saved as Unknown and
// come back as 0.
const NameTable<5>& SoilNutrientLevelTable() {
    static const NameTable<5> table(
        {"Unknown", "NutrientPoor", "NutrientNormal", "NutrientRich", "VeryNutrientRich"});
    return table;
}

} // namespace

// The table works on plain 32-bit numbers, hence the cast. A value past the end, such as 135, is
// written as "Unknown", which is also the name of type 0, so after a save and a load it has become
// type 0.
const char* EntityTypeToString(EntityType type) {
    return EntityTypeTable().name(static_cast<int32_t>(type));
}
// "Birch" gives 51. A name that is not found and the name "Unknown" both give 0, so a caller that
// must tell them apart has to look at the text itself.
EntityType EntityTypeFromString(std::string_view name) {
    return static_cast<EntityType>(EntityTypeTable().value(name));
}

// Also handed over by name as the key writer for the balance-point history, which needs this
// shape: one enumerator in, one text out.
const char* ActivityToString(Activity activity) {
    return ActivityTable().name(static_cast<int32_t>(activity));
}
// The history reader uses the result as a map key, so different names that are not found all fall
// on the one key None.
Activity ActivityFromString(std::string_view name) {
    return static_cast<Activity>(ActivityTable().value(name));
}

// An attribute outside the table is written as "Unknown", a text that this table does not hold; it
// reads back as None through the not-found rule.
const char* EntityAttributeToString(EntityAttribute attribute) {
    return EntityAttributeTable().name(static_cast<int32_t>(attribute));
}
// "Mushroom" gives 6, while "mushroom" is not found, because of its small letter, and gives None.
EntityAttribute EntityAttributeFromString(std::string_view name) {
    return static_cast<EntityAttribute>(EntityAttributeTable().value(name));
}

// As with attributes, "Unknown" is no entry of this table, so a statistic written that way comes
// back as None.
const char* StatisticTypeToString(StatisticType statistic) {
    return StatisticTypeTable().name(static_cast<int32_t>(statistic));
}
// "WaterDepth" gives 8. None may mean that the file said "None" or that it held a name this table
// lacks.
StatisticType StatisticTypeFromString(std::string_view name) {
    return static_cast<StatisticType>(StatisticTypeTable().value(name));
}

// Level 2 is written as "NutrientNormal"; the number itself never reaches the text.
const char* SoilNutrientLevelToString(SoilNutrientLevel level) {
    return SoilNutrientLevelTable().name(static_cast<int32_t>(level));
}
// A level name that is not found becomes Unknown and not the poorest level, which is 1.
SoilNutrientLevel SoilNutrientLevelFromString(std::string_view name) {
    return static_cast<SoilNutrientLevel>(SoilNutrientLevelTable().value(name));
}

} // namespace Process
