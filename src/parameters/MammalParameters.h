#pragma once
// The mammal blocks of the animal group. Each holds the kind's description now; the kind's own
// tunables join its block when the kind is built.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "parameters/BlockLoading.h"
#include "parameters/KeyFrame.h"

#include <string>
#include <vector>

namespace Process {

struct ParameterSet;

struct DeerParameters {
    EntityInfo info;
    float chewingPoints = 10.0f; // balance points per leaf eaten

    DeerParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SquirrelParameters {
    EntityInfo info;
    float size = 75.0f; // read and kept; nothing of the squirrel depends on it
    vec2 speedSpan{86.0f, 94.0f};
    // The drawing's bobbing: the vertical scale and the tilt (degrees) swing between their spans as the
    // squirrel runs, at these rates per unit of distance travelled.
    vec2 scaleSpan{0.9f, 1.1f};
    float scaleSpeed = 1.0f;
    vec2 rotationSpan{-10.0f, 10.0f};
    float rotationSpeed = 1.0f;
    float seedPointsFactor = 2.0f; // on the species' seed points when a seed is taken
    float climbTreeChance = 1.0f;  // to climb a seed-bearing tree it runs past
    float jumpStartVelocityY = -100.0f;
    float gravity = 50.0f;

    SquirrelParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BearParameters {
    EntityInfo info;
    float backRubPoints = 100.0f; // one back rub, before the click multiplier

    BearParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct MooseParameters {
    EntityInfo info;
    float chance = 0.5f; // read and kept; nothing of the moose depends on it
    float chewingPoints = 30.0f;

    MooseParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct HareParameters {
    EntityInfo info;
    // Read and kept: the number of hares follows the habitat's requirements alone.
    float leafsPerHare = 15.0f;
    float maxHareCount = 4.0f;
    vec2 idleTimeSpan{2.0f, 3.0f};
    vec2 eatTimeSpan{2.0f, 3.0f};      // seconds a meal lasts, rounded to whole seconds
    float chewingPoints = 10.0f;       // balance points per meal of tall grass
    float eatChance = 0.5f;            // chance that a hare landing at a tuft eats
    float jumpStartVelocityY = -400.0f; // upward speed a click gives (y grows downward)
    float gravity = 800.0f;            // pulls a jumping hare back down

    HareParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// The dirt a burrowing animal throws up: small discs flung from its snout that fall and fade.
struct DirtParameters {
    float birthRate = 20.0f;         // particles per second at most
    vec2 sizeSpan{0.04f, 0.07f};     // diameter, world units
    vec2 angleSpan{-45.0f, 45.0f};   // throw angle, degrees
    vec2 speedSpan{-45.0f, 45.0f};   // throw speed; a negative one throws the other way
    vec2 ageSpan{1.0f, 1.3f};        // lifetime, seconds
    float gravity = 20.0f;
    std::vector<ColorStop> color = WhiteGradient();
};

struct VoleParameters {
    EntityInfo info;
    vec2 speedRange{9.0f, 11.0f};
    vec2 sizeRange{0.09f, 0.11f};
    float rotationSpeedFactor = 0.2f; // wobble rate per unit of speed
    float rotationAmount = 0.05f;     // wobble of the drawn angle, radians
    float scaleAmount = 0.05f;        // wobble of the drawn height
    float scaleRotationOffset = 0.2f; // phase of the height wobble against the angle's
    float chewingPoints = 5.0f;       // per meal of tall grass
    float rootChewingPoints = 100.0f; // per root branch eaten
    // Read and kept: the number of voles follows the habitat's requirements alone.
    float maxVoleCount = 4.0f;
    float leafsPerVole = 6.0f;
    DirtParameters dirt;

    VoleParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct FoxParameters {
    EntityInfo info;
    vec2 sizeRange{0.3f, 0.35f};     // the fox's scale, drawn at its spawn
    vec2 speedRange{130.0f, 160.0f}; // its walking speed, drawn at its spawn
    float chewingPoints = 100.0f;    // read and kept; nothing of the fox depends on it
    float extraHuntingPoints = 50.0f; // added to whatever its hunting earns

    FoxParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct LynxParameters {
    EntityInfo info;
    float extraHuntingPoints = 100.0f; // added to whatever its hunting earns
    float chewingPoints = 100.0f;      // read and kept; nothing of the lynx depends on it
    vec2 speedRange{130.0f, 160.0f};   // its walking speed, drawn at its spawn
    vec2 sizeRange{0.3f, 0.35f};       // its scale, drawn at its spawn

    LynxParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// Which prey a pack may take: a row counts once the pack (the wolf and every other wolf within reach of
// it) has at least `minPackSize` wolves. The rows are tried in this order.
struct WolfPreyRow {
    EntityType type = EntityType::None;
    int32_t minPackSize = 1;
};

struct WolfParameters {
    EntityInfo info;
    float chewingPoints = 100.0f;      // read and kept; nothing of the wolf depends on it
    float extraHuntingPoints = 150.0f; // added to whatever its hunting earns
    vec2 speedRange{205.0f, 215.0f};   // its walking speed, drawn at its spawn
    vec2 sizeRange{0.97f, 1.03f};      // its scale, drawn at its spawn
    // A lone wolf takes small and middling prey; the big and the dangerous need a pack.
    std::vector<WolfPreyRow> preyTable = DefaultWolfPreyTable();

    static std::vector<WolfPreyRow> DefaultWolfPreyTable();

    WolfParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WolverineParameters {
    EntityInfo info;
    float chewingPoints = 100.0f;      // read and kept; nothing of the wolverine reads it
    float extraHuntingPoints = 200.0f; // added to every catch and to every attack a prey fends off
    vec2 speedRange{165.0f, 185.0f};
    vec2 sizeRange{0.5f, 0.53f};

    WolverineParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BeaverParameters {
    EntityInfo info;
    float chewingPoints = 100.0f;    // read and kept; nothing of the beaver reads it
    float extraTreePoints = 200.0f;  // added to the amount of every felling
    vec2 speedRange{130.0f, 160.0f}; // walking speed, drawn at spawn
    vec2 sizeRange{0.3f, 0.35f};     // the mesh's scale, drawn at spawn
    // A lodge's chips take colours between its ends (0 and 1), times the felled species' bark colour.
    std::vector<ColorStop> lodgeColor = WhiteGradient();

    BeaverParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BadgerParameters {
    EntityInfo info;
    vec2 sizeRange{0.3f, 0.35f};     // the mesh's scale, drawn at spawn
    vec2 speedRange{130.0f, 160.0f}; // walking speed, drawn at spawn
    float chewingPoints = 100.0f;    // read and kept; a root eaten pays the vole's root points
    float eggPointsMultiplier = 4.0f; // on an eaten egg's own points

    BadgerParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct HedgehogParameters {
    EntityInfo info;
    float blockPoints = 100.0f;       // paid when it curls up at a click, and for a hunter it fends off
    float eggPointsMultiplier = 3.0f; // on an eaten egg's own points

    HedgehogParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct MartenParameters {
    EntityInfo info;
    float eggPointsMultiplier = 1.0f; // on an eaten egg's own points
    float extraHuntingPoints = 20.0f; // added to the prey's worth at every catch in a tree

    MartenParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WildBoarParameters {
    EntityInfo info;
    float extraPlantPoints = 100.0f; // added once to every rooting that gains anything
    float chewingPoints = 100.0f;    // read and kept; nothing of the boar reads it
    vec2 speedRange{130.0f, 160.0f}; // walking speed, drawn at spawn
    vec2 sizeRange{0.3f, 0.35f};     // drawn at spawn; the mesh is drawn 5/3 as large

    WildBoarParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct ReindeerParameters {
    EntityInfo info;
    float chewingPoints = 10.0f;

    ReindeerParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
