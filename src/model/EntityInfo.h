#pragma once
// The description of one entity type for the rules of the game: its price, where and on what it may
// be placed, what its habitat must hold, and the counters that change while a world runs.
#include "model/Activity.h"
#include "model/EntityType.h"
#include "model/Evolution.h"

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace Process {

// One requirement of a habitat: for every `per` individuals of the described type, `needed` of the
// required thing must be present. `T` is an entity type, an attribute or a statistic.
template <class T> struct RequirementRatio {
    T type{};
    glm::ivec2 countRatio{1, 1}; // (needed, per)
    int32_t progress = -1;       // what a campaign goal has reached so far; never saved

    bool operator==(const RequirementRatio&) const = default;
};

using SpeciesRatio = RequirementRatio<EntityType>;
using AttributeRatio = RequirementRatio<EntityAttribute>;
using StatisticRatio = RequirementRatio<StatisticType>;

// What `count` individuals need of a requirement of (needed, per): ceil(count / per) × needed, at
// least one (even no individuals need one). A ratio read from a file with per <= 0 counts as per 1.
int32_t RequiredCount(int32_t count, const glm::ivec2& ratio);

struct HabitatRequirement {
    std::vector<SpeciesRatio> species;
    std::vector<AttributeRatio> attributes;
    std::vector<StatisticRatio> statistics;
    std::vector<SoilNutrientLevel> soilTypes; // where it may be placed; empty: nowhere on soil
    float minWaterDepth = -1.0f;              // -1: no bound
    float maxWaterDepth = -1.0f;              // -1: no bound
    bool underTree = false;
    bool notUnderTree = false;
    bool burntGround = false;
    bool onTree = false;
    float minAltitude = std::numeric_limits<float>::lowest();
    bool nearRock = false;

    bool acceptsSoil(SoilNutrientLevel level) const;

    void addSpecies(EntityType type, int32_t needed, int32_t per);
    void addAttribute(EntityAttribute attribute, int32_t needed, int32_t per);
    void addStatistic(StatisticType statistic, int32_t needed, int32_t per);

    bool operator==(const HabitatRequirement&) const = default;
};

// An automatic behaviour a kind offers for purchase: the activity and two numbers the interface
// shows with it (its worth and the number of individuals each level asks for).
struct AutoActivity {
    Activity activity = Activity::None;
    int32_t value = 0;
    int32_t countPerLevel = 0;

    bool operator==(const AutoActivity&) const = default;
};

struct AutoAbilityCounter {
    int32_t autoTriggersEachYear = 0;
    int32_t timesTriggeredThisYear = 0;

    bool operator==(const AutoAbilityCounter&) const = default;
};

// The part of a description that changes while a world runs; each world saves its own copy.
struct DynamicEntityInfo {
    int32_t unlockedCount = 0; // counted for the price: purchases and reproductions, less kills
    int32_t reproductionPerYear = 0;
    int32_t autoReproductionsTriggeredThisYear = 0;
    int32_t autoAbilitiesPerYear = 0;
    int32_t autoAbilitiesTriggeredThisYear = 0;
    float habitatEdgeWest = 0.0f;
    float habitatEdgeEast = 0.0f;
    std::unordered_map<Activity, AutoAbilityCounter> autoActivityState;

    bool operator==(const DynamicEntityInfo&) const = default;
};

struct EntityInfo {
    std::vector<AutoActivity> autoActivities;
    bool plantsAsSeed = true;
    bool fixedCost = false;   // the price is `cost` whatever the count
    bool costIsPerM3 = false; // the price is per cubic metre of water
    bool useEntityInfoForCount = false;
    bool canBeMoved = false;
    bool canBePlantedOver = false;
    std::vector<EntityAttribute> attributes;
    HabitatRequirement requirements;
    EntityType type{};
    float cost = 0.0f; // base price in balance points
    // Recomputed every frame (-1 while a pass has not reached the type); for types without a
    // container it is the entity count itself.
    int32_t maxEntityCount = 0;
    int32_t bpSpent = 0;
    int32_t bpGainedLastYear = 0;
    int32_t bpGainedThisYear = 0;
    float bpPerEntityLastYear = 0.0f;
    float bpReturnLastYear = 0.0f;
    int32_t countPerPlacement = 1; // entities one purchase places; the price rises once per this many
    int32_t gotoEntityIndex = 0;
    bool canBeUnderwater = false;
    bool canBeOnLand = true;
    bool canBePlacedOnRock = false;
    float minSpacing = 0.0f;
    bool showInPlantMenu = false;
    bool showInAnimalMenu = false;
    bool canBeRemovedOnGround = false;
    DynamicEntityInfo dynamicInfo;

    EntityInfo() = default;
    EntityInfo(EntityType type, EntityAttribute attribute);

    bool hasAttribute(EntityAttribute attribute) const;

    // The worth of the entities already placed (what a hunter earns for one of them).
    int32_t currentCost(const EvolutionSet& evolutions) const;
    // The price of the next purchase.
    int32_t nextCost(const EvolutionSet& evolutions) const;

    // How many of the type the world must hold before the next level of automatic reproduction
    // can be bought, and its price.
    int32_t reproductionUpgradeRequiredCount() const;
    int32_t reproductionUpgradeCost(const EvolutionSet& evolutions) const;

    // The same for the next level of the kind's automatic behaviour.
    int32_t autoAbilityRequiredCount() const;
    int32_t autoAbilityUpgradeCost(const EvolutionSet& evolutions) const;

    bool operator==(const EntityInfo&) const = default;

  private:
    int32_t costForBatches(float batches, const EvolutionSet& evolutions) const;
};

} // namespace Process
