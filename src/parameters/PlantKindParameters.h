#pragma once
// The blocks of the flowers, herbs, mosses, lichens and water plants that have loaders of their own.
// Each holds the kind's description now; the kind's own tunables join its block when the kind is built.
#include "model/EntityInfo.h"
#include "parameters/BlockLoading.h"

#include <string>
#include <vector>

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
    std::vector<ColorStop> color = WhiteGradient(); // stem
    std::vector<ColorStop> leafColor = WhiteGradient();
    std::vector<ColorStop> flowerColor = WhiteGradient();
    std::vector<ColorStop> seedColor = WhiteGradient();

    DandelionParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct LilyParameters {
    EntityInfo info;
    std::vector<ColorStop> color = WhiteGradient(); // stem
    std::vector<ColorStop> leafColor = WhiteGradient();
    std::vector<ColorStop> winterColor = WhiteGradient(); // kept for the document; drawing does not use it
    std::vector<ColorStop> flowerColor = WhiteGradient();

    LilyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct OrchidParameters {
    EntityInfo info;
    std::vector<ColorStop> color = WhiteGradient(); // stem
    std::vector<ColorStop> leafColor = WhiteGradient();
    std::vector<ColorStop> winterColor = WhiteGradient(); // kept for the document; drawing does not use it
    std::vector<ColorStop> flowerColor = WhiteGradient();

    OrchidParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct DaisyParameters {
    EntityInfo info;
    std::vector<ColorStop> stemColor = WhiteGradient(); // stem and leaves
    std::vector<ColorStop> leafColor = WhiteGradient();
    std::vector<ColorStop> flowerColor = WhiteGradient();     // the disc
    std::vector<ColorStop> flowerLeafColor = WhiteGradient(); // the petals

    DaisyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BellflowerParameters {
    EntityInfo info;
    std::vector<ColorStop> color = WhiteGradient(); // stem
    std::vector<ColorStop> leafColor = WhiteGradient();
    std::vector<ColorStop> winterColor = WhiteGradient(); // kept for the document; drawing does not use it
    std::vector<ColorStop> flowerColor = WhiteGradient();

    BellflowerParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SundewParameters {
    EntityInfo info;

    SundewParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
