#pragma once
// The small plants whose blocks the game parameters record reads itself: tall grass, the poppy, the
// two berry bushes, and the descriptions of cow parsley and the fern.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "parameters/BlockLoading.h"

#include <string>
#include <vector>

namespace Process {

struct ParameterSet;

struct TallGrassParameters {
    EntityInfo info;
    std::vector<ColorStop> deadColor = WhiteGradient(); // winter stubble
    vec2 lengthSpan{0.0f};
    float spawnCount = 0.0f; // blades one placement tries to plant
    float spawnWidth = 0.0f;
    float spawnUniformity = 0.0f;
    vec2 sizePerSecondSpan{0.0f};

    TallGrassParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct PoppyParameters {
    EntityInfo info;
    std::vector<ColorStop> color = WhiteGradient(); // petals
    std::vector<ColorStop> deadColor = WhiteGradient();
    vec2 lengthSpan{0.0f};
    vec2 sizePerSecondSpan{0.0f};
    float noiseFactor = 0.0f;
    float butterflyChance = 0.0f;
    SeasonGradients stemColors;

    PoppyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// One block type for the blueberry and the lingonberry; their descriptions differ.
struct BerryBushParameters {
    EntityInfo info;
    vec2 lengthSpan{0.0f};
    vec2 lengthPerSecondSpan{0.0f};
    float lengthPerSegment = 0.0f;
    vec2 segmentAngleSpan{0.0f};
    vec2 leafAngleSpan{0.0f};
    vec2 leafStemAngleSpan{0.0f};
    vec2 leafStemLengthSpan{0.0f};
    vec2 berryAngleSpan{0.0f};
    vec2 leafSizeSpan{0.0f};
    vec2 berrySizeSpan{0.0f};
    vec4 berryColor{0.0f};
    float leafSizePerSecond = 0.0f;
    float berrySizePerSecond = 0.0f;
    float stemWidthToLength = 0.0f;
    vec2 spreadDistanceSpan{0.0f};
    float minPlantDistance = 0.0f;
    SeasonGradients stemColors;

    // The bush's type, price and the tree species it grows under.
    BerryBushParameters(EntityType type, float cost, EntityType requiredTree);
    // The price is not read: it stays as built.
    void load(ParameterSet& set, const std::string& prefix);
};

EntityInfo MakeCowParsleyInfo();
EntityInfo MakeFernInfo();

} // namespace Process
