/*
 * Checks how the record of game parameters is built and how a parameter document is loaded into
 * it. A record starts with built values; load then takes each key it reads from the set, falls
 * back to a loader default where the key is missing or its value unusable, and, when createMissing
 * is on, appends missing keys to the set. Built values and loader defaults can differ, so the
 * loading tests and the record tests expect different numbers for the same field. The record tests
 * also fix the contents and order of the tree, plant, animal and tool lists.
 */
#include "parameters/GameParameters.h"

#include "parameters/GraphJson.h"
#include "parameters/ParameterSet.h"
#include "parameters/Path.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>

namespace Process {
namespace {

// The game turns both flags on before its first load.
ParameterSet GameSet() {
    ParameterSet set;
    // With this flag load appends each key it misses, so a set passed to load may come back longer
    // than it went in.
    set.createMissing = true;
    set.useNameIndex = true;
    return set;
}

Parameter Value(const std::string& name, ParameterType type, vec4 value) {
    Parameter p;
    p.name = name;
    p.type = type;
    // Each type shares this vec4: a Float uses x, a Float2 uses x and y. Gradients live in
    // keyFrames, which stays empty here, so this helper is not for them.
    p.numericValue = value;
    return p;
}

// Compares names exactly, case included, and returns null when there is no match. The pointer
// leads into the set's own vector, so a later load that appends keys can leave it dangling.
const Parameter* Find(const ParameterSet& set, const std::string& name) {
    for (const Parameter& p : set.parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// One float key loaded alone into a fresh record, and what the record then holds.
struct LoadCase {
    using Read = float (*)(const GameParameters&);
    const char* key;
    float value;
    // A plain function pointer, so the lambdas given here must not capture anything.
    Read read;
    // Equals value when the loader accepts it, and the fallback when it does not.
    float expected;
};

void ExpectLoaded(const LoadCase& c) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    // A new record for each case keeps a value loaded by one case from passing for the result of
    // the next.
    auto params = std::make_unique<GameParameters>();
    ParameterSet set = GameSet();
    // This replaces the whole list, so the key under test is the only one the set holds and every
    // other tunable takes its default.
    set.parameters = {Value(c.key, ParameterType::Float, vec4(c.value, 0, 0, 0))};
    params->load(set);
    EXPECT_FLOAT_EQ(c.read(*params), c.expected);
}

// Reduces a list to its types, so that one comparison covers both content and order. Each pointer
// is followed without a check, so the lists must hold no nulls.
std::vector<EntityType> TypesOf(const std::vector<EntityInfo*>& list) {
    std::vector<EntityType> types;
    for (const EntityInfo* info : list)
        types.push_back(info->type);
    return types;
}

TEST(GameParametersLoading, EmptyDocumentYieldsDefaultsAndGainsEveryKeyOnce) {
    uint64_t nodeIds = 1;
    std::string error;
    Graph document =
        ParseGraphJSONText(R"({"nodes": [{"name": "Output", "type": "Output"}]})", nodeIds, error);
    ASSERT_EQ(error, "");
    // The reference taken next needs at least one node, since back() on an empty list is
    // undefined.
    ASSERT_EQ(document.nodes.size(), 1u);
    // Bound by reference so that the flags and the keys load appends land in the document's own
    // node, where the checks below look for them.
    ParameterSet& set = document.nodes.back();
    set.createMissing = true;
    set.useNameIndex = true;

    auto params = std::make_unique<GameParameters>();
    params->load(set);
    // Taken right after the first load, as the mark against which the second load is measured at
    // the end.
    const size_t keyCount = set.parameters.size();

    std::set<std::string> names;
    for (const Parameter& p : set.parameters) {
        // insert reports false for a name already in the set. The document started without
        // parameters, so a repeated name means load appended the same key twice.
        EXPECT_TRUE(names.insert(p.name).second) << "read twice: " << p.name;
    }

    struct Default {
        const char* key;
        float loaded;
        float expected;
    };
    const GameParameters& p = *params;
    // For spans, directions and colours one component stands for the whole value, such as y of the
    // depth span. A key need not match the field's path: animals.barkBeetle.swarm.info.cost fills
    // animals.barkBeetleSwarm.
    const Default defaults[] = {
        {"game.yearDuration", p.game.yearDuration, kDefaultYearDuration},
        {"game.chunkWidth", p.game.chunkWidth, 800},
        {"game.chunkCost", p.game.chunkCost, 1000},
        {"game.initialBalancePoints", p.game.initialBalancePoints, 900},
        {"game.minHabitatWidth", p.game.minHabitatWidth, 600},
        {"game.storm.glowiness", p.game.storm.glowiness, 0.5f},
        {"game.storm.info.cost", p.game.storm.info.cost, 2000},
        {"game.water.depthSpan", p.game.water.depthSpan.y, 800},
        {"game.sunDirection", p.game.sunDirection.x, 0},
        {"soil.brushSize", p.soil.brushSize, 30},
        {"soil.nutrientRich.info.cost", p.soil.nutrientRich.info.cost, 10},
        {"soil.veryNutrientRich.color", p.soil.veryNutrientRich.color.g, 0.7f},
        {"tools.moveEntity.info.cost", p.tools.moveEntity.cost, 100},
        {"tools.cutBranch.info.cost", p.tools.cutBranch.cost, 50},
        {"trees.oak.info.cost", p.oak.info.cost, 0},
        {"trees.oak.seed.releasePoints", p.oak.seed.releasePoints, 50},
        {"trees.birch.branch.stemWidthToLength", p.birch.branch.stemWidthToLength, -1},
        {"trees.birch.branch.childMinAngleDepth1", p.birch.branch.childMinAngleDepth1, -1},
        {"trees.pine.leaf.maxIntersectionCount", p.pine.leaf.maxIntersectionCount, 4},
        {"trees.pine.seed.releaseCount", p.pine.seed.releaseCount.y, 7},
        {"trees.aspen.lengthFromSeed", p.aspen.lengthFromSeed, 150},
        {"plants.tallGrass.info.cost", p.plants.tallGrass.info.cost, 10},
        {"plants.poppy.info.cost", p.plants.poppy.info.cost, 50},
        {"plants.blueberry.lengthPerSegment", p.plants.blueberry.lengthPerSegment, 20},
        {"plants.lingonberry.berryColor", p.plants.lingonberry.berryColor.b, 1},
        {"plants.moss.info.cost", p.plants.moss.info.cost, 1},
        {"plants.cranesbill.info.cost", p.plants.cranesbill.info.cost, 500},
        {"animals.fox.info.cost", p.animals.fox.info.cost, 1000},
        {"animals.owl.info.cost", p.animals.owl.info.cost, 4000},
        {"animals.stickleback.info.cost", p.animals.stickleback.info.cost, 20},
        {"animals.barkBeetle.swarm.info.cost", p.animals.barkBeetleSwarm.info.cost, 1000},
        {"animals.egg.rotationSpeedRange", p.animals.egg.rotationSpeedRange.y, 60},
        {"animals.pooBall.gravity", p.animals.pooBall.gravity, 500},
    };
    for (const Default& d : defaults) {
        SCOPED_TRACE(d.key);
        EXPECT_FLOAT_EQ(d.loaded, d.expected);
        // The value alone would not show that the key was read, since a built value could happen
        // to equal the default.
        EXPECT_NE(Find(set, d.key), nullptr) << "the key was not added to the set";
    }

    // Kinds whose prices the document never sets keep their built prices, and the fire tool's price
    // is fixed by the loader.
    EXPECT_FLOAT_EQ(p.plants.blueberry.info.cost, 5);
    EXPECT_FLOAT_EQ(p.plants.lingonberry.info.cost, 2);
    EXPECT_FLOAT_EQ(p.plants.cowParsley.cost, 100);
    EXPECT_FLOAT_EQ(p.plants.fern.cost, 50);
    EXPECT_FLOAT_EQ(p.animals.waterLouse.info.cost, 4);
    EXPECT_FLOAT_EQ(p.tools.fire.info.cost, 5000);
    EXPECT_TRUE(p.tools.fire.info.fixedCost);
    // createMissing adds just the keys load asks for, so the missing key shows that this price is
    // not read at all.
    EXPECT_EQ(Find(set, "plants.blueberry.info.cost"), nullptr);

    // Every gradient the document lacks becomes two transparent stops at 0.
    for (const auto* gradient :
         {&p.game.colors.grass.winter, &p.game.colors.rain, &p.oak.leaf.colors.lateFall,
          &p.oak.seed.colorWhenFlying, &p.plants.poppy.stemColors.summer, &p.plants.tallGrass.deadColor,
          &p.animals.egg.color}) {
        // The size must be certain before the loop, which would otherwise pass on an empty
        // gradient without checking anything.
        ASSERT_EQ(gradient->size(), 2u);
        for (const ColorStop& stop : *gradient) {
            EXPECT_EQ(stop.color, vec4(0.0f));
            EXPECT_EQ(stop.x, 0.0f);
        }
    }
    // But the ant hills, which a transparent colour would hide, are white, and the added key says so.
    ASSERT_EQ(p.animals.ant.hillColor.size(), 2u);
    // A position between the ends shows that the blend of the two stops is white, not just the
    // stops themselves.
    EXPECT_EQ(EvaluateGradient(p.animals.ant.hillColor, 0.3f), vec4(1.0f));
    const Parameter* hill = Find(set, "animals.ant.hillColor");
    ASSERT_NE(hill, nullptr);
    // Both guards must come before the indexing below: Find can return null, and keyFrames can be
    // empty.
    ASSERT_FALSE(hill->keyFrames.empty());
    EXPECT_EQ(hill->keyFrames[0].stops.size(), 2u);
    EXPECT_EQ(hill->keyFrames[0].stops[1].color, vec4(1.0f));
    // A document without the parameter at all, read without adding keys, leaves them white too.
    {
        auto plain = std::make_unique<GameParameters>();
        // With both flags left at their defaults and no keys, the white has to come from the
        // record or the loader, not from a key added to the set.
        ParameterSet bare;
        plain->load(bare);
        EXPECT_EQ(EvaluateGradient(plain->animals.ant.hillColor, 0.7f), vec4(1.0f));
    }
    EXPECT_EQ(p.game.colors.grass.current.size(), 2u) << "the blended gradient is never read";
    // White is the built value. Had load read this gradient, it would have become transparent like
    // the ones above.
    EXPECT_EQ(p.game.colors.grass.current[1].color, vec4(1.0f));

    // The set now holds each key the first load added, so a growing count would mean that some key
    // is looked up under one name and stored under another.
    params->load(set);
    EXPECT_EQ(set.parameters.size(), keyCount) << "a second load must find every key";
}

TEST(GameParametersLoading, DocumentValuesReplaceDefaults) {
    auto params = std::make_unique<GameParameters>();
    ParameterSet set = GameSet();
    // The first two keys take effect. The two prices are present but ignored, and the last differs
    // from the real key only in its capitals, so chunkCost gets its default of 1000.
    set.parameters = {
        Value("game.chunkWidth", ParameterType::Float, vec4(1200, 0, 0, 0)),
        Value("trees.oak.seed.releaseCount", ParameterType::Float2, vec4(2, 3, 0, 0)),
        Value("plants.blueberry.info.cost", ParameterType::Float, vec4(999, 0, 0, 0)),
        Value("tools.fire.info.cost", ParameterType::Float, vec4(1, 0, 0, 0)),
        Value("Game.ChunkCost", ParameterType::Float, vec4(7, 0, 0, 0)),
    };
    params->load(set);
    EXPECT_FLOAT_EQ(params->game.chunkWidth, 1200);
    EXPECT_EQ(params->oak.seed.releaseCount, vec2(2, 3));
    // The document does not name this key, so the loader default replaces the built value: a
    // missing key does not mean the field is left alone.
    EXPECT_FLOAT_EQ(params->oak.seed.releasePoints, 50) << "the built 300 does not survive loading";
    EXPECT_FLOAT_EQ(params->plants.blueberry.info.cost, 5) << "berry bush prices are not read";
    EXPECT_FLOAT_EQ(params->tools.fire.info.cost, 5000);
    EXPECT_FLOAT_EQ(params->game.chunkCost, 1000) << "keys are case-sensitive";
}

// The spider's, the swan's, the bumblebee's and the butterfly's own tunables are read into their blocks;
// a value outside what the kind can use falls back to the built-in one.
TEST(GameParametersLoading, SmallKindsReadTheirTunablesIntoTheirOwnBlocks) {
    const LoadCase::Read spider = [](const GameParameters& p) { return p.animals.spider.extraHuntingPoints; };
    const LoadCase::Read bumblebee = [](const GameParameters& p) { return p.animals.bumblebee.nectarPoints; };
    const LoadCase::Read drag = [](const GameParameters& p) { return p.animals.butterfly.landDragFactor; };
    // Keys listed twice show both outcomes: for the spider 35 is kept and -5 becomes 20, for the
    // bumblebee 6 is kept and 1e30 becomes 4, for the butterfly 0.9 is kept and 1.5 becomes 0.95.
    const LoadCase cases[] = {
        {"animals.spider.extraHuntingPoints", 35, spider, 35},
        {"animals.spider.extraHuntingPoints", -5, spider, 20},
        {"animals.swan.chewingPoints", 70, [](const GameParameters& p) { return p.animals.swan.chewingPoints; }, 70},
        {"animals.swan.extraHuntingPoints", 60,
         [](const GameParameters& p) { return p.animals.swan.extraHuntingPoints; }, 60},
        {"animals.bumblebee.nectarPoints", 6, bumblebee, 6},
        {"animals.bumblebee.nectarPoints", 1e30f, bumblebee, 4},
        {"animals.butterfly.nectarPoints", 12,
         [](const GameParameters& p) { return p.animals.butterfly.nectarPoints; }, 12},
        {"animals.butterfly.landDragFactor", 0.9f, drag, 0.9f},
        {"animals.butterfly.landDragFactor", 1.5f, drag, 0.95f},
    };
    for (const LoadCase& c : cases)
        ExpectLoaded(c);
}

// Values the game divides by, or steps a loop with, never stay at zero.
TEST(GameParametersLoading, DivisorsThatAreNotPositiveFallBackToTheirDefaults) {
    // NaN fails every ordered comparison, so a test for "zero or less" would let it through; the
    // loader has to accept what is positive instead. Two rows stand out: stemWidthToLength falls
    // back to -1, which is not positive itself, and maxIntersectionCount turns down 0.5 although
    // it is above zero.
    const LoadCase cases[] = {
        {"game.yearDuration", 0, [](const GameParameters& p) { return p.game.yearDuration; },
         kDefaultYearDuration},
        {"game.yearDuration", -60, [](const GameParameters& p) { return p.game.yearDuration; },
         kDefaultYearDuration},
        {"game.yearDuration", std::numeric_limits<float>::quiet_NaN(),
         [](const GameParameters& p) { return p.game.yearDuration; }, kDefaultYearDuration},
        {"game.yearDuration", 90, [](const GameParameters& p) { return p.game.yearDuration; }, 90},
        {"game.chunkWidth", 0, [](const GameParameters& p) { return p.game.chunkWidth; }, kDefaultChunkWidth},
        {"trees.birch.leaf.spacing", 0, [](const GameParameters& p) { return p.birch.leaf.spacing; }, 10},
        {"trees.birch.leaf.maxSize", -1, [](const GameParameters& p) { return p.birch.leaf.maxSize; }, 15},
        {"trees.oak.branch.widthToLength", 0,
         [](const GameParameters& p) { return p.oak.branch.widthToLength; }, 0.03f},
        {"trees.oak.branch.stemWidthToLength", 0,
         [](const GameParameters& p) { return p.oak.branch.stemWidthToLength; }, -1},
        {"trees.oak.branch.stemWidthToLength", 0.05f,
         [](const GameParameters& p) { return p.oak.branch.stemWidthToLength; }, 0.05f},
        {"trees.pine.branch.maxSegmentLength", 0,
         [](const GameParameters& p) { return p.pine.branch.maxSegmentLength; }, 40},
        {"trees.pine.seed.maxEnergy", 0, [](const GameParameters& p) { return p.pine.seed.maxEnergy; }, 3000},
        {"trees.pine.leaf.maxIntersectionCount", 0.5f,
         [](const GameParameters& p) { return p.pine.leaf.maxIntersectionCount; }, 4},
        {"plants.blueberry.lengthPerSegment", 0,
         [](const GameParameters& p) { return p.plants.blueberry.lengthPerSegment; }, 20},
    };
    for (const LoadCase& c : cases)
        ExpectLoaded(c);
}

TEST(GameParametersRecord, BuiltValuesBeforeLoading) {
    auto params = std::make_unique<GameParameters>();
    // Nothing is loaded in this test, so these are the values a record has straight after
    // construction.
    const GameParameters& p = *params;
    for (vec4 color : {p.game.colors.sky, p.game.colors.water, p.game.colors.ground.summerFill,
                       p.game.colors.nearTrees.fall, p.game.colors.lockedChunkDash, p.game.storm.color}) {
        EXPECT_EQ(color, vec4(0.0f));
    }
    EXPECT_FLOAT_EQ(p.soil.brushSize, 30);
    for (const EntityInfo* tool : {&p.tools.raiseGround, &p.tools.lowerGround}) {
        EXPECT_FLOAT_EQ(tool->cost, 100);
        EXPECT_TRUE(tool->fixedCost);
    }
    for (const auto* gradient :
         {&p.game.colors.grass.winter, &p.game.colors.grass.current, &p.game.colors.rain}) {
        ASSERT_EQ(gradient->size(), 2u);
        EXPECT_EQ((*gradient)[0].color, vec4(1.0f));
        EXPECT_EQ((*gradient)[1].x, 1.0f);
    }
    EXPECT_GT(p.game.yearDuration, 0.0f) << "a year has a length even before the document is read";
    // Loading an empty document turns this 300 into 50, so the built number lasts only until the
    // first load.
    EXPECT_FLOAT_EQ(p.oak.seed.releasePoints, 300);
    EXPECT_FLOAT_EQ(p.aspen.seed.releasePoints, 600);
}

TEST(GameParametersRecord, TreeSpeciesCarryTheirHabitats) {
    auto params = std::make_unique<GameParameters>();
    const std::vector<TreeParameters*>& trees = params->treeParameters();
    using Soil = SoilNutrientLevel;
    // Vectors compare element by element, so the soils must be listed in this order in the record
    // too.
    const std::vector<Soil> rich = {Soil::NutrientRich, Soil::VeryNutrientRich};
    EXPECT_EQ(params->maple.info.requirements.soilTypes, rich);
    EXPECT_EQ(params->beech.info.requirements.soilTypes, rich);
    EXPECT_TRUE(params->beech.info.requirements.underTree);
    EXPECT_EQ(params->oak.info.requirements.soilTypes, std::vector<Soil>{Soil::VeryNutrientRich});

    for (const TreeParameters* tree : trees) {
        const EntityInfo& info = tree->info;
        const EntityType type = info.type;
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_TRUE(info.hasAttribute(EntityAttribute::Tree));
        // Exactly these three trees depend on another species, with one entry each; a tree that
        // gains such a need has to be added here.
        const bool needsSpecies =
            type == EntityType::Alder || type == EntityType::Oak || type == EntityType::Rowan;
        EXPECT_EQ(info.requirements.species.size(), needsSpecies ? 1u : 0u);
        EXPECT_EQ(info.canBePlacedOnRock, type == EntityType::Juniper);
        // The lowest float stands for no lower limit, since no altitude can fall below it. Zero
        // would not do, because it would shut out negative altitudes.
        EXPECT_EQ(info.requirements.minAltitude,
                  type == EntityType::MountainBirch ? 20.0f : std::numeric_limits<float>::lowest());
        // Two booleans that differ mean that exactly one is true: a tree is a conifer or
        // deciduous, not both and not neither.
        EXPECT_NE(info.hasAttribute(EntityAttribute::Conifer), info.hasAttribute(EntityAttribute::Deciduous));
    }
    // at() throws on an empty list, so a missing requirement fails the test instead of reading
    // past the end.
    EXPECT_EQ(params->rowan.info.requirements.species.at(0).type, EntityType::Housefly);
}

TEST(GameParametersRecord, ListsFollowTypeAndMenuOrder) {
    auto params = std::make_unique<GameParameters>();
    const std::vector<TreeParameters*>& trees = params->treeParameters();
    ASSERT_EQ(trees.size(), 12u);
    for (size_t i = 0; i < trees.size(); ++i) {
        // The tree types must have consecutive values starting at Birch: index 0 is Birch and
        // index 11 is Birch + 11. A type placed between them would break this.
        EXPECT_EQ(trees[i]->info.type, ToEntityType(ToInt(EntityType::Birch) + static_cast<int32_t>(i)));
    }
    // Comparing addresses shows that the list points into the record itself, so a change made
    // through the list changes the record.
    EXPECT_EQ(trees[10], &params->beech) << "beech is stored third but listed by its type";

    using T = EntityType;
    // A selected species or tool is stored as its position in such a list, so an entry inserted in
    // the middle shifts the meaning of each index after it.
    const std::vector<T> plants = {
        T::Birch,     T::Pine,          T::Willow,       T::Dandelion,  T::Poppy,         T::LingonberryBush,
        T::TallGrass, T::CowParsley,    T::Daisy,        T::Bellflower, T::Fern,          T::Maple,
        T::Spruce,    T::BlueberryBush, T::Alder,        T::GreenAlgae, T::PondWeed,      T::WaterLily,
        T::Reed,      T::Cranesbill,    T::Aspen,        T::Oak,        T::Rowan,         T::Juniper,
        T::Heather,   T::Moss,          T::BracketFungi, T::Lichen,     T::MountainBirch, T::Sundew,
        T::Beech,     T::Lily,          T::Orchid,       T::FlyAgaric,  T::Chanterelle};
    const std::vector<T> animals = {
        T::Squirrel,  T::Butterfly, T::Chaffinch, T::Earthworm,  T::BeeHive,    T::AntHill,
        T::Deer,      T::Bumblebee, T::Housefly,  T::Mosquito,   T::Spider,     T::Dragonfly,
        T::SwiftBird, T::Vole,      T::Hare,      T::Moose,      T::Marten,     T::Fox,
        T::Lynx,      T::WildBoar,  T::Wolf,      T::Bear,       T::WaterLouse, T::Stickleback,
        T::Perch,     T::Pike,      T::Catfish,   T::Swan,       T::Beaver,     T::Woodpecker,
        T::Owl,       T::Snail,     T::Frog,      T::Salamander, T::Snake,      T::Hedgehog,
        T::Badger,    T::Reindeer,  T::Wolverine, T::Seagull,    T::Eagle,      T::WoodGrouse};
    const std::vector<T> tools = {T::Eraser,          T::CreateBranch, T::CutBranch, T::MoveEntity,
                                  T::BarkBeetleSwarm, T::WaterBody,    T::Stone,     T::RaiseGround,
                                  T::LowerGround,     T::Storm,        T::Fire};
    EXPECT_EQ(TypesOf(params->plantParameters()), plants);
    EXPECT_EQ(TypesOf(params->animalParameters()), animals);
    EXPECT_EQ(TypesOf(params->toolParameters()), tools);

    // The address shows that both calls return the same vector, and the size that the second call
    // did not fill it again. Entry 23, counted from 0, is the stickleback.
    const std::vector<EntityInfo*>* first = &params->animalParameters();
    EXPECT_EQ(&params->animalParameters(), first);
    EXPECT_EQ(params->animalParameters().size(), 42u) << "asking again appends nothing";
    EXPECT_EQ(params->animalParameters()[23], &params->animals.stickleback.info);
}

TEST(GameParametersRecord, SoilColorIsWhiteOutsideTheFourLevels) {
    auto params = std::make_unique<GameParameters>();
    // A colour other than white is needed, or a lookup that found nothing would look the same as
    // one that worked.
    params->soil.nutrientRich.color = vec4(0.5f, 0.3f, 0.1f, 1.0f);
    EXPECT_EQ(params->soilColor(3), vec4(0.5f, 0.3f, 0.1f, 1.0f));
    // Levels run from 1 to 4, so 0 and 5 are the nearest values outside on either side, and -1
    // covers a negative index.
    for (int level : {0, 5, -1})
        EXPECT_EQ(params->soilColor(level), vec4(1.0f)) << level;
}

} // namespace
} // namespace Process
