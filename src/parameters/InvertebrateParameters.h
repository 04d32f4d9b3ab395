#pragma once
// The blocks of the insects, spiders, snails and worms. Each holds the kind's description now; the
// kind's own tunables join its block when the kind is built.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"

#include <string>

namespace Process {

struct ParameterSet;

struct EarthwormParameters {
    EntityInfo info;

    EarthwormParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BeeParameters {
    EntityInfo info;

    BeeParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct ButterflyParameters {
    EntityInfo info;

    ButterflyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct AntParameters {
    EntityInfo info;

    AntParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WaterLouseParameters {
    EntityInfo info;
    vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; // the louse is drawn in this one colour

    WaterLouseParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct MosquitoParameters {
    EntityInfo info;

    MosquitoParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct HouseflyParameters {
    EntityInfo info;

    HouseflyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BumblebeeParameters {
    EntityInfo info;

    BumblebeeParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SpiderParameters {
    EntityInfo info;

    SpiderParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct DragonflyParameters {
    EntityInfo info;

    DragonflyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SnailParameters {
    EntityInfo info;

    SnailParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BarkBeetleParameters {
    EntityInfo info;

    BarkBeetleParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BarkBeetleSwarmParameters {
    EntityInfo info;

    BarkBeetleSwarmParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
