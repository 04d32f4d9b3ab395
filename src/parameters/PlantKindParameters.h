#pragma once
// The blocks of the flowers, herbs, mosses, lichens and water plants that have loaders of their own.
// Each holds the kind's description now; the kind's own tunables join its block when the kind is built.
#include "model/EntityInfo.h"

#include <string>

namespace Process {

struct ParameterSet;

struct CranesbillParameters {
    EntityInfo info;

    CranesbillParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct GreenAlgaeParameters {
    EntityInfo info;

    GreenAlgaeParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct MossParameters {
    EntityInfo info;

    MossParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct PondWeedParameters {
    EntityInfo info;

    PondWeedParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct ReedParameters {
    EntityInfo info;

    ReedParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WaterLilyParameters {
    EntityInfo info;

    WaterLilyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct LichenParameters {
    EntityInfo info;

    LichenParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct HeatherParameters {
    EntityInfo info;

    HeatherParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct DandelionParameters {
    EntityInfo info;

    DandelionParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct LilyParameters {
    EntityInfo info;

    LilyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct OrchidParameters {
    EntityInfo info;

    OrchidParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct DaisyParameters {
    EntityInfo info;

    DaisyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BellflowerParameters {
    EntityInfo info;

    BellflowerParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SundewParameters {
    EntityInfo info;

    SundewParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
