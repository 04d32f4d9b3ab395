#pragma once
// The blocks of the ground's own kinds and of fire: stones, groundwater pockets, droppings, water
// bodies, fire and lightning. Each holds the kind's description now (droppings have none); the kind's
// own tunables join its block when the kind is built.
#include "model/EntityInfo.h"
#include "parameters/KeyFrame.h"

#include <string>
#include <vector>

namespace Process {

struct ParameterSet;

struct StoneParameters {
    EntityInfo info;
    vec2 radiusRange{80.0f, 100.0f}; // outline radii before scaling
    vec2 scaleRange{0.5f, 1.0f};     // one scale per stone
    std::vector<ColorStop> color;    // looked up at each stone's colour progress

    StoneParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct GroundwaterParameters {
    EntityInfo info;
    vec2 radiusRange{80.0f, 100.0f}; // outline radii before scaling; their mean is the reach of roots
    vec2 scaleRange{0.5f, 1.0f};
    std::vector<ColorStop> color;

    GroundwaterParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// Droppings have no description of their own.
struct PooBallParameters {
    float gravity = 0.0f; // downward pull while a dropping falls
    float maxAge = 30.0f;
    float dampingAmount = 0.05f; // share of a point's speed lost every step

    void load(ParameterSet& set, const std::string& prefix);
};

// The water tool; never read from the document.
struct WaterBodyParameters {
    EntityInfo info;

    WaterBodyParameters();
};

struct FireParameters {
    EntityInfo info;

    FireParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct LightningParameters {
    EntityInfo info;

    LightningParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
