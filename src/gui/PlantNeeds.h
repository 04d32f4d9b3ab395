#pragma once
// Whether the world offers what a plant kind's habitat needs, one answer per kind of need. The plant
// list rates its rows with it (and sorts the met ones first); the details window colours each need and
// lets the player place the plant only when all are met. The two differ in two places, kept as the
// `Judge`: the list counts a water body exactly as deep as needed as too shallow, and counts a kind
// that needs burnt ground as met while some of it lives (it was placed when the ground was burnt).
#include <cstdint>

namespace Process {

struct TreeGameState;
struct EntityInfo;

enum class NeedsJudge : uint8_t { List, Details };

struct PlantNeeds {
    bool soil = true;
    bool species = true;
    bool attributes = true;
    bool water = true;
    bool burntGround = true;
    bool altitude = true;
    bool rock = true;
    bool underTree = true;
    // A kind that grows on wood and names no attribute of its host (the bracket fungus): a tree or a
    // fallen trunk somewhere.
    bool onWood = true;

    bool all() const {
        return soil && species && attributes && water && burntGround && altitude && rock && underTree &&
               onWood;
    }
};

// Whether the kind grows on wood without naming its host by an attribute (a lichen names trees; the
// bracket fungus takes a tree or a fallen trunk): its need is then a line of its own.
bool NeedsWoodToGrowOn(const EntityInfo& info);

PlantNeeds EvaluatePlantNeeds(const TreeGameState& state, const EntityInfo& info, NeedsJudge judge);

// The single conditions, shared with the details window's lines.
bool WorldHasSoilFor(const TreeGameState& state, const EntityInfo& info);
bool WorldHasRockInReach(const TreeGameState& state);
bool WorldHasBurntGround(const TreeGameState& state);
// A tree of any species, or a fallen trunk.
bool WorldHasWoodToGrowOn(const TreeGameState& state);
// A water body in the unlocked span deeper than `depth` world units (or as deep, when `orAsDeep`).
bool WorldHasWaterDeeperThan(const TreeGameState& state, float depth, bool orAsDeep);

} // namespace Process
