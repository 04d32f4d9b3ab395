#include "parameters/FlowerVisitorParameters.h"

#include "base/ProcessReset.h"
#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"

#include <map>

namespace Process {

namespace {

// One entry per parameter record ever made; a record made where an old one stood starts its entry
// afresh, so a live record never reads another's values.
std::map<const GameParameters*, FlowerVisitorTunables>& FlowerVisitorTable() {
    static std::map<const GameParameters*, FlowerVisitorTunables> table;
    WILDMERE_PROCESS_RESET("the flower visitors' tunables", [] { table.clear(); });
    return table;
}

} // namespace

void BumblebeeTunables::load(ParameterSet& set, const std::string& prefix) {
    nectarPoints = set.getFloat(prefix + "nectarPoints", 4.0f);
}

// A drag above 1 would make the course swing wider every step until it leaves the world, and a negative
// pull or span has no meaning: such values fall back to the built-in ones.
void ButterflyTunables::load(ParameterSet& set, const std::string& prefix) {
    spawnIntervalSpan = set.getFloat2(prefix + "spawnIntervalSpan", vec2(4.0f, 6.0f));
    velocityScaleFactor = GetFloatInRange(set, prefix + "velocityScaleFactor", 1.0f, 0.0f, 100.0f);
    seekFactor = GetFloatInRange(set, prefix + "seekFactor", 1.0f, 0.0f, 100.0f);
    noiseFactor = GetFloatInRange(set, prefix + "noiseFactor", 1.0f, 0.0f, 10000.0f);
    verticalDamping = GetFloatInRange(set, prefix + "verticalDamping", 0.1f, 0.0f, 1.0f);
    dragFactor = GetFloatInRange(set, prefix + "dragFactor", 1.0f, 0.0f, 1.0f);
    noiseSpeed = GetFloatInRange(set, prefix + "noiseSpeed", 1.0f, 0.0f, 1000.0f);
    landSeekFactor = GetFloatInRange(set, prefix + "landSeekFactor", 0.3f, 0.0f, 100.0f);
    landDragFactor = GetFloatInRange(set, prefix + "landDragFactor", 0.95f, 0.0f, 1.0f);
    maxSeekSpeed = GetFloatInRange(set, prefix + "maxSeekSpeed", 180.0f, 0.0f, 1.0e5f);
    idleTimeSpan = GetFloat2InRange(set, prefix + "idleTimeSpan", vec2(12.0f, 20.0f), 0.0f, 1.0e6f);
    flyToFlowerTimeSpan =
        GetFloat2InRange(set, prefix + "flyToFlowerTimeSpan", vec2(5.0f, 8.0f), 0.0f, 1.0e6f);
    landOnFlowerTimeSpan =
        GetFloat2InRange(set, prefix + "landOnFlowerTimeSpan", vec2(5.0f, 7.0f), 0.0f, 1.0e6f);
    color = set.getGradient(prefix + "color");
    bgColor = set.getGradient(prefix + "bgColor");
    nectarPoints = set.getFloat(prefix + "nectarPoints", 10.0f);
}

FlowerVisitorTunables& FlowerVisitorTunablesOf(const GameParameters& parameters) {
    return FlowerVisitorTable()[&parameters];
}

void ResetFlowerVisitorTunables(const GameParameters& parameters) {
    FlowerVisitorTable()[&parameters] = FlowerVisitorTunables();
}

void LoadFlowerVisitorTunables(const GameParameters& parameters, ParameterSet& set) {
    FlowerVisitorTunables& values = FlowerVisitorTunablesOf(parameters);
    values.bumblebee.load(set, "animals.bumblebee.");
    values.butterfly.load(set, "animals.butterfly.");
}

} // namespace Process
