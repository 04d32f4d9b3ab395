#pragma once
// The tuning values of one tree species: its description, leaves, branches, seeds, energy, life span
// and how animals use it. The dandelion's seed stalk borrows one block of this shape too.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "parameters/BlockLoading.h"

#include <string>
#include <vector>

namespace Process {

struct ParameterSet;

struct TreeLeafParameters {
    SeasonGradients colors;
    float spacing = 0.0f; // distance between two leaves along a branch
    float maxSize = 0.0f; // length of a fully grown leaf
    float growthSpeed = 0.0f;
    float maxBranchWidth = 0.0f; // leaves grow only where a branch is thinner than this
    float darkenAmount = 0.0f;   // how much shade darkens a leaf
    vec2 deadTreeAgeSpan{0.0f};
    float shapeIndex = 0.0f;           // 0 oval, 1 toothed, 2 needle, 3 broad, 4 lobed, 5 narrow
    vec2 angleSpan{0.0f};              // turn of a leaf away from its branch, degrees
    float maxIntersectionCount = 0.0f; // ray hits that mean full shade
    float winterDropChance = 0.0f;     // 0: evergreen
};

struct TreeBranchParameters {
    float growthSpeed = 0.0f; // length units per unit of world time
    vec4 targetColor{0.0f};
    vec4 color{0.0f}; // bark
    float widthToLength = 0.0f;
    float stemWidthToLength = 0.0f; // -1: the stem tapers like any branch
    float smoothness = 0.0f;
    float darkenAmount = 0.0f;
    float maxLength = 0.0f;
    float childMinAngle = 0.0f; // degrees
    float childMaxAngle = 0.0f;
    float childMinAngleDepth0 = 0.0f; // -1: unset
    float childMaxAngleDepth0 = 0.0f;
    float childMinAngleDepth1 = 0.0f;
    float childMaxAngleDepth1 = 0.0f;
    float childMinAngleDepth2 = 0.0f;
    float childMaxAngleDepth2 = 0.0f;
    float childFlipChance = 0.0f;
    float maxSegmentLength = 0.0f;
    vec2 childSpacingSpan{0.0f};
    float maxParentLengthRatio = 0.0f;
    float maxLengthHeightBias = 0.0f;
    float maxSegmentRotation = 0.0f;     // in units of pi
    float maxStemSegmentRotation = 0.0f; // in units of pi
};

struct TreeSeedParameters {
    float minLeafs = 0.0f;  // leaves a tree needs before it makes seeds
    float maxEnergy = 0.0f; // energy of a ripe seed (it gains 100 per unit of world time)
    vec4 color{0.0f};
    std::vector<ColorStop> colorWhenFlying = WhiteGradient();
    float windFactor = 0.0f;
    float gravity = 0.0f;
    float maxLength = 0.0f;
    float widthToLength = 0.0f;
    vec2 releaseCount{0.0f}; // flying seeds per released seed
    vec2 sizeWhenFlying{0.0f};
    float squirrelWaitTime = 0.0f;
    float buildChance = 0.0f;
    float releasePoints = 0.0f;
    float shapeIndex = 0.0f; // 0 pod, 1 pair, 2 cluster
};

struct TreeConnectionParameters {
    float maxLeafs = 0.0f;
    float maxWater = 0.0f;
};

struct TreeParameters {
    EntityInfo info;
    TreeLeafParameters leaf;
    float maxEnergy = 0.0f;
    TreeBranchParameters branch;
    TreeSeedParameters seed;
    float maxShadowDistance = 0.0f;
    float startEnergy = 0.0f;
    vec2 ageSpan{0.0f}; // years
    vec4 rootColor{0.0f};
    float squirrelChance = 0.0f;
    float birdChance = 0.0f;
    float deerChance = 0.0f;
    float bearChance = 0.0f;
    float beeHiveChance = 0.0f;
    float lengthPerLeaf = 0.0f;
    float lengthFromSeed = 0.0f;
    float waterDraw = 0.0f;
    float lengthForLowBranchTrim = 0.0f;
    float lowBranchFraction = 0.0f;
    TreeConnectionParameters connection;

    TreeParameters(EntityType type, std::vector<EntityAttribute> attributes,
                   std::vector<SoilNutrientLevel> soilTypes, float releasePoints);

    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
