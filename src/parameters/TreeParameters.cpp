/*
 * Builds the tuning values of a tree species and guards those that later arithmetic depends on.
 * The constructor sets the type, attributes and soil, then adjusts the habitat by species; load
 * afterwards fills the leaf, branch, seed and energy values from a ParameterSet. Plain values are
 * taken as read, while divisors, step lengths and ranges go through helpers that put a usable
 * default in place of a bad one, so a faulty document entry does not stop loading.
 */
#include "parameters/TreeParameters.h"

#include "base/Log.h"
#include "parameters/ParameterSet.h"

#include <cmath>
#include <utility>

namespace Process {
namespace {

// Defaults for the values the trees divide by or step with; a document value that is not positive is
// replaced by these (see GetPositiveFloat).
constexpr float kDefaultLeafSpacing = 10.0f;
constexpr float kDefaultLeafMaxSize = 15.0f;
constexpr float kDefaultWidthToLength = 0.03f;
constexpr float kDefaultMaxSegmentLength = 40.0f;
// A seed gains 100 energy per unit of world time, so at this default it ripens in 30 units.
constexpr float kDefaultSeedMaxEnergy = 3000.0f;
constexpr float kDefaultMaxIntersectionCount = 4.0f;
// Taken alone, this rate covers the default maximum length of 1500 in about 167 units of world
// time.
constexpr float kDefaultGrowthSpeed = 9.0f;
constexpr float kDefaultMaxLength = 1500.0f;
// Years. A default handed to LoadSpan is returned unchecked, so it must itself meet the minimum
// asked for there.
const vec2 kDefaultAgeSpan(20.0f, 40.0f);
// Above the default leaf spacing, so a sapling's own leaves carry it upwards.
constexpr float kDefaultLengthPerLeaf = 13.0f;

// The shade test divides by the whole number of hits that mean full shade, so it must be at least 1.
float LoadIntersectionCount(ParameterSet& set, const std::string& name) {
    const float value = set.getFloat(name, kDefaultMaxIntersectionCount);
    // A value such as 0.5 would become 0 as a whole number and end up as a divisor. NaN already
    // fails the comparison; isfinite is there to turn away infinity. A fraction above 1, such as
    // 4.7, is returned unrounded.
    if (value >= 1.0f && std::isfinite(value)) return value;
    LOG_WARN("Parameter '{}' is {} but must be at least 1; using {}", name, value,
             kDefaultMaxIntersectionCount);
    return kDefaultMaxIntersectionCount;
}

// -1 means the stem has no taper of its own; any other value must be a real taper.
float LoadStemWidthToLength(ParameterSet& set, const std::string& name) {
    const float value = set.getFloat(name, -1.0f);
    // The exact comparison is sound because -1 has an exact float form and is also the default, so
    // a missing key passes without a warning. Both 0 and -0.5 are refused and become -1.
    if (value == -1.0f || (value > 0.0f && std::isfinite(value))) return value;
    LOG_WARN("Parameter '{}' is {} but must be positive or -1; using -1", name, value);
    return -1.0f;
}

// A range whose low end must be at least `minimum`: tree ages and child spacings are drawn from these,
// and a range at 0 would give trees no life span or branches a child at every step.
vec2 LoadSpan(ParameterSet& set, const std::string& name, vec2 defaultValue, float minimum) {
    const vec2 value = set.getFloat2(name, defaultValue);
    // Equal ends are allowed and give a fixed value. The finite checks matter for the high end,
    // where infinity would otherwise pass as greater than the low end.
    if (std::isfinite(value.x) && std::isfinite(value.y) && value.x >= minimum && value.y >= value.x)
        return value;
    LOG_WARN("Parameter '{}' is ({}, {}) but must run upwards from at least {}; using ({}, {})", name,
             value.x, value.y, minimum, defaultValue.x, defaultValue.y);
    // The whole range is replaced, not just the bad end: with a minimum of 1, an age span of (0,
    // 60) becomes (20, 40), not (1, 60). A reversed range is treated the same way, without
    // swapping its ends.
    return defaultValue;
}

// Species whose habitat asks for more than the soil they were built with.
void SetSpeciesHabitat(EntityInfo& info) {
    HabitatRequirement& needs = info.requirements;
    // Cases that assign soilTypes replace the list given to the constructor; the others keep that
    // list and add a further condition to it.
    switch (info.type) {
    case EntityType::Maple:
        needs.soilTypes = {SoilNutrientLevel::NutrientRich, SoilNutrientLevel::VeryNutrientRich};
        break;
    case EntityType::Beech:
        // Beech is the one species here that asks to stand under other trees, while willow asks
        // for the reverse.
        needs.underTree = true;
        needs.soilTypes = {SoilNutrientLevel::NutrientRich, SoilNutrientLevel::VeryNutrientRich};
        break;
    case EntityType::Alder:
        needs.addSpecies(EntityType::WaterBody, 1, 1);
        break;
    case EntityType::Aspen:
        needs.burntGround = true;
        break;
    case EntityType::Oak:
        needs.soilTypes = {SoilNutrientLevel::VeryNutrientRich};
        needs.addSpecies(EntityType::Groundwater, 1, 1);
        break;
    case EntityType::Willow:
        needs.notUnderTree = true;
        break;
    case EntityType::Rowan:
        needs.addSpecies(EntityType::Housefly, 1, 1);
        break;
    case EntityType::Juniper:
        needs.nearRock = true;
        // The requirement and the permission are separate: nearRock asks for rock close by, and
        // this flag lets the juniper stand on the rock itself.
        info.canBePlacedOnRock = true;
        break;
    case EntityType::MountainBirch:
        needs.minAltitude = 20.0f;
        break;
    // Species without a case keep the soil they were built with and gain no further condition.
    default:
        break;
    }
}

} // namespace

TreeParameters::TreeParameters(EntityType type, std::vector<EntityAttribute> attributes,
                               std::vector<SoilNutrientLevel> soilTypes, float releasePoints) {
    seed.releasePoints = releasePoints;
    info.type = type;
    info.attributes = std::move(attributes);
    info.requirements.soilTypes = std::move(soilTypes);
    // Must come after the type and soil are set: the switch reads the type, and an earlier call
    // would have its soil lists for maple, beech and oak overwritten by the assignment above.
    SetSpeciesHabitat(info);
}

void TreeParameters::load(ParameterSet& set, const std::string& prefix) {
    // Holds the prefix by reference, which is enough as the lambda is used only within this call.
    // The prefix must end in its own dot: "x." gives "x.leaf.spacing".
    auto key = [&prefix](const char* name) { return prefix + name; };

    leaf.colors.load(set, key("leaf.colors."));
    leaf.spacing = GetPositiveFloat(set, key("leaf.spacing"), kDefaultLeafSpacing);
    leaf.maxSize = GetPositiveFloat(set, key("leaf.maxSize"), kDefaultLeafMaxSize);
    leaf.growthSpeed = set.getFloatOrZero(key("leaf.growthSpeed"));
    // Without this key the limit is 0, and no branch is thinner than that, so a species with
    // leaves needs it in the document.
    leaf.maxBranchWidth = set.getFloatOrZero(key("leaf.maxBranchWidth"));
    leaf.darkenAmount = set.getFloatOrZero(key("leaf.darkenAmount"));
    leaf.deadTreeAgeSpan = set.getFloat2OrZero(key("leaf.deadTreeAgeSpan"));
    leaf.shapeIndex = set.getFloatOrZero(key("leaf.shapeIndex"));
    leaf.angleSpan = set.getFloat2(key("leaf.angleSpan"), vec2(36.0f, 72.0f));
    leaf.maxIntersectionCount = LoadIntersectionCount(set, key("leaf.maxIntersectionCount"));
    // The default makes a species shed its leaves; an evergreen has to state 0 in the document.
    leaf.winterDropChance = set.getFloat(key("leaf.winterDropChance"), 1.0f);
    maxEnergy = set.getFloatOrZero(key("maxEnergy"));
    LoadInfoCost(info, set, prefix, 0.0f);

    branch.growthSpeed = GetPositiveFloat(set, key("branch.growthSpeed"), kDefaultGrowthSpeed);
    branch.targetColor = set.getColor4OrZero(key("branch.targetColor"));
    branch.color = set.getColor4OrZero(key("branch.color"));
    branch.widthToLength = GetPositiveFloat(set, key("branch.widthToLength"), kDefaultWidthToLength);
    branch.stemWidthToLength = LoadStemWidthToLength(set, key("branch.stemWidthToLength"));
    branch.smoothness = set.getFloatOrZero(key("branch.smoothness"));
    branch.darkenAmount = set.getFloatOrZero(key("branch.darkenAmount"));
    branch.maxLength = GetPositiveFloat(set, key("branch.maxLength"), kDefaultMaxLength);
    branch.childMinAngle = set.getFloatOrZero(key("branch.childMinAngle"));
    branch.childMaxAngle = set.getFloatOrZero(key("branch.childMaxAngle"));
    // For the angles by depth, -1 marks a value as unset, where a default of 0 would look like a
    // real angle. Users must test for it before reading these as degrees.
    branch.childMinAngleDepth0 = set.getFloat(key("branch.childMinAngleDepth0"), -1.0f);
    branch.childMaxAngleDepth0 = set.getFloat(key("branch.childMaxAngleDepth0"), -1.0f);
    branch.childMinAngleDepth1 = set.getFloat(key("branch.childMinAngleDepth1"), -1.0f);
    branch.childMaxAngleDepth1 = set.getFloat(key("branch.childMaxAngleDepth1"), -1.0f);
    branch.childMinAngleDepth2 = set.getFloat(key("branch.childMinAngleDepth2"), -1.0f);
    branch.childMaxAngleDepth2 = set.getFloat(key("branch.childMaxAngleDepth2"), -1.0f);
    branch.childFlipChance = set.getFloat(key("branch.childFlipChance"), 0.5f);
    branch.maxSegmentLength = GetPositiveFloat(set, key("branch.maxSegmentLength"), kDefaultMaxSegmentLength);
    // The default has equal ends, so children are spaced evenly at 50 unless the document gives a
    // wider range.
    branch.childSpacingSpan = LoadSpan(set, key("branch.childSpacingSpan"), vec2(50.0f, 50.0f), 1.0f);
    branch.maxParentLengthRatio = set.getFloat(key("branch.maxParentLengthRatio"), 1.0f);
    branch.maxLengthHeightBias = set.getFloat(key("branch.maxLengthHeightBias"), 0.0f);
    // In units of pi, so 0.14 is about 25 degrees; the stem's 0.09 below is about 16, which keeps
    // it straighter than the branches.
    branch.maxSegmentRotation = set.getFloat(key("branch.maxSegmentRotation"), 0.14f);
    branch.maxStemSegmentRotation = set.getFloat(key("branch.maxStemSegmentRotation"), 0.09f);

    seed.minLeafs = set.getFloatOrZero(key("seed.minLeafs"));
    seed.maxEnergy = GetPositiveFloat(set, key("seed.maxEnergy"), kDefaultSeedMaxEnergy);
    seed.color = set.getColor4OrZero(key("seed.color"));
    seed.colorWhenFlying = set.getGradient(key("seed.colorWhenFlying"));
    seed.windFactor = set.getFloatOrZero(key("seed.windFactor"));
    seed.gravity = set.getFloatOrZero(key("seed.gravity"));
    seed.maxLength = set.getFloatOrZero(key("seed.maxLength"));
    seed.widthToLength = set.getFloat(key("seed.widthToLength"), 0.12f);
    seed.releaseCount = set.getFloat2(key("seed.releaseCount"), vec2(4.0f, 7.0f));
    seed.sizeWhenFlying = set.getFloat2(key("seed.sizeWhenFlying"), vec2(4.0f, 7.0f));
    seed.squirrelWaitTime = set.getFloat(key("seed.squirrelWaitTime"), 0.2f);
    seed.buildChance = set.getFloat(key("seed.buildChance"), 0.01f);
    seed.releasePoints = set.getFloat(key("seed.releasePoints"), 50.0f);
    seed.shapeIndex = set.getFloat(key("seed.shapeIndex"), 0.0f);

    maxShadowDistance = set.getFloatOrZero(key("maxShadowDistance"));
    startEnergy = set.getFloatOrZero(key("startEnergy"));
    ageSpan = LoadSpan(set, key("ageSpan"), kDefaultAgeSpan, 1.0f);
    rootColor = set.getColor4OrZero(key("rootColor"));
    squirrelChance = set.getFloat(key("squirrelChance"), 0.2f);
    birdChance = set.getFloat(key("birdChance"), 0.5f);
    deerChance = set.getFloat(key("deerChance"), 0.0f);
    bearChance = set.getFloat(key("bearChance"), 1.0f);
    beeHiveChance = set.getFloat(key("beeHiveChance"), 1.0f);
    lengthPerLeaf = GetPositiveFloat(set, key("lengthPerLeaf"), kDefaultLengthPerLeaf);
    lengthFromSeed = set.getFloat(key("lengthFromSeed"), 150.0f);
    lengthForLowBranchTrim = set.getFloat(key("lengthForLowBranchTrim"), 0.0f);
    lowBranchFraction = set.getFloat(key("lowBranchFraction"), 0.0f);
    waterDraw = set.getFloat(key("waterDraw"), 0.01f);
    connection.maxLeafs = set.getFloat(key("connection.maxLeafs"), 100.0f);
    connection.maxWater = set.getFloat(key("connection.maxWater"), 100.0f);
}

} // namespace Process
