/*
 * Sets up the descriptions and growth values of small plants in two stages. A constructor fills in
 * the part of a plant's info that is fixed in code, such as its type, spacing and soil; load then
 * reads the tunable values from a ParameterSet under a key prefix, with a default beside each
 * number it asks for. Cow parsley and the fern are built whole by functions that return a finished
 * EntityInfo, price included.
 */
#include "parameters/SmallPlantParameters.h"

#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"

namespace Process {
namespace {

// Berry bushes grow their stems segment by segment, so a segment must have a length.
constexpr float kDefaultLengthPerSegment = 20.0f;

} // namespace

TallGrassParameters::TallGrassParameters() {
    info.type = EntityType::TallGrass;
    info.countPerPlacement = 10;
    // Far closer than the 25 to 40 set for the other plants here, so the ten of one placement can
    // stand near each other.
    info.minSpacing = 3.0f;
    info.attributes = {EntityAttribute::GroundCover};
    info.requirements.soilTypes = NormalOrRicherSoil();
    info.canBePlantedOver = true;
    info.canBeRemovedOnGround = true;
}

// The prefix is joined straight to each name, so it must bring its own closing dot: "x." and
// "lengthSpan" give "x.lengthSpan".
void TallGrassParameters::load(ParameterSet& set, const std::string& prefix) {
    lengthSpan = set.getFloat2(prefix + "lengthSpan", vec2(60.0f, 90.0f));
    // The constructor sets no price, so it comes from here, with 10 as the default.
    LoadInfoCost(info, set, prefix, 10.0f);
    spawnCount = set.getFloat(prefix + "spawnCount", 10.0f);
    spawnWidth = set.getFloat(prefix + "spawnWidth", 30.0f);
    spawnUniformity = set.getFloat(prefix + "spawnUniformity", 0.5f);
    sizePerSecondSpan = set.getFloat2(prefix + "sizePerSecondSpan", vec2(15.0f, 30.0f));
    deadColor = set.getGradient(prefix + "deadColor");
}

PoppyParameters::PoppyParameters() {
    info.type = EntityType::Poppy;
    info.minSpacing = 26.0f;
    info.attributes = {EntityAttribute::Flower};
    info.requirements.soilTypes = AllSoilLevels();
    info.canBeRemovedOnGround = true;
}

// The poppy's stem colours are read later, after the soil (see GameParameters::load).
void PoppyParameters::load(ParameterSet& set, const std::string& prefix) {
    lengthSpan = set.getFloat2(prefix + "lengthSpan", vec2(90.0f, 120.0f));
    LoadInfoCost(info, set, prefix, 50.0f);
    color = set.getGradient(prefix + "color");
    sizePerSecondSpan = set.getFloat2(prefix + "sizePerSecondSpan", vec2(15.0f, 30.0f));
    deadColor = set.getGradient(prefix + "deadColor");
    noiseFactor = set.getFloat(prefix + "noiseFactor", 4.0f);
    butterflyChance = set.getFloat(prefix + "butterflyChance", 0.5f);
}

// The price has to be right at construction: unlike the grass and the poppy, the bushes do not
// call LoadInfoCost in load.
BerryBushParameters::BerryBushParameters(EntityType type, float cost, EntityType requiredTree) {
    info.type = type;
    info.cost = cost;
    info.minSpacing = 25.0f;
    info.attributes = {EntityAttribute::BerryBush};
    info.requirements.soilTypes = AllSoilLevels();
    info.requirements.addSpecies(requiredTree, 1, 1000000);
    info.canBeRemovedOnGround = true;
}

void BerryBushParameters::load(ParameterSet& set, const std::string& prefix) {
    lengthSpan = set.getFloat2(prefix + "lengthSpan", vec2(90.0f, 120.0f));
    lengthPerSecondSpan = set.getFloat2(prefix + "lengthPerSecondSpan", vec2(15.0f, 30.0f));
    // At the default of 20, a stem of 90 is four and a half segments long. A length of 0 would add
    // segments without making the stem any longer.
    lengthPerSegment = GetPositiveFloat(set, prefix + "lengthPerSegment", kDefaultLengthPerSegment);
    segmentAngleSpan = set.getFloat2(prefix + "segmentAngleSpan", vec2(10.0f, 30.0f));
    leafAngleSpan = set.getFloat2(prefix + "leafAngleSpan", vec2(40.0f, 60.0f));
    leafStemAngleSpan = set.getFloat2(prefix + "leafStemAngleSpan", vec2(40.0f, 60.0f));
    berryAngleSpan = set.getFloat2(prefix + "berryAngleSpan", vec2(40.0f, 60.0f));
    leafSizeSpan = set.getFloat2(prefix + "leafSizeSpan", vec2(10.0f, 15.0f));
    berrySizeSpan = set.getFloat2(prefix + "berrySizeSpan", vec2(7.0f, 10.0f));
    leafSizePerSecond = set.getFloat(prefix + "leafSizePerSecond", 2.0f);
    berrySizePerSecond = set.getFloat(prefix + "berrySizePerSecond", 2.0f);
    stemWidthToLength = set.getFloat(prefix + "stemWidthToLength", 0.1f);
    leafStemLengthSpan = set.getFloat2(prefix + "leafStemLengthSpan", vec2(0.0f, 12.0f));
    berryColor = set.getColor4(prefix + "berryColor", vec4(0.3f, 0.0f, 1.0f, 1.0f));
    spreadDistanceSpan = set.getFloat2(prefix + "spreadDistanceSpan", vec2(15.0f, 30.0f));
    minPlantDistance = set.getFloat(prefix + "minPlantDistance", 7.0f);
    // The closing dot belongs to the prefix, since the nested load adds its own names to it.
    stemColors.load(set, prefix + "stemColors.");
}

EntityInfo MakeCowParsleyInfo() {
    EntityInfo info(EntityType::CowParsley, EntityAttribute::Flower);
    info.cost = 100.0f;
    info.minSpacing = 35.0f;
    info.requirements.soilTypes = NormalOrRicherSoil();
    // The opposite of the fern's underTree: this plant wants open ground.
    info.requirements.notUnderTree = true;
    info.canBeRemovedOnGround = true;
    return info;
}

EntityInfo MakeFernInfo() {
    EntityInfo info(EntityType::Fern, EntityAttribute::None);
    info.cost = 50.0f;
    info.minSpacing = 40.0f;
    info.requirements.soilTypes = NormalOrRicherSoil();
    // Water is asked for on top of the soil and the tree cover, not in place of them.
    info.requirements.addSpecies(EntityType::WaterBody, 1, 1);
    info.requirements.underTree = true;
    info.canBeRemovedOnGround = true;
    return info;
}

} // namespace Process
