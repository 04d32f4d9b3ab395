#pragma once
// The blocks of the mycelium and the mushrooms. Each holds the kind's description now; the kind's own
// tunables join its block when the kind is built.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "parameters/KeyFrame.h"

#include <string>
#include <vector>

namespace Process {

struct ParameterSet;

struct MyceliumParameters {
    EntityInfo info;

    MyceliumParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BracketFungiParameters {
    EntityInfo info;
    // Balance points per decomposition (truncated), and the years between two of them.
    float decomposePoints = 0.0f;
    vec2 decomposeIntervalSpanInYears{0.7f, 1.3f};
    std::vector<ColorStop> color;
    std::vector<ColorStop> bottomColor;
    vec4 stripeColor{0.0f};
    // No two closer than this.
    float minDistance = 0.0f;
    vec2 spreadDistanceRange{0.0f, 0.0f};
    vec2 maxLengthRange{50.0f, 80.0f};

    BracketFungiParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct ChanterelleParameters {
    EntityInfo info;

    ChanterelleParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// Built in code only: the document holds no keys for the fly agaric.
struct FlyAgaricParameters {
    EntityInfo info;

    FlyAgaricParameters();
};

} // namespace Process
