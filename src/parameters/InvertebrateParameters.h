#pragma once
// The blocks of the insects, spiders, snails and worms: each kind's description and its own tunables.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "parameters/BlockLoading.h"
#include "parameters/KeyFrame.h"

#include <string>
#include <vector>

namespace Process {

struct ParameterSet;

struct EarthwormParameters {
    EntityInfo info;
    vec4 color{1.0f, 1.0f, 1.0f, 1.0f};         // a rested worm
    vec4 depletedColor{1.0f, 1.0f, 1.0f, 1.0f}; // one that dropped lately
    float minFertilizeSpanInYears = 0.1f;       // least time between two droppings

    EarthwormParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// The bee hive's block: its description (the hive is what the player buys), then the hives' and bees'
// tunables, read in this order.
struct BeeParameters {
    EntityInfo info;
    vec2 spawnIntervalSpan{4.0f, 6.0f};      // wait between two bees a finished hive sends out
    float velocityScaleFactor = 1.0f;        // position += velocity × dt × this
    float seekFactor = 1.0f;                 // weight of the seek vector while idle or flying to a flower
    float noiseFactor = 1.0f;                // weight of the wander noise
    float dragFactor = 1.0f;                 // velocity kept per step while idle or flying to a flower
    float noiseSpeed = 1.0f;                 // time scale of the wander noise
    float landSeekFactor = 0.3f;             // weight of the seek vector while landing
    float landDragFactor = 0.95f;            // velocity kept per step while landing
    float maxSeekSpeed = 180.0f;             // length limit of every seek vector
    vec2 nectarDropOffTimeSpan{12.0f, 20.0f}; // idle time after a flower visit
    vec2 flyToFlowerTimeSpan{5.0f, 8.0f};    // least flight to a flower before landing
    vec2 landOnFlowerTimeSpan{5.0f, 7.0f};   // stay on a flower
    float nectarPoints = 10.0f;              // points per visit, times the flower's multiplier
    float enterHiveDistance = 50.0f;         // in winter an idle bee this close to the entrance goes in
    float hiveBuildSpeed = 0.5f;             // build progress per second

    BeeParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// The butterfly's flight is a pull towards a goal plus a noise push, damped every step.
struct ButterflyParameters {
    EntityInfo info;
    vec2 spawnIntervalSpan{4.0f, 6.0f}; // read with the block; no behaviour uses it
    float velocityScaleFactor = 1.0f;   // velocity to movement
    float seekFactor = 1.0f;            // pull towards the goal while idle or flying to a flower
    float noiseFactor = 1.0f;           // strength of the noise push
    float verticalDamping = 0.1f;       // share of the vertical push taken away
    float dragFactor = 1.0f;            // velocity kept per step while idle or flying
    float noiseSpeed = 1.0f;            // noise phase per second of world time
    float landSeekFactor = 0.3f;        // pull towards the landing point
    float landDragFactor = 0.95f;       // velocity kept per step while landing
    float maxSeekSpeed = 180.0f;        // longest pull vector
    vec2 idleTimeSpan{12.0f, 20.0f};
    vec2 flyToFlowerTimeSpan{5.0f, 8.0f};
    vec2 landOnFlowerTimeSpan{5.0f, 7.0f};
    std::vector<ColorStop> color;   // wing colours; each butterfly takes its own point of it
    std::vector<ColorStop> bgColor; // read with the block; no behaviour uses it
    float nectarPoints = 10.0f;     // a visit's points before the flower's multiplier

    ButterflyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// The ant hill's block: its description (the hill is what the player buys) and the hills' and ants'
// tunables, read in this order.
struct AntParameters {
    EntityInfo info;
    float hillMinDistance = 500.0f;             // read with the block; no behaviour uses it
    vec2 hillSizeSpan{100.0f, 150.0f};          // a hill's full height is rolled from this
    float hillBuildSpeed = 5.0f;                // height a hill gains (or loses) per second
    std::vector<ColorStop> hillColor = WhiteGradient(); // a hill's colour at its own mix factor
    float hillMinTreeDistance = 0.0f;           // read with the block; no behaviour uses it
    vec2 maxAntCountSpan{100.0f, 150.0f};       // how many ants a hill keeps out on its own
    float antSpawnInterval = 0.25f;             // least world time between two ants a hill sends
    float antSpeed = 30.0f;                     // walking speed of an ant
    float antMaxTreeDistance = 500.0f;          // an ant's tree stands closer than this to its hill
    float leafPoints = 1.0f;                    // paid (as a whole number) when an ant reaches its goal
    vec2 maxAgeSpanInYears{2.0f, 3.0f};         // a hill's life, in years, before it moves

    AntParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WaterLouseParameters {
    EntityInfo info;
    vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; // the louse is drawn in this one colour

    WaterLouseParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct MosquitoParameters {
    EntityInfo info;
    float bitePoints = 5.0f; // balance points for one bite, whole points paid

    MosquitoParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct HouseflyParameters {
    EntityInfo info;

    HouseflyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BumblebeeParameters {
    EntityInfo info;
    float nectarPoints = 4.0f; // a visit's whole points before the flower's multiplier

    BumblebeeParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SpiderParameters {
    EntityInfo info;
    float extraHuntingPoints = 20.0f; // added to the price of every insect it eats

    SpiderParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct DragonflyParameters {
    EntityInfo info;
    float extraHuntingPoints = 50.0f; // added to the price of every insect it eats

    DragonflyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SnailParameters {
    EntityInfo info;
    float blockPoints = 30.0f; // what a hunter's tongue earns when it meets a snail that is not walking
    float eatPoints = 10.0f;   // each meal of grass or wood, whole points

    SnailParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BarkBeetleParameters {
    EntityInfo info;
    // Spread of the eating spots along the trunk, and the least arc length of a swarm's centre.
    float offsetSpread = 500.0f;
    std::vector<ColorStop> color; // beetle colours, one drawn per beetle
    vec2 sizeSpan{5.0f, 8.0f};    // radii in world units
    vec2 speedSpan{100.0f, 150.0f}; // world units per second

    BarkBeetleParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BarkBeetleSwarmParameters {
    EntityInfo info;
    float beetleCount = 400.0f; // beetles in one swarm, whole beetles
    // The healthiest tree a swarm may start on; a full swarm takes a little more than this.
    float treeMaxHealth = 0.7f;

    BarkBeetleSwarmParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
