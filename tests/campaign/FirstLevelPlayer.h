#pragma once
// A new player on the first campaign level, without a window: the level started as the campaign map
// starts it, the clock at speed 3, and every second and a half of world time one thing a player's hand
// does through the game's own input: a press on the ground with a kind armed (what the plant list
// arms), a purchase in the animal details, or a press on a ripe seed hanging from a branch. It plants
// the four trees the goals ask for well apart (birches and pines, the pines that lingonberries need),
// then the flowers, berry bushes and grass the deer and the hares need, buys the deer and two hares as
// the points allow, and otherwise clicks seeds. The level is won when the game's own goal check says so.
#include "HeadlessDriver.h"
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Process {

struct CampaignLevel;

namespace testing {

struct FirstLevelOutcome {
    bool won = false;
    float worldSeconds = 0.0f; // the world's clock when the level was won (or the run gave up)
    double wallSeconds = 0.0;  // what the run took here (under the sanitizers, a loaded machine)
    int32_t seedClicks = 0;
    int32_t pointsFromSeeds = 0;
    int32_t plantedTreesAlive = 0; // of the four the player planted
    int32_t trees = 0;             // every tree in the forest, seedlings included
    int32_t balancePoints = 0;
    std::vector<std::string> diary; // what the player did, in order, with the world time
};

class FirstLevelPlayer {
  public:
    // The game with the shipped parameters, the first level started fresh, speed 3, and its first frame
    // drawn (the plan's order holds only if the first tree is planted first). The asset folder must be the
    // source tree's (the level's terrain).
    FirstLevelPlayer();

    TreeGameState& state() { return _game.state(); }
    CampaignLevel& level() { return *_level; }

    // Plays until the level is won or `worldSecondsLimit` of world time have passed.
    FirstLevelOutcome play(float worldSecondsLimit);
    // Plays until `done` holds (looked at between the player's actions) or the limit passes; true when it
    // held. The victory is not looked for: a prepared save stops short of it.
    bool playUntil(const std::function<bool(FirstLevelPlayer&)>& done, float worldSecondsLimit);

    // One action of the player's, the most useful of: plant what the plan still lacks, buy the next
    // animal, click the ripest seed. Returns what it did ("" for nothing).
    std::string act();
    // Whether the game's goal check, as the goals panel runs it, finds the level won now.
    bool victoryShown();

    // The ground point at x and whether the armed kind placed there (a "Placed" answer).
    bool pressGround(EntityType kind, float x);
    // Buys one of the animal kind as its details' button does, when the habitat and the points allow.
    bool buyAnimal(EntityType kind);
    // Presses the deer (the first), which drops a dropping; whether one fell.
    bool clickDeer();
    // Presses the ripest visible seed of the forest; the points it paid (0 when none was pressed).
    int32_t clickRipestSeed();

    int32_t plantedTreesAlive();
    const FirstLevelOutcome& outcome() const { return _outcome; }

    // How much of the goals the player builds: a prepared save stops one tree and one hare short.
    int treesWanted = 4;
    int haresWanted = 2;

    // The plan: the trees' kinds and places, in the order they are planted.
    static std::vector<std::pair<EntityType, float>> TreePlan();

  private:
    void note(const std::string& what);
    bool planted(EntityType kind, float x) const;

    HeadlessGame _game;
    CampaignLevel* _level = nullptr;
    FirstLevelOutcome _outcome;
    std::vector<std::pair<EntityType, uint64_t>> _plantedTrees; // kind and tree id
    std::vector<std::pair<EntityType, float>> _placed;          // every kind placed, and where
    std::map<std::pair<EntityType, int>, float> _retryAt; // a refused kind and place: when to try again
    float _nextDeerClick = 0.0f;
    std::chrono::steady_clock::time_point _started;
};

} // namespace testing
} // namespace Process
