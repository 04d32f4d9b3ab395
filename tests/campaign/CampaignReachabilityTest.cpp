// Every goal of every campaign level can be met with what the level offers: each goal's kind (and what
// its habitat needs, and what those need in turn) is offered in the level's own lists, a goal on an
// attribute or on a number of kinds finds enough offered kinds, a statistic finds the kinds or tools that
// bring it about, and a kind that lives only in water has a level with lakes. Every kind a level relies on
// is built: one that is offered but has no class behind it would leave the level unwinnable. The first level's points goal is shown within reach by FirstLevelPaceTest; the
// mountain level's altitude goal rests on its terrain, which is not generated here.
#include "TestWorld.h"
#include "model/Campaign.h"
#include "registry/TypeRegistration.h"
#include "serialization/EntityNames.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;
using A = EntityAttribute;
using S = StatisticType;

// What brings a statistic about: every group must be met by one offered kind or tool of it.
const std::map<S, std::vector<std::vector<T>>>& StatisticSources() {
    static const std::map<S, std::vector<std::vector<T>>> sources = {
        {S::SquirrelsPerYear, {{T::Squirrel}}},
        {S::BirchesPerYear, {{T::Birch}}},
        {S::VolesPerYear, {{T::Vole}}},
        {S::HaresPerYear, {{T::Hare}}},
        {S::BarkBeetleSwarms, {{T::BarkBeetleSwarm}}},
        {S::SquirrelsCapturedByOwl, {{T::Owl}, {T::Squirrel}}},
        {S::MosquitoBites, {{T::Mosquito}}},
        {S::SundewInsectKills, {{T::Sundew}, {T::Mosquito, T::Housefly, T::Dragonfly, T::Butterfly}}},
        {S::StormsStarted, {{T::Storm}}},
        {S::AnimalsEatenByWolverine, {{T::Wolverine}}},
        {S::BeaverLodges, {{T::Beaver}}},
        {S::BearTreeRubs, {{T::Bear}}},
        {S::AnimalsCapturedByEagle, {{T::Eagle}}},
        {S::SeagullPoop, {{T::Seagull}}},
        {S::FishEatenByCatfish, {{T::Catfish}, {T::Stickleback, T::Perch, T::Pike}}},
        {S::FiresStarted, {{T::Fire}}},
    };
    return sources;
}

// Statistics that count the kinds of an attribute present, or that any kind of it brings about.
const std::map<S, A>& StatisticAttributes() {
    static const std::map<S, A> attributes = {
        {S::TypesOfFlowers, A::Flower},     {S::TypesOfPredators, A::Predator},
        {S::TypesOfEggEaters, A::EggEater}, {S::TypesOfAmphibians, A::Amphibian},
        {S::TypesOfTrees, A::Tree},         {S::AnimalsHunted, A::Predator},
        {S::EggsEaten, A::EggEater},        {S::TallTree, A::Tree},
    };
    return attributes;
}

class LevelReach {
  public:
    LevelReach(TreeGameState& state, const CampaignLevel& level) : _state(state), _level(level) {}

    bool offered(T kind) const {
        return _level.availablePlants.contains(kind) || _level.availableAnimals.contains(kind) ||
               _level.availableTools.contains(kind);
    }
    // A tool is built once the level offers it (its row acts through the tool list); a plant or an animal
    // once its spawn is.
    bool built(T kind) const {
        return isToolType(kind) || _state.entityTypeRecord(kind).spawn != nullptr;
    }
    const EntityInfo* info(T kind) const { return _state.entityTypeRecord(kind).info; }
    std::vector<T> offeredWith(A attribute) const {
        std::vector<T> kinds;
        for (const EntityTypeSet* set : {&_level.availablePlants, &_level.availableAnimals})
            for (const T kind : *set)
                if (const EntityInfo* i = info(kind); i != nullptr && i->hasAttribute(attribute))
                    kinds.push_back(kind);
        return kinds;
    }

    // What the world makes rather than the player: lakes from the terrain's water level (a level offers
    // no water tool), stones and groundwater from the level's settings, fallen trunks and tree holes from
    // the trees that grow there.
    std::optional<bool> madeByTheWorld(T kind) const {
        const GameWorldSettings& world = _level.settings;
        switch (kind) {
        case T::WaterBody:
            return world.hasWaterLevel;
        case T::Stone:
            return world.surfaceStoneAmount != ResourceAmount::None;
        case T::Groundwater:
            return world.groundwaterAmount != ResourceAmount::None;
        case T::FallenTrunk:
        case T::TreeHole:
            return !offeredWith(A::Tree).empty();
        default:
            return std::nullopt;
        }
    }

    // The goal's kind needs itself, and what its habitat holds needs the same in turn.
    void need(T kind, const std::string& why) {
        if (!_visited.insert(kind).second) return;
        if (const std::optional<bool> made = madeByTheWorld(kind)) {
            if (!*made) unmet.push_back(why + ": the level's world makes no " + EntityTypeToString(kind));
            return;
        }
        if (!offered(kind)) {
            unmet.push_back(why + ": " + EntityTypeToString(kind) + " is not offered");
            return;
        }
        if (!built(kind)) waiting.insert(EntityTypeToString(kind));
        const EntityInfo* i = info(kind);
        if (i == nullptr) return;
        if (i->canBeUnderwater && !i->canBeOnLand && !_level.settings.hasWaterLevel)
            unmet.push_back(why + ": " + EntityTypeToString(kind) + " lives in water, the level has no lakes");
        const std::string nested = why + " > " + EntityTypeToString(kind);
        for (const SpeciesRatio& needed : i->requirements.species)
            need(needed.type, nested);
        for (const AttributeRatio& needed : i->requirements.attributes)
            needAny(needed.type, 1, nested);
    }
    // One offered kind of the attribute at least (`count` different kinds for a count of kinds).
    void needAny(A attribute, int count, const std::string& why) {
        const std::vector<T> kinds = offeredWith(attribute);
        if (static_cast<int>(kinds.size()) < count) {
            unmet.push_back(why + ": " + std::to_string(kinds.size()) + " offered kinds are " +
                            EntityAttributeToString(attribute) + ", " + std::to_string(count) + " needed");
            return;
        }
        int ready = 0;
        for (const T kind : kinds)
            ready += built(kind) ? 1 : 0;
        if (ready >= count) {
            // Enough are built: the first built ones carry the goal, and what they need.
            int taken = 0;
            for (const T kind : kinds)
                if (built(kind) && taken++ < count) need(kind, why);
            return;
        }
        // Not enough built yet: every offered kind of it may be the one, with what it needs.
        for (const T kind : kinds)
            need(kind, why);
    }
    void needStatistic(S statistic, int count, const std::string& why) {
        if (statistic == S::BalancePoints) return; // earned by the level's play: the pace test's
        if (auto it = StatisticSources().find(statistic); it != StatisticSources().end()) {
            for (const std::vector<T>& group : it->second) {
                T chosen = T::None;
                for (const T kind : group)
                    if (offered(kind) && (chosen == T::None || (built(kind) && !built(chosen)))) chosen = kind;
                if (chosen == T::None)
                    unmet.push_back(why + ": nothing offered brings " + StatisticTypeToString(statistic));
                else
                    need(chosen, why);
            }
            return;
        }
        if (auto it = StatisticAttributes().find(statistic); it != StatisticAttributes().end()) {
            const bool countsKinds = std::string(StatisticTypeToString(statistic)).rfind("TypesOf", 0) == 0;
            needAny(it->second, countsKinds ? count : 1, why);
            return;
        }
        // The mountain level's height is its terrain's own (a level offers no ground tools); the terrain
        // is not generated here.
        if (statistic == S::Altitude) return;
        unmet.push_back(why + ": no known source of " + std::string(StatisticTypeToString(statistic)));
    }

    std::vector<std::string> unmet;
    std::set<std::string> waiting;

  private:
    TreeGameState& _state;
    const CampaignLevel& _level;
    std::set<T> _visited;
};

TEST(CampaignReachability, EveryGoalOfEveryLevelIsMetByWhatTheLevelOffersAndEveryKindItReliesOnIsBuilt) {
    TestWorld world;
    TreeGameState& state = world.game();
    for (const CampaignLevel& level : state.campaign.levels) {
        SCOPED_TRACE(level.key);
        LevelReach reach(state, level);
        const HabitatRequirement& goals = level.info.requirements;
        for (const SpeciesRatio& goal : goals.species)
            reach.need(goal.type, std::string("goal ") + EntityTypeToString(goal.type));
        for (const AttributeRatio& goal : goals.attributes)
            reach.needAny(goal.type, 1, std::string("goal ") + EntityAttributeToString(goal.type));
        for (const StatisticRatio& goal : goals.statistics)
            reach.needStatistic(goal.type, goal.countRatio.x, std::string("goal ") + StatisticTypeToString(goal.type));
        std::string unmet;
        for (const std::string& line : reach.unmet)
            unmet += line + "\n";
        EXPECT_TRUE(reach.unmet.empty()) << unmet;
        // Every kind exists now: a level relying on a kind that is offered but not built cannot be won.
        std::string waiting;
        for (const std::string& name : reach.waiting)
            waiting += "\"" + name + "\" ";
        EXPECT_EQ(waiting, "") << "waits for kinds that are not built";
    }
}

TEST(CampaignReachability, OnlyTheFirstLevelAsksForPointsAndItsGoalsAreTheOnesItsWelcomeTeaches) {
    const Campaign campaign;
    for (const CampaignLevel& level : campaign.levels)
        for (const StatisticRatio& goal : level.info.requirements.statistics)
            if (goal.type == S::BalancePoints)
                EXPECT_EQ(level.key, "level_a_new_seed") << "a points goal the pace test does not cover";
    const CampaignLevel& first = campaign.levels.front();
    ASSERT_EQ(first.info.requirements.statistics.size(), 1u);
    EXPECT_EQ(first.info.requirements.statistics[0].countRatio.x, 1000);
}

} // namespace
} // namespace Process::testing
