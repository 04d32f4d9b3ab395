/*
 * Answers, need by need, whether the world offers what a plant kind's habitat asks for.
 * `EvaluatePlantNeeds` starts from answers that are all true and puts the result of a world test
 * in place where the kind has such a need, so an absent need never blocks a plant. Soil, water and
 * rock are looked for within the unlocked span, whereas burnt ground, trees and trunks count
 * wherever they are. The ground may be missing, and each test that uses it handles that case
 * itself.
 */
#include "gui/PlantNeeds.h"

#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Process {

namespace {

// Null when the world has no ground yet; `world.ground()` is asked for only once the container is
// known to hold one.
const Ground* TheGround(const TreeGameState& state) {
    const auto& container = state.world.untypedContainer(EntityType::Ground);
    return container.size() == 0 ? nullptr : &state.world.ground();
}

// Stops at the first entity the visitor accepts. `T` has to be the class stored under `type`,
// since the cast is not checked.
template <class T, class Visit> bool AnyOf(const TreeGameState& state, EntityType type, Visit&& visit) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (record.hasNoContainer) return false;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
        if (visit(static_cast<const T&>(*it))) return true;
    return false;
}

} // namespace

bool WorldHasSoilFor(const TreeGameState& state, const EntityInfo& info) {
    const auto& wanted = info.requirements.soilTypes;
    // A kind without soil wishes is content even in a world without ground.
    if (wanted.empty()) return true;
    const Ground* ground = TheGround(state);
    if (!ground) return false;
    // Only soil the player can plant on counts: a fertilised stretch beyond the bought forest once read
    // as a need met where every press was refused.
    const auto& keys = ground->path.getKeyFrames();
    // This also protects `front()` and `back()` below, which need a key frame to exist.
    if (keys.size() < 2) return false;
    // The profile may end inside the bought forest (it grows as the view nears its ends).
    const auto along = [&](float x) {
        // With a profile from -50 to 200 and an unlocked edge at 300, the distance is taken at
        // 200.
        return ground->path.distanceAtX(std::clamp(x, keys.front().value.x, keys.back().value.x));
    };
    // Soil ranges are measured along the ground's path, not in x, so the edges are converted
    // before they are compared.
    const float west = along(state.unlockedWorldWest());
    const float east = along(state.unlockedWorldEast());
    return std::any_of(ground->soil.begin(), ground->soil.end(), [&](const SoilRange& range) {
        // Overlap is enough: a range from 10 to 30 counts for a span from 25 to 80, and so does
        // one that just touches an edge.
        return range.end >= west && range.start <= east &&
               std::find(wanted.begin(), wanted.end(), range.type) != wanted.end();
    });
}

bool WorldHasWaterDeeperThan(const TreeGameState& state, float depth, bool orAsDeep) {
    const float west = state.unlockedWorldWest();
    const float east = state.unlockedWorldEast();
    return AnyOf<WaterBody>(state, EntityType::WaterBody, [&](const WaterBody& body) {
        // A body that lies partly inside the unlocked span counts.
        if (body.positionEast.x < west || body.positionWest.x > east) return false;
        // Needs are written in metres and depths kept in centimetres: 1.2 m becomes 120.00001 cm, so
        // "as deep" allows for the rounding of that conversion.
        constexpr float kRounding = 0.01f;
        // For a need of 120, a body 120 deep passes with `orAsDeep` and fails without it.
        return orAsDeep ? body.depth >= depth - kRounding : body.depth > depth;
    });
}

bool WorldHasBurntGround(const TreeGameState& state) {
    const Ground* ground = TheGround(state);
    // One sample above 0.5 is enough; exactly 0.5 does not count as burnt.
    return ground && std::any_of(ground->burntAmounts.begin(), ground->burntAmounts.end(),
                                 [](float amount) { return amount > 0.5f; });
}

bool WorldHasRockInReach(const TreeGameState& state) {
    const float west = state.unlockedWorldWest();
    const float east = state.unlockedWorldEast();
    if (AnyOf<Stone>(state, EntityType::Stone, [&](const Stone& stone) {
            return !stone.isUnderground && west <= stone.position.x && stone.position.x <= east;
        }))
        return true;
    // Failing a stone, a cliff in the open world is rock enough.
    const Ground* ground = TheGround(state);
    if (!ground) return false;
    const auto& frames = ground->path.getKeyFrames();
    const int count = static_cast<int>(frames.size());
    const int first = ground->keyFrameIndexAt(west);
    // One frame past the one found for the east edge, so the height step leading to it is checked
    // too.
    const int last = ground->keyFrameIndexAt(east) + 1;
    // Indices outside the profile mean that no cliff can be shown, and the loop below relies on
    // them being in range.
    if (first < 0 || last < first || first >= count || last >= count) return false;
    for (int k = first; k <= last; ++k) {
        // Frame 0 has no neighbour to the west and is compared with itself, which gives a step of
        // zero.
        const float previous = frames[static_cast<std::size_t>(std::max(k - 1, 0))].value.y;
        if (std::abs(frames[static_cast<std::size_t>(k)].value.y - previous) >= Ground::kCliffHeight)
            return true;
    }
    return false;
}

bool NeedsWoodToGrowOn(const EntityInfo& info) {
    return info.requirements.onTree && info.requirements.attributes.empty();
}

bool WorldHasWoodToGrowOn(const TreeGameState& state) {
    // The cast is there because `CountTrees` takes a world that is not const.
    if (CountTrees(const_cast<GameWorld&>(state.world)) > 0) return true;
    const EntityTypeRecord& trunks = state.entityTypeRecord(EntityType::FallenTrunk);
    return !trunks.hasNoContainer && trunks.entityCount() > 0;
}

PlantNeeds EvaluatePlantNeeds(const TreeGameState& state, const EntityInfo& info, NeedsJudge judge) {
    const HabitatRequirement& needs = info.requirements;
    PlantNeeds met;
    met.soil = WorldHasSoilFor(state, info);
    // The ratio's amount plays no part here: one living individual meets the need. A species
    // without an entity record counts as missing.
    for (const SpeciesRatio& need : needs.species) {
        const EntityInfo* needed = state.entityInfo(need.type);
        if (!needed || state.countEntitiesForInfo(*needed) == 0) met.species = false;
    }
    // Attributes are counted between the kind's own habitat edges, not across the unlocked span,
    // so the answer depends on those edges being up to date.
    const float west = info.dynamicInfo.habitatEdgeWest;
    const float east = info.dynamicInfo.habitatEdgeEast;
    for (const AttributeRatio& need : needs.attributes)
        if (state.countEntitiesWithAttribute(need.type, west, east) == 0) met.attributes = false;
    // A kind that can also stand on land skips the water test. The depth goes from metres to
    // centimetres, so 1.5 becomes 150; a depth of -1 fails without looking at the water.
    if (info.canBeUnderwater && !info.canBeOnLand) {
        met.water =
            needs.minWaterDepth != -1.0f &&
            WorldHasWaterDeeperThan(state, needs.minWaterDepth * 100.0f, judge == NeedsJudge::Details);
    }
    if (needs.burntGround) {
        met.burntGround =
            WorldHasBurntGround(state) || (judge == NeedsJudge::List && info.dynamicInfo.unlockedCount > 0);
    }
    // The lowest float marks a kind without an altitude need, which leaves zero and negative
    // altitudes free as real limits.
    if (needs.minAltitude != std::numeric_limits<float>::lowest())
        met.altitude = static_cast<float>(state.world.statisticValue(state, StatisticType::Altitude)) >=
                       needs.minAltitude;
    if (needs.nearRock) met.rock = WorldHasRockInReach(state);
    if (needs.underTree) met.underTree = CountTrees(const_cast<GameWorld&>(state.world)) > 0;
    if (NeedsWoodToGrowOn(info)) met.onWood = WorldHasWoodToGrowOn(state);
    return met;
}

} // namespace Process
