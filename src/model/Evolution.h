#pragma once
// The permanent upgrades a player buys with their progress; they are kept with the user settings and
// change prices and rewards in every world.
#include <cstdint>
#include <unordered_set>

namespace Process {

enum class Evolution : int32_t {
    // Value 0 names no upgrade.
    Eraser = 1,
    CutBranch = 2,
    CreateBranch = 3,
    MoreBPPerClick = 4,
    MoreBPPerClickLevel2 = 5,
    MorePoop = 6,
    MorePoopLevel2 = 7,
    MorePointsFromNectar = 8,
    MoreStartingPoints = 9,
    MoreStartingPointsLevel2 = 10,
    MorePointsFromEggs = 11,
    CheaperReproduction = 12,
    CheaperReproductionLevel2 = 13,
    MoreBeesAndAntsPerClick = 14,
    CheaperExpandForest = 15,
    CheaperExpandForestLevel2 = 16,
    CheaperAutoBehaviors = 17,
    CheaperAutoBehaviorsLevel2 = 18,
    AutoClicker = 19,
    AutoClickerLevel2 = 20,
    MorePointsFromHunting = 21,
    CheaperPlants = 22,
    CheaperAnimals = 23,
    Count = 24,
};

// The set of upgrades a player owns.
using EvolutionSet = std::unordered_set<Evolution>;

} // namespace Process
