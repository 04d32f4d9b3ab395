/*
 * Gives each plant kind its built-in description and replaces parts of it, along with the kind's
 * colours, from a document. A constructor fills info, mostly through one builder for land flowers
 * and one for water plants, then overrides the fields where its kind differs. load then looks
 * values up under the prefix joined directly to a name, so any separator must already be in the
 * prefix. Gradients follow one of two rules: plain assignment, where a missing key empties the
 * list, or LoadColorsKeepingWhite, where it leaves the list as it was.
 */
#include "parameters/PlantKindParameters.h"

#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"

#include <initializer_list>
#include <utility>

namespace Process {
namespace {

using Soil = SoilNutrientLevel;

// A flower placed on land that the eraser may remove.
EntityInfo FlowerInfo(EntityType type, float cost, float minSpacing, std::vector<SoilNutrientLevel> soil) {
    // Constructors that need other attributes than Flower change info.attributes on the result.
    EntityInfo info(type, EntityAttribute::Flower);
    info.cost = cost;
    info.minSpacing = minSpacing;
    info.requirements.soilTypes = std::move(soil);
    info.canBeRemovedOnGround = true;
    return info;
}

// A plant rooted under water between two depths, given in hundreds of world units.
EntityInfo WaterPlantInfo(EntityType type, float cost, float minSpacing, float minDepth, float maxDepth) {
    // Depths are passed on unscaled: 0.3 and 18 mean 30 and 1800 world units.
    EntityInfo info(type, EntityAttribute::Underwater);
    info.cost = cost;
    info.minSpacing = minSpacing;
    info.canBeUnderwater = true;
    // Together with the line above, this confines the kind to water; a kind that also grows ashore
    // would have to set it back.
    info.canBeOnLand = false;
    info.canBePlacedOnRock = true;
    info.canBeRemovedOnGround = true;
    info.requirements.minWaterDepth = minDepth;
    info.requirements.maxWaterDepth = maxDepth;
    // A starting value only: green algae and reeds replace it with every soil level.
    info.requirements.soilTypes = NormalOrRicherSoil();
    return info;
}

// The four lists of the lily, the orchid and the bellflower, replaced by the document's (empty when
// the key is absent).
void LoadStemFlowerColors(ParameterSet& set, const std::string& prefix, std::vector<ColorStop>& color,
                          std::vector<ColorStop>& leafColor, std::vector<ColorStop>& winterColor,
                          std::vector<ColorStop>& flowerColor) {
    // These assignments are unconditional, so a missing key also discards the white gradient the
    // member was initialised with.
    color = set.getGradient(prefix + "color");
    leafColor = set.getGradient(prefix + "leafColor");
    winterColor = set.getGradient(prefix + "winterColor");
    flowerColor = set.getGradient(prefix + "flowerColor");
}

// Each named list replaced by the document's; a list whose key is missing keeps what it holds.
void LoadColorsKeepingWhite(ParameterSet& set, const std::string& prefix,
                            std::initializer_list<std::pair<const char*, std::vector<ColorStop>*>> lists) {
    // The pair is copied, but the copied pointer still leads to the caller's member, so the
    // assignment below reaches it.
    for (auto [key, list] : lists) {
        std::vector<ColorStop> read = set.getGradient(prefix + key);
        // Emptiness is the only sign of a missing key here, so a list that is present but reads as
        // empty keeps the old colours as well.
        if (!read.empty()) *list = std::move(read);
    }
}

} // namespace

CranesbillParameters::CranesbillParameters() {
    info = FlowerInfo(EntityType::Cranesbill, 200.0f, 28.0f, {Soil::NutrientRich, Soil::VeryNutrientRich});
    info.requirements.burntGround = true;
}

void CranesbillParameters::load(ParameterSet& set, const std::string& prefix) {
    // The default passed for each colour is the same opaque white the members start with.
    flowerColor = set.getColor4(prefix + "flowerColor", vec4(1.0f));
    stemColor = set.getColor4(prefix + "stemColor", vec4(1.0f));
    leafColor = set.getColor4(prefix + "leafColor", vec4(1.0f));
    // The 500 passed here is not the constructor's 200, so changing one price does not change the
    // other.
    LoadInfoCost(info, set, prefix, 500.0f);
}

GreenAlgaeParameters::GreenAlgaeParameters() {
    info = WaterPlantInfo(EntityType::GreenAlgae, 5.0f, 4.0f, 0.3f, 18.0f);
    // Appended rather than assigned, so the attributes set by the builder stay.
    info.attributes.push_back(EntityAttribute::GroundCover);
    info.countPerPlacement = 5;
    info.canBePlantedOver = true;
    // Overrides the normal or richer soil that the builder has just set, so it must come after the
    // call.
    info.requirements.soilTypes = AllSoilLevels();
}

// Both lists come from the document (empty when missing); the description is not read.
void GreenAlgaeParameters::load(ParameterSet& set, const std::string& prefix) {
    color = set.getGradient(prefix + "color");
    winterColor = set.getGradient(prefix + "winterColor");
}

MossParameters::MossParameters() {
    // Neither builder is used, so every field not named here keeps EntityInfo's own default. That
    // includes the price, which only load deals with.
    info.type = EntityType::Moss;
    info.countPerPlacement = 5;
    info.attributes = {EntityAttribute::GroundCover};
    info.canBePlacedOnRock = true;
    info.canBePlantedOver = true;
    info.minSpacing = 4.0f;
    info.canBeRemovedOnGround = true;
    info.requirements.soilTypes = AllSoilLevels();
    info.requirements.underTree = true;
}

void MossParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 1.0f);
    // The names must match the document's keys, and each pointer must be to the member of that
    // name; nothing checks the pairing.
    LoadColorsKeepingWhite(set, prefix, {{"color", &color}, {"winterColor", &winterColor}});
}

PondWeedParameters::PondWeedParameters() {
    // Rooted between 100 and 1800 world units deep.
    info = WaterPlantInfo(EntityType::PondWeed, 100.0f, 28.0f, 1.0f, 18.0f);
    // Green algae are named here and pond weed in turn by the water lily, so the three kinds form
    // a chain.
    info.requirements.addSpecies(EntityType::GreenAlgae, 1, 1);
}

// Both lists come from the document (empty when missing); the description is not read.
void PondWeedParameters::load(ParameterSet& set, const std::string& prefix) {
    color = set.getGradient(prefix + "color");
    winterColor = set.getGradient(prefix + "winterColor");
}

ReedParameters::ReedParameters() {
    // Rooted between 10 and 100 world units deep, so its range ends where that of pond weed
    // begins.
    info = WaterPlantInfo(EntityType::Reed, 30.0f, 10.0f, 0.1f, 1.0f);
    info.requirements.soilTypes = AllSoilLevels();
}

// Both lists come from the document (empty when missing); the description is not read.
void ReedParameters::load(ParameterSet& set, const std::string& prefix) {
    color = set.getGradient(prefix + "color");
    winterColor = set.getGradient(prefix + "winterColor");
}

WaterLilyParameters::WaterLilyParameters() {
    info = WaterPlantInfo(EntityType::WaterLily, 200.0f, 30.0f, 2.0f, 18.0f);
    // Assignment replaces the builder's list, which is why Underwater is named again beside
    // Flower.
    info.attributes = {EntityAttribute::Flower, EntityAttribute::Underwater};
    info.requirements.addSpecies(EntityType::PondWeed, 1, 1);
    info.requirements.notUnderTree = true;
}

// Both lists come from the document (empty when missing); the description is not read.
void WaterLilyParameters::load(ParameterSet& set, const std::string& prefix) {
    color = set.getGradient(prefix + "color");
    winterColor = set.getGradient(prefix + "winterColor");
}

LichenParameters::LichenParameters() {
    // Built without a builder: spacing, soil and attributes keep EntityInfo's defaults, and the
    // place is described by the tree requirements alone.
    info.type = EntityType::Lichen;
    info.requirements.onTree = true;
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 1);
}

void LichenParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 200.0f);
    // Both lists start out empty, unlike those of the other kinds, so a missing key leaves no
    // white gradient to fall back on.
    color = set.getGradient(prefix + "color");
    winterColor = set.getGradient(prefix + "winterColor");
    minDistance = set.getFloat(prefix + "minDistance", 0.0f);
    spreadDistanceRange = set.getFloat2(prefix + "spreadDistanceRange", vec2(0.0f, 0.0f));
    // The defaults passed for these three repeat the member initialisers in the header; keep the
    // two in step.
    maxLengthRange = set.getFloat2(prefix + "maxLengthRange", vec2(50.0f, 80.0f));
}

HeatherParameters::HeatherParameters() {
    // This price of 10 stands, since load reads colours only.
    info = FlowerInfo(EntityType::Heather, 10.0f, 4.0f, AllSoilLevels());
    info.countPerPlacement = 5;
    info.requirements.addSpecies(EntityType::Juniper, 1000000, 1);
}

// A missing colour list keeps its white ends; the description is not read from the document.
void HeatherParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadColorsKeepingWhite(set, prefix,
                           {{"color", &color}, {"leafColor", &leafColor}, {"flowerColor", &flowerColor}});
}

DandelionParameters::DandelionParameters() {
    info = FlowerInfo(EntityType::Dandelion, 10.0f, 12.0f, AllSoilLevels());
    info.requirements.notUnderTree = true;
}

// A missing colour list keeps its white ends; the price is not read.
void DandelionParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadColorsKeepingWhite(set, prefix,
                           {{"color", &color},
                            {"leafColor", &leafColor},
                            {"flowerColor", &flowerColor},
                            {"seedColor", &seedColor}});
}

LilyParameters::LilyParameters() {
    // The price of 100 and the two richest soils are fixed here; load touches nothing but the
    // gradients.
    info = FlowerInfo(EntityType::Lily, 100.0f, 25.0f, {Soil::NutrientRich, Soil::VeryNutrientRich});
    info.requirements.addSpecies(EntityType::Moss, 1000000, 1);
    info.requirements.underTree = true;
}

// Its price is not read from the document.
void LilyParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadStemFlowerColors(set, prefix, color, leafColor, winterColor, flowerColor);
}

OrchidParameters::OrchidParameters() {
    // The braces make a list of one, so only the richest soil is named.
    info = FlowerInfo(EntityType::Orchid, 400.0f, 18.0f, {Soil::VeryNutrientRich});
    info.requirements.addSpecies(EntityType::FallenTrunk, 1000000, 1);
}

void OrchidParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadStemFlowerColors(set, prefix, color, leafColor, winterColor, flowerColor);
    // Passes the same 400 the constructor sets; a change of price belongs in both places.
    LoadInfoCost(info, set, prefix, 400.0f);
}

DaisyParameters::DaisyParameters() {
    // The price is 0 until load runs, which passes 150 to LoadInfoCost.
    info = FlowerInfo(EntityType::Daisy, 0.0f, 22.0f, NormalOrRicherSoil());
    info.requirements.addSpecies(EntityType::TallGrass, 1000000, 1);
    info.requirements.notUnderTree = true;
}

void DaisyParameters::load(ParameterSet& set, const std::string& prefix) {
    // Read one by one because the key names differ from those of LoadStemFlowerColors: there is a
    // stemColor and a flowerLeafColor, and no winterColor. A missing key empties its list here
    // too.
    stemColor = set.getGradient(prefix + "stemColor");
    leafColor = set.getGradient(prefix + "leafColor");
    flowerColor = set.getGradient(prefix + "flowerColor");
    flowerLeafColor = set.getGradient(prefix + "flowerLeafColor");
    LoadInfoCost(info, set, prefix, 150.0f);
}

BellflowerParameters::BellflowerParameters() {
    info = FlowerInfo(EntityType::Bellflower, 200.0f, 22.0f, NormalOrRicherSoil());
    info.requirements.addSpecies(EntityType::TallGrass, 1000000, 1);
    info.requirements.notUnderTree = true;
}

void BellflowerParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadStemFlowerColors(set, prefix, color, leafColor, winterColor, flowerColor);
    // Passes 150, while the constructor starts from 200.
    LoadInfoCost(info, set, prefix, 150.0f);
}

SundewParameters::SundewParameters() {
    info = FlowerInfo(EntityType::Sundew, 500.0f, 10.0f, AllSoilLevels());
    // Replaces the builder's list, so Flower has to be repeated next to Predator.
    info.attributes = {EntityAttribute::Predator, EntityAttribute::Flower};
    // Adds four separate requirements with equal numbers, one for each species; moss is among them
    // although the loop variable says prey.
    for (EntityType prey :
         {EntityType::Moss, EntityType::Housefly, EntityType::Mosquito, EntityType::Butterfly}) {
        info.requirements.addSpecies(prey, 1000000, 1);
    }
    // Assigned whole, so hunting is the only automatic activity whatever EntityInfo started with.
    info.autoActivities = {{Activity::Hunt, 500, 4}};
}

// A missing colour list keeps its white ends; the description is not read from the document.
void SundewParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadColorsKeepingWhite(set, prefix, {{"color", &color}, {"flowerColor", &flowerColor}});
    // The default of 100 matches the member's initialiser.
    extraHuntingPoints = set.getFloat(prefix + "extraHuntingPoints", 100.0f);
}

} // namespace Process
