#pragma once
// The flower visitors' tunables beyond the descriptions their blocks hold: what a bumblebee's visit pays,
// and the butterfly's fluttering course, timers, colours and pay. The game-parameter loader reads them
// under the kinds' prefixes ("animals.bumblebee.", "animals.butterfly.") right after the blocks. They are
// kept beside each parameter record (by its address) and set to the built-in values whenever a record is
// made, so every game state reads the values of its own record.
#include "base/MathTypes.h"
#include "parameters/KeyFrame.h"

#include <string>
#include <vector>

namespace Process {

class GameParameters;
struct ParameterSet;

struct BumblebeeTunables {
    float nectarPoints = 4.0f; // a visit's whole points before the flower's multiplier

    void load(ParameterSet& set, const std::string& prefix);
};

// The butterfly's flight is a pull towards a goal plus a noise push, damped every step.
struct ButterflyTunables {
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

    void load(ParameterSet& set, const std::string& prefix);
};

struct FlowerVisitorTunables {
    BumblebeeTunables bumblebee;
    ButterflyTunables butterfly;
};

// The tunables of the record: the built-in values until the record is loaded.
FlowerVisitorTunables& FlowerVisitorTunablesOf(const GameParameters& parameters);
// Called by the record's constructor (built-in values) and its loader.
void ResetFlowerVisitorTunables(const GameParameters& parameters);
void LoadFlowerVisitorTunables(const GameParameters& parameters, ParameterSet& set);

} // namespace Process
