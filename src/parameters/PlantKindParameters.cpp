#include "parameters/PlantKindParameters.h"

#include "parameters/BlockLoading.h"
#include "parameters/ParameterSet.h"

namespace Process {
namespace {

using Soil = SoilNutrientLevel;

const std::vector<SoilNutrientLevel> kNormalOrRicherSoil = {Soil::NutrientNormal, Soil::NutrientRich,
                                                            Soil::VeryNutrientRich};

// A flower placed on land that the eraser may remove.
EntityInfo FlowerInfo(EntityType type, float cost, float minSpacing, std::vector<SoilNutrientLevel> soil) {
    EntityInfo info(type, EntityAttribute::Flower);
    info.cost = cost;
    info.minSpacing = minSpacing;
    info.requirements.soilTypes = std::move(soil);
    info.canBeRemovedOnGround = true;
    return info;
}

// A plant rooted under water between two depths, given in hundreds of world units.
EntityInfo WaterPlantInfo(EntityType type, float cost, float minSpacing, float minDepth, float maxDepth) {
    EntityInfo info(type, EntityAttribute::Underwater);
    info.cost = cost;
    info.minSpacing = minSpacing;
    info.canBeUnderwater = true;
    info.canBeOnLand = false;
    info.canBePlacedOnRock = true;
    info.canBeRemovedOnGround = true;
    info.requirements.minWaterDepth = minDepth;
    info.requirements.maxWaterDepth = maxDepth;
    info.requirements.soilTypes = kNormalOrRicherSoil;
    return info;
}

// The four lists of the lily, the orchid and the bellflower, replaced by the document's (empty when
// the key is absent).
void LoadStemFlowerColors(ParameterSet& set, const std::string& prefix, std::vector<ColorStop>& color,
                          std::vector<ColorStop>& leafColor, std::vector<ColorStop>& winterColor,
                          std::vector<ColorStop>& flowerColor) {
    color = set.getGradient(prefix + "color");
    leafColor = set.getGradient(prefix + "leafColor");
    winterColor = set.getGradient(prefix + "winterColor");
    flowerColor = set.getGradient(prefix + "flowerColor");
}

} // namespace

CranesbillParameters::CranesbillParameters() {
    info = FlowerInfo(EntityType::Cranesbill, 200.0f, 28.0f, {Soil::NutrientRich, Soil::VeryNutrientRich});
    info.requirements.burntGround = true;
}

void CranesbillParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 500.0f);
}

GreenAlgaeParameters::GreenAlgaeParameters() {
    info = WaterPlantInfo(EntityType::GreenAlgae, 5.0f, 4.0f, 0.3f, 18.0f);
    info.attributes.push_back(EntityAttribute::GroundCover);
    info.countPerPlacement = 5;
    info.canBePlantedOver = true;
    info.requirements.soilTypes = AllSoilLevels();
}

// Its description is not read from the document.
void GreenAlgaeParameters::load(ParameterSet&, const std::string&) {}

MossParameters::MossParameters() {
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
}

PondWeedParameters::PondWeedParameters() {
    info = WaterPlantInfo(EntityType::PondWeed, 100.0f, 28.0f, 1.0f, 18.0f);
    info.requirements.addSpecies(EntityType::GreenAlgae, 1, 1);
}

// Its description is not read from the document.
void PondWeedParameters::load(ParameterSet&, const std::string&) {}

ReedParameters::ReedParameters() {
    info = WaterPlantInfo(EntityType::Reed, 30.0f, 10.0f, 0.1f, 1.0f);
    info.requirements.soilTypes = AllSoilLevels();
}

// Its description is not read from the document.
void ReedParameters::load(ParameterSet&, const std::string&) {}

WaterLilyParameters::WaterLilyParameters() {
    info = WaterPlantInfo(EntityType::WaterLily, 200.0f, 30.0f, 2.0f, 18.0f);
    info.attributes = {EntityAttribute::Flower, EntityAttribute::Underwater};
    info.requirements.addSpecies(EntityType::PondWeed, 1, 1);
    info.requirements.notUnderTree = true;
}

// Its description is not read from the document.
void WaterLilyParameters::load(ParameterSet&, const std::string&) {}

LichenParameters::LichenParameters() {
    info.type = EntityType::Lichen;
    info.requirements.onTree = true;
    info.requirements.addAttribute(EntityAttribute::Tree, 1, 1);
}

void LichenParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadInfoCost(info, set, prefix, 200.0f);
}

HeatherParameters::HeatherParameters() {
    info = FlowerInfo(EntityType::Heather, 10.0f, 4.0f, AllSoilLevels());
    info.countPerPlacement = 5;
    info.requirements.addSpecies(EntityType::Juniper, 1000000, 1);
}

// Its description is not read from the document.
void HeatherParameters::load(ParameterSet&, const std::string&) {}

DandelionParameters::DandelionParameters() {
    info = FlowerInfo(EntityType::Dandelion, 10.0f, 12.0f, AllSoilLevels());
    info.requirements.notUnderTree = true;
}

// A missing colour list keeps its white ends; the price is not read.
void DandelionParameters::load(ParameterSet& set, const std::string& prefix) {
    for (auto [key, list] : {std::pair{"color", &color}, std::pair{"leafColor", &leafColor},
                             std::pair{"flowerColor", &flowerColor}, std::pair{"seedColor", &seedColor}}) {
        std::vector<ColorStop> read = set.getGradient(prefix + key);
        if (!read.empty()) *list = std::move(read);
    }
}

LilyParameters::LilyParameters() {
    info = FlowerInfo(EntityType::Lily, 100.0f, 25.0f, {Soil::NutrientRich, Soil::VeryNutrientRich});
    info.requirements.addSpecies(EntityType::Moss, 1000000, 1);
    info.requirements.underTree = true;
}

// Its price is not read from the document.
void LilyParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadStemFlowerColors(set, prefix, color, leafColor, winterColor, flowerColor);
}

OrchidParameters::OrchidParameters() {
    info = FlowerInfo(EntityType::Orchid, 400.0f, 18.0f, {Soil::VeryNutrientRich});
    info.requirements.addSpecies(EntityType::FallenTrunk, 1000000, 1);
}

void OrchidParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadStemFlowerColors(set, prefix, color, leafColor, winterColor, flowerColor);
    LoadInfoCost(info, set, prefix, 400.0f);
}

DaisyParameters::DaisyParameters() {
    info = FlowerInfo(EntityType::Daisy, 0.0f, 22.0f, kNormalOrRicherSoil);
    info.requirements.addSpecies(EntityType::TallGrass, 1000000, 1);
    info.requirements.notUnderTree = true;
}

void DaisyParameters::load(ParameterSet& set, const std::string& prefix) {
    stemColor = set.getGradient(prefix + "stemColor");
    leafColor = set.getGradient(prefix + "leafColor");
    flowerColor = set.getGradient(prefix + "flowerColor");
    flowerLeafColor = set.getGradient(prefix + "flowerLeafColor");
    LoadInfoCost(info, set, prefix, 150.0f);
}

BellflowerParameters::BellflowerParameters() {
    info = FlowerInfo(EntityType::Bellflower, 200.0f, 22.0f, kNormalOrRicherSoil);
    info.requirements.addSpecies(EntityType::TallGrass, 1000000, 1);
    info.requirements.notUnderTree = true;
}

void BellflowerParameters::load(ParameterSet& set, const std::string& prefix) {
    LoadStemFlowerColors(set, prefix, color, leafColor, winterColor, flowerColor);
    LoadInfoCost(info, set, prefix, 150.0f);
}

SundewParameters::SundewParameters() {
    info = FlowerInfo(EntityType::Sundew, 500.0f, 10.0f, AllSoilLevels());
    info.attributes = {EntityAttribute::Predator, EntityAttribute::Flower};
    for (EntityType prey :
         {EntityType::Moss, EntityType::Housefly, EntityType::Mosquito, EntityType::Butterfly}) {
        info.requirements.addSpecies(prey, 1000000, 1);
    }
    info.autoActivities = {{Activity::Hunt, 500, 4}};
}

// Its description is not read from the document.
void SundewParameters::load(ParameterSet&, const std::string&) {}

} // namespace Process
