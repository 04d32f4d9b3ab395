#pragma once
// The living forest: the kept forest's 300 trees, with a pond beyond each end of their row (the eastern
// one deep enough for catfish), a meadow west of them and a hill beyond the eastern pond, and, from the
// end of the trees' first year, about 3,000 small plants and fungi and about 300 animals of every kind
// the game has, spread over it as a player would place and buy them where their habitat allows (topped
// up at the ends of the next four years). The ground some kinds need is made first as a player and the
// world make it: stones laid, a patch of the meadow burnt with the fire tool, trees felled, droppings
// fallen where the manured ground is wanted. It grows on through the game's own step like the tree
// forest, with the frame's updates of the kinds' counts and the world's statistics between steps as at
// speed 18, and is kept beside it ("living300_year30.zip"), so its entities and the process's memory
// can be followed year by year and the forest benchmarks measure it as they measure the trees alone.
//
// One row of LivingKinds() per kind: a kind that comes later is one row more. Every top-up prints what
// each row asked for and holds, and warns of a row that holds none. A row whose kind cannot be placed
// yet (no class, no spawn) is passed over, and a need for such a kind is waived, so the kinds that
// depend on it live here before it comes.
#include "KeptForest.h"

#include "entities/terrain/Fire.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/terrain/PooBall.h"
#include "entities/trees/FallenTrunk.h"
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

// About 3,000 small plants and fungi and, with the ants the hills send out, about 300 animals. Each
// row's count is one its habitat supports once the rows before it stand: the kinds on prepared ground
// first (the moss the lilies, chanterelles and sundews need beside them goes before them), then those
// with the widest spacing, before the ground fills. The animals follow their needs: the water lice
// find the algae, the sticklebacks the lice, the perch the sticklebacks, the pikes the perch and the
// catfish the pikes; the ant hills the butterflies, the salamanders the ant hills, the snakes the
// frogs, salamanders and stones, the badgers the snakes and hedgehogs, the boars the fly agaric.
inline const std::vector<LivingKind>& LivingKinds() {
    using T = EntityType;
    using H = LivingHabitat;
    static const std::vector<LivingKind> kinds = {
        {T::Moss, 250, H::Ground},
        {T::FlyAgaric, 80, H::Ground},
        {T::Orchid, 50, H::Ground},
        {T::Lily, 60, H::Ground},
        {T::Chanterelle, 100, H::Ground},
        {T::Cranesbill, 60, H::Ground},
        {T::Fern, 150, H::Water},
        {T::TallGrass, 600, H::Ground},
        {T::CowParsley, 80, H::Ground},
        {T::Daisy, 100, H::Ground},
        {T::Bellflower, 100, H::Ground},
        {T::Poppy, 120, H::Ground},
        {T::Dandelion, 120, H::Ground},
        {T::Mycelium, 80, H::Ground},
        {T::BlueberryBush, 200, H::Ground},
        {T::LingonberryBush, 180, H::Ground},
        {T::Heather, 200, H::Ground},
        {T::GreenAlgae, 120, H::Water},
        {T::PondWeed, 60, H::Water},
        {T::Reed, 60, H::Water},
        {T::WaterLily, 40, H::Water},
        {T::Lichen, 120, H::Branch},
        {T::BracketFungi, 40, H::Branch},
        {T::Deer, 40, H::Animal},
        {T::Moose, 5, H::Animal},      // 120 tall grass each
        {T::Reindeer, 10, H::Animal},  // 20 heather each
        {T::BeeHive, 6, H::Animal},
        {T::WaterLouse, 60, H::Animal}, // two algae each
        {T::Stickleback, 20, H::Animal},
        {T::Perch, 6, H::Animal},
        {T::Pike, 2, H::Animal},
        {T::Catfish, 1, H::Animal},
        {T::Hare, 12, H::Animal},
        {T::Vole, 15, H::Animal},
        {T::Squirrel, 12, H::Animal},
        {T::Fox, 4, H::Animal},
        {T::Beaver, 4, H::Animal},
        {T::Earthworm, 40, H::Animal},
        {T::Mosquito, 40, H::Animal},
        {T::Housefly, 30, H::Animal},
        {T::Snail, 12, H::Animal},
        {T::Butterfly, 40, H::Animal},
        {T::Sundew, 50, H::Ground}, // beside moss, where the flies and butterflies come
        {T::Bumblebee, 20, H::Animal},
        {T::Dragonfly, 8, H::Animal},
        {T::Spider, 10, H::Animal},
        {T::AntHill, 10, H::Animal}, // four butterflies each
        {T::Frog, 8, H::Animal},
        {T::Hedgehog, 8, H::Animal},
        {T::Salamander, 10, H::Animal},
        {T::Snake, 4, H::Animal},
        {T::Badger, 4, H::Animal},
        {T::WildBoar, 3, H::Animal},
        {T::WoodGrouse, 8, H::Animal},
        {T::Chaffinch, 12, H::Animal},
        {T::Wolf, 3, H::Animal},
        {T::Lynx, 2, H::Animal},
        {T::Marten, 4, H::Animal},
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

// Where everything lies, for a forest of `trees` trees 200 apart from x = 0 eastward. The ground is flat
// at y = 0 under the trees and over a meadow west of them; a pond 600 beyond each end of the row, within
// a fern's reach of the trees there: the western one 2,800 wide and 300 deep, its bed sloping from the
// banks so that reeds find their shallows and water lilies their depth; the eastern one 4,800 wide and
// 1,600 deep, deep enough for catfish, its bed no steeper than the ground's cliffs. East of it a hill
// rising 2,100 over 4,000 (the height the reindeer need) to a flat top 3,000 wide.
struct LivingPond {
    float west;
    float east;
    float depth;
    float slope; // of its bed from the banks
};
struct LivingLayout {
    int trees = kKeptForestTrees;
    float lastTreeX = 0.0f;
    float west = 0.0f;
    float east = 0.0f;
    LivingPond ponds[2];
    float hillFoot = 0.0f;
    float hillTop = 0.0f;
    float hillHeight = 2100.0f;
    // The patch a fire has blackened on the western meadow, for the cranesbill.
    float burntWest = 0.0f;
    float burntEast = 0.0f;
    // The share of every row's count asked for (a reduced forest asks for less).
    float share = 1.0f;
};

inline LivingLayout LivingLayoutFor(int trees, float share = 1.0f) {
    LivingLayout layout;
    layout.trees = trees;
    layout.share = share;
    layout.lastTreeX = kKeptForestSpacing * static_cast<float>(trees - 1);
    const float last = layout.lastTreeX;
    layout.west = -5200.0f;
    layout.ponds[0] = {-3400.0f, -600.0f, 300.0f, 0.4f};
    layout.ponds[1] = {last + 600.0f, last + 5400.0f, 1600.0f, 0.7f};
    layout.hillFoot = last + 6200.0f;
    layout.hillTop = layout.hillFoot + 4000.0f;
    layout.east = layout.hillTop + 3000.0f;
    layout.burntWest = layout.west + 300.0f;
    layout.burntEast = layout.west + 1300.0f;
    return layout;
}

inline const LivingLayout& KeptLivingLayout() {
    static const LivingLayout layout = LivingLayoutFor(kKeptForestTrees);
    return layout;
}

// How far from a pond its bank plants are placed.
inline constexpr float kBankReach = 900.0f;

inline float LivingGroundY(const LivingLayout& layout, float x) {
    for (const LivingPond& pond : layout.ponds)
        if (x > pond.west && x < pond.east)
            return std::min(pond.depth, pond.slope * std::min(x - pond.west, pond.east - x));
    if (x > layout.hillFoot)
        return -layout.hillHeight * std::min(1.0f, (x - layout.hillFoot) / (layout.hillTop - layout.hillFoot));
    return 0.0f;
}

inline void PlantLivingForestOf(testing::TreeTestWorld& world, const LivingLayout& layout) {
    std::vector<vec2> points;
    for (float x = layout.west; x <= layout.east + 1.0f; x += 200.0f)
        points.emplace_back(x, LivingGroundY(layout, x));
    world.setGroundPoints(points);
    world.normalSoil();
    for (const LivingPond& pond : layout.ponds)
        world.addWater(pond.west, pond.east, 0.0f, pond.depth);
    world.plantMixedForest(layout.trees, kKeptForestSpacing, false);
    GameWorld& gameWorld = world.game().world;
    const float chunk = world.game().parameters.game.chunkWidth;
    gameWorld.unlockedChunksWest = static_cast<int32_t>(std::floor(-layout.west / chunk));
    gameWorld.unlockedChunksEast = static_cast<int32_t>(std::floor(layout.east / chunk));
}

inline void PlantLivingForest(testing::TreeTestWorld& world) {
    PlantLivingForestOf(world, KeptLivingLayout());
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

// A forest of a third of the trees, their crowns grown by hand instead of a year of steps, prepared
// for its kinds: quick to make, and every row of the table finds a place in it (LivingForestKindsTest;
// the fuzz seeds of every kind's records, tools/readers/RecordSeeds.cpp). Returns its layout.
inline LivingLayout PlantReducedLivingForest(testing::TreeTestWorld& world) {
    const LivingLayout layout = LivingLayoutFor(100);
    PlantLivingForestOf(world, layout);
    for (Tree& tree : AllTrees(world.game().world))
        for (int round = 0; round < 12; ++round)
            world.growShape(tree, 25.0f);
    PrepareLivingForest(world);
    return layout;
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

// The centres of the manured patches of the current top-up: under the trees, and along the fallen
// trunks.
struct ManuredSpots {
    std::vector<float> underTrees;
    std::vector<float> byTrunks;
};
inline ManuredSpots& Manured() {
    static ManuredSpots spots;
    return spots;
}

// Half the width of a manured patch around its centre.
inline constexpr float kManuredReach = 90.0f;
// The stones the forest's stone-loving kinds find (a wood grouse or a snake each).
inline constexpr int kStones = 12;

// The player's points for what the preparing costs: given for it, and no more.
class PaidFor {
  public:
    explicit PaidFor(TreeGameState& state) : _state(state), _points(state.world.balancePoints) {
        state.world.balancePoints = 1 << 30;
    }
    ~PaidFor() { _state.world.balancePoints = _points; }
    PaidFor(const PaidFor&) = delete;
    PaidFor& operator=(const PaidFor&) = delete;

  private:
    TreeGameState& _state;
    int32_t _points;
};

template <class Stop> void StepUntil(testing::TreeTestWorld& world, int most, Stop stop) {
    for (int steps = 0; steps < most && !stop(); ++steps)
        world.step();
}

inline float GroundYAt(testing::TreeTestWorld& world, float x) {
    return world.ground().path.pointAtX(x).y;
}

// Stones laid on the meadows as the player lays them, where no stone lies yet.
inline void LayStones(testing::TreeTestWorld& world, const LivingLayout& layout) {
    TreeGameState& state = world.game();
    EntityTypeRecord& stones = state.entityTypeRecord(EntityType::Stone);
    const int missing = kStones - stones.entityCount();
    if (missing <= 0 || !stones.spawn) return;
    // Half on the western meadow beside the burnt patch, half on the hill's top.
    for (int i = 0; i < missing; ++i) {
        const bool west = i % 2 == 0;
        const float x = west ? layout.burntEast + 200.0f + 150.0f * static_cast<float>(i / 2)
                             : layout.hillTop + 300.0f + 400.0f * static_cast<float>(i / 2);
        float s = 0.0f;
        const vec2 g = world.ground().path.pointAtXWithDistance(x, s);
        stones.spawn(state, false, g, s);
    }
}

// The western meadow's patch burnt as a fire leaves ground: tall grass set there 100 apart and lit
// with the fire tool, each fire blackening the ground within its reach when it burns out, until the
// patch is burnt through.
inline void BurnPatch(testing::TreeTestWorld& world, const LivingLayout& layout) {
    TreeGameState& state = world.game();
    const Ground& ground = world.ground();
    const auto burnt = [&] {
        for (float x = layout.burntWest; x <= layout.burntEast; x += 100.0f)
            if (!(ground.burntAmountAtPositionX(x) > 0.5f)) return false;
        return true;
    };
    if (burnt()) return;
    EntityTypeRecord& grass = state.entityTypeRecord(EntityType::TallGrass);
    if (!grass.spawn) return;
    const PaidFor paid(state);
    for (int round = 0; round < 3 && !burnt(); ++round) {
        for (float x = layout.burntWest; x <= layout.burntEast + 1.0f; x += 100.0f) {
            float s = 0.0f;
            grass.spawn(state, false, world.ground().path.pointAtXWithDistance(x, s), s);
        }
        // The blades take their bounds, which the fire tool finds them by, in their first update.
        world.step();
        std::vector<vec2> lights;
        for (EntityIterator it = grass.begin(), end = grass.end(); it != end; ++it)
            if (const Entity& blade = *it;
                blade.position.x >= layout.burntWest - 1.0f && blade.position.x <= layout.burntEast + 1.0f)
                lights.push_back(0.5f * (blade.boundsMin + blade.boundsMax));
        int lit = 0;
        for (const vec2 point : lights)
            lit += LightFireAt(state, point) ? 1 : 0;
        if (lit == 0) break;
        // A fire joins the world after the step it was lit in.
        world.step();
        StepUntil(world, 20000, [&] { return world.count(EntityType::Fire) == 0; });
    }
}

// A stem felled where the forest has no fallen trunk yet, as a beaver fells it, in each third of the
// row, for the orchids that grow beside one; the world steps until the trunks have come to rest.
inline void FellTrees(testing::TreeTestWorld& world) {
    TreeGameState& state = world.game();
    if (world.count(EntityType::FallenTrunk) > 0) return;
    std::vector<Tree*> trees;
    for (Tree& tree : AllTrees(state.world))
        if (!tree.treeBranches.empty() && tree.health > 0.0f) trees.push_back(&tree);
    if (trees.size() < 3) return;
    std::sort(trees.begin(), trees.end(), [](const Tree* a, const Tree* b) { return a->position.x < b->position.x; });
    for (const std::size_t at : {trees.size() / 6, trees.size() / 2, trees.size() * 5 / 6}) {
        Tree& tree = *trees[at];
        if (tree.stem().targetPath.getSegments().size() < 3) continue;
        tree.health = std::min(tree.health, 0.0f);
        tree.breakBranch(state, tree.stem(), 1, true);
        tree.stumpInitialChildCount = static_cast<int32_t>(tree.stem().childIndices.size());
    }
    EntityVectorV2& trunks = state.world.container<FallenTrunk>(EntityType::FallenTrunk);
    StepUntil(world, 3000, [&] {
        for (int i = 0; i < trunks.size(); ++i)
            if (!trunks.at<FallenTrunk>(i).hasDetectedFallComplete) return false;
        return true;
    });
}

// Droppings of three browsing kinds around x, which leave the ground there very rich.
inline void DropDung(testing::TreeTestWorld& world, float x) {
    TreeGameState& state = world.game();
    EntityVectorV2& balls = state.world.container<PooBall>(EntityType::PooBall);
    const EntityType kinds[3] = {EntityType::Deer, EntityType::Moose, EntityType::Reindeer};
    for (int i = 0; i < 3; ++i) {
        const float at = x + 40.0f * static_cast<float>(i - 1);
        balls.addEntity<PooBall>(vec2(at, GroundYAt(world, at) - 30.0f), vec2(0.0f), 24.0f, PooBall::kDungColor,
                                 kinds[i], state);
    }
}

// The ground the kinds on prepared ground need, made as a player and the world make it: stones laid,
// a patch burnt, trees felled, and droppings fallen under every second tree, along every fallen trunk
// and over the burnt patch; the world steps until the droppings have fertilised the soil.
inline void PrepareGround(testing::TreeTestWorld& world, const LivingLayout& layout) {
    TreeGameState& state = world.game();
    LayStones(world, layout);
    FellTrees(world);
    BurnPatch(world, layout);
    ManuredSpots& spots = Manured();
    spots = {};
    int i = 0;
    std::vector<float> treeXs;
    for (Tree& tree : AllTrees(state.world))
        if (!tree.treeBranches.empty() && tree.health > 0.0f) treeXs.push_back(tree.position.x);
    std::sort(treeXs.begin(), treeXs.end());
    for (const float x : treeXs)
        if (i++ % 2 == 0) spots.underTrees.push_back(x);
    EntityTypeRecord& trunks = state.entityTypeRecord(EntityType::FallenTrunk);
    if (!trunks.hasNoContainer && trunks.begin)
        for (EntityIterator it = trunks.begin(), end = trunks.end(); it != end; ++it) {
            const Entity& trunk = *it;
            if (!(trunk.boundsMax.x >= trunk.boundsMin.x)) continue;
            for (float x = trunk.boundsMin.x; x <= trunk.boundsMax.x + 1.0f; x += 2.0f * kManuredReach)
                spots.byTrunks.push_back(x);
        }
    for (const std::vector<float>* list : {&spots.underTrees, &spots.byTrunks})
        for (const float x : *list)
            DropDung(world, x);
    for (float x = layout.burntWest; x <= layout.burntEast + 1.0f; x += 100.0f)
        DropDung(world, x);
    EntityVectorV2& balls = state.world.container<PooBall>(EntityType::PooBall);
    StepUntil(world, 3000, [&] {
        for (int b = 0; b < balls.size(); ++b)
            if (const PooBall& ball = balls.at<PooBall>(b); !ball.hasLanded || ball.age < 1.0f) return false;
        return true;
    });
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
    const PaidFor paid(state);
    Random& random = state.world.random;
    int placed = 0;
    bool refused = false;
    for (int tries = 0; tries < 20 * row.count && placed < row.count; ++tries) {
        Tree& tree = *trees[static_cast<std::size_t>(random.intRange(0, static_cast<int32_t>(trees.size()) - 1))];
        if (tree.treeBranches.empty()) continue;
        // Anywhere on the crown; after a refusal (a kind that needs thick wood), low on a stem.
        Branch& branch = refused ? tree.stem() : tree.treeBranches[random.intRange(0, tree.treeBranches.size() - 1)];
        BranchClick click;
        click.species = tree.treeEntityType;
        click.treeId = tree.treeId;
        click.branchId = tree.treeBranches.idOfEntity(branch);
        click.offset = random.uniform(0.0f, refused ? 0.4f * branch.length : branch.length);
        click.pointOnBranch = click.pressPoint = branch.targetPath.pointAtDistance(click.offset);
        refused = !place(state, click);
        if (!refused) ++placed;
    }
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

// What one row of the table came to at a top-up: how many were asked, how many this top-up placed, and
// how many the forest holds after it.
struct LivingRowResult {
    EntityType kind;
    int asked = 0;
    int placed = 0;
    int holds = 0;
    std::string shortFor;
};

// Every row of the table topped up to its share of its count, in the table's order, on the ground
// prepared for it; each row's result, printed as a table with a summary on the standard error (a row
// that holds none is a warning).
inline std::vector<LivingRowResult> PopulateLivingRows(testing::TreeTestWorld& world, const LivingLayout& layout,
                                                       int year) {
    TreeGameState& state = world.game();
    Random& random = state.world.random;
    const auto anywhereInTheForest = [&] { return random.uniform(0.0f, layout.lastTreeX); };
    const auto onTheMeadows = [&] {
        // The western meadow and the ground east of the eastern pond, by their widths.
        const float westWidth = layout.ponds[0].west - layout.west - 200.0f;
        const float eastWidth = layout.east - layout.ponds[1].east - 200.0f;
        const float r = random.uniform(0.0f, westWidth + eastWidth);
        return r < westWidth ? layout.west + 100.0f + r : layout.ponds[1].east + 100.0f + (r - westWidth);
    };
    // Everywhere on land but the hill's slope: under the trees and on the meadows.
    const auto onLand = [&] {
        const float forest = layout.lastTreeX;
        const float r = random.uniform(0.0f, 2.0f * forest);
        return r < forest ? r : onTheMeadows();
    };
    const auto onTheBurntPatch = [&] { return random.uniform(layout.burntWest, layout.burntEast); };
    const auto byASpot = [&](const std::vector<float>& spots) {
        if (spots.empty()) return anywhereInTheForest();
        const float x = spots[static_cast<std::size_t>(random.intRange(0, static_cast<int32_t>(spots.size()) - 1))];
        return x + random.uniform(-living::kManuredReach, living::kManuredReach);
    };
    const auto byAPond = [&] {
        const LivingPond& pond = layout.ponds[random.intRange(0, 1)];
        return random.uniform(pond.west - kBankReach, pond.east + kBankReach);
    };
    // The trees within a bank plant's reach of the ponds: the ends of the row.
    const auto underTreesByAPond = [&] {
        const float reach = kBankReach - 600.0f;
        const float r = random.uniform(0.0f, 2.0f * reach);
        return r < reach ? r : layout.lastTreeX - (r - reach);
    };
    LivingForestFrame(world);
    living::PrepareGround(world, layout);
    LivingForestFrame(world);
    std::vector<LivingRowResult> results;
    for (const LivingKind& row : LivingKinds()) {
        LivingRowResult result{row.kind, std::max(1, static_cast<int>(std::lround(row.count * layout.share))), 0, 0, {}};
        living::ShortFor().clear();
        const EntityInfo* info = state.entityInfo(row.kind);
        if ((!state.entityTypeRecord(row.kind).spawn && row.habitat != LivingHabitat::Branch) || info == nullptr) {
            result.shortFor = "the kind cannot be placed yet";
            results.push_back(result);
            continue;
        }
        LivingKind missing = row;
        missing.count = result.asked - world.count(row.kind);
        if (missing.count > 0) {
            const HabitatRequirement& needs = info->requirements;
            const bool byTrunk = std::any_of(needs.species.begin(), needs.species.end(),
                                             [](const SpeciesRatio& need) { return need.type == EntityType::FallenTrunk; });
            const bool manured = !needs.acceptsSoil(SoilNutrientLevel::NutrientNormal);
            switch (row.habitat) {
            case LivingHabitat::Ground:
                if (needs.burntGround)
                    result.placed = living::PlaceOnGround(world, missing, onTheBurntPatch);
                else if (manured && byTrunk)
                    result.placed = living::PlaceOnGround(world, missing, [&] { return byASpot(living::Manured().byTrunks); });
                else if (manured)
                    result.placed = living::PlaceOnGround(world, missing, [&] { return byASpot(living::Manured().underTrees); });
                else if (needs.notUnderTree)
                    result.placed = living::PlaceOnGround(world, missing, onTheMeadows);
                else if (row.kind == EntityType::TallGrass)
                    result.placed = living::PlaceOnGround(world, missing, onLand);
                else
                    result.placed = living::PlaceOnGround(world, missing, anywhereInTheForest);
                break;
            case LivingHabitat::Water:
                if (needs.underTree)
                    result.placed = living::PlaceOnGround(world, missing, underTreesByAPond);
                else
                    result.placed = living::PlaceOnGround(world, missing, byAPond);
                break;
            case LivingHabitat::Branch: result.placed = living::PlaceOnBranches(world, missing); break;
            case LivingHabitat::Animal: result.placed = living::BuyAnimals(world, missing); break;
            }
            // The kinds placed so far count for the habitats of those after them.
            LivingForestFrame(world);
        }
        result.holds = world.count(row.kind);
        if (result.holds < result.asked) result.shortFor = living::ShortFor();
        results.push_back(result);
    }
    int full = 0, shortRows = 0, none = 0;
    std::fprintf(stderr, "Year %d top-up: kind, asked, placed now, held\n", year);
    for (const LivingRowResult& result : results) {
        std::fprintf(stderr, "  %-16s %4d %4d %4d%s%s\n", EntityTypeToString(result.kind), result.asked,
                     result.placed, result.holds, result.holds == 0 ? "  WARNING: none placed" : "",
                     result.holds < result.asked ? ("  (" + result.shortFor + ")").c_str() : "");
        if (result.holds == 0) ++none;
        else if (result.holds < result.asked) ++shortRows;
        else ++full;
    }
    std::fprintf(stderr, "Year %d top-up: %d rows full, %d short, %d hold none%s\n", year, full, shortRows, none,
                 none > 0 ? "  WARNING" : "");
    return results;
}

// The reduced living forest (PlantReducedLivingForest) topped up once: every kind on the ground it
// needs within seconds, for the tests. The top-up's rows.
inline std::vector<LivingRowResult> PlantQuickLivingForest(testing::TreeTestWorld& world) {
    const LivingLayout layout = PlantReducedLivingForest(world);
    return PopulateLivingRows(world, layout, 1);
}

// The kept living forest's top-ups, at the ends of its first five years.
inline constexpr int kLastYearTopped = 5;
inline void PopulateLivingForest(testing::TreeTestWorld& world, int year) {
    if (year > kLastYearTopped) return;
    PopulateLivingRows(world, KeptLivingLayout(), year);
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
