/*
 * Turns a constant table into the campaign's levels and answers questions about them. The
 * constructor copies the rows in table order and, straight after each copy, works out which types
 * that level adds to those of its prerequisites; this relies on the prerequisite levels being
 * complete by then. A second pass shifts the map markers and measures the map. The table itself
 * stays unchanged and also serves the key check that needs no campaign. Whether a level is
 * unlocked is not stored: it is worked out on demand from the completion flags of its direct
 * prerequisites.
 */
#include "model/Campaign.h"
#include "model/FreeplayLevel.h"

#include "base/Log.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <utility>

namespace Process {

namespace {

using ET = EntityType;
using SA = StatisticType;
using RA = ResourceAmount;

// The world settings a row changes; the others keep their defaults.
struct RowSettings {
    BackgroundType bgType = BackgroundType::None;
    float bgOffset = 0.0f;
    bool hasWaterLevel = false;
    RA surfaceStoneAmount = RA::Several;
    RA undergroundStoneAmount = RA::Several;
    RA groundwaterAmount = RA::Several;
};

// One row of the table. Rows are brace-initialised by position, so the order of the fields here is
// the order of the values in each row, and a new field in the middle shifts everything behind it.
// The texts are pointers to string literals, which live as long as the program.
struct LevelRow {
    const char* key;
    const char* fileName;
    // Matched against other rows' keys by exact text. A key that names no level raises no error:
    // it adds no inherited types and does not hold the level locked.
    std::vector<const char*> prerequisites;
    // Only the distances between rows matter in the end, because the constructor shifts all
    // positions together: the leftmost level's x of 770 ends up as 25.
    vec2 rawMapPosition;
    const char* icon;
    RowSettings settings;
    std::vector<std::pair<ET, int32_t>> speciesGoals;
    std::vector<std::pair<EntityAttribute, int32_t>> attributeGoals;
    std::vector<std::pair<SA, int32_t>> statisticGoals;
    // These three lists end up in unordered sets, so the order within a list has no effect and a
    // repeated type counts once.
    std::vector<ET> plants;
    std::vector<ET> animals;
    std::vector<ET> tools;
};

// Keeps rows short: trailing arguments may be left out, but changing a late one means spelling out
// those before it. Settings(kTrees, 0.0f, false, RA::Lots) changes only the surface stone, while a
// groundwater amount needs all six arguments. Every field is passed on, so for a row built here
// the defaults that count are those of these parameters.
RowSettings Settings(BackgroundType bg, float offset = 0.0f, bool water = false,
                     RA surfaceStone = RA::Several, RA undergroundStone = RA::Several,
                     RA groundwater = RA::Several) {
    return RowSettings{bg, offset, water, surfaceStone, undergroundStone, groundwater};
}

constexpr BackgroundType kTrees = BackgroundType::Trees;
constexpr BackgroundType kMountains = BackgroundType::Mountains;

// The campaign in play order; every prerequisite names an earlier row.
const std::vector<LevelRow>& LevelTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and building another campaign does not build the table again.
    static const std::vector<LevelRow> table = {
        {"level_a_new_seed",
         "a_new_seed.json",
         {},
         {770.0f, 995.0f},
         "\uEDED",
         Settings(kTrees, 0.0f, false, RA::None, RA::None, RA::None),
         {{ET::Deer, 1}, {ET::Hare, 2}},
         {{EntityAttribute::Tree, 4}},
         {{SA::BalancePoints, 1000}},
         {ET::Birch, ET::Pine, ET::TallGrass, ET::Poppy, ET::LingonberryBush},
         {ET::Butterfly, ET::Squirrel, ET::Chaffinch, ET::Deer, ET::BeeHive, ET::AntHill, ET::Hare},
         {}},
        {"level_hunting_grounds",
         "hunting_grounds.json",
         {"level_a_new_seed"},
         {996.5f, 1059.0f},
         "\uEE0C",
         Settings(kMountains, 0.0f, false, RA::Several, RA::Several, RA::None),
         {{ET::Wolf, 3}},
         {},
         {{SA::TypesOfPredators, 4},
          {SA::AnimalsHunted, 20},
          {SA::SquirrelsPerYear, 2},
          {SA::BirchesPerYear, 2}},
         {ET::Birch, ET::Spruce, ET::Pine, ET::TallGrass, ET::Poppy, ET::BlueberryBush, ET::LingonberryBush},
         {ET::Butterfly, ET::Squirrel, ET::Chaffinch, ET::Deer, ET::BeeHive, ET::AntHill, ET::Hare, ET::Fox,
          ET::Lynx, ET::Moose, ET::Wolf, ET::Marten},
         {}},
        {"level_old_grove",
         "old_grove.json",
         {"level_a_new_seed"},
         {970.5f, 897.5f},
         "\uEE06",
         Settings(kTrees),
         {{ET::Earthworm, 20}, {ET::Snail, 6}, {ET::Orchid, 2}},
         {},
         {{SA::BarkBeetleSwarms, 2}, {SA::SquirrelsCapturedByOwl, 5}},
         {ET::BracketFungi, ET::Birch, ET::Pine, ET::Beech, ET::TallGrass, ET::Poppy, ET::LingonberryBush,
          ET::Orchid},
         {ET::Butterfly, ET::Squirrel, ET::Chaffinch, ET::Earthworm, ET::Deer, ET::BeeHive, ET::AntHill,
          ET::Vole, ET::Hare, ET::Owl, ET::Housefly, ET::Woodpecker, ET::Snail},
         {ET::BarkBeetleSwarm}},
        {"level_golden_meadow",
         "golden_meadow.json",
         {"level_old_grove"},
         {1157.0f, 807.0f},
         "\uEE05",
         Settings(kMountains, 0.0f, false, RA::Several, RA::Several, RA::Several),
         {{ET::Bumblebee, 4}, {ET::Butterfly, 20}},
         {{EntityAttribute::Flower, 40}},
         {{SA::TypesOfFlowers, 8}},
         {ET::BracketFungi, ET::Birch, ET::Pine, ET::Willow, ET::Beech, ET::TallGrass, ET::Poppy,
          ET::Dandelion, ET::LingonberryBush, ET::CowParsley, ET::Lily, ET::Orchid, ET::Daisy, ET::Bellflower,
          ET::Moss},
         {ET::Butterfly, ET::Squirrel, ET::Chaffinch, ET::Earthworm, ET::Deer, ET::BeeHive, ET::Bumblebee,
          ET::AntHill, ET::Vole, ET::Hare, ET::Owl, ET::Housefly, ET::Woodpecker, ET::Snail},
         {ET::BarkBeetleSwarm}},
        {"level_wetlands",
         "wetlands.json",
         {"level_golden_meadow"},
         {1364.0f, 828.0f},
         "\uEE07",
         Settings(kTrees, 0.0f, true),
         {{ET::Snake, 2}},
         {},
         {{SA::MosquitoBites, 500},
          {SA::SundewInsectKills, 12},
          {SA::StormsStarted, 2},
          {SA::TypesOfAmphibians, 2}},
         {ET::BracketFungi, ET::Birch, ET::Pine, ET::Willow, ET::Beech, ET::TallGrass, ET::Poppy,
          ET::Dandelion, ET::LingonberryBush, ET::CowParsley, ET::Lily, ET::Orchid, ET::Daisy, ET::Bellflower,
          ET::Fern, ET::Moss, ET::Sundew},
         {ET::Butterfly,  ET::Squirrel,  ET::Chaffinch, ET::Earthworm,  ET::Deer,
          ET::BeeHive,    ET::Bumblebee, ET::AntHill,   ET::Vole,       ET::Hare,
          ET::Owl,        ET::Mosquito,  ET::Housefly,  ET::Dragonfly,  ET::Spider,
          ET::Woodpecker, ET::Snail,     ET::Frog,      ET::Salamander, ET::Snake},
         {ET::Storm, ET::BarkBeetleSwarm}},
        {"level_mountain_winds",
         "mountain_winds.json",
         {"level_hunting_grounds"},
         {1197.0f, 1107.0f},
         "\uEDEE",
         Settings(kTrees, 0.0f, false, RA::Lots),
         {{ET::Reindeer, 2}, {ET::MountainBirch, 10}},
         {},
         {{SA::AnimalsEatenByWolverine, 10}, {SA::Altitude, 50}},
         {ET::Lichen, ET::Birch, ET::Spruce, ET::Pine, ET::Juniper, ET::MountainBirch, ET::TallGrass,
          ET::Poppy, ET::BlueberryBush, ET::LingonberryBush, ET::Heather},
         {ET::Butterfly, ET::Squirrel, ET::Chaffinch, ET::Deer, ET::Reindeer, ET::BeeHive, ET::AntHill,
          ET::Hare, ET::Fox, ET::Lynx, ET::Moose, ET::Wolf, ET::Wolverine, ET::Marten},
         {ET::MoveEntity}},
        {"level_the_lakes",
         "lakes.json",
         {"level_hunting_grounds"},
         {1223.5f, 943.5f},
         "\uEE08",
         Settings(kTrees, 150.0f, true, RA::None),
         {{ET::Alder, 3}, {ET::Pike, 1}},
         {},
         {{SA::BeaverLodges, 3}, {SA::BearTreeRubs, 5}},
         {ET::Birch, ET::Spruce, ET::Pine, ET::Alder, ET::TallGrass, ET::Poppy, ET::BlueberryBush,
          ET::LingonberryBush, ET::GreenAlgae, ET::PondWeed, ET::Reed, ET::WaterLily},
         {ET::Butterfly, ET::Squirrel, ET::Chaffinch, ET::Deer, ET::BeeHive, ET::AntHill, ET::Hare,
          ET::Beaver, ET::Fox, ET::Lynx, ET::Moose, ET::Wolf, ET::WaterLouse, ET::Stickleback, ET::Perch,
          ET::Pike, ET::Bear, ET::Marten},
         {}},
        {"level_the_fjords",
         "the_fjords.json",
         {"level_the_lakes", "level_mountain_winds"},
         {1381.0f, 1025.0f},
         "\uEE09",
         Settings(kMountains, 800.0f, true),
         {{ET::Swan, 2}},
         {},
         {{SA::AnimalsCapturedByEagle, 5}, {SA::SeagullPoop, 100}, {SA::FishEatenByCatfish, 5}},
         {ET::Lichen, ET::Birch, ET::Spruce, ET::Pine, ET::Alder, ET::Juniper, ET::MountainBirch,
          ET::TallGrass, ET::Poppy, ET::BlueberryBush, ET::LingonberryBush, ET::GreenAlgae, ET::PondWeed,
          ET::Reed, ET::WaterLily, ET::Heather},
         {ET::Butterfly, ET::Squirrel,  ET::Chaffinch,  ET::Deer,        ET::Reindeer, ET::BeeHive,
          ET::AntHill,   ET::Hare,      ET::Beaver,     ET::Fox,         ET::Lynx,     ET::Moose,
          ET::Wolf,      ET::Wolverine, ET::WaterLouse, ET::Stickleback, ET::Perch,    ET::Pike,
          ET::Catfish,   ET::Bear,      ET::Seagull,    ET::Marten,      ET::Swan,     ET::Eagle},
         {ET::MoveEntity}},
        {"level_ashfields",
         "ashfields.json",
         {"level_wetlands", "level_the_fjords"},
         {1559.0f, 945.0f},
         "\uEE0A",
         Settings(kTrees, 400.0f, true),
         {{ET::Aspen, 10}, {ET::Cranesbill, 10}},
         {},
         {{SA::FiresStarted, 2}, {SA::TypesOfEggEaters, 4}, {SA::EggsEaten, 100}},
         {ET::Lichen,        ET::BracketFungi,  ET::Birch,
          ET::Maple,         ET::Spruce,        ET::Pine,
          ET::Alder,         ET::Aspen,         ET::Willow,
          ET::Rowan,         ET::Juniper,       ET::Beech,
          ET::MountainBirch, ET::TallGrass,     ET::Poppy,
          ET::Dandelion,     ET::BlueberryBush, ET::LingonberryBush,
          ET::CowParsley,    ET::Lily,          ET::Orchid,
          ET::Daisy,         ET::Bellflower,    ET::Cranesbill,
          ET::Fern,          ET::GreenAlgae,    ET::PondWeed,
          ET::Reed,          ET::WaterLily,     ET::Moss,
          ET::Heather,       ET::Sundew},
         {ET::Butterfly, ET::Squirrel,   ET::Chaffinch,   ET::Earthworm, ET::Deer,      ET::Reindeer,
          ET::BeeHive,   ET::Bumblebee,  ET::AntHill,     ET::Vole,      ET::Hare,      ET::WoodGrouse,
          ET::Beaver,    ET::Fox,        ET::Owl,         ET::Lynx,      ET::Moose,     ET::Wolf,
          ET::Wolverine, ET::WaterLouse, ET::Stickleback, ET::Perch,     ET::Pike,      ET::Catfish,
          ET::Bear,      ET::Mosquito,   ET::Seagull,     ET::Housefly,  ET::Dragonfly, ET::Spider,
          ET::SwiftBird, ET::Woodpecker, ET::Snail,       ET::Frog,      ET::Hedgehog,  ET::Marten,
          ET::Swan,      ET::Salamander, ET::Snake,       ET::Badger,    ET::Eagle},
         {ET::Fire, ET::Storm, ET::BarkBeetleSwarm, ET::MoveEntity}},
        {"level_mother_tree",
         "mother_tree.json",
         {"level_ashfields"},
         {1713.0f, 966.0f},
         "\uEE0B",
         Settings(kTrees, 1000.0f, true, RA::Several, RA::Several, RA::Lots),
         {{ET::Oak, 3}},
         {},
         {{SA::TallTree, 40}, {SA::TypesOfTrees, 12}},
         {ET::Lichen,
          ET::BracketFungi,
          ET::Birch,
          ET::Maple,
          ET::Spruce,
          ET::Pine,
          ET::Alder,
          ET::Aspen,
          ET::Oak,
          ET::Willow,
          ET::Rowan,
          ET::Juniper,
          ET::Beech,
          ET::MountainBirch,
          ET::TallGrass,
          ET::Poppy,
          ET::Dandelion,
          ET::BlueberryBush,
          ET::LingonberryBush,
          ET::FlyAgaric,
          ET::CowParsley,
          ET::Lily,
          ET::Orchid,
          ET::Daisy,
          ET::Bellflower,
          ET::Cranesbill,
          ET::Fern,
          ET::GreenAlgae,
          ET::PondWeed,
          ET::Reed,
          ET::WaterLily,
          ET::Moss,
          ET::Heather,
          ET::Chanterelle,
          ET::Sundew},
         {ET::Butterfly, ET::Squirrel,  ET::Chaffinch,  ET::Earthworm,   ET::Deer,     ET::Reindeer,
          ET::BeeHive,   ET::Bumblebee, ET::AntHill,    ET::Vole,        ET::Hare,     ET::WoodGrouse,
          ET::Beaver,    ET::WildBoar,  ET::Fox,        ET::Owl,         ET::Lynx,     ET::Moose,
          ET::Wolf,      ET::Wolverine, ET::WaterLouse, ET::Stickleback, ET::Perch,    ET::Pike,
          ET::Catfish,   ET::Bear,      ET::Mosquito,   ET::Seagull,     ET::Housefly, ET::Dragonfly,
          ET::Spider,    ET::SwiftBird, ET::Woodpecker, ET::Snail,       ET::Frog,     ET::Hedgehog,
          ET::Marten,    ET::Swan,      ET::Salamander, ET::Snake,       ET::Badger,   ET::Eagle},
         {ET::Fire, ET::Storm, ET::BarkBeetleSwarm, ET::MoveEntity}},
    };
    return table;
}

// Expects a freshly made level. The goals are appended and the type sets are added to, not
// replaced, so filling the same level twice would list each goal twice.
void FillLevel(CampaignLevel& level, const LevelRow& row) {
    level.key = row.key;
    level.fileName = row.fileName;
    // Makes a string of its own from each literal, so the level's keys can be compared by content.
    level.prerequisites.assign(row.prerequisites.begin(), row.prerequisites.end());
    // Still the raw position; the constructor shifts it once the extremes of all levels are known.
    level.mapPosition = row.rawMapPosition;
    // Copies the pointer, not the text, which is enough because the glyphs are string literals.
    level.icon = row.icon;
    // Only the six values a row carries are written; whatever else the settings hold keeps its
    // default.
    GameWorldSettings& settings = level.settings;
    settings.bgType = row.settings.bgType;
    settings.bgOffset = row.settings.bgOffset;
    settings.hasWaterLevel = row.settings.hasWaterLevel;
    settings.surfaceStoneAmount = row.settings.surfaceStoneAmount;
    settings.undergroundStoneAmount = row.settings.undergroundStoneAmount;
    settings.groundwaterAmount = row.settings.groundwaterAmount;
    HabitatRequirement& goals = level.info.requirements;
    // A goal is stored as a ratio per 1, so its number is the whole amount to reach: three wolves
    // become (3, 1). The progress of a new goal stays at -1.
    for (const auto& [type, count] : row.speciesGoals)
        goals.addSpecies(type, count, 1);
    for (const auto& [attribute, count] : row.attributeGoals)
        goals.addAttribute(attribute, count, 1);
    for (const auto& [statistic, count] : row.statisticGoals)
        goals.addStatistic(statistic, count, 1);
    level.availablePlants.insert(row.plants.begin(), row.plants.end());
    level.availableAnimals.insert(row.animals.begin(), row.animals.end());
    level.availableTools.insert(row.tools.begin(), row.tools.end());
}

// Looks in all three sets because the inherited types it is asked about mix plants, animals and
// tools.
bool Offers(const CampaignLevel& level, EntityType type) {
    return level.availablePlants.contains(type) || level.availableAnimals.contains(type) ||
           level.availableTools.contains(type);
}

} // namespace

// Works in two passes: levels are built and linked first, and positions are shifted only when
// every marker is known. Shifting inside the first loop would use extremes that later rows still
// change.
Campaign::Campaign() {
    const std::vector<LevelRow>& table = LevelTable();
    // Reserved whole, so no level moves once it has been set up.
    levels.reserve(table.size());
    for (const LevelRow& row : table) {
        // The level joins the vector before it is filled, so searches by key during its own setup
        // can already find it.
        CampaignLevel& level = levels.emplace_back();
        FillLevel(level, row);
        // Must follow FillLevel, which supplies the prerequisites and the offered types. The set
        // of experienced types built here for the first level outlives the clearing of its list
        // below; otherwise the second level would present birches and deer as new.
        setupNewPlantsAndAnimalsExperiencedEntityTypes(level);
    }
    // The first level introduces nothing: everything in it is the player's first sight of the game.
    if (!levels.empty()) levels.front().newPlantsAndAnimals.clear();

    // Start values for the search: any position with coordinates between 0 and 999999 replaces
    // them. A negative coordinate would not lower `highest` below 0, so raw positions are expected
    // to be non-negative.
    vec2 lowest(999999.0f, 999999.0f);
    vec2 highest(0.0f, 0.0f);
    for (const CampaignLevel& level : levels) {
        // Minimum and maximum are taken for x and y separately, so each corner may combine two
        // levels. With this table the lowest corner is (770, 807), x from the first level and y
        // from the golden meadow.
        lowest = glm::min(lowest, level.mapPosition);
        highest = glm::max(highest, level.mapPosition);
    }
    // Moves the lowest corner to (25, 25). The first level at (770, 995) lands on (25, 213).
    for (CampaignLevel& level : levels)
        level.mapPosition = level.mapPosition - lowest + vec2(kMapMargin);
    // Uses the unshifted corners, which the loop above left alone, and adds the margin on both
    // sides: 1713 - 770 + 50 gives a width of 993, and 1107 - 807 + 50 a height of 350.
    mapSize = highest - lowest + vec2(2.0f * kMapMargin);
}

// One object for the whole program, made on the first call. It is not part of any campaign's
// `levels`, and a change made through the reference is seen by every later caller.
CampaignLevel& FreeplayLevel() {
    static CampaignLevel forest;
    return forest;
}

// A linear search, which is enough for a table this small. The pointer leads into `levels`, so it
// lasts only as long as the campaign and as long as that vector is not resized.
CampaignLevel* Campaign::levelByKey(std::string_view key) {
    for (CampaignLevel& level : levels)
        if (level.key == key) return &level;
    return nullptr;
}

bool IsCampaignLevelKey(std::string_view key) {
    // Comparing a string_view with a literal compares the characters, not the addresses.
    for (const LevelRow& row : LevelTable())
        if (key == row.key) return true;
    return false;
}

// Shares the search of the other overload. Casting const away is harmless here because that search
// changes nothing, and the result is const again for the caller.
const CampaignLevel* Campaign::levelByKey(std::string_view key) const {
    return const_cast<Campaign*>(this)->levelByKey(key);
}

// Looking one step back is enough: each prerequisite's set already holds what its own
// prerequisites passed on. The level's own types are added last, so what is not yet in the set at
// that point is new. For the hunting grounds, which follow the first level, that leaves spruce,
// blueberry bush, fox, lynx, moose, wolf and marten.
void Campaign::setupNewPlantsAndAnimalsExperiencedEntityTypes(CampaignLevel& level) {
    for (const std::string& key : level.prerequisites) {
        const CampaignLevel* before = levelByKey(key);
        // Skips keys without a level and a level that names itself. The latter would insert a
        // set's own range into that same set, which the container does not allow.
        if (!before || before == &level) continue;
        // With several prerequisites this forms the union: the fjords inherit from both the lakes
        // and the mountain winds, and a type known from either one is not new.
        level.experiencedEntityTypes.insert(before->experiencedEntityTypes.begin(),
                                            before->experiencedEntityTypes.end());
        // A level that stops offering something the player already had is most likely a slip in the
        // table; the game copes, but the line helps whoever edits it.
        for (EntityType type : before->experiencedEntityTypes)
            if (!Offers(level, type))
                LOG_INFO("WFOUND MISSING ENTITY for level {:s}: {:s}", level.key, EntityTypeToString(type));
    }
    // Emptied first so that a repeated call does not append to an old list. The capacity is only
    // an estimate; the list may grow past it when tools are new as well.
    level.newPlantsAndAnimals.clear();
    level.newPlantsAndAnimals.reserve(level.availablePlants.size() + level.availableAnimals.size());
    // Insertion reports true only for a type that was absent, so one step both records the type
    // and decides whether it is new. Tools take part too, despite the list's name: the wetlands
    // introduce the storm.
    for (const EntityTypeSet* offered :
         {&level.availablePlants, &level.availableAnimals, &level.availableTools})
        for (EntityType type : *offered)
            if (level.experiencedEntityTypes.insert(type).second) level.newPlantsAndAnimals.push_back(type);
    // The sets are walked in an unspecified order; sorting by enum value makes the list the same
    // on every run and platform.
    std::sort(level.newPlantsAndAnimals.begin(), level.newPlantsAndAnimals.end());
}

bool CampaignLevel::isUnlocked(const TreeGameState&, const Campaign& campaign) const {
    return isUnlocked(campaign);
}

// Checks direct prerequisites only, and all of them must be completed: the ashfields need both the
// wetlands and the fjords.
bool CampaignLevel::isUnlocked(const Campaign& campaign) const {
    // Finding no level for a key leaves the loop without a verdict, so an unknown prerequisite
    // never blocks.
    for (const std::string& key : prerequisites)
        for (const CampaignLevel& level : campaign.levels)
            if (level.key == key && !level.completed) return false;
    // Also reached when there are no prerequisites, which is how the first level is open from the
    // start.
    return true;
}

} // namespace Process
