/*
 * Fills the record of game tunables and hands out ordered lists of pointers into it. Construction
 * passes the tree species their built-in traits while the other groups use their own member
 * defaults; load() then walks the general values, the trees, the animals and finally plants, soil
 * and tools, giving each block the key prefix it reads under. The list methods build their vector
 * on the first call and return the same one afterwards. They hold addresses of members, so a later
 * load() changes the values seen through them without rebuilding anything.
 */
#include "parameters/GameParameters.h"

#include "parameters/ParameterSet.h"

namespace Process {
namespace {

using A = EntityAttribute;
using Soil = SoilNutrientLevel;

// Set up with this file's other static objects, so a record has to be constructed after that: the
// constructor copies this list into the species that need normal soil or better.
const std::vector<SoilNutrientLevel> kNormalOrRicher = {Soil::NutrientNormal, Soil::NutrientRich,
                                                        Soil::VeryNutrientRich};

// The prefix has to end with its dot, because it is joined to the field name as it stands:
// "game.stormWind." gives "game.stormWind.noiseSpeed". It is called for the standard and the storm
// wind, not for currentWind, which is computed while the game runs.
void LoadWind(WindParameters& wind, ParameterSet& set, const std::string& prefix) {
    wind.noiseFrequency = set.getFloatOrZero(prefix + "noiseFrequency");
    wind.noiseIntensity = set.getFloat2OrZero(prefix + "noiseIntensity");
    wind.noiseSpeed = set.getFloatOrZero(prefix + "noiseSpeed");
}

// There is one fall colour here, unlike SeasonGradients, which splits fall into early and late;
// the two key layouts are not interchangeable.
void LoadSeasonColors(SeasonColors& colors, ParameterSet& set, const std::string& prefix) {
    colors.winter = set.getColor4OrZero(prefix + "winter");
    colors.spring = set.getColor4OrZero(prefix + "spring");
    colors.summer = set.getColor4OrZero(prefix + "summer");
    colors.fall = set.getColor4OrZero(prefix + "fall");
}

// Shared by the four soil types, so a document without soil colours shows them all in the same
// green.
const vec4 kDefaultSoilColor(0.2f, 0.7f, 0.2f, 1.0f);

} // namespace

// Serves the default member initialisers of raiseGround and lowerGround. No loader below reads a
// price for those two, so the 100 set here stays in force after load().
EntityInfo ToolGroup::fixedPriceTool(EntityType type) {
    EntityInfo info(type, EntityAttribute::Tool);
    info.cost = 100.0f;
    info.fixedCost = true;
    return info;
}

// Only the trees need arguments, since one type serves all twelve species; the remaining groups
// come from their default member initialisers. The initialisers run in the order the header
// declares the members, whatever order is written here, so keep the two the same.
GameParameters::GameParameters()
    : birch(EntityType::Birch, {A::Tree, A::Deciduous}, AllSoilLevels(), 50.0f),
      maple(EntityType::Maple, {A::Tree, A::Deciduous}, kNormalOrRicher, 150.0f),
      beech(EntityType::Beech, {A::Tree, A::Deciduous}, {Soil::NutrientRich, Soil::VeryNutrientRich}, 500.0f),
      spruce(EntityType::Spruce, {A::Tree, A::Conifer}, kNormalOrRicher, 100.0f),
      pine(EntityType::Pine, {A::Tree, A::Conifer}, AllSoilLevels(), 50.0f),
      alder(EntityType::Alder, {A::Tree, A::Deciduous}, kNormalOrRicher, 300.0f),
      aspen(EntityType::Aspen, {A::Tree, A::Deciduous}, kNormalOrRicher, 600.0f),
      oak(EntityType::Oak, {A::Tree, A::Deciduous}, {Soil::VeryNutrientRich}, 300.0f),
      willow(EntityType::Willow, {A::Tree, A::Deciduous, A::Flower}, AllSoilLevels(), 200.0f),
      rowan(EntityType::Rowan, {A::Tree, A::Deciduous}, AllSoilLevels(), 200.0f),
      juniper(EntityType::Juniper, {A::Tree, A::Conifer, A::BerryBush}, AllSoilLevels(), 200.0f),
      mountainBirch(EntityType::MountainBirch, {A::Tree, A::Deciduous}, AllSoilLevels(), 500.0f) {}

void GameParameters::load(ParameterSet& set) {
    // Has to be a named object: it then lives until load() returns and spans all the reads below,
    // whereas an unnamed temporary would end with its own statement.
    const ParameterSet::Load lookups(set);
    loadGeneral(set);

    birch.load(set, "trees.birch.");
    maple.load(set, "trees.maple.");
    beech.load(set, "trees.beech.");
    spruce.load(set, "trees.spruce.");
    pine.load(set, "trees.pine.");
    alder.load(set, "trees.alder.");
    aspen.load(set, "trees.aspen.");
    oak.load(set, "trees.oak.");
    willow.load(set, "trees.willow.");
    rowan.load(set, "trees.rowan.");
    juniper.load(set, "trees.juniper.");
    mountainBirch.load(set, "trees.mountainBirch.");

    loadAnimals(set);
    loadPlantsSoilAndTools(set);
}

void GameParameters::loadGeneral(ParameterSet& set) {
    GameColors& colors = game.colors;
    GroundColors& ground = colors.ground;
    const std::string groundKey = "game.colors.ground.";
    // The OrZero getters take no default at the call, in contrast to the plain getters further
    // down, which name theirs. A new value whose fallback matters needs the plain form.
    ground.winterFill = set.getColor4OrZero(groundKey + "winterFill");
    ground.winterEdge = set.getColor4OrZero(groundKey + "winterEdge");
    ground.springFill = set.getColor4OrZero(groundKey + "springFill");
    ground.springEdge = set.getColor4OrZero(groundKey + "springEdge");
    ground.summerFill = set.getColor4OrZero(groundKey + "summerFill");
    ground.summerEdge = set.getColor4OrZero(groundKey + "summerEdge");
    ground.fallFill = set.getColor4OrZero(groundKey + "fallFill");
    ground.fallEdge = set.getColor4OrZero(groundKey + "fallEdge");
    ground.preview = set.getColor4OrZero(groundKey + "preview");
    ground.steepEdge = set.getColor4OrZero(groundKey + "steepEdge");
    ground.steepFill = set.getColor4OrZero(groundKey + "steepFill");

    colors.link.standard = set.getColor4OrZero("game.colors.link.standard");
    colors.link.hovered = set.getColor4OrZero("game.colors.link.hovered");
    colors.link.active = set.getColor4OrZero("game.colors.link.active");

    colors.grass.load(set, "game.colors.grass.");

    colors.sky = set.getColor4OrZero("game.colors.sky");
    // The result replaces the white stops the record was constructed with, whatever the getter
    // returns.
    colors.rain = set.getGradient("game.colors.rain");
    colors.water = set.getColor4OrZero("game.colors.water");
    colors.nearMountains = set.getColor4OrZero("game.colors.nearMountains");
    colors.farMountains = set.getColor4OrZero("game.colors.farMountains");
    LoadSeasonColors(colors.nearTrees, set, "game.colors.nearTrees.");
    LoadSeasonColors(colors.farTrees, set, "game.colors.farTrees.");

    StormParameters& storm = game.storm;
    // The storm's fields are zero until this point; the working defaults, such as a duration
    // between 30 and 45, exist only as the arguments here. The price goes into the description
    // that toolParameters() lists.
    storm.color = set.getColor4("game.storm.color", vec4(0.1f, 0.1f, 0.2f, 0.2f));
    storm.glowiness = set.getFloat("game.storm.glowiness", 0.5f);
    storm.durationSpan = set.getFloat2("game.storm.durationSpan", vec2(30.0f, 45.0f));
    LoadInfoCost(storm.info, set, "game.storm.", 2000.0f);

    game.groundEdgeWidth = set.getFloatOrZero("game.groundEdgeWidth");
    game.maxIntersectionCount = set.getFloatOrZero("game.maxIntersectionCount");
    game.sunDirection = set.getFloat2OrZero("game.sunDirection");
    LoadWind(game.standardWind, set, "game.standardWind.");
    LoadWind(game.stormWind, set, "game.stormWind.");
    // A year shorter than a second or a chunk narrower than a tree makes the calendar and the ground
    // meaningless; points beyond a billion overflow the balance's whole number.
    game.yearDuration =
        GetFloatInRange(set, "game.yearDuration", kDefaultYearDuration, kMinYearDuration, kMaxYearDuration);
    // A value out of range is not clamped to the nearest end but replaced by the default: a width
    // of 50 becomes 800, not 100, while exactly 100 is kept.
    game.chunkWidth = GetFloatInRange(set, "game.chunkWidth", kDefaultChunkWidth, 100.0f, 100000.0f);
    // Zero is allowed, so a document can make chunks free; a negative cost such as -5 becomes 1000
    // rather than 0.
    game.chunkCost = GetFloatInRange(set, "game.chunkCost", 1000.0f, 0.0f, kMaxBalancePoints);
    game.initialBalancePoints =
        GetFloatInRange(set, "game.initialBalancePoints", 900.0f, 0.0f, kMaxBalancePoints);
    game.newSeedTreeIndex = set.getFloatOrZero("game.newSeedTreeIndex");
    colors.lockedChunk = set.getColor4OrZero("game.colors.lockedChunk");
    colors.lockedChunkFar = set.getColor4OrZero("game.colors.lockedChunkFar");
    colors.lockedChunkDash = set.getColor4OrZero("game.colors.lockedChunkDash");
    game.minHabitatWidth = set.getFloat("game.minHabitatWidth", 600.0f);
}

void GameParameters::loadAnimals(ParameterSet& set) {
    AnimalGroup& a = animals;
    a.pooBall.load(set, "animals.pooBall.");
    a.egg.load(set, "animals.egg.");
    a.waterLouse.load(set, "animals.waterLouse.");
    a.earthworm.load(set, "animals.earthworm.");
    a.bee.load(set, "animals.bee.");
    a.butterfly.load(set, "animals.butterfly.");
    a.hare.load(set, "animals.hare.");
    a.ant.load(set, "animals.ant.");
    a.bear.load(set, "animals.bear.");
    a.deer.load(set, "animals.deer.");
    a.woodGrouse.load(set, "animals.woodGrouse.");
    a.squirrel.load(set, "animals.squirrel.");
    a.moose.load(set, "animals.moose.");
    a.chaffinch.load(set, "animals.chaffinch.");
    a.vole.load(set, "animals.vole.");
    a.fox.load(set, "animals.fox.");
    a.lynx.load(set, "animals.lynx.");
    a.wolf.load(set, "animals.wolf.");
    a.owl.load(set, "animals.owl.");

    // Stone and groundwater belong to the general group although they are read here among the
    // animals, so loadGeneral() alone does not complete that group.
    game.stone.load(set, "game.stone.");
    game.groundwater.load(set, "game.groundwater.");

    a.mosquito.load(set, "animals.mosquito.");
    a.spider.load(set, "animals.spider.");
    a.housefly.load(set, "animals.housefly.");
    a.bumblebee.load(set, "animals.bumblebee.");
    a.swift.load(set, "animals.swift.");
    a.woodpecker.load(set, "animals.woodpecker.");
    a.beaver.load(set, "animals.beaver.");
    a.badger.load(set, "animals.badger.");
    a.marten.load(set, "animals.marten.");
    a.hedgehog.load(set, "animals.hedgehog.");
    a.wildBoar.load(set, "animals.wildBoar.");
    a.frog.load(set, "animals.frog.");
    a.swan.load(set, "animals.swan.");
    a.salamander.load(set, "animals.salamander.");
    a.dragonfly.load(set, "animals.dragonfly.");
    a.snail.load(set, "animals.snail.");
    a.wolverine.load(set, "animals.wolverine.");
    a.eagle.load(set, "animals.eagle.");
    a.snake.load(set, "animals.snake.");
    a.reindeer.load(set, "animals.reindeer.");
    a.barkBeetle.load(set, "animals.barkBeetle.");
    // The swarm's keys nest under the bark beetle's prefix, but it is a block of its own, and its
    // description is listed with the tools rather than the animals.
    a.barkBeetleSwarm.load(set, "animals.barkBeetle.swarm.");
    a.seagull.load(set, "animals.seagull.");
    a.stickleback.load(set, "animals.stickleback.");
    a.perch.load(set, "animals.perch.");
    a.pike.load(set, "animals.pike.");
    a.catfish.load(set, "animals.catfish.");
}

void GameParameters::loadPlantsSoilAndTools(ParameterSet& set) {
    WaterParameters& water = game.water;
    // These spans are zero in a newly constructed record; the usable ranges come from the defaults
    // given here, so water values mean nothing before load() has run.
    water.radiusSpan = set.getFloat2("game.water.radiusSpan", vec2(50.0f, 150.0f));
    water.depthSpan = set.getFloat2("game.water.depthSpan", vec2(50.0f, 800.0f));
    water.alphaSpan = set.getFloat2("game.water.alphaSpan", vec2(0.1f, 0.8f));
    water.startAmountSpan = set.getFloat2("game.water.startAmountSpan", vec2(0.4f, 1.0f));
    water.color = set.getColor4("game.water.color", vec4(0.3f, 0.3f, 0.7f, 1.0f));
    water.leafsPerUnit = set.getFloat("game.water.leafsPerUnit", 0.1f);
    water.countPerPatch = set.getFloat("game.water.countPerPatch", 4.0f);
    water.fillSpeed = set.getFloat("game.water.fillSpeed", 0.1f);

    PlantGroup& p = plants;
    p.poppy.load(set, "plants.poppy.");
    p.blueberry.load(set, "plants.blueberry.");
    p.lingonberry.load(set, "plants.lingonberry.");

    soil.brushSize = set.getFloat("soil.brushSize", 30.0f);
    soil.nutrientPoor.color = set.getColor4("soil.nutrientPoor.color", kDefaultSoilColor);
    soil.nutrientNormal.color = set.getColor4("soil.nutrientNormal.color", kDefaultSoilColor);
    soil.nutrientRich.color = set.getColor4("soil.nutrientRich.color", kDefaultSoilColor);
    soil.veryNutrientRich.color = set.getColor4("soil.veryNutrientRich.color", kDefaultSoilColor);
    // The price key sits beside the colour key of the same soil: "soil.nutrientPoor.info.cost"
    // next to "soil.nutrientPoor.color". The default is 10 for all four levels.
    LoadInfoCost(soil.nutrientPoor.info, set, "soil.nutrientPoor.", 10.0f);
    LoadInfoCost(soil.nutrientNormal.info, set, "soil.nutrientNormal.", 10.0f);
    LoadInfoCost(soil.nutrientRich.info, set, "soil.nutrientRich.", 10.0f);
    LoadInfoCost(soil.veryNutrientRich.info, set, "soil.veryNutrientRich.", 10.0f);

    // A second read for the poppy, apart from its block's own load at the top of this method,
    // under a nested prefix.
    p.poppy.stemColors.load(set, "plants.poppy.stemColors.");
    p.tallGrass.load(set, "plants.tallGrass.");
    p.greenAlgae.load(set, "plants.greenAlgae.");
    p.pondWeed.load(set, "plants.pondWeed.");
    p.reed.load(set, "plants.reed.");
    p.waterLily.load(set, "plants.waterLily.");

    tools.fire.load(set, "tools.fire.");
    tools.lightning.load(set, "tools.lightning.");
    // These three tools are bare descriptions without a block, so only their price is read. The
    // eraser, the two ground tools and the water body are not read by these loaders and keep what
    // construction gave them.
    LoadInfoCost(tools.moveEntity, set, "tools.moveEntity.", 100.0f);
    LoadInfoCost(tools.cutBranch, set, "tools.cutBranch.", 50.0f);
    LoadInfoCost(tools.createBranch, set, "tools.createBranch.", 50.0f);

    // The fern, the cow parsley and the fly agaric have no call in this method, so editing the
    // document does not change them; their values are set in code.
    p.cranesbill.load(set, "plants.cranesbill.");
    p.moss.load(set, "plants.moss.");
    p.lichen.load(set, "plants.lichen.");
    p.bracketFungi.load(set, "plants.bracketFungi.");
    p.heather.load(set, "plants.heather.");
    p.dandelion.load(set, "plants.dandelion.");
    // A complete tree block stored beside the dandelion's own, read under a prefix nested in the
    // dandelion's. It is not one of the species in treeParameters().
    p.dandelionTreeParameters.load(set, "plants.dandelion.treeParameters.");
    p.lily.load(set, "plants.lily.");
    p.orchid.load(set, "plants.orchid.");
    p.daisy.load(set, "plants.daisy.");
    p.bellflower.load(set, "plants.bellflower.");
    p.chanterelle.load(set, "plants.chanterelle.");
    p.sundew.load(set, "plants.sundew.");
    p.mycelium.load(set, "plants.mycelium.");
}

// The empty test makes the first call fill the list and later calls return it untouched. That
// first call writes to the record, which is why the method is not const, and the returned
// reference lasts only as long as the record.
const std::vector<TreeParameters*>& GameParameters::treeParameters() {
    if (treeList.empty()) {
        // The position is the lookup key, so this order differs from the declaration order: beech
        // is declared third but stands at index 10, and spruce is at 2. Inserting a species in the
        // middle shifts the index of those after it and must match the entity types.
        treeList = {&birch, &maple,  &spruce, &pine,    &alder, &aspen,
                    &oak,   &willow, &rowan,  &juniper, &beech, &mountainBirch};
    }
    return treeList;
}

// Menu order is the order written here, with the twelve trees mixed in among the smaller plants.
// The mycelium and the dandelion's tree block are left out, so a new plant appears in this list
// only if it is added by hand.
const std::vector<EntityInfo*>& GameParameters::plantParameters() {
    if (plantList.empty()) {
        PlantGroup& p = plants;
        plantList = {&birch.info,
                     &pine.info,
                     &willow.info,
                     &p.dandelion.info,
                     &p.poppy.info,
                     &p.lingonberry.info,
                     &p.tallGrass.info,
                     &p.cowParsley,
                     &p.daisy.info,
                     &p.bellflower.info,
                     &p.fern,
                     &maple.info,
                     &spruce.info,
                     &p.blueberry.info,
                     &alder.info,
                     &p.greenAlgae.info,
                     &p.pondWeed.info,
                     &p.waterLily.info,
                     &p.reed.info,
                     &p.cranesbill.info,
                     &aspen.info,
                     &oak.info,
                     &rowan.info,
                     &juniper.info,
                     &p.heather.info,
                     &p.moss.info,
                     &p.bracketFungi.info,
                     &p.lichen.info,
                     &mountainBirch.info,
                     &p.sundew.info,
                     &beech.info,
                     &p.lily.info,
                     &p.orchid.info,
                     &p.flyAgaric.info,
                     &p.chanterelle.info};
    }
    return plantList;
}

// Bark beetles, eggs and poo balls are loaded like the other animals but left out here, and the
// beetle swarm is found among the tools. Reordering the entries reorders the menu.
const std::vector<EntityInfo*>& GameParameters::animalParameters() {
    if (animalList.empty()) {
        AnimalGroup& a = animals;
        animalList = {
            &a.squirrel.info, &a.butterfly.info, &a.chaffinch.info,  &a.earthworm.info,   &a.bee.info,
            &a.ant.info,      &a.deer.info,      &a.bumblebee.info,  &a.housefly.info,    &a.mosquito.info,
            &a.spider.info,   &a.dragonfly.info, &a.swift.info,      &a.vole.info,        &a.hare.info,
            &a.moose.info,    &a.marten.info,    &a.fox.info,        &a.lynx.info,        &a.wildBoar.info,
            &a.wolf.info,     &a.bear.info,      &a.waterLouse.info, &a.stickleback.info, &a.perch.info,
            &a.pike.info,     &a.catfish.info,   &a.swan.info,       &a.beaver.info,      &a.woodpecker.info,
            &a.owl.info,      &a.snail.info,     &a.frog.info,       &a.salamander.info,  &a.snake.info,
            &a.hedgehog.info, &a.badger.info,    &a.reindeer.info,   &a.wolverine.info,   &a.seagull.info,
            &a.eagle.info,    &a.woodGrouse.info};
    }
    return animalList;
}

// Gathers descriptions from three groups, since the swarm is kept with the animals and the stone
// and the storm with the general values. Lightning is loaded as a tool but not listed.
const std::vector<EntityInfo*>& GameParameters::toolParameters() {
    if (toolList.empty()) {
        toolList = {&tools.eraser,
                    &tools.createBranch,
                    &tools.cutBranch,
                    &tools.moveEntity,
                    &animals.barkBeetleSwarm.info,
                    &tools.waterBody.info,
                    &game.stone.info,
                    &tools.raiseGround,
                    &tools.lowerGround,
                    &game.storm.info,
                    &tools.fire.info};
    }
    return toolList;
}

// Reads the stored colour at the time of the call, so a later load() shows up in the next result.
// Level 3 gives the nutrientRich colour, while 0, 5 or a negative level falls through to opaque
// white instead of failing.
vec4 GameParameters::soilColor(int32_t level) const {
    switch (level) {
    case 1:
        return soil.nutrientPoor.color;
    case 2:
        return soil.nutrientNormal.color;
    case 3:
        return soil.nutrientRich.color;
    case 4:
        return soil.veryNutrientRich.color;
    default:
        return vec4(1.0f);
    }
}

} // namespace Process
