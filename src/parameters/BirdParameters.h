#pragma once
// The blocks of the birds, fish, amphibians and reptiles, and of their eggs. Each holds the kind's
// description now; the kind's own tunables join its block when the kind is built.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "parameters/BlockLoading.h"
#include "parameters/KeyFrame.h"

#include <string>
#include <vector>

namespace Process {

struct ParameterSet;

struct ChaffinchParameters {
    float speed = 80.0f;                    // an adult's flight, world units a second; chicks fly slower
    vec2 rotationSpan{-10.0f, 10.0f};       // the drawn body's tilt swings between these (degrees)
    float rotationSpeed = 1.0f;             // radians of the tilt's swing per second of age
    float nestPoints = 50.0f;               // a nest built
    float chickPoints = 50.0f;              // a chick hatched, before a click's or the eggs' evolutions
    EntityInfo info;

    ChaffinchParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SticklebackParameters {
    float extraHuntingPoints = 10.0f; // added to a louse's worth in every hunt
    EntityInfo info;
    vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; // read with the block; its drawing takes the mesh's colours

    SticklebackParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct PerchParameters {
    float extraHuntingPoints = 30.0f; // added to a stickleback's worth in every hunt
    EntityInfo info;

    PerchParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct PikeParameters {
    float extraHuntingPoints = 100.0f; // added to a prey's worth in every hunt
    EntityInfo info;

    PikeParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct OwlParameters {
    EntityInfo info;
    float capturePoints = 100.0f; // one capture, paid as a whole number

    OwlParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct EagleParameters {
    EntityInfo info;
    float capturePoints = 200.0f; // one capture, paid as a whole number

    EagleParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SnakeParameters {
    EntityInfo info;
    float eggPointsMultiplier = 2.0f; // on an eaten egg's worth
    float extraHuntingPoints = 100.0f; // on the prey's price in a hunt

    SnakeParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SwiftBirdParameters {
    EntityInfo info;
    float extraHuntingPoints = 50.0f; // added to the prey's price when a swift eats it

    SwiftBirdParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WoodpeckerParameters {
    EntityInfo info;
    EntityInfo treeHoleInfo; // the description of the holes woodpeckers make

    WoodpeckerParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct FrogParameters {
    EntityInfo info;
    float extraHuntingPoints = 50.0f; // added to every award of a frog's tongue

    FrogParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SwanParameters {
    EntityInfo info;
    float chewingPoints = 50.0f;      // a pond-weed meal (truncated when paid)
    float extraHuntingPoints = 50.0f; // added to a caught fish's price

    SwanParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SalamanderParameters {
    EntityInfo info;
    float tailPoints = 100.0f;   // a lost tail, before the click's or the hunter's share
    float chewingPoints = 10.0f; // an ant eaten

    SalamanderParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct CatfishParameters {
    float extraHuntingPoints = 150.0f; // added to a fish's worth in every hunt
    EntityInfo info;

    CatfishParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WoodGrouseParameters {
    EntityInfo info;
    float eggValue = 10.0f;   // the worth of every egg it lays, for the eaters
    float clickPoints = 2.0f; // an egg laid, before the click's factor

    WoodGrouseParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SeagullParameters {
    EntityInfo info;
    float poopPoints = 3.0f; // one dropping, before the click's factor

    SeagullParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// Eggs have no description of their own.
struct EggParameters {
    float gravity = 500.0f;
    float maxAge = 30.0f;
    vec2 sizeRange{15.0f, 20.0f};         // width of an egg
    vec2 rotationSpeedRange{5.0f, 60.0f}; // how fast a flying egg spins
    std::vector<ColorStop> color = WhiteGradient();

    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
