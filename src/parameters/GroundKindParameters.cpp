#include "parameters/GroundKindParameters.h"

#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"

#include <limits>

namespace Process {

StoneParameters::StoneParameters() {
    info.type = EntityType::Stone;
    info.cost = 500.0f;
    info.fixedCost = true;
    info.canBeUnderwater = true;
    info.canBeOnLand = true;
    info.canBePlacedOnRock = true;
    info.minSpacing = 60.0f;
    info.requirements.soilTypes = AllSoilLevels();
    info.requirements.minWaterDepth = 0.0f;
    info.requirements.maxWaterDepth = std::numeric_limits<float>::max();
}

// The stone's description is not read from the document, only its shape and colour.
void StoneParameters::load(ParameterSet& set, const std::string& prefix) {
    radiusRange = set.getFloat2(prefix + "radiusRange", radiusRange);
    scaleRange = set.getFloat2(prefix + "scaleRange", scaleRange);
    color = set.getGradient(prefix + "color");
}

GroundwaterParameters::GroundwaterParameters() {
    info.type = EntityType::Groundwater;
}

// The pocket's description is not read from the document, only its shape and colour.
void GroundwaterParameters::load(ParameterSet& set, const std::string& prefix) {
    radiusRange = set.getFloat2(prefix + "radiusRange", radiusRange);
    scaleRange = set.getFloat2(prefix + "scaleRange", scaleRange);
    color = set.getGradient(prefix + "color");
}

void PooBallParameters::load(ParameterSet& set, const std::string& prefix) {
    gravity = set.getFloat(prefix + "gravity", 500.0f);
    maxAge = set.getFloat(prefix + "maxAge", 30.0f);
    dampingAmount = set.getFloat(prefix + "dampingAmount", 0.05f);
}

WaterBodyParameters::WaterBodyParameters() {
    info = EntityInfo(EntityType::WaterBody, EntityAttribute::Underwater);
    info.cost = 100.0f; // per 100,000 units of water volume
    info.fixedCost = true;
    info.costIsPerM3 = true;
    info.plantsAsSeed = false;
}

FireParameters::FireParameters() {
    info.type = EntityType::Fire;
}

// Starting a fire always costs the same, whatever the document says.
void FireParameters::load(ParameterSet&, const std::string&) {
    info.cost = 5000.0f;
    info.fixedCost = true;
}

LightningParameters::LightningParameters() {
    info.type = EntityType::Lightning;
}

// Its description is not read from the document.
void LightningParameters::load(ParameterSet&, const std::string&) {}

} // namespace Process
