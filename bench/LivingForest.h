#pragma once
// The living forest: the kept forest's 300 trees, with a pond beyond each end of their row and a hill
// beyond the eastern pond, and, from the end of the trees' first year, about 3,000 small plants and
// fungi and about 300 animals of every kind the game has, spread over it as a player would place and buy
// them where their habitat allows (topped up at the ends of the next four years, when the animals'
// droppings have made the manured ground some kinds need). It grows on through the game's own step like
// the tree forest, with the frame's updates of the kinds' counts and the world's statistics between
// steps as at speed 18, and is kept beside it ("living300_year30.zip"), so its entities and the
// process's memory can be followed year by year and the forest benchmarks measure it as they measure the
// trees alone.
//
// One row of LivingKinds() per kind: a kind that comes later is one row more. A row whose kind cannot
// be placed yet (no class, no spawn) is passed over, and a need for such a kind is waived (the ant hills
// need butterflies), so the kinds that depend on it live here before it comes.
#include "KeptForest.h"

#include "entities/terrain/PlacementRequirements.h"
#include "registry/TypeRegistration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Process::bench {

// Where a kind of the living forest is put.
enum class LivingHabitat {
    Ground, // on the ground between the trees, where its placement rules allow
    Water,  // in the ponds and on their banks, where its placement rules allow
    Branch, // on the trees' branches, as the branch tools place it
    Animal, // bought as the animal panel buys it: its own spawn chooses the place in its habitat
};

struct LivingKind {
    EntityType kind;
    int count;
    LivingHabitat habitat;
};

// About 3,000 small plants and fungi and, with the ants the hills send out, about 300 animals. The
// kinds with the widest spacing go first, before the ground fills; the water lice find the algae
// placed before them, the sticklebacks the lice, the perch the sticklebacks and the pikes the perch. The
// ponds are too shallow for catfish, which need 1,500 of water.
inline const std::vector<LivingKind>& LivingKinds() {
    using T = EntityType;
    using H = LivingHabitat;
    static const std::vector<LivingKind> kinds = {
        {T::CowParsley, 80, H::Ground},
        {T::Poppy, 120, H::Ground},
        {T::Dandelion, 120, H::Ground},
        {T::Cranesbill, 60, H::Ground},
        {T::Lily, 60, H::Ground},
        {T::Orchid, 50, H::Ground},
        {T::FlyAgaric, 100, H::Ground},
        {T::Chanterelle, 100, H::Ground},
        {T::Mycelium, 80, H::Ground},
        {T::BlueberryBush, 200, H::Ground},
        {T::LingonberryBush, 180, H::Ground},
        {T::Heather, 200, H::Ground},
        {T::Moss, 250, H::Ground},
        {T::TallGrass, 600, H::Ground},
        {T::Daisy, 100, H::Ground},
        {T::Bellflower, 100, H::Ground},
        {T::Sundew, 50, H::Ground},
        {T::Fern, 150, H::Water},
        {T::GreenAlgae, 120, H::Water},
        {T::PondWeed, 60, H::Water},
        {T::Reed, 60, H::Water},
        {T::WaterLily, 40, H::Water},
        {T::Lichen, 120, H::Branch},
        {T::BracketFungi, 40, H::Branch},
        {T::Deer, 40, H::Animal},
        {T::Moose, 10, H::Animal},
        {T::Reindeer, 15, H::Animal},
        {T::AntHill, 20, H::Animal},
        {T::BeeHive, 6, H::Animal},
        {T::WaterLouse, 80, H::Animal},
        {T::Stickleback, 25, H::Animal},
        {T::Perch, 8, H::Animal},
        {T::Pike, 3, H::Animal},
        {T::Hare, 12, H::Animal},
        {T::Vole, 15, H::Animal},
        {T::Squirrel, 12, H::Animal},
        {T::Fox, 4, H::Animal},
        {T::Hedgehog, 8, H::Animal},
        {T::Wolf, 3, H::Animal},
        {T::Lynx, 2, H::Animal},
        {T::Marten, 4, H::Animal},
        {T::Badger, 4, H::Animal},
        {T::Beaver, 4, H::Animal},
        {T::WildBoar, 3, H::Animal},
        {T::WoodGrouse, 8, H::Animal},
        {T::Salamander, 10, H::Animal},
        {T::Snake, 4, H::Animal},
        {T::Earthworm, 30, H::Animal},
        {T::Mosquito, 40, H::Animal},
        {T::Housefly, 30, H::Animal},
        {T::Snail, 12, H::Animal},
        {T::Bumblebee, 20, H::Animal},
        {T::Butterfly, 20, H::Animal},
        {T::Frog, 8, H::Animal},
        {T::Dragonfly, 6, H::Animal},
        {T::Spider, 10, H::Animal},
        {T::Chaffinch, 12, H::Animal},
        {T::Owl, 3, H::Animal},
        {T::Eagle, 2, H::Animal},
        {T::SwiftBird, 8, H::Animal},
        {T::Seagull, 2, H::Animal},
        {T::Wolverine, 2, H::Animal},
        {T::Bear, 2, H::Animal},
        {T::Woodpecker, 6, H::Animal},
        {T::Swan, 2, H::Animal},
    };
    return kinds;
}

// The ground: flat at y = 0 under the trees, from 5,200 west of the first tree; a pond 600 beyond each
// end of the row, within a fern's reach of the trees there (shores 2,800 apart, its bed sloping from the
// banks to 300 deep, so that reeds find their shallows and water lilies their depth); east of the
// eastern pond a hill rising 2,100 over 4,000, the height the reindeer need.
inline constexpr float kLastTreeX = kKeptForestSpacing * (kKeptForestTrees - 1);
inline constexpr float kLivingWest = -5200.0f;
inline constexpr float kLivingEast = kLastTreeX + 11200.0f;
inline constexpr float kPondDepth = 300.0f;
struct PondSpan {
    float west;
    float east;
};
inline constexpr PondSpan kLivingPonds[2] = {
    {-3400.0f, -600.0f},
    {kLastTreeX + 600.0f, kLastTreeX + 3400.0f},
};
inline constexpr float kHillFoot = kLastTreeX + 4200.0f;
inline constexpr float kHillTop = kHillFoot + 4000.0f;
inline constexpr float kHillHeight = 2100.0f;
// How far from a pond its bank plants are placed.
inline constexpr float kBankReach = 900.0f;

inline float LivingGroundY(float x) {
    for (const PondSpan& pond : kLivingPonds)
        if (x > pond.west && x < pond.east) return std::min(kPondDepth, 0.4f * std::min(x - pond.west, pond.east - x));
    if (x > kHillFoot) return -kHillHeight * std::min(1.0f, (x - kHillFoot) / (kHillTop - kHillFoot));
    return 0.0f;
}

inline void PlantLivingForest(testing::TreeTestWorld& world) {
    std::vector<vec2> points;
    for (float x = kLivingWest; x <= kLivingEast + 1.0f; x += 200.0f)
        points.emplace_back(x, LivingGroundY(x));
    world.setGroundPoints(points);
    world.normalSoil();
    for (const PondSpan& pond : kLivingPonds)
        world.addWater(pond.west, pond.east, 0.0f, kPondDepth);
    world.plantMixedForest(kKeptForestTrees, kKeptForestSpacing, false);
    GameWorld& gameWorld = world.game().world;
    const float chunk = world.game().parameters.game.chunkWidth;
    gameWorld.unlockedChunksWest = static_cast<int32_t>(std::floor(-kLivingWest / chunk));
    gameWorld.unlockedChunksEast = static_cast<int32_t>(std::floor(kLivingEast / chunk));
}

// Needs for a kind the game cannot place yet are waived (the parameters are the world's own, read
// again with every load, so this runs after each).
inline void PrepareLivingForest(testing::TreeTestWorld& world) {
    TreeGameState& state = world.game();
    for (const LivingKind& row : LivingKinds()) {
        std::vector<SpeciesRatio>& needs = state.entityInfo(row.kind)->requirements.species;
        std::erase_if(needs, [&](const SpeciesRatio& need) { return !state.entityTypeRecord(need.type).spawn; });
    }
}

// What the game's frame does between its steps that the kinds' habitats read.
inline void LivingForestFrame(testing::TreeTestWorld& world) {
    world.game().updateUnlockedAndMaxEntityCount();
    world.game().updateStatistics();
}

namespace living {

// What a row fell short for: the last refusal of a placement, or the first need its habitat did not meet.
inline std::string& ShortFor() {
    static std::string reason;
    return reason;
}

// Plants of the kind at points drawn by `pickX` on the ground, where the placement rules allow, until
// `count` stand or twenty tries a plant have been made.
template <class PickX> int PlaceOnGround(testing::TreeTestWorld& world, const LivingKind& row, PickX pickX) {
    TreeGameState& state = world.game();
    EntityTypeRecord& record = state.entityTypeRecord(row.kind);
    const int before = record.entityCount();
    for (int tries = 0; tries < 20 * row.count && record.entityCount() - before < row.count; ++tries) {
        float s = 0.0f;
        const vec2 g = world.ground().path.pointAtXWithDistance(pickX(), s);
        if (const PlacementRefusal refusal = CheckPlacementRequirements(state, row.kind, g); !refusal.empty()) {
            ShortFor() = refusal.key + (refusal.nameKey.empty() ? "" : " " + refusal.nameKey);
            continue;
        }
        if (!record.spawn(state, false, g, s)) ShortFor() = "its spawn placed nothing";
    }
    return record.entityCount() - before;
}

inline int PlaceOnBranches(testing::TreeTestWorld& world, const LivingKind& row) {
    TreeGameState& state = world.game();
    const BranchClickHook place = BranchClickHookOf(row.kind);
    std::vector<Tree*> trees;
    for (Tree& tree : AllTrees(state.world))
        trees.push_back(&tree);
    if (place == nullptr || trees.empty()) return 0;
    // The branch tools pay for what they place; the forest is given what that takes, and no more.
    const int32_t points = state.world.balancePoints;
    state.world.balancePoints = 1 << 30;
    Random& random = state.world.random;
    int placed = 0;
    for (int tries = 0; tries < 20 * row.count && placed < row.count; ++tries) {
        Tree& tree = *trees[static_cast<std::size_t>(random.intRange(0, static_cast<int32_t>(trees.size()) - 1))];
        Branch& branch = tree.treeBranches[random.intRange(0, tree.treeBranches.size() - 1)];
        BranchClick click;
        click.species = tree.treeEntityType;
        click.treeId = tree.treeId;
        click.branchId = tree.treeBranches.idOfEntity(branch);
        click.offset = random.uniform(0.0f, branch.length);
        click.pointOnBranch = click.pressPoint = branch.targetPath.pointAtDistance(click.offset);
        if (place(state, click)) ++placed;
    }
    state.world.balancePoints = points;
    return placed;
}

// Bought one by one with the whole unlocked forest as the habitat, while the habitat supports one more.
inline int BuyAnimals(testing::TreeTestWorld& world, const LivingKind& row) {
    TreeGameState& state = world.game();
    EntityTypeRecord& record = state.entityTypeRecord(row.kind);
    EntityInfo& info = *state.entityInfo(row.kind);
    info.dynamicInfo.habitatEdgeWest = state.unlockedWorldWest();
    info.dynamicInfo.habitatEdgeEast = state.unlockedWorldEast();
    int bought = 0;
    while (bought < row.count) {
        if (!state.habitatSupports(info, info.dynamicInfo.unlockedCount + 1)) {
            ShortFor() = "its habitat supports no more:";
            const float west = info.dynamicInfo.habitatEdgeWest, east = info.dynamicInfo.habitatEdgeEast;
            for (const SpeciesRatio& need : info.requirements.species)
                ShortFor() += " " + std::string(EntityTypeToString(need.type)) + " " +
                              std::to_string(state.countEntitiesInRange(need.type, west, east)) + " (" +
                              std::to_string(need.countRatio.x) + ":" + std::to_string(need.countRatio.y) + ")";
            for (const AttributeRatio& need : info.requirements.attributes)
                ShortFor() += " " + std::string(EntityAttributeToString(need.type)) + " " +
                              std::to_string(state.countEntitiesWithAttribute(need.type, west, east)) + " (" +
                              std::to_string(need.countRatio.x) + ":" + std::to_string(need.countRatio.y) + ")";
            for (const StatisticRatio& need : info.requirements.statistics)
                ShortFor() += " " + std::string(StatisticTypeToString(need.type)) + " (" +
                              std::to_string(need.countRatio.x) + ":" + std::to_string(need.countRatio.y) + ")";
            break;
        }
        if (!record.spawn(state, false, vec2(0.0f), 0.0f)) {
            ShortFor() = "its spawn placed nothing";
            break;
        }
        info.dynamicInfo.unlockedCount += 1;
        ++bought;
    }
    return bought;
}

} // namespace living

// Every row of the table topped up to its count in the forest grown `year` years, in the table's order,
// at the ends of the first five years.
inline constexpr int kLastYearTopped = 5;
inline void PopulateLivingForest(testing::TreeTestWorld& world, int year) {
    if (year > kLastYearTopped) return;
    TreeGameState& state = world.game();
    Random& random = state.world.random;
    const auto anywhereInTheForest = [&] { return random.uniform(0.0f, kLastTreeX); };
    const auto byAPond = [&] {
        const PondSpan& pond = kLivingPonds[random.intRange(0, 1)];
        return random.uniform(pond.west - kBankReach, pond.east + kBankReach);
    };
    LivingForestFrame(world);
    for (const LivingKind& row : LivingKinds()) {
        if (!state.entityTypeRecord(row.kind).spawn && row.habitat != LivingHabitat::Branch) {
            std::fprintf(stderr, "The living forest has no %s yet: the kind cannot be placed\n",
                         EntityTypeToString(row.kind));
            continue;
        }
        LivingKind missing = row;
        missing.count = row.count - world.count(row.kind);
        if (missing.count <= 0) continue;
        int placed = 0;
        living::ShortFor().clear();
        switch (row.habitat) {
        case LivingHabitat::Ground: placed = living::PlaceOnGround(world, missing, anywhereInTheForest); break;
        case LivingHabitat::Water: placed = living::PlaceOnGround(world, missing, byAPond); break;
        case LivingHabitat::Branch: placed = living::PlaceOnBranches(world, missing); break;
        case LivingHabitat::Animal: placed = living::BuyAnimals(world, missing); break;
        }
        // The kinds placed so far count for the habitats of those after them.
        LivingForestFrame(world);
        if (placed < missing.count)
            std::fprintf(stderr, "Year %d: the living forest holds %d of the %d %s asked for (%s)\n", year,
                         world.count(row.kind), row.count, EntityTypeToString(row.kind),
                         living::ShortFor().c_str());
    }
}

// The count of every kind of the table, and of the ants, as one line.
inline std::string DescribeLivingForest(testing::TreeTestWorld& world) {
    std::string line = "trees " + std::to_string(CountTrees(world.game().world));
    for (const LivingKind& row : LivingKinds())
        line += ", " + std::string(EntityTypeToString(row.kind)) + " " + std::to_string(world.count(row.kind));
    line += ", Ant " + std::to_string(world.count(EntityType::Ant));
    return line;
}

inline KeptForest& SharedLivingForest() {
    static KeptForest forest(ForestPlan{"living" + std::to_string(kKeptForestTrees), &PlantLivingForest,
                                        &PrepareLivingForest, &PopulateLivingForest, &LivingForestFrame,
                                        &DescribeLivingForest});
    return forest;
}

} // namespace Process::bench
