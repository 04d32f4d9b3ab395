#pragma once
// Every kind of thing that lives in a world, plus the markers that group them into tools, plants,
// trees, small plants and animals. A type's value indexes the world's containers and type records,
// so the values are fixed: they are never renumbered.
#include <cstdint>
#include <vector>

namespace Process {

enum class EntityType : int32_t {
    // Value 0 has no kind of its own; it is what an unreadable name turns into.
    None = 1,
    FallingLeaf = 2,
    FallingBranch = 3,
    FlyingSeed = 4,
    PooBall = 5,
    ChaffinchNest = 6,
    Bee = 7,
    Ant = 8,
    BarkBeetle = 9,
    Ground = 10,
    Seed = 11,
    InfoCircle = 12,
    InfoPopup = 13,
    ChaffinchChick = 14,
    FlowerHead = 15,
    SpiderWeb = 16,
    TreeHole = 17,
    MycorrhizalNetwork = 18,
    WaterBodyPreview = 19,
    Mycelium = 20,
    Lightning = 21,
    Egg = 22,
    HoveringText = 23,
    Click = 24,
    Automatic = 25,
    AutoReproduction = 26,
    Bonus = 27,
    FallenTrunk = 28,
    ExpandForest = 29,
    BeaverLodge = 30,
    DirtParticle = 31,
    Raindrop = 32,
    Snowflake = 33,
    FireParticle = 34,
    ToolTypeStart = 35,
    WaterBody = 36,
    Eraser = 37,
    CutBranch = 38,
    Fire = 39,
    Storm = 40,
    BarkBeetleSwarm = 41,
    MoveEntity = 42,
    RaiseGround = 43,
    LowerGround = 44,
    CreateBranch = 45,
    ToolTypeEnd = 46,
    PlantTypeStart = 47,
    Lichen = 48,
    BracketFungi = 49,
    TreeTypeStart = 50,
    Birch = 51,
    Maple = 52,
    Spruce = 53,
    Pine = 54,
    Alder = 55,
    Aspen = 56,
    Oak = 57,
    Willow = 58,
    Rowan = 59,
    Juniper = 60,
    Beech = 61,
    MountainBirch = 62,
    TreeTypeEnd = 63,
    SmallPlantTypeStart = 64,
    Stone = 65,
    Groundwater = 66,
    TallGrass = 67,
    Poppy = 68,
    Dandelion = 69,
    BlueberryBush = 70,
    LingonberryBush = 71,
    FlyAgaric = 72,
    CowParsley = 73,
    Lily = 74,
    Orchid = 75,
    Daisy = 76,
    Bellflower = 77,
    Cranesbill = 78,
    Fern = 79,
    GreenAlgae = 80,
    PondWeed = 81,
    Reed = 82,
    WaterLily = 83,
    Moss = 84,
    Heather = 85,
    Chanterelle = 86,
    Sundew = 87,
    SmallPlantTypeEnd = 88,
    PlantTypeEnd = 89,
    AnimalTypeStart = 90,
    Butterfly = 91,
    Squirrel = 92,
    Chaffinch = 93,
    Earthworm = 94,
    Deer = 95,
    Reindeer = 96,
    BeeHive = 97,
    Bumblebee = 98,
    AntHill = 99,
    Vole = 100,
    Hare = 101,
    WoodGrouse = 102,
    Beaver = 103,
    WildBoar = 104,
    Fox = 105,
    Owl = 106,
    Lynx = 107,
    Moose = 108,
    Wolf = 109,
    Wolverine = 110,
    WaterLouse = 111,
    Stickleback = 112,
    Perch = 113,
    Pike = 114,
    Catfish = 115,
    Bear = 116,
    Mosquito = 117,
    Seagull = 118,
    Housefly = 119,
    Dragonfly = 120,
    Spider = 121,
    SwiftBird = 122,
    Woodpecker = 123,
    Snail = 124,
    Frog = 125,
    Hedgehog = 126,
    Marten = 127,
    Swan = 128,
    Salamander = 129,
    Snake = 130,
    Badger = 131,
    Eagle = 132,
    AnimalTypeEnd = 133,
    // The number of type slots: a world keeps one container and one record for each of 0 … 133.
    EntityCount = 134,
};

// The number of type slots (0 … EntityCount − 1) as a plain count.
inline constexpr int kEntityTypeSlotCount = static_cast<int>(EntityType::EntityCount);

constexpr int32_t ToInt(EntityType type) {
    return static_cast<int32_t>(type);
}
constexpr EntityType ToEntityType(int32_t value) {
    return static_cast<EntityType>(value);
}

// A property that entity descriptions list and habitat requirements ask for.
enum class EntityAttribute : int32_t {
    None = 0,
    Tree = 1,
    Conifer = 2,
    Deciduous = 3,
    BerryBush = 4,
    Flower = 5,
    Mushroom = 6,
    Bird = 7,
    Mammal = 8,
    Amphibian = 9,
    Rodent = 10,
    Insect = 11,
    Predator = 12,
    Fertilizer = 13,
    Decomposer = 14,
    Tool = 15,
    Underwater = 16,
    Fish = 17,
    EggEater = 18,
    Mustelid = 19,
    GroundCover = 20,
    Count = 21,
};

// The nutrient level of a stretch of soil. Value 0 names no level.
enum class SoilNutrientLevel : int32_t {
    NutrientPoor = 1,
    NutrientNormal = 2,
    NutrientRich = 3,
    VeryNutrientRich = 4,
};

// A world statistic that habitat requirements and campaign goals ask for.
enum class StatisticType : int32_t {
    None = 0,
    BalancePoints = 1,
    AnimalsHunted = 2,
    SquirrelsPerYear = 3,
    VolesPerYear = 4,
    HaresPerYear = 5,
    BirchesPerYear = 6,
    BearTreeRubs = 7,
    WaterDepth = 8,
    WaterWidth = 9,
    ForestWidth = 10,
    TypesOfFlowers = 11,
    TypesOfPredators = 12,
    TypesOfEggEaters = 13,
    TypesOfAmphibians = 14,
    TypesOfTrees = 15,
    Altitude = 16,
    DeadTrees = 17,
    BurntTrees = 18,
    BeaverTreeCuts = 19,
    BeaverLodges = 20,
    EggsEaten = 21,
    TallTree = 22,
    FiresStarted = 23,
    StormsStarted = 24,
    SundewInsectKills = 25,
    SeagullPoop = 26,
    Poop = 27,
    SquirrelsCapturedByOwl = 28,
    DeerCapturedByEagle = 29,
    BarkBeetleSwarms = 30,
    FishEatenByEagle = 31,
    AnimalsCapturedByEagle = 32,
    FishEatenByCatfish = 33,
    AnimalsEatenByWolverine = 34,
    MosquitoBites = 35,
};

// Kind ranges. Each range lies strictly between its two markers; any integer is accepted. Inline:
// the step asks them for nearly every entity and link it meets, and the call cost more than the test.
namespace detail {
constexpr bool StrictlyBetween(EntityType type, EntityType low, EntityType high) {
    return ToInt(type) > ToInt(low) && ToInt(type) < ToInt(high);
}
} // namespace detail
// WaterBody … CreateBranch
constexpr bool isToolType(EntityType type) {
    return detail::StrictlyBetween(type, EntityType::ToolTypeStart, EntityType::ToolTypeEnd);
}
// Lichen … SmallPlantTypeEnd (the inner markers included)
constexpr bool isPlantType(EntityType type) {
    return detail::StrictlyBetween(type, EntityType::PlantTypeStart, EntityType::PlantTypeEnd);
}
// Birch … MountainBirch
constexpr bool isTreeType(EntityType type) {
    return detail::StrictlyBetween(type, EntityType::TreeTypeStart, EntityType::TreeTypeEnd);
}
// Stone … Sundew
constexpr bool isSmallPlantType(EntityType type) {
    return detail::StrictlyBetween(type, EntityType::SmallPlantTypeStart, EntityType::SmallPlantTypeEnd);
}
// Butterfly … Eagle
constexpr bool isAnimalType(EntityType type) {
    return detail::StrictlyBetween(type, EntityType::AnimalTypeStart, EntityType::AnimalTypeEnd);
}

// Attributes that open the plant list rather than the animal list.
bool isPlantAttribute(EntityAttribute attribute);

// The values 0 … 133 in increasing order; built once and shared for the life of the process.
const std::vector<EntityType>& AllEntityTypes();

// Neighbouring values, without any bound check.
EntityType nextEntityType(EntityType type);
EntityType previousEntityType(EntityType type);

} // namespace Process
