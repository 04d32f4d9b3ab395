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
    // RGBA; the blossom whitens and fades in winter, the leaves fade, the stalk keeps its colour.
    vec4 flowerColor{1.0f};
    vec4 stemColor{1.0f};
    vec4 leafColor{1.0f};
    EntityInfo info;

    CranesbillParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct GreenAlgaeParameters {
    std::vector<ColorStop> color = WhiteGradient(); // summer
    std::vector<ColorStop> winterColor = WhiteGradient();
    EntityInfo info;

    GreenAlgaeParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct MossParameters {
    EntityInfo info;
    std::vector<ColorStop> color = WhiteGradient();
    std::vector<ColorStop> winterColor = WhiteGradient();

    MossParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct PondWeedParameters {
    std::vector<ColorStop> color = WhiteGradient(); // summer
    std::vector<ColorStop> winterColor = WhiteGradient();
    EntityInfo info;

    PondWeedParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct ReedParameters {
    std::vector<ColorStop> color = WhiteGradient(); // summer
    std::vector<ColorStop> winterColor = WhiteGradient();
    EntityInfo info;

    ReedParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WaterLilyParameters {
    std::vector<ColorStop> color = WhiteGradient(); // summer
    std::vector<ColorStop> winterColor = WhiteGradient();
    EntityInfo info;

    WaterLilyParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct LichenParameters {
    EntityInfo info;
    std::vector<ColorStop> color;       // strands, sampled at random
    std::vector<ColorStop> winterColor; // read for the document; nothing draws with it
    float minDistance = 0.0f;           // smallest distance between two lichens
    vec2 spreadDistanceRange{0.0f, 0.0f};
    vec2 maxLengthRange{50.0f, 80.0f};

    LichenParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct HeatherParameters {
    EntityInfo info;
    std::vector<ColorStop> color = WhiteGradient(); // stem
    std::vector<ColorStop> leafColor = WhiteGradient();
    std::vector<ColorStop> flowerColor = WhiteGradient();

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
    std::vector<ColorStop> color = WhiteGradient();       // stem and tentacles
    std::vector<ColorStop> flowerColor = WhiteGradient(); // droplets and flower
    float extraHuntingPoints = 100.0f;                    // on top of the prey's price

    SundewParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
