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

// The fire tool and the fires it starts: the glow, the particles and the spreading.
struct FireParameters {
    EntityInfo info;                      // the tool: always 5000 balance points
    vec2 spreadIntervalRange{1.0f, 1.5f}; // seconds from one spread time to the next
    float birthRate = 60.0f;              // particles per second
    vec2 velocityRange{200.0f, 300.0f};   // particle speed
    vec2 angleRange{-1.0f, 1.0f};         // particle direction in degrees, 0 east, positive downwards
    vec2 sizeRange{5.0f, 10.0f};          // particle start size
    std::vector<ColorStop> startColor;    // particle base colour, drawn at random
    std::vector<ColorStop> colorOverTime; // factor on the base colour over a particle's life
    vec2 lifetimeRange{1.0f, 1.4f};       // particle life before the fire's lifetime scale
    float bgRadius = 0.5f;                // the glow disc's radius and the half-size of a fire's bounds
    float particleGlowiness = 0.5f;       // 1 adds light, 0 paints
    float bgGlowiness = 0.5f;
    vec4 bgColor{1.0f, 1.0f, 1.0f, 1.0f};    // the glow disc
    vec2 rotationSpeedSpan{-1.0f, 1.0f};     // particle spin, radians per second
    vec2 sizeSpeedRange{40.0f, 50.0f};       // particle growth per second
    vec2 spreadDistanceRange{90.0f, 200.0f}; // how far from the fire a spread probe lands
    float minDistance = 90.0f;               // a spread fire is refused this close to any fire

    FireParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// The bolt that comes with every fire the player starts.
struct LightningParameters {
    EntityInfo info;
    std::vector<ColorStop> colorOverTime;   // the bolt over its life
    float lifetime = 2.0f;                  // seconds
    float glowiness = 0.5f;                 // read, not drawn with
    float bgGlowiness = 0.5f;               // the bolt's line
    std::vector<ColorStop> bgColorOverTime; // the flash over the whole view
    float segmentCount = 1000.0f;           // points along the bolt (a whole number)
    float displacementRampWidth = 0.1f;     // share at the lower end over which jag and width fade out
    vec4 glowColor{1.0f, 1.0f, 1.0f, 1.0f};
    float glowRadius = 20.0f; // pixels at camera scale 1
    float glowGlowiness = 0.5f;
    float glowSpacing = 2.0f; // a glow dot at every this many points (a whole number)
    float noiseFrequency = 1.0f;
    float noiseAmplitude = 1.0f; // sideways world units at full noise
    float noiseLacunarity = 2.0f;
    float noisePersistence = 0.5f;
    float noiseOctaves = 4.0f; // a whole number

    LightningParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
