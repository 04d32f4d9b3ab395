/*
 * Builds the fungus descriptions in code, then lets the document override part of them. The
 * constructors set type, habitat and, for the chanterelle and the fly agaric, price and spacing;
 * load() runs later on the finished block and reads keys made of the caller's prefix plus a field
 * name. Only the bracket fungi take their price from the document.
 */
#include "parameters/FungusParameters.h"

#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"

#include <utility>

namespace Process {

MyceliumParameters::MyceliumParameters() {
    info.type = EntityType::Mycelium;
    info.requirements.soilTypes = AllSoilLevels();
}

// Its description is not read from the document. A gradient the document lacks keeps the default.
void MyceliumParameters::load(ParameterSet& set, const std::string& prefix) {
    if (std::vector<ColorStop> stops = set.getGradient(prefix + "connectedColor"); !stops.empty())
        connectedColor = std::move(stops);
}

BracketFungiParameters::BracketFungiParameters() {
    info = EntityInfo(EntityType::BracketFungi, EntityAttribute::Mushroom);
    // These live on a tree, so no soil list is set here, unlike for the other three fungi.
    info.requirements.onTree = true;
}

void BracketFungiParameters::load(ParameterSet& set, const std::string& prefix) {
    // The constructor sets no price, so this read supplies it: the key is the prefix plus
    // "info.cost", and 200 applies where it is missing.
    LoadInfoCost(info, set, prefix, 200.0f);
    decomposePoints = set.getFloat(prefix + "decomposePoints", 0.0f);
    decomposeIntervalSpanInYears = set.getFloat2(prefix + "decomposeIntervalSpanInYears", vec2(0.7f, 1.3f));
    // Both gradients are assigned as returned, without the emptiness test of the mycelium and the
    // chanterelle, so an empty result replaces what the block held.
    color = set.getGradient(prefix + "color");
    bottomColor = set.getGradient(prefix + "bottomColor");
    stripeColor = set.getColor4(prefix + "stripeColor", vec4(0.0f));
    minDistance = set.getFloat(prefix + "minDistance", 0.0f);
    spreadDistanceRange = set.getFloat2(prefix + "spreadDistanceRange", vec2(0.0f));
    maxLengthRange = set.getFloat2(prefix + "maxLengthRange", vec2(50.0f, 80.0f));
}

ChanterelleParameters::ChanterelleParameters() {
    info = EntityInfo(EntityType::Chanterelle, EntityAttribute::Mushroom);
    info.cost = 20.0f;
    info.minSpacing = 20.0f;
    info.canBeRemovedOnGround = true;
    info.requirements.soilTypes = {SoilNutrientLevel::NutrientRich, SoilNutrientLevel::VeryNutrientRich};
    info.requirements.underTree = true;
    info.requirements.addSpecies(EntityType::Moss, 1000000, 1);
}

// Its description is not read from the document. A gradient the document lacks keeps the default.
void ChanterelleParameters::load(ParameterSet& set, const std::string& prefix) {
    if (std::vector<ColorStop> stops = set.getGradient(prefix + "color"); !stops.empty())
        color = std::move(stops);
}

FlyAgaricParameters::FlyAgaricParameters() {
    info = EntityInfo(EntityType::FlyAgaric, EntityAttribute::Mushroom);
    info.cost = 500.0f;
    info.minSpacing = 30.0f;
    info.canBeRemovedOnGround = true;
    // One level only, where the chanterelle accepts the two richest.
    info.requirements.soilTypes = {SoilNutrientLevel::VeryNutrientRich};
    info.requirements.underTree = true;
}

} // namespace Process
