#pragma once
// The blocks of the mycelium and the mushrooms: each kind's description and its own tunables.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "parameters/KeyFrame.h"

#include <string>
#include <vector>

namespace Process {

struct ParameterSet;

struct MyceliumParameters {
    EntityInfo info;
    // The shimmer along the parts of the threads that lead to a connection.
    std::vector<ColorStop> connectedColor{{vec4(1.0f), 1.0f}, {vec4(1.0f), 1.0f}};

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
    // Each chanterelle takes one colour from it.
    std::vector<ColorStop> color{{vec4(1.0f), 0.0f}, {vec4(1.0f), 1.0f}};

    ChanterelleParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// Built in code only: the document holds no keys for the fly agaric.
struct FlyAgaricParameters {
    EntityInfo info;

    FlyAgaricParameters();
};

} // namespace Process
