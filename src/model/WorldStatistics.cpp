// The world's measured statistics (recomputed every frame over the unlocked span) and the
// achievements that depend on the state of the whole world (tested at random intervals).
#include "TreeGameState.h"

#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Tree.h"

#include <algorithm>

namespace Process {

namespace {

using T = EntityType;

// Subscripting creates any record that is missing, so a mere call adds the species to entityStats.
int32_t& TallestTreeValue(GameWorld& world, EntityType species) {
    return world.entityStats[species].entries[BPHistoryType::NumberOf].entries[Activity::TallestTree].value;
}

// With 5 segments, indexes 2 and 4 pass, while 2 and 5, a reversed pair or a negative index fail.
// The caller then leaves that measure as it was.
bool KeyFramesMeasurable(int i0, int i1, int segmentCount) {
    return i0 >= 0 && i1 >= i0 && i0 < segmentCount && i1 < segmentCount;
}

// World y grows downwards, and 100 world units make one unit of the statistics stored here.
void MeasureGround(TreeGameState& state, float west, float east) {
    GameWorld& world = state.world;
    const Ground& ground = world.ground();
    const std::vector<KeyFrame>& keyFrames = ground.path.getKeyFrames();
    const int segments = static_cast<int>(ground.path.getSegments().size());
    const int i0 = ground.keyFrameIndexAt(west);
    const int i1 = ground.keyFrameIndexAt(east) + 1;
    const int frames = static_cast<int>(keyFrames.size());

    // Starting from zero means that ground lying wholly below y = 0 reports 0 and not a negative
    // altitude.
    float altitude = 0.0f;
    if (KeyFramesMeasurable(i0, i1, segments)) {
        // A point at y = -1250 gives 12.5, which is stored as 12.
        for (int i = i0; i <= i1 && i < frames; ++i)
            altitude = std::max(altitude, -keyFrames[i].value.y * 0.01f);
    }
    world.statistics[StatisticType::Altitude] = static_cast<int32_t>(altitude);

    float depth = 0.0f;
    float width = 0.0f;
    EntityVectorV2& waters = world.container<WaterBody>(T::WaterBody);
    for (int w = 0; waters.entityByteSize() > 0 && w < waters.size(); ++w) {
        const WaterBody& water = waters.at<WaterBody>(w);
        // Water wholly outside the span is ignored; water crossing an edge is cut to the span.
        // With a span of -1000 to 2000, water from 1500 to 2600 counts 500 units, a width of 5.
        if (water.positionEast.x < west || water.positionWest.x > east) continue;
        const float o = std::max(west, water.positionWest.x);
        const float e = std::min(east, water.positionEast.x);
        width = std::max(width, (e - o) * 0.01f);
        const int j = ground.keyFrameIndexAt(e) + 1;
        // The width has already been counted here; only the depth of this water is passed over.
        if (!KeyFramesMeasurable(i0, j, segments)) continue;
        for (int i = i0; i <= j && i < frames; ++i) {
            const vec2 point = keyFrames[i].value;
            if (point.x < o) continue;
            // Stopping here relies on the key frames running from west to east.
            if (point.x > e) break;
            // Points above the surface give a negative value, which max drops. The deepest and the
            // widest water may be different ones.
            depth = std::max(depth, (point.y - water.surfaceY) * 0.01f);
        }
    }
    world.statistics[StatisticType::WaterDepth] = static_cast<int32_t>(depth);
    world.statistics[StatisticType::WaterWidth] = static_cast<int32_t>(width);
}

// One kind without entities settles the answer. An empty list, or with treesOnly a list without
// trees, counts as fulfilled.
bool AllHaveEntities(TreeGameState& state, const std::vector<EntityInfo*>& infos, bool treesOnly) {
    for (const EntityInfo* info : infos) {
        if (treesOnly && !isTreeType(info->type)) continue;
        if (state.entityTypeRecord(info->type).entityCount() == 0) return false;
    }
    return true;
}

bool AllReproduce(const std::vector<EntityInfo*>& infos) {
    return std::all_of(infos.begin(), infos.end(),
                       [](const EntityInfo* info) { return info->dynamicInfo.reproductionPerYear != 0; });
}

// Counts kinds, not droppings: three species with a hundred droppings each give 3. The lookups use
// find so that asking does not create statistics records.
int CountDroppingKinds(TreeGameState& state) {
    int kinds = 0;
    for (const EntityInfo* info : state.parameters.animalParameters()) {
        const bool fertilises =
            info->hasAttribute(EntityAttribute::Fertilizer) || info->type == T::WaterLouse;
        if (!fertilises) continue;
        auto stats = state.world.entityStats.find(info->type);
        if (stats == state.world.entityStats.end()) continue;
        auto events = stats->second.entries.find(BPHistoryType::NumberOf);
        if (events == stats->second.entries.end()) continue;
        auto poop = events->second.entries.find(Activity::Poop);
        if (poop != events->second.entries.end() && poop->second.value > 0) ++kinds;
    }
    return kinds;
}

} // namespace

// checkAchievements reads the figures stored here. With 3 chunks unlocked west, 2 east and a chunk
// width of 1000, the measured span is -3000 to 2000.
void TreeGameState::updateStatistics() {
    const float w = parameters.game.chunkWidth;
    const float west = -static_cast<float>(world.unlockedChunksWest) * w;
    const float east = static_cast<float>(world.unlockedChunksEast) * w;
    MeasureGround(*this, west, east);

    // Heights are rebuilt with max below, so without this reset a species would keep the height of
    // a tree that is gone. The loop needs the tree types to be consecutive in EntityType.
    for (int value = ToInt(T::Birch); value <= ToInt(T::MountainBirch); ++value) {
        const EntityType species = static_cast<EntityType>(value);
        if (world.entityStats.count(species) != 0) TallestTreeValue(world, species) = 0;
    }
    int32_t dead = 0;
    int32_t burnt = 0;
    float tallest = 0.0f;
    const float yearDuration = parameters.game.yearDuration;
    for (int value = ToInt(T::Birch); value <= ToInt(T::MountainBirch); ++value) {
        EntityVectorV2& trees = world.untypedContainer(static_cast<EntityType>(value));
        // A species whose container holds no trees (unbound, or a test's stand-in class) counts none.
        if (!trees.holdsClass<Tree>()) continue;
        for (int i = 0; i < trees.size(); ++i) {
            const Tree& tree = trees.at<Tree>(i);
            // stem() is asked for only when there are branches; a tree without them has height 0
            // but can still count as dead.
            const float length = tree.treeBranches.size() > 0 ? tree.stem().length : 0.0f;
            int32_t& height = TallestTreeValue(world, tree.treeEntityType);
            height = std::max(height, static_cast<int32_t>(length) / 100);
            const bool isBurnt = tree.isMostlyBurnt();
            if (isBurnt) ++burnt;
            // A tree adds at most one to dead, however many conditions it meets, and a burnt one
            // is in both counts. With a year of 100, a maxAge of 500 is outlived only past 520.
            if (tree.age > tree.maxAge + 0.2f * yearDuration || isBurnt || tree.health <= 0.0f) ++dead;
            tallest = std::max(tallest, length);
        }
    }
    world.statistics[StatisticType::DeadTrees] = dead;
    world.statistics[StatisticType::BurntTrees] = burnt;
    world.statistics[StatisticType::TallTree] = static_cast<int32_t>(tallest * 0.01f);
    world.statistics[StatisticType::ForestWidth] = world.unlockedChunksEast + world.unlockedChunksWest;
}

// Returns at once until the world clock reaches the next check, then sets the following one before
// running the tests.
void TreeGameState::checkAchievements() {
    if (nextAchievementCheckT > world.t) return;
    nextAchievementCheckT = world.t + world.random.range(0.3f, 0.8f);

    auto statistic = [&](StatisticType type) { return world.statistics[type]; };
    // Years count from 1: with a year of 60 the value becomes 100 at t = 5940, when 99 years are
    // complete.
    const int32_t years = static_cast<int32_t>(world.t / parameters.game.yearDuration) + 1;
    const std::vector<EntityInfo*>& plants = parameters.plantParameters();
    const std::vector<EntityInfo*>& animals = parameters.animalParameters();
    // Conditions are evaluated lazily: an achievement already held is not tested again.
    const std::pair<Achievement, std::function<bool()>> conditions[] = {
        {ACH_FOREST_WIDTH_1, [&] { return statistic(StatisticType::ForestWidth) >= 10; }},
        {ACH_FOREST_WIDTH_2, [&] { return statistic(StatisticType::ForestWidth) >= 30; }},
        {ACH_FOREST_WIDTH_3, [&] { return statistic(StatisticType::ForestWidth) >= 50; }},
        {ACH_TREE_HEIGHT_20, [&] { return statistic(StatisticType::TallTree) >= 20; }},
        {ACH_TREE_HEIGHT_60, [&] { return statistic(StatisticType::TallTree) >= 60; }},
        {ACH_TREE_HEIGHT_100, [&] { return statistic(StatisticType::TallTree) >= 100; }},
        {ACH_ALL_SPECIES,
         [&] { return AllHaveEntities(*this, plants, false) && AllHaveEntities(*this, animals, false); }},
        {ACH_ALL_SPECIES_REPRODUCE, [&] { return AllReproduce(plants) && AllReproduce(animals); }},
        {ACH_POOP_DIVERSITY, [&] { return CountDroppingKinds(*this) >= 8; }},
        {ACH_ALL_TREES, [&] { return AllHaveEntities(*this, plants, true); }},
        {ACH_FOREST_AGE_100, [&] { return years >= 100; }},
        {ACH_FOREST_AGE_500, [&] { return years >= 500; }},
        {ACH_FOREST_AGE_1000, [&] { return years >= 1000; }},
        {ACH_BALANCE_POINTS_1, [&] { return world.balancePoints >= 10000; }},
        {ACH_BALANCE_POINTS_2, [&] { return world.balancePoints >= 100000; }},
        {ACH_BALANCE_POINTS_3, [&] { return world.balancePoints >= 1000000; }},
    };
    for (const auto& [achievement, holds] : conditions) {
        // Rows are independent, so a forest 30 chunks wide can earn the first two width
        // achievements in one pass.
        if (!world.hasAchievement(achievement) && holds())
            world.registerAchievement(*this, achievement, false);
    }
}

} // namespace Process
