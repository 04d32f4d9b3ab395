/*
 * Fills the parameter blocks of birds, fish, amphibians, the snake and eggs. Constructors set the
 * fixed part of a kind's EntityInfo: type, attributes, requirements and what it does by itself.
 * load then reads the tunable values from a ParameterSet under the block's prefix and changes
 * nothing in info but the cost, so loading again does not add requirements twice. The defaults
 * passed in load repeat the initialisers in the structs, so the two have to be changed together.
 */
#include "parameters/BirdParameters.h"

#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"

namespace Process {

ChaffinchParameters::ChaffinchParameters() {
    // This assignment replaces the whole info, so it has to come before the flag and the
    // requirements, which it would otherwise wipe out.
    info = EntityInfo(EntityType::Chaffinch, EntityAttribute::Bird);
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Butterfly, 2, 1);
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 1);
}

void ChaffinchParameters::load(ParameterSet& set, const std::string& prefix) {
    // A bird that does not fly never reaches its nest; the points are paid as whole numbers.
    speed = GetFloatInRange(set, prefix + "speed", 80.0f, 1.0f, 1.0e4f);
    // Each end is tested on its own, and one bad end brings back both defaults: (-200, 10) becomes
    // (-10, 10).
    rotationSpan = GetFloat2InRange(set, prefix + "rotationSpan", vec2(-10.0f, 10.0f), -180.0f, 180.0f);
    // Zero is allowed here and stops the swing, while the flight speed has to be at least 1.
    rotationSpeed = GetFloatInRange(set, prefix + "rotationSpeed", 1.0f, 0.0f, 1.0e3f);
    nestPoints = GetFloatInRange(set, prefix + "nestPoints", 50.0f, 0.0f, 1.0e6f);
    chickPoints = GetFloatInRange(set, prefix + "chickPoints", 50.0f, 0.0f, 1.0e6f);
    // The cost is read without a range test, unlike the values above.
    LoadInfoCost(info, set, prefix, 500.0f);
}

// First link of a chain of requirements: the stickleback asks for water lice, the perch for
// sticklebacks, the pike for perch and the catfish for pike.
SticklebackParameters::SticklebackParameters() {
    info.type = EntityType::Stickleback;
    info.attributes = {EntityAttribute::Fish, EntityAttribute::Predator};
    // The same 20 is the default in load, so a block that has not been loaded carries the usual
    // price. Perch, pike and catfish repeat their cost in the same way.
    info.cost = 20.0f;
    info.canBeMoved = true;
    info.canBeUnderwater = true;
    // Together with the flag above, this confines the fish to water.
    info.canBeOnLand = false;
    info.requirements.addSpecies(EntityType::WaterBody, 1, 1000000);
    info.requirements.addSpecies(EntityType::WaterLouse, 3, 1);
    info.autoActivities = {{Activity::Hunt, 150, 4}};
}

void SticklebackParameters::load(ParameterSet& set, const std::string& prefix) {
    // Paid as a whole number with every louse eaten: kept where the sum cannot overflow.
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 10.0f, 0.0f, 1.0e6f);
    LoadInfoCost(info, set, prefix, 20.0f);
    // The colour is taken as the set returns it, with no range test on its channels.
    color = set.getColor4(prefix + "color", vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

// Needs a plant, PondWeed, besides its prey, so sticklebacks alone do not satisfy it.
PerchParameters::PerchParameters() {
    info.type = EntityType::Perch;
    info.attributes = {EntityAttribute::Fish, EntityAttribute::Predator};
    info.cost = 100.0f;
    info.canBeMoved = true;
    info.canBeUnderwater = true;
    info.canBeOnLand = false;
    info.requirements.addSpecies(EntityType::WaterBody, 1, 1000000);
    info.requirements.addSpecies(EntityType::Stickleback, 3, 1);
    info.requirements.addSpecies(EntityType::PondWeed, 1, 1);
    info.autoActivities = {{Activity::Hunt, 100, 4}};
}

void PerchParameters::load(ParameterSet& set, const std::string& prefix) {
    // The default bonus rises along the fish chain: 10 for the stickleback, 30 for the perch, 100
    // for the pike and 150 for the catfish.
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 30.0f, 0.0f, 1.0e6f);
    LoadInfoCost(info, set, prefix, 100.0f);
}

// Takes Reed as its plant where the perch takes PondWeed.
PikeParameters::PikeParameters() {
    info.type = EntityType::Pike;
    info.attributes = {EntityAttribute::Fish, EntityAttribute::Predator};
    info.cost = 500.0f;
    info.canBeMoved = true;
    info.canBeUnderwater = true;
    info.canBeOnLand = false;
    info.requirements.addSpecies(EntityType::WaterBody, 1, 1000000);
    info.requirements.addSpecies(EntityType::Perch, 3, 1);
    info.requirements.addSpecies(EntityType::Reed, 5, 1);
    info.autoActivities = {{Activity::Hunt, 400, 4}};
}

void PikeParameters::load(ParameterSet& set, const std::string& prefix) {
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 100.0f, 0.0f, 1.0e6f);
    LoadInfoCost(info, set, prefix, 500.0f);
}

// No cost is set here, so it stays as EntityInfo makes it until load has run.
OwlParameters::OwlParameters() {
    info.type = EntityType::Owl;
    info.attributes = {EntityAttribute::Bird, EntityAttribute::Predator};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Chaffinch, 2, 1);
    // Ties the owl to the woodpecker, the kind here whose own activity is CreateHole.
    info.requirements.addSpecies(EntityType::TreeHole, 1, 1);
    info.requirements.addSpecies(EntityType::Beech, 1, 1);
    // Asked by attribute and not by species, so the requirement names no particular rodent.
    info.requirements.addAttribute(EntityAttribute::Rodent, 4, 1);
    info.autoActivities = {{Activity::Hunt, 300, 4}};
}

// The default price of 4000 is the highest among these blocks.
void OwlParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 4000.0f);
    capturePoints = GetFloatInRange(set, prefix + "capturePoints", 100.0f, 0.0f, 1.0e6f);
}

EagleParameters::EagleParameters() {
    info.type = EntityType::Eagle;
    info.attributes = {EntityAttribute::Bird, EntityAttribute::Predator};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Pike, 1, 1);
    info.requirements.addSpecies(EntityType::Deer, 1, 1);
    info.requirements.addAttribute(EntityAttribute::Rodent, 4, 1);
    // ForestWidth is the sum of the unlocked chunks on both sides: 4 west and 6 east make 10.
    info.requirements.addStatistic(StatisticType::ForestWidth, 10, 1);
    info.autoActivities = {{Activity::Hunt, 500, 4}};
}

void EagleParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 1000.0f);
    capturePoints = GetFloatInRange(set, prefix + "capturePoints", 200.0f, 0.0f, 1.0e6f);
}

// Carries EggEater beside Predator, and load has a separate reward for each: a multiplier for eggs
// and a flat bonus for prey.
SnakeParameters::SnakeParameters() {
    info.type = EntityType::Snake;
    info.attributes = {EntityAttribute::Predator, EntityAttribute::EggEater};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Vole, 1, 1);
    info.requirements.addSpecies(EntityType::Frog, 1, 1);
    info.requirements.addSpecies(EntityType::Salamander, 1, 1);
    info.requirements.addSpecies(EntityType::Stone, 1, 1);
    info.autoActivities = {{Activity::Hunt, 400, 4}};
}

void SnakeParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 100.0f);
    // Paid as whole numbers: kept where the sums cannot overflow.
    eggPointsMultiplier = GetFloatInRange(set, prefix + "eggPointsMultiplier", 2.0f, 0.0f, 1.0e4f);
    // A flat bonus, which may reach a million, while the egg multiplier stops at ten thousand
    // because it scales another value.
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 100.0f, 0.0f, 1.0e6f);
}

// canBeMoved is not set here, so the default of EntityInfo holds; the other constructors here all
// turn it on.
SwiftBirdParameters::SwiftBirdParameters() {
    info.type = EntityType::SwiftBird;
    info.attributes = {EntityAttribute::Bird, EntityAttribute::Predator};
    info.requirements.addSpecies(EntityType::Mosquito, 4, 1);
    info.requirements.addSpecies(EntityType::Housefly, 2, 1);
    info.requirements.addSpecies(EntityType::Spider, 1, 1);
    info.requirements.addSpecies(EntityType::Dragonfly, 1, 1);
    info.autoActivities = {{Activity::Hunt, 300, 4}};
}

void SwiftBirdParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 5.0f);
    // Paid as whole numbers: kept where the sums cannot overflow.
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 50.0f, 0.0f, 1.0e6f);
}

WoodpeckerParameters::WoodpeckerParameters() {
    // Replaces the whole info, so it must stay ahead of the lines that fill it in.
    info = EntityInfo(EntityType::Woodpecker, EntityAttribute::Bird);
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::BracketFungi, 3, 1);
    info.requirements.addAttribute(EntityAttribute::Insect, 10, 1);
    // updateStatistics counts burnt and over-aged trees as dead too, so a mostly burnt tree raises
    // this statistic as well.
    info.requirements.addStatistic(StatisticType::DeadTrees, 1, 1);
    info.autoActivities = {{Activity::CreateHole, 400, 4}};
}

// The cost is the only value read; treeHoleInfo is not touched.
void WoodpeckerParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 120.0f);
}

// Sets no auto activity although the frog is a Predator, as with the catfish.
FrogParameters::FrogParameters() {
    info.type = EntityType::Frog;
    info.attributes = {EntityAttribute::Amphibian, EntityAttribute::Predator};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::WaterBody, 1, 1000000);
    info.requirements.addSpecies(EntityType::Spider, 1, 1);
    info.requirements.addSpecies(EntityType::Butterfly, 2, 1);
    info.requirements.addSpecies(EntityType::Snail, 1, 1);
    info.requirements.addSpecies(EntityType::Earthworm, 3, 1);
}

void FrogParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 100.0f);
    // Zero is accepted and simply removes the bonus.
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 50.0f, 0.0f, 1.0e6f);
}

SwanParameters::SwanParameters() {
    info.type = EntityType::Swan;
    info.attributes = {EntityAttribute::Bird, EntityAttribute::Predator};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Reed, 5, 1);
    info.requirements.addSpecies(EntityType::PondWeed, 4, 1);
    info.requirements.addSpecies(EntityType::GreenAlgae, 20, 1);
    // WaterWidth is that of the widest single water inside the unlocked span, in hundreds of world
    // units. Two ponds of 600 units give 6, not 12.
    info.requirements.addStatistic(StatisticType::WaterWidth, 10, 1000000);
    info.autoActivities = {{Activity::Hunt, 500, 4}};
}

// Plant meals and caught fish are paid from separate values, so one can be tuned without the
// other.
void SwanParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 500.0f);
    // Paid as whole numbers: kept where the sums cannot overflow.
    chewingPoints = GetFloatInRange(set, prefix + "chewingPoints", 50.0f, 0.0f, 1.0e6f);
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 50.0f, 0.0f, 1.0e6f);
}

SalamanderParameters::SalamanderParameters() {
    // Has to come first for the same reason as in the chaffinch: it overwrites all of info.
    info = EntityInfo(EntityType::Salamander, EntityAttribute::Amphibian);
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::AntHill, 1, 1);
    info.requirements.addSpecies(EntityType::WaterBody, 1, 1000000);
    info.requirements.addSpecies(EntityType::Moss, 20, 1);
}

void SalamanderParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 300.0f);
    tailPoints = GetFloatInRange(set, prefix + "tailPoints", 100.0f, 0.0f, 1.0e6f);
    chewingPoints = GetFloatInRange(set, prefix + "chewingPoints", 10.0f, 0.0f, 1.0e6f);
}

CatfishParameters::CatfishParameters() {
    info.type = EntityType::Catfish;
    info.attributes = {EntityAttribute::Fish, EntityAttribute::Predator};
    info.cost = 1000.0f;
    info.canBeMoved = true;
    info.canBeUnderwater = true;
    info.canBeOnLand = false;
    info.requirements.addSpecies(EntityType::Pike, 2, 1);
    // WaterDepth is cut to whole hundreds of world units: 1499 units give 14, and 1500 give 15.
    info.requirements.addStatistic(StatisticType::WaterDepth, 15, 1000000);
}

void CatfishParameters::load(ParameterSet& set, const std::string& prefix) {
    extraHuntingPoints = GetFloatInRange(set, prefix + "extraHuntingPoints", 150.0f, 0.0f, 1.0e6f);
    LoadInfoCost(info, set, prefix, 1000.0f);
}

// With the Fertilizer attribute the grouse can count in CountDroppingKinds once a Poop is recorded
// for it, although its auto activity is LayEgg.
WoodGrouseParameters::WoodGrouseParameters() {
    info.type = EntityType::WoodGrouse;
    info.attributes = {EntityAttribute::Bird, EntityAttribute::Fertilizer};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Rowan, 1, 1);
    info.requirements.addSpecies(EntityType::Maple, 1, 1);
    info.requirements.addSpecies(EntityType::Stone, 1, 1);
    info.requirements.addAttribute(EntityAttribute::BerryBush, 6, 1);
    info.autoActivities = {{Activity::LayEgg, 300, 8}};
}

void WoodGrouseParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 400.0f);
    // What an eater gains from the egg; the reward for laying it is clickPoints, read separately.
    eggValue = GetFloatInRange(set, prefix + "eggValue", 10.0f, 0.0f, 1.0e6f);
    clickPoints = GetFloatInRange(set, prefix + "clickPoints", 2.0f, 0.0f, 1.0e6f);
}

SeagullParameters::SeagullParameters() {
    info.type = EntityType::Seagull;
    info.attributes = {EntityAttribute::Bird, EntityAttribute::Fertilizer};
    info.canBeMoved = true;
    // Asks for the Fish attribute, which stickleback, perch, pike and catfish carry.
    info.requirements.addAttribute(EntityAttribute::Fish, 6, 1);
    // Stands for 1200 world units of a single water, against 1000 for the swan.
    info.requirements.addStatistic(StatisticType::WaterWidth, 12, 1000000);
    info.autoActivities = {{Activity::Poop, 500, 8}};
}

void SeagullParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 300.0f);
    poopPoints = GetFloatInRange(set, prefix + "poopPoints", 3.0f, 0.0f, 1.0e6f);
}

void EggParameters::load(ParameterSet& set, const std::string& prefix) {
    // An egg that never falls, never goes or has no size would lie about for ever unseen.
    gravity = GetFloatInRange(set, prefix + "gravity", 500.0f, 1.0f, 1.0e5f);
    maxAge = GetFloatInRange(set, prefix + "maxAge", 30.0f, 0.1f, 1.0e6f);
    sizeRange = GetFloat2InRange(set, prefix + "sizeRange", vec2(15.0f, 20.0f), 1.0f, 1000.0f);
    // The lower bound of zero lets an egg fall without spinning, unlike gravity, which may not be
    // zero.
    rotationSpeedRange = GetFloat2InRange(set, prefix + "rotationSpeedRange", vec2(5.0f, 60.0f), 0.0f, 1.0e4f);
    color = set.getGradient(prefix + "color");
}

} // namespace Process
