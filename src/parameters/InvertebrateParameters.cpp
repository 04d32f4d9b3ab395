/*
 * Gives the insects, worms, snails and spiders their built-in rules and then lets a parameter
 * document tune them. A constructor writes what is fixed in code: the kind, its attributes, what
 * it requires and, for some, its automatic activities. load then reads numbers and colours under
 * the given prefix, with a fallback for a missing number, so it runs on a constructed object. The
 * price normally arrives through LoadInfoCost, whose last argument is the fallback. Requirements
 * tie the kinds together by species or by attribute, so changing an attribute here also changes
 * who can satisfy another kind.
 */
#include "parameters/InvertebrateParameters.h"

#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"

namespace Process {

// Fertilizer and the Poop activity go together: the mammals that carry the attribute are given the
// activity too. The housefly asks for Fertilizer, so a worm can serve it without being named
// there.
EarthwormParameters::EarthwormParameters() {
    info.type = EntityType::Earthworm;
    info.attributes = {EntityAttribute::Fertilizer, EntityAttribute::Decomposer};
    info.canBeMoved = true;
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 3);
    info.autoActivities = {{Activity::Poop, 10, 1}};
}

// The prefix is joined to each name without a separator, so it has to bring its own: "x." gives
// "x.color". The fallbacks repeat the initial values in the struct; change both together, or a
// missing key will no longer mean the same as an unread block.
void EarthwormParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 10.0f);
    color = set.getColor4(prefix + "color", vec4(1.0f, 1.0f, 1.0f, 1.0f));
    depletedColor = set.getColor4(prefix + "depletedColor", vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // A negative span would make every worm rested always; a span beyond ten years, never.
    minFertilizeSpanInYears = GetFloatInRange(set, prefix + "minFertilizeSpanInYears", 0.1f, 0.0f, 10.0f);
}

// Assigning a fresh EntityInfo replaces the whole description, so it has to stay first:
// requirements added before it would be lost.
BeeParameters::BeeParameters() {
    info = EntityInfo(EntityType::BeeHive, EntityAttribute::Insect);
    info.requirements.addAttribute(EntityAttribute::Flower, 4, 1);
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 1);
}

// Spans and factors are held to what keeps a bee finite and a hive's timers running: a drag above 1
// would let a velocity grow without end, a span of no length would send a bee every step.
void BeeParameters::load(ParameterSet& set, const std::string& prefix) {
    spawnIntervalSpan = GetFloat2InRange(set, prefix + "spawnIntervalSpan", vec2(4.0f, 6.0f), 0.05f, 1.0e6f);
    velocityScaleFactor = GetFloatInRange(set, prefix + "velocityScaleFactor", 1.0f, 0.0f, 100.0f);
    seekFactor = GetFloatInRange(set, prefix + "seekFactor", 1.0f, 0.0f, 100.0f);
    noiseFactor = GetFloatInRange(set, prefix + "noiseFactor", 1.0f, 0.0f, 1000.0f);
    // The factor multiplies the velocity once per step, so small differences add up: 1.0 keeps all
    // of it, 0.95 leaves about 60% after ten steps, and 1.1 would make it about 2.6 times as
    // large.
    dragFactor = GetFloatInRange(set, prefix + "dragFactor", 1.0f, 0.0f, 1.0f);
    noiseSpeed = GetFloatInRange(set, prefix + "noiseSpeed", 1.0f, 0.0f, 1000.0f);
    landSeekFactor = GetFloatInRange(set, prefix + "landSeekFactor", 0.3f, 0.0f, 100.0f);
    landDragFactor = GetFloatInRange(set, prefix + "landDragFactor", 0.95f, 0.0f, 1.0f);
    maxSeekSpeed = GetFloatInRange(set, prefix + "maxSeekSpeed", 180.0f, 0.0f, 100000.0f);
    // With the fallbacks a round takes at least 5 to 8 for the flight, 5 to 7 on the flower and 12
    // to 20 idling, so 22 to 35 in all. These spans may be zero, unlike the spawn interval.
    nectarDropOffTimeSpan =
        GetFloat2InRange(set, prefix + "nectarDropOffTimeSpan", vec2(12.0f, 20.0f), 0.0f, 1.0e6f);
    flyToFlowerTimeSpan = GetFloat2InRange(set, prefix + "flyToFlowerTimeSpan", vec2(5.0f, 8.0f), 0.0f, 1.0e6f);
    landOnFlowerTimeSpan = GetFloat2InRange(set, prefix + "landOnFlowerTimeSpan", vec2(5.0f, 7.0f), 0.0f, 1.0e6f);
    // The upper limit leaves room for the flower's multiplier: a million times 2000 is 2.0e9,
    // still below the 2.147e9 a signed 32-bit number can hold.
    nectarPoints = GetFloatInRange(set, prefix + "nectarPoints", 10.0f, 0.0f, 1.0e6f);
    enterHiveDistance = GetFloatInRange(set, prefix + "enterHiveDistance", 50.0f, 0.0f, 1.0e6f);
    // The lower limit is above zero because a hive without build progress would never be finished,
    // and only a finished hive sends out bees.
    hiveBuildSpeed = GetFloatInRange(set, prefix + "hiveBuildSpeed", 0.5f, 0.001f, 1000.0f);
    LoadInfoCost(info, set, prefix, 500.0f);
}

// Asks for flowers only, while the bee hive also asks for a tree. The ant hill in turn names the
// butterfly as a species, so this kind comes before it in the chain.
ButterflyParameters::ButterflyParameters() {
    info = EntityInfo(EntityType::Butterfly, EntityAttribute::Insect);
    info.requirements.addAttribute(EntityAttribute::Flower, 1, 1);
}

// A drag above 1 would make the course swing wider every step until it leaves the world, and a negative
// pull or span has no meaning: such values fall back to the built-in ones.
void ButterflyParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 500.0f);
    // Read without a range, unlike the bee's span of the same name, because nothing is timed by
    // it.
    spawnIntervalSpan = set.getFloat2(prefix + "spawnIntervalSpan", vec2(4.0f, 6.0f));
    velocityScaleFactor = GetFloatInRange(set, prefix + "velocityScaleFactor", 1.0f, 0.0f, 100.0f);
    seekFactor = GetFloatInRange(set, prefix + "seekFactor", 1.0f, 0.0f, 100.0f);
    // The limit is ten times the bee's, so the two blocks can't share one table of ranges even
    // though most names match.
    noiseFactor = GetFloatInRange(set, prefix + "noiseFactor", 1.0f, 0.0f, 10000.0f);
    // A share, hence at most 1: 0.1 leaves 90% of the vertical push and 1 leaves none. A share of
    // 1.5 would turn the push round to minus half its strength.
    verticalDamping = GetFloatInRange(set, prefix + "verticalDamping", 0.1f, 0.0f, 1.0f);
    dragFactor = GetFloatInRange(set, prefix + "dragFactor", 1.0f, 0.0f, 1.0f);
    noiseSpeed = GetFloatInRange(set, prefix + "noiseSpeed", 1.0f, 0.0f, 1000.0f);
    landSeekFactor = GetFloatInRange(set, prefix + "landSeekFactor", 0.3f, 0.0f, 100.0f);
    landDragFactor = GetFloatInRange(set, prefix + "landDragFactor", 0.95f, 0.0f, 1.0f);
    maxSeekSpeed = GetFloatInRange(set, prefix + "maxSeekSpeed", 180.0f, 0.0f, 1.0e5f);
    idleTimeSpan = GetFloat2InRange(set, prefix + "idleTimeSpan", vec2(12.0f, 20.0f), 0.0f, 1.0e6f);
    flyToFlowerTimeSpan = GetFloat2InRange(set, prefix + "flyToFlowerTimeSpan", vec2(5.0f, 8.0f), 0.0f, 1.0e6f);
    landOnFlowerTimeSpan = GetFloat2InRange(set, prefix + "landOnFlowerTimeSpan", vec2(5.0f, 7.0f), 0.0f, 1.0e6f);
    // Both gradients are stored as the document gives them, with no white one standing in as there
    // is for the ant hill.
    color = set.getGradient(prefix + "color");
    bgColor = set.getGradient(prefix + "bgColor");
    // Paid as a whole number after the flower's multiplier: kept where that cannot overflow.
    nectarPoints = GetFloatInRange(set, prefix + "nectarPoints", 10.0f, 0.0f, 1.0e6f);
}

// Deciduous and Conifer are two separate requirements, so a forest with only one sort of tree
// doesn't meet both.
AntParameters::AntParameters() {
    info = EntityInfo(EntityType::AntHill, EntityAttribute::Insect);
    info.requirements.addSpecies(EntityType::Butterfly, 4, 1);
    info.requirements.addAttribute(EntityAttribute::Deciduous, 1, 1);
    info.requirements.addAttribute(EntityAttribute::Conifer, 1, 1);
}

// The spans and speeds are held to what a forest can carry: a hill's height and its number of ants are
// what the hills' drawing and the ants' container are sized by.
void AntParameters::load(ParameterSet& set, const std::string& prefix) {
    hillMinDistance = set.getFloat(prefix + "hillMinDistance", 500.0f);
    hillSizeSpan = GetFloat2InRange(set, prefix + "hillSizeSpan", vec2(100.0f, 150.0f), 1.0f, 2000.0f);
    // Works against hillSizeSpan: at 5 per second a hill of 100 to 150 needs 20 to 30 seconds to
    // reach full height. The lower limit keeps the speed above zero, without which a hill could
    // neither grow nor shrink.
    hillBuildSpeed = GetFloatInRange(set, prefix + "hillBuildSpeed", 5.0f, 0.01f, 10000.0f);
    // A document without the colour leaves the hills white, not transparent.
    hillColor = GetGradientOrWhite(set, prefix + "hillColor");
    hillMinTreeDistance = set.getFloat(prefix + "hillMinTreeDistance", 0.0f);
    maxAntCountSpan = GetFloat2InRange(set, prefix + "maxAntCountSpan", vec2(100.0f, 150.0f), 0.0f, 2000.0f);
    // Together with maxAntCountSpan this sets how fast a hill fills: 100 ants at 0.25 apart need
    // about 25 of world time. Zero is allowed and means no least wait.
    antSpawnInterval = GetFloatInRange(set, prefix + "antSpawnInterval", 0.25f, 0.0f, 1.0e6f);
    // Never zero, since an ant is paid for on reaching its goal and a standing one would never get
    // there. At 30, a tree just under 500 away is nearly 17 seconds of straight walking.
    antSpeed = GetFloatInRange(set, prefix + "antSpeed", 30.0f, 0.01f, 10000.0f);
    antMaxTreeDistance = GetFloatInRange(set, prefix + "antMaxTreeDistance", 500.0f, 0.0f, 1.0e6f);
    leafPoints = GetFloatInRange(set, prefix + "leafPoints", 1.0f, 0.0f, 1.0e6f);
    LoadInfoCost(info, set, prefix, 500.0f);
    maxAgeSpanInYears = GetFloat2InRange(set, prefix + "maxAgeSpanInYears", vec2(2.0f, 3.0f), 0.001f, 1000.0f);
}

// The price is set here because load leaves info alone. The two placement flags belong together:
// the louse may be under water and may not be on land.
WaterLouseParameters::WaterLouseParameters() {
    info = EntityInfo(EntityType::WaterLouse, EntityAttribute::Insect);
    info.canBeMoved = true;
    info.cost = 4.0f;
    info.canBeUnderwater = true;
    info.canBeOnLand = false;
    info.requirements.addSpecies(EntityType::WaterBody, 1, 1000000);
    info.requirements.addSpecies(EntityType::Alder, 1, 20);
    info.requirements.addSpecies(EntityType::GreenAlgae, 2, 1);
}

// Its description is not read from the document: the price of a louse stays 4.
void WaterLouseParameters::load(ParameterSet& set, const std::string& prefix) {
    color = set.getColor4(prefix + "color", vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

// Mammal is asked for by attribute, not by species. The wolverine, badger, marten and hedgehog
// aren't given that attribute in their constructors, so they don't count as mammals here.
MosquitoParameters::MosquitoParameters() {
    info = EntityInfo(EntityType::Mosquito, EntityAttribute::Insect);
    info.requirements.addSpecies(EntityType::Fern, 1, 4);
    info.requirements.addAttribute(EntityAttribute::Mammal, 1, 3);
}

void MosquitoParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 5.0f);
    bitePoints = set.getFloat(prefix + "bitePoints", 5.0f);
}

// Filled field by field because it has two attributes, while the EntityInfo constructor used for
// the single-attribute kinds is given one.
HouseflyParameters::HouseflyParameters() {
    info.type = EntityType::Housefly;
    info.attributes = {EntityAttribute::Insect, EntityAttribute::Decomposer};
    info.requirements.addAttribute(EntityAttribute::Fertilizer, 1, 2);
}

void HouseflyParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 5.0f);
}

// Four separate plant requirements: plenty of daisies doesn't make up for a missing willow.
BumblebeeParameters::BumblebeeParameters() {
    info = EntityInfo(EntityType::Bumblebee, EntityAttribute::Insect);
    info.requirements.addSpecies(EntityType::Willow, 1, 4);
    info.requirements.addSpecies(EntityType::Daisy, 1, 2);
    info.requirements.addSpecies(EntityType::Bellflower, 1, 2);
    info.requirements.addSpecies(EntityType::CowParsley, 1, 2);
}

void BumblebeeParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 100.0f);
    // Paid as a whole number after the flower's multiplier: kept where that cannot overflow.
    nectarPoints = GetFloatInRange(set, prefix + "nectarPoints", 4.0f, 0.0f, 1.0e6f);
}

// Sits at the end of a short chain: it needs houseflies, which need a Fertilizer carrier, and
// mosquitoes, which need a Mammal.
SpiderParameters::SpiderParameters() {
    info.type = EntityType::Spider;
    info.attributes = {EntityAttribute::Insect, EntityAttribute::Predator};
    info.requirements.addSpecies(EntityType::Mosquito, 2, 1);
    info.requirements.addSpecies(EntityType::Housefly, 1, 1);
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 2);
    info.autoActivities = {{Activity::Hunt, 200, 4}};
}

void SpiderParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 50.0f);
    // Added to the prey's price, so with the fallback prices a mosquito or housefly brings 5 + 20
    // = 25 points. Raising an insect's price therefore also raises what its hunters earn.
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 20.0f, 0.0f, 1.0e6f);
}

// The spider's prey requirements without the tree. Predator is paired with the Hunt activity, as
// it is for the hunting mammals.
DragonflyParameters::DragonflyParameters() {
    info.type = EntityType::Dragonfly;
    info.attributes = {EntityAttribute::Insect, EntityAttribute::Predator};
    info.requirements.addSpecies(EntityType::Mosquito, 2, 1);
    info.requirements.addSpecies(EntityType::Housefly, 1, 1);
    info.autoActivities = {{Activity::Hunt, 100, 4}};
}

void DragonflyParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 100.0f);
    // Paid on top of the prey's price as for the spider: 5 + 50 = 55 for a mosquito at its
    // fallback price.
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 50.0f, 0.0f, 1.0e6f);
}

// The grass and the fallen trunk it needs are also its two kinds of meal, each paid with
// eatPoints.
SnailParameters::SnailParameters() {
    info = EntityInfo(EntityType::Snail, EntityAttribute::Decomposer);
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::TallGrass, 10, 1);
    info.requirements.addSpecies(EntityType::FallenTrunk, 1, 3);
    info.requirements.addAttribute(EntityAttribute::Mushroom, 1, 2);
}

void SnailParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 100.0f);
    blockPoints = set.getFloat(prefix + "blockPoints", 30.0f);
    eatPoints = set.getFloat(prefix + "eatPoints", 10.0f);
}

// No attribute is named here, not even Insect, so nothing in this constructor makes the beetle
// match a requirement made by attribute. onTree adds to the Tree requirement that the place itself
// must be on a tree.
BarkBeetleParameters::BarkBeetleParameters() {
    info.type = EntityType::BarkBeetle;
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 1);
    info.requirements.onTree = true;
}

void BarkBeetleParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 5.0f);
    offsetSpread = set.getFloat(prefix + "offsetSpread", 500.0f);
    color = set.getGradient(prefix + "color");
    sizeSpan = set.getFloat2(prefix + "sizeSpan", vec2(5.0f, 8.0f));
    // At these speeds a distance equal to the fallback offsetSpread of 500 takes about 3.3 to 5
    // seconds.
    speedSpan = set.getFloat2(prefix + "speedSpan", vec2(100.0f, 150.0f));
}

// The requirements match the single beetle's, but the type is its own, so the two kinds have
// separate prices and tunables.
BarkBeetleSwarmParameters::BarkBeetleSwarmParameters() {
    info.type = EntityType::BarkBeetleSwarm;
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 1);
    info.requirements.onTree = true;
}

void BarkBeetleSwarmParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 1000.0f);
    beetleCount = set.getFloat(prefix + "beetleCount", 400.0f);
    // An upper limit on the tree's health when the swarm starts: at 0.7 a tree at 0.6 qualifies
    // and one at 0.8 doesn't.
    treeMaxHealth = set.getFloat(prefix + "treeMaxHealth", 0.7f);
}

} // namespace Process
