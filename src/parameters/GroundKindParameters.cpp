/*
 * Sets up the blocks for stones, groundwater, droppings, water bodies, fire and lightning.
 * Constructors fix the description and starting gradients, while load reads the tunables from the
 * parameter set. The prefix is joined directly to each name, so the caller must include any
 * separator. Many reads offer the member's present value as the default, so what a block held
 * before load matters; others offer a fixed number. Fire and lightning read their gradients
 * through the shared LoadGradient helper.
 */
#include "parameters/GroundKindParameters.h"

#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"

#include <limits>
#include <utility>

namespace Process {

// Every soil level and every finite water depth from 0 up is listed, so neither soil nor depth
// narrows where a stone may go.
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
    // Assigned as it comes, even when empty. Unlike the fire's gradients, an earlier colour is not
    // kept.
    color = set.getGradient(prefix + "color");
}

// Only the type is set here; the rest of the description stays as EntityInfo initialises it.
GroundwaterParameters::GroundwaterParameters() {
    info.type = EntityType::Groundwater;
}

// The pocket's description is not read from the document, only its shape and colour.
void GroundwaterParameters::load(ParameterSet& set, const std::string& prefix) {
    radiusRange = set.getFloat2(prefix + "radiusRange", radiusRange);
    scaleRange = set.getFloat2(prefix + "scaleRange", scaleRange);
    color = set.getGradient(prefix + "color");
}

// The defaults are fixed numbers, not the current members. Gravity therefore differs by state: 0
// in a block that was never loaded, 500 after loading a set without that entry.
void PooBallParameters::load(ParameterSet& set, const std::string& prefix) {
    gravity = set.getFloat(prefix + "gravity", 500.0f);
    maxAge = set.getFloat(prefix + "maxAge", 30.0f);
    dampingAmount = set.getFloat(prefix + "dampingAmount", 0.05f);
}

WaterBodyParameters::WaterBodyParameters() {
    // This replaces the whole description, so it has to come before the single fields below, which
    // it would otherwise overwrite.
    info = EntityInfo(EntityType::WaterBody, EntityAttribute::Underwater);
    info.cost = 100.0f; // per 100,000 units of water volume
    info.fixedCost = true;
    info.costIsPerM3 = true;
    info.plantsAsSeed = false;
}

// Both gradients get a value up front because LoadGradient leaves them as they are when the
// document has none.
FireParameters::FireParameters() : startColor(WhiteGradient()), colorOverTime(WhiteGradient()) {
    info.type = EntityType::Fire;
}

namespace {

// A document without the gradient keeps the one the block has, so nothing turns invisible.
void LoadGradient(ParameterSet& set, const std::string& name, std::vector<ColorStop>& gradient) {
    // Read into a local first, so the block's gradient is touched only once the result is known to
    // have stops. An empty gradient in the document thus counts the same as a missing one.
    std::vector<ColorStop> loaded = set.getGradient(name);
    if (!loaded.empty()) gradient = std::move(loaded);
}

} // namespace

// Starting a fire always costs the same, whatever the document says.
void FireParameters::load(ParameterSet& set, const std::string& prefix) {
    // Set in load rather than in the constructor, so a block that was never loaded still has
    // EntityInfo's own cost.
    info.cost = 5000.0f;
    info.fixedCost = true;
    spreadIntervalRange = set.getFloat2(prefix + "spreadIntervalRange", spreadIntervalRange);
    birthRate = GetPositiveFloat(set, prefix + "birthRate", 60.0f);
    velocityRange = set.getFloat2(prefix + "velocityRange", velocityRange);
    angleRange = set.getFloat2(prefix + "angleRange", angleRange);
    sizeRange = set.getFloat2(prefix + "sizeRange", sizeRange);
    LoadGradient(set, prefix + "startColor", startColor);
    LoadGradient(set, prefix + "colorOverTime", colorOverTime);
    lifetimeRange = set.getFloat2(prefix + "lifetimeRange", lifetimeRange);
    bgRadius = set.getFloat(prefix + "bgRadius", bgRadius);
    particleGlowiness = set.getFloat(prefix + "particleGlowiness", particleGlowiness);
    bgGlowiness = set.getFloat(prefix + "bgGlowiness", bgGlowiness);
    bgColor = set.getColor4(prefix + "bgColor", bgColor);
    rotationSpeedSpan = set.getFloat2(prefix + "rotationSpeedSpan", rotationSpeedSpan);
    sizeSpeedRange = set.getFloat2(prefix + "sizeSpeedRange", sizeSpeedRange);
    spreadDistanceRange = set.getFloat2(prefix + "spreadDistanceRange", spreadDistanceRange);
    // Works together with spreadDistanceRange. With the starting values, probes land 90 to 200
    // away and the limit is 90; raising only this to 150 would refuse every probe landing nearer
    // than that to its own fire.
    minDistance = set.getFloat(prefix + "minDistance", minDistance);
}

LightningParameters::LightningParameters()
    : colorOverTime(WhiteGradient()), bgColorOverTime(WhiteGradient()) {
    info.type = EntityType::Lightning;
}

// Its description is not read from the document, only the bolt's look.
void LightningParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadGradient(set, prefix + "colorOverTime", colorOverTime);
    lifetime = GetPositiveFloat(set, prefix + "lifetime", 2.0f);
    glowiness = set.getFloat(prefix + "glowiness", glowiness);
    bgGlowiness = set.getFloat(prefix + "bgGlowiness", bgGlowiness);
    LoadGradient(set, prefix + "bgColorOverTime", bgColorOverTime);
    // Kept as a float and not rounded in load, as are glowSpacing and noiseOctaves, so code that
    // needs a whole number has to convert it.
    segmentCount = set.getFloat(prefix + "segmentCount", segmentCount);
    displacementRampWidth = GetPositiveFloat(set, prefix + "displacementRampWidth", 0.1f);
    glowColor = set.getColor4(prefix + "glowColor", glowColor);
    glowRadius = set.getFloat(prefix + "glowRadius", glowRadius);
    glowGlowiness = set.getFloat(prefix + "glowGlowiness", glowGlowiness);
    glowSpacing = set.getFloat(prefix + "glowSpacing", glowSpacing);
    noiseFrequency = set.getFloat(prefix + "noiseFrequency", noiseFrequency);
    noiseAmplitude = set.getFloat(prefix + "noiseAmplitude", noiseAmplitude);
    noiseLacunarity = set.getFloat(prefix + "noiseLacunarity", noiseLacunarity);
    noisePersistence = set.getFloat(prefix + "noisePersistence", noisePersistence);
    noiseOctaves = set.getFloat(prefix + "noiseOctaves", noiseOctaves);
}

} // namespace Process
