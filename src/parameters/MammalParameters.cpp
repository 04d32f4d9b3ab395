/*
 * Sets up the mammals' built-in descriptions and reads their tunables from a parameter document.
 * As with the smaller animals, a constructor fixes kind, attributes, requirements and any
 * automatic activities, and load fills in the price and numbers afterwards. Attributes go with
 * other settings: Fertilizer with Poop, Predator with Hunt and extraHuntingPoints, EggEater with
 * eggPointsMultiplier, so adding one usually means adding its partner. Numbers are stored as read,
 * except for the wolf's pack sizes, which are checked and clamped. The wolf is also the one kind
 * here with a table, whose rows are tuned one by one.
 */
#include "parameters/MammalParameters.h"

#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Process {

// A deer serves other kinds in two ways: lynx and wolf ask for it by species, while the mosquito
// and the housefly can find it through Mammal and Fertilizer. Removing either attribute would
// affect those insects without any change in their own blocks.
DeerParameters::DeerParameters() {
    info.type = EntityType::Deer;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Fertilizer};
    info.canBeMoved = true;
    // The three requirements are by attribute, so no particular tree, bush or flower is needed.
    // The moose, by contrast, names its berry bush and grass.
    info.requirements.addAttribute(EntityAttribute::Deciduous, 1, 1);
    info.requirements.addAttribute(EntityAttribute::BerryBush, 6, 1);
    info.requirements.addAttribute(EntityAttribute::Flower, 4, 1);
    info.autoActivities = {{Activity::Poop, 10, 8}};
}

void DeerParameters::load(ParameterSet& set, const std::string& prefix) {
    chewingPoints = set.getFloat(prefix + "chewingPoints", 10.0f);
    // The constructor sets no price, so a deer has its proper one only after load; 500 applies
    // when the document gives none.
    LoadInfoCost(info, set, prefix, 500.0f);
}

// Being a Rodent matters to the hunters: fox, lynx, wolf and wolverine ask for that attribute, and
// squirrel, vole and beaver carry it here. The marten instead asks for squirrels by name.
SquirrelParameters::SquirrelParameters() {
    info.type = EntityType::Squirrel;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Rodent};
    info.canBeMoved = true;
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 1);
}

void SquirrelParameters::load(ParameterSet& set, const std::string& prefix) {
    size = set.getFloat(prefix + "size", 75.0f);
    speedSpan = set.getFloat2(prefix + "speedSpan", vec2(86.0f, 94.0f));
    // A span around 1, so the fallback lets the scale stray 10% either way.
    scaleSpan = set.getFloat2(prefix + "scaleSpan", vec2(0.9f, 1.1f));
    scaleSpeed = set.getFloat(prefix + "scaleSpeed", 1.0f);
    rotationSpan = set.getFloat2(prefix + "rotationSpan", vec2(-10.0f, 10.0f));
    rotationSpeed = set.getFloat(prefix + "rotationSpeed", 1.0f);
    seedPointsFactor = set.getFloat(prefix + "seedPointsFactor", 2.0f);
    LoadInfoCost(info, set, prefix, 500.0f);
    climbTreeChance = set.getFloat(prefix + "climbTreeChance", 1.0f);
    // Negative is upwards, since world y grows downwards, and gravity is positive to pull back
    // down. Under constant acceleration the rise is velocity squared over twice the gravity: 100 ×
    // 100 / (2 × 50) = 100 units, with 2 × 100 / 50 = 4 seconds until back at the starting height.
    jumpStartVelocityY = set.getFloat(prefix + "jumpStartVelocityY", -100.0f);
    gravity = set.getFloat(prefix + "gravity", 50.0f);
}

// Mixes requirements from three groups of animals and plants: ant hills and bee hives, a moose,
// berry bushes and fish. Since the ant hill asks for butterflies and those for flowers, a bear
// depends on flowers without naming them.
BearParameters::BearParameters() {
    info.type = EntityType::Bear;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Fertilizer};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::AntHill, 2, 1);
    info.requirements.addSpecies(EntityType::Moose, 1, 1);
    info.requirements.addSpecies(EntityType::BeeHive, 2, 1);
    info.requirements.addSpecies(EntityType::BlueberryBush, 16, 1);
    info.requirements.addAttribute(EntityAttribute::Fish, 10, 1);
    // The one kind here with two automatic activities. BackRub has its own reward, backRubPoints,
    // which load reads.
    info.autoActivities = {{Activity::Poop, 100, 8}, {Activity::BackRub, 500, 4}};
}

void BearParameters::load(ParameterSet& set, const std::string& prefix) {
    backRubPoints = set.getFloat(prefix + "backRubPoints", 100.0f);
    LoadInfoCost(info, set, prefix, 500.0f);
}

// Needs plants only, no other animal, which lets it come early in the chains: bear, wolf and
// wolverine all ask for a moose.
MooseParameters::MooseParameters() {
    info.type = EntityType::Moose;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Fertilizer};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::BlueberryBush, 12, 1);
    info.requirements.addSpecies(EntityType::TallGrass, 120, 1);
    // Deciduous and Conifer are counted separately, so two of each are asked for, not two trees of
    // whichever sort.
    info.requirements.addAttribute(EntityAttribute::Deciduous, 2, 1);
    info.requirements.addAttribute(EntityAttribute::Conifer, 2, 1);
    info.autoActivities = {{Activity::Poop, 200, 8}};
}

void MooseParameters::load(ParameterSet& set, const std::string& prefix) {
    chewingPoints = set.getFloat(prefix + "chewingPoints", 30.0f);
    chance = set.getFloat(prefix + "chance", 0.5f);
    // The description's price is read in the middle or at the end of these functions depending on
    // the kind. No line here uses a value read by another, so the stored results don't depend on
    // that position.
    LoadInfoCost(info, set, prefix, 500.0f);
}

// Fox and lynx require hares by species; the hare itself requires only plants.
HareParameters::HareParameters() {
    info.type = EntityType::Hare;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Fertilizer};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::TallGrass, 40, 1);
    info.requirements.addAttribute(EntityAttribute::Deciduous, 1, 1);
    info.requirements.addAttribute(EntityAttribute::Flower, 1, 1);
    info.autoActivities = {{Activity::Poop, 100, 4}};
}

void HareParameters::load(ParameterSet& set, const std::string& prefix) {
    leafsPerHare = set.getFloat(prefix + "leafsPerHare", 15.0f);
    maxHareCount = set.getFloat(prefix + "maxHareCount", 4.0f);
    idleTimeSpan = set.getFloat2(prefix + "idleTimeSpan", vec2(2.0f, 3.0f));
    eatTimeSpan = set.getFloat2(prefix + "eatTimeSpan", vec2(2.0f, 3.0f));
    chewingPoints = set.getFloat(prefix + "chewingPoints", 10.0f);
    eatChance = set.getFloat(prefix + "eatChance", 0.5f);
    LoadInfoCost(info, set, prefix, 500.0f);
    // Same sign rule as the squirrel's jump, and the same height: 400 × 400 / (2 × 800) = 100
    // units. The higher speed and gravity make it much shorter, 2 × 400 / 800 = 1 second. Changing
    // only one of the two values alters both height and duration.
    jumpStartVelocityY = set.getFloat(prefix + "jumpStartVelocityY", -400.0f);
    gravity = set.getFloat(prefix + "gravity", 800.0f);
}

// Carries Rodent and so counts for the hunters that ask for that attribute, but has no Fertilizer
// and no Poop. Its activity is Dig, shared with the wild boar.
VoleParameters::VoleParameters() {
    info.type = EntityType::Vole;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Rodent};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::TallGrass, 20, 1);
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 2);
    info.requirements.addAttribute(EntityAttribute::Flower, 2, 1);
    info.autoActivities = {{Activity::Dig, 300, 4}};
}

void VoleParameters::load(ParameterSet& set, const std::string& prefix) {
    sizeRange = set.getFloat2(prefix + "sizeRange", vec2(0.09f, 0.11f));
    speedRange = set.getFloat2(prefix + "speedRange", vec2(9.0f, 11.0f));
    rotationSpeedFactor = set.getFloat(prefix + "rotationSpeedFactor", 0.2f);
    rotationAmount = set.getFloat(prefix + "rotationAmount", 0.05f);
    scaleRotationOffset = set.getFloat(prefix + "scaleRotationOffset", 0.2f);
    scaleAmount = set.getFloat(prefix + "scaleAmount", 0.05f);
    chewingPoints = set.getFloat(prefix + "chewingPoints", 5.0f);
    LoadInfoCost(info, set, prefix, 200.0f);
    rootChewingPoints = set.getFloat(prefix + "rootChewingPoints", 100.0f);
    maxVoleCount = set.getFloat(prefix + "maxVoleCount", 4.0f);
    leafsPerVole = set.getFloat(prefix + "leafsPerVole", 6.0f);
    // The dirt settings sit one level down: the key is the prefix, then "dirt.", then the field's
    // name. Renaming the nested part would make existing documents fall back to the values given
    // here.
    dirt.birthRate = set.getFloat(prefix + "dirt.birthRate", 20.0f);
    dirt.sizeSpan = set.getFloat2(prefix + "dirt.sizeSpan", vec2(0.04f, 0.07f));
    dirt.angleSpan = set.getFloat2(prefix + "dirt.angleSpan", vec2(-45.0f, 45.0f));
    dirt.speedSpan = set.getFloat2(prefix + "dirt.speedSpan", vec2(-45.0f, 45.0f));
    dirt.gravity = set.getFloat(prefix + "dirt.gravity", 20.0f);
    // A document without the gradient keeps the white one.
    if (std::vector<ColorStop> color = set.getGradient(prefix + "dirt.color"); !color.empty())
        dirt.color = std::move(color);
    dirt.ageSpan = set.getFloat2(prefix + "dirt.ageSpan", vec2(1.0f, 1.3f));
}

// Needs hares and rodents, and is itself required by the lynx, so a forest has to support the fox
// before it can support a lynx.
FoxParameters::FoxParameters() {
    info.type = EntityType::Fox;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Predator};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Hare, 1, 1);
    info.requirements.addAttribute(EntityAttribute::Rodent, 4, 1);
    info.autoActivities = {{Activity::Hunt, 200, 4}};
}

void FoxParameters::load(ParameterSet& set, const std::string& prefix) {
    sizeRange = set.getFloat2(prefix + "sizeRange", vec2(0.3f, 0.35f));
    speedRange = set.getFloat2(prefix + "speedRange", vec2(130.0f, 160.0f));
    chewingPoints = set.getFloat(prefix + "chewingPoints", 100.0f);
    LoadInfoCost(info, set, prefix, 1000.0f);
    // The fallbacks for this bonus differ by hunter: marten 20, fox 50, lynx 100, wolf 150,
    // wolverine 200. Each struct reads its own key, so changing one leaves the others alone.
    extraHuntingPoints = set.getFloat(prefix + "extraHuntingPoints", 50.0f);
}

// The longest list of required animals in this file. The fox entry brings its own needs along, so
// hares and rodents are wanted both directly and through the fox.
LynxParameters::LynxParameters() {
    info.type = EntityType::Lynx;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Predator};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Deer, 1, 1);
    info.requirements.addSpecies(EntityType::Hare, 2, 1);
    info.requirements.addSpecies(EntityType::Fox, 1, 1);
    info.requirements.addSpecies(EntityType::Chaffinch, 2, 1);
    info.requirements.addAttribute(EntityAttribute::Rodent, 2, 1);
    info.autoActivities = {{Activity::Hunt, 500, 4}};
}

void LynxParameters::load(ParameterSet& set, const std::string& prefix) {
    sizeRange = set.getFloat2(prefix + "sizeRange", vec2(0.3f, 0.35f));
    speedRange = set.getFloat2(prefix + "speedRange", vec2(130.0f, 160.0f));
    chewingPoints = set.getFloat(prefix + "chewingPoints", 100.0f);
    LoadInfoCost(info, set, prefix, 1000.0f);
    extraHuntingPoints = set.getFloat(prefix + "extraHuntingPoints", 100.0f);
}

// Mixes three sorts of requirement: species, an attribute and a statistic. The rodent entry can be
// met by squirrels, voles or beavers, whereas deer and moose have to be those very kinds.
WolfParameters::WolfParameters() {
    info.type = EntityType::Wolf;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Predator};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Deer, 1, 2);
    info.requirements.addSpecies(EntityType::Moose, 1, 3);
    info.requirements.addAttribute(EntityAttribute::Rodent, 2, 1);
    // Measures the forest itself and not its inhabitants, so no amount of prey makes up for a
    // forest that is too narrow.
    info.requirements.addStatistic(StatisticType::ForestWidth, 8, 3);
    info.autoActivities = {{Activity::Hunt, 600, 4}};
}

// Pairs each prey with the smallest pack that may take it: three wolves for a moose, two for lynx,
// reindeer, wild boar and wolverine, one for the rest. Kinds such as bear and badger have no row,
// and load can't add one, so new prey has to be entered here.
std::vector<WolfPreyRow> WolfParameters::DefaultWolfPreyTable() {
    using T = EntityType;
    return {{T::Moose, 3},  {T::Lynx, 2},     {T::Fox, 1},      {T::Marten, 1},     {T::Vole, 1},
            {T::Squirrel, 1}, {T::Deer, 1},   {T::Reindeer, 2}, {T::Hare, 1},       {T::Beaver, 1},
            {T::WildBoar, 2}, {T::Hedgehog, 1}, {T::Salamander, 1}, {T::Wolverine, 2}};
}

// Works on the rows already in preyTable, so the table has to be filled before this runs. The
// plain numbers return to their literal fallbacks when a key is missing, while a pack size keeps
// the row's current value.
void WolfParameters::load(ParameterSet& set, const std::string& prefix) {
    sizeRange = set.getFloat2(prefix + "sizeRange", vec2(0.97f, 1.03f));
    speedRange = set.getFloat2(prefix + "speedRange", vec2(205.0f, 215.0f));
    chewingPoints = set.getFloat(prefix + "chewingPoints", 100.0f);
    LoadInfoCost(info, set, prefix, 1000.0f);
    extraHuntingPoints = set.getFloat(prefix + "extraHuntingPoints", 150.0f);
    // The pack sizes each prey needs; a row's kind stays, only its size is tunable, and a size below
    // one would let no wolf count, so it is kept at one at least.
    for (WolfPreyRow& row : preyTable) {
        // The key ends in the kind's name as EntityTypeToString spells it, so changing that
        // spelling also changes which key a document must use.
        const std::string key = prefix + "minPackSize." + EntityTypeToString(row.type);
        // The row's own size is the fallback, so a document can tune one prey and leave the
        // others. Loading a second document therefore starts from the sizes the first one left.
        const float size = set.getFloat(key, static_cast<float>(row.minPackSize));
        // The finite check has to come first: clamp would pass a NaN through, and converting that
        // to an integer is undefined. The cast drops the fraction after clamping, so 2.9 gives 2,
        // 0.4 gives 1 and 250 gives 100. A value that isn't finite leaves the row as it was.
        if (std::isfinite(size)) row.minPackSize = static_cast<int32_t>(std::clamp(size, 1.0f, 100.0f));
    }
}

// Mustelid takes the place of Mammal here, so a requirement for mammals, such as the mosquito's,
// isn't met by a wolverine through these attributes. It requires a wolf although it also stands in
// the wolf's prey table, where a pack of two is needed.
WolverineParameters::WolverineParameters() {
    info.type = EntityType::Wolverine;
    info.attributes = {EntityAttribute::Mustelid, EntityAttribute::Predator};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Moose, 1, 3);
    info.requirements.addSpecies(EntityType::Reindeer, 1, 1);
    info.requirements.addSpecies(EntityType::Wolf, 1, 1);
    info.requirements.addAttribute(EntityAttribute::Rodent, 4, 1);
    info.autoActivities = {{Activity::Hunt, 600, 4}};
}

void WolverineParameters::load(ParameterSet& set, const std::string& prefix) {
    sizeRange = set.getFloat2(prefix + "sizeRange", vec2(0.5f, 0.53f));
    speedRange = set.getFloat2(prefix + "speedRange", vec2(165.0f, 185.0f));
    chewingPoints = set.getFloat(prefix + "chewingPoints", 100.0f);
    LoadInfoCost(info, set, prefix, 1000.0f);
    extraHuntingPoints = set.getFloat(prefix + "extraHuntingPoints", 200.0f);
}

// Both a Rodent and a Mammal, so it can meet the rodent requirement of the larger hunters. Its
// activity is TreeCut, and trees are also among its requirements.
BeaverParameters::BeaverParameters() {
    info.type = EntityType::Beaver;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Rodent};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::WaterBody, 1, 1000000);
    info.requirements.addSpecies(EntityType::WaterLily, 2, 1);
    info.requirements.addAttribute(EntityAttribute::Tree, 2, 1);
    info.autoActivities = {{Activity::TreeCut, 500, 4}};
}

void BeaverParameters::load(ParameterSet& set, const std::string& prefix) {
    sizeRange = set.getFloat2(prefix + "sizeRange", vec2(0.3f, 0.35f));
    speedRange = set.getFloat2(prefix + "speedRange", vec2(130.0f, 160.0f));
    chewingPoints = set.getFloat(prefix + "chewingPoints", 100.0f);
    LoadInfoCost(info, set, prefix, 1000.0f);
    extraTreePoints = set.getFloat(prefix + "extraTreePoints", 200.0f);
    // Stored even when the document has no such gradient, unlike the vole's dirt colour, which is
    // replaced only by one that isn't empty.
    lodgeColor = set.getGradient(prefix + "lodgeColor");
}

// An egg eater without Predator, and so without Hunt or extraHuntingPoints. It needs a hedgehog,
// which in turn needs a frog, a snail and a fallen trunk.
BadgerParameters::BadgerParameters() {
    info.type = EntityType::Badger;
    info.attributes = {EntityAttribute::Mustelid, EntityAttribute::EggEater};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Earthworm, 10, 1);
    info.requirements.addSpecies(EntityType::Hedgehog, 1, 1);
    info.requirements.addSpecies(EntityType::Snake, 1, 1);
}

void BadgerParameters::load(ParameterSet& set, const std::string& prefix) {
    sizeRange = set.getFloat2(prefix + "sizeRange", vec2(0.3f, 0.35f));
    speedRange = set.getFloat2(prefix + "speedRange", vec2(130.0f, 160.0f));
    chewingPoints = set.getFloat(prefix + "chewingPoints", 100.0f);
    // A factor, not an amount: the fallbacks are 4 here, 3 for the hedgehog and 1 for the marten,
    // and 1 leaves the points for an egg unchanged.
    eggPointsMultiplier = set.getFloat(prefix + "eggPointsMultiplier", 4.0f);
    LoadInfoCost(info, set, prefix, 500.0f);
}

// The whole description is replaced first, then the flag and requirements are added; in another
// order they would be overwritten. EggEater is the only attribute given, so neither Mammal nor
// Mustelid requirements are met through this line.
HedgehogParameters::HedgehogParameters() {
    info = EntityInfo(EntityType::Hedgehog, EntityAttribute::EggEater);
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Frog, 1, 1);
    info.requirements.addSpecies(EntityType::Snail, 1, 1);
    info.requirements.addSpecies(EntityType::FallenTrunk, 1, 2);
}

void HedgehogParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 500.0f);
    blockPoints = set.getFloat(prefix + "blockPoints", 100.0f);
    eggPointsMultiplier = set.getFloat(prefix + "eggPointsMultiplier", 3.0f);
}

// The only kind here with both Predator and EggEater, which is why load reads the hunting bonus
// and the egg multiplier. Its required squirrels and chaffinches are named as species, so a vole
// doesn't stand in for a squirrel.
MartenParameters::MartenParameters() {
    info.type = EntityType::Marten;
    info.attributes = {EntityAttribute::Predator, EntityAttribute::EggEater, EntityAttribute::Mustelid};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Squirrel, 2, 1);
    info.requirements.addSpecies(EntityType::Chaffinch, 2, 1);
    info.autoActivities = {{Activity::Hunt, 100, 4}};
}

void MartenParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 150.0f);
    eggPointsMultiplier = set.getFloat(prefix + "eggPointsMultiplier", 1.0f);
    extraHuntingPoints = set.getFloat(prefix + "extraHuntingPoints", 20.0f);
}

// As for the hedgehog, the fresh EntityInfo must come before everything else. The boar asks for
// two plants by name and gets its activity, Dig, without being a Rodent like the vole.
WildBoarParameters::WildBoarParameters() {
    info = EntityInfo(EntityType::WildBoar, EntityAttribute::Mammal);
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::CowParsley, 2, 1);
    info.requirements.addSpecies(EntityType::FlyAgaric, 2, 1);
    info.autoActivities = {{Activity::Dig, 500, 4}};
}

void WildBoarParameters::load(ParameterSet& set, const std::string& prefix) {
    sizeRange = set.getFloat2(prefix + "sizeRange", vec2(0.3f, 0.35f));
    speedRange = set.getFloat2(prefix + "speedRange", vec2(130.0f, 160.0f));
    chewingPoints = set.getFloat(prefix + "chewingPoints", 100.0f);
    LoadInfoCost(info, set, prefix, 1000.0f);
    // Read by the boar alone; the beaver's comparable bonus is extraTreePoints, under a different
    // key with a fallback of 200.
    extraPlantPoints = set.getFloat(prefix + "extraPlantPoints", 100.0f);
}

// Carries Fertilizer with Poop like deer, moose and hare. The wolverine asks for a reindeer, so
// this kind's demands pass on to that hunter.
ReindeerParameters::ReindeerParameters() {
    info.type = EntityType::Reindeer;
    info.attributes = {EntityAttribute::Mammal, EntityAttribute::Fertilizer};
    info.canBeMoved = true;
    info.requirements.addSpecies(EntityType::Lichen, 4, 1);
    info.requirements.addSpecies(EntityType::Heather, 20, 1);
    info.requirements.addAttribute(EntityAttribute::Deciduous, 1, 1);
    // Like the wolf's forest width this is a statistic, not a count of living things: plants alone
    // don't satisfy it, the altitude has to fit as well.
    info.requirements.addStatistic(StatisticType::Altitude, 20, 1000000);
    info.autoActivities = {{Activity::Poop, 500, 8}};
}

void ReindeerParameters::load(ParameterSet& set, const std::string& prefix) {
    chewingPoints = set.getFloat(prefix + "chewingPoints", 10.0f);
    LoadInfoCost(info, set, prefix, 500.0f);
}

} // namespace Process
